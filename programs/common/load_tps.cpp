/*
 * Reads the user's TPS file through read_or_refuse, choosing the scaled or plain reader, and
 * reports curve points a program left out.
 */
#include "programs/common/load_tps.hpp"

#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

std::optional<tps::TpsLoad> choose_and_read_tps(bool scaled, bool append_cs, const LoadTexts& texts) {
    return read_or_refuse<tps::TpsLoad>(
        [&] { return scaled ? tps::gettpsfilescale(append_cs) : tps::gettpsfile2(append_cs); }, &tps::TpsLoad::fname,
        texts);
}

void tell_curve_points_left_out(const std::string& fname, std::uint64_t points) {
    // Zero points says nothing.
    if (points > 0) message(rt::format(curve_points_text, fname, static_cast<double>(points)));
}

}  // namespace kit
