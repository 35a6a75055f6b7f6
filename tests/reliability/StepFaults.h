#pragma once

#include <cerrno>
#include <memory>
#include <utility>

#include "profile/AtomicFileSteps.h"

namespace test {

// Puts the system calls back into every step of the atomic save when it ends.
class StepsRestorer {
  public:
    StepsRestorer() = default;
    ~StepsRestorer() { CurrentAtomicFileSteps() = AtomicFileSteps::SystemCalls(); }
    StepsRestorer(const StepsRestorer&) = delete;
    StepsRestorer& operator=(const StepsRestorer&) = delete;
};

// Makes the first call of `step` fail with `error` and lets later calls through.
template <typename Step>
void FailOnce(Step& step, int error) {
    auto failed = std::make_shared<bool>(false);
    step = [real = step, failed, error](auto... args) {
        if (*failed) return real(args...);
        *failed = true;
        errno = error;
        return decltype(real(args...))(-1);
    };
}

}  // namespace test
