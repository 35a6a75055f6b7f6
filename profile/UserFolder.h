#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace zembrit {

// The folder that keeps the per-user files of the program `title`:
// $XDG_CONFIG_HOME/TITLE/ when that is an absolute path, else
// $HOME/.config/TITLE/, with a trailing slash; empty when there is no home.
std::string UserConfigFolder(std::string_view title);

// Creates UserConfigFolder(title), and the configuration folder above it,
// where they are missing, each open to its owner alone (mode 0700).
std::error_code CreateUserConfigFolder(std::string_view title);

}  // namespace zembrit
