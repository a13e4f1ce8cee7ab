/*
 * Reads a playback script line by line and turns each verb into one of two things. It is either an
 * answer queued on the scripted front end for the next dialog or mouse pick, or a direct action on
 * the program's graphics objects and routines. Every line is echoed, and every visible outcome
 * goes to the runtime console. run drives run_line, which parses the verb and dispatches to set,
 * get, call, print, describe_axes or render; anything those throw is printed and the script goes
 * on. Queued answers persist across lines until a dialog takes them, and any left at the end are
 * reported.
 */
#include "playback/script_runner.hpp"

#include <sstream>

#include "graphics/dispatch.hpp"
#include "graphics/graphics.hpp"
#include "graphics/layout/openfig.hpp"
#include "graphics/render/print.hpp"
#include "playback/value_printer.hpp"
#include "runtime/callback_parser.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace playback {

// main prints this both for --help and after any argument error.
const char* const help_text =
    "usage: playback --program NAME [--figures DIR] SCRIPT\n"
    "       playback --list | --help\n"
    "\n"
    "Runs one program without windows: starts it as its executable would, then\n"
    "plays the user events of SCRIPT (a file, or - for standard input) and prints\n"
    "what a user would see: the program's console text, every message box and\n"
    "error dialog, every note of the status line (\"status: TEXT\"), and the\n"
    "results of print, get and axes. Each script line is echoed after \"> \"\n"
    "before it runs.\n"
    "\n"
    "Verbs, one per line; blank lines and lines starting with # are skipped:\n"
    "  file PATH            the next file dialog answers PATH (relative paths\n"
    "                       resolve against the folder playback was started in)\n"
    "  cancel               the next file dialog is cancelled\n"
    "  answer TEXT          the next input dialog answers TEXT (first prompt; the\n"
    "                       others keep their defaults)\n"
    "  cancel answer        the next input dialog is cancelled\n"
    "  button TEXT          the next question dialog is answered with button TEXT\n"
    "                       ('' closes it without a button)\n"
    "  click X Y [BUTTON]   the next mouse pick, in data units of the current axes;\n"
    "                       BUTTON 1 left (default), 2 middle, 3 right\n"
    "  cancel click         the next mouse pick is cancelled (Escape)\n"
    "  set TAG PROP VALUE   what a user does to a control: String types VALUE into\n"
    "                       an edit box, Value ticks a check box or chooses a popup\n"
    "                       or list item (no VALUE: a check box flips); the\n"
    "                       control's callback then runs. Other properties are set\n"
    "                       directly. VALUE in single quotes is a text as written.\n"
    "  call EXPR            runs a callback text as a control would (gcbo is the\n"
    "                       control or menu item with that callback, if any)\n"
    "  print EXPR           calls a routine by name (the program's table first,\n"
    "                       then every library routine) with literal arguments or\n"
    "                       nested calls, e.g. print centsize(dload('a.txt')), and\n"
    "                       prints every output at full precision (%.17g)\n"
    "  get TAG PROP         prints a property of the object tagged TAG\n"
    "  axes                 prints the current axes: limits, hold, title and every\n"
    "                       child (type, marker, colours, sizes, data)\n"
    "  render FILE.png      writes the current window's picture as PNG\n"
    "\n"
    "A dialog with no answer queued ends the action with an error, printed like\n"
    "any error of the program. Exit status: 0, or 1 when start-up failed or the\n"
    "script had invalid lines.\n";

