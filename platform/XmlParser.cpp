// SPDX-License-Identifier: MIT
#include "platform/XmlParser.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "platform/AttributeLimit.h"
#include "platform/Com.h"
#include "platform/EntityGuard.h"
#include "platform/XmlByteOrderMark.h"

namespace zembrit::detail {

namespace {

// Strict XML 1.0; entities replaced by what they stand for; no network. A
// profile's values may be far longer, and its elements nested far deeper,
// than the parser's default limits allow, so those are lifted: the
// EntityGuard bounds what entities add instead. Comments, CDATA sections and
// processing instructions stay nodes of their own.
constexpr int kParseOptions =
    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_COMPACT;

// What one parse reports to, and what it found wrong besides what makes a
// document not well-formed.
struct ParseState {
    XmlContent& content;
    xmlParserCtxtPtr document;  // the parser of the file itself, not of an entity's text
    bool withOffsets;
    ByteOrderMark mark;
    EntityGuard entities;
    XmlParseError error;  // the first one
    // The document's bytes stopped converting: told at the end of the text
    // they gave, where the parser runs out of it.
    std::string conversionFailure;
    bool refused = false;
    bool outOfMemory = false;
    std::exception_ptr thrown;  // by the content, which stopped the parse
    std::vector<xmlDictPtr>& retiredDictionaries;
    // Of each element of the file open now, whether its name is too long to
    // outlive a change of dictionary (RefreshDictionary); and how many are.
    std::vector<bool> longNames;
    std::size_t longNamesOpen = 0;
};

// The parse running on this thread; the parser's callbacks reach it here.
thread_local ParseState* tParse = nullptr;

class ParseScope {
  public:
    explicit ParseScope(ParseState& state) { tParse = &state; }
    ~ParseScope() { tParse = nullptr; }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;
};

xmlExternalEntityLoader gOtherLoader = nullptr;

// The entity loader is the whole process's: loads for others go on as before.
xmlParserInputPtr RefuseWhileParsing(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (tParse != nullptr || gOtherLoader == nullptr) return nullptr;
    return gOtherLoader(url, id, context);
}

void PrepareParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        gOtherLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RefuseWhileParsing);
    });
}

// The parser's messages end in a line feed and some span lines.
std::string OneLine(const char* message) {
    std::string line = message != nullptr ? message : "the document is not well-formed";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    for (char& c : line) {
        if (c == '\n') c = ' ';
    }
    return line;
}

void Note(ParseState& state, std::string reason, int line, int column) {
    if (!state.error.reason.empty()) return;
    state.error.reason = std::move(reason);
    state.error.line = static_cast<std::size_t>(std::max(line, 0));
    state.error.column = static_cast<std::size_t>(std::max(column, 0));
}

// Fails the parse as a mistake in the document would, where the parser now stands.
void Refuse(xmlParserCtxtPtr parser, ParseState& state, std::string reason) {
    const xmlParserInputPtr input = parser->input;
    Note(state, std::move(reason), input != nullptr ? input->line : 0,
         input != nullptr ? input->col : 0);
    state.refused = true;
    parser->wellFormed = 0;
    parser->disableSAX = 1;
}

void OnError(void* /*context*/, xmlErrorPtr error) {
    ParseState* state = tParse;
    if (state == nullptr || error == nullptr) return;
    try {
        if (error->code == XML_ERR_NO_MEMORY) state->outOfMemory = true;
        // An entity the document does not declare, where a declaration outside
        // the file might: what it stands for is unknown, as the file is all
        // that is read.
        if (error->code == XML_WAR_UNDECLARED_ENTITY) state->refused = true;
        if (error->level == XML_ERR_FATAL || error->code == XML_WAR_UNDECLARED_ENTITY) {
            Note(*state,
                 state->conversionFailure.empty() ? OneLine(error->message)
                                                  : state->conversionFailure,
                 error->line, error->int2);
        }
    } catch (const std::bad_alloc&) {
        state->outOfMemory = true;
    }
}

