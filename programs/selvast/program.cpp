// Selvast's description for the kit: the switchyard selvhand with its action
// table and the function table in its order (the figure module registered in
// lower case, no local callbacks; its own variant of getconsensus).
#include "programs/selvast/program.hpp"

#include "core/procrustes.hpp"
#include "core/register_routines.hpp"
#include "programs/selvast/actions.hpp"
#include "programs/selvast/formtrad2.hpp"
#include "tps/register_routines.hpp"

namespace selvast {

namespace {

// Builds the action table for the switchyard named "selvhand", where each entry pairs an action
// name with its handler in actions and a short description; any other action name goes to the
// console handler with the "Fell through case!" text.
const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    // A function-local static, so the table is built on the first call only and every later call
    // returns the same object.
    static const kit::Switchyard<State> sw{
        "selvhand",
        false,
        {
            {"GetData", GetData, "load a landmark data file"},
            {"GetTPSData", GetTPSData, "load a TPS file"},
            {"GetTPSScale", GetTPSScale, "load a TPS file with its scale factors"},
            {"GetLengths", GetLengths, "load a length protocol"},
            {"Exit", Exit, "close the window"},
            {"SaveLengths", SaveLengths, "save the lengths"},
            {"SaveLogLengths", SaveLogLengths, "save the log-transformed lengths"},
            {"SaveConstrained", SaveConstrained, "save the constrained lengths"},
            {"CalcLengths", CalcLengths, "compute the lengths"},
            {"Clear", Clear, "clear the data"},
            {"PlotProtocol", PlotProtocol, "draw the length protocol"},
        },
        kit::fall_through_console("Fell through case!  \n"),
    };
    return sw;
}

}  // namespace

const kit::ProgramDefinition<State>& definition() {
    // Built once on first use; the function list mixes plain names with entries built in place:
    // formtrad2 with its counts 2 and 1 and its argument names, and getconsensus in its
    // traditional variant.
    static const kit::ProgramDefinition<State> s{
        .name = "Selvast",
        .figure = {.name = "selvast"},
        .switchyard = switchyard(),
        // clang-format off
        .functions = {"centsize", "setsymbolfill", "incrementsymbolsize", "incrementlinethickness", "CopyBigImage",
                      "setlinethickness", "setsymbolbw", "guidata", "guihandles", "openfig", "cla",
                      // clang-format on
                      rt::make_entry("formtrad2", 2, 1, &formtrad2, {"x", "trad"}),
                      core::getconsensus_entry(core::consensus_traditional), "gettpsfile2", "gettpsfilescale", "mfload",
                      "showshape", "centpos", "isvarname", "movegui", "dload", "iskeyword"},
        .figure_tools = {.export_layout = display::ExportLayout::WindowOffsets},
        .libraries = {&tps::register_routines},
    };
    // The reference stays valid after return because s is static; Program takes this function as
    // its template argument.
    return s;
}

}  // namespace selvast
