#include "tools/ProfilePath.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "profile/PathFunctions.h"
#include "tools/ToolError.h"

namespace fs = std::filesystem;

namespace {

fs::path Canonical(const fs::path& path, const std::string& profilePath) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) throw ToolError(profilePath + ": cannot lock the profile: " + error.message());
    return canonical;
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
        const std::optional<std::string> target = SymbolicLinkTarget(path.string());
        if (!target) return DerivedFilePath(path.string(), "", ".lock");
        path = Canonical(*target, profilePath);
    }
    throw ToolError(profilePath + ": cannot lock the profile: too many levels of symbolic links");
}
