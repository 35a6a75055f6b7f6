// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "tools/Edit.h"

namespace zembrit {

// The edits of a batch read from `fd` to its end, one JSON array of strings a
// line, in order: ["set",S,K,V], ["add",S,K,V], ["delete",S] or
// ["delete",S,K]. Blank lines are skipped. Throws ToolError, "line N: " and
// why, at the first line that is not such an array or holds what the profile
// cannot save, and "standard input cannot be read: " and why when reading
// fails anywhere, so that a batch is taken whole or not at all.
std::vector<Edit> ReadBatch(int fd);

}  // namespace zembrit
