// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zembrit {

namespace {

// Follows the section name in a heading: a line break, 49 dashes, then the tab and newline that
// also end each record line.
const std::string kRule = "\n" + std::string(49, '-') + "\t\n";

struct DumpTest : ::testing::Test {
    test::BoxRecorder boxes;
    CProfile profile;
    DumpTest() { profile.m_bAutoSave = false; }
    // Every call checks again that exactly one box was recorded, so a test that shows two dumps
    // has to read boxes.boxes itself.
    const test::Box& Shown() {
        EXPECT_EQ(boxes.boxes.size(), 1u);
        return boxes.boxes.back();
    }
};

TEST_F(DumpTest, AllListsEveryRecordWithItsPosition) {
    test::Fill(profile, {{"General", "Seagull", "tastes like chicken"}, {"Colors", "fore", "red"}});
    profile.DumpAll();
    EXPECT_EQ(Shown().text,
              "000\tGeneral / Seagull = 'tastes like chicken'\t\n001\tColors / fore = 'red'\t\n");
    EXPECT_EQ(Shown().type, MB_ICONINFORMATION);
    EXPECT_EQ(Shown().caption, "profile_tests");
}

TEST_F(DumpTest, AllOnAnEmptyStoreShowsAnEmptyText) {
    profile.DumpAll();
    EXPECT_EQ(Shown().text, "");
}

TEST_F(DumpTest, AllRenumbersAfterADeletionAndShowsValuesVerbatim) {
    test::Fill(profile, {{"Gone", "k", "x"}, {"S", "q", "it's 100%"}, {"S", "e", ""}});
    // Names match whatever their case, so "gone" removes "Gone" and the records at 1 and 2 move to
    // 0 and 1. The quote and the percent sign in the first value must come out unchanged.
    profile.DeleteSection("gone");
    profile.DumpAll();
    EXPECT_EQ(Shown().text, "000\tS / q = 'it's 100%'\t\n001\tS / e = ''\t\n");
}

TEST_F(DumpTest, PositionsWidenPastThreeDigits) {
    // AddItem keeps repeated pairs, so this gives positions 0 to 1000, the last being the first
    // with four digits. The search text starts with the end of the line before, which proves that
    // nothing precedes the number.
    for (int i = 0; i < 1001; ++i) profile.AddItem("S", "k", "v");
    profile.DumpAll();
    EXPECT_NE(Shown().text.find("\t\n1000\tS / k = 'v'\t\n"), std::string::npos);
}

TEST_F(DumpTest, SectionListsMatchingRecordsUnderTheHeadingAsPassed) {
    test::Fill(profile, {{"General", "Seagull", "tastes like chicken"},
                         {"Colors", "fore", "red"},
                         {"GENERAL", "Other", "%d"}});
    // Matches both "General" and "GENERAL", while the heading keeps the spelling passed here.
    // Unlike DumpAll, the lines carry no position.
    profile.DumpSection("general");
    EXPECT_EQ(Shown().text, "Contents of section: general" + kRule +
                                "Seagull = 'tastes like chicken'\t\nOther = '%d'\t\n");
    EXPECT_EQ(Shown().type, MB_ICONINFORMATION);
}

TEST_F(DumpTest, SectionWithoutRecordsShowsTheHeadingAlone) {
    profile.DumpSection("General");
    EXPECT_EQ(Shown().text, "Contents of section: General" + kRule);
}

TEST_F(DumpTest, TextsAreWhatTheBoxesShowAndShowNoBox) {
    test::Fill(profile, {{"General", "Seagull", "tastes like chicken"}, {"Colors", "fore", "red"}});
    const std::string all = profile.DumpText();
    const std::string section = profile.DumpSectionText("general");
    // Has to come before the two dumps below, which record boxes of their own.
    EXPECT_TRUE(boxes.boxes.empty());
    profile.DumpAll();
    profile.DumpSection("general");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, all);
    EXPECT_EQ(boxes.boxes[1].text, section);
}

}  // namespace

}  // namespace zembrit
