// SPDX-License-Identifier: MIT
#pragma once

#include "framework/WinApp.h"

namespace zembrit {

// The Zembrit application: shows the main window, demonstrates the profile
// store at start-up, and answers the About command.
class CZembritApp : public CWinApp {
  public:
    CZembritApp();
    ~CZembritApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

  protected:
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()

  private:
    static void DemonstrateProfile();
};

extern CZembritApp theApp;

}  // namespace zembrit
