// Dorvane's description for the kit: the switchyard Dorvanesw with its action
// table, the function table in its order and the figure module's 44 local
// callbacks.
#include "programs/dorvane/program.hpp"

#include "display/window_tags.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/tags.hpp"

namespace dorvane {

// The layout holds the tags that the kit's features and the display routines
// it uses read.
static_assert(kit::holds_tags(tags::layout_tags, kit::display_settings_tags));
static_assert(kit::holds_tags(tags::layout_tags, kit::group_symbol_tags));
static_assert(kit::holds_tags(tags::layout_tags, kit::baseline_tags));
static_assert(kit::holds_tags(tags::layout_tags, kit::sample_load_controls));
static_assert(kit::holds_tags(tags::layout_tags, kit::score_plot_tags));
static_assert(kit::holds_tags(tags::layout_tags, display::tags::deformation_display));

namespace {

// The 43 actions, in the order the action name is compared with them, taking
// (action, fpass); an unknown name writes "Fell through case!" to the console.
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    static const kit::Switchyard<State> sw{
        "Dorvanesw",
        true,
        kit::with_display_settings<State>(kit::with_score_markers<State>({
            {"LoadData", LoadData},
            {"LoadReference", LoadReference},
            {"LoadGroupList", LoadGroupList},
            {"NoGroupList", NoGroupList},
            {"ShowMeans", ShowMeans},
            {"ShowProcrustes", ShowProcrustes},
            {"ShowBC", ShowBC},
            {"ShowSBR", ShowSBR},
            {"ShowPCAAxis", ShowPCAAxis},
            {"ShowPCADeformationPS", ShowPCADeformationPS},
            {"ShowPCADeformationBC", ShowPCADeformationBC},
            {"ShowPCADeformationSBR", ShowPCADeformationSBR},
            {"ShowMarker1PCA", ShowMarker1PCA},
            {"ShowMarker2PCA", ShowMarker2PCA},
            {"ShowMarkerDif", ShowMarkerDif},
            {"UpXAxis", UpXAxis},
            {"DownXAxis", DownXAxis},
            {"UpYAxis", UpYAxis},
            {"DownYAxis", DownYAxis},
            {"UpDisplay", UpDisplay},
            {"DownDisplay", DownDisplay},
            {"SavePCA", SavePCA},
            {"SaveEigen", SaveEigen},
            {"SavePCMatrix", SavePCMatrix},
            {"SaveOneAxis", SaveOneAxis},
            {"ScreePlot", ScreePlot},
            {"ScreePercentages", ScreePercentages},
            {"CheckSig", CheckSig},
            {"SaveWarp", SaveWarp},
            {"SaveRef", SaveRef},
            {"CodeLoad", CodeLoad},
            {"SetBWCode", SetBWCode},
            {"ShowSymbolCodes", ShowSymbolCodes},
            {"ClearData", ClearData},
        })),
        kit::fall_through_console("Fell through case!"),
    };
    return sw;
}

}  // namespace

const std::vector<std::string>& callback_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = kit::shared_placeholder_callbacks();
        n.insert(n.end(), {"RotationBox_Callback", "AxisOnePos_Callback", "AxisTwoPos_Callback",
                           "radiobutton9_Callback", "RefAngleBox_Callback"});
        return n;
    }();
    return names;
}

const kit::ProgramDefinition<State>& definition() {
    static const kit::ProgramDefinition<State> s{
        .name = "Dorvane",
        .figure = {.ref_angle_setup = true, .callbacks = callback_names()},
        .switchyard = switchyard(),
        // clang-format off
        .functions = {"setsymbolfill", "incrementsymbolsize", "incrementlinethickness", "CopyBigImage",
                      "setlinethickness", "setsymbolbw", "spiffyfish", "boringcursor", "CopyImageEPS",
                      "RefAngleSetup", "guidata", "guihandles", "openfig", "basereg", "centerref", "centsize",
                      "checkpcaRoot", "cla", "getconsensus", "getpsup", "getpw_arbit", "meth3sup", "mfload",
                      "msgboxd", "refstandardize", "showpw5", "showshape", "showshape_rot", "showshapec", "title",
                      "dload", "isvarname", "movegui", "centpos", "gettpse", "gettspl", "scpcoeff_arbrot",
                      "vertxy", "aheadw", "contourf", "quiver", "reversepw6u", "reversepwarb", "rftra",
                      "rotationhandler", "wsspline", "xyfromvert", "iskeyword", "uspline", "formrotate",
                      "uniparmproc", "contours", "UniArbitrary", "eigsort"},
        // clang-format on
    };
    return s;
}

}  // namespace dorvane