// Errors the parser does not report through itself, such as a conversion
// from the document's encoding that fails: told where the parser stands,
// never printed.
void OnOtherError(void* context, xmlErrorPtr error) {
    ParseState* state = tParse;
    if (state == nullptr || error == nullptr || error->level < XML_ERR_ERROR) return;
    const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(context)->input;
    try {
        if (error->code == XML_I18N_CONV_FAILED || error->code == XML_IO_ENCODER) {
            if (state->conversionFailure.empty()) {
                state->conversionFailure = OneLine(error->message);
            }
            return;
        }
        Note(*state, OneLine(error->message), input != nullptr ? input->line : 0,
             input != nullptr ? input->col : 0);
    } catch (const std::bad_alloc&) {
        state->outOfMemory = true;
    }
}

// While alive, sends the errors raised outside the parser to OnOtherError.
class OtherErrorScope {
  public:
    explicit OtherErrorScope(xmlParserCtxtPtr parser)
        : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(parser, OnOtherError);
    }
    ~OtherErrorScope() { xmlSetStructuredErrorFunc(m_previousContext, m_previous); }
    OtherErrorScope(const OtherErrorScope&) = delete;
    OtherErrorScope& operator=(const OtherErrorScope&) = delete;

  private:
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
};

xmlEntityPtr GetEntity(void* context, const xmlChar* name) {
    auto* const parser = static_cast<xmlParserCtxtPtr>(context);
    ParseState* state = tParse;
    if (state == nullptr) return xmlSAX2GetEntity(context, name);
    if (state->refused) return nullptr;
    if (parser->inSubset == 0 && xmlGetPredefinedEntity(name) != nullptr) {
        return xmlGetPredefinedEntity(name);
    }
    // A reference in the document itself, or a declaration being made; those
    // deeper down belong to the expansion of one already admitted.
    xmlEntityPtr entity = parser->myDoc != nullptr ? xmlGetDocEntity(parser->myDoc, name) : nullptr;
    if (entity != nullptr && parser->depth == 0) {
        try {
            if (!state->entities.Admit(parser->myDoc, entity)) {
                Refuse(parser, *state, state->entities.Reason());
                return nullptr;
            }
        } catch (const std::bad_alloc&) {
            state->outOfMemory = true;
            Refuse(parser, *state, "out of memory");
            return nullptr;
        }
    }
    return xmlSAX2GetEntity(context, name);
}

xmlEntityPtr GetParameterEntity(void* context, const xmlChar* name) {
    xmlEntityPtr entity = xmlSAX2GetParameterEntity(context, name);
    ParseState* state = tParse;
    if (state == nullptr || entity == nullptr) return entity;
    try {
        if (entity->etype == XML_EXTERNAL_PARAMETER_ENTITY) {
            Refuse(static_cast<xmlParserCtxtPtr>(context), *state,
                   "parameter entity '" + std::string(reinterpret_cast<const char*>(name)) +
                       "' is declared to lie outside the file, which is never read");
            return nullptr;
        }
        if (!state->entities.AdmitParameter(entity)) {
            Refuse(static_cast<xmlParserCtxtPtr>(context), *state, state->entities.Reason());
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        state->outOfMemory = true;
        return nullptr;
    }
    return entity;
}

std::string_view TextOf(const xmlChar* text) {
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text))
                           : std::string_view();
}

// Where the parser of the file stands, in the file's bytes, plus `ahead`
// bytes of markup it has yet to step over; kNoOffset where its bytes are not
// the file's (a conversion from another encoding).
std::size_t Offset(const ParseState& state, std::size_t ahead = 0) {
    const xmlParserInputPtr input = state.document->input;
    if (!state.withOffsets || input == nullptr || state.document->inputNr != 1 ||
        (input->buf != nullptr && input->buf->encoder != nullptr)) {
        return XmlContent::kNoOffset;
    }
    return static_cast<std::size_t>(input->consumed) +
           static_cast<std::size_t>(input->cur - input->base) + ahead;
}

