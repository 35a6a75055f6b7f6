// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zembrit::detail {

// Where and why a document could not be parsed.
struct XmlParseError {
    std::string reason;           // the parser's description
    std::size_t line = 0;         // 1-based; 0 when the file could not be read at all
    std::size_t column = 0;       // 1-based, in characters of the text
    int osError = 0;              // errno, when the file could not be opened or looked at
    bool notRegularFile = false;  // a directory or a special file stands there
};

// What a streaming parse reports, in document order, as it reads: elements,
// character data, CDATA sections, comments and processing instructions, those
// before and after the root element included. Nothing is kept once reported:
// names and texts are UTF-8, views that last only for the call. Entities are
// reported as what they stand for. Attributes are not reported.
//
// Each call also gets where its item ends in the file, as a count of the
// file's bytes: for StartElement the end of the start tag, for Characters the
// end of the run of character data as far as the file has been read, for the
// others the end of what they report; of an item an entity stands for, the end
// of the reference. That is kNoOffset when the parse was not asked for
// offsets, or when the file is not in UTF-8 and its bytes are not the text's.
class XmlContent {
  public:
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    virtual ~XmlContent() = default;

    // `prefix` is empty for an element without one.
    virtual void StartElement(std::string_view prefix, std::string_view localName,
                              std::size_t tagEnd) = 0;
    virtual void EndElement(std::size_t end) = 0;
    // A run of character data may come in several calls.
    virtual void Characters(std::string_view text, std::size_t end) = 0;
    // One call for each CDATA section.
    virtual void CDataSection(std::string_view text, std::size_t end) = 0;
    virtual void Comment(std::string_view text, std::size_t end) = 0;
    virtual void ProcessingInstruction(std::string_view target, std::string_view data,
                                       std::size_t end) = 0;
};

// Parses the file at `path` as XML 1.0, reporting it to `content` as it goes:
// strictly, in the encoding it declares, with the entities it declares itself
// expanded within bounds. Nothing outside the file is ever read or fetched: a
// document that needs an entity from outside fails. Opening the file never
// waits. False, with `error` telling why, for a file that cannot be read, is
// no regular file, or is not well-formed or that the parser cannot expand;
// what was reported until then stands. Throws CComError when memory runs out;
// what `content` throws stops the parse and is thrown on once it has stopped.
bool ParseXmlFile(const std::string& path, XmlContent& content, bool withOffsets,
                  XmlParseError& error);

}  // namespace zembrit::detail
