#pragma once
// The actions of the switchyard Teskinsw, one function each, grouped by the
// files that define them, with the step the kit's axis steppers take from
// Teskin. fpass is the action's parameter (no value when the callback gave
// none); only the settings menus (programs/common/display_settings.hpp) and
// ShowPCADeformation read it.
#include "programs/common/tag.hpp"
#include "programs/teskin/state.hpp"
#include "runtime/value.hpp"

namespace teskin::actions {

// loading.cpp
void LoadData(State& s, const rt::Value& fpass);
void ClearData(State& s, const rt::Value& fpass);

// unknowns.cpp
void LoadUData(State& s, const rt::Value& fpass);
void LoadUGroup(State& s, const rt::Value& fpass);

// analysis.cpp
void LoadReference(State& s, const rt::Value& fpass);
void LoadGroupList(State& s, const rt::Value& fpass);
void CheckSig(State& s, const rt::Value& fpass);
void WriteSig(State& s, const rt::Value& fpass);

// assignment.cpp
void ShowGrouping(State& s, const rt::Value& fpass);
void SaveGroupListCVA(State& s, const rt::Value& fpass);
void SaveGroupListUNCVA(State& s, const rt::Value& fpass);
void RunAssignmentTest(State& s, const rt::Value& fpass);
void WriteGrouping(State& s, const rt::Value& fpass);

// views.cpp
void ShowProcrustes(State& s, const rt::Value& fpass);
void ShowBC(State& s, const rt::Value& fpass);
void ShowSBR(State& s, const rt::Value& fpass);

// scores.cpp
void ShowPCAAxis(State& s, const rt::Value& fpass);
// Steps the axis number in `box` by `step`, kept within the axes there are,
// and shows the axis's eigenvalue in `eigenvalue_box`: the steppers UpXAxis
// ... DownDisplay (kit::with_axis_steppers).
void step_axis(const State& s, kit::Tag box, kit::Tag eigenvalue_box, int step);
void ScreePlot(State& s, const rt::Value& fpass);
void ScreePercentages(State& s, const rt::Value& fpass);

// deformations.cpp
void ShowPCADeformation(State& s, const rt::Value& fpass);
void ShowMarker1PCA(State& s, const rt::Value& fpass);
void ShowMarker2PCA(State& s, const rt::Value& fpass);
void ShowMarkerDif(State& s, const rt::Value& fpass);

// saves.cpp
void SavePCA(State& s, const rt::Value& fpass);
void SaveCVAAxes(State& s, const rt::Value& fpass);
void SaveEigen(State& s, const rt::Value& fpass);
void SavePCMatrix(State& s, const rt::Value& fpass);
void SaveWarp(State& s, const rt::Value& fpass);
void SaveRef(State& s, const rt::Value& fpass);

}  // namespace teskin::actions
