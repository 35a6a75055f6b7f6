// SPDX-License-Identifier: MIT
// Documents in every encoding the C library converts: the records come out in
// UTF-8, names included. The bytes of each document are made here by iconv,
// from the same text in UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "TestSupport.h"

namespace zembrit {

using test::Record;

namespace {

// Loads documents whose bytes are made from UTF-8 text and checks either the single record that
// comes out or the reason and place given for a failure. DocumentFor wraps a record in XML that
// declares the encoding, Convert turns that text into the encoding's bytes, and each test writes
// them to p.xml and loads it into a fresh CProfile. Broken input is spelled out byte by byte,
// since iconv would refuse to produce it. Convert records a test failure and returns what it has
// instead of throwing, so a name iconv lacks fails the test without ending the loop over the
// cases.
std::string Convert(const std::string& utf8, const std::string& encoding) {
    const iconv_t converter = iconv_open(encoding.c_str(), "UTF-8");
    // iconv_open reports failure as the value -1 in a handle type, so the handle is compared as an
    // integer.
    if (reinterpret_cast<std::intptr_t>(converter) == -1) {
        ADD_FAILURE() << "iconv cannot make " << encoding;
        return {};
    }
    std::string in = utf8;
    // Room for the widest result: UTF-32 spends 4 bytes on a character and 4 on a byte order mark,
    // so one ASCII letter needs 8 of the 24 bytes it is given here.
    std::string out(8 * utf8.size() + 16, '\0');
    char* inPos = in.data();
    char* outPos = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    // The second call, with no input, writes whatever returns a stateful encoding such as
    // ISO-2022-JP to its initial state. It runs only when the whole text was converted.
    if (iconv(converter, &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(converter, nullptr, nullptr, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "iconv cannot write the text in " << encoding;
    }
    iconv_close(converter);
    // iconv lowers outLeft as it writes, so the difference is the length produced. The end can't
    // be found by looking for a zero byte, as UTF-16 and UTF-32 text is full of them.
    out.resize(out.size() - outLeft);
    return out;
}

// The encoding name serves twice, as iconv's target and as the name in the XML declaration, so
// both sides must know it by that spelling.
struct EncodingCase {
    std::string encoding;
    Record record;  // in UTF-8
};

// Section and key become element names and nothing is escaped, so a record must hold valid XML
// names and a value without markup.
std::string DocumentFor(const EncodingCase& encoded) {
    const auto& [section, key, value] = encoded.record;
    return "<?xml version='1.0' encoding='" + encoded.encoding + "'?>\n<xml><" + section + "><" +
           key + ">" + value + "</" + key + "></" + section + "></xml>\n";
}

struct EncodingTest : ::testing::Test {
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
};

TEST_F(EncodingTest, EveryDeclaredEncodingIsReadAsUtf8) {
    const std::string cafe = "caf\xC3\xA9";
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    const std::string korean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";
    // Each text keeps to characters its encoding has: the euro sign is in windows-1252 and
    // ISO-8859-15 but not in ISO-8859-1. The four-byte character in the UTF-16 row takes a
    // surrogate pair there. Plain UTF-16 and UTF-32 start with a byte order mark, the LE and BE
    // forms do not. In IBM037, an EBCDIC code page, even the XML declaration is not ASCII.
    const std::vector<EncodingCase> cases = {
        {"UTF-8", {"Caf\xC3\xA9", "cl\xC3\xA9", "\xE2\x82\xAC 5"}},
        {"ISO-8859-1", {"Caf\xC3\xA9", "cl\xC3\xA9", cafe}},
        {"windows-1252", {"Caf\xC3\xA9", "cl\xC3\xA9", "\xE2\x82\xAC 5 \xE2\x80\x94 " + cafe}},
        {"ISO-8859-15", {"Caf\xC3\xA9", "cl\xC3\xA9", "\xE2\x82\xAC 5"}},
        {"windows-1251", {russian, russian, russian}},
        {"KOI8-R", {russian, russian, russian}},
        {"Shift_JIS", {japanese, japanese, japanese}},
        {"EUC-JP", {japanese, japanese, japanese}},
        {"ISO-2022-JP", {japanese, japanese, japanese}},
        {"Big5", {chinese, chinese, chinese}},
        {"GB2312", {chinese, chinese, chinese}},
        {"GB18030", {chinese, chinese, chinese}},
        {"EUC-KR", {korean, korean, korean}},
        {"UTF-16", {"S", japanese, "\xF0\x9F\x98\x80"}},
        {"UTF-16LE", {"S", japanese, cafe}},
        {"UTF-16BE", {"S", japanese, cafe}},
        {"UTF-32", {"S", japanese, "\xF0\x9F\x98\x80"}},
        {"UTF-32LE", {"S", japanese, cafe}},
        {"UTF-32BE", {"S", japanese, cafe}},
        {"IBM037", {"Caf\xC3\xA9", "k", cafe}},
        {"macintosh", {"Caf\xC3\xA9", "k", cafe}},
    };
    for (const EncodingCase& encoded : cases) {
        test::WriteBytes(dir / "p.xml", Convert(DocumentFor(encoded), encoded.encoding));
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_TRUE(profile.Load(dir / "p.xml"))
            << encoded.encoding << ": " << profile.GetErrorText();
        // Comparing the whole list also catches a surplus record, not just a wrong one.
        EXPECT_EQ(test::RecordsOf(profile), std::vector<Record>{encoded.record})
            << encoded.encoding;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EncodingTest, AnUnknownEncodingIsALoadFailureThatNamesIt) {
    test::WriteBytes(dir / "p.xml", "<?xml version='1.0' encoding='x-no-such-encoding'?><xml/>");
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_FALSE(profile.Load(dir / "p.xml"));
    EXPECT_NE(profile.GetErrorText().find("x-no-such-encoding"), std::string::npos)
        << profile.GetErrorText();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Bytes the declared encoding has no character for: the reason is the
// conversion's, and the parser prints nothing of its own.
TEST_F(EncodingTest, BytesNotInTheDeclaredEncodingAreALoadFailureThatSaysSo) {
    // The first two begin with one whole character. Then 0x82 is a lead byte whose next byte is
    // the '<' of the end tag, 0xFF starts nothing in EUC-JP, and 0xE9 announces a three-byte UTF-8
    // sequence that never follows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Shift_JIS", "\x82\xA0\x82"},
        {"EUC-JP", "\xA4\xA2\xFF"},
        {"UTF-8", "caf\xE9"},
    };
    for (const auto& [encoding, bytes] : cases) {
        test::WriteBytes(dir / "p.xml", "<?xml version='1.0' encoding='" + encoding +
                                            "'?><xml><S><k>" + bytes + "</k></S></xml>");
        CProfile profile;
        profile.m_bAutoSave = false;
        ::testing::internal::CaptureStderr();
        // Only the load runs while stderr is captured, and the capture must be ended in each round
        // before the next one starts.
        EXPECT_FALSE(profile.Load(dir / "p.xml")) << encoding;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << encoding;
        EXPECT_NE(profile.GetErrorText().find("line 1, column "), std::string::npos)
            << encoding << ": " << profile.GetErrorText();
    }
}

// The place of a mistake is counted in characters of the text, whatever its encoding.
TEST_F(EncodingTest, AMistakeIsPlacedInCharactersWhateverTheEncoding) {
    const std::string text =
        "<?xml version='1.0' encoding='%'?>\n<xml>\n\t<S>\n\t\t<k>caf\xC3\xA9\xC3\xA9</j>\n"
        "</xml>\n";
    for (const std::string encoding : {"UTF-8", "UTF-16", "UTF-32", "windows-1252"}) {
        std::string declared = text;
        declared.replace(declared.find('%'), 1, encoding);
        test::WriteBytes(dir / "p.xml", Convert(declared, encoding));
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_FALSE(profile.Load(dir / "p.xml")) << encoding;
        EXPECT_NE(profile.GetErrorText().find(": line 4, column 15: "), std::string::npos)
            << encoding << ": " << profile.GetErrorText();
    }
}

// Bytes that stop converting, or a character cut off at the end of the file,
// are placed where the text they end stops, and said to be what they are.
TEST_F(EncodingTest, BytesThatDoNotConvertArePlacedWhereTheTextStops) {
    const std::string lines = "<xml>\n<S>\n<k>ab";
    const std::string rest = "cd</k>\n</S>\n</xml>\n";
    // iconv writes no byte order mark for UTF-16LE, so it is put in front by hand. There is no XML
    // declaration, which leaves the mark to tell the encoding.
    const std::string utf16 = "\xFF\xFE" + Convert(lines + rest, "UTF-16LE");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xFF\xFE" + Convert(lines, "UTF-16LE") + std::string("\x00\xD8", 2) +
             Convert(rest, "UTF-16LE"),
         ": line 3, column 6: input conversion failed"},
        {utf16 + std::string(1, '\0'),
         ": line 6, column 1: the file ends in the middle of a character"},
        {utf16.substr(0, utf16.size() - 1),
         ": line 5, column 7: the file ends in the middle of a character"},
        {"<?xml version='1.0' encoding='Shift_JIS'?>\n<xml>\n<S>\n<k>\x82\xA0\x82</k></S></xml>",
         ": line 4, column 5: input conversion failed"},
    };
    for (const auto& [bytes, reason] : cases) {
        test::WriteBytes(dir / "p.xml", bytes);
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_FALSE(profile.Load(dir / "p.xml")) << reason;
        EXPECT_NE(profile.GetErrorText().find(reason), std::string::npos) << reason << "\n"
                                                                          << profile.GetErrorText();
    }
}

}  // namespace

}  // namespace zembrit
