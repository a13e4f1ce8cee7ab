#pragma once
// What a program checks before it registers, superimposes or measures
// specimens, so that no sample it keeps or saves holds values that are not
// numbers: every value finite, a centroid size above 0 that is a number,
// baseline landmarks at two points, and every value of a registration
// finite. Each check names the first row that fails and the rule, in a
// clause that starts in lower case ("record 3 of the TPS file a.tps has all
// its landmarks at one point, so its centroid size is 0"); the program puts
// it into a message box of its own style.
#include <functional>
#include <optional>
#include <string>

#include "programs/common/baseline_boxes.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// How a clause names row i (from 0) of a sample.
using RowName = std::function<std::string(rt::Index)>;
// "noun 3", then " " and `where` when given: "record 3 of the TPS file a.tps".
RowName numbered(const std::string& noun, const std::string& where = "");

// The first row that cannot be registered or measured: a value that is not
// a finite number (a cs column included), or a centroid size over its
// floor(columns / 2) landmarks that is 0 (all landmarks at one point, or too
// close together) or beyond the largest number.
std::optional<std::string> unmeasurable_row(const rt::Matrix& y, const RowName& name);

// The first row whose baseline landmarks b.b1 and b.b2 (numbers of its
// landmarks) cannot carry a registration (unregistrable_row): at one point,
// or too close together for their distance.
std::optional<std::string> baseline_coincides(const rt::Matrix& y, const Baseline& b, const RowName& name);

// The first row of a registered or superimposed sample that holds a value
// that is not a finite number: its registration failed.
std::optional<std::string> unusable_registration(const rt::Matrix& y, const RowName& name);

// A clause as a message begins: its first letter in upper case.
std::string sentence(std::string clause);

}  // namespace kit
