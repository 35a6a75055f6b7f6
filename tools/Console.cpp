// SPDX-License-Identifier: MIT
#include "tools/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/MessageBox.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace zembrit {

namespace {

// Carries the tool's text over the standard streams: errors go to stderr escaped, input is read
// whole, and the final status depends on stdout taking all the output.
constexpr std::string_view kProgramName = "zembrit-profile";

}  // namespace

void ReportError(std::string_view text) {
    std::cerr << EscapeListing(AfxMessageBoxText(kProgramName, text, MB_OK, BoxTextForm::OneLine))
              << std::endl;
}

std::string ReadStandardInput() {
    std::string text;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
    // fread returns 0 both at end of input and on an error; without this check a cut read would
    // pass for the whole input.
    if (std::ferror(stdin)) {
        throw ToolError(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    return text;
}

int WithOutputFlushed(int status) {
    std::cout.flush();
    // An earlier failed write leaves cout's error state set, so it counts here too.
    if (std::cout && std::fflush(stdout) == 0) return status;
    const int error = errno;  // from the write that failed, here or earlier
    ReportError(std::string("cannot write to standard output: ") +
                (error != 0 ? std::strerror(error) : "write error"));
    return static_cast<int>(ExitCode::failure);
}

}  // namespace zembrit
