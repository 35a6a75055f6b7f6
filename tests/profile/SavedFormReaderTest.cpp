// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/XmlParser.h"
#include "profile/SavedFormReader.h"

namespace zembrit {

using namespace detail;

using test::Record;

namespace {

// Runs short saved texts through ReadSavedForm and ReadSavedFormFile and compares the outcome with
// what ReadXmlFile makes of the same text. Each reader hands its records to a callback from
// CollectInto, which fills a vector that the tests then compare. ReadDirectly first checks that
// reading from memory and reading from a file agree, then returns the result from memory. One
// table holds texts that must be accepted with exact records. The other holds texts that must be
// refused, many of them well-formed XML.
struct Reading {
    bool accepted = false;
    std::vector<Record> records;
};

// The callback holds a reference to the vector, so the vector must outlive it. Section and key
// arrive as views and are copied, so the records do not depend on the reader's memory.
AddRecord CollectInto(std::vector<Record>& records) {
    return [&records](std::string_view section, std::string_view key, std::string value) {
        records.emplace_back(std::string(section), std::string(key), std::move(value));
    };
}

// Read from memory, and from a file a few bytes at a time, so that every item
// crosses the edge of what has been read somewhere: the same answer either way.
Reading ReadDirectly(const std::string& text) {
    Reading whole;
    whole.accepted = ReadSavedForm(text, CollectInto(whole.records));
    test::TempDir dir;
    test::WriteBytes(dir / "p.xml", text);
    // A piece size of 1 splits every \r\n and every multi-byte character, while 4096 holds each
    // text here whole.
    for (const std::size_t pieceSize : {1, 2, 3, 5, 8, 13, 4096}) {
        Reading inPieces;
        inPieces.accepted =
            ReadSavedFormFile(dir / "p.xml", CollectInto(inPieces.records), pieceSize);
        EXPECT_EQ(inPieces.accepted, whole.accepted) << pieceSize << ": " << text;
        // After a refusal only the verdict must agree; what the callback had received by then is
        // left open.
        if (whole.accepted) {
            EXPECT_EQ(inPieces.records, whole.records) << pieceSize << ": " << text;
        }
    }
    return whole;
}

// A failed read is recorded as a test failure, but the records gathered so far are still returned.
std::vector<Record> ReadAsDocument(const std::string& text) {
    ComScope com;
    test::TempDir dir;
    test::WriteBytes(dir / "p.xml", text);
    std::vector<Record> records;
    XmlParseError error;
    EXPECT_TRUE(ReadXmlFile(dir / "p.xml", CollectInto(records), {}, error)) << text;
    return records;
}

// The records must bring their own two tabs and \r\n, since nothing is added between them.
std::string InWriterForm(const std::string& records) {
    return "<xml>\r\n\t<S>\r\n" + records + "\t</S>\r\n</xml>\r\n";
}

TEST(SavedFormReader, GivesWhatTheDocumentReaderGivesForTheWritersOwnForm) {
    // Expected records show the decoding: _x0020_ gives a blank, _x0000_ an empty name, and a line
    // break \r\n comes back as \n, while &#13; keeps its \r. S and s stay separate sections.
    const std::vector<std::pair<std::string, std::vector<Record>>> cases = {
        {"<xml>\r\n</xml>\r\n", {}},
        {"<xml>\r\n\t<S>\r\n\t</S>\r\n</xml>\r\n", {}},
        {InWriterForm("\t\t<k>v</k>\r\n\t\t<k></k>\r\n"), {{"S", "k", "v"}, {"S", "k", ""}}},
        {InWriterForm("\t\t<k>a &amp; &lt;b&gt; &quot;&apos; &#13;</k>\r\n"),
         {{"S", "k", "a & <b> \"' \r"}}},
        {InWriterForm("\t\t<k>one\r\ntwo\r\n</k>\r\n"), {{"S", "k", "one\ntwo\n"}}},
        {InWriterForm("\t\t<k> \t </k>\r\n\t\t<j>\r\n</j>\r\n"),
         {{"S", "k", " \t "}, {"S", "j", "\n"}}},
        {InWriterForm("\t\t<k>\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F</k>\r\n"),
         {{"S", "k", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F"}}},
        {"<xml>\r\n\t<Recent_x0020_List>\r\n\t\t<_x0031_st>v</_x0031_st>\r\n\t\t<_x0000_>e</"
         "_x0000_>\r\n\t</Recent_x0020_List>\r\n\t<_x0000_>\r\n\t\t<k.2-a_b>w</k.2-a_b>\r\n\t</"
         "_x0000_>\r\n</xml>\r\n",
         {{"Recent List", "1st", "v"}, {"Recent List", "", "e"}, {"", "k.2-a_b", "w"}}},
        // Names beyond ASCII, as the writer leaves them.
        {"<xml>\r\n\t<Gr\xC3\xB6\xC3\x9F>\r\n\t\t<\xC3\xA9>v</\xC3\xA9>\r\n"
         "\t\t<k\xCC\x80_x003A_\xE4\xB8\xAD>w</k\xCC\x80_x003A_\xE4\xB8\xAD>\r\n"
         "\t</Gr\xC3\xB6\xC3\x9F>\r\n</xml>\r\n",
         {{"Gr\xC3\xB6\xC3\x9F", "\xC3\xA9", "v"},
          {"Gr\xC3\xB6\xC3\x9F", "k\xCC\x80:\xE4\xB8\xAD", "w"}}},
        {"<xml>\r\n\t<S>\r\n\t\t<k>1</k>\r\n\t</S>\r\n\t<s>\r\n\t\t<K>2</K>\r\n\t</s>\r\n</"
         "xml>\r\n",
         {{"S", "k", "1"}, {"s", "K", "2"}}},
    };
    for (const auto& [text, records] : cases) {
        const Reading reading = ReadDirectly(text);
        // Checked apart from the records, because a refused text could also yield none and so
        // match the empty cases.
        EXPECT_TRUE(reading.accepted) << text;
        EXPECT_EQ(reading.records, records) << text;
        EXPECT_EQ(ReadAsDocument(text), records) << text;
    }
}

TEST(SavedFormReader, LeavesEverythingElseToTheDocumentReader) {
    // Most texts stray from the accepted form in one detail: &#65; is refused though &#13; is
    // accepted above. The text with \0 gives its length, 14, because a plain literal would end at
    // that byte.
    const std::vector<std::string> cases = {
        "",
        "<xml>\r\n</xml>",
        "<xml>\r\n</xml>\r\n\r\n",
        "<xml>\n\t<S>\n\t\t<k>v</k>\n\t</S>\n</xml>\n",
        "\xEF\xBB\xBF<xml>\r\n</xml>\r\n",
        "<?xml version=\"1.0\"?>\r\n<xml>\r\n</xml>\r\n",
        "<settings>\r\n</settings>\r\n",
        "<xml>\r\n<!-- c -->\r\n</xml>\r\n",
        InWriterForm("\t\t<!-- c -->\r\n"),
        InWriterForm("\t\t<![CDATA[x]]>\r\n"),
        InWriterForm("\t\t<?pi x?>\r\n"),
        InWriterForm("\t\ttext\r\n"),
        InWriterForm("\t\t<k a=\"1\">v</k>\r\n"),
        InWriterForm("\t\t<k >v</k>\r\n"),
        InWriterForm("\t\t<k/>\r\n"),
        InWriterForm("\t\t<k>v</j>\r\n"),
        InWriterForm("\t\t<k>v</kk>\r\n"),
        InWriterForm("\t\t<k><a>1</a></k>\r\n"),
        InWriterForm("\t\t<k>&#65;</k>\r\n"),
        InWriterForm("\t\t<k>&#xD;</k>\r\n"),
        InWriterForm("\t\t<k>&nbsp;</k>\r\n"),
        InWriterForm("\t\t<k>&amp</k>\r\n"),
        InWriterForm("\t\t<k>a\rb</k>\r\n"),
        InWriterForm("\t\t<k>a\nb</k>\r\n"),
        InWriterForm("\t\t<k>a>b</k>\r\n"),
        InWriterForm("\t\t<k>a\x01</k>\r\n"),
        InWriterForm("\t\t<k>\xFF</k>\r\n"),
        InWriterForm("\t\t<k>\xC3</k>\r\n"),
        InWriterForm("\t\t<k>\xC0\xAF</k>\r\n"),
        InWriterForm("\t\t<k>\xED\xA0\x80</k>\r\n"),
        InWriterForm("\t\t<k>\xEF\xBF\xBE</k>\r\n"),
        InWriterForm("\t\t<k>\xF4\x90\x80\x80</k>\r\n"),
        InWriterForm(std::string("\t\t<k>a\0b</k>\r\n", 14)),
        InWriterForm("\t\t<p:k>v</p:k>\r\n"),
        // Beyond ASCII, only what the writer leaves unescaped: name characters of every edition.
        InWriterForm("\t\t<\xF0\x90\x80\x80>v</\xF0\x90\x80\x80>\r\n"),
        InWriterForm("\t\t<\xCC\x80k>v</\xCC\x80k>\r\n"),
        InWriterForm("\t\t<k\xC3>v</k\xC3>\r\n"),
        InWriterForm("\t\t<k\xC2\xA0>v</k\xC2\xA0>\r\n"),
        InWriterForm("\t\t<1k>v</1k>\r\n"),
        InWriterForm("\t\t<k>v</k>\n"),
        InWriterForm("  <k>v</k>\r\n"),
        "<xml>\r\n\t<S>\r\n\t\t<k>v</k>\r\n</xml>\r\n",
    };
    // Each text must be refused eight times: once from memory and once for each of the seven piece
    // sizes.
    for (const std::string& text : cases) EXPECT_FALSE(ReadDirectly(text).accepted) << text;
}

}  // namespace

}  // namespace zembrit
