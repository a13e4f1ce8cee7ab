/*
 * Wraps the runtime reader so that a file that cannot be opened becomes the single value -1.
 * load_number_file also records the name, the path and whether the open succeeded.
 */
#include "core/landmark_files.hpp"

#include <utility>

namespace core {

rt::Matrix dload(const std::string& fname) {
    std::optional<rt::Matrix> x = rt::read_number_file(fname);
    if (!x) return rt::scalar(-1);
    return std::move(*x);
}

LoadedFile load_number_file(const std::filesystem::path& path, const std::string& fn) {
    LoadedFile r;
    r.fn = fn;
    r.path = path;
    std::optional<rt::Matrix> x = rt::read_number_file(r.path);
    r.opened = x.has_value();
    r.y = x ? std::move(*x) : rt::scalar(-1);
    return r;
}

}  // namespace core
