// SPDX-License-Identifier: MIT
#include "profile/XmlText.h"

#include <algorithm>
#include <cstdio>

namespace zembrit::detail {

namespace {

// Decides whether text can be carried by XML and converts between UTF-8 and code points. IsXmlText
// accepts printable ASCII at once; other text is walked from the start, with bytes below 0x80
// judged directly and longer sequences decoded by DecodeUtf8 before IsXmlChar judges the result.
// The walk stops at the first offender, whose byte offset goes into `why`.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// `pos` must lie inside `text`, as the lead byte is read unchecked. `codePoint` is written only on
// success.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (pos + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) return false;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }
    // `minimum` is the smallest value that needs this length, so C0 80, which yields 0, is refused
    // as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
    pos += length;
    return true;
}

// Does not check `c`: the caller passes a code point up to 0x10FFFF that is not a surrogate.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsXmlText(std::string_view text, std::string& why) {
    char where[128];
    // Printable ASCII, by far the most common text, needs no closer look.
    if (std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; })) return true;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            const auto c = static_cast<unsigned char>(text[pos++]);
            if (IsXmlChar(c)) continue;
            std::snprintf(where, sizeof where, "control character 0x%02X at byte %zu", c, start);
            why = where;
            return false;
        }
        char32_t c = 0;
        if (!DecodeUtf8(text, pos, c)) {
            std::snprintf(where, sizeof where, "byte 0x%02X at byte %zu is not valid UTF-8",
                          static_cast<unsigned char>(text[start]), start);
            why = where;
            return false;
        }
        // DecodeUtf8 has already refused surrogates, so only U+FFFE and U+FFFF can fail here.
        if (!IsXmlChar(c)) {
            std::snprintf(where, sizeof where, "character U+%04X at byte %zu is not allowed in XML",
                          static_cast<unsigned>(c), start);
            why = where;
            return false;
        }
    }
    return true;
}

bool IsXmlText(std::string_view text) {
    std::string why;
    return IsXmlText(text, why);
}

}  // namespace zembrit::detail
