#include "profile/UserFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zembrit {

namespace {

// The folder above every program's own, without a trailing slash; empty when there is none.
std::string ConfigHome() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return configHome;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config";
}

std::error_code MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return {};
    return {errno, std::system_category()};
}

}  // namespace

std::string UserConfigFolder(std::string_view title) {
    const std::string configHome = ConfigHome();
    if (configHome.empty()) return {};
    return configHome + "/" + std::string(title) + "/";
}

std::error_code CreateUserConfigFolder(std::string_view title) {
    const std::string configHome = ConfigHome();
    if (configHome.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    if (const std::error_code made = MakeFolder(configHome)) return made;
    return MakeFolder(configHome + "/" + std::string(title));
}

}  // namespace zembrit
