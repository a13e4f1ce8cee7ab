#pragma once
// The object store as text, to compare it before and after an action: every
// open object, depth first from the root (an axes' title and labels after
// its children), one a line with its handle, type and every property by
// name, numbers at full precision. Reading changes nothing: compact lines
// stay compact.
#include <cstdio>
#include <string>

#include "graphics/graphics.hpp"
#include "runtime/error.hpp"

namespace rt_test {

inline void dump_value(const rt::Value& v, std::string& out) {
    if (v.is_none()) {
        out += "none";
    } else if (v.is_text()) {
        out += '"' + v.text() + '"';
    } else if (v.is_numeric()) {
        const rt::Matrix& m = v.matrix();
        out += "[" + std::to_string(m.rows()) + "x" + std::to_string(m.cols());
        char number[32];
        for (rt::Index i = 0; i < m.size(); ++i) {
            std::snprintf(number, sizeof number, " %.17g", m.data()[i]);
            out += number;
        }
        out += "]";
    } else if (v.is_list()) {
        out += "{";
        for (const rt::Value& e : v.list()) {
            dump_value(e, out);
            out += ";";
        }
        out += "}";
    } else {
        out += "record{";
        for (const std::string& f : v.record().fields()) {
            out += f + ":";
            dump_value(v.record().get(f), out);
            out += ";";
        }
        out += "}";
    }
}

inline void dump_object(rt::Handle h, std::string& out) {
    char handle[40];
    std::snprintf(handle, sizeof handle, "%.17g", h);
    out += std::string(handle) + " " + rt::type_name(rt::graphics().type(h));
    for (const std::string& name : rt::property_names(h)) {
        out += " " + name + "=";
        try {
            dump_value(rt::get(h, name), out);
        } catch (const rt::Error& e) {
            out += "(" + e.text() + ")";
        }
    }
    out += "\n";
    for (rt::Handle c : rt::graphics().children(h)) dump_object(c, out);
    if (rt::graphics().type(h) == rt::ObjectType::Axes) {
        const rt::AxesObject& ax = rt::graphics().axes(h);
        for (rt::Handle t : {ax.title, ax.xlabel, ax.ylabel})
            if (t != 0) dump_object(t, out);
    }
}

inline std::string store_dump() {
    std::string out = "objects " + std::to_string(rt::graphics().size()) + "\n";
    dump_object(rt::root_handle, out);
    return out;
}

}  // namespace rt_test
