#include <gtest/gtest.h>

#include <random>

#include "profile/NameCodec.h"

namespace {

TEST(NameCodec, EncodesOnlyWhatCannotStandInAnElementName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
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
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xF3\xB0\x80\x80", "_x000F0000_"},
        {"snake_case_x", "snake_case_x"},
        {"_x0041_", "_x005F_x0041_"},
        {"_x0041", "_x0041"},
        {"_x0041:", "_x005F_x0041_x003A_"},
        {"_x00000041_", "_x005F_x00000041_"},
        {"_x0000_", "_x005F_x0000_"},
        {"_x004g_", "_x004g_"},
        {"#comment", "_x0023_comment"},
    };
    for (const auto& [name, element] : cases) {
        EXPECT_EQ(EncodeElementName(name), element) << name;
        EXPECT_EQ(DecodeElementName(element), name) << element;
    }
}

TEST(NameCodec, TellsWhichNamesAreWrittenAsTheyAre) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"General", true}, {"a1-b.c", true},    {"_under", true}, {"x_", true},
        {"a_Xb", true},    {"", false},         {"1st", false},   {"-x", false},
        {".x", false},     {"_x", false},       {"a_xb", false},  {"a b", false},
        {"a:b", false},    {"\xC3\xA9", false}, {"a\x7F", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainAsciiName(name), plain) << name;
}

TEST(NameCodec, LeavesTextThatIsNoEscapeAsWritten) {
    for (const std::string name : {"_x", "_xZZZZ_", "_x0041", "_xD800_", "_x0041Z", "_x110000_x"})
        EXPECT_EQ(DecodeElementName(name), name);
}

TEST(NameCodec, RandomNamesRoundTrip) {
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
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        for (std::size_t length = random() % 12; length > 0; --length)
            name += pieces[random() % pieces.size()];
        ASSERT_EQ(DecodeElementName(EncodeElementName(name)), name) << name;
    }
}

}  // namespace
