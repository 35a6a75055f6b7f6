// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zembrit::detail {

// Reads one UTF-8 character at `pos`, moving `pos` past it. False, with `pos`
// unchanged, for a malformed, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);

// Whether XML 1.0 allows the character anywhere in a document.
bool IsXmlChar(char32_t c);
// Whether XML 1.0 can carry `text`: valid UTF-8 of characters XML allows.
// Otherwise `why` says what stands where.
bool IsXmlText(std::string_view text, std::string& why);
bool IsXmlText(std::string_view text);

}  // namespace zembrit::detail
