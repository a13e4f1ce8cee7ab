#pragma once
// Values as playback prints them: numbers at full precision (%.17g), a matrix
// one row per line, texts in single quotes, lists and records item by item.
#include <string>

#include "runtime/value.hpp"

namespace playback {

std::string number_text(double v);
// `label = value`, ending with a line end; multi-line values start on the next line.
std::string format_value(const std::string& label, const rt::Value& v);

}  // namespace playback
