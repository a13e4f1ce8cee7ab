/*
 * Formats runtime values as the text playback prints. Numbers use %.17g, with fixed names for NaN
 * and the infinities. Matrices show their size and then one indented row per line, and texts are
 * single-quoted. Lists and records are printed item by item, each nesting level indented two
 * spaces deeper. format_value is the entry point; the rest recurse through value_text.
 */
#include "playback/value_printer.hpp"

#include <cmath>
#include <cstdio>

namespace playback {

std::string number_text(double v) {
    // NaN and the infinities are spelled out rather than left to printf's platform-dependent text.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    char buf[40];
    // 17 significant digits are enough to round-trip any double: for example, 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

namespace {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        // Each quote is doubled: for example, it's prints as 'it''s', the form the script's
        // unquote reads back.
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string matrix_text(const rt::Matrix& m, const std::string& indent) {
    // An empty matrix keeps its shape, as in "[] (0 x 3)". A scalar stays on the label's line;
    // other matrices put their size there and their rows below.
    if (m.size() == 0) return "[] (" + std::to_string(m.rows()) + " x " + std::to_string(m.cols()) + ")\n";
    if (m.size() == 1) return number_text(m(0, 0)) + "\n";
    std::string out = "(" + std::to_string(m.rows()) + " x " + std::to_string(m.cols()) + ")\n";
    for (rt::Index i = 0; i < m.rows(); ++i) {
        out += indent;
        for (rt::Index j = 0; j < m.cols(); ++j) out += (j ? " " : "") + number_text(m(i, j));
        out += "\n";
    }
    return out;
}

std::string value_text(const rt::Value& v, const std::string& indent) {
    if (v.is_none()) return "(no value)\n";
    // Matrix rows are indented two spaces deeper than the value itself.
    if (v.is_numeric()) return matrix_text(v.matrix(), indent + "  ");
    if (v.is_text()) return quoted(v.text()) + "\n";
    if (v.is_list()) {
        std::string out = "{" + std::to_string(v.list().size()) + " items}\n";
        for (std::size_t i = 0; i < v.list().size(); ++i)
            out += indent + "  {" + std::to_string(i + 1) + "} = " + value_text(v.list()[i], indent + "  ");
        return out;
    }
    const rt::Record& r = v.record();
    std::string out = "record\n";
    for (const std::string& f : r.fields()) out += indent + "  ." + f + " = " + value_text(r.get(f), indent + "  ");
    return out;
}

}  // namespace

std::string format_value(const std::string& label, const rt::Value& v) { return label + " = " + value_text(v, ""); }

}  // namespace playback
