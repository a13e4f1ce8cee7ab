// Pallumet's description for the kit: the switchyard Pallumetsw with its
// action table, the function table in its order and the figure module's 28
// local callbacks.
#include "programs/pallumet/program.hpp"

#include "display/window_tags.hpp"
#include "programs/common/display_settings.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/pallumet/actions.hpp"
#include "programs/pallumet/comparisons.hpp"
#include "programs/pallumet/tags.hpp"
#include "programs/pallumet/turncolor.hpp"
#include "stats/register_routines.hpp"

namespace pallumet {

// The layout holds the tags that the kit's features and the display routines
// it uses read.
static_assert(kit::holds_tags(tags::layout_tags, kit::display_settings_tags));
// These asserts are checked at compile time: a layout lacking the baseline tags, for example,
// stops the build rather than failing when run.
static_assert(kit::holds_tags(tags::layout_tags, kit::baseline_tags));
// The same holds for the tags the deformation display routines read.
static_assert(kit::holds_tags(tags::layout_tags, display::tags::deformation_display));

namespace {

// The 28 actions, in the order the action name is compared with them, taking
// (action, fpass); an unknown name copies the figure to the clipboard.
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    // A function-local static, built once on the first call and shared by every later one; the 22
    // entries listed here pass through kit::with_display_settings before the switchyard gets them,
    // and the fall-through calls CopyBigImage with the single argument 1.0.
    static const kit::Switchyard<State> sw{
        "Pallumetsw",
        true,
        kit::with_display_settings<State>({
            {"LoadData1", LoadData1, "load group 1"},
            {"LoadData2", LoadData2, "load group 2"},
            {"LoadData3", LoadData3, "load group 3"},
            {"LoadData4", LoadData4, "load group 4"},
            {"SaveDummyCode", SaveDummyCode, "save groups 1 and 2 with their group codes"},
            {"HotT2", HotT2, "compute Hotelling's T-square"},
            {"Show12", Show12, "show the deformation from group 1 to group 2"},
            {"Show21", Show21, "show the deformation from group 2 to group 1"},
            {"GoodallF", GoodallF, "compute Goodall's F"},
            {"GoodallFSBR", GoodallFSBR, "compute Goodall's F on SBR coordinates with its bootstrap"},
            {"GoodallFP", GoodallFP, "compute Goodall's F on the Procrustes superimposition with its bootstrap"},
            {"DistanceDist", DistanceDist, "compute the range of the distance between the means"},
            {"DistanceFour", DistanceFour, "compute the ranges of the distances of two pairs of groups"},
            {"FullDistanceDist", FullDistanceDist,
             "compute the range of the full Procrustes distance between the means"},
            {"SBRDistanceDist", SBRDistanceDist, "compute the range of the SBR distance between the means"},
            {"ShowProcrustes", ShowProcrustes, "show the groups in the Procrustes superimposition"},
            {"ShowBC", ShowBC, "show the groups in BC registration"},
            {"ShowSBR", ShowSBR, "show the groups in SBR registration"},
            {"ShowMeanP", ShowMeanP, "show the Procrustes mean forms"},
            {"ShowMeanSBR", ShowMeanSBR, "show the SBR mean forms"},
            {"ShowMeanBC", ShowMeanBC, "show the BC mean forms"},
            {"ClearData", ClearData, "clear the data"},
        }),
        kit::fall_through_call("CopyBigImage", {rt::Value(1.0)}),
    };
    // Returns a reference to the static, never a fresh copy.
    return sw;
}

}  // namespace

// The 28 names of the figure's callbacks, handed to the figure settings in definition().
const std::vector<std::string>& callback_names() {
    static const std::vector<std::string> names = {
        "pushbutton1_Callback",  "pushbutton2_Callback",  "FileBox1_Callback",     "FileBox2_Callback",
        "BaseBox1_Callback",     "BaseBox2_Callback",     "pushbutton4_Callback",  "pushbutton5_Callback",
        "pushbutton6_Callback",  "pushbutton7_Callback",  "edit5_Callback",        "pushbutton8_Callback",
        "pushbutton9_Callback",  "pushbutton10_Callback", "pushbutton11_Callback", "pushbutton12_Callback",
        "pushbutton13_Callback", "listbox1_Callback",     "pushbutton15_Callback", "SuperBox_Callback",
        "DeFormat_Callback",     "radiobutton1_Callback", "radiobutton2_Callback", "edit6_Callback",
        "pushbutton23_Callback", "pushbutton24_Callback", "RangeBox_Callback",     "ExagerationBox_Callback",
    };
    return names;
}

// Built on its first call like the tables it reads, so callback_names and switchyard are ready by
// then whatever order other translation units initialise in.
const kit::ProgramDefinition<State>& definition() {
    // The figure gets no colour setting but does get the reference angle setup. Only turncolor is
    // given with a function pointer and its three parameter names; every other function is listed
    // by name alone. The stats routines go into the catalogue with show_replicate_means, the same
    // drawing SBRDistanceDist applies to each replicate's pair of means.
    static const kit::ProgramDefinition<State> s{
        .name = "Pallumet",
        .figure = {.set_colour = false, .ref_angle_setup = true, .callbacks = callback_names()},
        .switchyard = switchyard(),
        // clang-format off
        .functions = {rt::make_entry("turncolor", 3, 0, &turncolor, {"handle", "target", "newcolor"}), "setsymbolfill",
                      "incrementsymbolsize", "incrementlinethickness", "CopyBigImage", "setlinethickness",
                      "setsymbolbw", "spiffyfish", "boringcursor", "CopyImageEPS", "RefAngleSetup", "guidata",
                      "guihandles", "openfig", "basereg", "cla", "fcdf", "fullpdist", "getconsensuspca",
                      "getconsensuspcafull", "getpsup", "goodfboot", "goodfbootNP", "goodftst", "goodftstNP", "hoT2b",
                      "meth3sup", "mfload", "pdistbc", "pdistbootfull", "pdistbootshow2", "pdistbootshow3", "pdisthds",
                      "pdisthds2", "sbrdistbootshow", "showform5", "showshape", "showshape_rot", "dload", "isvarname",
                      "movegui", "chi2cdf", "distchck", "getfullpsup", "centpos", "centsize", "getboot", "fpdist",
                      "mpgi", "getconsensus", "aheadw", "contourf", "gettspl", "quiver", "reversepw6u", "rftra",
                      "rotationhandler", "vertxy", "wsspline", "xyfromvert", "iskeyword", "gamcdf", "helmert",
                      "contours", "uspline"},
        // clang-format on
        .libraries = {[](rt::Catalogue& c) { stats::register_routines(c, &show_replicate_means); }},
    };
    // A reference to the one definition, shared by all callers.
    return s;
}

}  // namespace pallumet
