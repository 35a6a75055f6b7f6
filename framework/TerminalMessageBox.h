// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

namespace zembrit {

// Shows one message box on a terminal as it reads (BoxTextForm::Shown), then a
// blank line. When `in` is a terminal it waits for Enter.
int AfxTerminalMessageBox(const std::string& caption, const std::string& text, unsigned type,
                          std::FILE* out = stdout, std::FILE* in = stdin);

}  // namespace zembrit
