#include "programs/common/load_tps.hpp"

#include "programs/common/window.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace kit {

std::optional<tps::TpsLoad> choose_and_read_tps(bool scaled, bool append_cs, const LoadTexts& texts) {
    std::optional<tps::TpsLoad> load;
    try {
        load = scaled ? tps::gettpsfilescale(append_cs) : tps::gettpsfile2(append_cs);
    } catch (const rt::Error& e) {
        message(rt::format(texts.cannot_read, e.text()));
        return std::nullopt;
    }
    if (!load) return std::nullopt;
    if (!load->opened) {
        message(rt::format(texts.cannot_open, load->fname));
        return std::nullopt;
    }
    return load;
}

}  // namespace kit