namespace {

// All output goes through the runtime console, so the script echoes and the program's own text
// appear in one stream, in the order they were written.
void out(const std::string& s) { rt::console().write(s); }

// Empty or all-whitespace input gives "". For example, "  get A B\r" becomes "get A B", so scripts
// with CRLF line ends parse like LF ones.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; rest gets what follows (trimmed).
std::string first_word(const std::string& s, std::string& rest) {
    // Only spaces and tabs split words. For example, "Box String  'a b'" gives "Box", with rest
    // "String  'a b'". With no separator the whole string is the word and rest is empty.
    std::size_t e = s.find_first_of(" \t");
    if (e == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = trim(s.substr(e));
    return s.substr(0, e);
}

// A number in the grammar of the number text files, nothing after it.
bool parse_number(const std::string& s, double& v) {
    // Partial matches are refused: "3px" scans a length of 1, not 3, so it fails. Empty text scans
    // a length of 0, so it also fails.
    const rt::ScannedNumber n = rt::scan_number(s);
    if (n.length == 0 || n.length != s.size()) return false;
    v = n.value;
    return true;
}

// 'text' with '' for a quote, or nullopt when s is not quoted.
std::optional<std::string> unquote(const std::string& s) {
    // "'" alone fails the size check and "''" yields "". For example, "'it''s'" becomes "it's":
    // the doubled quote is copied once and the second one is skipped. A single inner quote is kept
    // as it is.
    if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return std::nullopt;
    std::string t;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        t += s[i];
        if (s[i] == '\'' && s[i + 1] == '\'') ++i;
    }
    return t;
}

std::string vec_text(const std::vector<double>& v) {
    std::string s = "[";
    // For example, {0, 1.5} becomes "[0 1.5]" and an empty vector becomes "[]".
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + number_text(v[i]);
    return s + "]";
}

std::string color_text(const rt::Color& c) { return vec_text({c.r, c.g, c.b}); }

std::string colorspec_text(const rt::ColorSpec& c) {
    switch (c.kind) {
        case rt::ColorSpec::Kind::None:
            return "none";
        case rt::ColorSpec::Kind::Auto:
            return "auto";
        case rt::ColorSpec::Kind::Rgb:
            return color_text(c.rgb);
    }
    // This is reached only for a kind value outside the three named cases.
    return "";
}

rt::Handle tagged(const std::string& tag) {
    rt::Handle h = rt::find_tag(tag);
    // find_tag returns 0 when no object carries the tag.
    if (h == 0) throw rt::Error("No object is tagged \"" + tag + "\".");
    return h;
}

// Looks in the program's function table first, then the library catalogue. A non-negative nout is
// used as is. A negative nout gives max(1, -nout-1): for example, -3 gives 2 and -1 gives 1.
int declared_outputs(const std::string& name) {
    const rt::FunctionEntry* e = rt::find_function(name);
    if (!e) e = rt::catalogue().find(name);
    // An unknown name returns 1 here, so that the evaluation itself raises the error for it.
    if (!e) return 1;  // the call reports the unknown name
    if (e->nout >= 0) return e->nout;
    return std::max(1, -e->nout - 1);
}

}  // namespace

ScriptRunner::ScriptRunner(rt::ScriptedFrontEnd& frontend, std::filesystem::path start_folder)
    : fe_(frontend), start_(std::move(start_folder)) {
    // Setting the base folder on the front end makes relative file answers resolve against the
    // start folder.
    fe_.set_base_folder(start_);
}

int ScriptRunner::run(std::istream& script) {
    int bad = 0;
    std::string line;
    int number = 0;
    // `number` counts every physical line, blank and comment lines included, so error messages
    // name lines as they appear in the file.
    while (std::getline(script, line)) {
        ++number;
        // run_line returns false only for malformed lines; errors thrown by the program are caught
        // there and count as valid.
        if (!run_line(line, number)) ++bad;
        // Each dialog was printed as it was shown; a long script keeps no
        // record of them.
        fe_.clear_shown();
    }
    // For example, two leftover answers print "playback: 2 queued answers were not used".
    // Leftovers do not change the returned count.
    if (std::size_t left = fe_.pending())
        out("playback: " + std::to_string(left) + " queued answer" + (left == 1 ? " was" : "s were") + " not used\n");
    return bad;
}

