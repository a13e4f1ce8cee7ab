#include "programs/common/load_file.hpp"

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

}  // namespace kit
