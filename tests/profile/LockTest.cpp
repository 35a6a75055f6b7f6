// SPDX-License-Identifier: MIT
// Waiting for the profile's lock while another holder keeps it: the wait ends
// on time in any thread under any signal mask, and disturbs no other thread.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "TestSupport.h"
#include "profile/ProfileLock.h"

namespace zembrit {

namespace {

using namespace std::chrono_literals;

// The lock of a profile, held on a descriptor of its own as another process holds it.
class HeldLock {
  public:
    explicit HeldLock(const std::string& profilePath)
        : m_fd(open(LockPathFor(profilePath).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_EQ(flock(m_fd, LOCK_EX), 0) << std::strerror(errno);
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void Release() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

// Runs `wait` on a thread of its own; false when it was still waiting after
// 20 s, after which the lock is let go so that the thread can end.
bool EndsWhileHeld(HeldLock& held, const std::function<void()>& wait) {
    std::promise<void> ended;
    std::future<void> waiting = ended.get_future();
    std::thread waiter([&] {
        wait();
        ended.set_value();
    });
    const bool onTime = waiting.wait_for(20s) == std::future_status::ready;
    held.Release();
    waiter.join();
    return onTime;
}

// SIGALRM blocked in every thread, as in a program that inherited that mask.
class AlarmBlocked {
  public:
    AlarmBlocked() {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &m_previous);
    }
    ~AlarmBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    AlarmBlocked(const AlarmBlocked&) = delete;
    AlarmBlocked& operator=(const AlarmBlocked&) = delete;

  private:
    sigset_t m_previous{};
};

class LockWait : public ::testing::TestWithParam<bool> {
  protected:
    ComScope com;
    test::TempDir dir;
    std::string path = dir / "p.xml";
};

// A waiter on a thread other than the first, with SIGALRM blocked or not.
TEST_P(LockWait, ATimeoutEndsTheWaitInAnyThread) {
    std::optional<AlarmBlocked> blocked;
    if (GetParam()) blocked.emplace();
    HeldLock held(path);
    std::string outcome = "locked";
    EXPECT_TRUE(EndsWhileHeld(held, [&] {
        try {
            const ProfileLock lock(path, {0.2s, {}});
        } catch (const ProfileLockError& e) {
            outcome = e.what();
        }
    }));
    EXPECT_EQ(outcome, path + ": not changed: another process still held the lock after 0.2 s");
}

TEST_P(LockWait, SyncGivesUpAfterTheStoresTimeout) {
    std::optional<AlarmBlocked> blocked;
    if (GetParam()) blocked.emplace();
    CProfile store;
    store.m_bAutoSave = false;
    store.StartFile(path);
    EXPECT_EQ(store.m_lockTimeout, 10s);
    store.m_lockTimeout = 0.2s;
    store.WriteString("S", "k", "v");
    HeldLock held(path);
    bool synced = true;
    EXPECT_TRUE(EndsWhileHeld(held, [&] { synced = store.Sync(); }));
    EXPECT_FALSE(synced);
    EXPECT_EQ(store.GetErrorText(),
              path + ": not changed: another process still held the lock after 0.2 s");
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Alarm, LockWait, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Blocked" : "Open"; });

TEST(LockWaitElsewhere, DisturbsNoSystemCallOfAnotherThread) {
    const test::TempDir dir;
    const std::string path = dir / "p.xml";
    HeldLock held(path);
    std::thread waiter([&] {
        try {
            const ProfileLock lock(path, {0.8s, {}});
        } catch (const ProfileLockError&) {
        }
    });
    errno = 0;
    const int ready = poll(nullptr, 0, 500);
    const int error = errno;
    held.Release();
    waiter.join();
    EXPECT_EQ(ready, 0) << std::strerror(error);
}

}  // namespace

}  // namespace zembrit
