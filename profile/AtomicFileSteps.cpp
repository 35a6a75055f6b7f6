#include "profile/AtomicFileSteps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int FlushDirectory(const char* directory) {
    const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int result = fsync(fd);
    const int error = errno;
    close(fd);
    if (result == 0 || error == EINVAL) return 0;
    errno = error;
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
            return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
        },
        FlushDirectory,
    };
}

AtomicFileSteps& CurrentAtomicFileSteps() {
    static AtomicFileSteps steps = AtomicFileSteps::SystemCalls();
    return steps;
}
