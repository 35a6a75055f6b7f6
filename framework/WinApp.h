// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/CmdTarget.h"
#include "framework/CommandIds.h"

namespace zembrit {

class CWnd;

// The application: one object per program, constructed before the entry
// runs. The entry names it, calls InitInstance, runs the message loop while
// the main window lives, and ends with the result of ExitInstance.
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

  public:
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    // Returns FALSE to end the program at once (the loop never runs).
    virtual BOOL InitInstance();
    // Returns the exit code: the one the quit message carried, or 1 when
    // start-up failed.
    virtual int ExitInstance();
    // The message loop; returns the result of ExitInstance.
    virtual int Run();

    // Names the key under which the application's settings would be kept.
    // Nothing is written there.
    void SetRegistryKey(const char* lpszRegistryKey);

    std::string m_strAppName;
    std::string m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;

  protected:
    void OnAppExit();

    DECLARE_MESSAGE_MAP()

  private:
    friend int AfxWinMain(int argc, char* argv[]);
    friend void AfxPostQuitMessage(int nExitCode);
    int m_nExitCode = 0;
    bool m_bQuitPosted = false;
    bool m_bRunning = false;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Ends the message loop with `nExitCode`, or keeps it from starting.
void AfxPostQuitMessage(int nExitCode);

// Names the application from string AFX_IDS_APP_TITLE and puts message boxes
// on screen, or on the terminal when `terminal` is set.
void AfxWinInit(CWinApp& app, bool terminal);

// The program entry. Arguments are not read: they change nothing. An exception
// that leaves InitInstance is shown in a message box and ends the program as a
// failed start-up. Without a display (neither DISPLAY nor WAYLAND_DISPLAY set),
// or when the one named cannot be opened (that said in one line on stderr),
// the start-up runs with its message boxes on the terminal and the program
// ends once it is done.
int AfxWinMain(int argc, char* argv[]);

}  // namespace zembrit
