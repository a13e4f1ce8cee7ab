// Quorvid's description for the kit: the switchyard korvsw with its action
// table and the function table in its order, with Quorvid's own routines and
// its variant of getconsensus and of the figure tools.
#include "programs/quorvid/program.hpp"

#include <optional>

#include "core/procrustes.hpp"
#include "core/register_routines.hpp"
#include "display/window_tags.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/quorvid/actions.hpp"
#include "programs/quorvid/messages.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/tags.hpp"
#include "programs/quorvid/window_state.hpp"
#include "stats/register_routines.hpp"
#include "tps/register_routines.hpp"

namespace quorvid {

// The layout holds the tags that the kit's features and the display routines
// it uses read.
static_assert(kit::holds_tags(tags::layout_tags, kit::baseline_tags));
// These asserts stop the build if the layout lacks the tags that the kit's baseline features or
// the display routines read. The baseline tags are checked as one set, and NumberButton is checked
// on its own.
static_assert(kit::holds_tags(tags::layout_tags, {display::tags::NumberButton}));

namespace {

// prcbase reads the VertButton when it is given no vertreq.
rt::Matrix prcbase_by_name(const rt::Matrix& x, double b1, double b2, std::optional<rt::Value> vertreq) {
    // An explicit vertreq argument decides, through rt::is_true. Only when it is absent is the
    // window state asked through vertical_requested(). So a caller passing a false vertreq gets a
    // horizontal baseline whatever the VertButton shows.
    const bool vertical = vertreq ? rt::is_true(*vertreq) : vertical_requested();
    // prcbase itself takes a plain bool, so this wrapper is what lets the function table list
    // prcbase with an optional fourth argument.
    return prcbase(x, b1, b2, vertical);
}

// The 36 actions, in the order the action name is compared with them, taking
// the action alone; an unknown name writes "Fell through system! NAME".
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    // A function-local static, so the table is built once, on the first call, and shared by every
    // later call. Each entry gives the action name, its handler in actions and a description. Any
    // name matching no entry goes to the fall-through handler, which writes messages::fell_through
    // with the action name.
    static const kit::Switchyard<State> sw{
        "korvsw",
        false,
        {
            {"LoadTPS", LoadTPS, "load a TPS file"},
            {"LoadTPSScale", LoadTPSScale, "load a TPS file with its scale factors"},
            {"LoadTPSRuler", LoadTPSRuler, "load a TPS file with a ruler"},
            {"LoadBC", LoadBC, "load a sample"},
            {"Rescale", Rescale, "rescale the sample by its ruler"},
            {"ShowBC", ShowBC, "show the sample in BC registration"},
            {"ShowSBR", ShowSBR, "show the sample in SBR registration"},
            {"LoadXYRaw", LoadXYRaw, "load a coordinate file with a ruler"},
            {"LoadXYNoCS", LoadXYNoCS, "load a coordinate file"},
            {"LoadBCXY", LoadBCXY, "load a landmark data file"},
            {"ShowBCCS", ShowBCCS, "show the sample in BC registration at centroid size"},
            {"ShowProcrustes", ShowProcrustes, "show the Procrustes superimposition"},
            {"ShowProcrustesReg", ShowProcrustesReg, "show the Procrustes superimposition on the baseline"},
            {"ShowRFTRA", ShowRFTRA, "show the resistant-fit superimposition"},
            {"SaveBC", SaveBC, "save the sample in BC registration"},
            {"SaveSBR", SaveSBR, "save the sample in SBR registration"},
            {"SaveBCCS", SaveBCCS, "save the sample in BC registration at centroid size"},
            {"SaveProcrustes", SaveProcrustes, "save the Procrustes superimposition"},
            {"SaveProcrustesReg", SaveProcrustesReg, "save the Procrustes superimposition on the baseline"},
            {"SaveRFTRA", SaveRFTRA, "save the resistant-fit superimposition"},
            {"SaveBCRef", SaveBCRef, "save the BC reference form"},
            {"SaveSBRRef", SaveSBRRef, "save the SBR reference form"},
            {"SaveBCCSRef", SaveBCCSRef, "save the BC reference form at centroid size"},
            {"SaveGLSRef", SaveGLSRef, "save the Procrustes reference form"},
            {"SaveGLSRefReg", SaveGLSRefReg, "save the Procrustes reference form on the baseline"},
            {"SaveBCLabelled", SaveBCLabelled, "save the labelled sample"},
            {"SaveImage", SaveImage, "save the picture as a TIFF image"},
            {"EnableSave", EnableSave, "switch the saves on"},
            {"AllMean", AllMean, "use the mean of all specimens"},
            {"RefSmall", RefSmall, "use the mean of the smallest specimens"},
            {"RefLarge", RefLarge, "use the mean of the largest specimens"},
            {"UserMean", UserMean, "load a reference form"},
            {"DisableLoad", DisableLoad, "finish this action"},
            {"OutTPSSet", OutTPSSet, "choose the TPS output format"},
            {"OutX1Y1Set", OutX1Y1Set, "choose the X1Y1 output format"},
            {"ClearData", ClearData, "clear the data"},
        },
        kit::fall_through_console_with_action(messages::fell_through),
    };
    // The returned reference is to the static, so it stays valid for the rest of the program.
    return sw;
}

}  // namespace

