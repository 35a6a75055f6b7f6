#include "profile/ProfileReader.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "platform/XmlDom.h"
#include "profile/NameCodec.h"
#include "profile/Profile.h"
#include "profile/SavedFormReader.h"
#include "profile/detail/ProfileEngine.h"

namespace {

using zembrit::ErrorKind;
using zembrit::Result;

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

ErrorKind KindOf(const XmlParseError& error) {
    if (error.notRegularFile) return ErrorKind::notAFile;
    switch (error.osError) {
        case 0:
            return ErrorKind::notXml;
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::notFound;
        case EACCES:
        case EPERM:
            return ErrorKind::noPermission;
        default:
            return ErrorKind::io;
    }
}

}  // namespace

void ReadDocument(const XmlNode& root, const AddRecord& add) {
    for (const XmlNode& section : root.ElementChildren()) {
        ReadSection(DecodeElementName(section.NodeName()), section, add);
    }
}

bool CProfile::Load(const std::string& name) { return ShownLoadOutcome(ResolveAndRead(name)); }

bool CProfile::LoadFile(const std::string& path) { return ShownLoadOutcome(ReadPath(path)); }

bool CProfile::ShownLoadOutcome(const Result<void>& outcome) const {
    if (outcome) return true;
    if (outcome.error().kind == ErrorKind::noRuntime) {
        AfxMessageBox("Failed to load DOM. Missing MSXML.DLL?", MB_OK);
    } else {
        AfxMessageBox(
            "Unable to load file:  " + m_strFile + "\n\nPlease verify that the file exists.",
            MB_OK);
    }
    return false;
}

Result<void> CProfile::ResolveAndRead(const std::string& name) {
    m_strFile = ResolvePath(name);
    return ReadFile();
}

Result<void> CProfile::ReadPath(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        StartFile(path);
        return {};
    }
    m_strFile = path;
    return ReadFile();
}

Result<void> CProfile::ReadFile() {
    ForgetRecords();
    m_bLoadFailed = true;
    m_loadFailure.reset();
    // Taken before reading: a change made meanwhile is seen again, not missed.
    m_fileStamp = FileStamp::Of(m_strFile);

    const std::unique_ptr<XmlDocument> document = XmlDocument::Create();
    if (!document) {
        m_strError =
            "the XML document cannot be created: the component runtime is not "
            "initialised on this thread";
        return Failure(ErrorKind::noRuntime);
    }
    try {
        if (Result<void> read = ReadRecords(*document); !read) return read;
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
    m_bLoadFailed = false;
    m_strError.clear();
    return {};
}

Result<void> CProfile::ReadRecords(XmlDocument& document) {
    // Files the writer wrote, the usual case, are read without building a document.
    if (ReadSavedFormFile(m_strFile, m_engine->items, m_engine->index)) return {};
    m_engine->items.Clear();
    m_engine->index.Clear();
    if (!document.Load(m_strFile)) {
        // An empty path is a name that could not be resolved: keep the reason why.
        if (m_strFile.empty()) return Failure(ErrorKind::badPath);
        const XmlParseError& error = document.LastError();
        m_loadFailure = LoadFailure{m_strFile, error.line, error.column, error.reason};
        m_strError = DescribeLoadFailure(*m_loadFailure, BadCopyPath());
        return Failure(KindOf(error), std::error_code(error.osError, std::system_category()));
    }
    ReadDocument(document.DocumentElement(),
                 [this](std::string_view section, std::string_view key, std::string value) {
                     m_engine->items.Append(section, key, std::move(value));
                 });
    // All at once: far faster than record by record for a large file.
    m_engine->index.AddFrom(0);
    return {};
}
