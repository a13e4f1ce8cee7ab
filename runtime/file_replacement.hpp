#pragma once
// The replacement of a file by a new one, which every save and append of a
// regular file is made of. The new bytes go to a temporary file beside the
// target, which is renamed over it only when whole, under a lock that every
// program and user saving that file takes in turn. Each rule that makes this
// safe is stated where it is enforced:
//   runtime/replacement_lock.cpp     which file is the lock, and waiting for it
//   runtime/helper_files.cpp         the names beside the target, and lock
//                                    files that nobody sees before they are whole
//   runtime/replacement_record.cpp   what a killed save left, and who removes it
//   runtime/kept_attributes.cpp      what the new file keeps of the old one
//   below                            the temporary file, the check that the
//                                    lock still holds, and the rename
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/file_descriptors.hpp"
#include "runtime/helper_files.hpp"
#include "runtime/kept_attributes.hpp"
#include "runtime/replacement_lock.hpp"

namespace rt {

// The temporary file of a replacement and its stream, removed unless it was
// put in place.
class TemporaryFile {
public:
    // A new file beside the target under a name no file has, recorded in
    // `lock` before it has that name, to get what `old` kept of the target
    // when finished (none: the target is new, and the file gets what any new
    // file in that folder gets). Throws OpenRefused or std::bad_alloc;
    // nothing is left then.
    void make(const HelperNames& names, ReplacementLock& lock, std::optional<KeptAttributes> old,
              const std::filesystem::path& shown);

    std::FILE* stream() const { return stream_.get(); }
    // Flushes the stream, gives the file the old one's attributes and puts
    // its bytes on the disk; the file stays open. Throws WriteError, naming
    // `shown`, with what failed, and std::bad_alloc. `lost` gets who lost
    // what access, where the owner could not be kept (else it is emptied).
    void settle(const std::filesystem::path& shown, std::string& lost);
    // Closes the settled file: 0, or the errno of the close.
    int close() noexcept;
    // Renames the closed file over `target`: 0, or the errno of the rename.
    int put_in_place(const std::filesystem::path& target) noexcept;
    // Closes the stream and removes the file, if still there.
    void discard() noexcept;

private:
    descriptors::MadeName name_;
    descriptors::Stream stream_;
    std::optional<KeptAttributes> old_;
};

// A replacement under way: its lock, its temporary file and stream, and the
// commit that puts the new file in place. Whatever it holds is let go on
// every path: commit(), discard(), or the destructor (which discards).
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(FileReplacement&&) noexcept = default;
    FileReplacement& operator=(FileReplacement&&) noexcept = default;
    ~FileReplacement() { discard(); }

    // Starts the replacement of `target` (a regular file or none; links
    // already followed): refuses a target the rename could not replace,
    // takes the lock, makes the temporary file and, for an append, copies the old
    // file into it. `shown` is the path as the caller named it. Throws
    // OpenRefused, WorkStopped or std::bad_alloc, holding nothing then.
    static FileReplacement begin(const std::filesystem::path& shown, const std::filesystem::path& target, bool append);

    bool active() const { return temporary_.stream() != nullptr; }
    std::FILE* stream() const { return temporary_.stream(); }
    // The errno of an append's copy of the old file that failed, else 0.
    int copy_failure() const { return copy_failure_; }

    // Puts the new file in place. Just before, it asks whether the lock
    // still holds (someone may have removed the lock file's name, and another
    // save then took a lock of its own) and, for an append, whether the
    // target is still the file it copied; if not, it takes the lock again
    // and an append is made again onto the file as it then is. Throws
    // WriteError (the target as it was), OpenRefused or WorkStopped (while
    // taking the lock again: nothing written) and std::bad_alloc. Either way
    // nothing is held afterwards.
    void commit();
    // Drops the new file; the target is as it was.
    void discard() noexcept;

private:
    // The file an append copied: its device and inode.
    struct Copied {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;  // the bytes copied, after which the append's own begin
    };

    // Under the lock just taken: refuses the target as it now is if the
    // rename could not replace it, makes `into` for it and, for an append,
    // copies the target into it (`copied`): 0, or the errno of the copy.
    int start_under_lock(TemporaryFile& into, std::optional<Copied>& copied);
    // Whether an append copied another file than the target now is.
    bool target_changed() const;
    // Takes the lock again after it was lost, and makes the temporary file
    // again under it: an append's on the target as it now is.
    void take_lock_again();

    // Declared first, so let go last: the temporary file goes while the lock
    // still keeps other programs away.
    ReplacementLock lock_;
    TemporaryFile temporary_;
    HelperNames names_;
    std::filesystem::path shown_, target_;
    bool append_ = false;
    std::optional<Copied> copied_;  // an append's copy of the target; none: there was no target
    int copy_failure_ = 0;
};

}  // namespace rt
