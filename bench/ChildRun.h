// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>

namespace zembrit {

// What a workload's timed part is handed after its preparation: the work to
// time. Preparing runs untimed, in the same process.
using TimedWork = std::function<void()>;
using PrepareWork = std::function<TimedWork()>;

struct RunSample {
    double milliseconds = 0;
    double peakMegabytes = 0;  // highest resident memory above that at the start of the timed part
};

// Prepares and times one workload in a forked child, so each run starts from
// the same memory and peaks never mix. Empty when the child fails.
std::optional<RunSample> RunInChild(const PrepareWork& prepare);

}  // namespace zembrit
