// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace zembrit::detail {

// The encoding a document's first bytes announce by a byte-order mark.
enum class ByteOrderMark {
    None,
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian
};

ByteOrderMark ByteOrderMarkOf(const std::array<unsigned char, 4>& start);

// The encoding a document's first bytes give away, by a byte-order mark or by
// how its first '<' is written in UTF-16 or UTF-32, as iconv names it; null
// when they give none away (the declaration, or UTF-8, says).
const char* EncodingOfStart(const std::array<unsigned char, 4>& start);

// The encoding to tell the parser for a document starting so, which it does
// not recognise by itself (UTF-32, by its mark or by how the first '<' is
// written); null for every other.
const char* EncodingToAnnounce(const std::array<unsigned char, 4>& start);

// Whether a document with `mark` may declare `declared`: a declaration naming
// another encoding than the mark's contradicts it.
bool MarkAllowsDeclaration(ByteOrderMark mark, std::string_view declared);
const char* NameOf(ByteOrderMark mark);

}  // namespace zembrit::detail
