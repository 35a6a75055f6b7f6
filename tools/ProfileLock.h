#pragma once

#include <chrono>
#include <optional>
#include <string>

// An exclusive advisory lock (flock) on the lock file of one profile, held from
// construction to destruction so that writers of that profile take turns over
// their whole load, change and save. The system drops it when the process ends,
// however it ends. The lock file stays: removing it would let a waiting writer
// lock a file that no longer has a name while a newcomer locks a new one.
//
// The lock file is open to the same users as the profile: it gets the
// profile's read and write permission bits and, where this process may give
// them, its owner and group, so that no one who cannot read the profile can
// hold up its writers, and the profile's owner can still lock after another
// user (root) made the lock file.
class ProfileLock {
  public:
    using Seconds = std::chrono::duration<double>;

    // Waits until the lock is free, saying once on stderr when that takes more
    // than a few seconds. Throws ToolError when the lock file cannot be opened,
    // or when `timeout` passes first.
    ProfileLock(const std::string& profilePath, std::optional<Seconds> timeout);
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    ProfileLock(const std::string& profilePath, const std::string& lockPath,
                std::optional<Seconds> timeout);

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

    LockFile m_file;
};
