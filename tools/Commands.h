// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "profile/ProfileLock.h"
#include "tools/Edit.h"
#include "tools/ToolError.h"

namespace zembrit {

// The tool's commands. FILE is a path as typed; output goes to `out`. Each
// throws ToolError for a file that cannot be read, parsed or written, or an
// argument the profile cannot hold. The reading commands end in
// ExitCode::noMatch when what was asked for does not exist.

struct GetOptions {
    std::optional<std::string> defaultValue;  // printed, with success, when there is no record
    bool all = false;                         // every value of the pair, in store order
    bool json = false;
};
ExitCode GetCommand(const std::string& file, const std::string& section, const std::string& key,
                    const GetOptions& options, std::ostream& out);
// Without a section, lists every record.
ExitCode ListCommand(const std::string& file, const std::optional<std::string>& section, bool json,
                     std::ostream& out);
ExitCode SectionsCommand(const std::string& file, bool json, std::ostream& out);
ExitCode KeysCommand(const std::string& file, const std::string& section, bool json,
                     std::ostream& out);
// The dumps' text, its control characters escaped (EscapeListing).
ExitCode DumpCommand(const std::string& file, const std::optional<std::string>& section,
                     std::ostream& out);

// The commands that write wait for the profile's lock, at most `lockTimeout`
// when there is one, and save once, atomically.

// A set or add; FILE is created when it is missing.
ExitCode EditCommand(const std::string& file, const Edit& edit,
                     std::optional<ProfileLock::Seconds> lockTimeout);
// Without a key, deletes the whole section. FILE must exist.
ExitCode DeleteCommand(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       std::optional<ProfileLock::Seconds> lockTimeout);
// The edits that `inputFd` holds (see ReadBatch), all or none; FILE is created when missing.
ExitCode BatchCommand(const std::string& file, int inputFd,
                      std::optional<ProfileLock::Seconds> lockTimeout);

// Prints each change of FILE as it settles, until interrupted; throws
// ToolError when FILE's directory goes away or cannot be watched.
ExitCode WatchCommand(const std::string& file, bool json, std::ostream& out);

}  // namespace zembrit
