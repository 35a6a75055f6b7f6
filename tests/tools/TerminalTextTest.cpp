// Control characters a file cannot hold may still reach a store's records in
// memory; list and dump show them as escapes all the same.
#include <gtest/gtest.h>

#include <string>

#include "tools/TerminalText.h"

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
    };
    for (const Shown& shown : cases) {
        EXPECT_EQ(EscapeField(shown.text), shown.field) << shown.text;
        EXPECT_EQ(EscapeListing(shown.text), shown.listing) << shown.text;
    }
}

}  // namespace
