#pragma once

#include <string>

// An exclusive advisory lock (flock) on the lock file of one profile, held from
// construction to destruction so that writers of that profile take turns over
// their whole load, change and save. The system drops it when the process ends,
// however it ends. The lock file stays: removing it would let a waiting writer
// lock a file that no longer has a name while a newcomer locks a new one.
class ProfileLock {
  public:
    // Waits until the lock is free; throws ToolError when the lock file cannot be opened.
    explicit ProfileLock(const std::string& lockPath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    int m_fd;
};
