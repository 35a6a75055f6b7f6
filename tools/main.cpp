// SPDX-License-Identifier: MIT
// zembrit-profile: reads and changes profile files from scripts and the shell.

#include <csignal>
#include <exception>

#include "platform/Com.h"
#include "tools/CommandLine.h"
#include "tools/Console.h"

int main(int argc, char** argv) {
    using namespace zembrit;
    // Beyond a file-size limit a write then fails with EFBIG, which the save
    // reports and cleans up after, instead of the signal ending the tool mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine commandLine;
    if (const std::optional<int> status = commandLine.Parse(argc, argv)) return *status;

    const ComScope com;
    try {
        return WithOutputFlushed(static_cast<int>(commandLine.Run()));
    } catch (const std::exception& e) {
        ReportError(e.what());
        return static_cast<int>(ExitCode::failure);
    }
}
