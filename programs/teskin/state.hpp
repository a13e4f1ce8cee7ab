#pragma once
// What Teskin knows between two events: the switchyard's 32 globals.
//
// The globals are grouped into parts by what resets them. A reset assigns a
// part a freshly built value by a move, which cannot fail; a part an action
// does not assign is kept as it is. An empty matrix or text (or an empty
// optional) is the "no value" state of a global; programs/common/guards.hpp
// tests them.
#include <optional>
#include <string>
#include <vector>

#include "programs/common/display_settings.hpp"
#include "programs/common/score_plot.hpp"
#include "runtime/matrix.hpp"
#include "stats/canonical_variates.hpp"

namespace teskin {

struct State {
    // Reset by LoadData (to the new sample) and ClearData; LoadGroupList
    // replaces it with the sample superimposed. LoadReference sets only the
    // reference, LoadUData and LoadUGroup only FNAME1.
    struct Sample {
        rt::Matrix DATA;       // known specimens, as loaded, then superimposed
        rt::Matrix GLIST;      // their group codes (a column)
        rt::Matrix reference;  // the reference form, centred, at unit size
        // Bare name of the file last loaded by LoadData, LoadGroupList,
        // LoadUData or LoadUGroup (the unknowns' files too).
        std::string FNAME1;
    } sample;

    // The canonical axes and scores. Reset by LoadData, ClearData and
    // LoadReference; replaced by LoadGroupList.
    struct Analysis {
        rt::Matrix pwscores;   // warp score rows of DATA
        rt::Matrix Vmatrix;    // canonical axes of unit length, one per column
        rt::Matrix Dmatrix;    // their eigenvalues, a column, largest first
        rt::Matrix CVAScores;  // canonical scores of the known specimens
        rt::Matrix NumCVA;     // number of significant canonical axes
    } analysis;

    // The tests of significance of the last analysis. Reset by LoadData and
    // LoadReference; replaced by LoadGroupList; kept by ClearData, so that
    // CheckSig and WriteSig still give them.
    struct Tests {
        std::optional<stats::ManovaStats> vstats;  // the record of the analysis
        rt::Matrix d;                              // number of significant dimensions
        rt::Matrix p;                              // p-value of each dimension test (a column)
    } tests;

    // The unknown specimens. Reset by LoadData, ClearData, LoadUData (to the
    // new specimens), and by a LoadGroupList whose sample they do not fit;
    // LoadUGroup replaces them with the specimens superimposed, their group
    // list and their scores.
    struct Unknowns {
        rt::Matrix UDATA;   // unknown specimens, as loaded, then superimposed
        rt::Matrix UGLIST;  // their user codes

        // Their scores on the axes in force. Reset with the specimens, and by
        // LoadReference and LoadGroupList (which scores them anew).
        struct Scores {
            rt::Matrix UPWSCORES;      // their warp score rows
            rt::Matrix UCVASCORES;     // their scores in the frame of CVAScores
            rt::Matrix NUCVASCORES;    // their scores on the canonical vectors of vstats
            rt::Matrix UNKNOWNACTIVE;  // 1 while the unknowns are scored on the axes in force

            // Not scored: UNKNOWNACTIVE 0. It allocates, so it is made before
            // anything changes.
            static Scores none() {
                return {.UPWSCORES = {}, .UCVASCORES = {}, .NUCVASCORES = {}, .UNKNOWNACTIVE = rt::scalar(0)};
            }
        } scores;

        // No unknown specimens, or only `udata`, not scored yet. Allocates.
        static Unknowns none(rt::Matrix udata = {}) {
            return {.UDATA = std::move(udata), .UGLIST = {}, .scores = Scores::none()};
        }
    } unknowns;

    // Reset by LoadData (both markers at (0, 0)); kept by ClearData.
    struct Markers {
        // The two points picked on the score plot.
        rt::Matrix marker1x, marker1y, marker2x, marker2y;
        // The score plot last drawn (set by ShowPCAAxis).
        kit::ShownScorePlot plot;
    } markers;

    // The settings menus' globals (vplotdensity, vlinewidth, vlineformat1,
    // vrefsymbol, vaheads), the 13 default group symbols ColorList, the
    // display turn defangle and referencetype (0: the consensus of DATA; 1:
    // the loaded reference). Reset to their defaults by LoadData
    // (kit::NewSampleSettings); kept by ClearData.
    using Settings = kit::SampleSettings;
    Settings settings;

    // The group symbols in force. Set by CodeLoad and SetBWCode; LoadData keeps
    // a group code table in force (any other choice becomes the default
    // symbols); ClearData keeps them.
    struct Symbols {
        rt::Matrix altcode;    // nonzero: group code table in force; 0 or none: default symbols
        rt::Matrix codearray;  // the group code table, one row per group
    } symbols;
};

}  // namespace teskin
