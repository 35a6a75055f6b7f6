// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrit {

namespace detail {
struct XmlParseError;
}  // namespace detail

// Receives the records of a profile file in document order. The names are
// views that last only for the call.
using AddRecord =
    std::function<void(std::string_view section, std::string_view key, std::string value)>;
// Follows the last record of each section element that had any.
using EndSection = std::function<void()>;

// A run of a file's bytes, from `begin` up to `end`.
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const ByteSpan&) const = default;
};

// Where a section element, or one of the items that became a record, stands
// in the file.
struct FileSpan {
    enum class Kind { Section, Record };
    Kind kind;
    // The white space right before it, between it and what comes before; empty
    // where something else stands there.
    ByteSpan space;
    // From the start of the element's start tag to the end of its end tag; a
    // text's, comment's, CDATA section's or processing instruction's markup.
    ByteSpan whole;
    // An element's content, between its tags; what stands between a node's
    // delimiters ("<!--" and "-->", "<![CDATA[" and "]]>", "<?" and "?>"); a
    // text's whole run.
    ByteSpan content;

    bool operator==(const FileSpan&) const = default;
};

// Reads the profile file at `path` as an XML document, as it is parsed: each
// element child of the root is a section, and each child node of a section one
// record of it. False, with `error` telling why, when the file cannot be read
// or is not well-formed; the records added until then must be discarded.
// With `spans`, also gives where each section element and each record's item
// stands in the file, in document order, a section before its records; none
// for a file not in UTF-8, whose bytes are not those of its text.
bool ReadXmlFile(const std::string& path, const AddRecord& add, const EndSection& endSection,
                 detail::XmlParseError& error, std::vector<FileSpan>* spans = nullptr);

}  // namespace zembrit
