// SPDX-License-Identifier: MIT
// Choosing where the windows go before Qt starts: an X display with no
// server, one whose server accepts and then keeps silent, a Wayland display
// with no compositor, one that listens, and Qt's platform plugins missing.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/DisplayCheck.h"

namespace zembrit {

namespace {

// A socket that listens and accepts nobody: the kernel completes each
// connection, nothing ever answers on it.
class SilentListener {
  public:
    SilentListener(int domain, const sockaddr* address, socklen_t size)
        : m_fd(::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Stops at the first call that fails and leaves m_bListening false instead of throwing, so
        // that a caller can try another address.
        m_bListening = m_fd >= 0 && ::bind(m_fd, address, size) == 0 && ::listen(m_fd, 8) == 0;
    }
    ~SilentListener() {
        // The socket may exist even though bind or listen failed, so the descriptor is tested, not
        // m_bListening.
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    bool Listening() const { return m_bListening; }

  private:
    int m_fd;
    bool m_bListening = false;
};

// The path must fit in sun_path with a byte to spare; the zeroed address supplies the terminator.
std::unique_ptr<SilentListener> ListenOnUnixSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    return std::make_unique<SilentListener>(AF_UNIX, reinterpret_cast<sockaddr*>(&address),
                                            sizeof address);
}

// X display `number` on the loopback network, TCP port 6000 + number.
std::unique_ptr<SilentListener> ListenAsXDisplay(int number) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The listener is returned even when the port is taken, so the caller has to ask Listening.
    return std::make_unique<SilentListener>(AF_INET, reinterpret_cast<sockaddr*>(&address),
                                            sizeof address);
}

// A display number no local X server holds.
int FreeXDisplay() {
    // Either a lock file or a socket marks a number as held. With 97 and 98 held the result is 99.
    int number = 97;
    while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        ++number;
    }
    return number;
}

// NoServer names a display where nothing listens; Silent names one that takes the connection and
// then never replies, so only a timeout can end the wait.
enum class X { None, NoServer, Silent };
enum class Wayland { None, NoCompositor, Listening };

// One row of the table below. An empty platform means that no display is expected to be chosen;
// the problem then gives the reason, or is empty too when no display was named.
struct ChoiceCase {
    const char* name;
    X x11;
    Wayland wayland;
    bool plugins;
    std::string platform;
    std::string problem;         // "{x}" and "{w}" stand for the displays' names
    std::string requested = {};  // QT_QPA_PLATFORM
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const ChoiceCase& choiceCase, std::ostream* out) { *out << choiceCase.name; }

