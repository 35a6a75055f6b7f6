// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zembrit {

// Everything the tool writes to stderr is one line: "zembrit-profile: " and the
// text with its line breaks folded (BoxTextForm::OneLine), its control
// characters escaped.
void ReportError(std::string_view text);

// All of standard input, byte for byte; throws ToolError when it cannot be read.
std::string ReadStandardInput();

// `status` once everything written to stdout has reached it; when it cannot,
// after reporting why, ExitCode::failure, so that a script never takes cut
// output for the whole.
int WithOutputFlushed(int status);

}  // namespace zembrit
