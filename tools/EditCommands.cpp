// SPDX-License-Identifier: MIT
// The commands that change a profile: set, add, delete and batch. Each loads,
// changes and merges the file under the profile's lock, the lock that merging
// programs take too, so that writers take turns and no update is lost.

#include <functional>
#include <utility>
#include <vector>

#include "profile/AtomicFile.h"
#include "tools/BatchInput.h"
#include "tools/Commands.h"
#include "tools/Console.h"
#include "tools/InPlaceWriting.h"
#include "tools/ProfilePath.h"
#include "tools/ToolProfile.h"

namespace zembrit {

using namespace detail;

namespace {

ProfileLock::Wait LockWait(const std::string& path,
                           std::optional<ProfileLock::Seconds> lockTimeout) {
    return {lockTimeout, [path] {
                ReportError("waiting for the lock on " + path + " held by another process…");
            }};
}

// Puts another process's in-place save back at `path`, where this tool put the
// file stamped `ours`, or a later one that went into the file while this one
// was put back. A file at `path` that is no longer as this tool left it holds
// an in-place save made after theirs, which stays.
void PutBack(const std::string& path, std::string theirs, FileStamp ours) {
    for (;;) {
        const InPlaceWrites later(path);
        if (!later.Holds(ours)) return;
        std::string why;
        if (!ReplaceFileContent(path, theirs, why, &ours)) throw ToolError(why);
        std::optional<std::string> written = later.WrittenSince();
        if (!written) return;
        theirs = std::move(*written);
    }
}

// Loads the file under the lock, lets `change` edit it and saves once. When
// another process saved the file in place meanwhile, its save is put back
// and `change` is made again over it. False when `change` changed nothing.
bool ChangeUnderLock(const std::string& path, ToolProfile::IfMissing ifMissing,
                     const std::function<bool(CProfile&)>& change,
                     std::optional<ProfileLock::Seconds> lockTimeout) {
    const ProfileLock lock(path, LockWait(path, lockTimeout));
    for (;;) {
        const InPlaceWrites others(path);
        ToolProfile profile(path, ifMissing, ToolProfile::Writer{lockTimeout});
        // The store must hold what the file held when it was marked: one saved
        // in place meanwhile is read again.
        if (!others.StillAsRead()) continue;
        if (!change(profile.Store())) return false;
        profile.Save(lock);
        std::optional<std::string> theirs = others.WrittenSince();
        if (!theirs) return true;
        PutBack(path, std::move(*theirs), profile.Store().GetFileStamp().value_or(FileStamp{}));
    }
}

// Applies the edits in order to the file, creating it when missing, and saves once.
void SaveEdits(const std::string& path, const std::vector<Edit>& edits,
               std::optional<ProfileLock::Seconds> lockTimeout) {
    const auto applyAll = [&edits](CProfile& store) {
        for (const Edit& edit : edits) ApplyEdit(edit, store);
        return true;
    };
    ChangeUnderLock(path, ToolProfile::IfMissing::create, applyAll, lockTimeout);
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
    const auto erase = [&](CProfile& store) {
        return ApplyEdit({Edit::Kind::erase, section, key, {}}, store);
    };
    return ChangeUnderLock(path, ToolProfile::IfMissing::refuse, erase, lockTimeout)
               ? ExitCode::success
               : ExitCode::noMatch;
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

}  // namespace zembrit
