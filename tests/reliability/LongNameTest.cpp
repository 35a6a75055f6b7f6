// SPDX-License-Identifier: MIT
// Every profile whose own name the system takes can be saved, however little
// room that name leaves for the names of its temporaries and its copy.
#include <gtest/gtest.h>

#include <climits>

#include "TestSupport.h"
#include "profile/PathFunctions.h"

namespace zembrit {

using test::ReadBytes;
using test::TempDir;

namespace {

constexpr char kBroken[] = "<xml>\r\n\t<Hand>\r\n\t\t<edited>yes</edit";

// File names of these lengths, ending in ".xml".
const std::vector<std::size_t> kLengths = {200, 241, 246, 250, 251, 252, 255};

std::string NameOfLength(std::size_t length) { return std::string(length - 4, 'n') + ".xml"; }

TEST(LongNames, EveryNameThatFitsSavesAndItsStaleTemporariesAreFound) {
    const ComScope com;
    for (const std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        TempDir dir;
        const std::string path = dir / NameOfLength(length);
        // Left by a save that was killed: the next one removes it.
        const std::string stale = DerivedFilePath(path, ".", ".123.tmp");
        test::WriteBytes(stale, "left by a killed save");

        CProfile profile;
        profile.m_bAutoSave = false;
        profile.AddItem("S", "k", "v");
        ASSERT_TRUE(profile.SaveAs(path)) << profile.GetErrorText();
        EXPECT_NE(ReadBytes(path).find("<k>v</k>"), std::string::npos);
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{NameOfLength(length)});
    }
}

// A file that failed to load is replaced only once its content is kept aside;
// where NAME.bad is too long a name for that, the save is refused.
TEST(LongNames, AFileThatFailedToLoadIsReplacedOnlyWhereItsCopyFits) {
    const ComScope com;
    for (const std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        TempDir dir;
        const std::string name = NameOfLength(length);
        test::WriteBytes(dir / name, kBroken);
        const test::BoxRecorder boxes;
        CProfile profile;
        profile.m_bAutoSave = false;
        ASSERT_FALSE(profile.Load(dir / name));
        const bool copyFits = length + 4 <= NAME_MAX;
        // The load's reason promises the copy only where a save can make it.
        EXPECT_EQ(profile.GetErrorText().find(".bad") != std::string::npos, copyFits)
            << profile.GetErrorText();
        profile.AddItem("S", "k", "v");

        EXPECT_EQ(profile.Save(), copyFits) << profile.GetErrorText();
        if (copyFits) {
            EXPECT_EQ(ReadBytes(dir / (name + ".bad")), kBroken);
            EXPECT_EQ(test::FileNamesIn(dir), (std::vector<std::string>{name, name + ".bad"}));
        } else {
            EXPECT_NE(profile.GetErrorText().find("longer than the system allows"),
                      std::string::npos)
                << profile.GetErrorText();
            EXPECT_EQ(ReadBytes(dir / name), kBroken);
            EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{name});
        }
    }
}

}  // namespace

}  // namespace zembrit
