#include "core/landmark_files.hpp"

#include <utility>

#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"

namespace core {

rt::Matrix dload(const std::string& fname) {
    std::optional<rt::Matrix> x = rt::read_number_file(fname);
    if (!x) return rt::scalar(-1);
    return std::move(*x);
}

std::optional<LoadedFile> mfload() {
    const std::optional<rt::FileChoice> choice = rt::frontend().uigetfile("*.*", "Enter file to Load?");
    if (!choice) return std::nullopt;
    // Memory running out once the file is chosen says which file it was.
    return rt::doing(rt::load_words(choice->name), [&] {
        LoadedFile r;
        r.fn = choice->name;
        r.path = rt::join_path(choice->folder, choice->name);
        std::optional<rt::Matrix> x = rt::read_number_file(r.path);
        r.opened = x.has_value();
        r.y = x ? std::move(*x) : rt::scalar(-1);
        rt::cd(choice->folder);
        return r;
    });
}

}  // namespace core
