// SPDX-License-Identifier: MIT
#include "profile/UserFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace zembrit {
namespace {

// Works out a program's settings folder from the environment or the passwd database, and creates
// it on request. A variable that is unset, empty or relative fails the absolute-path check, and
// the next source is tried. When none gives a home, an empty string travels up to the public
// calls, where creation turns it into an error.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The folder must not be empty, because back() needs a character.
std::string WithTrailingSlash(std::string folder) {
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The effective user's home folder as the passwd database gives it.
std::string PasswdHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry did not fit: the buffer doubles, say from 16384 to 32768 bytes, and
    // the lookup runs again.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    // pw_dir points into the buffer, so it is copied into the returned string before the buffer
    // goes.
    return found != nullptr && IsAbsolute(found->pw_dir) ? found->pw_dir : "";
}

// The user's configuration home with its trailing '/', or empty.
std::string ConfigHome() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(configHome)) return WithTrailingSlash(configHome);
    const char* home = std::getenv("HOME");
    const std::string base = IsAbsolute(home) ? home : PasswdHome();
    if (base.empty()) return {};
    return WithTrailingSlash(base) + ".config/";
}

bool IsPlainFileName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the set; the literal alone would end after '/'.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

std::error_code MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return {};
    if (errno != EEXIST) return LastError();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return LastError();
    if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

}  // namespace

std::string UserConfigFolder(std::string_view title) {
    if (!IsPlainFileName(title)) return {};
    const std::string configHome = ConfigHome();
    if (configHome.empty()) return {};
    return configHome + std::string(title) + '/';
}

std::error_code CreateUserConfigFolder(std::string_view title) {
    const std::string folder = UserConfigFolder(title);
    if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // mkdir makes one level only, so the configuration home has to come first.
    if (const std::error_code error = MakeFolder(ConfigHome())) return error;
    return MakeFolder(folder);
}

}  // namespace zembrit
