#include "programs/common/save_route.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

#include "graphics/render/print.hpp"
#include "programs/common/window.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

bool appends(std::string_view mode) { return !mode.empty() && mode.front() == 'a'; }

void refuse(const char* text, const std::filesystem::path& path, const rt::WriteError& e) {
    message(rt::format(text, path.string(), e.reason()));
}

}  // namespace

bool save_file(const std::string& title, const FileWriter& write, const SaveFormat& format,
               const SaveOptions& options) {
    const std::optional<rt::FileChoice> choice = rt::frontend().uiputfile(
        "*.*", title, appends(format.mode) ? rt::PutFileKind::append : rt::PutFileKind::replace);
    if (!choice) return false;
    std::filesystem::path path = rt::join_path(choice->folder, choice->name);
    if (format.extension) path = rt::with_default_extension(path.string(), format.extension);
    // Made before the file is written: once it is, the folder changes by a
    // step that allocates nothing and cannot fail.
    const std::filesystem::path folder(choice->folder);

    std::optional<rt::FileWriter> f;
    try {
        f.emplace(rt::FileWriter::open(path, format.mode));
    } catch (const rt::OpenRefused& refused) {
        refuse(rt::cannot_open_for_writing_text, path, refused);
        return false;
    }
    try {
        write(*f);
        f->commit();
    } catch (const rt::WriteError& failed) {
        // Let go of the lock before the message box waits for the user.
        f->discard();
        refuse(rt::cannot_finish_writing_text, path, failed);
        return false;
    }
    if (options.change_folder) rt::cd_after_save(folder);
    return true;
}

}  // namespace kit
