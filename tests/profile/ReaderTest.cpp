// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/XmlParser.h"
#include "profile/ProfileReader.h"

namespace zembrit {

using namespace detail;

using test::Record;
using test::RecordsOf;
using test::TempDir;

namespace {

// ASCII text in UTF-16, after its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian = false) {
    // The mark is U+FEFF in the chosen byte order, and its bytes tell a reader which half of each
    // following pair comes first.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // ASCII needs only a zero high byte beside the character: '<' becomes 00 3C in big-endian
    // order and 3C 00 in little-endian. The braces build a string of two characters, so the NUL
    // counts as content and does not end it.
    for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// Each test gets its own fixture, so message boxes and files do not carry over from one test to
// the next. Members go in reverse order of declaration, which keeps `com` alive until the recorder
// and the directory are gone.
struct ReaderTest : ::testing::Test {
    ComScope com;
    test::BoxRecorder boxes;
    TempDir dir;

    // Writes the text over p.xml and reads it with a new profile, so a test can call this
    // repeatedly without old records showing up. Auto-save is off to keep the profile from writing
    // on its own. A failed load is noted with EXPECT because ASSERT cannot be used in a function
    // that returns a value; the records are returned even then.
    std::vector<Record> Load(const std::string& xml) {
        test::WriteBytes(dir / "p.xml", xml);
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_TRUE(profile.Load(dir / "p.xml")) << profile.GetErrorText();
        return RecordsOf(profile);
    }
};

// Each case pairs a document with its section, key and value records in document order. The root's
// name does not matter, attributes leave no record, and repeated sections or keys stay separate
// records. Nested elements flatten into the value, so <k><a>1</a><b>2</b></k> gives "12". Escaped
// names are decoded, so Recent_x0020_File_x0020_List becomes "Recent File List".
TEST_F(ReaderTest, MapsTheDocumentToRecords) {
    const std::vector<std::pair<std::string, std::vector<Record>>> cases = {
        {"<xml>\r\n</xml>\r\n", {}},
        {"<settings><Colors><fore>red</fore></Colors></settings>", {{"Colors", "fore", "red"}}},
        {"<xml><S/><T>  \n\t </T></xml>", {}},
        {"<xml><S><k></k></S><S><k/></S></xml>", {{"S", "k", ""}, {"S", "k", ""}}},
        {"<xml><S>hello<k>v</k></S></xml>", {{"S", "#text", "hello"}, {"S", "k", "v"}}},
        {"<xml><!--outside--><S><!-- c --></S><?pi x?>text</xml><!--after-->",
         {{"S", "#comment", " c "}}},
        {"<xml><S> <!-- c -->\n\t<?pi x?> </S></xml>",
         {{"S", "#comment", " c "}, {"S", "pi", "x"}}},
        {"<xml><S><k><a>1</a><b>2</b></k></S></xml>", {{"S", "k", "12"}}},
        {"<xml><S x='1'><k y='2'>v</k></S></xml>", {{"S", "k", "v"}}},
        {"<xml><S><k>1</k><k>2</k></S><S><k>3</k></S></xml>",
         {{"S", "k", "1"}, {"S", "k", "2"}, {"S", "k", "3"}}},
        {"<xml><general><Key>v</Key></general></xml>", {{"general", "Key", "v"}}},
        {"<xml><S><![CDATA[<raw>]]><?target content?></S></xml>",
         {{"S", "#cdata-section", "<raw>"}, {"S", "target", "content"}}},
        {"<xml><S><k>   </k><j>\r\n</j></S></xml>", {{"S", "k", "   "}, {"S", "j", "\n"}}},
        {"<xml><S><k>a &amp; &lt;b&gt; &#13;&#x41;</k></S></xml>", {{"S", "k", "a & <b> \rA"}}},
        {"<?xml version='1.0'?><!DOCTYPE xml><xml><S><p:k>v</p:k></S></xml>", {{"S", "p:k", "v"}}},
        {"<xml><Recent_x0020_File_x0020_List><_x0031_st>v</_x0031_st></"
         "Recent_x0020_File_x0020_List></xml>",
         {{"Recent File List", "1st", "v"}}},
        {"\xEF\xBB\xBF<xml><S><k>\xC3\xA9</k></S></xml>", {{"S", "k", "\xC3\xA9"}}},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><xml><S><k>v</k></S></xml>",
         {{"S", "k", "v"}}},
        // Each CDATA section is a node of its own, also next to another.
        {"<xml><S><![CDATA[a]]><![CDATA[b]]>c<![CDATA[d]]></S></xml>",
         {{"S", "#cdata-section", "a"},
          {"S", "#cdata-section", "b"},
          {"S", "#text", "c"},
          {"S", "#cdata-section", "d"}}},
        {"<xml><S><k><![CDATA[a]]><![CDATA[b]]></k></S></xml>", {{"S", "k", "ab"}}},
        // A value leaves out white space alone beside element children, at every depth.
        {"<xml><S><k>\n <a>1</a>\n <b> </b>\n</k></S></xml>", {{"S", "k", "1 "}}},
        {"<xml><S><k> <a>\n<c> x </c>\n</a> <b>\t</b> </k></S></xml>", {{"S", "k", " x \t"}}},
        {"<xml><S><k>a <b>v</b> c</k></S></xml>", {{"S", "k", "a v c"}}},
        {"<xml><S><k> <!--c--> <?pi x?> </k><j><![CDATA[ ]]> <a/></j></S></xml>",
         {{"S", "k", "   "}, {"S", "j", " "}}},
        {"<!DOCTYPE xml [<!ENTITY e ' '><!ENTITY f '<a>1</a>'>]>"
         "<xml><S><k>&e;&f;&e;</k><j>&e;x&e;</j></S></xml>",
         {{"S", "k", "1"}, {"S", "j", " x "}}},
    };
    // The document is streamed into the failure message because the loop gives no other sign of
    // which case broke.
    for (const auto& [xml, records] : cases) EXPECT_EQ(Load(xml), records) << xml;
    EXPECT_TRUE(boxes.boxes.empty());
}

// A hand-written escape of a character no saved file can hold reads as the
// text it is, so the store saves again.
TEST_F(ReaderTest, AnEscapeOfWhatXmlCannotCarryStaysAsWritten) {
    const std::string file =
        "<xml><S_x0000_><a_x0001_b>v</a_x0001_b><_xFFFE_>w</_xFFFE_></S_x0000_></xml>";
    const std::vector<Record> records = {{"S_x0000_", "a_x0001_b", "v"},
                                         {"S_x0000_", "_xFFFE_", "w"}};
    // Loaded here without the fixture's Load, because the same profile has to be saved afterwards.
    test::WriteBytes(dir / "p.xml", file);
    CProfile profile;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.Load(dir / "p.xml"));
    EXPECT_EQ(RecordsOf(profile), records);
    ASSERT_TRUE(profile.SaveAs(dir / "saved.xml")) << profile.GetErrorText();
    // Load copies the saved bytes to p.xml and reads them with a second profile. Equal records
    // show that a name such as S_x0000_ survives the write and the read without being decoded or
    // escaped into something else.
    EXPECT_EQ(Load(test::ReadBytes(dir / "saved.xml")), records);
}

