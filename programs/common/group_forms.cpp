/*
 * Draws each specimen's form with its group's symbol and shows the group list. draw_group_form
 * picks between a code-table row and a default symbol string by altcode, and applies the turn flag
 * for that kind of symbol. show_group_list clears the picture before the forms are drawn over it.
 */
#include "programs/common/group_forms.hpp"

#include <cstddef>
#include <optional>

#include "display/showshape.hpp"
#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

void draw_group_form(const PlotSymbols& symbols, const rt::Matrix& row, double g, FormTurn turn) {
    if (is_true(symbols.altcode)) {
        // The group number is checked against the table's rows, so group 4 with a 3-row table is
        // an index error and not a read past the end.
        const rt::Matrix code = symbols.codearray.row(rt::checked_index(g, symbols.codearray.rows()) - 1);
        display::showshapec(row, code, turn.code_rows ? std::nullopt : std::optional(0.0));
        return;
    }
    const std::vector<std::string>& list = symbols.symbols;
    const std::string& spec =
        list[static_cast<std::size_t>(rt::checked_index(g, static_cast<rt::Index>(list.size())) - 1)];
    if (turn.symbols)
        display::showshape_rot(row, spec);
    else
        display::showshape(row, spec);
}

}  // namespace

void draw_group_forms(const PlotSymbols& symbols, const rt::Matrix& x, const rt::Matrix& groups, FormTurn turn) {
    // Rows are taken from 0 but groups from 1, so specimen i draws row i-1 with groups(i).
    for (rt::Index i = 1; i <= x.rows(); ++i) draw_group_form(symbols, x.row(i - 1), rt::at(groups, i), turn);
}

void show_group_list(const char* label, const std::string& fname, rt::Index specimens) {
    rt::cla();
    set_enable(tags::LoadReference, false);
    // For 12 specimens the box reads "File: <name> \n  12 Specimens \n", the count padded to three
    // places.
    set_text(tags::GroupBox,
             rt::format(std::string(label) + ": %s \n %3.0f Specimens \n", fname, static_cast<double>(specimens)));
}

}  // namespace kit
