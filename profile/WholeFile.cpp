// SPDX-License-Identifier: MIT
#include "profile/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "profile/SpeedTricks.h"

namespace zembrit::detail {

// Reads a regular file into memory, or compares one with bytes already there. Both functions open
// the file, check its type and size on that same descriptor, then read until the end or a failure,
// and close it on either outcome. On false, the reader may leave partial content in its output.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, before fstat can reject
    // it.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return false;
    struct stat status {};
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        // One read may return less than was asked for, so each continues where the last stopped.
        while (got < bytes.size()) {
            const ssize_t n = ::read(file, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that grew or shrank meanwhile is another content than its size says.
        char more = 0;
        read = got == bytes.size() && ::read(file, &more, 1) == 0;
    }
    close(file);
    return read;
}

bool FileHolds(const std::string& path, std::string_view bytes) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return false;
    struct stat status {};
    bool same = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::size_t>(status.st_size) == bytes.size();
    const std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kIoPieceSize);
    std::size_t compared = 0;
    while (same) {
        const ssize_t n = ::read(file, piece.get(), kIoPieceSize);
        if (n <= 0) {
            // Only a true end of file at the full length counts as equal; a read error gives
            // false.
            same = n == 0 && compared == bytes.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        // The length test comes first, so memcmp never runs past `bytes` if the file has grown.
        same = compared + got <= bytes.size() &&
               std::memcmp(piece.get(), bytes.data() + compared, got) == 0;
        compared += got;
    }
    close(file);
    return same;
}

}  // namespace zembrit::detail
