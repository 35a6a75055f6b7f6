// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <chrono>
#include <string>

namespace zembrit {

// What the environment names for showing windows, and how long a display
// may take to answer.
struct DisplaySettings {
    std::string x11Display;          // DISPLAY
    std::string waylandDisplay;      // WAYLAND_DISPLAY: a name in runtimeDir, or a path
    std::string runtimeDir;          // XDG_RUNTIME_DIR
    std::string requestedPlatforms;  // QT_QPA_PLATFORM: the user's choice, ';' between fallbacks
    QStringList platformPluginDirs;  // where Qt looks for its platform plugins
    std::chrono::milliseconds answerTimeout{5000};
};

// The settings of this process's environment.
DisplaySettings AfxDisplaySettingsFromEnvironment();

// The Qt platform to start the windows on ("xcb" or "wayland"), or none: the
// terminal. `problem` says why a display that was named cannot be used, in one
// line ("cannot open display :97"); it is empty when one works or none was named.
struct DisplayChoice {
    std::string platform;
    std::string problem;
};

// Tries the X display first, then the Wayland one, or the platforms the user
// asked for in their order: X and Wayland each want their Qt platform plugin
// and a server that answers; any other platform (offscreen, vnc...) is taken
// as asked. Never waits longer than the
// timeout for an X server (a connection nobody answers does not hang it),
// and never lets Qt abort.
DisplayChoice AfxChooseDisplay(const DisplaySettings& settings);

// Whether an X server answers the connection setup on `display` in time.
bool AfxXDisplayAnswers(const std::string& display, std::chrono::milliseconds timeout);

// Whether a Wayland compositor accepts a connection on `display`.
bool AfxWaylandDisplayAnswers(const std::string& display, const std::string& runtimeDir);

// Whether one of `dirs` holds the Qt platform plugin of `key` ("xcb", "wayland").
bool AfxHasPlatformPlugin(const QString& key, const QStringList& dirs);

}  // namespace zembrit
