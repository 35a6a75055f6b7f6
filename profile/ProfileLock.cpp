#include "profile/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "profile/PathFunctions.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr ProfileLock::Seconds kNoticeAfter{3};
constexpr auto kTick = std::chrono::milliseconds(100);

[[noreturn]] void ThrowLockError(const std::string& lockPath, int error) {
    throw ProfileLockError(lockPath + ": cannot lock the profile: " + std::strerror(error));
}

// Opening for reading is enough to lock, so a lock file that only grants
// reading still serves everyone who may read the profile.
int OpenLockFile(const std::string& lockPath) {
    // Not through a symbolic link: a planted link must not make the tool create files elsewhere.
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) ThrowLockError(lockPath, errno);
    return fd;
}

// Best effort: where the system refuses a change, the lock file stays as it is
// and still locks. A lock file with a second name is left alone, so that a
// hard link planted at the lock's name cannot hand another file to the
// profile's owner.
void MatchProfileAccess(int lockFd, const std::string& profilePath) {
    struct stat profile {};
    struct stat lock {};
    if (stat(profilePath.c_str(), &profile) != 0 || fstat(lockFd, &lock) != 0) return;
    if (!S_ISREG(lock.st_mode) || lock.st_nlink != 1) return;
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

// While alive, SIGALRM arrives every tick and interrupts a blocking flock, so
// that the waiting writer can look at the clock.
class WaitTicker {
  public:
    WaitTicker() {
        struct sigaction tick {};
        tick.sa_handler = [](int) {};
        sigemptyset(&tick.sa_mask);
        tick.sa_flags = 0;  // no SA_RESTART: flock must return with EINTR
        sigaction(SIGALRM, &tick, &m_previous);
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(kTick).count();
        const timeval interval{0, static_cast<suseconds_t>(micros)};
        const itimerval timer{interval, interval};
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    ~WaitTicker() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &m_previous, nullptr);
    }
    WaitTicker(const WaitTicker&) = delete;
    WaitTicker& operator=(const WaitTicker&) = delete;

  private:
    struct sigaction m_previous {};
};

// False when another process holds the lock.
bool TryLock(int fd, const std::string& lockPath) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) ThrowLockError(lockPath, errno);
    return false;
}

[[noreturn]] void ThrowTimeout(const std::string& profilePath, ProfileLock::Seconds timeout) {
    std::ostringstream text;
    text << profilePath << ": not changed: another process still held the lock after "
         << timeout.count() << " s";
    throw ProfileLockError(text.str());
}

// Without a timeout or anyone to tell, the wait needs no clock.
void WaitQuietly(int fd, const std::string& lockPath) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) ThrowLockError(lockPath, errno);
    }
}

void WaitForLock(int fd, const std::string& lockPath, const std::string& profilePath,
                 const ProfileLock::Wait& wait) {
    if (TryLock(fd, lockPath)) return;
    if (!wait.timeout && !wait.onLongWait) return WaitQuietly(fd, lockPath);
    const WaitTicker ticker;
    const Clock::time_point start = Clock::now();
    bool noticed = false;
    for (;;) {
        const ProfileLock::Seconds waited = Clock::now() - start;
        if (wait.timeout && waited >= *wait.timeout) ThrowTimeout(profilePath, *wait.timeout);
        if (!noticed && waited >= kNoticeAfter && wait.onLongWait) {
            wait.onLongWait();
            noticed = true;
        }
        if (flock(fd, LOCK_EX) == 0) return;
        if (errno != EINTR) ThrowLockError(lockPath, errno);
    }
}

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
    : ProfileLock(profilePath, LockPathFor(profilePath), wait) {}

ProfileLock::ProfileLock(const std::string& profilePath, const std::string& lockPath,
                         const Wait& wait)
    : m_profilePath(profilePath), m_file(OpenLockFile(lockPath)) {
    MatchProfileAccess(m_file.Fd(), profilePath);
    WaitForLock(m_file.Fd(), lockPath, profilePath, wait);
}

ProfileLock::LockFile::~LockFile() { close(m_fd); }
