// SPDX-License-Identifier: MIT
#include "platform/AttributeLimit.h"

#include <libxml/SAX2.h>
#include <libxml/hash.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <new>

namespace zembrit::detail {

namespace {

// The parser keeps five entries for each attribute, two for each namespace.
constexpr std::size_t kEntriesPerAttribute = 5;
constexpr std::size_t kEntriesPerNamespace = 2;

std::size_t Size(int entries) { return static_cast<std::size_t>(std::max(entries, 0)); }

struct Passage {
    std::string_view start;
    std::string_view end;
};

// What may hold anything but is no tag.
constexpr std::array<Passage, 3> kPassages = {{
    {"<!--", "-->"},
    {"<![CDATA[", "]]>"},
    {"<?", "?>"},
}};

// Where the passage that starts at `pos` ends, or nothing when none does.
std::size_t PassageEnd(std::string_view markup, std::size_t pos) {
    for (const Passage& passage : kPassages) {
        if (markup.substr(pos).starts_with(passage.start)) {
            const std::size_t end = markup.find(passage.end, pos + passage.start.size());
            return end == std::string_view::npos ? markup.size() : end + passage.end.size();
        }
    }
    return std::string_view::npos;
}

// Counts the attributes of the tag that starts at `pos`, moving `pos` to its end.
std::size_t AttributesOfTag(std::string_view markup, std::size_t& pos) {
    std::size_t attributes = 0;
    char quote = 0;
    for (++pos; pos < markup.size(); ++pos) {
        const char c = markup[pos];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++attributes;
        } else if (c == '>' || c == '<') {
            break;
        }
    }
    return attributes;
}

// Why the start tags `parser` has read so far go beyond the limits, or
// nothing, whether or not the tag has been read to its end. Told from the
// tables the parser keeps for a start tag, which never shrink: the limits are
// where libxml2 2.9's tables must grow past (the attributes' from room for 11
// to twice as many and 4 more each time, the namespaces' from 5 by doubling).
std::string AttributeLimitExceeded(const xmlParserCtxt& parser) {
    if (Size(parser.maxatts) > kEntriesPerAttribute * kMaxAttributes) {
        return "an element with more than " + std::to_string(kMaxAttributes) +
               " attributes, more than the reader takes";
    }
    if (Size(parser.nsMax) > kEntriesPerNamespace * kMaxNamespaces) {
        return "more than " + std::to_string(kMaxNamespaces) +
               " namespace declarations in scope, more than the reader takes";
    }
    return {};
}

}  // namespace

std::size_t MostAttributesInATag(std::string_view markup) {
    std::size_t most = 0;
    for (std::size_t pos = markup.find('<'); pos < markup.size(); pos = markup.find('<', pos)) {
        if (const std::size_t end = PassageEnd(markup, pos); end != std::string_view::npos) {
            pos = end;
            continue;
        }
        most = std::max(most, AttributesOfTag(markup, pos));
    }
    return most;
}

void DropAttributeDefaultsAfterSubset(void* parser, const xmlChar* name, const xmlChar* publicId,
                                      const xmlChar* systemId) {
    xmlSAX2ExternalSubset(parser, name, publicId, systemId);
    auto& context = *static_cast<xmlParserCtxtPtr>(parser);
    xmlHashFree(context.attsDefault, xmlHashDefaultDeallocator);
    context.attsDefault = nullptr;
}

int AttributeLimitedInput::Read(void* input, char* buffer, int length) {
    const auto& self = *static_cast<const AttributeLimitedInput*>(input);
    try {
        if (!self.WithinLimits()) return 0;
    } catch (const std::bad_alloc&) {
        return -1;  // the parse fails as on a read error
    }
    const ssize_t got = read(self.m_file, buffer, static_cast<std::size_t>(std::max(length, 0)));
    return got < 0 ? -1 : static_cast<int>(got);
}

bool AttributeLimitedInput::WithinLimits() const {
    const std::string why = AttributeLimitExceeded(m_parser);
    if (why.empty()) return true;
    m_refuse(why);
    return false;
}

}  // namespace zembrit::detail
