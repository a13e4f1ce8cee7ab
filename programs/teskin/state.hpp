#pragma once
// What Teskin knows between two events: the switchyard's 32 globals.
//
// An empty matrix or text (or an empty optional) is the "no value" state of a
// global; programs/common/guards.hpp tests them.
#include <optional>
#include <string>
#include <vector>
#include "programs/common/display_settings.hpp"
#include "runtime/matrix.hpp"
#include "stats/canonical_variates.hpp"

namespace teskin {

// The settings menus' globals (vplotdensity, vlinewidth, vlineformat1,
// vrefsymbol, vaheads) come from kit::DisplaySettings.
struct State : kit::DisplaySettings {
    rt::Matrix DATA;                           // known specimens, as loaded, then superimposed
    rt::Matrix GLIST;                          // their group codes (a column)
    std::vector<std::string> ColorList;        // the 13 default group symbols
    rt::Matrix Vmatrix;                        // canonical axes of unit length, one per column
    rt::Matrix Dmatrix;                        // their eigenvalues, a column, largest first
    rt::Matrix CVAScores;                      // canonical scores of the known specimens
    rt::Matrix pwscores;                       // warp score rows of DATA
    rt::Matrix NumCVA;                         // number of significant canonical axes
    rt::Matrix reference;                      // the reference form, centred, at unit size
    rt::Matrix referencetype;                  // 0: consensus of DATA; 1: the loaded reference
    std::optional<stats::ManovaStats> vstats;  // the record of the analysis
    rt::Matrix d;                              // number of significant dimensions
    rt::Matrix p;                              // p-value of each dimension test (a column)
    std::string FNAME1;                        // bare name of the file last loaded

    rt::Matrix UDATA;          // unknown specimens, as loaded, then superimposed
    rt::Matrix UGLIST;         // their user codes
    rt::Matrix UPWSCORES;      // their warp score rows
    rt::Matrix UCVASCORES;     // their scores in the frame of CVAScores
    rt::Matrix NUCVASCORES;    // their scores on the canonical vectors of vstats
    rt::Matrix UNKNOWNACTIVE;  // 1 while the unknowns are scored on the axes in force

    // The two points picked on the score plot.
    rt::Matrix marker1x, marker1y, marker2x, marker2y;

    rt::Matrix defangle;   // display turn in degrees, passed from display to display
    rt::Matrix altcode;    // nonzero: group code table in force; 0 or none: default symbols
    rt::Matrix codearray;  // the group code table, one row per group
};

}  // namespace teskin
