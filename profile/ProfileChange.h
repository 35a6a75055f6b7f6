// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zembrit {

// One (section, key) pair that differs between two contents of a profile:
// set (added, a value changed, or a record added to it) with its new value,
// or removed with the value it had (ChangesBetween says which value).
struct ProfileChange {
    enum class Kind { set, removed };

    Kind kind;
    std::string section;
    std::string key;
    std::string value;

    bool operator==(const ProfileChange&) const = default;
};

}  // namespace zembrit
