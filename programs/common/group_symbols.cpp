/*
 * Chooses how group points are drawn: default symbol strings, or a six-column code table (colour
 * in columns 1–3, marker number in 4, size in 5, filled face in 6), switched by altcode. A table
 * is either bw_code_table or a file that has passed acceptable_code_table. Loading and switching
 * relabel BWButton first and store the new values last, by moves. Points and keys find row g of
 * the table, or entry g of the symbols, through checked_index.
 */
#include "programs/common/group_symbols.hpp"

#include <optional>
#include <utility>

#include "graphics/graphics.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/kit_tags.hpp"
#include "programs/common/load_file.hpp"
#include "programs/common/memory_check.hpp"
#include "programs/common/window.hpp"
#include "runtime/echo.hpp"
#include "runtime/text.hpp"

namespace kit {

const rt::Matrix& bw_code_table() {
    static const rt::Matrix table{
        {0.08, 0.08, 0.08, 2, 8, 1},  {0, 0, 0, 3, 8, 1},           {0, 0, 0, 13, 8, 1},
        {0, 0, 0, 6, 8, 1},           {0, 0, 0, 5, 8, 1},           {0, 0, 0, 9, 8, 0},
        {0, 0, 0, 8, 8, 1},           {0, 0, 0, 7, 8, 0},           {0, 0, 0, 2, 8, 0},
        {0.67, 0.67, 0.67, 11, 8, 1}, {0.74, 0.74, 0.74, 12, 8, 1}, {0.8, 0.8, 0.8, 1, 8, 1},
    };
    return table;
}

SymbolsInForce symbols_in_force(const rt::Matrix& altcode, const rt::Matrix& codearray, rt::Index default_symbols) {
    if (!is_true(altcode))
        return {default_symbols, "there are " + std::to_string(default_symbols) + " default symbols"};
    const rt::Index rows = codearray.rows();
    const rt::Matrix& bw = bw_code_table();
    // The shapes are compared first so that == only meets equal sizes; a loaded table equal to the
    // built-in one is reported as black-and-white.
    if (codearray.rows() == bw.rows() && codearray.cols() == bw.cols() && codearray == bw)
        return {rows, "there are " + std::to_string(rows) + " black-and-white symbols"};
    // One row gives "has 1 row"; four give "has 4 rows".
    return {rows, "the group code table in force has " + std::to_string(rows) + (rows == 1 ? " row" : " rows")};
}

bool acceptable_code_table(const rt::Matrix& t, double largest_group) {
    // The checks run in order (shape, values, enough rows), and the first that fails shows its
    // message and stops.
    if (t.cols() != 6 || t.rows() < 1) {
        message(code_dimensions_text);
        return false;
    }
    if (const std::optional<std::string> fault = group_code_fault(t)) {
        message(rt::format(code_values_text, *fault));
        return false;
    }
    // For example, a 4-row table with largest group 5 fails here, and the message shows 4 and 5.
    if (largest_group > static_cast<double>(t.rows())) {
        message(rt::format(code_rows_text, static_cast<double>(t.rows()), largest_group));
        return false;
    }
    return true;
}

void show_symbols_item(bool table_in_force) {
    set_label(tags::BWButton, table_in_force ? "Return to Default Symbols" : "Use BW Symbols");
}

void load_code_table(rt::Matrix& altcode, rt::Matrix& codearray, double largest_group) {
    auto f = choose_and_read();
    if (!f) return;
    doing(load_words(f->fn), [&] {
        if (!acceptable_code_table(f->y, largest_group)) return;
        // Switched on only once the table has passed, and stored last, by
        // moves that cannot fail.
        rt::Matrix on = rt::scalar(1);
        show_symbols_item(true);
        altcode = std::move(on);
        codearray = std::move(f->y);
    });
}

bool symbols_cover(double largest_group, rt::Index symbols, const char* text) {
    if (largest_group <= static_cast<double>(symbols)) return true;
    message(rt::format(text, static_cast<double>(symbols)));
    return false;
}

void switch_bw_symbols(rt::Matrix& altcode, rt::Matrix& codearray, double largest_group, rt::Index default_symbols,
                       const char* bw_message, const char* default_message) {
    // Only an exact scalar 0 counts as off. Any other altcode takes the branch that returns to the
    // default symbols.
    if (altcode.size() == 1 && altcode(0) == 0) {
        // The black-and-white table must have a row for every group, or nothing changes.
        if (!symbols_cover(largest_group, bw_code_table().rows(), bw_message)) return;
        rt::Matrix on = rt::scalar(1), table = bw_code_table();
        rt::echo_value([&] { return table; });
        show_symbols_item(true);
        altcode = std::move(on);
        codearray = std::move(table);
    } else {
        // A loaded group code table may have more rows than there are default symbols.
        if (!symbols_cover(largest_group, default_symbols, default_message)) return;
        rt::Matrix off = rt::scalar(0);
        show_symbols_item(false);
        // Only altcode changes; codearray keeps the last table.
        altcode = std::move(off);
    }
}

rt::PropertyList code_properties(const rt::Matrix& c, double grow) {
    // The marker column must hold 1 to 13 before it picks a letter from symbollist.
    const rt::Index marker = rt::checked_index(rt::at(c, 4), 13);
    const rt::Matrix colour = c.leftCols(3);
    // grow is added to the size column: plot_group_point passes 3 for a centroid, so size 8
    // becomes 11.
    return {{"MarkerSize", rt::Value(rt::at(c, 5) + grow)},
            {"Marker", rt::Value(std::string(1, symbollist[marker - 1]))},
            {"Color", rt::Value(colour)},
            {"MarkerFaceColor", rt::at(c, 6) != 0 ? rt::Value(colour) : rt::Value("None")}};
}

void plot_group_point(double x, double y, double g, bool centroid, const rt::Matrix& altcode,
                      const rt::Matrix& codearray, const std::vector<std::string>& symbols) {
    if (is_true(altcode)) {
        const rt::Index r = rt::checked_index(g, codearray.rows());
        rt::plot(x, y, "", code_properties(codearray.row(r - 1), centroid ? 3 : 0));
        return;
    }
    const rt::Index e = rt::checked_index(g, static_cast<rt::Index>(symbols.size()));
    const std::string& spec = symbols[static_cast<std::size_t>(e - 1)];
    // With default symbols, a centroid is drawn at MarkerSize 12 and other points at the spec's
    // own size.
    if (centroid)
        rt::plot(x, y, spec, {{"MarkerSize", rt::Value(12.0)}});
    else
        rt::plot(x, y, spec);
}

void draw_symbol_key(const rt::Matrix* codearray, const std::vector<std::string>& specs) {
    rt::cla();
    if (codearray) {
        for (rt::Index i = 1; i <= codearray->rows(); ++i) {
            const rt::Matrix c = codearray->row(i - 1);
            // c(3) is the fourth column from 0, the same marker column that code_properties reads
            // as at(c, 4). Key markers always have hollow faces.
            const rt::Index marker = rt::checked_index(c(3), 13);
            rt::plot(0.1, static_cast<double>(i), "",
                     {{"MarkerSize", rt::Value(c(4))},
                      {"Marker", rt::Value(std::string(1, symbollist[marker - 1]))},
                      {"Color", rt::Value(rt::Matrix(c.leftCols(3)))},
                      {"MarkerFaceColor", rt::Value("None")}});
            rt::hold(true);
            // Each number stands at x 0.5, beside its symbol at x 0.1, on row y = i.
            rt::text(0.5, static_cast<double>(i), rt::num2str(static_cast<double>(i)));
        }
    } else {
        for (std::size_t i = 1; i <= specs.size(); ++i) {
            const std::string& spec = specs[i - 1];
            rt::echo_value([&] { return spec; });
            rt::plot(0.1, static_cast<double>(i), spec);
            rt::hold(true);
            rt::text(0.5, static_cast<double>(i), rt::num2str(static_cast<double>(i)));
        }
    }
    rt::axis("equal");
    rt::Matrix lim = rt::axis();
    // The limits [xmin xmax ymin ymax] are widened by 1 on each side after the first "equal", so
    // the end symbols stay off the edge. "equal" is then applied again to the widened limits.
    lim(0) -= 1;
    lim(1) += 1;
    lim(2) -= 1;
    lim(3) += 1;
    rt::axis(lim);
    rt::axis("equal");
    rt::hold(false);
}

void show_symbol_key(const rt::Matrix& altcode, const rt::Matrix& codearray, const std::vector<std::string>& symbols,
                     const std::vector<std::string>& defaults) {
    // The table is passed only while altcode is on; an empty symbol list falls back to the
    // defaults.
    draw_symbol_key(is_true(altcode) ? &codearray : nullptr, symbols.empty() ? defaults : symbols);
}

}  // namespace kit
