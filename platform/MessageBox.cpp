#include "platform/MessageBox.h"

#include <iostream>
#include <mutex>
#include <utility>

#include "platform/Module.h"

namespace {

int WriteToStderr(const std::string& caption, const std::string& text, unsigned type) {
    const std::string icon = AfxIconName(type);
    std::cerr << caption << (icon.empty() ? "" : " [" + icon + "]") << ": " << text << '\n';
    return IDOK;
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
    if ((type & MB_TYPEMASK) == MB_OK && (type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
    MessageBoxHandler handler;
    {
        State& state = GetState();
        std::lock_guard lock(state.mutex);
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
