#pragma once
// What Dorvane knows between two events: the switchyard's 23 globals, plus the
// axis signs of the last score plot (so a marker picked on a plot drawn with a
// sign change is turned back into the scores it stands for).
//
// An empty matrix or text is the "no value" state of a global.
#include <string>
#include <vector>
#include "programs/common/display_settings.hpp"
#include "programs/common/guards.hpp"
#include "runtime/matrix.hpp"

namespace dorvane {

// The settings menus' globals (vplotdensity, vlinewidth, vlineformat1,
// vrefsymbol, vaheads) come from kit::DisplaySettings.
struct State : kit::DisplaySettings {
    rt::Matrix DATA;                     // the sample, as loaded, then superimposed
    rt::Matrix GLIST;                    // one group number per specimen (a column)
    std::vector<std::string> ColorList;  // the 13 default group symbols
    rt::Matrix Vmatrix;                  // eigenvectors of the shape-variable covariance, ascending
    rt::Matrix Dmatrix;                  // diagonal matrix of the eigenvalues, ascending
    rt::Matrix percentexp;               // each eigenvalue's share of their sum (a row)
    rt::Matrix PCAScores;                // m x (2k-4) component scores
    rt::Matrix pwscores;                 // m warp score rows of 2k-3 values
    rt::Matrix NumPCA;                   // 2k-3; component p is column NumPCA - p
    rt::Matrix reference;                // the reference form (one configuration row)
    rt::Matrix referencetype;            // 0: consensus of DATA; 1: the loaded reference

    // The two points picked on the score plot, in plotted coordinates.
    rt::Matrix marker1x, marker1y, marker2x, marker2y;

    rt::Matrix defangle;   // display turn in degrees, passed from display to display
    rt::Matrix altcode;    // 1: group code table in force; 0: default symbols
    rt::Matrix codearray;  // the group code table, one row per group

    // Signs of the horizontal and vertical axes of the last score plot (1 or -1).
    double plotsign1 = 1;
    double plotsign2 = 1;
};

// The switchyard's tests of its globals.
using kit::has_value;
using kit::is_true;

}  // namespace dorvane
