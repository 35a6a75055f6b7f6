// SPDX-License-Identifier: MIT
#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zembrit::detail {

// libxml2 2.9 checks each attribute of a start tag against those before it,
// and each namespace declaration against those in scope, in time that grows
// with the square of their number: 300,000 attributes on one element take
// minutes. So a document may put no more than kMaxAttributes attributes on one
// element and have no more than kMaxNamespaces namespace declarations in scope
// at once, and the defaults a document type declares for attributes are never
// applied (the reader ignores attributes, and every default would be checked
// against the others on each element it applies to).
inline constexpr std::size_t kMaxAttributes = 476;
inline constexpr std::size_t kMaxNamespaces = 640;

// The most attributes, namespace declarations included, that one start tag in
// `markup` (content such as an entity's replacement text, in UTF-8) holds.
std::size_t MostAttributesInATag(std::string_view markup);

// The parser's externalSubset callback, called once it has read the internal
// subset: the default one, and then the attribute defaults declared are dropped.
void DropAttributeDefaultsAfterSubset(void* parser, const xmlChar* name, const xmlChar* publicId,
                                      const xmlChar* systemId);

// The parser's input from a file, which ends early, once `refuse` has been
// told why, when the start tags read so far go beyond the limits. The parser
// asks for more every few kilobytes, also in the middle of a start tag.
class AttributeLimitedInput {
  public:
    using Refuse = std::function<void(const std::string& why)>;
    AttributeLimitedInput(int file, const xmlParserCtxt& parser, Refuse refuse)
        : m_file(file), m_parser(parser), m_refuse(std::move(refuse)) {}

    // An xmlInputReadCallback, `input` an AttributeLimitedInput.
    static int Read(void* input, char* buffer, int length);
    // Whether the tags read so far are within the limits; else tells `refuse`.
    // For those read after the last Read.
    bool WithinLimits() const;

  private:
    int m_file;
    const xmlParserCtxt& m_parser;
    Refuse m_refuse;
};

}  // namespace zembrit::detail
