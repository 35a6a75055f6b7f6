/*
 * Parses small XML texts from scratch files and compares the child names, HasChildNodes and Text
 * of the root element with a table. ParsedDocument holds COM initialisation, the file and the
 * parsed document together for one case, so every loop pass starts afresh.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Com.h"
#include "platform/XmlDom.h"

namespace {

// A document parsed from a file of its own, removed afterwards.
class ParsedDocument {
  public:
    explicit ParsedDocument(const std::string& xml) {
        CoInitialize(nullptr);
        std::string path = "/tmp/zembrit-dom-XXXXXX";
        // mkstemp writes the chosen name over the X's, so the path is copied to m_path only after
        // this call.
        const int file = mkstemp(path.data());
        close(file);
        m_path = path;
        // The unnamed stream dies at the end of this statement, which flushes and closes the file
        // before Load opens it.
        std::ofstream(m_path, std::ios::binary) << xml;
        m_document = XmlDocument::Create();
        m_loaded = m_document->Load(m_path);
    }
    ~ParsedDocument() {
        unlink(m_path.c_str());
        CoUninitialize();
    }
    // A copy would unlink the same file and call CoUninitialize twice for one CoInitialize.
    ParsedDocument(const ParsedDocument&) = delete;
    ParsedDocument& operator=(const ParsedDocument&) = delete;

    bool Loaded() const { return m_loaded; }
    XmlNode Root() const { return m_document->DocumentElement(); }

  private:
    std::string m_path;
    std::unique_ptr<XmlDocument> m_document;
    bool m_loaded = false;
};

std::vector<std::string> NamesOf(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const XmlNode& node : nodes) names.push_back(node.NodeName());
    return names;
}

struct WhiteSpaceCase {
    std::string xml;
    std::vector<std::string> children;  // of the root element
    std::string text;                   // of the root element
};

// The document presents white space as the DOM component does by default, the
// same at every depth: only the indentation beside element children goes.
TEST(XmlDom, PresentsWhiteSpaceExceptBesideElementChildren) {
    // In the fourth case the line breaks and tabs around k and j go, but the space inside j stays
    // because j has no element children, giving "v ". Comments and processing instructions do not
    // count as elements, so the blanks beside them stay, and they add nothing to Text themselves.
    const std::vector<WhiteSpaceCase> cases = {
        {"<S/>", {}, ""},
        {"<S>  \n\t </S>", {"#text"}, "  \n\t "},
        {"<S> <!--c--> </S>", {"#text", "#comment", "#text"}, "  "},
        {"<S>\n\t<k>v</k>\n\t<j> </j>\n</S>", {"k", "j"}, "v "},
        {"<S><k>\n <a>1</a>\n <b> </b>\n</k></S>", {"k"}, "1 "},
        {"<S>a <k>v</k> b</S>", {"#text", "k", "#text"}, "a v b"},
        {"<S><![CDATA[ ]]> <?pi x?> </S>", {"#cdata-section", "#text", "pi", "#text"}, "   "},
    };
    for (const auto& [xml, children, text] : cases) {
        const ParsedDocument document(xml);
        // ASSERT ends the test here, because the checks below need a root element.
        ASSERT_TRUE(document.Loaded()) << xml;
        EXPECT_EQ(NamesOf(document.Root().ChildNodes()), children) << xml;
        EXPECT_EQ(document.Root().HasChildNodes(), !children.empty()) << xml;
        EXPECT_EQ(document.Root().Text(), text) << xml;
    }
}

}  // namespace