bool ScriptRunner::run_line(const std::string& raw, int number) {
    std::string line = trim(raw);
    // Skipped lines are neither echoed nor counted as invalid.
    if (line.empty() || line[0] == '#') return true;
    // The echo comes before the action, so everything the action prints follows its own line.
    out("> " + line + "\n");
    std::string rest;
    std::string verb = first_word(line, rest);
    // Each rejection is written as `return invalid(...)`, which prints the reason and makes
    // run_line return false.
    auto invalid = [&](const std::string& why) {
        out("playback: line " + std::to_string(number) + ": " + why + "\n");
        return false;
    };
    try {
        if (verb == "file") {
            if (rest.empty()) return invalid("file needs a path");
            // A quoted path is unquoted; an unquoted one is taken whole, spaces included.
            fe_.queue_file(unquote(rest).value_or(rest));
        } else if (verb == "cancel") {
            if (rest.empty())
                fe_.queue_cancel();
            else if (rest == "answer")
                fe_.queue_answer_cancel();
            else if (rest == "click")
                fe_.queue_pick_cancel();
            else
                return invalid("cancel takes nothing, \"answer\" or \"click\"");
        } else if (verb == "answer") {
            // An empty `answer` is not rejected; it queues one empty text for the first prompt.
            fe_.queue_answer({unquote(rest).value_or(rest)});
        } else if (verb == "button") {
            if (rest.empty()) return invalid("button needs the button's text");
            // "button ''" unquotes to an empty text, which the help describes as closing the
            // dialog without a button.
            fe_.queue_button(unquote(rest).value_or(rest));
        } else if (verb == "click") {
            std::istringstream in(rest);
            std::string xs, ys, bs, extra;
            in >> xs >> ys >> bs >> extra;
            double x = 0, y = 0, b = 1;
            // A fourth field makes `extra` non-empty and the line invalid. The button is parsed as
            // a double, so "2.0" is accepted as 2 while "1.5" is refused. For example, "click 0.5
            // -2" queues x 0.5, y -2 and button 1.
            if (!parse_number(xs, x) || !parse_number(ys, y) || (!bs.empty() && !parse_number(bs, b)) ||
                !extra.empty() || (b != 1 && b != 2 && b != 3))
                return invalid("click needs X Y and an optional button 1, 2 or 3");
            fe_.queue_pick(x, y, static_cast<int>(b));
        } else if (verb == "set") {
            std::string after_tag, value;
            std::string tag = first_word(rest, after_tag);
            std::string prop = first_word(after_tag, value);
            // VALUE may be empty, and it keeps everything after the property, inner spaces
            // included.
            if (tag.empty() || prop.empty()) return invalid("set needs TAG PROPERTY VALUE");
            set(tag, prop, value);
        } else if (verb == "get") {
            std::string after_tag, extra;
            std::string tag = first_word(rest, after_tag);
            std::string prop = first_word(after_tag, extra);
            // Unlike set, get refuses any words after the property.
            if (tag.empty() || prop.empty() || !extra.empty()) return invalid("get needs TAG PROPERTY");
            get(tag, prop);
        } else if (verb == "call") {
            if (rest.empty()) return invalid("call needs a callback text");
            // The callback text is passed exactly as written, without unquoting.
            call(rest);
        } else if (verb == "print") {
            if (rest.empty()) return invalid("print needs a call");
            print(rest);
        } else if (verb == "axes") {
            if (!rest.empty()) return invalid("axes takes no arguments");
            describe_axes();
        } else if (verb == "render") {
            if (rest.empty()) return invalid("render needs a file name");
            render(unquote(rest).value_or(rest));
        } else {
            return invalid("unknown verb \"" + verb + "\"");
        }
    } catch (const std::exception& e) {
        // Any std::exception from the action is printed as "error: ...", and the line still counts
        // as valid.
        out("error: " + std::string(e.what()) + "\n");
    }
    return true;
}

void ScriptRunner::set(const std::string& tag, const std::string& property, const std::string& value) {
    rt::Handle h = tagged(tag);
    std::optional<std::string> quoted = unquote(value);
    std::string p = property;
    // The lowercased copy is used only to recognise String and Value; rt::set below receives the
    // property name as written.
    for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool control = rt::graphics().type(h) == rt::ObjectType::UiControl;
    if (control && p == "string") {
        // A quoted text is unquoted; otherwise the raw text is typed as it is. user_sets_control
        // is the path through which the control's callback runs.
        rt::user_sets_control(h, rt::Value(quoted.value_or(value)));
        return;
    }
    if (control && p == "value") {
        double v = 0;
        // An empty VALUE passes an empty Value, which the help describes as flipping a check box.
        // A VALUE that is not a number throws, and the error is printed.
        if (value.empty())
            rt::user_sets_control(h, rt::Value());
        else if (parse_number(value, v))
            rt::user_sets_control(h, rt::Value(v));
        else
            throw rt::Error("A control's Value is a number.");
        return;
    }
    // A quoted value stays text even if it looks numeric: for example, '3' sets the text "3".
    if (quoted) {
        rt::set(h, property, rt::Value(*quoted));
        return;
    }
    // If str2num yields any number, the property gets that matrix; otherwise it gets the raw text.
    rt::Matrix m = rt::str2num(value);
    if (m.size() > 0)
        rt::set(h, property, rt::Value(m));
    else
        rt::set(h, property, rt::Value(value));
}

void ScriptRunner::get(const std::string& tag, const std::string& property) {
    // For example, tag Box and property String print a line like "Box.String = 'abc'".
    out(format_value(tag + "." + property, rt::get(tagged(tag), property)));
}

