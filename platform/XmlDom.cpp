/*
 * Loads an XML file into a libxml2 tree and presents that tree through light node handles. Load
 * checks the opened file, hands its descriptor to the parser and keeps the resulting tree;
 * DocumentElement then gives the handle from which the rest is reached. Handles hold bare pointers
 * into the tree, so they are valid only while the document lives and until its next Load. Text,
 * HasChildNodes and ChildNodes share one rule for leaving out indentation, which keeps them
 * consistent with each other.
 */
#include "platform/XmlDom.h"

#include <fcntl.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Com.h"
#include "platform/XmlParser.h"

namespace {

std::string TextOf(const xmlChar* text) {
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

bool IsWhitespaceText(const xmlNode* node) {
    // CDATA never counts as white space here, even if blank, since its node type differs. A text
    // node with empty content does count.
    if (node->type != XML_TEXT_NODE || node->content == nullptr) return false;
    for (const xmlChar* c = node->content; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    }
    return true;
}

// Looks at direct children only and may scan them all, so callers ask once per parent and keep the
// answer.
bool HasElementChild(const xmlNode* node) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

// White space alone beside element children only lays them out, and is not
// presented; where it is an element's whole content, it is its text.
bool IsLayout(const xmlNode* node, bool besideElements) {
    return besideElements && IsWhitespaceText(node);
}

bool IsContentNode(const xmlNode* node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            return true;
        default:
            return false;
    }
}

// A file descriptor, closed when it goes out of scope.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path)
        : m_file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (m_file >= 0) close(m_file);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Descriptor() const { return m_file; }

  private:
    int m_file;
};

}  // namespace

void XmlDocumentFree::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

bool XmlNode::IsElement() const { return m_node->type == XML_ELEMENT_NODE; }

std::string XmlNode::NodeName() const {
    switch (m_node->type) {
        case XML_TEXT_NODE:
            return "#text";
        case XML_CDATA_SECTION_NODE:
            return "#cdata-section";
        case XML_COMMENT_NODE:
            return "#comment";
        case XML_ELEMENT_NODE:
            // libxml2 stores the prefix apart from the local name: prefix "a" and name "b" are
            // joined to "a:b" again.
            if (m_node->ns != nullptr && m_node->ns->prefix != nullptr) {
                return TextOf(m_node->ns->prefix) + ":" + TextOf(m_node->name);
            }
            return TextOf(m_node->name);
        default:
            return TextOf(m_node->name);
    }
}

std::string XmlNode::Text() const {
    if (m_node->type != XML_ELEMENT_NODE) return TextOf(m_node->content);
    const xmlNode* only = m_node->children;
    // A sole text child has no element beside it, so it is never layout and blanks are returned as
    // they stand, just as the walk below would do.
    if (only != nullptr && only->next == nullptr && only->type == XML_TEXT_NODE) {
        return TextOf(only->content);
    }
    std::string text;
    AppendText(text);
    return text;
}

// Walks the descendants without recursion: documents may nest very deeply.
void XmlNode::AppendText(std::string& out) const {
    const xmlNode* top = m_node;
    // One entry for each element the walk is inside, the last being that of the current node's
    // parent. For <a> <b>x</b> </a> it starts as [true], which skips the blanks, grows to [true,
    // false] inside b, where "x" is added, and shrinks again on leaving b.
    std::vector<bool> besideElements{HasElementChild(top)};
    const xmlNode* node = top->children;
    while (node != nullptr) {
        if (node->type == XML_CDATA_SECTION_NODE ||
            (node->type == XML_TEXT_NODE && !IsLayout(node, besideElements.back()))) {
            out += TextOf(node->content);
        }
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            besideElements.push_back(HasElementChild(node));
            node = node->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling, dropping the entry of each element
        // left. Reaching `top` ends the walk before its own siblings could be visited.
        while (node != top && node->next == nullptr) {
            node = node->parent;
            if (node != top) besideElements.pop_back();
        }
        if (node == top) break;
        node = node->next;
    }
}

bool XmlNode::IsText() const { return m_node->type == XML_TEXT_NODE; }

bool XmlNode::HasChildNodes() const {
    const bool besideElements = HasElementChild(m_node);
    for (const xmlNode* child = m_node->children; child; child = child->next) {
        // Must stay the same test as in ChildNodes, so that true means that list is not empty.
        if (IsContentNode(child) && !IsLayout(child, besideElements)) return true;
    }
    return false;
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    const bool besideElements = HasElementChild(m_node);
    std::vector<XmlNode> children;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (IsContentNode(child) && !IsLayout(child, besideElements)) children.emplace_back(child);
    }
    return children;
}

std::vector<XmlNode> XmlNode::ElementChildren() const {
    std::vector<XmlNode> children;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) children.emplace_back(child);
    }
    return children;
}

std::unique_ptr<XmlDocument> XmlDocument::Create() {
    if (!CoIsInitialized()) return nullptr;
    return std::unique_ptr<XmlDocument>(new XmlDocument);
}

bool XmlDocument::Load(const std::string& path) {
    m_error = {};
    // Frees the former tree even if this load then fails, so nodes taken from it must not be used
    // any more.
    m_document.reset();
    // Not blocking: a FIFO without a writer must not hold the caller up.
    const OpenFile file(path);
    struct stat info {};
    if (file.Descriptor() < 0 || fstat(file.Descriptor(), &info) != 0) {
        // If opening failed, fstat is skipped and errno is still the one open set.
        m_error.osError = errno;
        m_error.reason = std::strerror(errno);
        return false;
    }
    // Opening a directory for reading succeeds, so it is caught here. Testing the descriptor
    // rather than the path ensures that the file checked is the one parsed.
    if (!S_ISREG(info.st_mode)) {
        m_error.notRegularFile = true;
        m_error.reason = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
        return false;
    }
    m_document = ParseXmlFile(file.Descriptor(), path, m_error);
    return m_document != nullptr;
}

XmlNode XmlDocument::DocumentElement() const {
    return XmlNode(xmlDocGetRootElement(m_document.get()));
}
