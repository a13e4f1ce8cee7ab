#pragma once
// The one route from "choose a file" to "it is on disk": every save, append
// and export of the programs goes through save_file, so what it guarantees
// holds for all of them, and the next rule about saves is written here once.
//
//  1. The name. The save dialog asks for it (filter "*.*", the save's
//     title), as a file to append to when the mode appends ("at": the dialog
//     asks no question about replacing it), else as a file to replace. An
//     export's extension is added unless the name typed has one of its
//     format's (rt::with_default_extension). Cancel ends the save there:
//     nothing is written, the current folder stays, nothing is said.
//  2. The lock and the write. The file opens through rt::FileWriter, which takes
//     the file's lock (waiting as long work while another program writes it;
//     the user's stop of that wait, rt::WorkStopped, passes on with nothing
//     written) and sends every byte to a temporary file beside the target.
//     The writer writes into that open file and opens nothing itself.
//  3. The commit. Once the writer has returned, commit() puts the new file
//     in place (an append: the old bytes and the new ones), once. A writer
//     that throws leaves the file uncommitted, so the old one stays.
//  4. The folder. Only after the commit, and only where the program's saves
//     change folder (SaveOptions), the chosen folder becomes the current
//     folder, by a step that cannot fail (rt::cd_after_save): a save that
//     has written its file never reports a failure.
//  5. A refusal. Said one way for every save, append and export, in a
//     message box without a title, naming the file with the system's reason:
//     "The file PATH could not be opened for writing (REASON)" when it cannot
//     be opened (rt::cannot_open_for_writing_text), "The file PATH could not
//     be written (REASON), so nothing was saved and any earlier file of that
//     name is unchanged" when its bytes cannot all be written: a full disk,
//     the file-size limit ("the file is larger than this system allows")
//     (rt::cannot_finish_writing_text). The target keeps its old bytes, no
//     temporary file stays and the folder stays. Any other error of the
//     writer (memory running out, the runtime's errors) passes on, the file
//     discarded as well.
#include <functional>
#include <string>

#include "runtime/files.hpp"

namespace kit {

// How a program's saves treat the current folder.
struct SaveOptions {
    // The chosen folder becomes the current folder once the file is in place
    // (Dorvane, Teskin and Pallumet); otherwise it stays (Quorvid, Selvast).
    bool change_folder = true;
};

// How one save's file is written.
struct SaveFormat {
    // rt::FileWriter's mode: "wt" (text, replacing), "w" (bytes as written,
    // replacing), "at" (text, appended to).
    const char* mode = "wt";
    // Added unless the name typed ends in an extension of that format
    // (".eps", ".tif"); none for the number text files.
    const char* extension = nullptr;
};

// What a save writes into its open file.
using FileWriter = std::function<void(rt::FileWriter&)>;

// The route above, with the save dialog's title; true when the file was
// written and put in place. Nothing is allocated between the end of `write`
// and the return, so a save that has written its file cannot run out of
// memory on its way out either.
bool save_file(const std::string& title, const FileWriter& write, const SaveFormat& format = {},
               const SaveOptions& options = {});

}  // namespace kit
