#pragma once
// The actions of the switchyard selvhand, one function each, grouped by the
// files that define them. selvhand takes no parameter besides the action.
#include "programs/selvast/state.hpp"
#include "runtime/value.hpp"

namespace selvast::actions {

// loading.cpp
void GetData(State& s, const rt::Value& fpass);
void GetTPSData(State& s, const rt::Value& fpass);
void GetTPSScale(State& s, const rt::Value& fpass);
void Exit(State& s, const rt::Value& fpass);
void Clear(State& s, const rt::Value& fpass);

// lengths.cpp
void GetLengths(State& s, const rt::Value& fpass);
void CalcLengths(State& s, const rt::Value& fpass);
void PlotProtocol(State& s, const rt::Value& fpass);

// saves.cpp
void SaveLengths(State& s, const rt::Value& fpass);
void SaveLogLengths(State& s, const rt::Value& fpass);
void SaveConstrained(State& s, const rt::Value& fpass);

}  // namespace selvast::actions