class ChooseDisplayTest : public ::testing::TestWithParam<ChoiceCase> {
  protected:
    // Starts from the environment's settings and replaces those the cases vary, so that the
    // displays of the machine running the test do not affect the result. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        m_settings = AfxDisplaySettingsFromEnvironment();
        // The silent server never answers, so a short limit keeps those cases quick.
        m_settings.answerTimeout = std::chrono::milliseconds(200);
        m_settings.x11Display.clear();
        m_settings.waylandDisplay.clear();
        m_settings.runtimeDir = m_runtime.path().toStdString();
        m_settings.requestedPlatforms = GetParam().requested;
        // The temporary directory is still empty at this point, so it serves as a plugin directory
        // without plugins.
        if (!GetParam().plugins) m_settings.platformPluginDirs = QStringList{m_runtime.path()};
        switch (GetParam().x11) {
            case X::None:
                break;
            case X::NoServer:
                m_settings.x11Display = ":" + std::to_string(FreeXDisplay());
                break;
            case X::Silent:
                // Tries ports 6050 to 6099. The display name is set only once a listener holds its
                // port, which also ends the loop; a failed listener is replaced by the next one.
                for (int number = 50; number < 100 && m_settings.x11Display.empty(); ++number) {
                    m_x11 = ListenAsXDisplay(number);
                    if (m_x11->Listening()) {
                        // The host part makes this a TCP display. A name such as ":50" would mean
                        // the local server's socket instead.
                        m_settings.x11Display = "127.0.0.1:" + std::to_string(number);
                    }
                }
                ASSERT_FALSE(m_settings.x11Display.empty()) << "no free port to listen on";
                break;
        }
        switch (GetParam().wayland) {
            case Wayland::None:
                break;
            case Wayland::NoCompositor:
                // A bare name is looked up in the runtime directory, where nothing has created
                // such a socket.
                m_settings.waylandDisplay = "zembrit-nowhere";
                break;
            case Wayland::Listening:
                // Here the name is the full path of the socket, so that path is what {w} becomes
                // in an expected message.
                m_settings.waylandDisplay = m_runtime.filePath("wayland-test").toStdString();
                m_wayland = ListenOnUnixSocket(m_settings.waylandDisplay);
                ASSERT_TRUE(m_wayland->Listening());
                break;
        }
    }

    // Puts the real display names into the expected text, as they are known only after SetUp: with
    // x11Display ":97", "cannot open display {x}" becomes "cannot open display :97". Each mark is
    // replaced once, and 3 is its length.
    std::string Expected(std::string problem) const {
        for (const auto& [mark, name] :
             {std::pair{"{x}", m_settings.x11Display}, {"{w}", m_settings.waylandDisplay}}) {
            const auto at = problem.find(mark);
            if (at != std::string::npos) problem.replace(at, 3, name);
        }
        return problem;
    }

    // Declared before the listeners so that it is destroyed after them: they close their sockets,
    // then the directory goes along with the socket file, which the listener does not unlink.
    QTemporaryDir m_runtime;
    DisplaySettings m_settings;
    std::unique_ptr<SilentListener> m_x11;
    std::unique_ptr<SilentListener> m_wayland;
};

TEST_P(ChooseDisplayTest, PicksAUsableDisplayOrSaysWhyNone) {
    const DisplayChoice choice = AfxChooseDisplay(m_settings);
    EXPECT_EQ(choice.platform, GetParam().platform);
    EXPECT_EQ(choice.problem, Expected(GetParam().problem));
}

// Follows the display's name in the message when a compositor listens but Qt lacks the plugin to
// use it.
const std::string kNoPlugin = ": Qt has no \"wayland\" platform plugin";

// BrokenXBesideWayland expects no problem text, since one usable display is enough. The last three
// cases set the requested platforms: "offscreen" is chosen although displays are named,
// "wayland;xcb" yields the first, and "xcb" alone fails even with a compositor listening. The case
// names become part of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Displays, ChooseDisplayTest,
    ::testing::Values(
        ChoiceCase{"NoneNamed", X::None, Wayland::None, true, "", ""},
        ChoiceCase{"XWithoutServer", X::NoServer, Wayland::None, true, "",
                   "cannot open display {x}"},
        ChoiceCase{"XServerThatNeverAnswers", X::Silent, Wayland::None, true, "",
                   "cannot open display {x}"},
        ChoiceCase{"WaylandWithoutCompositor", X::None, Wayland::NoCompositor, true, "",
                   "cannot open display {w}"},
        ChoiceCase{"WaylandCompositor", X::None, Wayland::Listening, true, "wayland", ""},
        ChoiceCase{"WaylandWithoutQtPlugin", X::None, Wayland::Listening, false, "",
                   "cannot open display {w}" + kNoPlugin},
        ChoiceCase{"BrokenXBesideWayland", X::Silent, Wayland::Listening, true, "wayland", ""},
        ChoiceCase{"NeitherOpens", X::NoServer, Wayland::NoCompositor, true, "",
                   "cannot open display {x}; cannot open display {w}"},
        ChoiceCase{"AskedForOffscreen", X::Silent, Wayland::Listening, true, "offscreen", "",
                   "offscreen"},
        ChoiceCase{"AskedForWaylandFirst", X::Silent, Wayland::Listening, true, "wayland", "",
                   "wayland;xcb"},
        ChoiceCase{"AskedForXOnly", X::NoServer, Wayland::Listening, true, "",
                   "cannot open display {x}", "xcb"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

}  // namespace zembrit
