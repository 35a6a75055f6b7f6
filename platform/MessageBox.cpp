// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include <iostream>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/Module.h"

namespace zembrit {

using namespace detail;

namespace {

// Shows message boxes through a replaceable handler, which by default writes the text to standard
// error and answers IDOK. The handler and the application name share one mutex-guarded state.
// Until a name is set, the caption is the executable's file name without its directory and last
// extension.
int WriteToStderr(const std::string& caption, const std::string& text, unsigned type) {
    std::cerr << AfxMessageBoxText(caption, text, type, BoxTextForm::Shown);
    return IDOK;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string FoldLines(std::string_view text) {
    std::string folded;
    bool inBreak = false;
    for (const char c : text) {
        if (IsLineBreak(c)) {
            inBreak = true;
            continue;
        }
        // The space waits for the next character, so a run of breaks becomes one space and breaks
        // at either end vanish: "a\r\n\nb\n" gives "a b".
        if (inBreak && !folded.empty()) folded += ' ';
        inBreak = false;
        folded += c;
    }
    return folded;
}

struct State {
    std::mutex mutex;
    MessageBoxHandler handler = WriteToStderr;
    std::string appName;
};

State& GetState() {
    static State state;
    return state;
}

std::string ExecutableTitle() {
    std::string name = AfxGetModuleFileName();
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so nothing is erased.
    name.erase(0, name.rfind('/') + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (!handler) handler = WriteToStderr;
    return std::exchange(state.handler, std::move(handler));
}

int AfxMessageBox(const std::string& text, unsigned type, unsigned /*helpId*/) {
    // Only a plain OK box without an icon gets the exclamation mark; a box with other buttons
    // keeps its type as passed.
    if ((type & MB_TYPEMASK) == MB_OK && (type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    MessageBoxHandler handler;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        // The handler is copied and called after the lock is released: AfxGetAppName takes the
        // same mutex, and a handler may itself open a box or replace the handler.
        handler = state.handler;
    }
    return handler(AfxGetAppName(), text, type);
}

void AfxSetAppName(const std::string& name) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.appName = name;
}

std::string AfxGetAppName() {
    State& state = GetState();
    {
        std::lock_guard lock(state.mutex);
        if (!state.appName.empty()) return state.appName;
    }
    return ExecutableTitle();
}

std::string AfxIconName(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return "error";
        case MB_ICONQUESTION:
            return "question";
        case MB_ICONEXCLAMATION:
            return "warning";
        case MB_ICONINFORMATION:
            return "information";
        default:
            return "";
    }
}

std::string AfxMessageBoxText(std::string_view caption, std::string_view text, unsigned type,
                              BoxTextForm form) {
    if (form == BoxTextForm::OneLine) return std::string(caption) + ": " + FoldLines(text);
    const std::string icon = AfxIconName(type);
    std::string shown = "[" + std::string(caption) + "]";
    if (!icon.empty()) shown += " " + icon;
    shown += '\n';
    shown += text;
    // Ends the text with a line break only where it has none: "Done" under caption "App" with a
    // warning icon gives "[App] warning", then "Done", each on its own line.
    if (text.empty() || text.back() != '\n') shown += '\n';
    return shown;
}

}  // namespace zembrit