void Stop(void* context, ParseState& state) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    xmlStopParser(state.document);
}

// Hands an item to the content; what the content throws stops the parse.
// The parser of the file carries the parse's state; those of an entity's
// text, which the parser makes for itself, do not.
template <typename Report>
void Deliver(void* context, const Report& report) {
    void* const own = static_cast<xmlParserCtxtPtr>(context)->_private;
    ParseState* state = own != nullptr ? static_cast<ParseState*>(own) : tParse;
    if (state == nullptr || state->thrown) return;
    try {
        report(*state);
    } catch (...) {
        state->thrown = std::current_exception();
        Stop(context, *state);
    }
}

#ifndef ZEMBRIT_NAMES_PER_DICTIONARY
#define ZEMBRIT_NAMES_PER_DICTIONARY 16384
#endif

// libxml2 before 2.12 keeps every name in a dictionary whose table stops
// growing at a few thousand slots: past that, each lookup walks chains that
// grow with the names held, and a file of a million distinct names takes
// minutes. The parser is handed a fresh dictionary every so many names
// instead. The retired ones stay alive until the parse ends, as the names of
// open elements and the document's entities still point into them.
bool DictionaryStopsGrowing() {
    static const bool stops = LIBXML_VERSION < 21200 && std::atoi(xmlParserVersion) < 21200;
    return stops;
}

// The parser matches an end tag against its start tag's name by the bytes
// it has looked ahead, else by the name's address in the dictionary: a name
// longer than that look-ahead (about 250 bytes) must come from the dictionary
// it started in.
constexpr std::size_t kLongestNameAcrossDictionaries = 200;

bool IsLongName(const xmlChar* prefix, const xmlChar* localName) {
    const std::size_t length =
        (prefix == nullptr ? 0 : xmlStrlen(prefix) + 1) + xmlStrlen(localName);
    return length >= kLongestNameAcrossDictionaries;
}

void RefreshDictionary(xmlParserCtxtPtr parser, ParseState& state, bool longName) {
    if (!DictionaryStopsGrowing() || parser != state.document || longName ||
        state.longNamesOpen > 0 || xmlDictSize(parser->dict) < ZEMBRIT_NAMES_PER_DICTIONARY) {
        return;
    }
    state.retiredDictionaries.reserve(state.retiredDictionaries.size() + 1);
    xmlDictPtr fresh = xmlDictCreate();
    if (fresh == nullptr) return;
    state.retiredDictionaries.push_back(parser->dict);
    parser->dict = fresh;
    // The parser tells these names by their address in its dictionary.
    parser->str_xml = xmlDictLookup(fresh, BAD_CAST "xml", 3);
    parser->str_xmlns = xmlDictLookup(fresh, BAD_CAST "xmlns", 5);
    parser->str_xml_ns = xmlDictLookup(fresh, XML_XML_NAMESPACE, 36);
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                    const xmlChar* /*uri*/, int /*namespaces*/, const xmlChar** /*namespaceList*/,
                    int /*attributes*/, int /*defaulted*/, const xmlChar** /*attributeList*/) {
    Deliver(context, [&](ParseState& state) {
        const bool longName = IsLongName(prefix, localName);
        RefreshDictionary(static_cast<xmlParserCtxtPtr>(context), state, longName);
        if (context == state.document) {
            state.longNames.push_back(longName);
            state.longNamesOpen += longName ? 1 : 0;
        }
        // The parser stands on the '>' or "/>" that ends the tag.
        std::size_t tagEnd = Offset(state);
        if (context == state.document && tagEnd != XmlContent::kNoOffset) {
            tagEnd += *state.document->input->cur == '/' ? 2 : 1;
        }
        state.content.StartElement(TextOf(prefix), TextOf(localName), tagEnd);
    });
}