// Built once, like the switchyard. It is the single description Program is instantiated with in
// program.hpp.
const kit::ProgramDefinition<State>& definition() {
    // The function table mixes bare names with rt::make_entry calls. Each make_entry gives a name,
    // two counts, a function and its argument names, and in every entry shown the first count
    // equals the number of names. prcbase is bound to prcbase_by_name, not to prcbase.
    // getconsensus is entered with coordinates as its consensus kind. The figure_tools flags
    // select Quorvid's variant of the figure tools. The two libraries both register into the
    // catalogue: stats through a lambda and tps through its function pointer.
    static const kit::ProgramDefinition<State> s{
        .name = "Quorvid",
        .figure = {},
        .switchyard = switchyard(),
        // clang-format off
        .functions = {"setsymbolfill", "incrementsymbolsize", "incrementlinethickness", "CopyBigImage",
                      "setlinethickness", "setsymbolbw", "spiffyfish", "boringcursor", "CopyImageEPS", "guidata",
                      "guihandles", "openfig", "basereg",
                      // clang-format on
                      rt::make_entry("baseregcs", 3, 1, &baseregcs, {"x", "b1", "b2"}),
                      // clang-format off
                      rt::make_entry("brccs", 1, 1, &brccs, {"x"}), "centsize", "cla",
                      core::getconsensus_entry(core::consensus_coordinates), "getconsensuspca", "getpsup",
                      "gettpsfile2", "gettpsfilescale", "maketps", "maketps2", "meth3sup", "mfload",
                      // clang-format on
                      rt::make_entry("pcaalign", 1, 1, &pcaalign, {"reference"}),
                      // clang-format off
                      rt::make_entry("prcbase", 4, 1, &prcbase_by_name, {"x", "b1", "b2", "vertreq"}), "rftra",
                      "showshape", rt::make_entry("sortsize", 1, 1, &sortsize, {"x"}), "title", "isvarname", "movegui",
                      "centpos", "dload", "centerref", "vertxy", "xyfromvert", "iskeyword"},
        // clang-format on
        .figure_tools = {.fill_only_at_one = true,
                         .marker_tools_take_upper_case_type = true,
                         .width_tool_skips_marker_lines = true,
                         .export_layout = display::ExportLayout::WindowOffsets},
        .libraries = {[](rt::Catalogue& c) { stats::register_routines(c); }, &tps::register_routines},
    };
    // Like the switchyard, the definition lives for the whole program, so kit code may hold this
    // reference.
    return s;
}

}  // namespace quorvid
