// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zembrit {

// Shows one message box on screen (a MessageBoxWidget): a modal box owned by
// the main window (or by the modal window over it), with that owner disabled
// while it is up. Returns the button pressed.
int AfxQtMessageBox(const std::string& caption, const std::string& text, unsigned type);

}  // namespace zembrit
