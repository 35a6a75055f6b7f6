#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageBox.h"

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

// The library's message boxes on a console: record listings (information boxes)
// go to stdout as they would be shown, their control characters escaped (see
// EscapeListing), every other box to stderr as one line.
int ShowMessageBoxOnConsole(const std::string& caption, const std::string& text, unsigned type);

// While alive, holds back the boxes that are not record listings, so that the
// tool can report a failure in its own words instead; whatever it does not take
// is shown the usual way when the holder goes.
class HeldMessageBoxes {
  public:
    HeldMessageBoxes();
    ~HeldMessageBoxes();
    HeldMessageBoxes(const HeldMessageBoxes&) = delete;
    HeldMessageBoxes& operator=(const HeldMessageBoxes&) = delete;

    // The texts held so far, joined into one; the holder forgets them.
    std::string Take();

  private:
    struct Box {
        std::string caption;
        std::string text;
        unsigned type;
    };

    MessageBoxHandler m_previous;
    std::vector<Box> m_held;
};
