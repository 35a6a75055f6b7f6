// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TestSupport.h"
#include "profile/SavedFormReader.h"

namespace zembrit {

using namespace detail;

using test::Record;

namespace {

// Saves random records through one profile, loads them with another and expects the same records
// in the writer's order. The texts are strung together from pieces that are awkward in XML, the
// keys sometimes being the special names for comments, CDATA and text. A running count of
// refusals, compared before and after each load, tells which reader took the file.
std::string RandomText(std::mt19937& random, std::size_t maxPieces) {
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    " ",
                                                    "  ",
                                                    "\t",
                                                    "\n",
                                                    "\r",
                                                    "\r\n",
                                                    "&",
                                                    "<",
                                                    ">",
                                                    "&amp;",
                                                    "]]>",
                                                    "--",
                                                    "-",
                                                    "\"",
                                                    "'",
                                                    "%s",
                                                    "_x0041_",
                                                    "_",
                                                    ":",
                                                    "#",
                                                    "1",
                                                    ".",
                                                    "\xC3\xA9",
                                                    "\xE2\x82\xAC",
                                                    "\xF0\x9F\x98\x80",
                                                    "<!--",
                                                    "?>",
                                                    "/",
                                                    "="};
    std::string text;
    // The length runs from 0 to maxPieces, so empty names and values occur too. Neighbouring
    // pieces can form new trouble, as "-" and "-" make "--".
    for (std::size_t n = random() % (maxPieces + 1); n > 0; --n) {
        text += pieces[random() % pieces.size()];
    }
    return text;
}

std::string RandomKey(std::mt19937& random) {
    // Three values in eight give a special key, enough for most runs of records to mix them with
    // ordinary ones.
    switch (random() % 8) {
        case 0:
            return "#comment";
        case 1:
            return "#cdata-section";
        case 2:
            return "#text";
        default:
            return RandomText(random, 4);
    }
}

// "#text" is left out on purpose: plain text does not send a file to the document reader.
bool HasMarkupKey(const std::vector<Record>& records) {
    return std::ranges::any_of(records, [](const Record& record) {
        return std::get<1>(record) == "#comment" || std::get<1>(record) == "#cdata-section";
    });
}

// Every file saved from records without comments or CDATA sections is read by
// the saved-form reader, never the document reader, and reads back the same.
TEST(RoundTrip, RandomStoresReadBackExactlyInTheWritersOrder) {
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
    // The fixed seed lets a failing round come back when the same build runs again.
    std::mt19937 random(4242);
    bool someFileRefused = false;
    for (int round = 0; round < 300; ++round) {
        std::vector<Record> records;
        for (std::size_t n = random() % 12; n > 0; --n) {
            // About one record in five goes to the section "Same", so sections with several
            // records, not always adjacent, are common. That is why the result is compared with
            // the writer's order and not the order of adding.
            records.emplace_back(random() % 5 == 0 ? "Same" : RandomText(random, 3),
                                 RandomKey(random), RandomText(random, 6));
        }
        {
            CProfile profile;
            profile.m_bAutoSave = false;
            test::Fill(profile, records);
            ASSERT_TRUE(profile.SaveAs(dir / "p.xml")) << profile.GetErrorText();
        }
        CProfile loaded;
        loaded.m_bAutoSave = false;
        // The count keeps growing across loads, so it is taken just before this one.
        const std::size_t refusals = SavedFormRefusals();
        ASSERT_TRUE(loaded.Load(dir / "p.xml")) << loaded.GetErrorText();
        ASSERT_EQ(test::RecordsOf(loaded), test::InWriterOrder(records))
            << test::ReadBytes(dir / "p.xml");
        const bool refused = SavedFormRefusals() != refusals;
        // Checked in one direction only: a store with a comment or CDATA key may go to either
        // reader.
        if (!HasMarkupKey(records)) {
            ASSERT_FALSE(refused) << "read as a document:\n" << test::ReadBytes(dir / "p.xml");
        }
        // Gathered over all rounds, because a count that did not move would let the check above
        // pass without proving anything.
        someFileRefused = someFileRefused || refused;
    }
    // The refusals are counted: a comment or CDATA section is left to the document reader.
    EXPECT_TRUE(someFileRefused);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace

}  // namespace zembrit
