// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zembrit {

// The instructions one run of a workload's timed part executes, counted by
// running this benchmark again under callgrind for that subject, workload and
// size alone. Empty when valgrind cannot be run. Counts, unlike times, do not
// change with the machine's load.
std::optional<double> CountInstructions(const std::string& subject, const std::string& workload,
                                        std::size_t records, const std::filesystem::path& scratch);

}  // namespace zembrit
