#include "profile/ProfileReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "platform/XmlDom.h"
#include "profile/KeptLayout.h"
#include "profile/NameCodec.h"
#include "profile/Profile.h"
#include "profile/SavedFormReader.h"
#include "profile/detail/ProfileEngine.h"

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// White space alone in a section only lays the file out, also where it is the
// section's whole content: it is no record.
bool IsLayout(const XmlNode& child) { return child.IsText() && IsBlank(child.Text()); }

void ReadSection(const std::string& section, const XmlNode& node, const AddRecord& add) {
    if (!node.HasChildNodes()) return;
    for (const XmlNode& child : node.ChildNodes()) {
        if (IsLayout(child)) continue;
        add(section, child.IsElement() ? DecodeElementName(child.NodeName()) : child.NodeName(),
            child.Text());
    }
}

}  // namespace

void ReadDocument(const XmlNode& root, const AddRecord& add) {
    for (const XmlNode& section : root.ElementChildren()) {
        ReadSection(DecodeElementName(section.NodeName()), section, add);
    }
}

bool CProfile::Load(const std::string& name) { return ReadFile(ResolvePath(name)); }

bool CProfile::LoadFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        StartFile(path);
        return true;
    }
    return ReadFile(path);
}

bool CProfile::ReadFile(const std::string& path) {
    ForgetRecords();
    // Taken before reading: a change made meanwhile is seen again, not missed.
    const std::optional<FileStamp> stamp = FileStamp::Of(path);
    // Until the records are read, the store holds none of the file's.
    m_engine->tie.FailedToLoad(path, stamp, std::nullopt);

    // Read beside the records, the layout costs little more than they do.
    std::optional<LayoutReader> layout;
    if (m_bKeepLayout) layout.emplace(path);
    const std::unique_ptr<XmlDocument> document = XmlDocument::Create();
    if (!document) {
        m_strError =
            "the XML document cannot be created: the component runtime is not "
            "initialised on this thread";
        AfxMessageBox("Failed to load DOM. Missing MSXML.DLL?", MB_OK);
        return false;
    }
    try {
        std::optional<LoadFailure> failure;
        if (!ReadRecords(*document, failure)) {
            m_engine->tie.FailedToLoad(path, stamp, std::move(failure));
            return false;
        }
    } catch (...) {
        // The records read before the failure stay, each found by its names;
        // when not even that is possible, none do.
        try {
            m_engine->index.Clear();
            m_engine->index.AddFrom(0);
        } catch (...) {
            ForgetRecords();
        }
        throw;
    }
    m_engine->tie.Loaded(path, stamp);
    m_strError.clear();
    if (layout) KeepLayoutOfFile(*layout);
    return true;
}

bool CProfile::ReadRecords(XmlDocument& document, std::optional<LoadFailure>& failure) {
    const std::string& path = GetFile();
    // Files the writer wrote, the usual case, are read without building a document.
    if (ReadSavedFormFile(path, m_engine->items, m_engine->index)) return true;
    m_engine->items.Clear();
    m_engine->index.Clear();
    if (!document.Load(path)) {
        // An empty path is a name that could not be resolved: keep the reason why.
        if (!path.empty()) {
            const XmlParseError& error = document.LastError();
            failure = LoadFailure{path, error.line, error.column, error.reason};
            m_strError = DescribeLoadFailure(*failure, BadCopyPath());
        }
        AfxMessageBox("Unable to load file:  " + path + "\n\nPlease verify that the file exists.",
                      MB_OK);
        return false;
    }
    ReadDocument(document.DocumentElement(),
                 [this](std::string_view section, std::string_view key, std::string value) {
                     m_engine->items.Append(section, key, std::move(value));
                 });
    // All at once: far faster than record by record for a large file.
    m_engine->index.AddFrom(0);
    return true;
}
