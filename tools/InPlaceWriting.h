// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "profile/FileStamp.h"
#include "profile/ProfileLock.h"

namespace zembrit {

// Other programs that save the profile in place, without the lock: an editor
// truncates the file and writes it a moment later, a shell's `> FILE`
// truncates it before its command writes. A writer that replaced the file in
// that moment would send their write into a file that no longer has a name.
// The kernel tells whether another process has a file open for writing
// through a read lease (fcntl F_SETLEASE); where it cannot (a file of another
// user, for a process without CAP_LEASE; a file system without leases), the
// file is taken as not open for writing.

// Whether the file at `path` is an empty (0-byte) regular file.
bool IsEmptyFile(const std::string& path);

// Whether the file at `path` is empty and no other process has it open for
// writing. While another process has the empty file open for writing this
// waits, at most `timeout` when there is one, and throws ToolError when that
// passes first.
bool IsIdleEmptyFile(const std::string& path, std::optional<ProfileLock::Seconds> timeout);

// The file at a path, held open from before a writer reads it until after the
// writer replaced it, to find what another process wrote into it meanwhile.
class InPlaceWrites {
  public:
    explicit InPlaceWrites(const std::string& path);
    ~InPlaceWrites();
    InPlaceWrites(const InPlaceWrites&) = delete;
    InPlaceWrites& operator=(const InPlaceWrites&) = delete;

    // Whether the file holds what it held when this was made, and no other
    // process opened it for writing since.
    bool StillAsRead() const;
    // Whether the file is the one stamped `written`, as its writer left it:
    // no other process opened it for writing since.
    bool Holds(const FileStamp& written) const;
    // What another process wrote into the file since this was made, or opened it
    // for writing to write, once no process has it open for writing any more
    // (this waits for that); nothing when none did, or when there was no
    // regular file at the path.
    std::optional<std::string> WrittenSince() const;

  private:
    // Takes the file as it is now as what the writer reads.
    void MarkRead();

    std::string m_path;
    int m_fd = -1;
    FileStamp m_stamp;
    std::size_t m_content = 0;  // a hash of the bytes
    bool m_heldForWriting = false;
};

}  // namespace zembrit
