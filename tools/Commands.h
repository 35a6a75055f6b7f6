#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "tools/ProfileLock.h"
#include "tools/ToolError.h"

// The tool's commands. FILE is a path as typed; output goes to `out`. Each
// throws ToolError for a file that cannot be read, parsed or written, or an
// argument the profile cannot hold. The commands that write wait for the
// profile's lock, at most `lockTimeout` when there is one.
ExitCode GetCommand(const std::string& file, const std::string& section, const std::string& key,
                    std::ostream& out);
ExitCode SetCommand(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value, std::optional<ProfileLock::Seconds> lockTimeout);
// Without a key, deletes the whole section.
ExitCode DeleteCommand(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       std::optional<ProfileLock::Seconds> lockTimeout);
// Without a section, lists every record.
ExitCode ListCommand(const std::string& file, const std::optional<std::string>& section, bool json,
                     std::ostream& out);
// The dumps reach stdout through the console's message boxes.
ExitCode DumpCommand(const std::string& file, const std::optional<std::string>& section);