TEST_F(ReaderTest, ReadsUtf16WithAByteOrderMark) {
    // In each byte order the document comes once without a declaration, where the mark alone must
    // settle the encoding, and once declaring UTF-16, a name that fits both orders.
    for (const bool bigEndian : {false, true}) {
        EXPECT_EQ(Load(Utf16("<xml><S><k>v</k></S></xml>", bigEndian)),
                  (std::vector<Record>{{"S", "k", "v"}}));
        EXPECT_EQ(Load(Utf16("<?xml version='1.0' encoding='UTF-16'?><xml><S><k>v</k></S></xml>",
                             bigEndian)),
                  (std::vector<Record>{{"S", "k", "v"}}));
    }
}

// The direct reader indexes sections as it goes; when the file turns out not
// to be in the writer's form, the document reader starts over from nothing.
TEST_F(ReaderTest, AFileLeavingTheWritersFormLateIsIndexedOnce) {
    // Sections A and B are complete and in the writer's layout before the comment appears, so both
    // have been taken in by the time the direct reader has to give up.
    test::WriteBytes(dir / "p.xml",
                     "<xml>\r\n\t<A>\r\n\t\t<k>1</k>\r\n\t</A>\r\n\t<B>\r\n\t\t<k>2</k>\r\n"
                     "\t</B>\r\n<!-- edited by hand -->\r\n</xml>\r\n");
    CProfile profile;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.Load(dir / "p.xml"));
    // The names differ in case from the file's <A> and <k>, so this also holds the lookup to
    // ignoring case.
    EXPECT_EQ(profile.GetString("a", "K"), "1");
    ASSERT_TRUE(profile.SaveAs(dir / "saved.xml"));
    EXPECT_EQ(Load(test::ReadBytes(dir / "saved.xml")),
              (std::vector<Record>{{"A", "k", "1"}, {"B", "k", "2"}}));
    // A section left over from the abandoned first pass would show here: after deleting A, the
    // count, the records and the section names must all agree that just B remains.
    profile.DeleteSection("A");
    EXPECT_EQ(profile.GetCount(), 1u);
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"B", "k", "2"}}));
    EXPECT_EQ(profile.GetSectionNames(), (std::vector<std::string>{"B"}));
}

