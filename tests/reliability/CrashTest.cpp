// SPDX-License-Identifier: MIT
// A process that saves in a loop, killed with SIGKILL at random moments: after
// every kill the profile holds exactly the records of the last save that
// completed or of the one that was under way, and stray temporaries do not
// pile up. ZEMBRIT_KILLS sets the number of kills (200 unless given).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>

#include "TestSupport.h"

namespace zembrit {

using test::TempDir;

namespace {

// Generation g of the records; their number changes too, so a mix of two
// generations or a cut-off file cannot pass for either. Sections are contiguous,
// so they read back in the order they were made.
std::vector<test::Record> Generation(int g) {
    std::vector<test::Record> records;
    for (int i = 0; i < 200 + g % 50; ++i) {
        records.emplace_back("S" + std::to_string(i / 30), "k" + std::to_string(i),
                             std::to_string(g) + "." + std::to_string(i));
    }
    return records;
}

// Saves generations from `first` on and writes each one's number to `out` once saved.
[[noreturn]] void SaveForever(const std::string& path, int first, int out) {
    for (int g = first;; ++g) {
        CProfile profile;
        profile.m_bAutoSave = false;
        test::Fill(profile, Generation(g));
        if (!profile.SaveAs(path)) _exit(1);
        if (write(out, &g, sizeof g) != sizeof g) _exit(2);
    }
}

// The generation the saver last reported as saved, or `before` when none.
int LastReported(int in, int before) {
    int g = 0;
    while (read(in, &g, sizeof g) == sizeof g) before = g;
    return before;
}

int GenerationOnDisk(const std::string& path, int saved) {
    const test::BoxRecorder boxes;
    CProfile profile;
    profile.m_bAutoSave = false;
    if (!profile.Load(path)) return -1;
    const auto records = test::RecordsOf(profile);
    for (const int g : {saved, saved + 1}) {
        if (records == Generation(g)) return g;
    }
    return -1;
}

std::size_t TemporariesIn(const TempDir& dir) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with(".p.xml.")) ++count;
    }
    return count;
}

int KillCount() {
    const char* kills = std::getenv("ZEMBRIT_KILLS");
    return kills ? std::atoi(kills) : 200;
}

TEST(CrashSafety, KilledSavesLeaveTheLastOrTheNextRecords) {
    const ComScope com;
    TempDir dir;
    const std::string path = dir / "p.xml";
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        test::Fill(profile, Generation(0));
        ASSERT_TRUE(profile.SaveAs(path));
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int onDisk = 0;
    int interrupted = 0;    // kills that found the next generation not yet in place
    int leftTemporary = 0;  // kills that caught a save between creating and placing its file
    std::size_t mostTemporaries = 0;
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            close(channel[0]);
            SaveForever(path, onDisk + 1, channel[1]);
        }
        close(channel[1]);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;
        const int saved = LastReported(channel[0], onDisk);
        close(channel[0]);

        const int found = GenerationOnDisk(path, saved);
        ASSERT_NE(found, -1) << "kill " << kill << " (seed " << seed << "): the file holds "
                             << "neither generation " << saved << " nor " << saved + 1;
        if (found == saved) ++interrupted;
        onDisk = found;
        const std::size_t temporaries = TemporariesIn(dir);
        if (temporaries > 0) ++leftTemporary;
        mostTemporaries = std::max(mostTemporaries, temporaries);
    }
    // Whatever the kills left is cleared by the next save.
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        ASSERT_TRUE(profile.SaveAs(path));
    }
    EXPECT_EQ(TemporariesIn(dir), 0u);
    EXPECT_LE(mostTemporaries, 3u);
    std::cout << kills << " kills, " << onDisk << " generations saved, " << interrupted
              << " kills with the old records in place, " << leftTemporary
              << " kills in the middle of a save, at most " << mostTemporaries
              << " stray temporaries at once (seed " << seed << ")\n";
    RecordProperty("kills", kills);
    RecordProperty("most_temporaries", static_cast<int>(mostTemporaries));
}

}  // namespace

}  // namespace zembrit
