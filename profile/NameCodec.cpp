// SPDX-License-Identifier: MIT
#include "profile/NameCodec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

#include "platform/XmlNames.h"
#include "profile/ByteClasses.h"
#include "profile/XmlText.h"

namespace zembrit::detail {

namespace {

constexpr std::string_view kEmptyName = "_x0000_";

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool AllUpperHex(std::string_view text) { return std::ranges::all_of(text, IsUpperHex); }

// Number of hex digits (4 or 8) of an escape-shaped run "_xH..H_" at `pos`, or 0.
std::size_t EscapeDigitsAt(std::string_view text, std::size_t pos) {
    if (text.substr(pos, 2) != "_x") return 0;
    for (const std::size_t digits : {4u, 8u}) {
        if (pos + 3 + digits <= text.size() && AllUpperHex(text.substr(pos + 2, digits)) &&
            text[pos + 2 + digits] == '_') {
            return digits;
        }
    }
    return 0;
}

char32_t CodePointAt(std::string_view name, std::size_t pos) {
    char32_t c = 0;
    DecodeUtf8(name, pos, c);
    return c;
}

// Names are written so that parsers of every edition of XML 1.0 read them.
bool MustEscape(char32_t c, bool first) {
    return c == ':' || !(first ? IsNameStartCharInEveryEdition(c) : IsNameCharInEveryEdition(c));
}

// Whether the encoded text will have an underscore at the place of `pos`.
bool EncodesToUnderscore(std::string_view name, std::size_t pos) {
    return pos < name.size() && (name[pos] == '_' || MustEscape(CodePointAt(name, pos), pos == 0));
}

// An underscore stays literal unless, with what the encoder writes after it,
// it would read back as the start of an escape.
bool UnderscoreNeedsEscape(std::string_view name, std::size_t pos) {
    if (name.substr(pos, 2) != "_x") return false;
    return std::ranges::any_of(std::initializer_list<std::size_t>{4, 8}, [&](std::size_t digits) {
        return pos + 2 + digits <= name.size() && AllUpperHex(name.substr(pos + 2, digits)) &&
               EncodesToUnderscore(name, pos + 2 + digits);
    });
}

void AppendEscape(std::string& out, char32_t c) {
    char escape[16];
    std::snprintf(escape, sizeof escape, c > 0xFFFF ? "_x%08X_" : "_x%04X_",
                  static_cast<unsigned>(c));
    out += escape;
}

}  // namespace

// Plain bytes, not starting with a digit, '.' or '-', and no underscore that
// could start an escape. Every record's names are checked on every save, so
// this is one pass over the bytes.
bool ElementNameFits(std::string_view name) {
    // No character is written in more than 7 bytes for each of its own.
    constexpr std::size_t kLongestEscapePerByte = 7;
    if (name.size() <= kMaxElementNameLength / kLongestEscapePerByte) return true;
    return EncodeElementName(name).size() <= kMaxElementNameLength;
}

bool IsPlainAsciiName(std::string_view name) {
    if (name.empty() || !IsInByteClass(name[0], kNameStartByte)) return false;
    char previous = 0;
    for (const char c : name) {
        if (!IsInByteClass(c, kPlainNameByte) || (previous == '_' && c == 'x')) return false;
        previous = c;
    }
    return true;
}

std::size_t UnescapedNameLength(std::string_view text, std::size_t known) {
    std::size_t length = known;
    while (length < text.size()) {
        if (IsInByteClass(text[length], length == 0 ? kNameStartByte : kPlainNameByte)) {
            ++length;
            continue;
        }
        std::size_t end = length;
        char32_t c = 0;
        // A colon and other ASCII stop the name, as does what is not UTF-8.
        if (static_cast<unsigned char>(text[length]) < 0x80 || !DecodeUtf8(text, end, c) ||
            MustEscape(c, length == 0)) {
            break;
        }
        length = end;
    }
    return length;
}

std::string EncodeElementName(std::string_view name) {
    if (IsPlainAsciiName(name)) return std::string(name);
    if (name.empty()) return std::string(kEmptyName);
    std::string out;
    out.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!DecodeUtf8(name, pos, c)) {
            out += name[pos++];  // callers validate first; keep the byte rather than lose it
            continue;
        }
        const bool escape =
            c == '_' ? UnderscoreNeedsEscape(name, start) : MustEscape(c, start == 0);
        if (escape) {
            AppendEscape(out, c);
        } else {
            out.append(name.substr(start, pos - start));
        }
    }
    return out;
}

std::string DecodeElementName(std::string_view elementName) {
    // Every escape starts with an underscore.
    if (elementName.find('_') == std::string_view::npos) return std::string(elementName);
    if (elementName == kEmptyName) return {};
    std::string out;
    out.reserve(elementName.size());
    for (std::size_t pos = 0; pos < elementName.size();) {
        const std::size_t digits = EscapeDigitsAt(elementName, pos);
        if (digits != 0) {
            const auto value = static_cast<char32_t>(
                std::stoul(std::string(elementName.substr(pos + 2, digits)), nullptr, 16));
            // An escape of what no saved file could hold stays the text it is.
            if (IsXmlChar(value)) {
                AppendUtf8(out, value);
                pos += digits + 3;
                continue;
            }
        }
        out += elementName[pos++];
    }
    return out;
}

}  // namespace zembrit::detail
