#include "programs/common/load_file.hpp"

#include "programs/common/load_rules.hpp"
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

bool landmark_data_kept(const rt::Matrix& y, const char* refusal, rt::Index least_specimens) {
    const std::optional<std::string> fault = landmark_data_fault(y, least_specimens);
    if (fault) message(rt::format(refusal, *fault));
    return !fault;
}

std::optional<core::LoadedFile> choose_and_read_landmark_data(const char* refusal, rt::Index least_specimens,
                                                              const LoadTexts& texts) {
    auto f = choose_and_read(texts);
    if (f && !landmark_data_kept(f->y, refusal, least_specimens)) return std::nullopt;
    return f;
}

}  // namespace kit
