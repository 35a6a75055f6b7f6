// SPDX-License-Identifier: MIT
// Profile change notices through the Qt event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <vector>

#include "framework/ProfileWatchNotifier.h"
#include "profile/Legacy.h"

namespace zembrit {

namespace {

using Notice = CProfileWatcher::Notice;

// Checks that a file watcher's notices arrive through the Qt event loop. The fixture saves a store
// to a directory of its own, the test ties a notifier to a watcher on that store, and the
// notifier's callback appends to notices, on which RunUntilNotified waits. A save by a second
// store has to come in as changed, and removing the directory as lost.
class WatchNotifier : public ::testing::Test {
  public:
    WatchNotifier(const WatchNotifier&) = delete;
    WatchNotifier& operator=(const WatchNotifier&) = delete;

  protected:
    WatchNotifier() {
        CoInitialize(nullptr);
        std::filesystem::create_directories(m_directory);
        // Only the explicit Save calls should touch the file, so that each notice has one known
        // cause.
        store.m_bAutoSave = false;
        store.StartFile(m_directory / "p.xml");
        store.WriteString("S", "k", "1");
        EXPECT_TRUE(store.Save());
    }
    ~WatchNotifier() override {
        std::filesystem::remove_all(m_directory);
        CoUninitialize();
    }

    // Runs the event loop until a notice came, at most a second.
    void RunUntilNotified() {
        QElapsedTimer waited;
        waited.start();
        while (notices.empty() && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    // The process id keeps test runs that overlap out of each other's directory.
    std::filesystem::path m_directory =
        std::filesystem::temp_directory_path() /
        ("zembrit-notifier-" + std::to_string(QCoreApplication::applicationPid()));
    CProfile store;
    std::vector<Notice> notices;
};

TEST_F(WatchNotifier, DeliversAnotherStoresSaveAndALostDirectoryOnTheEventLoop) {
    CProfileWatcher watcher(store);
    const CProfileWatchNotifier notifier(watcher,
                                         [this](Notice notice) { notices.push_back(notice); });
    {
        CProfile other;
        other.m_bAutoSave = false;
        ASSERT_TRUE(other.Load(store.GetFile()));
        other.WriteString("S", "k", "2");
        ASSERT_TRUE(other.Save());
    }
    RunUntilNotified();
    ASSERT_EQ(notices, std::vector<Notice>{Notice::changed});
    std::vector<ProfileChange> changes;
    ASSERT_TRUE(store.Reload(&changes));
    EXPECT_EQ(changes, (std::vector<ProfileChange>{{ProfileChange::Kind::set, "S", "k", "2"}}));

    // Without this the wait below would end at once on the notice already there.
    notices.clear();
    std::filesystem::remove_all(m_directory);
    RunUntilNotified();
    EXPECT_EQ(notices, std::vector<Notice>{Notice::lost});
}

}  // namespace

}  // namespace zembrit
