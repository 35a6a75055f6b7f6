#include "tools/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/ToolError.h"

namespace {

[[noreturn]] void ThrowLockError(const std::string& lockPath, int error) {
    throw ToolError(lockPath + ": cannot lock the profile: " + std::strerror(error));
}

}  // namespace

ProfileLock::ProfileLock(const std::string& lockPath)
    // Not through a symbolic link: a planted link must not make the tool create files elsewhere.
    : m_fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666)) {
    if (m_fd < 0) ThrowLockError(lockPath, errno);
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        close(m_fd);
        ThrowLockError(lockPath, error);
    }
}

ProfileLock::~ProfileLock() {
    close(m_fd);  // closing the only descriptor releases the lock
}
