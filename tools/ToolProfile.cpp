#include "tools/ToolProfile.h"

#include <cstring>
#include <filesystem>

#include "tools/Console.h"
#include "tools/InPlaceWriting.h"
#include "tools/ToolError.h"

namespace {

// The store's own account of a failure, else what its message boxes said.
std::string Reason(const std::string& account, HeldMessageBoxes& boxes, const std::string& path,
                   const char* fallback) {
    const std::string held = boxes.Take();
    if (!account.empty()) return account;
    return held.empty() ? path + ": " + fallback : held;
}

// Why the file failed to load. The store's account of a file that is not XML
// says where a save would keep its content; the tool never saves over a file
// that failed to load, so it words that failure without the promise.
std::string LoadReason(const CProfile& profile, HeldMessageBoxes& boxes, const std::string& path) {
    const std::optional<LoadFailure>& failure = profile.GetLoadFailure();
    return Reason(failure ? DescribeLoadFailure(*failure) : profile.GetErrorText(), boxes, path,
                  "cannot be loaded");
}

}  // namespace

void RequireExisting(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw ToolError(path + ": " + (error ? error.message() : "no such file"));
    }
}

ToolProfile::ToolProfile(const std::string& path, IfMissing ifMissing, std::optional<Writer> writer)
    : m_path(path), m_writer(writer) {
    m_profile.m_bAutoSave = false;
    // A file people edit by hand comes back as they left it, with only the change made.
    m_profile.m_bKeepLayout = true;
    if (ifMissing == IfMissing::refuse) RequireExisting(path);

    for (;;) {
        // People make a profile with `touch` or `mktemp`; such a file holds no records yet.
        if (writer ? IsIdleEmptyFile(path, writer->timeout) : IsEmptyFile(path)) {
            m_profile.StartFile(path);
            m_fromEmptyFile = true;
            return;
        }
        // Exactly this path: never a default directory or name, and a file that is
        // missing by now is an empty profile, not a file created here.
        HeldMessageBoxes boxes;
        if (m_profile.LoadFile(path)) return;
        if (!IsEmptiedWhileWriting(writer)) throw ToolError(LoadReason(m_profile, boxes, path));
    }
}

bool ToolProfile::IsEmptiedWhileWriting(const std::optional<Writer>& writer) const {
    return writer && IsEmptyFile(m_path);
}

bool ToolProfile::Merge(const ProfileLock& lock) {
    while (!m_profile.Sync(lock)) {
        if (!IsEmptiedWhileWriting(m_writer) || IsIdleEmptyFile(m_path, m_writer->timeout)) {
            return false;
        }
    }
    return true;
}

void ToolProfile::Save(const ProfileLock& lock) {
    HeldMessageBoxes boxes;
    try {
        if (!(m_fromEmptyFile ? m_profile.Save() : Merge(lock))) {
            throw ToolError(Reason(m_profile.GetErrorText(), boxes, m_path, "cannot be written"));
        }
    } catch (const CFileException& e) {
        throw ToolError(e.m_strFileName + ": cannot be written: " + std::strerror(e.m_lOsError));
    }
}

std::optional<std::string> ToolProfile::Reload(std::vector<ProfileChange>& changes) {
    HeldMessageBoxes boxes;
    if (m_profile.Reload(&changes)) return std::nullopt;
    return LoadReason(m_profile, boxes, m_path);
}
