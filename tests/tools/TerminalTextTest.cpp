// SPDX-License-Identifier: MIT
// Control characters a file cannot hold may still reach a store's records in
// memory, and bytes that are no UTF-8 a file name; list, dump and error lines
// show them as escapes all the same, and the characters that reorder text too.
#include <gtest/gtest.h>

#include <string>

#include "tools/TerminalText.h"

namespace zembrit {

namespace {

struct Shown {
    std::string text;
    std::string field;    // as list shows it
    std::string listing;  // as dump shows it
};

TEST(TerminalText, ControlCharactersAreShownAsEscapes) {
    const Shown cases[] = {
        {"\x1b]0;title\a", "\\e]0;title\\a", "\\e]0;title\\a"},
        {"\x1b[2J\x01\x1f\x7f", "\\e[2J\\x01\\x1f\\x7f", "\\e[2J\\x01\\x1f\\x7f"},
        {"\\\x1b", "\\\\\\e", "\\\\\\e"},
        {"a\tb\nc", "a\\tb\\nc", "a\tb\nc"},
        {"\x9b"
         "2J \xC2\x9b"
         "2J",
         "\\x9b2J \\u009b2J", "\\x9b2J \\u009b2J"},
        {"abc\xE2\x80\xAE"
         "fed \xE2\x81\xA6x",
         "abc\\u202efed \\u2066x", "abc\\u202efed \\u2066x"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    for (const Shown& shown : cases) {
        EXPECT_EQ(EscapeField(shown.text), shown.field) << shown.text;
        EXPECT_EQ(EscapeListing(shown.text), shown.listing) << shown.text;
    }
}

}  // namespace

}  // namespace zembrit
