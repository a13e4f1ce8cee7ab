#pragma once
// What Selvast knows between two events: the switchyard's three globals. An
// empty matrix is the "no value" state of a global.
#include "programs/common/guards.hpp"
#include "runtime/matrix.hpp"

namespace selvast {

struct State {
    // The sample: configuration rows as read from a landmark data file, or the
    // specimens of a TPS file superimposed on their consensus form.
    rt::Matrix data;
    // The length protocol as read: one requested length a row, the two
    // landmarks in columns 2 and 3.
    rt::Matrix tlengths;
    // The distances of every specimen, one column a length, then its cs.
    rt::Matrix traddata;
};

using kit::has_value;

}  // namespace selvast
