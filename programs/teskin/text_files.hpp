#pragma once
// Teskin's text result files (the tests, the grouping table, the assignment
// test, the membership lists, the results window's text) are appended to,
// never overwritten: each save adds its own header lines again.
#include <string>

namespace teskin {

// The save dialog ("*.*", the title), then the text appended in text mode.
// Cancel writes nothing and changes nothing; a file that cannot be opened is
// named in a message box with the reason. The chosen folder becomes the
// current folder once the text is written, by a step that cannot fail: an
// append that has been written never reports a failure.
void append_to_chosen_file(const std::string& title, const std::string& text);

}  // namespace teskin
