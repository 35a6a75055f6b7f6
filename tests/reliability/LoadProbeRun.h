// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <string>

namespace zembrit {

// Runs load_probe on a file in a process of its own, under a wall-clock alarm
// and a memory limit, and gathers what it printed and what it took.
struct LoadProbeLimits {
    unsigned seconds;
    // Of address space; under AddressSanitizer, which reserves far more than
    // it uses, twice this of resident memory instead.
    rlim_t memoryMiB;
};

struct LoadProbeRun {
    std::string output;
    int status = 0;  // as wait4 gives it
    long peakKiB = 0;
    double cpuSeconds = 0;
};

LoadProbeRun RunLoadProbe(const std::string& file, LoadProbeLimits limits);

}  // namespace zembrit
