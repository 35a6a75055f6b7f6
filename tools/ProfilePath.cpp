#include "tools/ProfilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>

#include "profile/PathFunctions.h"
#include "tools/ToolError.h"

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMaxLinksFollowed = 40;

fs::path Canonical(const fs::path& path, const std::string& profilePath) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) throw ToolError(profilePath + ": cannot lock the profile: " + error.message());
    return canonical;
}

// Where a symbolic link points, or nothing when `path` is not one.
std::optional<fs::path> LinkTarget(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return path.parent_path() / target;  // a relative target starts from the link's directory
}

}  // namespace

std::string AbsoluteProfilePath(const std::string& file) {
    if (file.empty()) throw ToolError("the profile file name is empty");
    std::error_code error;
    std::string path = fs::absolute(file, error).string();
    if (error) throw ToolError(file + ": " + error.message());

    if (GetPathFileName(path).empty()) throw ToolError(path + ": names a directory, not a file");
    if (GetPathTitle(path).empty())
        throw ToolError(path + ": a file name that is only an extension cannot name a profile");
    const std::string directory = GetPathDirectory(path);
    if (!fs::is_directory(directory, error))
        throw ToolError(path + ": the directory " + directory + " does not exist");
    return path;
}

std::string LockPathFor(const std::string& profilePath) {
    // The canonical path stops at a link whose target does not exist yet; such a
    // link is followed by its text, so that the writers that come before the
    // target is created lock the same file as those that come after.
    fs::path path = Canonical(profilePath, profilePath);
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
        const std::optional<fs::path> target = LinkTarget(path);
        if (!target) return path.string() + ".lock";
        path = Canonical(*target, profilePath);
    }
    throw ToolError(profilePath + ": cannot lock the profile: too many levels of symbolic links");
}
