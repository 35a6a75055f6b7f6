// SPDX-License-Identifier: MIT
#pragma once

// The pieces of one atomic replacement: the directory it happens in, and the
// temporary file written there and then moved over the file it replaces.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "profile/AtomicFileSteps.h"
#include "profile/FileStamp.h"

namespace zembrit::detail {

// Throws CFileException for the system error `osError` on `file`.
[[noreturn]] void ThrowFileError(int osError, const std::string& file);

// Writes all of `content` to `fd` through the write step; throws
// CFileException naming `file` when it fails.
void WriteAll(const AtomicFileSteps& steps, int fd, std::string_view content,
              const std::string& file);

// The directory a file is saved in, kept open from the scan for stale
// temporaries until the rename is flushed.
class SaveDirectory {
  public:
    explicit SaveDirectory(std::string path);

    const std::string& Path() const { return m_path; }
    // -1 where the directory cannot be opened (one the saver may write but not read).
    int Fd() const { return m_listing ? dirfd(m_listing.get()) : -1; }

    // Removes the temporaries of saves of `target` that nobody holds locked.
    void RemoveStaleTemporaries(const std::string& target);

  private:
    std::string m_path;
    std::unique_ptr<DIR, int (*)(DIR*)> m_listing;
};

// What a replacement puts a new file in the place of.
struct ReplacedName {
    std::string path;                   // replaced itself: a symbolic link there is not followed
    std::optional<struct stat> status;  // what stands there now (lstat), if anything
    // The file whose permission bits, owner and group the new file takes; a
    // new file without one gets 0666 less the umask and the saver's ids.
    std::optional<struct stat> model;
};

// The temporary file: removed on every path out unless it was renamed into place.
class TemporaryFile {
  public:
    TemporaryFile(ReplacedName target, const SaveDirectory& directory);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // False, with `error` saying why, when no temporary file can be created.
    bool Create(std::string& error);
    // Each of these throws CFileException when it fails.
    void Write(std::string_view content);
    // Gives the stamp of the file as written, for the name it is about to take.
    FileStamp FlushAndClose();
    void MoveOverTarget();

  private:
    enum class TargetKind { none, file, other };
    enum class Placement { exchanged, created, replaced };

    bool Claim(struct stat& created);
    void CopyModel(const struct stat& created) const;
    Placement PlaceOverTarget();
    bool Undo(Placement placement);
    [[noreturn]] void Fail(int osError) const { ThrowFileError(osError, m_target.path); }

    ReplacedName m_target;
    TargetKind m_targetKind;
    const SaveDirectory& m_directory;
    const AtomicFileSteps& m_steps;
    std::string m_path;
    int m_fd = -1;
    int m_lockFd = -1;  // shares the lock with m_fd and outlives it
    off_t m_size = 0;   // written so far
};

}  // namespace zembrit::detail
