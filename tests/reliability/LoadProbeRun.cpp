// SPDX-License-Identifier: MIT
#include "LoadProbeRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "TestSupport.h"

namespace zembrit {

namespace {

[[noreturn]] void ExecProbe(const std::string& file, LoadProbeLimits limits, int out) {
    dup2(out, STDOUT_FILENO);
    // A pending alarm outlasts execl, so SIGALRM ends the probe itself once the seconds run out.
    alarm(limits.seconds);
#ifdef RELIABILITY_UNDER_ASAN
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string limited = std::string(options ? options : "") +
                                ":hard_rss_limit_mb=" + std::to_string(2 * limits.memoryMiB);
    setenv("ASAN_OPTIONS", limited.c_str(), 1);
#else
    // The shift turns MiB into bytes, 2048 into 2147483648; the limit carries over execl.
    const rlimit memory{limits.memoryMiB << 20, limits.memoryMiB << 20};
    setrlimit(RLIMIT_AS, &memory);
#endif
    execl(LOAD_PROBE, LOAD_PROBE, file.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit leaves stdio buffers copied from the parent unflushed.
    _exit(127);
}

}  // namespace

LoadProbeRun RunLoadProbe(const std::string& file, LoadProbeLimits limits) {
    LoadProbeRun run;
    int channel[2];
    if (pipe(channel) != 0) return run;
    const pid_t child = fork();
    if (child == 0) ExecProbe(file, limits, channel[1]);
    // With this end still open here, the read below would never meet end of file.
    close(channel[1]);
    // Drained before the wait, since a probe blocked on a full pipe could not exit.
    run.output = test::ReadToEndAndClose(channel[0]);
    rusage usage{};
    wait4(child, &run.status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

}  // namespace zembrit
