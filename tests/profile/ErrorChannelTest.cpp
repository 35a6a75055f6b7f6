// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TestSupport.h"

namespace zembrit {

namespace {

// A merge on one thread leaves the boxes another thread shows meanwhile alone.
TEST(ErrorChannelTest, BoxShownWhileAnotherThreadSyncsReachesTheHandler) {
    // Checks how failures reach the user and the caller: LoadFile shows a message box, while
    // TryLoadFile, TrySave and TrySync return the error's kind and message and show none. The
    // message returned is the text GetErrorText gives afterwards. The first test runs Sync on a
    // second thread while this one shows boxes, and counts that each arrives.
    const test::TempDir dir;
    const std::string path = dir / "shared.xml";
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        profile.StartFile(path);
        for (int i = 0; i < 2000; ++i) profile.AddItem("S" + std::to_string(i % 50), "k", "v");
        ASSERT_TRUE(profile.Save());
    }
    test::BoxRecorder recorder;
    std::atomic<bool> done = false;
    std::thread merger([&] {
        // The scope opened on one thread does not serve another, so the merger needs its own.
        const ComScope com;
        CProfile profile;
        profile.m_bAutoSave = false;
        if (profile.LoadFile(path)) {
            for (int i = 0; i < 10; ++i) {
                // A new value each round gives every Sync a change to merge.
                profile.WriteString("Merged", "Round", std::to_string(i));
                if (!profile.Sync()) break;
            }
        }
        // Reached after a failed load or Sync too; otherwise the loop below would never end.
        done = true;
    });
    std::size_t shown = 0;
    // Not a busy loop: under memcheck, which runs one thread at a time, that
    // would starve the merger.
    while (!done) {
        AfxMessageBox("still here");
        ++shown;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    merger.join();
    // Equality works both ways: no box was lost, and the merger added none of its own.
    EXPECT_EQ(recorder.boxes.size(), shown);
}

TEST(ErrorChannelTest, TheToldOperationsShowNoBoxAndGiveTheErrorText) {
    const test::TempDir dir;
    const std::string path = dir / "broken.xml";
    test::WriteBytes(path, "<xml><open></xml>");
    const test::BoxRecorder recorder;
    CProfile profile;
    profile.m_bAutoSave = false;
    {
        // This must come before the ComScope below, since the missing scope is what makes the load
        // fail with noRuntime before the file's content matters.
        const zembrit::Result<void> outcome = profile.TryLoadFile(path);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().kind, ErrorKind::noRuntime);
        EXPECT_EQ(outcome.error().message, profile.GetErrorText());
    }
    const ComScope com;
    const zembrit::Result<void> outcome = profile.TryLoadFile(path);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind, ErrorKind::notXml);
    EXPECT_EQ(outcome.error().message, profile.GetErrorText());
    ASSERT_TRUE(outcome.error().place);
    EXPECT_EQ(outcome.error().place->line, 1u);
    EXPECT_TRUE(recorder.boxes.empty());

    EXPECT_FALSE(profile.LoadFile(path));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              "Unable to load file:  " + path + "\n\nPlease verify that the file exists.");
}

TEST(ErrorChannelTest, ASaveOfARecordXmlCannotCarryIsTold) {
    const test::TempDir dir;
    CProfile profile;
    profile.m_bAutoSave = false;
    profile.StartFile(dir / "p.xml");
    // XML 1.0 has no way to write U+0007, not even as a character reference. Storing the value is
    // accepted, and the error comes with the save.
    profile.WriteString("S", "k", std::string("bell \a"));
    const zembrit::Result<void> saved = profile.TrySave();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, ErrorKind::unwritableRecord);
    EXPECT_EQ(saved.error().message, profile.GetErrorText());
    // The record is still in the profile after the failed save, so the sync fails for the same
    // reason.
    EXPECT_EQ(profile.TrySync().error().kind, ErrorKind::unwritableRecord);
}

}  // namespace

}  // namespace zembrit
