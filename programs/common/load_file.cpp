#include "programs/common/load_file.hpp"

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

}  // namespace kit
