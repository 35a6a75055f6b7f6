// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "profile/NameRule.h"

namespace zembrit {

using namespace detail;

namespace {

// Names are compared and hashed several bytes at a time, so every length and
// every place of a differing byte is tried, across and inside those pieces.
TEST(NameRule, FoldsAsciiCapitalsAtEveryPlaceAndLength) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string lower(length, 'q');
            std::string upper = lower;
            lower[at] = 'm';
            upper[at] = 'M';
            EXPECT_TRUE(SameName(lower, upper)) << lower;
            EXPECT_EQ(HashFoldedName(lower), HashFoldedName(upper)) << lower;
        }
    }
}

TEST(NameRule, KeepsEveryOtherByteApart) {
    // Pairs 0x20 apart that are not ASCII capitals and small letters, and a plain difference.
    const std::pair<char, char> pairs[] = {{'@', '`'},       {'[', '{'}, {'\xC1', '\xE1'},
                                           {'\xDA', '\xFA'}, {'m', 'n'}, {'\0', ' '}};
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& [first, second] : pairs) {
                std::string a(length, 'Q');
                std::string b(length, 'q');
                a[at] = first;
                b[at] = second;
                EXPECT_FALSE(SameName(a, b)) << length << " " << at << " " << int(first);
            }
        }
    }
    EXPECT_FALSE(SameName("key", "key "));
    EXPECT_FALSE(SameName(std::string("k\0", 2), "k"));
    EXPECT_TRUE(SameName("", ""));
}

}  // namespace

}  // namespace zembrit
