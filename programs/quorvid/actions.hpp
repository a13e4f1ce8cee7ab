/*
 * Declares Quorvid's action handlers, all with one signature taking the program State and a Value,
 * so any of them can be called the same way; the comment above each group names the file that
 * defines it.
 */
#pragma once
// The actions of korvsw, grouped by the files that define them.
#include "programs/quorvid/state.hpp"
#include "runtime/value.hpp"

namespace quorvid::actions {

// settings.cpp: the state's own actions and the reference and format choices.
void ClearData(State& s, const rt::Value& fpass);
void EnableSave(State& s, const rt::Value& fpass);
void AllMean(State& s, const rt::Value& fpass);
void RefSmall(State& s, const rt::Value& fpass);
void RefLarge(State& s, const rt::Value& fpass);
void UserMean(State& s, const rt::Value& fpass);
void OutTPSSet(State& s, const rt::Value& fpass);
void OutX1Y1Set(State& s, const rt::Value& fpass);
void LoadBC(State& s, const rt::Value& fpass);
void DisableLoad(State& s, const rt::Value& fpass);

// loading.cpp
void LoadTPS(State& s, const rt::Value& fpass);
// Takes the same path as LoadTPS, with the TPS reader asked to apply the file's scale; both
// register the rows on the load baseline through baseregcs.
void LoadTPSScale(State& s, const rt::Value& fpass);
// Leaves the rows waiting with ruler_pending set and the views and saves off; Rescale must follow
// before a sample exists.
void LoadTPSRuler(State& s, const rt::Value& fpass);
// A raw file also waits for Rescale, exactly as a ruler TPS file does.
void LoadXYRaw(State& s, const rt::Value& fpass);
// Rows are brought to unit size and superimposed through getconsensuspca instead of being
// registered on a baseline.
void LoadXYNoCS(State& s, const rt::Value& fpass);
// Needs an odd column count: n columns give k = (n - 1) / 2 landmarks, so 11 columns give 5.
void LoadBCXY(State& s, const rt::Value& fpass);
// Refuses unless a ruler file is pending, then checks the ruler landmarks and length before
// registering the rescaled rows on the Baseline boxes.
void Rescale(State& s, const rt::Value& fpass);

// views.cpp
void ShowBC(State& s, const rt::Value& fpass);
void ShowSBR(State& s, const rt::Value& fpass);
void ShowBCCS(State& s, const rt::Value& fpass);
void ShowProcrustes(State& s, const rt::Value& fpass);
void ShowProcrustesReg(State& s, const rt::Value& fpass);
void ShowRFTRA(State& s, const rt::Value& fpass);

// saves.cpp: the sample saves, the labelled save and the image.
void SaveBC(State& s, const rt::Value& fpass);
void SaveSBR(State& s, const rt::Value& fpass);
void SaveBCCS(State& s, const rt::Value& fpass);
void SaveProcrustes(State& s, const rt::Value& fpass);
void SaveProcrustesReg(State& s, const rt::Value& fpass);
void SaveRFTRA(State& s, const rt::Value& fpass);
void SaveBCLabelled(State& s, const rt::Value& fpass);
void SaveImage(State& s, const rt::Value& fpass);

// reference_saves.cpp
void SaveBCRef(State& s, const rt::Value& fpass);
void SaveSBRRef(State& s, const rt::Value& fpass);
void SaveBCCSRef(State& s, const rt::Value& fpass);
void SaveGLSRef(State& s, const rt::Value& fpass);
void SaveGLSRefReg(State& s, const rt::Value& fpass);

}  // namespace quorvid::actions
