#include "programs/teskin/text_files.hpp"

#include <filesystem>
#include <optional>

#include "programs/common/result_files.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"

namespace teskin {

void append_to_chosen_file(const std::string& title, const std::string& text) {
    const auto choice = rt::frontend().uiputfile("*.*", title, rt::PutFileKind::append);
    if (!choice) return;
    // Made before the file is written: once it is, the folder changes by a
    // step that cannot fail.
    const std::filesystem::path folder = choice->folder;
    std::optional<rt::File> f = kit::open_or_say_why(rt::join_path(choice->folder, choice->name), "at");
    if (f && kit::write_and_close(*f, [&](rt::File& out) { out.write(text); })) rt::cd_after_save(folder);
}

}  // namespace teskin
