// Dorvane's description for the kit: the switchyard Dorvanesw with its action
// table, the function table in its order and the figure module's 44 local
// callbacks.
#include "programs/dorvane/program.hpp"

#include "programs/common/score_analysis.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/tags.hpp"

namespace dorvane {

// The layout holds the tags that the kit's features and the display routines
// it uses read.
static_assert(kit::holds_score_analysis_tags(tags::layout_tags));

namespace {

// The 43 actions, in the order the action name is compared with them (its own,
// then the kit's), taking (action, fpass); an unknown name writes "Fell
// through case!" to the console.
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    // Built once, on first call, as a function-local static. with_score_analysis_actions,
    // parameterised by step_component and group_symbol_policy, combines these 25 entries of name,
    // action and description with the kit's shared actions. It also adds a stepping action
    // described by the text after the list. The final argument is the console fallback for a name
    // that matches no entry. Dispatch compares names as exact strings, so a misspelt name falls
    // through to that console text rather than failing.
    static const kit::Switchyard<State> sw{
        "Dorvanesw",
        true,
        kit::with_score_analysis_actions<State, step_component, group_symbol_policy>(
            {
                {"LoadData", LoadData, "load a landmark data file"},
                {"LoadReference", LoadReference, "load a reference form"},
                {"LoadGroupList", LoadGroupList, "analyse the sample with its group list"},
                {"NoGroupList", NoGroupList, "analyse the sample"},
                {"ShowMeans", ShowMeans, "show the mean forms of the groups"},
                {"ShowProcrustes", ShowProcrustes, "show the Procrustes superimposition"},
                {"ShowBC", ShowBC, "show the sample in BC registration"},
                {"ShowSBR", ShowSBR, "show the sample in SBR registration"},
                {"ShowPCAAxis", ShowPCAAxis, "show the principal component scores"},
                {"ShowPCADeformationPS", ShowPCADeformationPS, "show the deformation along a principal component"},
                {"ShowPCADeformationBC", ShowPCADeformationBC,
                 "show the deformation along a principal component in BC registration"},
                {"ShowPCADeformationSBR", ShowPCADeformationSBR,
                 "show the deformation along a principal component in SBR registration"},
                {"ShowMarker1PCA", ShowMarker1PCA, "show the deformation at the first marker"},
                {"ShowMarker2PCA", ShowMarker2PCA, "show the deformation at the second marker"},
                {"ShowMarkerDif", ShowMarkerDif, "show the deformation between the markers"},
                {"SavePCA", SavePCA, "save the principal component scores"},
                {"SaveEigen", SaveEigen, "save the eigenvalues"},
                {"SavePCMatrix", SavePCMatrix, "save the component matrix"},
                {"SaveOneAxis", SaveOneAxis, "save one component axis"},
                {"ScreePlot", ScreePlot, "draw the scree plot"},
                {"ScreePercentages", ScreePercentages, "draw the scree plot in percent"},
                {"CheckSig", CheckSig, "test the eigenvalues"},
                {"SaveWarp", SaveWarp, "save the warp scores"},
                {"SaveRef", SaveRef, "save the reference form"},
                {"ClearData", ClearData, "clear the data"},
            },
            "step the component shown"),
        kit::fall_through_console("Fell through case!"),
    };
    return sw;
}

}  // namespace

// The list is built once by the immediately invoked lambda and returned by reference thereafter.
const std::vector<std::string>& callback_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = kit::shared_placeholder_callbacks();
        // Dorvane's own five callbacks follow the kit's shared placeholders, so the shared ones
        // keep their positions whatever is added here.
        n.insert(n.end(), {"RotationBox_Callback", "AxisOnePos_Callback", "AxisTwoPos_Callback",
                           "radiobutton9_Callback", "RefAngleBox_Callback"});
        return n;
    }();
    return names;
}

// Ties the name, figure set-up, switchyard and function table into one object, built on first use.
// switchyard() and callback_names() return their statics before this one is constructed.
const kit::ProgramDefinition<State>& definition() {
    // The functions list gives every routine the table resolves, in a fixed order. isvarname and
    // iskeyword appear in it and are the two names for which platform_routine returns working
    // entries.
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
    // Every call returns the same object, built on the first.
    return s;
}

}  // namespace dorvane
