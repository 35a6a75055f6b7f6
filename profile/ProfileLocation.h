// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace zembrit::detail {

// The program whose profile is looked for.
struct ProgramPlace {
    std::string executable;  // its full path
    // Where installed programs live: nothing is written below it at run time,
    // even by root.
    std::string systemPrefix = "/usr/";
};

struct ProfileLocation {
    std::string path;
    // The program's title when `path` lies in its user configuration folder
    // (UserConfigFolder), which may not exist yet; empty otherwise.
    std::string userTitle;
    bool exists = false;  // something, file or directory, is at `path`
};

// Where the profile called `name` is, writing nothing. Names without a usable
// directory of their own resolve against the default folder: the program's
// own folder when the effective user may create and replace files there and
// it is not below the system prefix; else the program's user configuration
// folder. Nothing, with `why` set, for a name the system cannot take, or
// where a folder's presence cannot be told or no default folder can be found.
std::optional<ProfileLocation> LocateProfile(const std::string& name, const ProgramPlace& program,
                                             std::string& why);

}  // namespace zembrit::detail
