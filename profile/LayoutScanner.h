// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zembrit::detail {

// Where the sections and records of a profile document stand in its text, so
// that one record can be changed and every other byte kept. The text is UTF-8
// and already known to be well-formed; the spans follow the structure the
// reader gives: each element child of the root a section, each child node of a
// section that is not white space alone a record.

enum class NodeKind : std::uint8_t { element, text, cdata, comment, instruction };

// An element, or any other node: [begin, end). For an element, its content
// lies in [contentBegin, contentEnd); an empty-element tag has both at its "/>".
// Offsets are 32 bits wide, as a layout takes a few of them a record: texts
// of 4 GiB or more are not laid out.
struct NodeSpan {
    std::uint32_t layoutBegin;  // the white space that lays the node out; == begin when none
    std::uint32_t begin;
    std::uint32_t contentBegin;
    std::uint32_t contentEnd;
    std::uint32_t end;
    NodeKind kind;
    bool emptyTag;  // an element written as <name/>
};

struct SectionSpan {
    NodeSpan element;
    std::size_t firstRecord;  // into DocumentLayout::records
    std::size_t recordCount;
};

struct DocumentLayout {
    NodeSpan root;
    std::vector<SectionSpan> sections;
    std::vector<NodeSpan> records;  // in document order
    std::string_view lineEnd;       // the document's first, or CR LF without any
};

// Nothing for text the reader could lay out otherwise: an entity that the
// document declares, referred to outside a record, could stand for markup.
std::optional<DocumentLayout> ScanLayout(std::string_view text);

// The name an element or a processing instruction is written with.
std::string_view WrittenName(std::string_view text, const NodeSpan& node);
// Whether the reader names a record of `node` by `key`.
bool IsRecordKey(std::string_view text, const NodeSpan& node, std::string_view key);
// Where the line `node` stands on begins: the last line end of its layout,
// or where its layout begins when that holds none.
std::size_t LineStart(std::string_view text, const NodeSpan& node);
// Whether the layout of `node` starts a new line.
bool StartsLine(std::string_view text, const NodeSpan& node);

}  // namespace zembrit::detail