void ScriptRunner::call(const std::string& expr) {
    // gcbo: the control or menu item that carries this callback, if one does.
    rt::Handle object = 0;
    // findobj matches the callback text exactly, and only the first match is used.
    for (rt::Handle h : rt::findobj({{"Callback", rt::Value(expr)}})) {
        object = h;
        break;
    }
    // With no match, gcbo is the current figure, which is 0 when no figure exists.
    if (object == 0) object = rt::current_figure();
    rt::run_callback_text(expr, object);
}

void ScriptRunner::print(const std::string& expr) {
    rt::Expression e = rt::parse_expression(expr);
    // nargout comes from the outermost routine's declared outputs, so every output is printed: for
    // example, addtwo declares 2 and prints out1 and out2.
    int nargout = declared_outputs(e.name);
    // The special names gca and gcf evaluate to handles; any other special evaluates to an empty 0
    // x 0 matrix.
    auto special = [](rt::Special s) -> rt::Value {
        switch (s) {
            case rt::Special::Gca:
                return rt::Value(rt::gca());
            case rt::Special::Gcf:
                return rt::Value(rt::gcf());
            default:
                return rt::Value(rt::Matrix(0, 0));
        }
    };
    rt::List outputs = rt::evaluate(e, nargout, rt::feval_any, special);
    for (std::size_t i = 0; i < outputs.size(); ++i) out(format_value("out" + std::to_string(i + 1), outputs[i]));
}

void ScriptRunner::describe_axes() {
    rt::Handle fig = rt::current_figure();
    rt::Handle ax = fig != 0 ? rt::graphics().figure(fig).current_axes : 0;
    // A current-axes handle that is no longer valid is treated the same as having no axes.
    if (ax == 0 || !rt::ishandle(ax)) {
        out("no axes\n");
        return;
    }
    const rt::GraphicsStore& g = rt::graphics();
    const rt::AxesObject& a = g.axes(ax);
    // The head line shows the first four entries of the axis limits, followed by the hold and
    // equal states.
    rt::Matrix lim = rt::axis(ax);
    std::string head = "axes";
    if (!a.tag.empty()) head += " " + a.tag;
    head += ": limits " + vec_text({lim(0, 0), lim(0, 1), lim(0, 2), lim(0, 3)}) + ", hold " + (a.hold ? "on" : "off") +
            ", equal " + (a.equal ? "on" : "off");
    if (a.title != 0) head += ", title '" + rt::get_text(a.title, "String") + "'";
    out(head + ", " + std::to_string(a.children.size()) + " children\n");
    for (rt::Handle c : a.children) {
        std::string s = "  ";
        // Line children are described through line_view, which gives their look and data; every
        // other child falls to the type switch below.
        if (const auto view = g.line_view(c)) {
            const rt::LineLook& l = *view->look;
            s += std::string("line marker ") + rt::marker_name(l.marker) + ", color " + color_text(l.color) +
                 ", edge " + colorspec_text(l.marker_edge) + ", face " + colorspec_text(l.marker_face) + ", size " +
                 number_text(l.marker_size) + ", style " + rt::get_text(c, "LineStyle") + ", width " +
                 number_text(l.line_width) + ", x " + vec_text(std::vector<double>(view->x.begin(), view->x.end())) +
                 ", y " + vec_text(std::vector<double>(view->y.begin(), view->y.end()));
            out(s + "\n");
            continue;
        }
        const rt::GraphicsObject& o = g.object(c);
        switch (o.type) {
            case rt::ObjectType::Text: {
                const auto& t = static_cast<const rt::TextObject&>(o);
                s += "text '" + rt::get_text(c, "String") + "' at " + vec_text({t.x, t.y}) + ", size " +
                     number_text(t.font_size) + ", color " + color_text(t.color);
                break;
            }
            case rt::ObjectType::Patch: {
                const auto& p = static_cast<const rt::PatchObject&>(o);
                s += "patch " + std::to_string(p.faces.size()) + " faces, face " + colorspec_text(p.face_color) +
                     ", edge " + colorspec_text(p.edge_color);
                break;
            }
            default:
                // Other child types print only their type name.
                s += rt::type_name(o.type);
                break;
        }
        out(s + "\n");
    }
}

void ScriptRunner::render(const std::string& file) {
    rt::Handle fig = rt::current_figure();
    if (fig == 0) throw rt::Error("No window to render.");
    std::filesystem::path p(file);
    // A relative file resolves against the start folder, while the confirmation prints the name as
    // written.
    if (p.is_relative()) p = start_ / p;
    rt::render_png(fig, p.string());
    out("rendered " + file + "\n");
}

}  // namespace playback
