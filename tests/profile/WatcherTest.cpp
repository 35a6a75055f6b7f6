// SPDX-License-Identifier: MIT
// Change notices: what another process or an editor does to a store's file is
// told once it settles; the store's own saves are not.

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "TestSupport.h"
#include "profile/AtomicFileSteps.h"
#include "profile/ProfileChanges.h"
#include "profile/ProfileWatcher.h"

namespace zembrit {

using namespace detail;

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

// Another program's save that lands while this store's save is still being
// flushed, after its rename, is that program's file and is told.
TEST_F(Watcher, TellsAFileThatLandsWhileTheStoresSaveEnds) {
    CProfileWatcher watcher(store);
    const std::string theirs = dir / "profiles/theirs";
    test::WriteBytes(theirs, "<xml><S><k>theirs</k></S></xml>");
    AtomicFileSteps& steps = CurrentAtomicFileSteps();
    steps.flushDirectory = [real = steps.flushDirectory, theirs, this](int fd) {
        std::filesystem::rename(theirs, path);
        return real(fd);
    };
    store.WriteString("S", "k", "mine");
    const bool saved = store.Save();
    steps = AtomicFileSteps::SystemCalls();
    ASSERT_TRUE(saved) << store.GetErrorText();
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    EXPECT_EQ(Reloaded(), (std::vector<ProfileChange>{{Kind::set, "S", "k", "theirs"},
                                                      {Kind::removed, "S", "other", "2"}}));
}

TEST_F(Watcher, TellsARemovedOrMovedDirectoryAsAnError) {
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"removed", [this] { std::filesystem::remove_all(dir / "profiles"); }},
        {"moved", [this] { std::filesystem::rename(dir / "profiles", dir / "elsewhere"); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir / "elsewhere");
        std::filesystem::create_directory(dir / "profiles");
        ASSERT_TRUE(store.Save());
        CProfileWatcher watcher(store);
        end();
        ASSERT_EQ(NextNotice(watcher, kBound), Notice::lost);
        EXPECT_NE(watcher.GetErrorText().find("removed or moved"), std::string::npos);
        // A file made at the old name later is not taken for the profile.
        std::filesystem::create_directory(dir / "profiles");
        test::WriteBytes(path, "<xml><S><k>unrelated</k></S></xml>");
        EXPECT_EQ(watcher.ReadNotice(), Notice::lost);
    }
}

