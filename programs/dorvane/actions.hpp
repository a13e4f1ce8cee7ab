#pragma once
// The actions of the switchyard Dorvanesw, one function each, grouped by the
// files that define them, and the policies the kit's shared actions take from
// Dorvane. fpass is the action's parameter (no value when the callback gave
// none); only the settings menus and ShowMeans read it.
#include <string>
#include <vector>

#include "programs/common/symbol_actions.hpp"
#include "programs/common/tag.hpp"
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
// Steps the component number in `box` by `step`, kept within 1 to NumPCA - 1,
// and shows its share of the variance in `share`: the steppers UpXAxis ...
// DownDisplay (kit::with_axis_steppers).
void step_component(const State& s, kit::Tag box, kit::Tag share, int step);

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
// The 13 default group symbols.
const std::vector<std::string>& default_symbols();
// What the group symbol actions CodeLoad, SetBWCode and ShowSymbolCodes take
// from Dorvane (kit::with_group_symbols): its default symbols, the largest
// group of GLIST, its refusals.
kit::GroupSymbolPolicy group_symbol_policy(const State& s);
// Draws every row i of `x` with the symbol in force of group groups(i): row g
// of the code table (turned by the reference angle) when altcode is nonzero,
// else entry g of ColorList, turned or not as `turn_default` says.
void draw_group_forms(const State& s, const rt::Matrix& x, const rt::Matrix& groups, bool turn_default);

}  // namespace dorvane::actions
