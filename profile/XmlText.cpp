#include "profile/XmlText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes a value is written with as they are: printable ASCII and TAB, but no markup.
constexpr std::array<bool, 256> kPlainValueBytes = [] {
    std::array<bool, 256> plain{};
    for (std::size_t byte = 0x20; byte < 0x80; ++byte) plain[byte] = true;
    plain['\t'] = true;
    plain['<'] = plain['>'] = plain['&'] = false;
    return plain;
}();

bool IsPlainValueByte(char c) { return kPlainValueBytes[static_cast<unsigned char>(c)]; }

// Eight bytes at a time: the high bit of each byte that is not printable
// ASCII other than markup. A TAB counts as not plain here and is then taken
// byte by byte.
std::uint64_t NonPlainBytes(const char* bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    // With no high bit set, a byte below `n` is one that borrows when `n` is
    // taken off; a borrow can mark a later byte too, but only after a true one,
    // so the first byte marked is always a true one.
    const auto below = [](std::uint64_t w, std::uint8_t n) { return (w - kOnes * n) & ~w; };
    // '<' and '>' differ only in bit 1.
    const std::uint64_t angles = (word | kOnes * 2) ^ (kOnes * '>');
    const std::uint64_t ampersands = word ^ (kOnes * '&');
    return (word | below(word, 0x20) | below(angles, 1) | below(ampersands, 1)) & kHighBits;
}

// Where in the word the first byte NonPlainBytes marked stands.
std::size_t FirstMarkedByte(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
}

std::size_t PlainByteCount(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::find_if_not(text, IsPlainValueByte) -
                                    text.begin());
}

// What a character is replaced with in element content; empty for one written as it is.
std::string_view ReplacementOf(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '\r':
            return "&#13;";
        case '\n':
            return "\r\n";
        default:
            return {};
    }
}

}  // namespace

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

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
    if (pos + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) return false;
        value = (value << 6) | (byte & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
    pos += length;
    return true;
}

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

std::size_t PlainValueLength(std::string_view value) {
    // From the first byte a word check marked, which a TAB also is, byte by byte.
    const auto countFrom = [value](std::size_t at) {
        return at + PlainByteCount(value.substr(at));
    };
    std::size_t length = 0;
    for (; length + 8 <= value.size(); length += 8)
        if (const std::uint64_t marks = NonPlainBytes(value.data() + length))
            return countFrom(length + FirstMarkedByte(marks));
    if (length == value.size()) return length;
    if (length == 0) return countFrom(0);
    // The last few bytes are checked as the word that ends the value; the
    // bytes it shares with the words before are plain and carry no mark.
    const std::size_t lastWord = value.size() - 8;
    const std::uint64_t marks = NonPlainBytes(value.data() + lastWord);
    return marks ? countFrom(lastWord + FirstMarkedByte(marks)) : value.size();
}

std::string_view TakeEscapedCharacter(std::string_view& value) {
    std::string_view text = ReplacementOf(value.front());
    std::size_t length = 1;
    if (text.empty()) {
        // Anything else is a control character, refused, or the start of a UTF-8 sequence.
        length = 0;
        char32_t c = 0;
        if (!DecodeUtf8(value, length, c) || c < 0x80 || !IsXmlChar(c)) return {};
        text = value.substr(0, length);
    }
    value.remove_prefix(length);
    return text;
}