void OnEndElement(void* context, const xmlChar* /*localName*/, const xmlChar* /*prefix*/,
                  const xmlChar* /*uri*/) {
    Deliver(context, [context](ParseState& state) {
        if (context == state.document && !state.longNames.empty()) {
            state.longNamesOpen -= state.longNames.back() ? 1 : 0;
            state.longNames.pop_back();
        }
        state.content.EndElement(Offset(state));
    });
}

// The parser hands over character data before or after stepping over it, as
// it goes; a run ends where the markup after it starts, at the next '<'.
std::size_t EndOfRun(const ParseState& state, void* context) {
    const std::size_t here = Offset(state);
    const xmlParserInputPtr input = state.document->input;
    if (here == XmlContent::kNoOffset || context != state.document) return here;
    const void* markup =
        std::memchr(input->cur, '<', static_cast<std::size_t>(input->end - input->cur));
    return markup == nullptr
               ? here
               : here + static_cast<std::size_t>(static_cast<const xmlChar*>(markup) - input->cur);
}

void OnCharacters(void* context, const xmlChar* text, int length) {
    Deliver(context, [&](ParseState& state) {
        state.content.Characters(
            {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)},
            EndOfRun(state, context));
    });
}

void OnCData(void* context, const xmlChar* text, int length) {
    Deliver(context, [&](ParseState& state) {
        state.content.CDataSection(
            {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)}, Offset(state));
    });
}

void OnComment(void* context, const xmlChar* text) {
    Deliver(context,
            [&](ParseState& state) { state.content.Comment(TextOf(text), Offset(state)); });
}

void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    Deliver(context, [&](ParseState& state) {
        state.content.ProcessingInstruction(TextOf(target), TextOf(data), Offset(state));
    });
}

// The declaration has been read by now: a byte-order mark that says one
// encoding and a declaration that names another contradict each other.
void OnStartDocument(void* context) {
    auto* const parser = static_cast<xmlParserCtxtPtr>(context);
    ParseState* state = tParse;
    const xmlChar* declared = parser->input != nullptr && parser->input->encoding != nullptr
                                  ? parser->input->encoding
                                  : parser->encoding;
    if (state != nullptr && declared != nullptr &&
        !MarkAllowsDeclaration(state->mark, TextOf(declared))) {
        try {
            Refuse(parser, *state,
                   "the byte-order mark says " + std::string(NameOf(state->mark)) +
                       " but the declaration says " + std::string(TextOf(declared)));
        } catch (const std::bad_alloc&) {
            state->outOfMemory = true;
        }
        return;
    }
    xmlSAX2StartDocument(context);
}

void StreamInsteadOfBuilding(xmlSAXHandler& sax) {
    sax.startDocument = OnStartDocument;
    sax.startElementNs = OnStartElement;
    sax.endElementNs = OnEndElement;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = OnCharacters;
    sax.ignorableWhitespace = OnCharacters;
    sax.cdataBlock = OnCData;
    sax.comment = OnComment;
    sax.processingInstruction = OnProcessingInstruction;
}

std::array<unsigned char, 4> FirstBytes(int file) {
    std::array<unsigned char, 4> start{};
    if (pread(file, start.data(), start.size(), 0) != static_cast<ssize_t>(start.size())) return {};
    return start;
}

// The parser takes a NUL character for the end of the text, so a document
// counts as read only when nothing at all follows where it stopped: what
// does, or nothing.
const char* WhatFollowsTheEnd(xmlParserCtxtPtr parser, int file) {
    constexpr const char* kNul = "a NUL character, which XML does not allow";
    const xmlParserInputPtr input = parser->input;
    if (input != nullptr && input->cur != nullptr && input->cur < input->end) return kNul;
    if (input != nullptr && input->buf != nullptr && input->buf->raw != nullptr &&
        xmlBufUse(input->buf->raw) > 0) {
        return "the file ends in the middle of a character";
    }
    char byte = 0;
    return read(file, &byte, 1) == 0 ? nullptr : kNul;
}

struct ParserFree {
    void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};

struct DocumentFree {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};

