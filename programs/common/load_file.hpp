#pragma once
// Every load asks for its file the same way: the file dialog of mfload (or of
// a TPS reader), the file read, and a refusal in a message box when the file
// cannot be opened or read, before the action changes anything. The dialogs
// are the kit's: the libraries read the path they are given.
#include <optional>
#include <string>

#include "core/landmark_files.hpp"
#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "tps/tps_loads.hpp"

namespace kit {

// mfload: asks for a file ("*.*", "Enter file to Load?"), reads it
// (core::load_number_file) and makes its folder the current folder, also
// when it could not be opened. nullopt after Cancel: nothing is read and the
// current folder stays as it was. A read error propagates before the folder
// changes; memory running out once the file is chosen throws
// rt::OutOfMemory in the words "load <the file's name>".
std::optional<core::LoadedFile> mfload();

// gettpsfile2: asks for a plain TPS file ("*.tps", "Specify TPS file to
// load") and reads it (tps::load_tps; with append_cs every row gets its
// centroid size as a last column), then makes its folder the current folder,
// as mfload does: not after Cancel, nor after the reader's refusal
// (tps::Refusal), but after a file that cannot be opened ("Error on file
// open" on the console).
std::optional<tps::TpsLoad> gettpsfile2(bool append_cs);
// gettpsfilescale: the same for a TPS file with a SCALE= line in every
// record ("Specify TPS (with scale factor) file to load"): each row is
// multiplied by its own record's factor before any centroid size is taken.
std::optional<tps::TpsLoad> gettpsfilescale(bool append_cs);

// The three by name, as the programs' function tables list them: mfload (1
// input, not used; 2 outputs: y and fn, which after Cancel are no value and
// 0), gettpsfile2 and gettpsfilescale (1 input, cs: the size column appended
// only for the number 1; 3 outputs: y, fname and namelist, which after
// Cancel are no value, 0 and no value; after a file that cannot be opened
// only fname has a value).
void register_load_routines(rt::Catalogue& catalogue);

// The texts of the refusals, formats with one %s unless said otherwise.
struct LoadTexts {
    // With the file name.
    const char* cannot_open = "The file %s could not be opened, Please try another file";
    // With the reader's complaint, which names the file and the line.
    const char* cannot_read = "The file could not be read (%s), Please try another file";
    // With the file name and what it is instead of a file ("a folder", "a
    // named pipe", "a device", "a socket"): two %s.
    const char* not_a_file = "The file %s could not be opened (it is %s, not a file), Please try another file";
};

// The message box of a refused load: `format` given `what` (and `more`).
void refuse_load(const char* format, const std::string& what);
void refuse_load(const char* format, const std::string& what, const std::string& more);

// A reader's outcome as every load takes it: `read` asks for the file and
// reads it, giving nullopt after Cancel (nothing said), or the load, whose
// `opened` is false when the file could not be opened (texts.cannot_open with
// the file name `name`); a chosen path that names no regular file is refused
// with texts.not_a_file, naming the file as the dialog did; any other
// rt::Error from `read` is the reader's complaint (texts.cannot_read).
// nullopt after a refusal too, shown in a message box. Memory running out is
// no refusal: the readers name the file in the rt::OutOfMemory they throw,
// and it ends the action as every such failure does.
template <class Load, class Read>
std::optional<Load> read_or_refuse(const Read& read, std::string Load::*name, const LoadTexts& texts) {
    std::optional<Load> load;
    try {
        load = read();
    } catch (const rt::NotRegularFile& e) {
        const std::filesystem::path& path = e.path();
        refuse_load(texts.not_a_file, (path.has_filename() ? path.filename() : path).string(), e.kind());
        return std::nullopt;
    } catch (const rt::Error& e) {
        refuse_load(texts.cannot_read, e.text());
        return std::nullopt;
    }
    if (!load) return std::nullopt;
    if (!load->opened) {
        refuse_load(texts.cannot_open, (*load).*name);
        return std::nullopt;
    }
    return load;
}

// The file the user chooses, read as a number text file. nullopt after Cancel
// (nothing said) or when the file cannot be opened or read (a message box
// says so); the caller then changes nothing.
std::optional<core::LoadedFile> choose_and_read(const LoadTexts& texts = {});

// How a TPS file is read; a caller names what it asks for
// ({.scaled = true, .append_cs = true}).
struct TpsReading {
    // Every record's rows multiplied by its SCALE= factor (gettpsfilescale);
    // otherwise read plain (gettpsfile2).
    bool scaled = false;
    // Every row gets its centroid size as its last column.
    bool append_cs = false;
};

// The TPS file the user chooses, read as `reading` says. nullopt after Cancel
// (nothing said) or a refusal: texts.cannot_open with the file name,
// texts.cannot_read with the reader's complaint, which names the file and the
// record.
std::optional<tps::TpsLoad> choose_and_read_tps(const TpsReading& reading, const LoadTexts& texts = {});

// Once a program has taken the landmarks of a TPS file that also holds
// numbers outside them (curve points and other numbers, which no program
// reads): a message box says how many of each were left out ("its 1 curve
// point ... was left out", "2 numbers outside the landmarks were left out").
// Nothing is said for a file without any.
void tell_numbers_left_out(const std::string& fname, const tps::NumbersLeftOut& left_out);

}  // namespace kit
