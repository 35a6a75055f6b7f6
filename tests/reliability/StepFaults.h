// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <memory>
#include <utility>

#include "profile/AtomicFileSteps.h"

namespace zembrit {

using namespace detail;

namespace test {

// Puts the system calls back into every step of the atomic save when it ends.
class StepsRestorer {
  public:
    StepsRestorer() = default;
    ~StepsRestorer() { CurrentAtomicFileSteps() = AtomicFileSteps::SystemCalls(); }
    StepsRestorer(const StepsRestorer&) = delete;
    StepsRestorer& operator=(const StepsRestorer&) = delete;
};

// Lets `passed` calls of `step` through, makes the next one fail with `error`
// and lets later calls through.
template <typename Step>
void FailOnce(Step& step, int error, int passed = 0) {
    auto calls = std::make_shared<int>(0);
    step = [real = step, calls, error, passed](auto... args) {
        if ((*calls)++ != passed) return real(args...);
        errno = error;
        return decltype(real(args...))(-1);
    };
}

}  // namespace test

}  // namespace zembrit
