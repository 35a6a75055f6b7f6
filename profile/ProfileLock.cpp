// SPDX-License-Identifier: MIT
#include "profile/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "profile/PathFunctions.h"

namespace zembrit {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr ProfileLock::Seconds kNoticeAfter{3};
constexpr auto kFirstPause = std::chrono::milliseconds(1);
constexpr auto kLongestPause = std::chrono::milliseconds(25);

[[noreturn]] void ThrowLockError(const std::string& lockPath, const std::string& why) {
    throw ProfileLockError(lockPath + ": cannot lock the profile: " + why);
}

[[noreturn]] void ThrowLockError(const std::string& lockPath, int error) {
    ThrowLockError(lockPath, std::strerror(error));
}

// A lock file made here, or the one found at its name. Opening for reading is
// enough to lock, so a lock file that only grants reading still serves
// everyone who may read the profile. Never through a symbolic link (a planted
// link must not make the tool create files elsewhere), and without waiting,
// so that a named pipe there cannot hold the writer up.
int OpenLockFile(const std::string& lockPath, bool& created) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (;;) {
        const int made = open(lockPath.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = made >= 0;
        if (created) return made;
        if (errno != EEXIST) ThrowLockError(lockPath, errno);
        const int found = open(lockPath.c_str(), kFlags);
        if (found >= 0) return found;
        // Removed between the two opens: make it again.
        if (errno != ENOENT) ThrowLockError(lockPath, errno);
    }
}

void RequireRegularFile(int fd, const std::string& lockPath) {
    struct stat status {};
    if (fstat(fd, &status) != 0) ThrowLockError(lockPath, errno);
    if (!S_ISREG(status.st_mode)) ThrowLockError(lockPath, "it is not a regular file");
}

// Best effort: where the system refuses a change, the lock file stays as it is
// and still locks.
void MatchProfileAccess(int lockFd, const std::string& profilePath) {
    struct stat profile {};
    struct stat lock {};
    if (stat(profilePath.c_str(), &profile) != 0 || fstat(lockFd, &lock) != 0) return;
    if (lock.st_uid != profile.st_uid || lock.st_gid != profile.st_gid) {
        // An ordinary user may still give the lock file the profile's group.
        if (fchown(lockFd, profile.st_uid, profile.st_gid) != 0) {
            [[maybe_unused]] const int kept =
                fchown(lockFd, static_cast<uid_t>(-1), profile.st_gid);
        }
    }
    const mode_t bits = profile.st_mode & 0666;
    if ((lock.st_mode & 07777) != bits) static_cast<void>(fchmod(lockFd, bits));
}

// Whether the lock's name still names the file open at `fd`.
bool StillNamed(int fd, const std::string& lockPath) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// False when another process holds the lock.
bool TryLock(int fd, const std::string& lockPath) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) ThrowLockError(lockPath, errno);
    return false;
}

// One writer's wait for the lock, over every lock file it tries: its clock
// starts with the first try and its notice is given once.
class LockWaiter {
  public:
    LockWaiter(const ProfileLock::Wait& wait, const std::string& profilePath,
               const std::string& lockPath)
        : m_wait(wait), m_profilePath(profilePath), m_lockPath(lockPath) {}

    void Lock(int fd) {
        if (TryLock(fd, m_lockPath)) return;
        if (!m_wait.timeout && !m_wait.onLongWait) return LockBlocking(fd);
        auto pause = std::chrono::duration_cast<Clock::duration>(kFirstPause);
        do {
            const ProfileLock::Seconds waited = Clock::now() - m_start;
            if (m_wait.timeout && waited >= *m_wait.timeout) ThrowTimeout();
            if (!m_noticed && waited >= kNoticeAfter && m_wait.onLongWait) {
                m_wait.onLongWait();
                m_noticed = true;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<Clock::duration>(pause * 2, kLongestPause);
        } while (!TryLock(fd, m_lockPath));
    }

  private:
    // Without a timeout or anyone to tell, the wait needs no clock.
    void LockBlocking(int fd) const {
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) ThrowLockError(m_lockPath, errno);
        }
    }

    [[noreturn]] void ThrowTimeout() const {
        std::ostringstream text;
        text << m_profilePath << ": not changed: another process still held the lock after "
             << m_wait.timeout->count() << " s";
        throw ProfileLockError(text.str());
    }

    const ProfileLock::Wait& m_wait;
    const std::string& m_profilePath;
    const std::string& m_lockPath;
    const Clock::time_point m_start = Clock::now();
    bool m_noticed = false;
};

fs::path Canonical(const fs::path& path, const std::string& profilePath) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) {
        throw ProfileLockError(profilePath + ": cannot lock the profile: " + error.message());
    }
    return canonical;
}

}  // namespace

std::string LockPathFor(const std::string& profilePath) {
    // The canonical path stops at a link whose target does not exist yet; such a
    // link is followed by its text, so that the writers that come before the
    // target is created lock the same file as those that come after.
    fs::path path = Canonical(profilePath, profilePath);
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
        const std::optional<std::string> target = SymbolicLinkTarget(path.string());
        if (!target) return DerivedFilePath(path.string(), "", ".lock");
        path = Canonical(*target, profilePath);
    }
    throw ProfileLockError(profilePath +
                           ": cannot lock the profile: too many levels of symbolic links");
}

ProfileLock::ProfileLock(const std::string& profilePath, const Wait& wait)
    : m_profilePath(profilePath) {
    const std::string lockPath = LockPathFor(profilePath);
    LockWaiter waiter(wait, profilePath, lockPath);
    for (;;) {
        bool created = false;
        LockFile file(OpenLockFile(lockPath, created));
        RequireRegularFile(file.Fd(), lockPath);
        if (created) MatchProfileAccess(file.Fd(), profilePath);
        waiter.Lock(file.Fd());
        if (StillNamed(file.Fd(), lockPath)) {
            m_file = std::move(file);
            return;
        }
    }
}

ProfileLock::LockFile::~LockFile() {
    if (m_fd >= 0) close(m_fd);
}

ProfileLock::LockFile::LockFile(LockFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ProfileLock::LockFile& ProfileLock::LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

}  // namespace zembrit
