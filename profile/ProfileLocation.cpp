#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "profile/Profile.h"
#include "profile/detail/ProfileEngine.h"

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

bool IsSameFile(const std::string& one, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

}  // namespace

std::string CProfile::ResolvePath(const std::string& name) {
    const std::string modulePath = GetModulePath();
    if (modulePath.empty() || !IsUsablePath(name, m_strError)) {
        if (modulePath.empty()) m_strError = "the executable's own path cannot be read";
        return {};
    }
    const std::string defaultPath = ReplacePathExtension(modulePath, ".xml");
    std::string defaultDirectory = GetPathDirectory(defaultPath);
    AddTrailingBackslash(defaultDirectory);
    const std::string defaultFileName = GetPathFileName(defaultPath);

    // A file is never created, nor looked for elsewhere, on a guess about what is there.
    std::string directory = GetPathDirectory(name);
    const Presence directoryPresence =
        directory.empty() ? Presence::absent : PresenceAt(directory, m_strError);
    if (directoryPresence == Presence::unknown) return {};
    if (directoryPresence == Presence::absent) directory = defaultDirectory;
    AddTrailingBackslash(directory);

    std::string fileName = GetPathFileName(name);
    if (fileName.empty()) {
        fileName = defaultFileName;
    } else if (GetPathTitle(name).empty()) {
        fileName = GetPathTitle(defaultFileName) + GetPathExtension(fileName);
    }

    std::string result = directory + fileName;
    if (!IsUsablePath(result, m_strError)) return {};
    const Presence presence = PresenceAt(result, m_strError);
    if (presence == Presence::unknown) return {};
    if (presence == Presence::absent) {
        m_bInResolve = true;
        try {
            SaveAs(result);
        } catch (...) {
            m_bInResolve = false;
            throw;
        }
        m_bInResolve = false;
    }
    return result;
}

bool CProfile::SaveAs(const std::string& name) {
    const std::string path = m_bInResolve ? name : ResolvePath(name);
    // The content kept aside is that of the file that failed to load, not of another one.
    m_engine->tie.Retarget(path, IsSameFile(GetFile(), path));
    // A name that does not resolve keeps its reason in m_strError.
    return !path.empty() && Save();
}
