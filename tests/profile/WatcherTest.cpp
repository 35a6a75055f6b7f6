// Change notices: what another process or an editor does to a store's file is
// told once it settles; the store's own saves are not.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "TestSupport.h"
#include "profile/ProfileWatcher.h"

namespace {

using Notice = CProfileWatcher::Notice;
using Kind = ProfileChange::Kind;

// The first notice within `bound`, or none once it has passed. The bound is
// for a notice that never comes; one that comes ends the wait at once.
Notice NextNotice(CProfileWatcher& watcher, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Notice::none;
        pollfd ready{watcher.Fd(), POLLIN, 0};
        poll(&ready, 1, static_cast<int>(left.count()));
        const Notice notice = watcher.ReadNotice();
        if (notice != Notice::none) return notice;
    }
}

// Runs `work` in a process of its own, as another program would.
void InAnotherProcess(const std::function<void()>& work) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CoInitialize(nullptr);
        work();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class Watcher : public ::testing::Test {
  protected:
    Watcher() {
        std::filesystem::create_directory(dir / "profiles");
        store.m_bAutoSave = false;
        store.StartFile(path);
        store.WriteString("S", "k", "1");
        store.WriteString("S", "other", "2");
        EXPECT_TRUE(store.Save());
    }

    std::vector<ProfileChange> Reloaded() {
        std::vector<ProfileChange> changes;
        EXPECT_TRUE(store.Reload(&changes)) << store.GetErrorText();
        return changes;
    }

    static constexpr std::chrono::milliseconds kBound{1000};
    ComScope com;
    test::TempDir dir;
    std::string path = dir / "profiles/p.xml";
    CProfile store;
};

TEST_F(Watcher, SeesAnotherProcesssSaveWithExactlyTheChangedPair) {
    CProfileWatcher watcher(store);
    InAnotherProcess([this] {
        CProfile other;
        other.m_bAutoSave = false;
        if (!other.Load(path)) _exit(1);
        other.WriteString("S", "k", "theirs");
        if (!other.Sync()) _exit(1);
    });
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    EXPECT_EQ(Reloaded(), (std::vector<ProfileChange>{{Kind::set, "S", "k", "theirs"}}));
}

TEST_F(Watcher, SeesAnEditInPlace) {
    CProfileWatcher watcher(store);
    std::string text = test::ReadBytes(path);
    text.replace(text.find(">2<"), 3, ">3<");
    std::ofstream(path, std::ios::binary | std::ios::in) << text;  // same file, not replaced
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    EXPECT_EQ(Reloaded(), (std::vector<ProfileChange>{{Kind::set, "S", "other", "3"}}));
}

// A change that lands after the store read its file but before the watch
// began has no event of its own; it is told all the same.
TEST_F(Watcher, SeesAChangeMadeBeforeItStartedWatching) {
    CProfile loaded;
    loaded.m_bAutoSave = false;
    ASSERT_TRUE(loaded.LoadFile(path));
    InAnotherProcess([this] {
        CProfile other;
        other.m_bAutoSave = false;
        if (!other.LoadFile(path)) _exit(1);
        other.WriteString("S", "k", "early");
        if (!other.Sync()) _exit(1);
    });
    CProfileWatcher watcher(loaded);
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    std::vector<ProfileChange> changes;
    ASSERT_TRUE(loaded.Reload(&changes));
    EXPECT_EQ(changes, (std::vector<ProfileChange>{{Kind::set, "S", "k", "early"}}));
}

TEST_F(Watcher, DoesNotTellTheStoresOwnSaves) {
    CProfileWatcher watcher(store);
    store.WriteString("S", "k", "mine");
    ASSERT_TRUE(store.Save());
    store.WriteString("S", "k", "merged");
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(NextNotice(watcher, kBound / 2), Notice::none);
    // Still watching: the next save of another is told.
    InAnotherProcess([this] {
        CProfile other;
        other.m_bAutoSave = false;
        if (!other.Load(path)) _exit(1);
        other.DeleteKey("S", "other");
        if (!other.Save()) _exit(1);
    });
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    EXPECT_EQ(Reloaded(), (std::vector<ProfileChange>{{Kind::removed, "S", "other", "2"}}));
}

TEST_F(Watcher, TellsARemovedDirectoryAsAnError) {
    CProfileWatcher watcher(store);
    std::filesystem::remove_all(dir / "profiles");
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::lost);
    EXPECT_NE(watcher.GetErrorText().find("removed"), std::string::npos);
    EXPECT_EQ(watcher.ReadNotice(), Notice::lost);
}

TEST_F(Watcher, CannotWatchAMissingDirectory) {
    CProfile elsewhere;
    elsewhere.m_bAutoSave = false;
    elsewhere.StartFile(dir / "missing/p.xml");
    EXPECT_THROW(CProfileWatcher{elsewhere}, std::system_error);
}

}  // namespace
