// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "TestSupport.h"
#include "profile/NameCodec.h"
#include "profile/NameRule.h"
#include "profile/XmlText.h"

namespace zembrit {

using namespace detail;

namespace {

// Each row is read both ways, as name to element and back. A character that cannot stand where it
// is becomes "_x" with four hex digits and "_", or eight digits above FFFF. An underscore is
// escaped only where the result would read as an escape: "_x0041:" without that would become
// "_x0041_x003A_", whose start decodes to "A".
const std::vector<std::pair<std::string, std::string>> kEncodedNames = {
    {"General", "General"},
    {"Recent File List", "Recent_x0020_File_x0020_List"},
    {"", "_x0000_"},
    {"1st", "_x0031_st"},
    {"a1-b.c", "a1-b.c"},
    {"-x", "_x002D_x"},
    {".x", "_x002E_x"},
    {"ns:key", "ns_x003A_key"},
    {"a<b&c/d=e\"f'g", "a_x003C_b_x0026_c_x002F_d_x003D_e_x0022_f_x0027_g"},
    {"tab\there", "tab_x0009_here"},
    {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    {"\xF3\xB0\x80\x80", "_x000F0000_"},
    // What the earliest editions of XML 1.0 do not allow in names, where it stands.
    {"\xF0\x9F\x98\x80", "_x0001F600_"},
    {"a\xF0\x9F\x98\x80"
     "b",
     "a_x0001F600_b"},
    {"\xF0\xA0\x80\x80", "_x00020000_"},
    {"\xE3\x90\x80", "_x3400_"},
    {"\xE2\xB0\x80", "_x2C00_"},
    {"\xEF\xB7\xB0", "_xFDF0_"},
    {"\xC4\xB2", "_x0132_"},
    {"\xC7\x84", "_x01C4_"},
    {"\xC2\xB7", "_x00B7_"},
    {"a\xC2\xB7", "a\xC2\xB7"},
    {"\xD9\xA0", "_x0660_"},
    {"a\xD9\xA0", "a\xD9\xA0"},
    {"\xCC\x80", "_x0300_"},
    {"a\xCC\x80", "a\xCC\x80"},
    {"\xE4\xB8\x80\xE9\xBE\xA5", "\xE4\xB8\x80\xE9\xBE\xA5"},
    {"\xE9\xBE\xA6", "_x9FA6_"},
    {"\xD0\x9F\xD1\x80", "\xD0\x9F\xD1\x80"},
    {"snake_case_x", "snake_case_x"},
    {"_x0041_", "_x005F_x0041_"},
    {"_x0041", "_x0041"},
    {"_x0041:", "_x005F_x0041_x003A_"},
    {"_x00000041_", "_x005F_x00000041_"},
    {"_x0000_", "_x005F_x0000_"},
    {"_x004g_", "_x004g_"},
    {"#comment", "_x0023_comment"},
};

// Checking both directions on the same rows shows that no two of these names share a spelling.
TEST(NameCodec, EncodesOnlyWhatCannotStandInAnElementName) {
    for (const auto& [name, element] : kEncodedNames) {
        EXPECT_EQ(EncodeElementName(name), element) << name;
        EXPECT_EQ(DecodeElementName(element), name) << element;
    }
}

TEST(NameCodec, TellsWhichNamesAreWrittenAsTheyAre) {
    // The test for plain names is stricter than the encoder. "a_xb" and the accented letter are
    // not plain here although the encoder has no need to change them, so false means only that the
    // name needs a closer look. The name with a zero byte is given its length, as the literal
    // would otherwise end at "a".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"General", true}, {"a1-b.c", true},    {"_under", true}, {"x_", true},
        {"a_Xb", true},    {"", false},         {"1st", false},   {"-x", false},
        {".x", false},     {"_x", false},       {"a_xb", false},  {"a b", false},
        {"a:b", false},    {"\xC3\xA9", false}, {"a\x7F", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainAsciiName(name), plain) << name;
}

TEST(NameCodec, LeavesTextThatIsNoEscapeAsWritten) {
    // Nor an escape of what a saved file could not hold.
    for (const std::string name :
         {"_x", "_xZZZZ_", "_x0041", "_xD800_", "_x0041Z", "_x110000_x", "a_x0001_b", "_x001F_",
          "_xFFFE_", "_x0000FFFF_", "_x0000D800_"}) {
        // Left alone are escapes that are not closed, have neither four nor eight digits, or stand
        // for a surrogate, a control character or a noncharacter such as FFFE. "_x0000_" is the
        // exception, being the spelling of the empty name.
        EXPECT_EQ(DecodeElementName(name), name);
    }
}

TEST(NameCodec, RandomNamesRoundTrip) {
    // The pieces are chosen so that chance builds things that look like escapes, such as "_x",
    // "0", "0", "4", "1", "_", next to characters that need one.
    const std::vector<std::string> pieces = {"_",
                                             "x",
                                             "0",
                                             "4",
                                             "1",
                                             "A",
                                             "F",
                                             "_x",
                                             ":",
                                             " ",
                                             "-",
                                             ".",
                                             "\xC3\xA9",
                                             "\xF0\x9F\x98\x80",
                                             "\xF3\xB0\x80\x80",
                                             "<",
                                             "a"};
    std::mt19937 random(7);
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
    // failure comes back on each run. The remainder is used because the results of the library's
    // distributions differ between implementations.
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        // Between 0 and 11 pieces, so the empty name is tried too.
        for (std::size_t length = random() % 12; length > 0; --length) {
            name += pieces[random() % pieces.size()];
        }
        ASSERT_EQ(DecodeElementName(EncodeElementName(name)), name) << name;
    }
}

// The element names of a file, sections and records in document order, as a
// parser that keeps to the earliest editions' name rules reads them: Python's
// minidom, over expat.
std::vector<std::string> NamesReadByMinidom(const std::string& path) {
    // Writes bytes and not text, so the names arrive in UTF-8 whatever the locale. The white space
    // between elements forms text nodes, which the type checks skip.
    const std::string script =
        "import sys, xml.dom.minidom\n"
        "out = sys.stdout.buffer\n"
        "for section in xml.dom.minidom.parse(sys.argv[1]).documentElement.childNodes:\n"
        "    if section.nodeType == section.ELEMENT_NODE:\n"
        "        out.write(section.tagName.encode() + b'\\n')\n"
        "        for record in section.childNodes:\n"
        "            if record.nodeType == record.ELEMENT_NODE:\n"
        "                out.write(record.tagName.encode() + b'\\n')\n";
    test::TempDir scriptDir;
    test::WriteBytes(scriptDir / "names.py", script);
    FILE* pipe = popen(("python3 " + scriptDir / "names.py" + " " + path).c_str(), "r");
    std::vector<std::string> names;
    // The empty list makes the caller's comparison fail, so a missing pipe does not pass
    // unnoticed.
    if (pipe == nullptr) return names;
    std::string line;
    // An int, because EOF must stay distinct from each of the 256 byte values.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
        } else {
            names.push_back(line);
            line.clear();
        }
    }
    // pclose waits for Python and returns its exit status, which is not zero when the parser
    // raised an error on the file.
    EXPECT_EQ(pclose(pipe), 0) << "minidom refused " << path;
    return names;
}

