// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zembrit {

// Profile text made safe to show on a terminal: every control character (C0,
// DEL, and C1 as UTF-8, U+0080 to U+009F), every bidirectional formatting
// character (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and
// every byte 0x80 to 0x9F that is no UTF-8 (to an 8-bit terminal, C1 itself)
// is written as an escape, so that a value cannot
// retitle the window, move the cursor, clear the screen or reorder what is
// shown around it. The escapes are \t, \n, \r, \e (ESC), \a (BEL), \xHH for
// the other single bytes and \uHHHH for the characters beyond ASCII.

// A field of `list`: every control character escaped and every backslash
// doubled, so that the field stays on one line and reads back exactly.
std::string EscapeField(std::string_view text);

// The text of a dump. Tabs and line feeds lay out the dump's lines and stay as
// they are; the other control characters are escaped. A backslash is doubled
// only where it would otherwise read as the start of an escape (before one,
// and before e, a, r, x and two hex digits, or u and four), so that text
// without control characters, Windows paths included, mostly shows as it is.
std::string EscapeListing(std::string_view text);

// JSON text, which already escapes C0, with DEL and C1 written as \u00HH too.
std::string EscapeJsonControls(std::string_view json);

}  // namespace zembrit
