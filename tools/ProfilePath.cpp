// SPDX-License-Identifier: MIT
#include "tools/ProfilePath.h"

#include <filesystem>
#include <system_error>

#include "profile/PathFunctions.h"
#include "profile/UserFolder.h"
#include "tools/ToolError.h"

namespace zembrit {

namespace fs = std::filesystem;

std::string AbsoluteProfilePath(const std::string& file, MissingDirectory missing) {
    if (file.empty()) throw ToolError("the profile file name is empty");
    std::error_code error;
    // Only the working directory is put in front, and the file itself need not exist: "a.xml" run
    // in /home/u becomes /home/u/a.xml. The call fails when that directory cannot be determined.
    std::string path = fs::absolute(file, error).string();
    if (error) throw ToolError(file + ": " + error.message());

    if (GetPathFileName(path).empty()) throw ToolError(path + ": names a directory, not a file");
    if (GetPathTitle(path).empty()) {
        throw ToolError(path + ": a file name that is only an extension cannot name a profile");
    }
    const std::string directory = GetPathDirectory(path);
    // With allow the directory is not examined at all. With refuse, one that cannot be examined
    // counts as missing too, since the error code overload returns false instead of throwing.
    if (missing == MissingDirectory::refuse && !fs::is_directory(directory, error)) {
        throw ToolError(path + ": the directory " + directory + " does not exist");
    }
    return path;
}

namespace {

std::string AppFolder(const std::string& app) {
    std::string folder = zembrit::UserConfigFolder(app);
    if (folder.empty()) {
        throw ToolError("--app " + app + ": no configuration folder can be named for it");
    }
    return folder;
}

}  // namespace

// The app name is appended directly, so the folder text has to end in a separator already.
std::string AppProfilePath(const std::string& app) { return AppFolder(app) + app + ".xml"; }

void CreateAppFolder(const std::string& app) {
    // Naming the folder first means an unusable app name throws before anything is created.
    const std::string folder = AppFolder(app);
    if (const std::error_code error = zembrit::CreateUserConfigFolder(app)) {
        throw ToolError(folder + ": cannot be created: " + error.message());
    }
}

}  // namespace zembrit
