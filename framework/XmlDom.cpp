/*
 * Loads an XML file into a pugixml tree and reads names, text and children from it through light
 * XmlNode handles. Load reads the whole file into m_text and parses it there, so the tree depends
 * on that buffer and handles hold only until the next Load. The parser keeps all white space; the
 * node methods decide by position whether a blank text node counts. A failed load leaves an empty
 * document and a reason in m_error.
 */
#include "framework/XmlDom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pugixml.hpp>

#include "framework/Com.h"

namespace {

// parse_ws_pcdata keeps text nodes made only of white space. Without it a value that is just a
// space would be lost before DropsWhitespaceText could judge it.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_ws_pcdata;

bool IsWhitespaceText(const pugi::xml_node& node) {
    // CDATA is not matched, so blank CDATA always counts as content.
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* c = node.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    return true;
}

bool HasElementChild(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// White space only indents the root's and the sections' children, and stands
// between the elements of mixed content; elsewhere it is the content itself.
bool DropsWhitespaceText(const pugi::xml_node& parent) {
    const pugi::xml_node grandParent = parent.parent();
    if (!grandParent || grandParent.type() == pugi::node_document) return true;
    // In <a><b><c> </c></b></a>, a stops at the test above and b at this one, so both drop blanks.
    // The space in c is kept, as c has no element child.
    if (grandParent.parent().type() == pugi::node_document) return true;
    return HasElementChild(parent);
}

bool IsContentNode(const pugi::xml_node& node) {
    switch (node.type()) {
        case pugi::node_element:
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_comment:
        case pugi::node_pi:
            return true;
        // Leaves out the XML declaration and the document type.
        default:
            return false;
    }
}

void LocateOffset(const std::string& content, std::size_t offset, XmlParseError& error) {
    // The file is read a second time for this and may have become shorter since.
    offset = std::min(offset, content.size());
    error.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (content[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    }
    error.column = offset - lineStart + 1;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& content) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        // Sets errno by hand, since fstat succeeded and Load builds its message from errno.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    if (ok) {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < content.size()) {
            const ssize_t got = read(fd, content.data() + done, content.size() - done);
            if (got < 0 && errno == EINTR) continue;
            // A read of 0 means the file ended before the size fstat gave; the content is cut to
            // what arrived and the read still succeeds. A negative result fails.
            if (got <= 0) {
                if (got == 0) content.resize(done);
                ok = got == 0;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }
    // close may change errno, and the caller needs the value of the first failure.
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
    return ok;
}

bool XmlNode::IsElement() const { return pugi::xml_node(m_node).type() == pugi::node_element; }

std::string XmlNode::NodeName() const {
    const pugi::xml_node node(m_node);
    switch (node.type()) {
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        case pugi::node_comment:
            return "#comment";
        default:
            return node.name();
    }
}

std::string XmlNode::Text() const {
    const pugi::xml_node node(m_node);
    if (node.type() != pugi::node_element) return node.value();
    const pugi::xml_node only = node.first_child();
    // A sole text child is returned as it stands, blank or not, without the walk.
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata) return only.value();
    std::string text;
    AppendText(text);
    return text;
}

// Walks the descendants without recursion: documents may nest very deeply.
void XmlNode::AppendText(std::string& out) const {
    const pugi::xml_node top(m_node);
    // The last entry belongs to the parent of the current node, so each level's rule is worked out
    // once, on the way down.
    std::vector<bool> dropsWhitespace{DropsWhitespaceText(top)};
    pugi::xml_node node = top.first_child();
    while (node) {
        const auto type = node.type();
        if (type == pugi::node_cdata ||
            (type == pugi::node_pcdata && !(dropsWhitespace.back() && IsWhitespaceText(node))))
            out += node.value();
        if (type == pugi::node_element && node.first_child()) {
            dropsWhitespace.push_back(DropsWhitespaceText(node));
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            // Leaving a level drops its entry, while the entry for top stays. For
            // <a>x<b>y</b>z</a>, b adds an entry, y is appended, the climb back to b removes the
            // entry, and z follows: "xyz".
            if (node != top) dropsWhitespace.pop_back();
        }
        if (node == top) break;
        node = node.next_sibling();
    }
}

bool XmlNode::HasChildNodes() const {
    const pugi::xml_node node(m_node);
    // The same filter as in ChildNodes, so this is true exactly when that list is not empty.
    const bool drops = DropsWhitespaceText(node);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsContentNode(child) && !(drops && IsWhitespaceText(child))) return true;
    return false;
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    const pugi::xml_node node(m_node);
    const bool drops = DropsWhitespaceText(node);
    std::vector<XmlNode> children;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsContentNode(child) && !(drops && IsWhitespaceText(child)))
            children.emplace_back(child.internal_object());
    return children;
}

std::vector<XmlNode> XmlNode::ElementChildren() const {
    std::vector<XmlNode> children;
    for (pugi::xml_node child = pugi::xml_node(m_node).first_child(); child;
         child = child.next_sibling())
        if (child.type() == pugi::node_element) children.emplace_back(child.internal_object());
    return children;
}

std::unique_ptr<XmlDocument> XmlDocument::Create() {
    // Callers must be ready for null, which they get while CoIsInitialized reports false.
    if (!CoIsInitialized()) return nullptr;
    return std::unique_ptr<XmlDocument>(new XmlDocument);
}

XmlDocument::XmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::Load(const std::string& path) {
    m_error = {};
    // The tree goes before the text, because its nodes point into that buffer.
    m_doc->reset();
    m_text.clear();
    if (!ReadWholeFile(path, m_text)) {
        m_error.reason = std::strerror(errno);
        return false;
    }
    // Parsed in place: the nodes point into m_text instead of a copy of it.
    const pugi::xml_parse_result result = m_doc->load_buffer_inplace(
        m_text.data(), m_text.size(), kParseOptions, pugi::encoding_auto);
    // Running out of memory is thrown; other parse failures and read errors return false with
    // m_error filled in.
    if (result.status == pugi::status_out_of_memory)
        throw CComError(E_OUTOFMEMORY, "out of memory while parsing " + path);
    if (result) return true;
    m_error.reason = result.description();
    // Parsing wrote into the buffer; the place is counted on the bytes as read.
    std::string content;
    // If this second read fails, the reason is still reported, only without a place.
    if (ReadWholeFile(path, content))
        LocateOffset(content, static_cast<std::size_t>(result.offset), m_error);
    m_doc->reset();
    m_text.clear();
    return false;
}

XmlNode XmlDocument::DocumentElement() const {
    // Without a loaded document this wraps a null node, for which IsElement is false and the child
    // lists are empty.
    return XmlNode(m_doc->document_element().internal_object());
}
