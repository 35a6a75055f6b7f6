// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace zembrit::detail {

// The system calls behind each step of ReplaceFileContent, one entry per step,
// each keeping its call's convention (-1 and errno on failure). They are here
// so that tests can make any one step fail; programs leave them alone.
struct AtomicFileSteps {
    std::function<int(const char* path, int flags, mode_t mode)> createTemporary;  // open
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> flushFile;  // fsync
    std::function<int(int fd)> closeFile;
    std::function<int(const char* from, const char* to, unsigned flags)> rename;  // renameat2
    // Fsyncs the directory open at `fd`; 0 where it could not be opened (-1)
    // or does not support fsync, since there is then nothing to flush through.
    std::function<int(int fd)> flushDirectory;

    static AtomicFileSteps SystemCalls();
};

// The steps ReplaceFileContent takes: the system calls unless a test replaced one.
AtomicFileSteps& CurrentAtomicFileSteps();

}  // namespace zembrit::detail
