#pragma once
// Teskin's text result files (the tests, the grouping table, the assignment
// test, the membership lists, the results window's text, the specimen
// distance file) are appended to, never overwritten: each save adds its own
// header lines again. They go through the kit's save route
// (programs/common/save_route.hpp).
#include <string>

#include "runtime/matrix.hpp"
#include "stats/assignment.hpp"

namespace teskin {

// The save dialog ("*.*", the title, a file to append to), then the text
// appended in text mode. Cancel writes nothing and changes nothing; a file
// that cannot be opened or written is named in a message box with the
// reason and keeps its bytes. The chosen folder becomes the current folder
// once the text is in the file.
void append_to_chosen_file(const std::string& title, const std::string& text);

// The specimen distance file of an assignment with unknowns: the question
// whether to save it (its answer echoed as `a`; only an answer beginning
// with "Y" goes on), then append_to_chosen_file of stats::distance_file_text.
// Divisor lists with fewer values than groups throw the runtime's index
// error before the question. grpmean1 by name offers the file through it.
void offer_distance_file(const stats::NearestMeans& r, const rt::Matrix& dstdlist, const rt::Matrix& dmlist);

}  // namespace teskin
