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
static_assert(kit::holds_tags(tags::layout_tags, {display::tags::NumberButton}));

namespace {

// prcbase reads the VertButton when it is given no vertreq.
rt::Matrix prcbase_by_name(const rt::Matrix& x, double b1, double b2, std::optional<rt::Value> vertreq) {
    const bool vertical = vertreq ? rt::is_true(*vertreq) : vertical_requested();
    return prcbase(x, b1, b2, vertical);
}

// The 36 actions, in the order the action name is compared with them, taking
// the action alone; an unknown name writes "Fell through system! NAME".
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    static const kit::Switchyard<State> sw{
        "korvsw",
        false,
        {
            {"LoadTPS", LoadTPS},
            {"LoadTPSScale", LoadTPSScale},
            {"LoadTPSRuler", LoadTPSRuler},
            {"LoadBC", LoadBC},
            {"Rescale", Rescale},
            {"ShowBC", ShowBC},
            {"ShowSBR", ShowSBR},
            {"LoadXYRaw", LoadXYRaw},
            {"LoadXYNoCS", LoadXYNoCS},
            {"LoadBCXY", LoadBCXY},
            {"ShowBCCS", ShowBCCS},
            {"ShowProcrustes", ShowProcrustes},
            {"ShowProcrustesReg", ShowProcrustesReg},
            {"ShowRFTRA", ShowRFTRA},
            {"SaveBC", SaveBC},
            {"SaveSBR", SaveSBR},
            {"SaveBCCS", SaveBCCS},
            {"SaveProcrustes", SaveProcrustes},
            {"SaveProcrustesReg", SaveProcrustesReg},
            {"SaveRFTRA", SaveRFTRA},
            {"SaveBCRef", SaveBCRef},
            {"SaveSBRRef", SaveSBRRef},
            {"SaveBCCSRef", SaveBCCSRef},
            {"SaveGLSRef", SaveGLSRef},
            {"SaveGLSRefReg", SaveGLSRefReg},
            {"SaveBCLabelled", SaveBCLabelled},
            {"SaveImage", SaveImage},
            {"EnableSave", EnableSave},
            {"AllMean", AllMean},
            {"RefSmall", RefSmall},
            {"RefLarge", RefLarge},
            {"UserMean", UserMean},
            {"DisableLoad", DisableLoad},
            {"OutTPSSet", OutTPSSet},
            {"OutX1Y1Set", OutX1Y1Set},
            {"ClearData", ClearData},
        },
        kit::fall_through_console_with_action(messages::fell_through),
    };
    return sw;
}

}  // namespace

const kit::ProgramDefinition<State>& definition() {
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
    return s;
}

}  // namespace quorvid
