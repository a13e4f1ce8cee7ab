#include "programs/teskin/text_files.hpp"

#include "programs/common/result_files.hpp"
#include "programs/common/window.hpp"
#include "programs/teskin/messages.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace teskin {

void append_to_chosen_file(const std::string& title, const std::string& text) {
    const auto choice = rt::frontend().uiputfile("*.*", title);
    if (!choice) return;
    const auto path = rt::join_path(choice->folder, choice->name);
    auto f = rt::File::open(path, "at");
    if (!f) {
        kit::message(rt::format(messages::cannot_write, path.string()));
        return;
    }
    if (kit::write_and_close(*f, [&](rt::File& out) { out.write(text); })) rt::cd(choice->folder);
}

}  // namespace teskin
