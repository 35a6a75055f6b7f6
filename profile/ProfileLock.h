// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Export.h"

namespace zembrit {

// The profile's lock could not be taken: its file cannot be opened or locked,
// something other than a regular file stands at its name, the links to the
// profile cannot be followed, or the wait ran out.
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
// lock a file that no longer has a name while a newcomer locks a new one. For
// the same reason a writer that got the lock checks that the lock's name still
// names the file it locked, and locks again what is there now when it does
// not, so that a lock file replaced meanwhile never lets two writers in.
//
// Whatever regular file is found at the lock's name is taken as the lock and
// left exactly as it is; anything else there (a named pipe, a directory, a
// device, a symbolic link) is refused at once. A lock file this code creates
// is open to the same users as the profile: it gets the profile's read and
// write permission bits and, where this process may give them, its owner and
// group, so that no one who cannot read the profile can hold up its writers,
// and the profile's owner can still lock after another user (root) made it.
class ZEMBRIT_API ProfileLock {
  public:
    using Seconds = std::chrono::duration<double>;

    // How long to wait for a lock another process holds. Without a timeout the
    // wait lasts as long as the other holds it; `onLongWait`, when given, is
    // called once the wait has lasted a few seconds. A wait with either of them
    // tries the lock without blocking, again and again, sleeping between tries
    // from 1 ms up to 25 ms: it takes no signal and no timer, so it ends on time
    // in any thread under any signal mask and disturbs no other thread.
    struct Wait {
        std::optional<Seconds> timeout;
        std::function<void()> onLongWait;
    };

    // Waits until the lock is free. Throws ProfileLockError when the lock file
    // cannot be opened, is not a regular file, or when the timeout passes first.
    explicit ProfileLock(const std::string& profilePath, const Wait& wait = {});
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // The profile this lock is held for, as it was named.
    const std::string& ProfilePath() const { return m_profilePath; }

  private:
    // The open lock file; closing its only descriptor releases the lock.
    class LockFile {
      public:
        LockFile() = default;
        explicit LockFile(int fd) : m_fd(fd) {}
        ~LockFile();
        LockFile(LockFile&& other) noexcept;
        LockFile& operator=(LockFile&& other) noexcept;
        int Fd() const { return m_fd; }

      private:
        int m_fd = -1;
    };

    std::string m_profilePath;
    LockFile m_file;
};

}  // namespace zembrit
