// SPDX-License-Identifier: MIT
#include "platform/XmlByteOrderMark.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace zembrit::detail {

namespace {

using Start = std::array<unsigned char, 4>;

// The comparison runs for the length of `bytes` and reads as many from `start`, so a pattern may
// hold at most four bytes.
bool StartsWith(const Start& start, std::initializer_list<unsigned char> bytes) {
    return std::equal(bytes.begin(), bytes.end(), start.begin());
}

// Upper case, without the '-' and '_' that spellings of one name differ by.
std::string Normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // Dropping the separators and raising only a to z makes "utf-16le" and "UTF_16LE" both
        // "UTF16LE", whatever the locale; names compared with the result must be written in that
        // form.
        if (c == '-' || c == '_') continue;
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ByteOrderMark ByteOrderMarkOf(const Start& start) {
    // Has to come before the UTF-16 test below: FF FE 00 00 also begins with FF FE, and would
    // otherwise be taken for a UTF-16 little-endian mark.
    if (StartsWith(start, {0xFF, 0xFE, 0x00, 0x00})) return ByteOrderMark::Utf32LittleEndian;
    if (StartsWith(start, {0x00, 0x00, 0xFE, 0xFF})) return ByteOrderMark::Utf32BigEndian;
    if (StartsWith(start, {0xEF, 0xBB, 0xBF})) return ByteOrderMark::Utf8;
    if (StartsWith(start, {0xFF, 0xFE})) return ByteOrderMark::Utf16LittleEndian;
    if (StartsWith(start, {0xFE, 0xFF})) return ByteOrderMark::Utf16BigEndian;
    return ByteOrderMark::None;
}

const char* EncodingOfStart(const Start& start) {
    switch (ByteOrderMarkOf(start)) {
        case ByteOrderMark::Utf8:
            return "UTF-8";
        case ByteOrderMark::Utf16LittleEndian:
            return "UTF-16LE";
        case ByteOrderMark::Utf16BigEndian:
            return "UTF-16BE";
        case ByteOrderMark::Utf32LittleEndian:
            return "UTF-32LE";
        case ByteOrderMark::Utf32BigEndian:
            return "UTF-32BE";
        case ByteOrderMark::None:
            break;
    }
    // Without a mark, the zero bytes around '<' tell width and byte order. The UTF-16 patterns
    // need "<?" in full, so an unmarked UTF-16 document starting with "<a" yields null, as do four
    // zero bytes.
    if (StartsWith(start, {0x00, 0x00, 0x00, '<'})) return "UTF-32BE";
    if (StartsWith(start, {'<', 0x00, 0x00, 0x00})) return "UTF-32LE";
    if (StartsWith(start, {0x00, '<', 0x00, '?'})) return "UTF-16BE";
    if (StartsWith(start, {'<', 0x00, '?', 0x00})) return "UTF-16LE";
    return nullptr;
}

const char* EncodingToAnnounce(const Start& start) {
    switch (ByteOrderMarkOf(start)) {
        case ByteOrderMark::Utf32LittleEndian:
        case ByteOrderMark::Utf32BigEndian:
            // The name without a byte order leaves the order to be read from the mark; with no
            // mark, the name itself has to carry it, as in "UTF-32LE" below.
            return "UTF-32";
        case ByteOrderMark::None: {
            // With no mark the call can only match the '<' patterns. A UTF-16 answer is dropped
            // here, so null does not mean that the start was unknown.
            const char* given = EncodingOfStart(start);
            return given != nullptr && std::string_view(given).starts_with("UTF-32") ? given
                                                                                     : nullptr;
        }
        default:
            return nullptr;
    }
}

bool MarkAllowsDeclaration(ByteOrderMark mark, std::string_view declared) {
    const std::string name = Normalised(declared);
    switch (mark) {
        // With no mark there is nothing to contradict, so any name passes, even one that is
        // unknown.
        case ByteOrderMark::None:
            return true;
        case ByteOrderMark::Utf8:
            return name == "UTF8";
        case ByteOrderMark::Utf16LittleEndian:
            // A name without a byte order agrees with either mark, one with an order only with its
            // own: after FF FE, "utf-16" passes and "UTF-16BE" does not.
            return IsOneOf(name, {"UTF16", "UTF16LE"});
        case ByteOrderMark::Utf16BigEndian:
            return IsOneOf(name, {"UTF16", "UTF16BE"});
        case ByteOrderMark::Utf32LittleEndian:
            return IsOneOf(name, {"UTF32", "UTF32LE", "UCS4", "ISO10646UCS4"});
        case ByteOrderMark::Utf32BigEndian:
            return IsOneOf(name, {"UTF32", "UTF32BE", "UCS4", "ISO10646UCS4"});
    }
    return true;
}

const char* NameOf(ByteOrderMark mark) {
    switch (mark) {
        case ByteOrderMark::Utf8:
            return "UTF-8";
        case ByteOrderMark::Utf16LittleEndian:
            return "UTF-16 (little-endian)";
        case ByteOrderMark::Utf16BigEndian:
            return "UTF-16 (big-endian)";
        case ByteOrderMark::Utf32LittleEndian:
            return "UTF-32 (little-endian)";
        case ByteOrderMark::Utf32BigEndian:
            return "UTF-32 (big-endian)";
        case ByteOrderMark::None:
            break;
    }
    return "none";
}

}  // namespace zembrit::detail
