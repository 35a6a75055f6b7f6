// SPDX-License-Identifier: MIT
#include "bench/BenchCase.h"

#include <stdexcept>

namespace zembrit {

namespace {
// Gives the benchmark cases a volatile sink for what they read, a check that turns failure into an
// exception, and the yardstick for a workload.
volatile std::size_t g_consumed = 0;
}

void Consume(std::size_t bytes) { g_consumed = g_consumed + bytes; }

void Require(bool succeeded, const std::string& what) {
    if (!succeeded) throw std::runtime_error(what + " failed");
}

const std::string* BareCostOf(Workload workload) {
    switch (workload) {
        case Workload::Save:
            return &kDurableWrite;
        case Workload::Edit:
            return &kBareEdit;
        // Load, HandLoad, Build, Sync and Lossless have no bare cost, so callers must handle null.
        default:
            return nullptr;
    }
}

}  // namespace zembrit
