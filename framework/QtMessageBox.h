#pragma once

#include <string>

// Shows one message box on screen: a modal box owned by the main window (or
// by the modal window over it), with that owner disabled while it is up.
// Ctrl+C copies the box's caption, text and buttons, as the platform's boxes do.
int AfxQtMessageBox(const std::string& caption, const std::string& text, unsigned type);
