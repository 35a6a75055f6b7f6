// SPDX-License-Identifier: MIT
#include "profile/SavedForm.h"

#include <algorithm>
#include <cstdint>

#include "profile/ByteClasses.h"
#include "profile/SpeedTricks.h"
#include "profile/XmlText.h"

namespace zembrit::detail {

namespace {

bool IsPlainValueByte(char c) { return IsInByteClass(c, kPlainValueByte); }

std::size_t PlainByteCount(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::find_if_not(text, IsPlainValueByte) -
                                    text.begin());
}

// The escape the writer writes for a character; empty for one written as it is.
std::string_view WrittenEscapeOf(char c) {
    for (const ValueEscape& escape : kValueEscapes) {
        if (escape.written && escape.character == c) return escape.text;
    }
    return {};
}

}  // namespace

bool FitsComment(std::string_view text) {
    return text.find("--") == std::string_view::npos && !text.ends_with('-') &&
           text.find('\r') == std::string_view::npos;
}

bool FitsCdata(std::string_view text) {
    return text.find("]]>") == std::string_view::npos && text.find('\r') == std::string_view::npos;
}

std::size_t PlainValueLength(std::string_view value) {
    // From the first byte a word check marked, which a TAB also is, byte by byte.
    const auto countFrom = [value](std::size_t at) {
        return at + PlainByteCount(value.substr(at));
    };
    std::size_t length = 0;
    for (; length + kWordSize <= value.size(); length += kWordSize) {
        if (const std::uint64_t marks = MarkNonPlainValueBytes(LoadWord(value.data() + length))) {
            return countFrom(length + FirstMarkedByte(marks));
        }
    }
    if (length == value.size()) return length;
    if (length == 0) return countFrom(0);
    // The last few bytes are checked as the word that ends the value; the
    // bytes it shares with the words before are plain and carry no mark.
    const std::size_t lastWord = value.size() - kWordSize;
    const std::uint64_t marks = MarkNonPlainValueBytes(LoadWord(value.data() + lastWord));
    return marks ? countFrom(lastWord + FirstMarkedByte(marks)) : value.size();
}

std::optional<std::string_view> TakeEscapedCharacter(std::string_view& value) {
    std::string_view text = WrittenEscapeOf(value.front());
    std::size_t length = 1;
    if (text.empty()) {
        // Anything else is a control character, refused, or the start of a UTF-8 sequence.
        length = 0;
        char32_t c = 0;
        if (!DecodeUtf8(value, length, c) || c < 0x80 || !IsXmlChar(c)) return std::nullopt;
        text = value.substr(0, length);
    }
    value.remove_prefix(length);
    return text;
}

}  // namespace zembrit::detail