TEST(NameCodec, WrittenNamesAreReadByAParserOfTheEarliestNameRules) {
    std::vector<std::string> names;
    names.reserve(kEncodedNames.size());
    for (const auto& [name, element] : kEncodedNames) names.push_back(name);
    // And every 257th character.
    for (char32_t c = 0x20; c <= 0x10FFFF; c += 257) {
        std::string character;
        AppendUtf8(character, c);
        // Leaves out what XML text cannot hold, such as the surrogates, since the file could not
        // be saved with it.
        if (IsXmlText(character)) names.push_back(character);
    }
    CProfile profile;
    profile.m_bAutoSave = false;
    std::set<std::string> folded;
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        // Names equal but for case would fall into one section, and the parser would then see
        // fewer sections than expected. The insert is part of the condition, so a name is noted at
        // its first use.
        if (name.empty() || !folded.insert(FoldName(name)).second) continue;
        // Each name stands first in a section name, after a letter in a key.
        profile.AddItem(name, "k" + name, "v");
        // Section first, then its key: the order in which the script prints them.
        expected.push_back(EncodeElementName(name));
        expected.push_back(EncodeElementName("k" + name));
    }
    test::TempDir dir;
    ASSERT_TRUE(profile.SaveAs(dir / "p.xml")) << profile.GetErrorText();
    EXPECT_EQ(NamesReadByMinidom(dir / "p.xml"), expected);
}

}  // namespace

}  // namespace zembrit
