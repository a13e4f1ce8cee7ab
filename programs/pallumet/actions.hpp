#pragma once
// The actions of the switchyard Pallumetsw, one function each, grouped by the
// files that define them. Only the settings menus (programs/common) read
// fpass.
#include "programs/pallumet/state.hpp"
#include "runtime/value.hpp"

namespace pallumet::actions {

// loading.cpp
void LoadData1(State& s, const rt::Value& fpass);
void LoadData2(State& s, const rt::Value& fpass);
void LoadData3(State& s, const rt::Value& fpass);
void LoadData4(State& s, const rt::Value& fpass);
void ClearData(State& s, const rt::Value& fpass);

// group_file.cpp
void SaveDummyCode(State& s, const rt::Value& fpass);

// views.cpp
void ShowProcrustes(State& s, const rt::Value& fpass);
void ShowBC(State& s, const rt::Value& fpass);
void ShowSBR(State& s, const rt::Value& fpass);
void ShowMeanP(State& s, const rt::Value& fpass);
void ShowMeanSBR(State& s, const rt::Value& fpass);
void ShowMeanBC(State& s, const rt::Value& fpass);

// mean_tests.cpp
void HotT2(State& s, const rt::Value& fpass);
void GoodallF(State& s, const rt::Value& fpass);
void GoodallFSBR(State& s, const rt::Value& fpass);
void GoodallFP(State& s, const rt::Value& fpass);

// distance_ranges.cpp
void DistanceDist(State& s, const rt::Value& fpass);
void DistanceFour(State& s, const rt::Value& fpass);
void FullDistanceDist(State& s, const rt::Value& fpass);
void SBRDistanceDist(State& s, const rt::Value& fpass);

// deformations.cpp
void Show12(State& s, const rt::Value& fpass);
void Show21(State& s, const rt::Value& fpass);

}  // namespace pallumet::actions