// The profile's name is a symbolic link into another directory: a save through
// the link and one straight to the file it names are both told.
TEST_F(Watcher, FollowsASymbolicLinkToTheFileItNames) {
    std::filesystem::create_directory(dir / "target");
    const std::string target = dir / "target/real.xml";
    std::filesystem::rename(path, target);
    std::filesystem::create_symlink("../target/real.xml", path);
    CProfile linked;
    linked.m_bAutoSave = false;
    ASSERT_TRUE(linked.LoadFile(path));
    CProfileWatcher watcher(linked);
    for (const std::string& savedAs : {path, target}) {
        SCOPED_TRACE(savedAs);
        InAnotherProcess([&savedAs] {
            CProfile other;
            other.m_bAutoSave = false;
            if (!other.LoadFile(savedAs)) _exit(1);
            other.WriteString("S", "k", savedAs);
            if (!other.Save()) _exit(1);
        });
        ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
        std::vector<ProfileChange> changes;
        ASSERT_TRUE(linked.Reload(&changes));
        EXPECT_EQ(changes, (std::vector<ProfileChange>{{Kind::set, "S", "k", savedAs}}));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// Events the system dropped when its queue overflowed can hide a change; the
// file's stamp then tells it.
TEST_F(Watcher, TellsAChangeWhoseEventsTheSystemDropped) {
    CProfileWatcher watcher(store);
    std::size_t queued = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    ASSERT_GT(queued, 0u);
    const std::string other = dir / "profiles/other";
    for (std::size_t i = 0; i <= queued / 2; ++i) {
        test::WriteBytes(other, "");
        std::filesystem::remove(other);
    }
    InAnotherProcess([this] {
        CProfile theirs;
        theirs.m_bAutoSave = false;
        if (!theirs.LoadFile(path)) _exit(1);
        theirs.WriteString("S", "k", "unseen");
        if (!theirs.Save()) _exit(1);
    });
    ASSERT_EQ(NextNotice(watcher, kBound), Notice::changed);
    EXPECT_EQ(Reloaded(), (std::vector<ProfileChange>{{Kind::set, "S", "k", "unseen"}}));
}

// A file saved again and again, each save within the time a burst takes to
// settle, is still told while it stays busy.
TEST_F(Watcher, TellsABusyFileWhileItIsStillBeingSaved) {
    CProfileWatcher watcher(store);
    std::atomic<bool> stop = false;
    std::thread writer([this, &stop] {
        CProfile busy;
        busy.m_bAutoSave = false;
        busy.StartFile(path);
        for (int i = 0; !stop && i < 300; ++i) {
            busy.WriteString("S", "k", std::to_string(i));
            busy.Save();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool toldWhileBusy = NextNotice(watcher, std::chrono::seconds(2)) == Notice::changed;
    stop = true;
    writer.join();
    EXPECT_TRUE(toldWhileBusy);
}

struct RepeatedPairCase {
    const char* name;
    std::vector<std::string> before;  // the values of one pair's records, in order
    std::vector<std::string> after;
    std::string told;
};

// A change of a pair that has several records is told with the value that is new.
TEST(ProfileChanges, ARepeatedPairIsToldWithItsNewValue) {
    const RepeatedPairCase cases[] = {
        {"a record added", {"a.txt"}, {"a.txt", "b.txt"}, "b.txt"},
        {"the second record changed", {"a.txt", "b.txt"}, {"a.txt", "c.txt"}, "c.txt"},
        {"the first record changed", {"a.txt", "b.txt"}, {"x.txt", "b.txt"}, "x.txt"},
        {"the last record removed", {"a.txt", "b.txt"}, {"a.txt"}, "a.txt"},
    };
    for (const RepeatedPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProfile before;
        CProfile after;
        before.m_bAutoSave = after.m_bAutoSave = false;
        for (const std::string& value : c.before) before.AddItem("Recent", "File", value);
        for (const std::string& value : c.after) after.AddItem("Recent", "File", value);
        EXPECT_EQ(ChangesBetween(before, after),
                  (std::vector<ProfileChange>{{Kind::set, "Recent", "File", c.told}}));
    }
}

TEST_F(Watcher, CannotWatchAMissingDirectory) {
    CProfile elsewhere;
    elsewhere.m_bAutoSave = false;
    elsewhere.StartFile(dir / "missing/p.xml");
    EXPECT_THROW(CProfileWatcher{elsewhere}, std::system_error);
}

// A limit of the system on inotify is named, with how to raise it; the
// limits are lowered in a user namespace of the test's own.
TEST_F(Watcher, NamesTheInotifyLimitThatStandsInTheWay) {
    const std::pair<const char*, const char*> limits[] = {
        {"max_inotify_instances", "fs.inotify.max_user_instances"},
        {"max_inotify_watches", "fs.inotify.max_user_watches"},
    };
    for (const auto& [limit, sysctl] : limits) {
        SCOPED_TRACE(limit);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            const std::string uid = std::to_string(geteuid());
            const std::string gid = std::to_string(getegid());
            if (unshare(CLONE_NEWUSER) != 0) _exit(3);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            if (!(std::ofstream(std::string("/proc/sys/user/") + limit) << 0)) _exit(3);
            try {
                CProfileWatcher watcher(store);
            } catch (const ProfileWatchError& e) {
                const std::string text = e.what();
                if (write(channel[1], text.data(), text.size()) < 0) _exit(1);
            }
            _exit(0);
        }
        close(channel[1]);
        const std::string text = test::ReadToEndAndClose(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no user namespace";
        EXPECT_NE(text.find("limit of inotify"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("raise it with sysctl ") + sysctl + "=NUMBER"),
                  std::string::npos)
            << text;
    }
}

}  // namespace

}  // namespace zembrit
