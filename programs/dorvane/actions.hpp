#pragma once
// The actions of the switchyard Dorvanesw, one function each, grouped by the
// files that define them. fpass is the action's parameter (no value when the
// callback gave none); only the settings menus and ShowMeans read it.
#include "programs/dorvane/state.hpp"
#include "runtime/value.hpp"

namespace dorvane::actions {

// loading.cpp
void LoadData(State& s, const rt::Value& fpass);
void ClearData(State& s, const rt::Value& fpass);

// reference.cpp
void LoadReference(State& s, const rt::Value& fpass);

// analysis.cpp
void LoadGroupList(State& s, const rt::Value& fpass);
void NoGroupList(State& s, const rt::Value& fpass);
// Empties the boxes that show the shares of variance of the components: they
// go with the components (State::Analysis) whenever these are forgotten, so
// that nothing computed for another sample or reference is shown. It can
// fail, so it comes before the state changes.
void forget_shown_shares();

// views.cpp
void ShowMeans(State& s, const rt::Value& fpass);
void ShowProcrustes(State& s, const rt::Value& fpass);
void ShowBC(State& s, const rt::Value& fpass);
void ShowSBR(State& s, const rt::Value& fpass);

// scores.cpp
void ShowPCAAxis(State& s, const rt::Value& fpass);
void ShowMarker1PCA(State& s, const rt::Value& fpass);
void ShowMarker2PCA(State& s, const rt::Value& fpass);
void ShowMarkerDif(State& s, const rt::Value& fpass);
void UpXAxis(State& s, const rt::Value& fpass);
void DownXAxis(State& s, const rt::Value& fpass);
void UpYAxis(State& s, const rt::Value& fpass);
void DownYAxis(State& s, const rt::Value& fpass);
void UpDisplay(State& s, const rt::Value& fpass);
void DownDisplay(State& s, const rt::Value& fpass);

// deformations.cpp
void ShowPCADeformationPS(State& s, const rt::Value& fpass);
void ShowPCADeformationBC(State& s, const rt::Value& fpass);
void ShowPCADeformationSBR(State& s, const rt::Value& fpass);

// saves.cpp
void SavePCA(State& s, const rt::Value& fpass);
void SaveEigen(State& s, const rt::Value& fpass);
void SavePCMatrix(State& s, const rt::Value& fpass);
void SaveOneAxis(State& s, const rt::Value& fpass);
void SaveWarp(State& s, const rt::Value& fpass);
void SaveRef(State& s, const rt::Value& fpass);

// eigenvalues.cpp
void ScreePlot(State& s, const rt::Value& fpass);
void ScreePercentages(State& s, const rt::Value& fpass);
void CheckSig(State& s, const rt::Value& fpass);

// symbols.cpp
void CodeLoad(State& s, const rt::Value& fpass);
void SetBWCode(State& s, const rt::Value& fpass);
void ShowSymbolCodes(State& s, const rt::Value& fpass);
// The 13 default group symbols.
const std::vector<std::string>& default_symbols();
// Draws one configuration row with the symbols of group g in force: row g of
// the code table (turned by the reference angle) when altcode is nonzero, else
// entry g of ColorList, turned or not as `turn` says.
void draw_group_form(const State& s, const rt::Matrix& row, double g, bool turn);

}  // namespace dorvane::actions