// Far more distinct names than one of the parser's name dictionaries takes:
// read as a file of few names is, and as strictly.
TEST_F(ReaderTest, ManyDistinctNamesReadAsFewDo) {
    // The root stays unclosed so that the endings below can be added to the same text. It declares
    // the prefix p for every p:k element, while q is declared anew on each of them and goes out of
    // scope with it.
    std::string file = "<xml xmlns:p='urn:p'>";
    std::vector<Record> expected;
    // Each round adds two new element names, s0 and p:k0 in the first, which makes 80000 in all.
    // The number is also the value, so a record under a wrong name would be noticed.
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        file += "<s" + n + " xml:lang='en'><p:k" + n + " xmlns:q='urn:q' q:a='1'>" + n + "</p:k" +
                n + "></s" + n + ">";
        expected.emplace_back("s" + n, "p:k" + n, n);
    }
    EXPECT_EQ(Load(file + "</xml>"), expected);
    // Each mistake comes after the many names: a repeated attribute, an end tag that uses a name
    // already seen (s1) but not the open one, and two names that differ in prefix alone. A parser
    // that had lost track of names could let one of them through.
    for (const char* mistake : {"<t a='1' a='2'/>", "<t></s1>", "<p:t></q:t>"}) {
        test::WriteBytes(dir / "p.xml", file + mistake + "</xml>");
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_FALSE(profile.Load(dir / "p.xml")) << mistake;
    }
    // Elements with names too long for the parser's look-ahead, open while the
    // names run into many: the root and a section.
    const std::string root(100000, 'r');
    // Root and section are both open across all 20000 keys, and their end tags must still match
    // the start tags of 100000 characters each.
    const std::string section(100000, 's');
    std::string wrapped = "<" + root + "><" + section + ">";
    for (int i = 0; i < 20000; ++i) wrapped += "<k" + std::to_string(i) + "/>";
    // Every empty <k0/>, <k1/> and so on is a record with an empty value, so the count of records
    // equals the count of keys.
    EXPECT_EQ(Load(wrapped + "</" + section + "></" + root + ">").size(), 20000U);
}

TEST_F(ReaderTest, LoadingAgainReplacesTheRecords) {
    test::WriteBytes(dir / "a.xml", "<xml><A><k>1</k></A></xml>");
    test::WriteBytes(dir / "b.xml", "<xml><B><k>2</k></B></xml>");
    CProfile profile;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.Load(dir / "a.xml"));
    // The second load goes into the same profile: nothing of A may remain, and the profile's file
    // moves on to b.xml.
    ASSERT_TRUE(profile.Load(dir / "b.xml"));
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"B", "k", "2"}}));
    EXPECT_EQ(profile.GetFile(), dir / "b.xml");
}

