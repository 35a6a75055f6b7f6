// SPDX-License-Identifier: MIT
#include "framework/DisplayCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "framework/QtText.h"

namespace zembrit {

namespace {

// Picks the Qt platform to start windows on by testing what the environment names, with an unset
// variable read as empty. AfxDisplaySettingsFromEnvironment gathers the settings, and
// AfxChooseDisplay tries the candidates in order until one is usable. For X and Wayland it looks
// for the plugin on disk first and contacts the server only if there is one. The X test runs in a
// forked child that reports one byte through a pipe, while small owner classes close the
// descriptors and reap the child on return.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A file descriptor, closed with its owner.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            // Marks the descriptor as closed, so the destructor does not close the same number
            // again after it may have been reused.
            m_fd = -1;
        }
    }

  private:
    int m_fd;
};

// A child process, killed (should it still run) and reaped with its owner.
class ChildProcess {
  public:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ~ChildProcess() {
        ::kill(m_pid, SIGKILL);
        // A signal can interrupt the wait, so it is repeated; otherwise the killed child could
        // stay behind as a zombie.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

  private:
    pid_t m_pid;
};

// Reads one byte from `fd` if one comes within `timeout`.
bool ReadByteWithin(int fd, std::chrono::milliseconds timeout, char& byte) {
    // The deadline is fixed once, so polls restarted after a signal share one timeout instead of
    // each getting a full one.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // Time already run out is passed as 0, since a negative timeout would make poll wait
        // forever.
        const int count = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (count < 0 && errno == EINTR) continue;
        // A closed pipe also wakes poll, but read then returns 0, which counts as no byte.
        return count > 0 && ::read(fd, &byte, 1) == 1;
    }
}

// Why `display` cannot show windows through Qt's `platform`, or nothing.
std::string ProblemWith(const char* platform, const std::string& display,
                        const DisplaySettings& settings, const std::function<bool()>& answers) {
    if (!AfxHasPlatformPlugin(QString::fromLatin1(platform), settings.platformPluginDirs)) {
        return "cannot open display " + display + ": Qt has no \"" + platform +
               "\" platform plugin";
    }
    return answers() ? "" : "cannot open display " + display;
}

}  // namespace

DisplaySettings AfxDisplaySettingsFromEnvironment() {
    DisplaySettings settings;
    settings.x11Display = Environment("DISPLAY");
    settings.waylandDisplay = Environment("WAYLAND_DISPLAY");
    settings.runtimeDir = Environment("XDG_RUNTIME_DIR");
    settings.requestedPlatforms = Environment("QT_QPA_PLATFORM");
    for (const QString& path : QCoreApplication::libraryPaths()) {
        settings.platformPluginDirs << path + QStringLiteral("/platforms");
    }
    const std::string pluginPath = Environment("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.empty()) settings.platformPluginDirs << ToQString(pluginPath);
    return settings;
}

DisplayChoice AfxChooseDisplay(const DisplaySettings& settings) {
    std::string problems;
    const auto usable = [&](const char* platform, const std::string& display,
                            const std::function<bool()>& answers) {
        // A display that was not named is skipped without a problem text, so the terminal can be
        // chosen silently.
        if (display.empty()) return false;
        const std::string problem = ProblemWith(platform, display, settings, answers);
        if (problem.empty()) return true;
        // Problems pile up in one line, as in "cannot open display :97; cannot open display
        // wayland-0", and are returned only when no platform is usable.
        problems += (problems.empty() ? "" : "; ") + problem;
        return false;
    };
    const QStringList wanted =
        settings.requestedPlatforms.empty()
            ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
            : QString::fromStdString(settings.requestedPlatforms).split(u';', Qt::SkipEmptyParts);
    for (const QString& platform : wanted) {
        if (platform == u"xcb") {
            if (usable("xcb", settings.x11Display, [&] {
                    return AfxXDisplayAnswers(settings.x11Display, settings.answerTimeout);
                })) {
                return {"xcb", ""};
            }
        } else if (platform.startsWith(u"wayland")) {
            // Any name starting with "wayland" is tested under the plugin key "wayland" but
            // returned as the user wrote it.
            if (usable("wayland", settings.waylandDisplay, [&] {
                    return AfxWaylandDisplayAnswers(settings.waylandDisplay, settings.runtimeDir);
                })) {
                return {platform.toStdString(), ""};
            }
        } else {
            return {platform.toStdString(), ""};
        }
    }
    return {"", problems};
}

bool AfxXDisplayAnswers(const std::string& display, std::chrono::milliseconds timeout) {
    // Setting up the connection waits for as long as the server keeps silent,
    // so a child does it and is given up on after the timeout.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    const pid_t pid = ::fork();
    // This check must precede ChildProcess: with a pid of -1, its kill would signal every process
    // this one may signal.
    if (pid < 0) return false;
    if (pid == 0) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        // xcb_connect returns a connection object even on failure, so success has to be asked for
        // separately.
        const char answered = xcb_connection_has_error(connection) == 0 ? '1' : '0';
        // The child leaves through _exit, which skips the destructors and exit handlers it
        // inherited from the parent.
        const bool written = ::write(writeEnd.Get(), &answered, 1) == 1;
        ::_exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    const ChildProcess child(pid);
    writeEnd.Close();  // the child's end alone is left: its exit ends the wait
    char answered = '0';
    return ReadByteWithin(readEnd.Get(), timeout, answered) && answered == '1';
}

bool AfxWaylandDisplayAnswers(const std::string& display, const std::string& runtimeDir) {
    // A relative name needs the runtime directory; an absolute path does without it.
    if (display.empty() || (display.front() != '/' && runtimeDir.empty())) return false;
    const std::string path = display.front() == '/' ? display : runtimeDir + '/' + display;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the closing zero, which the zeroed address already holds: with 108 bytes, a
    // path of 107 fits and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    // A compositor that does not accept at once counts as none.
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    return socket.Get() >= 0 && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                                          sizeof address) == 0;
}

bool AfxHasPlatformPlugin(const QString& key, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        const QDir plugins(dir);
        // A missing directory lists no files, and a file that is no plugin has no keys, so neither
        // needs a check of its own.
        for (const QString& file : plugins.entryList(QDir::Files)) {
            // The plugin's keys are read from its file; it is not loaded.
            const QJsonObject metaData =
                QPluginLoader(plugins.filePath(file)).metaData().value("MetaData").toObject();
            if (metaData.value("Keys").toArray().contains(key)) return true;
        }
    }
    return false;
}

}  // namespace zembrit
