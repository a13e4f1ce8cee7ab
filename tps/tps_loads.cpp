/*
 * Reads a TPS file already named by its path into a TpsLoad, with no dialog and no change of
 * folder.
 */
#include "tps/tps_loads.hpp"

#include <optional>
#include <utility>

#include "runtime/console.hpp"

namespace tps {

TpsLoad load_tps(const std::filesystem::path& path, const std::string& fname, Scaling scaling, bool append_cs) {
    TpsLoad load;
    load.fname = fname;
    load.path = path;
    std::optional<TpsSample> sample = read_tps(path, scaling);
    // A file that could not be opened leaves y and namelist empty.
    if (!sample) {
        rt::console().write("Error on file open");
        load.opened = false;
        return load;
    }
    load.y = append_cs ? append_centroid_sizes(sample->y) : std::move(sample->y);
    load.namelist = std::move(sample->labels);
    load.left_out = sample->left_out;
    return load;
}

}  // namespace tps
