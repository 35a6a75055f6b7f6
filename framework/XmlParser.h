#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct _xmlDoc;

// Where and why a document could not be parsed.
struct XmlParseError {
    std::string reason;      // the parser's description
    std::size_t line = 0;    // 1-based; 0 when the file could not be read at all
    std::size_t column = 0;  // 1-based, in characters of the text
};

struct XmlDocumentFree {
    void operator()(_xmlDoc* document) const;
};
using XmlDocumentPtr = std::unique_ptr<_xmlDoc, XmlDocumentFree>;

// Parses the file open for reading at `file` as XML 1.0: strictly, in the
// encoding it declares, with the entities it declares itself expanded within
// bounds. Nothing outside the file is ever read or fetched: a document that
// needs an entity from outside fails. Null, with `error` telling why, for a
// document that is not well-formed or that the reader cannot expand. Throws
// CComError when memory runs out.
XmlDocumentPtr ParseXmlFile(int file, const std::string& path, XmlParseError& error);
