#include "programs/common/load_file.hpp"

#include <cstdint>

#include "programs/common/load_rules.hpp"
#include "programs/common/window.hpp"
#include "runtime/text.hpp"

namespace kit {

void refuse_load(const char* format, const std::string& what) { message(rt::format(format, what)); }

void refuse_load(const char* format, const std::string& what, const std::string& more) {
    message(rt::format(format, what, more));
}

std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts) {
    return read_or_refuse<core::LoadedFile>([] { return core::mfload(); }, &core::LoadedFile::fn, texts);
}

std::optional<tps::TpsLoad> choose_and_read_tps(const TpsReading& reading, const LoadTexts& texts) {
    return read_or_refuse<tps::TpsLoad>(
        [&] { return reading.scaled ? tps::gettpsfilescale(reading.append_cs) : tps::gettpsfile2(reading.append_cs); },
        &tps::TpsLoad::fname, texts);
}

namespace {

// The sentence, or "" when nothing was left out.
std::string numbers_left_out_text(const std::string& fname, const tps::NumbersLeftOut& left_out) {
    const std::uint64_t points = left_out.curve_points, others = left_out.other_numbers;
    if (points == 0 && others == 0) return "";
    std::string what;
    if (points > 0) {
        what = "its " + counted(points, "curve point") + " (CURVES= and POINTS= blocks)";
        if (others > 0) what += " and " + counted(others, "other number") + " outside the landmarks";
    } else {
        what = counted(others, "number") + " outside the landmarks";
    }
    return "The landmarks of the TPS file " + fname + " were loaded; " + what +
           (points + others == 1 ? " was" : " were") + " left out";
}

}  // namespace

void tell_numbers_left_out(const std::string& fname, const tps::NumbersLeftOut& left_out) {
    const std::string text = numbers_left_out_text(fname, left_out);
    if (!text.empty()) message(text);
}

}  // namespace kit
