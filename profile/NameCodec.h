// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zembrit::detail {

// Section and key names become element names. A name that is not an element
// name by the rules of every edition of XML 1.0 is written with each offending
// character as _xHHHH_ (its code point in upper-case hex, 8 digits beyond
// U+FFFF); an underscore that would read as the start of such an escape is
// escaped itself; a colon is always escaped; the empty name is written as
// _x0000_. Valid names without a colon are written unchanged. `name` must be
// valid UTF-8.
std::string EncodeElementName(std::string_view name);
// The longest element name, in bytes of UTF-8, that is written or read: what
// libxml2 takes in a document (with huge documents allowed), so that a file
// one reader reads the other reads too. A name whose element name would be
// longer cannot be saved.
inline constexpr std::size_t kMaxElementNameLength = 10'000'000;
// Whether the element name of `name`, valid UTF-8, is no longer than that.
bool ElementNameFits(std::string_view name);
// Whether `name` is plain ASCII that is written unchanged; such a name is
// always text XML can carry.
bool IsPlainAsciiName(std::string_view name);
// The length of the name at the start of `text` that EncodeElementName
// would write unchanged, or 0: plain ASCII name bytes and, beyond ASCII, the
// characters it leaves as they are. The first `known` bytes, already found
// to be such, are not looked at again.
std::size_t UnescapedNameLength(std::string_view text, std::size_t known);
// Reverses EncodeElementName; text that is not an escape, or is the escape of
// a character XML cannot carry, stays as written.
std::string DecodeElementName(std::string_view elementName);

}  // namespace zembrit::detail
