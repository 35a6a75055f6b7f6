// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "bench/ResultTable.h"

namespace zembrit {

// Checks the table against the targets our store is held to, one line per
// target that the measured sizes allow to check.
void PrintTargets(const ResultTable& table, std::ostream& out);

}  // namespace zembrit
