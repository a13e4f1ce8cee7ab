#include "programs/common/load_file.hpp"

#include <cstdint>
#include <filesystem>
#include <tuple>
#include <utility>

#include "programs/common/load_rules.hpp"
#include "programs/common/window.hpp"
#include "runtime/frontend.hpp"
#include "runtime/text.hpp"

namespace kit {

namespace {

// The file chosen in the open dialog, read by `read` (given its path and bare
// name); its folder becomes the current folder once it is read. nullopt
// after Cancel.
template <class Read>
auto choose_and_load(const char* filter, const char* title, Read read)
    -> std::optional<decltype(read(std::filesystem::path(), std::string()))> {
    using Loaded = decltype(read(std::filesystem::path(), std::string()));
    const std::optional<rt::FileChoice> choice = rt::frontend().uigetfile(filter, title);
    if (!choice) return std::nullopt;
    // Memory running out once the file is chosen says which file it was.
    return rt::doing(rt::load_words(choice->name), [&] {
        Loaded loaded = read(rt::join_path(choice->folder, choice->name), choice->name);
        rt::cd(choice->folder);
        return std::optional<Loaded>(std::move(loaded));
    });
}

std::optional<tps::TpsLoad> choose_tps(const char* title, tps::Scaling scaling, bool append_cs) {
    return choose_and_load("*.tps", title, [&](const std::filesystem::path& path, const std::string& name) {
        return tps::load_tps(path, name, scaling, append_cs);
    });
}

// cs appends the size column only when it is the number 1.
bool is_one(const std::optional<rt::Value>& cs) {
    return cs && cs->is_numeric() && cs->matrix().size() == 1 && cs->matrix()(0) == 1;
}

// After Cancel y and namelist have no value and fname is 0; after a failed
// open only fname has one.
std::tuple<rt::Value, rt::Value, rt::Value> tps_outputs(const std::optional<tps::TpsLoad>& load) {
    if (!load) return {rt::Value(), rt::Value(0.0), rt::Value()};
    if (!load->opened) return {rt::Value(), rt::Value(load->fname), rt::Value()};
    rt::List labels(load->namelist.begin(), load->namelist.end());
    return {rt::Value(load->y), rt::Value(load->fname), rt::Value(labels)};
}

}  // namespace

std::optional<core::LoadedFile> mfload() {
    return choose_and_load("*.*", "Enter file to Load?", core::load_number_file);
}

std::optional<tps::TpsLoad> gettpsfile2(bool append_cs) {
    return choose_tps("Specify TPS file to load", tps::Scaling::none, append_cs);
}

std::optional<tps::TpsLoad> gettpsfilescale(bool append_cs) {
    return choose_tps("Specify TPS (with scale factor) file to load", tps::Scaling::per_record, append_cs);
}

void register_load_routines(rt::Catalogue& c) {
    // The input is not used.
    c.add(rt::make_entry("mfload", 1, 2, [](std::optional<rt::Value>) {
        std::optional<core::LoadedFile> f = mfload();
        if (!f) return std::tuple<rt::Value, rt::Value>(rt::Value(), rt::Value(0.0));
        return std::tuple<rt::Value, rt::Value>(rt::Value(f->y), rt::Value(f->fn));
    }));
    c.add(rt::make_entry("gettpsfile2", 1, 3,
                         [](std::optional<rt::Value> cs) { return tps_outputs(gettpsfile2(is_one(cs))); }, {"cs"}));
    c.add(rt::make_entry("gettpsfilescale", 1, 3,
                         [](std::optional<rt::Value> cs) { return tps_outputs(gettpsfilescale(is_one(cs))); }, {"cs"}));
}

void refuse_load(const char* format, const std::string& what) { message(rt::format(format, what)); }

void refuse_load(const char* format, const std::string& what, const std::string& more) {
    message(rt::format(format, what, more));
}

std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts) {
    return read_or_refuse<core::LoadedFile>([] { return mfload(); }, &core::LoadedFile::fn, texts);
}

std::optional<tps::TpsLoad> choose_and_read_tps(const TpsReading& reading, const LoadTexts& texts) {
    return read_or_refuse<tps::TpsLoad>(
        [&] { return reading.scaled ? gettpsfilescale(reading.append_cs) : gettpsfile2(reading.append_cs); },
        &tps::TpsLoad::fname, texts);
}

namespace {

// The sentence, or "" when nothing was left out.
std::string numbers_left_out_text(const std::string& fname, const tps::NumbersLeftOut& left_out) {
    const std::uint64_t points = left_out.curve_points, others = left_out.other_numbers;
    if (points == 0 && others == 0) return "";
    std::string what;
    if (points > 0) {
        what = "its " + counted(points, "curve point") + " (CURVES= and POINTS= blocks)";
        if (others > 0) what += " and " + counted(others, "other number") + " outside the landmarks";
    } else {
        what = counted(others, "number") + " outside the landmarks";
    }
    return "The landmarks of the TPS file " + fname + " were loaded; " + what +
           (points + others == 1 ? " was" : " were") + " left out";
}

}  // namespace

void tell_numbers_left_out(const std::string& fname, const tps::NumbersLeftOut& left_out) {
    const std::string text = numbers_left_out_text(fname, left_out);
    if (!text.empty()) message(text);
}

}  // namespace kit
