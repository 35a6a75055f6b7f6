// SPDX-License-Identifier: MIT
// The writer and both readers share one limit for the length of a name as
// the file spells it, so that no file a save makes is one a load refuses.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "profile/NameCodec.h"

namespace zembrit {

using namespace detail;

using test::Record;

namespace {

// The record in the writer's form, spelled as the writer spells names; with a
// comment before it, a file only the document reader reads.
std::string FileOf(const Record& record, bool withComment) {
    const auto& [section, key, value] = record;
    const std::string sectionElement = EncodeElementName(section);
    const std::string keyElement = EncodeElementName(key);
    return "<xml>\r\n\t<" + sectionElement + ">\r\n" + (withComment ? "\t\t<!--c-->\r\n" : "") +
           "\t\t<" + keyElement + ">" + value + "</" + keyElement + ">\r\n\t</" + sectionElement +
           ">\r\n</xml>\r\n";
}

struct NameLimitCase {
    const char* what;
    Record record;
    bool fits;
};

TEST(NameLimit, TheWriterAndBothReadersTakeTheSameNames) {
    constexpr std::size_t kLimit = kMaxElementNameLength;
    // A space is written in 7 bytes, "_x0020_".
    const std::vector<NameLimitCase> cases = {
        {"a key at the limit", {"S", std::string(kLimit, 'k'), "v"}, true},
        {"a key one byte over", {"S", std::string(kLimit + 1, 'k'), "v"}, false},
        {"a section one byte over", {std::string(kLimit + 1, 's'), "k", "v"}, false},
        {"a key encoded to just under", {"S", std::string(kLimit / 7, ' '), "v"}, true},
        {"a key encoded to just over", {"S", std::string(kLimit / 7 + 1, ' '), "v"}, false},
    };
    const ComScope com;
    const test::BoxRecorder boxes;
    for (const auto& [what, record, fits] : cases) {
        SCOPED_TRACE(what);
        const test::TempDir dir;
        CProfile writer;
        writer.m_bAutoSave = false;
        test::Fill(writer, {record});
        EXPECT_EQ(writer.SaveAs(dir / "saved.xml"), fits);
        if (!fits) {
            EXPECT_NE(writer.GetErrorText().find("cannot be written as XML (its element name would "
                                                 "be longer than 10000000 bytes)"),
                      std::string::npos);
        }
        for (const bool withComment : {false, true}) {
            test::WriteBytes(dir / "p.xml", FileOf(record, withComment));
            CProfile reader;
            reader.m_bAutoSave = false;
            EXPECT_EQ(reader.Load(dir / "p.xml"), fits) << "with a comment: " << withComment;
            if (fits) {
                EXPECT_EQ(test::RecordsOf(reader).back(), record);
            }
        }
    }
}

}  // namespace

}  // namespace zembrit
