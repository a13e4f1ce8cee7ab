/*
 * Shows an open dialog for "*.tps" files, reads the chosen file into a TpsLoad and makes its
 * folder current. The two public loads differ only in the dialog title and in whether each
 * record's scale factor is applied.
 */
#include "tps/tps_dialogs.hpp"

#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "tps/tps_reader.hpp"

namespace tps {

namespace {

std::optional<TpsLoad> choose_and_read(const std::string& title, Scaling scaling, bool append_cs) {
    const std::optional<rt::FileChoice> choice = rt::frontend().uigetfile("*.tps", title);
    // Cancel returns here, before anything is read or the current folder changes.
    if (!choice) return std::nullopt;
    // Memory running out once the file is chosen says which file it was.
    return rt::doing(rt::load_words(choice->name), [&] {
        TpsLoad load;
        load.fname = choice->name;
        load.path = rt::join_path(choice->folder, choice->name);
        std::optional<TpsSample> sample = read_tps(load.path, scaling);
        // The folder changes only after the read, so a refusal thrown by read_tps leaves it
        // unchanged, while a file that could not be opened still makes its folder current.
        rt::cd(choice->folder);
        if (!sample) {
            rt::console().write("Error on file open");
            load.opened = false;
            return load;
        }
        load.y = append_cs ? append_centroid_sizes(sample->y) : std::move(sample->y);
        load.namelist = std::move(sample->labels);
        load.left_out = sample->left_out;
        return load;
    });
}

}  // namespace

std::optional<TpsLoad> gettpsfile2(bool append_cs) {
    return choose_and_read("Specify TPS file to load", Scaling::none, append_cs);
}

std::optional<TpsLoad> gettpsfilescale(bool append_cs) {
    return choose_and_read("Specify TPS (with scale factor) file to load", Scaling::per_record, append_cs);
}

}  // namespace tps
