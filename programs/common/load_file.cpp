#include "programs/common/load_file.hpp"

#include "programs/common/guards.hpp"
#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kit {

std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts) {
    std::optional<core::LoadedFile> f;
    try {
        f = core::mfload();
    } catch (const rt::Error& e) {
        message(rt::format(texts.cannot_read, e.text()));
        return std::nullopt;
    }
    if (!f) return std::nullopt;
    if (!f->opened) {
        message(rt::format(texts.cannot_open, f->fn));
        return std::nullopt;
    }
    return f;
}

bool acceptable_sample(const rt::Matrix& y, const LoadTexts& texts, rt::Index min_specimens) {
    if (y.cols() % 2 == 0 || (y.cols() - 1) / 2 < 3 || y.rows() < min_specimens) {
        message(texts.sample_dimensions);
        return false;
    }
    if (!all_finite(y)) {
        message(texts.sample_values);
        return false;
    }
    return true;
}

std::optional<core::LoadedFile> choose_and_read_sample(const LoadTexts& texts, rt::Index min_specimens) {
    auto f = choose_and_read(texts);
    if (f && !acceptable_sample(f->y, texts, min_specimens)) return std::nullopt;
    return f;
}

}  // namespace kit
