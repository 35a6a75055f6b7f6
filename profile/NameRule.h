// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zembrit::detail {

// Section and key names are the same name when they are equal over their whole
// text with ASCII letters folded; every other byte must be identical.
bool SameName(std::string_view a, std::string_view b);
std::string FoldName(std::string_view name);
std::size_t HashFoldedName(std::string_view name);

// Transparent, so that a container keyed by strings can be searched with a view.
struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return HashFoldedName(name); }
};
struct SameNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

// Keyed by views of names that outlive the container.
using FoldedNameSet = std::unordered_set<std::string_view, FoldedNameHash, SameNameEqual>;

}  // namespace zembrit::detail
