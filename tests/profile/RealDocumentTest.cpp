// SPDX-License-Identifier: MIT
// Files other programs wrote, read as profiles: each record checked by hand.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zembrit {

using test::Record;

namespace {

std::vector<Record> LoadDocument(const std::string& name) {
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
    // A copy, so that the load cannot touch the committed file.
    test::WriteBytes(dir / name, test::ReadBytes(std::string(PROFILE_DOCUMENTS) + "/" + name));
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_TRUE(profile.Load(dir / name)) << profile.GetErrorText();
    EXPECT_TRUE(boxes.boxes.empty());
    return test::RecordsOf(profile);
}

// fontconfig's own configuration: a document type declared outside the file,
// attributes, a comment inside a section.
TEST(RealDocument, AFontconfigFile) {
    const std::vector<Record> records = {
        {"description", "#text", "Set hintslight to hintstyle"},
        {"match", "#comment",
         "\n      This sort of configuration is available on the major desktop environments\n"
         "      and we don't have to break it with \"assign\" unconditionally. however, we\n"
         "      want to set something for others. So we use \"append\" here to get this working\n"
         "      in both cases so that most clients would takes a look at the first place only.\n"
         "    "},
        {"match", "edit", "hintslight"},
    };
    EXPECT_EQ(LoadDocument("fontconfig-hinting.conf"), records);
}

// An RSS feed in windows-1252 with CR LF line ends: typographic quotes, the
// euro sign and accented letters come out in UTF-8; an item's elements are
// flattened into one value.
TEST(RealDocument, AFeedInALegacyEncoding) {
    const std::vector<Record> records = {
        {"channel", "title", "Caf\xC3\xA9 Notes \xE2\x80\x94 \xE2\x80\x9Cthe\xE2\x80\x9D weekly"},
        {"channel", "link", "http://example.org/blog/"},
        {"channel", "description",
         "Beans, brewing & the price of a cup (\xE2\x82\xAC"
         "2.50)"},
        {"channel", "language", "fr-FR"},
        {"channel", "item",
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e, na\xC3\xAFvely"
         "http://example.org/blog/2006/03/creme"
         "<p>Sugar &amp; fire \xE2\x80\xA6 <em>carefully</em>.</p>"
         "http://example.org/blog/2006/03/creme"},
        {"channel", "item",
         "\xC2\xBF"
         "D\xC3\xB3nde est\xC3\xA1 el caf\xC3\xA9?"
         "Prices < \xE2\x82\xAC"
         "3 \xE2\x80\xA2 smiles > 0"},
    };
    EXPECT_EQ(LoadDocument("feed-windows-1252.xml"), records);
}

}  // namespace

}  // namespace zembrit
