// SPDX-License-Identifier: MIT
#include "bench/ChildRun.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace zembrit {

namespace {

// A line "Name:   1234 kB" of /proc/self/status, in bytes.
double StatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string label;
    while (status >> label) {
        double kilobytes = 0;
        if (label == name + ":" && status >> kilobytes) return kilobytes * 1024;
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Lets VmHWM restart from the current resident size, so preparation's own
// peak does not count. Memory the preparation freed goes back to the system
// first: reused, it would hide what the timed part needs.
void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

RunSample MeasureHere(const PrepareWork& prepare) {
    const TimedWork work = prepare();
    ResetPeakMemory();
    const double startBytes = StatusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    // Under callgrind started with --collect-atstart=no, only the timed part
    // counts; otherwise the toggles do nothing.
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    const auto stop = std::chrono::steady_clock::now();
    const double peakBytes = StatusBytes("VmHWM");
    return {std::chrono::duration<double, std::milli>(stop - start).count(),
            (peakBytes - startBytes) / (1024.0 * 1024.0)};
}

[[noreturn]] void RunChild(int output, const PrepareWork& prepare) {
    int code = 1;
    try {
        const RunSample sample = MeasureHere(prepare);
        code = write(output, &sample, sizeof sample) == sizeof sample ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "workload failed: %s\n", error.what());
    }
    // Skip destructors: tearing down a million records is not the workload's.
    _exit(code);
}

}  // namespace

std::optional<RunSample> RunInChild(const PrepareWork& prepare) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        RunChild(pipeEnds[1], prepare);
    }
    close(pipeEnds[1]);
    RunSample sample;
    const bool received = child > 0 && read(pipeEnds[0], &sample, sizeof sample) == sizeof sample;
    close(pipeEnds[0]);
    int status = 0;
    const bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    if (!received || !exited) return std::nullopt;
    return sample;
}

}  // namespace zembrit
