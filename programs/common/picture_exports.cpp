/*
 * Writes the current figure to a file the user chooses, for one print device, and binds the EPS
 * figure tool into program function tables. export_picture wraps the whole save in rt::doing with
 * the device's export words. Running out of memory in the dialog or in the drawing is then
 * reported in those words.
 */
#include "programs/common/picture_exports.hpp"

#include <optional>
#include <stdexcept>

#include "display/figure_export.hpp"
#include "graphics/figures.hpp"
#include "runtime/error.hpp"
#include "runtime/value.hpp"

namespace kit {

namespace {

const char* const eps_tool = "CopyImageEPS";

}  // namespace

bool export_picture(std::string_view device, const std::string& title, const SaveFormat& format,
                    const rt::ExportArrangement& arrange, const SaveOptions& options) {
    return rt::doing(rt::export_words(device), [&] {
        return save_file(
            title, [&](rt::FileWriter& out) { rt::print_to(rt::gcf(), device, out, arrange); }, format, options);
    });
}

void CopyImageEPS(const display::FigureToolPolicy& policy) {
    export_picture("-depsc", "Enter File Name for EPS file (end with .EPS)", {.mode = "w", .extension = ".eps"},
                   [&] { display::lay_out_for_export(display::ExportKind::Eps, policy); });
}

bool is_export_tool(const std::string& name) { return name == eps_tool; }

rt::FunctionEntry export_tool_entry(const std::string& name, const display::FigureToolPolicy& policy) {
    // Copies the policy into the entry and ignores the single input. Other names throw, so callers
    // ask is_export_tool first.
    if (name == eps_tool)
        return rt::make_entry(name, 1, 0, [policy](std::optional<rt::Value>) { CopyImageEPS(policy); });
    throw std::logic_error("export_tool_entry: no export tool named " + name);
}

}  // namespace kit
