// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/Export.h"

namespace zembrit {

// What tells one content of a file from the next: the file itself (a save
// by rename makes a new one) and its size and modification time (an edit in
// place changes them).
struct ZEMBRIT_API FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;

    // The stamp of what is at `path` now, following links; nothing when nothing is there.
    static std::optional<FileStamp> Of(const std::string& path);
    // The stamp of the file `status` describes (stat, fstat).
    static FileStamp Of(const struct stat& status);
    bool operator==(const FileStamp&) const = default;
};

}  // namespace zembrit
