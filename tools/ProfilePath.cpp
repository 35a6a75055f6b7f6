/*
 * Makes a typed file name absolute, then checks its name, its title and its directory in turn,
 * throwing ToolError at the first that does not fit.
 */
#include "tools/ProfilePath.h"

#include <filesystem>
#include <system_error>

#include "profile/PathFunctions.h"
#include "tools/ToolError.h"

namespace fs = std::filesystem;

std::string AbsoluteProfilePath(const std::string& file) {
    if (file.empty()) throw ToolError("the profile file name is empty");
    std::error_code error;
    // The error_code overload reports failure without a filesystem exception, so callers only meet
    // ToolError.
    std::string path = fs::absolute(file, error).string();
    if (error) throw ToolError(file + ": " + error.message());

    // A path that ends in a separator has no file name part.
    if (GetPathFileName(path).empty()) throw ToolError(path + ": names a directory, not a file");
    if (GetPathTitle(path).empty()) {
        throw ToolError(path + ": a file name that is only an extension cannot name a profile");
    }
    const std::string directory = GetPathDirectory(path);
    if (!fs::is_directory(directory, error)) {
        throw ToolError(path + ": the directory " + directory + " does not exist");
    }
    return path;
}
