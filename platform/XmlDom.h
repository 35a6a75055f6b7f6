#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// libxml2's own names for its node and document types.
struct _xmlNode;  // NOLINT(bugprone-reserved-identifier)
struct _xmlDoc;   // NOLINT(bugprone-reserved-identifier)

// Where and why a document could not be parsed.
struct XmlParseError {
    std::string reason;           // the parser's description
    std::size_t line = 0;         // 1-based; 0 when the file could not be read at all
    std::size_t column = 0;       // 1-based, in characters of the text
    int osError = 0;              // errno, when the file could not be opened or looked at
    bool notRegularFile = false;  // a directory or a special file stands there
};

struct XmlDocumentFree {
    void operator()(_xmlDoc* document) const;
};
using XmlDocumentPtr = std::unique_ptr<_xmlDoc, XmlDocumentFree>;

// A node of a parsed document, as the DOM presents it: element children, child
// nodes in document order, DOM-standard names and text. As the DOM component
// does by default, white-space-only text beside an element's element children
// (the indentation between them) is not presented, neither as a child node nor
// in a text; white space that is an element's whole content is.
class XmlNode {
  public:
    explicit XmlNode(_xmlNode* node) : m_node(node) {}

    bool IsElement() const;
    // A text node; CDATA sections are nodes of their own.
    bool IsText() const;
    // The element's name as written (with its prefix), "#text",
    // "#cdata-section", "#comment", or a processing instruction's target.
    std::string NodeName() const;
    // An element's character data, all descendants concatenated in document
    // order; a text, CDATA or comment node's own data; a PI's content.
    std::string Text() const;
    bool HasChildNodes() const;
    std::vector<XmlNode> ChildNodes() const;
    std::vector<XmlNode> ElementChildren() const;

  private:
    void AppendText(std::string& out) const;

    _xmlNode* m_node;
};

// A parsed XML document. Comments and processing instructions are kept; the
// entities the document declares are expanded; nothing outside the file is
// ever read or fetched.
class XmlDocument {
  public:
    // Fails (returns null) when the component runtime is not initialised on
    // this thread, as the DOM component would.
    static std::unique_ptr<XmlDocument> Create();

    // False when the file cannot be read, is no regular file or is not
    // well-formed; LastError() tells why. Opening it never waits. Throws
    // CComError when memory runs out.
    bool Load(const std::string& path);
    // The root element; only after a Load that succeeded.
    XmlNode DocumentElement() const;
    const XmlParseError& LastError() const { return m_error; }

  private:
    XmlDocument() = default;

    XmlDocumentPtr m_document;
    XmlParseError m_error;
};