TEST_F(ReaderTest, AMissingFileIsCreatedFromTheCurrentRecordsAndReadBack) {
    CProfile profile;
    profile.m_bAutoSave = false;
    // Added before the load: when the file is missing, Load writes what the profile holds and
    // keeps it, where loading an existing file would replace it.
    profile.AddItem("S", "k", "v");
    ASSERT_TRUE(profile.Load(dir / "new.xml"));
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"S", "k", "v"}}));
    // Compared byte for byte, because this is the writer's layout: CR LF line ends, one tab for a
    // section, two for a key, and a line end after the root.
    EXPECT_EQ(test::ReadBytes(dir / "new.xml"),
              "<xml>\r\n\t<S>\r\n\t\t<k>v</k>\r\n\t</S>\r\n</xml>\r\n");
}

// LoadFile reads exactly the path it is given: no default directory, and a
// missing file is an empty profile that only a save creates, there and nowhere else.
TEST_F(ReaderTest, LoadFileNeitherResolvesNorCreates) {
    test::WriteBytes(dir / "p.xml", "<xml><S><k>v</k></S></xml>");
    CProfile profile;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.LoadFile(dir / "p.xml"));
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"S", "k", "v"}}));

    // The first path lacks just the file, the second its directory too. Both loads succeed and
    // create nothing.
    for (const std::string& missing : {dir / "new.xml", dir / "gone/new.xml"}) {
        // Gives each round a record to lose. The count of zero below then proves that LoadFile
        // emptied the profile, which an already empty one could not show.
        profile.AddItem("Kept", "k", "v");
        ASSERT_TRUE(profile.LoadFile(missing)) << missing;
        EXPECT_EQ(profile.GetCount(), 0u);
        EXPECT_EQ(profile.GetFile(), missing);
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
    profile.AddItem("S", "k", "v");
    // The profile still points at gone/new.xml from the last round of the loop.
    EXPECT_FALSE(profile.Save());  // its directory is missing: nothing is written elsewhere
    EXPECT_EQ(test::FileNamesIn(dir), (std::vector<std::string>{"p.xml"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Every document that is not well-formed XML 1.0, whichever reader sees it first.
TEST_F(ReaderTest, AFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    // Puts a value into the exact layout the writer produces, so the bad bytes meet the direct
    // reader first. The one-line documents in the table are not in that layout.
    const auto inWriterForm = [](const std::string& value) {
        return "<xml>\r\n\t<S>\r\n\t\t<k>" + value + "</k>\r\n\t</S>\r\n</xml>\r\n";
    };
    // The case with a NUL gives its length, since a plain literal would be cut at the NUL: 26
    // characters of document, the NUL and 6 of <junk> make 33.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut off", "<xml><S><k>v</k></S"},
        {"empty", ""},
        {"not xml", "just text"},
        {"mismatched", "<xml><S></T></xml>"},
        {"two roots", "<xml><S><k>v</k></S></xml><xml><T><k>w</k></T></xml>"},
        {"text after the root", "<xml><S><k>v</k></S></xml>text"},
        {"NUL after the root", std::string("<xml><S><k>v</k></S></xml>\0<junk>", 33)},
        {"bare ampersand", "<xml><S><k>a & b</k></S></xml>"},
        {"undeclared entity", "<xml><S><k>&nbsp;</k></S></xml>"},
        {"not UTF-8, no declaration", "<xml><S><k>caf\xE9</k></S></xml>"},
        {"not UTF-8 in the writer's form", inWriterForm("caf\xE9")},
        {"truncated UTF-8 in the writer's form", inWriterForm("\xC3")},
        {"overlong UTF-8 in the writer's form", inWriterForm("\xC0\xAF")},
        {"surrogate in the writer's form", inWriterForm("\xED\xA0\x80")},
        {"U+FFFF in the writer's form", inWriterForm("\xEF\xBF\xBF")},
        {"raw control character", "<xml><S><k>a\x01b</k></S></xml>"},
        {"control character in the writer's form", inWriterForm("a\x01b")},
        {"reference to a control character", "<xml><S><k>&#1;</k></S></xml>"},
        {"]]> in text", "<xml><S><k>a]]>b</k></S></xml>"},
        {"-- in a comment", "<xml><S><!-- a -- b --></S></xml>"},
        {"duplicate attribute", "<xml><S a='1' a='2'><k>v</k></S></xml>"},
        {"< in an attribute value", "<xml><S a='<'><k>v</k></S></xml>"},
        {"unknown encoding", "<?xml version='1.0' encoding='x-no-such-encoding'?><xml/>"},
        {"UTF-8 mark, Latin-1 declared",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><xml><S><k>v</k></S></xml>"},
        {"UTF-16 mark, UTF-8 declared",
         Utf16("<?xml version='1.0' encoding='utf-8'?><xml><S><k>v</k></S></xml>")},
        {"UTF-16 big-endian mark, little-endian declared",
         Utf16("<?xml version='1.0' encoding='UTF-16LE'?><xml><S><k>v</k></S></xml>", true)},
    };
    for (const auto& [what, bytes] : cases) {
        // The recorder belongs to the fixture and spans all cases, so it is emptied to let each
        // case expect exactly one box.
        boxes.boxes.clear();
        test::WriteBytes(dir / "bad.xml", bytes);
        {
            CProfile profile;  // auto-save stays on: it must still not replace the file
            profile.AddItem("Kept", "k", "v");
            EXPECT_FALSE(profile.Load(dir / "bad.xml")) << what;
            // A failed load drops the record added before it, yet the profile keeps the path of
            // the file it could not read.
            EXPECT_EQ(profile.GetCount(), 0u);
            EXPECT_EQ(profile.GetFile(), dir / "bad.xml");
            EXPECT_NE(profile.GetErrorText().find(dir / "bad.xml"), std::string::npos);
        }
        // Checked after the inner block, when the profile's destructor has run and any save on the
        // way out would have happened. The directory listing also rules out a backup or temporary
        // file left beside the original.
        EXPECT_EQ(test::ReadBytes(dir / "bad.xml"), bytes) << what;
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"bad.xml"}) << what;
        // ASSERT, because the next lines read the first box and there must be one.
        ASSERT_EQ(boxes.boxes.size(), 1u) << what;
        EXPECT_EQ(boxes.boxes[0].text, "Unable to load file:  " + (dir / "bad.xml") +
                                           "\n\nPlease verify that the file exists.");
        EXPECT_EQ(boxes.boxes[0].type, MB_ICONEXCLAMATION);
    }
}

// An element with `count` attributes, each `attribute` with its number.
std::string Crowded(const std::string& attribute, std::size_t count) {
    // The running number keeps the names distinct, so the count is what is tested and not a
    // duplicate. Crowded("a", 2) gives <xml><S a0='u' a1='u'><k>v</k></S></xml>.
    std::string tag = "<xml><S";
    for (std::size_t i = 0; i < count; ++i) {
        tag += " " + attribute + std::to_string(i) + "='u'";
    }
    return tag + "><k>v</k></S></xml>";
}

// The parser takes time that grows with the square of the attributes of one
// element: beyond a limit, a document fails where the parser stands when it
// finds out, in or just after the element.
TEST_F(ReaderTest, AnElementWithMoreAttributesThanTheReaderTakesFailsWithTheReasonAndPlace) {
    // An empty reason means the load must succeed. Both limits are tried at the last count that
    // passes and at the next one, 476 and 477 attributes, 640 and 641 namespace declarations. The
    // last case has an attribute default from the document type, which must not make the load
    // fail.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Crowded("a", 476), ""},
        {Crowded("a", 477), "an element with more than 476 attributes"},
        {Crowded("xmlns:p", 640), ""},
        {Crowded("xmlns:p", 641), "more than 640 namespace declarations in scope"},
        {"<!DOCTYPE xml [<!ATTLIST S a CDATA 'x'>]><xml><S><k>v</k></S></xml>", ""},
    };
    for (const auto& [xml, reason] : cases) {
        test::WriteBytes(dir / "p.xml", xml);
        CProfile profile;
        profile.m_bAutoSave = false;
        // The message shows the first 60 characters, as these documents run to hundreds of
        // attributes.
        EXPECT_EQ(profile.Load(dir / "p.xml"), reason.empty()) << xml.substr(0, 60);
        if (reason.empty()) {
            EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"S", "k", "v"}}));
        } else {
            // The documents are a single line, so the line is certain; the column is left open
            // because it depends on where the parser stops.
            EXPECT_NE(profile.GetErrorText().find(": line 1, column "), std::string::npos);
            EXPECT_NE(profile.GetErrorText().find(reason), std::string::npos)
                << profile.GetErrorText();
        }
    }
}

