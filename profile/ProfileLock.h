#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Export.h"

// The profile's lock could not be taken: its file cannot be opened or locked,
// the links to the profile cannot be followed, or the wait ran out.
class ZEMBRIT_API ProfileLockError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the lock of a profile lives: beside the file the path finally names, so
// that every name of one profile (symbolic links included) shares one lock, also
// while a link's target does not exist yet. Where NAME.lock would be longer
// than a file name may be, it is named by a hash (DerivedFilePath). Throws
// ProfileLockError when the links cannot be followed to an end.
ZEMBRIT_API std::string LockPathFor(const std::string& profilePath);

// An exclusive advisory lock (flock) on the lock file of one profile, held from
// construction to destruction so that writers of that profile take turns over
// their whole read, change and save. The system drops it when the process ends,
// however it ends. The lock file stays: removing it would let a waiting writer
// lock a file that no longer has a name while a newcomer locks a new one.
//
// The lock file is open to the same users as the profile: it gets the
// profile's read and write permission bits and, where this process may give
// them, its owner and group, so that no one who cannot read the profile can
// hold up its writers, and the profile's owner can still lock after another
// user (root) made the lock file.
class ZEMBRIT_API ProfileLock {
  public:
    using Seconds = std::chrono::duration<double>;

    // How long to wait for a lock another process holds. Without a timeout the
    // wait lasts as long as the other holds it; `onLongWait`, when given, is
    // called once the wait has lasted a few seconds. Only a wait with either
    // of them looks at the clock: it sets SIGALRM's handler and the process's
    // ITIMER_REAL while it waits, and puts back the handler, so a program that
    // uses that timer itself waits without them.
    struct Wait {
        std::optional<Seconds> timeout;
        std::function<void()> onLongWait;
    };

    // Waits until the lock is free. Throws ProfileLockError when the lock file
    // cannot be opened, or when the timeout passes first.
    explicit ProfileLock(const std::string& profilePath, const Wait& wait = {});
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // The profile this lock is held for, as it was named.
    const std::string& ProfilePath() const { return m_profilePath; }

  private:
    ProfileLock(const std::string& profilePath, const std::string& lockPath, const Wait& wait);

    // The open lock file; closing its only descriptor releases the lock.
    class LockFile {
      public:
        explicit LockFile(int fd) : m_fd(fd) {}
        ~LockFile();
        LockFile(const LockFile&) = delete;
        LockFile& operator=(const LockFile&) = delete;
        int Fd() const { return m_fd; }

      private:
        int m_fd;
    };

    std::string m_profilePath;
    LockFile m_file;
};
