/*
 * Shows an error dialog with the given text whenever a distance exceeds 1.
 */
#include "programs/pallumet/distance_check.hpp"

#include "runtime/frontend.hpp"

namespace pallumet {

void warn_if_far(double distance, const std::string& text) {
    if (distance > 1) rt::frontend().errordlg(text, "");
}

}  // namespace pallumet
