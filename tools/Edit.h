// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "profile/Legacy.h"

namespace zembrit {

// One change to a profile, as `set`, `add`, `delete` and each line of `batch` make it.
struct Edit {
    enum class Kind {
        set,    // the value of the first matching record, or a new record
        add,    // a new record, even where the pair exists
        erase,  // every record of the key, or of the whole section without one
    };

    Kind kind;
    std::string section;
    std::optional<std::string> key;  // always there for set and add
    std::string value;
};

// Why the profile could not save what the edit writes (an empty section name,
// text XML 1.0 cannot carry), or nothing when it can. Deletes write nothing.
std::optional<std::string> WhyNotStorable(const Edit& edit);

// Makes the change in memory; false when it changed nothing (a delete that
// matched no record).
bool ApplyEdit(const Edit& edit, CProfile& store);

}  // namespace zembrit
