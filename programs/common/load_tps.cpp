#include "programs/common/load_tps.hpp"

namespace kit {

std::optional<tps::TpsLoad> choose_and_read_tps(bool scaled, bool append_cs, const LoadTexts& texts) {
    return read_or_refuse<tps::TpsLoad>(
        [&] { return scaled ? tps::gettpsfilescale(append_cs) : tps::gettpsfile2(append_cs); }, &tps::TpsLoad::fname,
        texts);
}

}  // namespace kit
