/*
 * Wraps the shared file reader so that any failed load ends in nullopt, with a message box for
 * read and open failures; it also checks that loaded values are finite.
 */
#include "programs/dorvane/load_file.hpp"

#include <cmath>
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace dorvane {

std::optional<core::LoadedFile> choose_and_read() {
    std::optional<core::LoadedFile> f;
    try {
        f = core::mfload();
    } catch (const rt::Error& e) {
        // The reader names the file and the line in its text.
        window::message(rt::format(messages::cannot_read, e.text()));
        return std::nullopt;
    }
    // An empty result with no exception is Cancel, so nothing is shown.
    if (!f) return std::nullopt;
    if (!f->opened) {
        window::message(rt::format(messages::cannot_open, f->fn));
        return std::nullopt;
    }
    return f;
}

bool all_finite(const rt::Matrix& x) {
    // Every entry is visited in storage order, so one NaN or infinity anywhere fails the whole
    // matrix.
    for (rt::Index i = 0; i < x.size(); ++i)
        if (!std::isfinite(x(i))) return false;
    return true;
}

}  // namespace dorvane
