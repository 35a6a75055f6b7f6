// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zembrit::detail {

// The exact form Save writes a profile in, which the saved-form reader reads
// straight from its bytes. Every line ends in CR LF:
//
//   <xml>                          kRootStart
//   TAB <SECTION>                  kSectionStart SECTION kTagEndLine
//   TAB TAB <KEY>VALUE</KEY>       kRecordStart KEY kTagEnd VALUE kEndTagStart KEY kTagEndLine
//   TAB TAB <!--TEXT-->            a record of kMarkupRecords, where its text fits
//   TAB </SECTION>                 kSectionEnd SECTION kTagEndLine
//   </xml>                         kRootEnd
//
// Names are element names (EncodeElementName); a value is written as its
// plain runs (PlainValueLength) and, between them, escapes (kValueEscapes).
inline constexpr std::string_view kRootStart = "<xml>\r\n";
inline constexpr std::string_view kRootEnd = "</xml>\r\n";
inline constexpr std::string_view kSectionStart = "\t<";
inline constexpr std::string_view kSectionEnd = "\t</";
inline constexpr std::string_view kRecordStart = "\t\t<";
inline constexpr std::string_view kTagEnd = ">";
inline constexpr std::string_view kEndTagStart = "</";
inline constexpr std::string_view kTagEndLine = ">\r\n";
inline constexpr std::string_view kLineEnd = "\r\n";

// A character of a value and the text that stands for it. The writer writes
// markup characters as entity references, CR as a character reference (so it
// survives end-of-line handling) and LF as CR LF; the reader takes those and
// the two other predefined entities, which the writer never needs.
struct ValueEscape {
    char character;
    std::string_view text;
    bool written;
};
inline constexpr std::array<ValueEscape, 7> kValueEscapes = {{
    {'&', "&amp;", true},
    {'<', "&lt;", true},
    {'>', "&gt;", true},
    {'\r', "&#13;", true},
    {'\n', "\r\n", true},
    {'"', "&quot;", false},
    {'\'', "&apos;", false},
}};

// A record written as markup rather than as an element: a comment or a CDATA
// section, under the key a document reader names such a node by, whenever
// its text fits (`fits`); its LFs are written as CR LF. Files holding one are
// left to the document reader.
struct MarkupRecord {
    std::string_view key;
    std::string_view start;
    std::string_view end;
    bool (*fits)(std::string_view text);
};
bool FitsComment(std::string_view text);
bool FitsCdata(std::string_view text);
inline constexpr std::array<MarkupRecord, 2> kMarkupRecords = {{
    {"#comment", "\t\t<!--", "-->\r\n", FitsComment},
    {"#cdata-section", "\t\t<![CDATA[", "]]>\r\n", FitsCdata},
}};
static_assert(std::ranges::all_of(kMarkupRecords, [](const MarkupRecord& markup) {
    return markup.key.starts_with('#');
}));
// The markup record a record with `key` and `value` is written as, or null
// for one written as an element.
inline const MarkupRecord* MarkupRecordFor(std::string_view key, std::string_view value) {
    // Every markup key starts with '#', which most keys do not: one look for them.
    if (!key.starts_with('#')) return nullptr;
    for (const MarkupRecord& markup : kMarkupRecords) {
        if (key == markup.key && markup.fits(value)) return &markup;
    }
    return nullptr;
}

// Length of the start of `value` that is written as it is, with no escaping.
std::size_t PlainValueLength(std::string_view value);
// The text that the character at the front of `value`, one PlainValueLength
// stops at, is written as: its escape, or, beyond ASCII, the character as it
// is. Moves `value` past the character. Nothing when IsXmlText would refuse
// it, so that a value is checked as it is written and read only once.
std::optional<std::string_view> TakeEscapedCharacter(std::string_view& value);

}  // namespace zembrit::detail
