#include "platform/XmlParser.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include "platform/AttributeLimit.h"
#include "platform/Com.h"
#include "platform/EntityGuard.h"

namespace {

// Strict XML 1.0; entities replaced by what they stand for; no network. A
// profile's values may be far longer, and its elements nested far deeper,
// than the parser's default limits allow, so those are lifted: the
// EntityGuard bounds what entities add instead. Comments, CDATA sections and
// processing instructions stay nodes of their own.
constexpr int kParseOptions =
    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_COMPACT;

// What one parse found wrong, besides what makes a document not well-formed.
struct ParseState {
    EntityGuard entities;
    XmlParseError error;  // the first one
    // The document's bytes stopped converting: told at the end of the text
    // they gave, where the parser runs out of it.
    std::string conversionFailure;
    bool refused = false;
    bool outOfMemory = false;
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

// UTF-32, which the parser does not recognise by itself, by its byte-order
// mark or by how the first '<' is written.
const char* Utf32EncodingOf(int file) {
    std::array<unsigned char, 4> start{};
    if (pread(file, start.data(), start.size(), 0) != static_cast<ssize_t>(start.size())) {
        return nullptr;
    }
    constexpr std::array<unsigned char, 4> kBigEndianMark = {0x00, 0x00, 0xFE, 0xFF};
    constexpr std::array<unsigned char, 4> kLittleEndianMark = {0xFF, 0xFE, 0x00, 0x00};
    constexpr std::array<unsigned char, 4> kBigEndianLess = {0x00, 0x00, 0x00, '<'};
    constexpr std::array<unsigned char, 4> kLittleEndianLess = {'<', 0x00, 0x00, 0x00};
    if (start == kBigEndianMark || start == kLittleEndianMark) return "UTF-32";
    if (start == kBigEndianLess) return "UTF-32BE";
    if (start == kLittleEndianLess) return "UTF-32LE";
    return nullptr;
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

}  // namespace

XmlDocumentPtr ParseXmlFile(int file, const std::string& path, XmlParseError& error) {
    PrepareParser();
    const std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser) throw CComError(E_OUTOFMEMORY, "out of memory while parsing " + path);
    parser->sax->serror = OnError;
    parser->sax->getEntity = GetEntity;
    parser->sax->getParameterEntity = GetParameterEntity;
    parser->sax->externalSubset = DropAttributeDefaultsAfterSubset;

    ParseState state;
    XmlDocumentPtr document;
    {
        const ParseScope scope(state);
        const OtherErrorScope otherErrors(parser.get());
        AttributeLimitedInput input(file, *parser, [&](const std::string& why) {
            try {
                Refuse(parser.get(), state, why);
            } catch (const std::bad_alloc&) {
                state.outOfMemory = true;
            }
        });
        document.reset(xmlCtxtReadIO(parser.get(), AttributeLimitedInput::Read, nullptr, &input,
                                     path.c_str(), Utf32EncodingOf(file), kParseOptions));
        if (document && !state.refused) input.WithinLimits();
    }
    if (state.outOfMemory) throw CComError(E_OUTOFMEMORY, "out of memory while parsing " + path);
    if (document && !state.refused && !state.conversionFailure.empty()) {
        Refuse(parser.get(), state, state.conversionFailure);
    }
    if (document && !state.refused) {
        if (const char* what = WhatFollowsTheEnd(parser.get(), file)) {
            Refuse(parser.get(), state, what);
        }
    }
    if (document && !state.refused) return document;
    error = state.error;
    if (error.reason.empty()) error.reason = "the document is not well-formed";
    return nullptr;
}