TEST_F(ReaderTest, AMalformedFileNamesTheLineAndColumn) {
    test::WriteBytes(dir / "bad.xml", "<xml>\r\n\t<S>\r\n\t\t<k>v</j>\r\n</xml>\r\n");
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_FALSE(profile.Load(dir / "bad.xml"));
    EXPECT_NE(profile.GetErrorText().find("line 3, column"), std::string::npos)
        << profile.GetErrorText();
}

TEST_F(ReaderTest, ANameTheSystemCannotTakeIsReportedAndNothingIsCreated) {
    CProfile profile;
    // The length of 6 keeps the NUL inside the name. Were the path cut there, it would name a
    // missing file "p", which Load would create; the empty directory at the end rules that out.
    EXPECT_FALSE(profile.Load(dir / std::string("p\0.xml", 6)));
    EXPECT_NE(profile.GetErrorText().find("NUL"), std::string::npos) << profile.GetErrorText();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Unable to load file:  "));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ReaderTest, AnExplicitSaveAfterAFailedLoadWritesAsAsked) {
    test::WriteBytes(dir / "bad.xml", "<xml");
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_FALSE(profile.Load(dir / "bad.xml"));
    // The failed load leaves the profile empty but pointing at bad.xml, so this record is all that
    // Save then writes over the broken file.
    profile.AddItem("S", "k", "v");
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(Load(test::ReadBytes(dir / "bad.xml")), (std::vector<Record>{{"S", "k", "v"}}));
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A span as the text it covers: "kind|space|whole|content".
std::vector<std::string> SpanTexts(const std::string& file, const std::vector<FileSpan>& spans) {
    // A span that is reversed or runs past the end becomes a fixed text, so it shows as a mismatch
    // in the comparison instead of making substr throw.
    const auto text = [&file](const ByteSpan& span) {
        return span.begin <= span.end && span.end <= file.size()
                   ? file.substr(span.begin, span.end - span.begin)
                   : std::string("out of the file");
    };
    std::vector<std::string> texts;
    for (const FileSpan& span : spans) {
        texts.push_back((span.kind == FileSpan::Kind::Section ? "S|" : "R|") + text(span.space) +
                        "|" + text(span.whole) + "|" + text(span.content));
    }
    return texts;
}

// Sections come before their own records. Offsets count raw bytes, a byte-order mark included, and
// entities stay unexpanded: <k >&e;</k > has the content "&e;". The space is the white space just
// before an element, "\n  " for <A> in the first case. An empty element such as <B/> has empty
// content, and a processing instruction's content includes its target.
TEST(Reader, GivesWhereEachSectionAndRecordStandsInTheFile) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"<xml>\n  <A>\n    <k>v</k>\n    <!-- c -->\n  </A>\n</xml>\n",
         {"S|\n  |<A>\n    <k>v</k>\n    <!-- c -->\n  </A>|\n    <k>v</k>\n    <!-- c -->\n  ",
          "R|\n    |<k>v</k>|v", "R|\n    |<!-- c -->| c "}},
        {"<!-- top --><xml a='1'><A x='y'>hi <k a='1'/><![CDATA[<x>]]><?p d?></A><B/>"
         "<C><k>a<b>\n</b></k></C></xml>",
         {"S||<A x='y'>hi <k a='1'/><![CDATA[<x>]]><?p d?></A>|hi <k a='1'/><![CDATA[<x>]]><?p d?>",
          "R||hi |hi ", "R||<k a='1'/>|", "R||<![CDATA[<x>]]>|<x>", "R||<?p d?>|p d", "S||<B/>|",
          "S||<C><k>a<b>\n</b></k></C>|<k>a<b>\n</b></k>", "R||<k>a<b>\n</b></k>|a<b>\n</b>"}},
        {"\xEF\xBB\xBF<!DOCTYPE xml [<!ENTITY e '<a>1</a>'>]>\r\n<xml>\r\n\t<A><k >&e;&amp;"
         "\xC3\xA9</k ></A>\r\n</xml>",
         {"S|\r\n\t|<A><k >&e;&amp;\xC3\xA9</k ></A>|<k >&e;&amp;\xC3\xA9</k >",
          "R||<k >&e;&amp;\xC3\xA9</k >|&e;&amp;\xC3\xA9"}},
        // Long text beyond ASCII, which the parser hands over in pieces.
        {"<xml><A>" + Repeat("\xC3\xA9", 450) + "<k>" + Repeat("\xC3\xA9", 300) + "</k></A></xml>",
         {"S||<A>" + Repeat("\xC3\xA9", 450) + "<k>" + Repeat("\xC3\xA9", 300) + "</k></A>|" +
              Repeat("\xC3\xA9", 450) + "<k>" + Repeat("\xC3\xA9", 300) + "</k>",
          "R||" + Repeat("\xC3\xA9", 450) + "|" + Repeat("\xC3\xA9", 450),
          "R||<k>" + Repeat("\xC3\xA9", 300) + "</k>|" + Repeat("\xC3\xA9", 300)}},
        // The bytes of a file in another encoding are not its text's.
        {"<?xml version='1.0' encoding='iso-8859-1'?><xml><A><k>caf\xE9</k></A></xml>", {}},
    };
    TempDir dir;
    for (const auto& [file, expected] : cases) {
        test::WriteBytes(dir / "p.xml", file);
        std::vector<FileSpan> spans;
        XmlParseError error;
        std::size_t records = 0;
        // The callback only counts. That count separates the last case, which is read but yields
        // no spans, from a file in which nothing was found.
        ASSERT_TRUE(ReadXmlFile(
            dir / "p.xml",
            [&records](std::string_view, std::string_view, const std::string&) { ++records; }, {},
            error, &spans))
            << error.reason;
        EXPECT_GT(records, 0u) << file;
        EXPECT_EQ(SpanTexts(file, spans), expected) << file;
    }
}

// Uses plain TEST, since the fixture would set up the runtime that has to be absent here. The
// document is one line and not in the writer's layout, so it is left to the document reader.
TEST(Reader, WithoutTheComponentRuntimeTheDocumentCannotBeCreated) {
    test::BoxRecorder boxes;
    TempDir dir;
    test::WriteBytes(dir / "p.xml", "<xml><S><k>v</k></S></xml>");
    {
        CProfile profile;
        EXPECT_FALSE(profile.Load(dir / "p.xml"));
        EXPECT_EQ(profile.GetCount(), 0u);
    }
    // The profile is gone by now with auto-save left on, and the file must still hold its bytes.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Failed to load DOM. Missing MSXML.DLL?");
    EXPECT_EQ(boxes.boxes[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(test::ReadBytes(dir / "p.xml"), "<xml><S><k>v</k></S></xml>");
}

}  // namespace

}  // namespace zembrit
