#include "framework/XmlDom.h"
#include "profile/NameCodec.h"
#include "profile/Profile.h"

namespace {

std::string DescribeLoadFailure(const std::string& file, const XmlParseError& error) {
    std::string text = file + ": ";
    if (error.line != 0)
        text += "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) +
                ": ";
    return text + error.reason;
}

}  // namespace

bool CProfile::Load(const std::string& name) {
    m_strFile = ResolvePath(name);
    RemoveAll();
    m_bLoadFailed = true;

    const std::unique_ptr<XmlDocument> document = XmlDocument::Create();
    if (!document) {
        m_strError =
            "the XML document cannot be created: the component runtime is not "
            "initialised on this thread";
        AfxMessageBox("Failed to load DOM. Missing MSXML.DLL?", MB_OK);
        return false;
    }
    if (!document->Load(m_strFile)) {
        // An empty path is a name that could not be resolved: keep the reason why.
        if (!m_strFile.empty())
            m_strError = DescribeLoadFailure(m_strFile, document->LastError()) +
                         "; a save keeps this content as " + BadCopyPath();
        AfxMessageBox(
            "Unable to load file:  " + m_strFile + "\n\nPlease verify that the file exists.",
            MB_OK);
        return false;
    }
    m_bLoadFailed = false;
    m_strError.clear();
    for (const XmlNode& section : document->DocumentElement().ElementChildren())
        LoadSection(DecodeElementName(section.NodeName()), section);
    return true;
}

void CProfile::LoadSection(const std::string& section, const XmlNode& node) {
    if (!node.HasChildNodes()) return;
    for (const XmlNode& child : node.ChildNodes()) {
        CProfileItem item;
        item.SetSection(section);
        item.SetKey(child.IsElement() ? DecodeElementName(child.NodeName()) : child.NodeName());
        item.SetValue(child.Text());
        AppendItem(std::move(item));
    }
}
