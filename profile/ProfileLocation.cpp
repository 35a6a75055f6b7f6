// SPDX-License-Identifier: MIT
#include "profile/ProfileLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "profile/PathFunctions.h"
#include "profile/Profile.h"
#include "profile/UserFolder.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit::detail {
namespace {

enum class Presence { present, absent, unknown };

// Whether anything, file or directory, is at `path`, looked up with the
// process's effective ids, as a setuid program opens files. Only "no such
// file" and "not a directory" say absent; any other failure cannot tell, and
// `why` then says so.
Presence PresenceAt(const std::string& path, std::string& why) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return Presence::present;
    if (errno == ENOENT || errno == ENOTDIR) return Presence::absent;
    why = path + ": cannot tell whether it exists: " + std::strerror(errno);
    return Presence::unknown;
}

// A name the system cannot take is refused, never cut into another path.
bool IsUsablePath(const std::string& path, std::string& why) {
    if (path.find('\0') != std::string::npos) {
        why = "the file name holds a NUL character";
        return false;
    }
    if (path.size() >= PATH_MAX) {
        why = "the path is longer than the system allows";
        return false;
    }
    std::size_t partStart = 0;
    while (partStart <= path.size()) {
        auto partEnd = path.find('/', partStart);
        if (partEnd == std::string::npos) partEnd = path.size();
        if (partEnd - partStart > NAME_MAX) {
            why = "a part of the path is longer than the system allows";
            return false;
        }
        partStart = partEnd + 1;
    }
    return true;
}

// A program keeps its files beside itself only where its user could put them
// there anyway, and never where the system's packages keep theirs.
bool KeepsFilesBeside(const std::string& folder, const std::string& systemPrefix) {
    return !folder.starts_with(systemPrefix) && euidaccess(folder.c_str(), W_OK | X_OK) == 0;
}

// The folder a name without a usable directory resolves against; sets
// `userTitle` when that is the program's user configuration folder.
std::optional<std::string> DefaultFolder(const ProgramPlace& program, std::string& userTitle,
                                         std::string& why) {
    std::string folder = GetPathDirectory(program.executable);
    AddTrailingBackslash(folder);
    if (KeepsFilesBeside(folder, program.systemPrefix)) return folder;
    userTitle = GetPathTitle(program.executable);
    folder = UserConfigFolder(userTitle);
    if (folder.empty()) {
        why = "no home folder is known to keep the profile of " + program.executable + " in";
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<ProfileLocation> LocateProfile(const std::string& name, const ProgramPlace& program,
                                             std::string& why) {
    if (program.executable.empty()) {
        why = "the executable's own path cannot be read";
        return std::nullopt;
    }
    if (!IsUsablePath(name, why)) return std::nullopt;

    // A file is never created, nor looked for elsewhere, on a guess about what is there.
    ProfileLocation location;
    std::string directory = GetPathDirectory(name);
    const Presence directoryPresence =
        directory.empty() ? Presence::absent : PresenceAt(directory, why);
    if (directoryPresence == Presence::unknown) return std::nullopt;
    if (directoryPresence == Presence::absent) {
        std::optional<std::string> folder = DefaultFolder(program, location.userTitle, why);
        if (!folder) return std::nullopt;
        directory = std::move(*folder);
    }
    AddTrailingBackslash(directory);

    const std::string defaultFileName =
        GetPathFileName(ReplacePathExtension(program.executable, ".xml"));
    std::string fileName = GetPathFileName(name);
    if (fileName.empty()) {
        fileName = defaultFileName;
    } else if (GetPathTitle(name).empty()) {
        fileName = GetPathTitle(defaultFileName) + GetPathExtension(fileName);
    }

    location.path = directory + fileName;
    if (!IsUsablePath(location.path, why)) return std::nullopt;
    const Presence presence = PresenceAt(location.path, why);
    if (presence == Presence::unknown) return std::nullopt;
    location.exists = presence == Presence::present;
    return location;
}

}  // namespace zembrit::detail

namespace zembrit {
namespace {

bool IsSameFile(const std::string& one, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string CProfile::ResolvePath(const std::string& name) {
    const std::optional<detail::ProfileLocation> location =
        detail::LocateProfile(name, {GetModulePath()}, m_strError);
    if (!location) return {};
    if (!location->exists) CreateMissingFile(*location);
    return location->path;
}

// What this save returns is not looked at: a file that could not be made is
// found missing by whoever reads it next.
void CProfile::CreateMissingFile(const detail::ProfileLocation& location) {
    if (!location.userTitle.empty() && CreateUserConfigFolder(location.userTitle)) return;
    m_bInResolve = true;
    try {
        SaveTo(location.path);
    } catch (...) {
        m_bInResolve = false;
        throw;
    }
    m_bInResolve = false;
}

bool CProfile::SaveAs(const std::string& name) { return SaveTo(ResolvePath(name)); }

bool CProfile::SaveTo(const std::string& path) {
    // The content kept aside is that of the file that failed to load, not of another one.
    m_engine->tie.Retarget(path, IsSameFile(GetFile(), path));
    // A name that does not resolve keeps its reason in m_strError.
    return !path.empty() && Save();
}

}  // namespace zembrit
