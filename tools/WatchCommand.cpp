// SPDX-License-Identifier: MIT
// The command that follows a profile: watch.

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "profile/ProfileWatcher.h"
#include "tools/Commands.h"
#include "tools/Console.h"
#include "tools/ProfilePath.h"
#include "tools/RecordText.h"
#include "tools/ToolProfile.h"

namespace zembrit {

namespace {

void WaitUntilReadable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) throw ToolError(std::string("cannot wait: ") + std::strerror(errno));
    }
}

// Prints what changed; a file caught half-written by an editor in place is
// reported and the watch goes on, as the next write will settle it.
void PrintChanges(ToolProfile& profile, bool json, std::ostream& out) {
    std::vector<ProfileChange> changes;
    if (const std::optional<std::string> why = profile.Reload(changes)) {
        ReportError(*why);
        return;
    }
    for (const ProfileChange& change : changes) {
        out << (json ? FormatChangeJson(change) + '\n' : FormatChangeLine(change));
    }
    out.flush();
    if (!out) {
        throw ToolError("cannot write to standard output: " + std::string(std::strerror(errno)));
    }
}

}  // namespace

ExitCode WatchCommand(const std::string& file, bool json, std::ostream& out) {
    const std::string path = AbsoluteProfilePath(file);
    // A missing file is watched until it appears.
    ToolProfile profile(path, ToolProfile::IfMissing::create);
    std::optional<CProfileWatcher> watcher;
    try {
        watcher.emplace(profile.Store());
    } catch (const ProfileWatchError& e) {
        throw ToolError(path + ": cannot watch: " + e.what());
    }
    for (;;) {
        WaitUntilReadable(watcher->Fd());
        switch (watcher->ReadNotice()) {
            case CProfileWatcher::Notice::none:
                break;
            case CProfileWatcher::Notice::changed:
                PrintChanges(profile, json, out);
                break;
            case CProfileWatcher::Notice::lost:
                throw ToolError(path + ": " + watcher->GetErrorText());
        }
    }
}

}  // namespace zembrit
