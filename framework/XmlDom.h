#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

// A node of a parsed document, as the DOM presents it: element children, child
// nodes in document order, DOM-standard names and text. White-space-only text
// between elements is not presented; text that is an element's whole content is.
class XmlNode {
  public:
    explicit XmlNode(pugi::xml_node_struct* node) : m_node(node) {}

    bool IsElement() const;
    // The element's name as written, "#text", "#cdata-section", "#comment",
    // or a processing instruction's target.
    std::string NodeName() const;
    // An element's character data, all descendants concatenated in document
    // order; a text, CDATA or comment node's own data; a PI's content.
    std::string Text() const;
    bool HasChildNodes() const;
    std::vector<XmlNode> ChildNodes() const;
    std::vector<XmlNode> ElementChildren() const;

  private:
    void AppendText(std::string& out) const;

    pugi::xml_node_struct* m_node;
};

// Where and why a document could not be parsed.
struct XmlParseError {
    std::string reason;      // the parser's description
    std::size_t line = 0;    // 1-based; 0 when the file could not be read at all
    std::size_t column = 0;  // 1-based, in bytes
};

// Reads the whole regular file at `path`; false, with errno set, when it cannot.
bool ReadWholeFile(const std::string& path, std::string& content);

// A parsed XML document. Comments and processing instructions are kept; no
// document type, external entity or network resource is ever followed.
class XmlDocument {
  public:
    // Fails (returns null) when the component runtime is not initialised on
    // this thread, as the DOM component would.
    static std::unique_ptr<XmlDocument> Create();
    ~XmlDocument();

    // False when the file cannot be read or is not well-formed; LastError()
    // tells why. Throws CComError when memory runs out.
    bool Load(const std::string& path);
    XmlNode DocumentElement() const;
    const XmlParseError& LastError() const { return m_error; }

  private:
    XmlDocument();

    std::string m_text;  // the file's bytes, which the parsed nodes point into
    std::unique_ptr<pugi::xml_document> m_doc;
    XmlParseError m_error;
};
