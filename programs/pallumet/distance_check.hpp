#pragma once
// The warning of the tests and distance ranges when a distance comes out
// implausibly large.
#include <string>

namespace pallumet {

// An error dialog with the text when the distance is greater than 1; the
// action goes on either way.
void warn_if_far(double distance, const std::string& text);

}  // namespace pallumet
