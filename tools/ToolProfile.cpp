#include "tools/ToolProfile.h"

#include <cstring>
#include <filesystem>

#include "tools/Console.h"
#include "tools/ToolError.h"

namespace {

// The store's own account of a failure, else what its message boxes said.
std::string Reason(const CProfile& profile, HeldMessageBoxes& boxes, const std::string& path,
                   const char* fallback) {
    const std::string held = boxes.Take();
    if (!profile.GetErrorText().empty()) return profile.GetErrorText();
    return held.empty() ? path + ": " + fallback : held;
}

}  // namespace

void RequireExisting(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw ToolError(path + ": " + (error ? error.message() : "no such file"));
}

ToolProfile::ToolProfile(const std::string& path, IfMissing ifMissing) : m_path(path) {
    m_profile.m_bAutoSave = false;
    if (ifMissing == IfMissing::refuse) RequireExisting(path);

    // Exactly this path: never a default directory or name, and a file that is
    // missing by now is an empty profile, not a file created here.
    HeldMessageBoxes boxes;
    if (!m_profile.LoadFile(path))
        throw ToolError(Reason(m_profile, boxes, path, "cannot be loaded"));
}

void ToolProfile::Save() {
    HeldMessageBoxes boxes;
    try {
        if (!m_profile.Save())
            throw ToolError(Reason(m_profile, boxes, m_path, "cannot be written"));
    } catch (const CFileException& e) {
        throw ToolError(e.m_strFileName + ": cannot be written: " + std::strerror(e.m_lOsError));
    }
}
