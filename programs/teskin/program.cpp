// Teskin's description for the kit: the switchyard Teskinsw with its action
// table, the function table in its order and the two figure modules with
// their local callbacks (the main window's are the 39 placeholders it shares
// with Dorvane).
#include "programs/teskin/program.hpp"

#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "programs/common/score_analysis.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/results_window.hpp"
#include "programs/teskin/symbols.hpp"
#include "programs/teskin/tags.hpp"
#include "programs/teskin/text_files.hpp"
#include "runtime/calls.hpp"
#include "stats/register_routines.hpp"

namespace teskin {

// The layout holds the tags that the kit's features and the display routines
// it uses read.
static_assert(kit::holds_score_analysis_tags(tags::layout_tags));

namespace {

// Start-up opens the results window beside the main window and clears the
// state by name, as a control would; the main window stays current, so the
// clearing (and every later drawing) takes its axes.
void open_results_window_and_clear(rt::Handle fig) {
    rt::openfig("AuxBox", "reuse");
    rt::figure(fig);
    rt::feval("Teskinsw", 0, {rt::Value("ClearData")});
}

// The 47 actions, in the order the action name is compared with them (its own,
// then the kit's), taking (action, fpass); an unknown name shows the message
// box "Fell through Loop!". Every action starts from the main window, so
// whatever it draws goes into the main window's axes, never into the results
// window.
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    static const kit::Switchyard<State> sw{
        .name = "Teskinsw",
        .actions = kit::with_score_analysis_actions<State, step_axis, group_symbol_policy>(
            {
                {"LoadData", LoadData, "load a landmark data file"},
                {"LoadUData", LoadUData, "load the unknown specimens"},
                {"LoadUGroup", LoadUGroup, "load the group list of the unknown specimens"},
                {"LoadReference", LoadReference, "load a reference form"},
                {"LoadGroupList", LoadGroupList, "analyse the sample with its group list"},
                {"ShowGrouping", ShowGrouping, "show the grouping table"},
                {"SaveGroupListCVA", SaveGroupListCVA, "save the group memberships"},
                {"SaveGroupListUNCVA", SaveGroupListUNCVA, "save the group memberships of the unknown specimens"},
                {"RunAssignmentTest", RunAssignmentTest, "run the assignment test"},
                {"WriteGrouping", WriteGrouping, "save the grouping table"},
                {"ShowProcrustes", ShowProcrustes, "show the Procrustes superimposition"},
                {"ShowBC", ShowBC, "show the sample in BC registration"},
                {"ShowSBR", ShowSBR, "show the sample in SBR registration"},
                {"ShowPCAAxis", ShowPCAAxis, "show the canonical variate scores"},
                {"ShowPCADeformation", ShowPCADeformation, "show the deformation along a canonical axis"},
                {"ShowMarker1PCA", ShowMarker1PCA, "show the deformation at the first marker"},
                {"ShowMarker2PCA", ShowMarker2PCA, "show the deformation at the second marker"},
                {"ShowMarkerDif", ShowMarkerDif, "show the deformation between the markers"},
                {"SavePCA", SavePCA, "save the canonical variate scores"},
                {"SaveCVAAxes", SaveCVAAxes, "save the canonical axes"},
                {"SaveEigen", SaveEigen, "save the eigenvalues"},
                {"SavePCMatrix", SavePCMatrix, "save the axis matrix"},
                {"ScreePlot", ScreePlot, "draw the scree plot"},
                {"ScreePercentages", ScreePercentages, "draw the scree plot in percent"},
                {"CheckSig", CheckSig, "test the canonical axes"},
                {"WriteSig", WriteSig, "save the tests of the canonical axes"},
                {"SaveWarp", SaveWarp, "save the warp scores"},
                {"SaveRef", SaveRef, "save the reference form"},
                {"ClearData", ClearData, "clear the data"},
            },
            "step the axis shown"),
        .fall_through = kit::fall_through_message(messages::fell_through),
        .before_action = use_main_window,
    };
    return sw;
}

// The results window, a figure module of its own with two placeholder
// callbacks. Called from Figure > Show results window, it shows the window
// again as it was closed (its layout keeps it when the user closes it).
kit::FigureModule results_window() {
    return {.name = "AuxBox", .layout = "AuxBox", .callbacks = {"AuxResults_Callback", "pushbutton1_Callback"}};
}

}  // namespace

const display::FigureToolPolicy& figure_tools() {
    static const display::FigureToolPolicy p{.fill_only_at_one = true, .marker_tools_take_upper_case_type = true};
    return p;
}

const kit::ProgramDefinition<State>& definition() {
    static const kit::ProgramDefinition<State> s{
        .name = "Teskin",
        .figure = {.ref_angle_setup = true,
                   .callbacks = kit::shared_placeholder_callbacks(),
                   .after_open = open_results_window_and_clear},
        .switchyard = switchyard(),
        // clang-format off
        .functions = {results_window(), "setsymbolfill", rt::make_entry("AuxBoxsw", 0, 0, [] { AuxBoxsw(); }),
                      "incrementsymbolsize", "incrementlinethickness", "CopyBigImage", "setlinethickness",
                      "setsymbolbw", "spiffyfish", "boringcursor", "CopyImageEPS", "RefAngleSetup", "guidata",
                      "guihandles", "openfig", "basereg", "centerref", "centsize", "cla", "getconsensus", "getpsup",
                      "getpw_arbit", "getpwpca", "growvec3", "grpmean1", "manova1", "meth3sup", "mfload",
                      "rangeCVADist", "showpw5", "showshape", "showshape_rot", "showshapec", "title", "dload",
                      "isvarname", "movegui", "centpos", "gettpse", "gettspl", "scpcoeff_arbrot", "vertxy",
                      "scpcoeffpca", "chi2cdf", "grp2idx", "grpstats", "pdist", "squareform", "aheadw", "contourf",
                      "quiver", "reversepw6u", "reversepwarb", "rftra", "rotationhandler", "wsspline", "xyfromvert",
                      "iskeyword", "uspline", "formrotate", "uniparmproc", "distchck", "gamcdf", "errorbar",
                      "stats/private/mgrp2idx", "tinv", "xlabel", "ylabel", "var", "contours", "UniArbitrary",
                      "eigsort", "betainv", "norminv", "betacdf", "betapdf"},
        // clang-format on
        .figure_tools = figure_tools(),
        .libraries = {[](rt::Catalogue& c) { stats::register_routines(c, {}, &offer_distance_file); }},
    };
    return s;
}

}  // namespace teskin