// The dictionaries a parse retired, freed once nothing can point into them.
class RetiredDictionaries {
  public:
    RetiredDictionaries() = default;
    ~RetiredDictionaries() {
        for (xmlDictPtr dictionary : m_dictionaries) xmlDictFree(dictionary);
    }
    RetiredDictionaries(const RetiredDictionaries&) = delete;
    RetiredDictionaries& operator=(const RetiredDictionaries&) = delete;

    std::vector<xmlDictPtr>& List() { return m_dictionaries; }

  private:
    std::vector<xmlDictPtr> m_dictionaries;
};

// A file descriptor, closed when it goes out of scope.
class OpenFile {
  public:
    // Not blocking: a FIFO without a writer must not hold the caller up.
    explicit OpenFile(const std::string& path)
        : m_file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (m_file >= 0) close(m_file);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Descriptor() const { return m_file; }

  private:
    int m_file;
};

// Why the file cannot be parsed at all, told in `error`; false when it can.
bool IsUnreadable(const OpenFile& file, XmlParseError& error) {
    struct stat info {};
    if (file.Descriptor() < 0 || fstat(file.Descriptor(), &info) != 0) {
        error.osError = errno;
        error.reason = std::strerror(errno);
        return true;
    }
    if (S_ISREG(info.st_mode)) return false;
    error.notRegularFile = true;
    error.reason = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
    return true;
}

}  // namespace

bool ParseXmlFile(const std::string& path, XmlContent& content, bool withOffsets,
                  XmlParseError& error) {
    error = {};
    const OpenFile file(path);
    if (IsUnreadable(file, error)) return false;

    PrepareParser();
    RetiredDictionaries retired;
    const std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser) throw CComError(E_OUTOFMEMORY, "out of memory while parsing " + path);
    parser->sax->serror = OnError;
    parser->sax->getEntity = GetEntity;
    parser->sax->getParameterEntity = GetParameterEntity;
    StreamInsteadOfBuilding(*parser->sax);
    parser->sax->externalSubset = DropAttributeDefaultsAfterSubset;

    const std::array<unsigned char, 4> start = FirstBytes(file.Descriptor());
    ParseState state{.content = content,
                     .document = parser.get(),
                     .withOffsets = withOffsets,
                     .mark = ByteOrderMarkOf(start),
                     .entities = {},
                     .error = {},
                     .conversionFailure = {},
                     .refused = false,
                     .outOfMemory = false,
                     .thrown = nullptr,
                     .retiredDictionaries = retired.List(),
                     .longNames = {},
                     .longNamesOpen = 0};
    parser->_private = &state;
    std::unique_ptr<xmlDoc, DocumentFree> document;
    {
        const ParseScope scope(state);
        const OtherErrorScope otherErrors(parser.get());
        AttributeLimitedInput input(file.Descriptor(), *parser, [&](const std::string& why) {
            try {
                Refuse(parser.get(), state, why);
            } catch (const std::bad_alloc&) {
                state.outOfMemory = true;
            }
        });
        document.reset(xmlCtxtReadIO(parser.get(), AttributeLimitedInput::Read, nullptr, &input,
                                     path.c_str(), EncodingToAnnounce(start), kParseOptions));
        if (document && !state.refused) input.WithinLimits();
    }
    if (state.thrown) std::rethrow_exception(state.thrown);
    if (state.outOfMemory) throw CComError(E_OUTOFMEMORY, "out of memory while parsing " + path);
    if (document && !state.refused && !state.conversionFailure.empty()) {
        Refuse(parser.get(), state, state.conversionFailure);
    }
    if (document && !state.refused) {
        if (const char* what = WhatFollowsTheEnd(parser.get(), file.Descriptor())) {
            Refuse(parser.get(), state, what);
        }
    }
    if (document && !state.refused) return true;
    error = state.error;
    if (error.reason.empty()) error.reason = "the document is not well-formed";
    return false;
}

}  // namespace zembrit::detail
