// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "TestSupport.h"
#include "profile/SpeedTricks.h"

namespace zembrit {

using namespace detail;

using test::ReadBytes;
using test::TempDir;

namespace {

// Saves `records` to a fresh file and returns its bytes.
std::string SavedBytes(const std::vector<test::Record>& records) {
    TempDir dir;
    CProfile profile;
    // With auto-save off, the destructor does not write the file again after SaveAs. `profile` is
    // declared after `dir`, so it is also destroyed before it.
    profile.m_bAutoSave = false;
    test::Fill(profile, records);
    // ASSERT_TRUE cannot stand here because it returns without a value, so a failed save is
    // recorded and the read still goes ahead.
    EXPECT_TRUE(profile.SaveAs(dir / "p.xml"));
    return ReadBytes(dir / "p.xml");
}

TEST(Writer, EmptyStoreIsTheFifteenByteDocument) {
    EXPECT_EQ(SavedBytes({}), "<xml>\r\n</xml>\r\n");
}

// "general" joins the section first spelled "General", so Colour is written under that spelling
// and ahead of Window, although it was added last.
TEST(Writer, GroupsSectionsByFirstOccurrenceAndSpelling) {
    EXPECT_EQ(SavedBytes({{"General", "Seagull", "tastes like chicken"},
                          {"Window", "Left", "10"},
                          {"general", "Colour", "red"}}),
              "<xml>\r\n"
              "\t<General>\r\n"
              "\t\t<Seagull>tastes like chicken</Seagull>\r\n"
              "\t\t<Colour>red</Colour>\r\n"
              "\t</General>\r\n"
              "\t<Window>\r\n"
              "\t\t<Left>10</Left>\r\n"
              "\t</Window>\r\n"
              "</xml>\r\n");
}

// Both records with key k are written, in the order they were added, and an empty value gives an
// open and a close tag with nothing between. The record in the empty section is left out without
// making the save fail.
TEST(Writer, DuplicateKeysEmptyValuesAndTheEmptySection) {
    EXPECT_EQ(SavedBytes({{"S", "k", "1"}, {"", "dropped", "x"}, {"S", "k", ""}}),
              "<xml>\r\n\t<S>\r\n\t\t<k>1</k>\r\n\t\t<k></k>\r\n\t</S>\r\n</xml>\r\n");
}

TEST(Writer, RecordLines) {
    // An XML parser turns a literal CR or CRLF into a single LF. That is why a CR in a value is
    // written as &#13; while an LF can be written as CRLF and still read back as LF. A comment may
    // not contain "--" and a CDATA section ends at "]]>", so such values fall back to an element
    // whose name spells '#' as _x0023_.
    const std::vector<std::pair<test::Record, std::string>> cases = {
        {{"S", "k", "a & b < c > d"}, "<k>a &amp; b &lt; c &gt; d</k>"},
        {{"S", "k", "one\ntwo"}, "<k>one\r\ntwo</k>"},
        {{"S", "k", "cr\rcrlf\r\n"}, "<k>cr&#13;crlf&#13;\r\n</k>"},
        {{"S", "k", "'quotes\" %s\t"}, "<k>'quotes\" %s\t</k>"},
        {{"S", "Recent File List", "x"},
         "<Recent_x0020_File_x0020_List>x</Recent_x0020_File_x0020_List>"},
        {{"S", "#comment", " note "}, "<!-- note -->"},
        {{"S", "#comment", "a--b"}, "<_x0023_comment>a--b</_x0023_comment>"},
        {{"S", "#cdata-section", "<raw>"}, "<![CDATA[<raw>]]>"},
        {{"S", "#cdata-section", "x]]>y"}, "<_x0023_cdata-section>x]]&gt;y</_x0023_cdata-section>"},
        {{"S", "#text", "t"}, "<_x0023_text>t</_x0023_text>"},
    };
    for (const auto& [record, line] : cases) {
        EXPECT_EQ(SavedBytes({record}),
                  "<xml>\r\n\t<S>\r\n\t\t" + line + "\r\n\t</S>\r\n</xml>\r\n")
            << std::get<1>(record);
    }
}

TEST(Writer, EscapesACharacterWhereverItStandsInALongValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<", "&lt;"},   {">", "&gt;"},  {"&", "&amp;"},   {"\t", "\t"},
        {"\r", "&#13;"}, {"\n", "\r\n"}, {"\x7F", "\x7F"}, {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& [character, written] : cases) {
        std::vector<test::Record> records;
        std::string expected = "<xml>\r\n\t<S>\r\n";
        // Each record has 20 plain bytes with the character at offset `at`, so 0 to 20 gives 21
        // records; at 3 the value is "aaa", the character, then 17 b's. Code that scans several
        // bytes at a time has to find the character at each of these offsets.
        for (std::size_t at = 0; at <= 20; ++at) {
            const std::string before(at, 'a');
            const std::string after(20 - at, 'b');
            records.push_back({"S", "k", before + character + after});
            expected += "\t\t<k>" + before + written + after + "</k>\r\n";
        }
        EXPECT_EQ(SavedBytes(records), expected + "\t</S>\r\n</xml>\r\n") << written;
    }
}

// The document is written in pieces: a record that ends on, just before or
// just after the end of a piece, or spans several, comes out whole.
TEST(Writer, RecordsAroundTheEndOfAPiece) {
    constexpr std::size_t kPiece = kIoPieceSize;
    const std::string before = "<xml>\r\n\t<S>\r\n\t\t<k>";
    const std::string after = "</k>\r\n\t</S>\r\n</xml>\r\n";
    // The plain length that makes the record's line break the last byte of the first piece.
    // `before` has 18 bytes and "</k>\r\n" has 6, so this is kPiece - 24.
    const std::size_t recordEnd = kPiece - before.size() - std::string("</k>\r\n").size();
    struct Case {
        std::size_t plainLength;
        std::string tail;
        std::string writtenTail;
    };
    // In the "&b" case '&' falls two bytes before the end of the piece, so "&a" closes it and
    // "mp;" opens the next. In the "\n" case the CR is the last byte of one piece and the LF the
    // first of the next.
    const std::vector<Case> cases = {
        {recordEnd, "", ""},
        {recordEnd - 1, "", ""},
        {recordEnd + 1, "", ""},
        {kPiece - before.size() - after.size(), "", ""},  // the document fills one piece
        {kPiece - before.size() - 2, "&b", "&amp;b"},
        {kPiece - before.size() - 1, "\n", "\r\n"},
        {3 * kPiece, "", ""},
    };
    for (const auto& [plainLength, tail, writtenTail] : cases) {
        const std::string plain(plainLength, 'a');
        std::string expected = before;
        expected.append(plain).append(writtenTail).append(after);
        // Not EXPECT_EQ: it would print both documents, megabytes long.
        EXPECT_TRUE(SavedBytes({{"S", "k", plain + tail}}) == expected)
            << plainLength << " plain bytes, then \"" << tail << '"';
    }
}

TEST(Writer, SavingTwiceGivesTheSameBytes) {
    TempDir dir;
    CProfile profile;
    profile.m_bAutoSave = false;
    test::Fill(profile, {{"B", "k", "1"}, {"A", "k", "2"}, {"b", "j", "3"}});
    ASSERT_TRUE(profile.SaveAs(dir / "p.xml"));
    const std::string first = ReadBytes(dir / "p.xml");
    // Save takes no name and writes to the one SaveAs was given.
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadBytes(dir / "p.xml"), first);
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

TEST(Writer, SaveWithoutAFileNameOrDirectoryFails) {
    TempDir dir;
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_FALSE(profile.Save());
    EXPECT_FALSE(profile.GetErrorText().empty());

    std::filesystem::create_directory(dir / "sub");
    ASSERT_TRUE(profile.SaveAs(dir / "sub/p.xml"));
    // The profile still holds a file name whose directory is now gone; Save must fail without
    // creating that directory again.
    std::filesystem::remove_all(dir / "sub");
    EXPECT_FALSE(profile.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
    // An exception leaving the destructor would end the whole test program, so reaching the next
    // test is the check here.
    profile.m_bAutoSave = true;  // the destructor's save fails quietly too
}

// The save stops at the first record in the file's order that XML cannot
// carry, and names it, the field and what stands where.
TEST(Writer, RefusesWhatXmlCannotCarryAndKeepsTheOldFile) {
    // Byte positions count from 0 within the field, so the 0x07 after "bell" is at byte 4. The NUL
    // case passes its length because a string built from a plain literal would stop at the NUL. ED
    // A0 80 would encode a surrogate, which UTF-8 forbids, while EF BF BE is well-formed UTF-8 for
    // a character that XML excludes.
    const std::vector<std::pair<test::Record, std::string>> cases = {
        {{"S", "k", "bell\x07"},
         "record [S] k: the value cannot be written as XML (control character 0x07 at byte 4)"},
        {{"S", "k", "bad \xFF utf-8"},
         "record [S] k: the value cannot be written as XML (byte 0xFF at byte 4 is not valid "
         "UTF-8)"},
        {{"S", "k\x01", "v"},
         "record [S] k\x01: the key cannot be written as XML (control character 0x01 at byte 1)"},
        {{"S\x1F", "k", "v"},
         "record [S\x1F] k: the section name cannot be written as XML (control character 0x1F "
         "at byte 1)"},
        {{"S", "k", std::string("nul\0", 4)},
         "record [S] k: the value cannot be written as XML (control character 0x00 at byte 3)"},
        {{"S", "k", "\xED\xA0\x80"},
         "record [S] k: the value cannot be written as XML (byte 0xED at byte 0 is not valid "
         "UTF-8)"},
        {{"S", "k", "\xEF\xBF\xBE"},
         "record [S] k: the value cannot be written as XML (character U+FFFE at byte 0 is not "
         "allowed in XML)"},
        {{"S", "#comment", "a\x01"},
         "record [S] #comment: the value cannot be written as XML (control character 0x01 at "
         "byte 1)"},
        {{"Old", "#cdata-section", "\x02"},
         "record [Old] #cdata-section: the value cannot be written as XML (control character "
         "0x02 at byte 0)"},
    };
    for (const auto& [record, why] : cases) {
        TempDir dir;
        CProfile profile;
        profile.m_bAutoSave = false;
        profile.AddItem("Old", "k", "v");
        ASSERT_TRUE(profile.SaveAs(dir / "p.xml"));
        const std::string before = ReadBytes(dir / "p.xml");
        // The bad record comes with a good one in Old, so the store differs from the file and a
        // partly written save would show in the bytes compared below.
        test::Fill(profile, {record, {"Old", "later", "w"}});
        EXPECT_FALSE(profile.Save());
        EXPECT_EQ(profile.GetErrorText(), dir / "p.xml" + ": not saved: " + why);
        EXPECT_EQ(ReadBytes(dir / "p.xml"), before);
        // A second name in the directory would mean the failed save had left a temporary file
        // behind.
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
    }
}

// Sections are written by first occurrence: a later record of the first
// section is reached before an earlier one of the next.
TEST(Writer, NamesTheRecordWhereTheSaveStopped) {
    TempDir dir;
    CProfile profile;
    profile.m_bAutoSave = false;
    // The order of writing is Old k, Old later, S k, so 0x02 is reported although the record with
    // 0x01 was added before it.
    test::Fill(profile, {{"Old", "k", "v"}, {"S", "k", "\x01"}, {"Old", "later", "\x02"}});
    EXPECT_FALSE(profile.SaveAs(dir / "p.xml"));
    EXPECT_EQ(profile.GetErrorText(),
              dir / "p.xml" +
                  ": not saved: record [Old] later: the value cannot be written as XML (control "
                  "character 0x02 at byte 0)");
}

TEST(Writer, KeepsPermissionBitsAndReplacesTheFileALinkNames) {
    TempDir dir;
    CProfile profile;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.SaveAs(dir / "real.xml"));
    // Under the common umask of 022 a new file would get 0644, so finding 0640 after the second
    // save shows that the bits were carried over.
    ASSERT_EQ(chmod((dir / "real.xml").c_str(), 0640), 0);
    // The target is relative, so it is resolved from the link's own directory.
    std::filesystem::create_symlink("real.xml", dir / "link.xml");
    profile.AddItem("S", "k", "v");
    ASSERT_TRUE(profile.SaveAs(dir / "link.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xml"));
    EXPECT_NE(ReadBytes(dir / "real.xml").find("<k>v</k>"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((dir / "real.xml").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(Writer, AWriteBeyondTheFileSizeLimitThrowsAndLeavesTheOldFile) {
    TempDir dir;
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        profile.AddItem("Old", "k", "v");
        ASSERT_TRUE(profile.SaveAs(dir / "p.xml"));
    }
    const std::string before = ReadBytes(dir / "p.xml");
    // The size limit is set in a child process so that it does not bind the rest of the test
    // program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process; when it is ignored, the write beyond the limit
        // fails with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        CProfile profile;
        profile.m_bAutoSave = false;
        // The value alone is ten times the limit of 100 bytes, so the document cannot fit.
        profile.AddItem("S", "k", std::string(1000, 'x'));
        try {
            profile.SaveAs(dir / "p.xml");
        } catch (const CFileException& error) {
            // Exit status 0 means the expected exception, 2 one with another error or cause, and 1
            // below that SaveAs returned at all. _exit runs no destructors, so the child's copy of
            // `dir` does nothing to the directory the parent still checks.
            _exit(error.m_lOsError == EFBIG && error.m_cause == CFileException::diskFull ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited, so this must be checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the failed write was reported as success";
    EXPECT_EQ(ReadBytes(dir / "p.xml"), before);
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

TEST(Writer, DestructorSavesOnlyWhenAutoSaveIsSet) {
    TempDir dir;
    {
        // The flag is left as constructed, so this block also checks that auto-save is on by
        // default. The braces run the destructor before the file is read.
        CProfile profile;
        ASSERT_TRUE(profile.SaveAs(dir / "p.xml"));
        profile.AddItem("S", "k", "kept");
    }
    EXPECT_NE(ReadBytes(dir / "p.xml").find("kept"), std::string::npos);
    {
        CProfile profile;
        // Saving the empty store overwrites the record kept above, so the bare document expected
        // at the end shows that the destructor added nothing.
        ASSERT_TRUE(profile.SaveAs(dir / "p.xml"));
        profile.m_bAutoSave = false;
        profile.AddItem("S", "k", "discarded");
    }
    EXPECT_EQ(ReadBytes(dir / "p.xml"), "<xml>\r\n</xml>\r\n");
}

}  // namespace

}  // namespace zembrit
