#pragma once

#include <optional>
#include <string>

#include "profile/ProfileLock.h"

// Whether the file at `path` is an empty (0-byte) regular file.
bool IsEmptyFile(const std::string& path);

// Whether the file at `path` is empty and no other process has it open for
// writing, as a writer under the profile's lock must know before it replaces
// it. An editor that saves in place truncates the file and writes it a moment
// later, and a shell's `> FILE` truncates it before the command writes: such
// a file is not an empty profile, and replacing it would send that write into
// a file that no longer has a name. While another process has the empty file
// open for writing this waits, at most `timeout` when there is one, and throws
// ToolError when that passes first. The kernel tells through a read lease
// (fcntl F_SETLEASE); where it cannot (a file of another user, for a process
// without CAP_LEASE; a file system without leases) an empty file is taken as
// it is.
bool IsIdleEmptyFile(const std::string& path, std::optional<ProfileLock::Seconds> timeout);
