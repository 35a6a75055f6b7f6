// SPDX-License-Identifier: MIT
#include "profile/AtomicFileSteps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zembrit::detail {

namespace {

int FlushDirectory(int fd) {
    // The descriptor is tested first because fsync on -1 would fail with EBADF, and MoveOverTarget
    // would then undo a good save.
    if (fd < 0 || fsync(fd) == 0 || errno == EINVAL) return 0;
    return -1;
}

}  // namespace

AtomicFileSteps AtomicFileSteps::SystemCalls() {
    return {
        [](const char* path, int flags, mode_t mode) { return open(path, flags, mode); },
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return fsync(fd); },
        [](int fd) { return close(fd); },
        [](const char* from, const char* to, unsigned flags) {
            // Flags of 0 replace the target, while RENAME_EXCHANGE swaps both names.
            return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        },
        FlushDirectory,
    };
}

AtomicFileSteps& CurrentAtomicFileSteps() {
    // Built once, on first use, and shared by all threads without a lock, so change a step only
    // while no save runs.
    static AtomicFileSteps steps = AtomicFileSteps::SystemCalls();
    return steps;
}

}  // namespace zembrit::detail
