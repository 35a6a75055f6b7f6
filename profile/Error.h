// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "profile/LoadFailure.h"

namespace zembrit {

// What kind of failure stopped a load, a save, a merge or a reload.
enum class ErrorKind {
    notXml,            // the file is no XML the reader takes
    notFound,          // no file, or no folder, where it was asked for
    noPermission,      // the process may not read the file
    notAFile,          // a directory or a special file stands there
    badPath,           // a name that cannot be resolved to a file
    noFile,            // the store has no file yet
    noRuntime,         // the XML parser's runtime is not started on this thread
    unwritableRecord,  // a record holds what XML cannot carry
    notWritable,       // the file may not or cannot be replaced; nothing was written
    io,                // reading or writing failed part-way
    locked,            // the profile's lock could not be taken
    outOfMemory,
};

// Why an operation failed: its kind, the sentence CProfile::GetErrorText()
// gives for it, where in the file the reader stopped when it got that far,
// and the system's own error when there is one.
struct Error {
    ErrorKind kind = ErrorKind::io;
    std::string message;
    std::optional<LoadFailure> place;
    std::error_code code;
};

}  // namespace zembrit
