// SPDX-License-Identifier: MIT
#include "profile/FileStamp.h"

namespace zembrit {

// Builds a stamp from a file's stat record; the path form goes through the status form, and a
// failing stat gives nothing.
std::optional<FileStamp> FileStamp::Of(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return Of(status);
}

FileStamp FileStamp::Of(const struct stat& status) {
    // 2 s and 5 ns become 2,000,000,005.
    constexpr long long kNanosecondsPerSecond = 1'000'000'000;
    return FileStamp{status.st_dev, status.st_ino, status.st_size,
                     static_cast<long long>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                         status.st_mtim.tv_nsec};
}

}  // namespace zembrit
