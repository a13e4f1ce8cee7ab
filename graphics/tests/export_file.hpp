#pragma once
// A figure's picture exported into a file as the programs export one (the
// program kit's save route, programs/common/save_route.hpp, without its
// dialog): the file opened through rt::FileWriter, the picture drawn into it
// by rt::print_to, and the file put in place once whole. Header only, for the
// tests of every library and program that exports.
#include <filesystem>
#include <string_view>

#include "graphics/render/print.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"

namespace rt_test {

// `device` is print_to's ("-depsc", "-dtiff", "-dpng", "-dsvg"). What print_to
// or the file throws passes on, the file left uncommitted, so an older file
// of that name keeps its bytes: the user's stop (rt::WorkStopped), a write
// that fails (rt::WriteError), a file that cannot be opened; memory running
// out anywhere, the file's opening included, is an rt::OutOfMemory in the
// export's words, as in the programs.
inline void export_file(rt::Handle figure, std::string_view device, const std::filesystem::path& path,
                        const rt::ExportArrangement& arrange = {}) {
    rt::doing(rt::export_words(device), [&] {
        rt::FileWriter out = rt::FileWriter::open(path, "w");
        rt::print_to(figure, device, out, arrange);
        out.commit();
    });
}

}  // namespace rt_test
