// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/Export.h"

namespace zembrit {

// The folder where the program called `title` keeps its settings for the
// user who runs it: `title` below the user's configuration home, which is
// $XDG_CONFIG_HOME when that is an absolute path, else $HOME/.config, else
// .config in the home folder of the effective user's passwd entry. Ends in
// '/'. Empty when no home can be found, or when `title` is not a plain file
// name (empty, ".", "..", or holding '/' or NUL). Looks at nothing on disk.
ZEMBRIT_API std::string UserConfigFolder(std::string_view title);

// Creates the folder UserConfigFolder(title) names, and the configuration
// home above it, where they are missing, each with mode 0700; an existing
// folder is left as it is. The error of the step that failed, or none.
ZEMBRIT_API std::error_code CreateUserConfigFolder(std::string_view title);

}  // namespace zembrit
