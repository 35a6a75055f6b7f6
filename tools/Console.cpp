/*
 * Connects the tool to its standard streams: it reads input whole, reports errors as single lines
 * and checks at the end that output arrived. Message boxes are routed by their icon, information
 * boxes to stdout and the others through ReportError. HeldMessageBoxes puts itself in front of the
 * current box handler and puts that handler back when it is destroyed.
 */
#include "tools/Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace {

constexpr std::string_view kProgramName = "zembrit-profile";

bool IsRecordListing(unsigned type) { return (type & MB_ICONMASK) == MB_ICONINFORMATION; }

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
    // A short read ends the loop both at end of input and on failure; only ferror tells them
    // apart.
    if (std::ferror(stdin)) {
        throw ToolError(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    return text;
}

int WithOutputFlushed(int status) {
    // The stream's buffer must be emptied into stdout before fflush can pass it on.
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0) return status;
    // Saved before ReportError, whose own output could change errno.
    const int error = errno;  // from the write that failed, here or earlier
    ReportError(std::string("cannot write to standard output: ") +
                (error != 0 ? std::strerror(error) : "write error"));
    return static_cast<int>(ExitCode::failure);
}

int ShowMessageBoxOnConsole(const std::string& /*caption*/, const std::string& text,
                            unsigned type) {
    if (IsRecordListing(type)) {
        std::cout << EscapeListing(text) << std::flush;
    } else {
        ReportError(text);
    }
    return IDOK;
}

HeldMessageBoxes::HeldMessageBoxes()
    : m_previous(AfxSetMessageBoxHandler(
          [this](const std::string& caption, const std::string& text, unsigned type) {
              // Listings go straight on, so they keep their place in the output. Other boxes are
              // answered with IDOK at once, before anyone has seen them.
              if (IsRecordListing(type)) return m_previous(caption, text, type);
              m_held.push_back({caption, text, type});
              return IDOK;
          })) {}

HeldMessageBoxes::~HeldMessageBoxes() {
    const MessageBoxHandler previous = m_previous;
    // Restored before the replay, so that a box raised meanwhile reaches the previous handler and
    // does not grow m_held during the loop.
    AfxSetMessageBoxHandler(m_previous);
    for (const Box& box : m_held) previous(box.caption, box.text, box.type);
}

std::string HeldMessageBoxes::Take() {
    std::string joined;
    for (const Box& box : m_held) {
        if (!joined.empty()) joined += ' ';
        joined += box.text;
    }
    m_held.clear();
    return joined;
}
