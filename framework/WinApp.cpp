// SPDX-License-Identifier: MIT
#include "framework/WinApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "framework/DisplayCheck.h"
#include "framework/QtMessageBox.h"
#include "framework/Resource.h"
#include "framework/TerminalMessageBox.h"
#include "framework/Wnd.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

CWinApp* g_pApp = nullptr;

// Where the windows go when boxes are shown on the terminal.
constexpr std::string_view kTerminalPlatform = "offscreen";

bool HasDisplay() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// Qt reads options of its own from the arguments it is given (-platform,
// -style, ...): it gets the program name and the platform chosen here alone,
// so that arguments change nothing.
std::unique_ptr<QApplication> StartQt(const char* programName, const std::string& platform) {
    static int argc = 0;
    static char name[] = "zembrit";
    static char platformOption[] = "-platform";
    static std::string platformName;
    static char* argv[] = {name, platformOption, nullptr, nullptr};
    platformName = platform;
    argv[0] = programName != nullptr ? const_cast<char*>(programName) : name;
    argv[2] = platformName.data();
    argc = 3;
    if (platform == kTerminalPlatform) {
        // Its windows are stand-ins nobody sees: what Qt says about them is noise.
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg) {
                    std::fprintf(stderr, "%s\n", qPrintable(message));
                }
            });
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

// The platform to start Qt on, after checking that its display can be used;
// a display that cannot is reported and the terminal stands in for it.
std::string ChoosePlatform() {
    const DisplayChoice display = AfxChooseDisplay(AfxDisplaySettingsFromEnvironment());
    if (!display.problem.empty()) {
        std::fprintf(stderr, "%s; running in the terminal\n", display.problem.c_str());
    }
    return display.platform.empty() ? std::string(kTerminalPlatform) : display.platform;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* lpszAppName) {
    if (lpszAppName != nullptr) m_strAppName = lpszAppName;
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run() {
    if (!m_bQuitPosted) {
        m_bRunning = true;
        QApplication::exec();
        m_bRunning = false;
    }
    return ExitInstance();
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr; }

void AfxPostQuitMessage(int nExitCode) {
    if (g_pApp == nullptr) return;
    g_pApp->m_nExitCode = nExitCode;
    g_pApp->m_bQuitPosted = true;  // a loop that has not started yet will not start
    if (g_pApp->m_bRunning) QCoreApplication::exit(nExitCode);
}

void AfxWinInit(CWinApp& app, bool terminal) {
    if (app.m_strAppName.empty()) {
        app.m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE).value_or(std::string());
    }
    if (!app.m_strAppName.empty()) {
        AfxSetAppName(app.m_strAppName);
    } else {
        app.m_strAppName = AfxGetAppName();  // the executable's name
    }
    if (terminal) {
        AfxSetMessageBoxHandler(
            [](const std::string& caption, const std::string& text, unsigned type) {
                return AfxTerminalMessageBox(caption, text, type);
            });
    } else {
        AfxSetMessageBoxHandler(&AfxQtMessageBox);
    }
}

int AfxWinMain(int argc, char* argv[]) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return EXIT_FAILURE;
    app->m_bQuitPosted = false;
    std::unique_ptr<QApplication> qt;
    // Where Qt runs already its platform is its starter's choice, and the
    // environment alone tells whether there is a display.
    bool terminal = !HasDisplay();
    if (QCoreApplication::instance() == nullptr) {
        const std::string platform = ChoosePlatform();
        terminal = platform == kTerminalPlatform;
        qt = StartQt(argc > 0 ? argv[0] : nullptr, platform);
    }
    AfxWinInit(*app, terminal);

    BOOL started = FALSE;
    try {
        started = app->InitInstance();
    } catch (const std::exception& error) {
        AfxMessageBox(error.what(), MB_OK | MB_ICONERROR);
    }
    int exitCode = 0;
    if (!started) {
        if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
        app->m_nExitCode = EXIT_FAILURE;
        exitCode = app->ExitInstance();
    } else if (terminal) {
        // Nobody can see the window to close it: the start-up was the whole run.
        if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
        exitCode = app->ExitInstance();
    } else {
        exitCode = app->Run();
    }
    AfxSetMessageBoxHandler({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}

}  // namespace zembrit
