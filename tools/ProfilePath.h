// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zembrit {

// Whether a FILE whose directory does not exist is refused, or taken as a
// missing file.
enum class MissingDirectory { refuse, allow };

// The absolute path of a FILE argument, taken relative to the working directory.
// Throws ToolError for a name the store would not load as that very path: it
// would put a file with an empty name or title under its own default name, and
// a missing directory beside the executable.
std::string AbsoluteProfilePath(const std::string& file,
                                MissingDirectory missing = MissingDirectory::refuse);

// The profile of the program called `app` in the user's configuration folder:
// that folder and app + ".xml". Throws ToolError when no such folder can be named.
std::string AppProfilePath(const std::string& app);
// Creates that folder where it is missing; throws ToolError when it cannot.
void CreateAppFolder(const std::string& app);

}  // namespace zembrit
