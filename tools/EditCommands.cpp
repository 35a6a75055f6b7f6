// The commands that change a profile: set, add, delete and batch. Each loads,
// changes and merges the file under the profile's lock, the lock that merging
// programs take too, so that writers take turns and no update is lost.

#include <vector>

#include "tools/BatchInput.h"
#include "tools/Commands.h"
#include "tools/Console.h"
#include "tools/ProfilePath.h"
#include "tools/ToolProfile.h"

namespace {

ProfileLock::Wait LockWait(const std::string& path,
                           std::optional<ProfileLock::Seconds> lockTimeout) {
    return {lockTimeout, [path] {
                ReportError("waiting for the lock on " + path + " held by another process…");
            }};
}

// Applies the edits in order to the file, creating it when missing, and saves once.
void SaveEdits(const std::string& path, const std::vector<Edit>& edits,
               std::optional<ProfileLock::Seconds> lockTimeout) {
    const ProfileLock lock(path, LockWait(path, lockTimeout));
    ToolProfile profile(path, ToolProfile::IfMissing::create, ToolProfile::Writer{lockTimeout});
    for (const Edit& edit : edits) ApplyEdit(edit, profile.Store());
    profile.Save(lock);
}

}  // namespace

ExitCode EditCommand(const std::string& file, const Edit& edit,
                     std::optional<ProfileLock::Seconds> lockTimeout) {
    const std::string path = AbsoluteProfilePath(file);
    // Refused before the file is touched, so a refused record leaves nothing
    // behind, not even a newly created file.
    if (const std::optional<std::string> why = WhyNotStorable(edit)) {
        throw ToolError(path + ": not saved: " + *why);
    }
    SaveEdits(path, {edit}, lockTimeout);
    return ExitCode::success;
}

ExitCode DeleteCommand(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       std::optional<ProfileLock::Seconds> lockTimeout) {
    const std::string path = AbsoluteProfilePath(file);
    RequireExisting(path);  // before the lock, which would leave a lock file behind
    const ProfileLock lock(path, LockWait(path, lockTimeout));
    ToolProfile profile(path, ToolProfile::IfMissing::refuse, ToolProfile::Writer{lockTimeout});
    if (!ApplyEdit({Edit::Kind::erase, section, key, {}}, profile.Store())) {
        return ExitCode::noMatch;
    }
    profile.Save(lock);
    return ExitCode::success;
}

ExitCode BatchCommand(const std::string& file, int inputFd,
                      std::optional<ProfileLock::Seconds> lockTimeout) {
    const std::string path = AbsoluteProfilePath(file);
    std::vector<Edit> edits;
    try {
        edits = ReadBatch(inputFd);
    } catch (const ToolError& e) {
        throw ToolError(path + ": nothing changed: " + e.what());
    }
    if (!edits.empty()) SaveEdits(path, edits, lockTimeout);
    return ExitCode::success;
}
