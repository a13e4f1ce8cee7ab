/*
 * Parses callback texts by recursive descent over a string_view with a single position cursor, and
 * evaluates the parsed trees. A Parser reads one named call through top and refuses any text after
 * it. Arguments are quoted texts, matrices, numbers, the gca, gcf, gcbo and guidata(gcbo)
 * specials, or nested calls, which are allowed only when the parser is built with nested set.
 * Every refusal throws an Error that quotes the whole text. parse_callback flattens a top-level
 * call into CallbackCall, and evaluate walks an Expression tree, calling inner calls before the
 * call that uses them.
 */
#include "runtime/callback_parser.hpp"

#include <cctype>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

// named refuses any depth above this, bounding the recursion that nested calls cause.
constexpr int max_depth = 32;

class Parser {
public:
    // When `nested` is false, an argument that is a call is refused.
    Parser(std::string_view text, bool nested) : text_(text), nested_(nested) {}

    Expression top() {
        skip_blanks();
        Expression call = named(0);
        skip_blanks();
        // Text left after the call is refused, as in "f(1) x".
        if (pos_ != text_.size()) refuse();
        return call;
    }

private:
    [[noreturn]] void refuse() const { throw Error("Unrecognised callback text: " + std::string(text_)); }

    bool at_end() const { return pos_ >= text_.size(); }
    // Gives '\0' at the end; no token starts with it, so every check that follows simply fails
    // there.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    // Only spaces and tabs are skipped; a newline is left in place and is then refused.
    void skip_blanks() {
        while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    // The unsigned char cast keeps isalpha defined for bytes above 127; an identifier must start
    // with a letter, while digits and '_' may only follow it.
    static bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
    static bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

    std::string identifier() {
        if (!ident_start(peek())) refuse();
        const std::size_t start = pos_;
        while (!at_end() && ident_char(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // name or name(arg, ...)
    Expression named(int depth) {
        if (depth > max_depth) refuse();
        Expression call;
        call.kind = Expression::Kind::Call;
        call.name = identifier();
        skip_blanks();
        // A bare name is a call with no arguments, the same as "name()".
        if (peek() != '(') return call;
        ++pos_;
        skip_blanks();
        if (peek() == ')') {
            ++pos_;
            return call;
        }
        for (;;) {
            skip_blanks();
            // After each argument a ',' continues and a ')' ends the list; "f(1,)" is refused,
            // because ')' cannot start an argument.
            call.args.push_back(argument(depth));
            skip_blanks();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ')') {
                ++pos_;
                return call;
            }
            refuse();
        }
    }

    Expression literal(Value v) {
        Expression e;
        e.kind = Expression::Kind::Literal;
        e.value = std::move(v);
        return e;
    }

    Expression argument(int depth) {
        const char c = peek();
        if (c == '\'') return literal(Value(quoted()));
        if (c == '[') return literal(Value(matrix()));
        // A digit, a '.' or a sign starts a number.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-')
            return literal(Value(number()));
        if (!ident_start(c)) refuse();
        const std::size_t start = pos_;
        const std::string name = identifier();
        skip_blanks();
        const bool call_follows = peek() == '(';
        Expression e;
        e.kind = Expression::Kind::Special;
        // A word without '(' is a special if it is gca, gcf or gcbo; otherwise the cursor rewinds
        // and the word is read as a number, which lets Inf and NaN through and refuses any other
        // word.
        if (!call_follows) {
            if (name == "gca")
                e.special = Special::Gca;
            else if (name == "gcf")
                e.special = Special::Gcf;
            else if (name == "gcbo")
                e.special = Special::Gcbo;
            if (e.special != Special::None) return e;
            pos_ = start;
            return literal(Value(number()));  // Inf, NaN; anything else is refused
        }
        // guidata(gcbo) is one special even in the flat grammar; any other form of guidata is
        // treated as a call and is refused unless nested.
        if (name == "guidata") {
            ++pos_;
            skip_blanks();
            const std::size_t inner = pos_;
            if (ident_start(peek()) && identifier() == "gcbo") {
                skip_blanks();
                if (peek() == ')') {
                    ++pos_;
                    e.special = Special::GuidataGcbo;
                    return e;
                }
            }
            pos_ = inner;
        }
        if (!nested_) refuse();
        pos_ = start;
        // The cursor is rewound to the name so that named reads it again, one level deeper.
        return named(depth + 1);
    }

    std::string quoted() {
        ++pos_;  // opening quote
        std::string s;
        for (;;) {
            if (at_end()) refuse();
            const char c = text_[pos_++];
            if (c == '\'') {
                // A doubled quote stands for one quote: 'it''s' gives it's. A text with no closing
                // quote is refused.
                if (peek() == '\'') {
                    s += '\'';
                    ++pos_;
                    continue;
                }
                return s;
            }
            s += c;
        }
    }

    // One number token: the characters a number can hold, then a delimiter.
    double number() {
        // Collects letters, digits, dots and signs, so "1e-3" and "Inf" are each read as one
        // token; parse_number_line must then yield exactly one value.
        const std::size_t start = pos_;
        while (!at_end()) {
            const char c = text_[pos_];
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-')
                ++pos_;
            else
                break;
        }
        const auto row = parse_number_line(text_.substr(start, pos_ - start));
        // An empty token is refused, for example a lone ',' inside a matrix.
        if (pos_ == start || !row || row->size() != 1) refuse();
        return (*row)[0];
    }

    Matrix matrix() {
        ++pos_;  // '['
        // Starts with one empty row; each ';' opens a new row, and blanks and commas separate the
        // numbers.
        std::vector<std::vector<double>> rows(1);
        for (;;) {
            while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == ',')) ++pos_;
            const char c = peek();
            if (c == ']') {
                ++pos_;
                break;
            }
            if (c == ';') {
                ++pos_;
                rows.emplace_back();
                continue;
            }
            if (at_end()) refuse();
            rows.back().push_back(number());
        }
        // Empty rows are dropped, so "[1 2;]" is 1x2 and "[]" or "[;]" is 0x0.
        std::vector<std::vector<double>> kept;
        for (auto& r : rows)
            if (!r.empty()) kept.push_back(std::move(r));
        if (kept.empty()) return Matrix(0, 0);
        Matrix m(static_cast<Index>(kept.size()), static_cast<Index>(kept[0].size()));
        for (std::size_t r = 0; r < kept.size(); ++r) {
            // Rows of different lengths, as in [1 2; 3], raise an error.
            if (kept[r].size() != kept[0].size()) errors::unequal_rows();
            for (std::size_t k = 0; k < kept[r].size(); ++k)
                m(static_cast<Index>(r), static_cast<Index>(k)) = kept[r][k];
        }
        return m;
    }

    std::string_view text_;
    bool nested_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string special_name(Special s) {
    switch (s) {
        case Special::Gca:
            return "gca";
        case Special::Gcf:
            return "gcf";
        case Special::Gcbo:
            return "gcbo";
        case Special::GuidataGcbo:
            return "guidata(gcbo)";
        case Special::None:
            break;
    }
    return "";
}

CallbackCall parse_callback(std::string_view text) {
    // Parsed without nesting, so each argument is a literal or a special and copies straight into
    // a CallbackArg.
    const Expression e = Parser(text, false).top();
    CallbackCall call{e.name, {}};
    for (const Expression& a : e.args) call.args.push_back(CallbackArg{a.value, a.special});
    return call;
}

Expression parse_expression(std::string_view text) { return Parser(text, true).top(); }

namespace {

// A call used as an argument is run with one output requested; an empty or unassigned first output
// raises an error naming the inner function.
Value argument_value(const Expression& e, const NamedCaller& call_by_name, const SpecialValue& special) {
    switch (e.kind) {
        case Expression::Kind::Literal:
            return e.value;
        case Expression::Kind::Special:
            return special(e.special);
        case Expression::Kind::Call: {
            const List out = evaluate(e, 1, call_by_name, special);
            if (out.empty() || out[0].is_none()) errors::unassigned(e.name);
            return out[0];
        }
    }
    return Value();
}

}  // namespace

// Every argument is evaluated left to right before the outer call, so inner calls run first and
// the outer call sees only their values.
List evaluate(const Expression& call, int nargout, const NamedCaller& call_by_name, const SpecialValue& special) {
    if (call.kind != Expression::Kind::Call) throw Error("Not a call: an expression must name a function.");
    List args;
    for (const Expression& a : call.args) args.push_back(argument_value(a, call_by_name, special));
    return call_by_name(call.name, nargout, args);
}

}  // namespace rt
