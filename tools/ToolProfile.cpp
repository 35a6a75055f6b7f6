#include "tools/ToolProfile.h"

#include <sys/stat.h>

#include <filesystem>

#include "tools/ToolError.h"

namespace {

// Why the file failed to load. The store's account of a file that is not XML
// says where a save would keep its content; the tool never saves over a file
// that failed to load, so it words that failure without the promise.
std::string LoadReason(const zembrit::Error& error) {
    return error.place ? DescribeLoadFailure(*error.place) : error.message;
}

// People make a profile with `touch` or `mktemp`; such a file holds no records yet.
bool IsEmptyFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

}  // namespace

void RequireExisting(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw ToolError(path + ": " + (error ? error.message() : "no such file"));
    }
}

ToolProfile::ToolProfile(const std::string& path, IfMissing ifMissing) : m_path(path) {
    m_profile.m_bAutoSave = false;
    if (ifMissing == IfMissing::refuse) RequireExisting(path);

    if (IsEmptyFile(path)) {
        m_profile.StartFile(path);
        m_fromEmptyFile = true;
        return;
    }
    // Exactly this path: never a default directory or name, and a file that is
    // missing by now is an empty profile, not a file created here.
    if (const zembrit::Result<void> loaded = m_profile.TryLoadFile(path); !loaded) {
        throw ToolError(LoadReason(loaded.error()));
    }
}

void ToolProfile::Save(const ProfileLock& lock) {
    const zembrit::Result<void> saved =
        m_fromEmptyFile ? m_profile.TrySave() : m_profile.TrySync(lock);
    if (!saved) throw ToolError(saved.error().message);
}

std::optional<std::string> ToolProfile::Reload(std::vector<ProfileChange>& changes) {
    const zembrit::Result<void> reloaded = m_profile.TryReload(&changes);
    if (reloaded) return std::nullopt;
    return LoadReason(reloaded.error());
}
