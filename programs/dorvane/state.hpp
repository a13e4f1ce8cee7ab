#pragma once
// What Dorvane knows between two events: the switchyard's 23 globals, plus the
// axis signs of the last score plot (so a marker picked on a plot drawn with a
// sign change is turned back into the scores it stands for) and that plot
// itself (markers are picked on it only).
//
// The globals are grouped into parts by what resets them. A reset assigns a
// part a freshly built value by a move, which cannot fail; a part an action
// does not assign is kept as it is. An empty matrix or text is the "no value"
// state of a global.
#include <string>
#include <vector>

#include "programs/common/display_settings.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/score_plot.hpp"
#include "runtime/matrix.hpp"

namespace dorvane {

struct State {
    // Reset by LoadData (to the new sample) and ClearData; LoadGroupList and
    // NoGroupList replace it with the sample superimposed, its group list (all
    // 1 without one) and the reference form they used. LoadReference sets only
    // the reference.
    struct Sample {
        rt::Matrix DATA;       // the sample, as loaded, then superimposed
        rt::Matrix GLIST;      // one group number per specimen (a column)
        rt::Matrix reference;  // the reference form (one configuration row)
    } sample;

    // The principal components of the sample. Reset by LoadData, ClearData
    // and LoadReference; replaced by LoadGroupList and NoGroupList together
    // with the sample (left empty when the sample gives no components).
    struct Analysis {
        rt::Matrix pwscores;    // m warp score rows of 2k-3 values
        rt::Matrix Vmatrix;     // eigenvectors of the shape-variable covariance, ascending
        rt::Matrix Dmatrix;     // diagonal matrix of the eigenvalues, ascending
        rt::Matrix percentexp;  // each eigenvalue's share of their sum (a row)
        rt::Matrix PCAScores;   // m x (2k-4) component scores
        rt::Matrix NumPCA;      // 2k-3; component p is column NumPCA - p
    } analysis;

    // Reset by LoadData (both markers at (0, 0), the signs 1); kept by
    // ClearData.
    struct Markers {
        // The two points picked on the score plot, in plotted coordinates.
        rt::Matrix marker1x, marker1y, marker2x, marker2y;
        // Signs of the horizontal and vertical axes of the last score plot (1 or -1).
        double plotsign1 = 1;
        double plotsign2 = 1;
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
    // a group code table in force, ClearData puts the default symbols in force,
    // and both keep the table itself.
    struct Symbols {
        rt::Matrix altcode;    // 1: group code table in force; 0: default symbols
        rt::Matrix codearray;  // the group code table, one row per group
    } symbols;
};

// The switchyard's tests of its globals.
using kit::has_value;
using kit::is_true;

}  // namespace dorvane
