// SPDX-License-Identifier: MIT
#include "app/ZembritApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrm.h"
#include "platform/Com.h"
#include "platform/MessageBox.h"
#include "profile/Profile.h"
#include "res/Resource.h"

namespace zembrit {

// Runs the program through one global application object. InitInstance creates and shows the main
// frame, then walks through the profile demonstration before it returns, so the demonstration's
// message boxes come ahead of the application's own message loop. ExitInstance closes COM before
// handing over to the base class.
CZembritApp theApp;

BEGIN_MESSAGE_MAP(CZembritApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CZembritApp::CZembritApp() : CWinApp(nullptr) {}

CZembritApp::~CZembritApp() = default;

BOOL CZembritApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey("Local AppWizard-Generated Applications");

    auto* pFrame = AfxNewFrame<CMainFrame>();
    if (pFrame == nullptr) return FALSE;
    m_pMainWnd = pFrame;
    // A FALSE return from here on means the application ends without entering its message loop.
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        return FALSE;
    }
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();

    CoInitialize(nullptr);
    DemonstrateProfile();
    return TRUE;
}

void CZembritApp::DemonstrateProfile() {
    CProfile profile;
    // Whatever way this function is left, the demonstration's edits stay in memory.
    struct DiscardEdits {
        CProfile& profile;
        // Declared after the profile, the guard is destroyed before it, so the flag is already
        // false when the profile's own destructor runs, even after an exception.
        ~DiscardEdits() { profile.m_bAutoSave = false; }
    } discardEdits{profile};

    profile.Load("");
    profile.m_bAutoSave = false;

    AfxMessageBox(
        "The next two dialog boxes will show contents of the list using built-in debugging "
        "functions.");
    profile.DumpAll();
    profile.DumpSection("General");

    AfxMessageBox("Now, we're going to delete the General section and re-display it's contents.");
    profile.DeleteSection("General");
    profile.DumpSection("General");

    AfxMessageBox(
        "Now, we're going to add a new key for the general section and re-display it's "
        "contents.");
    // General was deleted just above, so this write names a section that is no longer there.
    profile.WriteString("General", "Seagull", "tastes like chicken");
    profile.DumpSection("General");
}

int CZembritApp::ExitInstance() {
    CoUninitialize();
    return CWinApp::ExitInstance();
}

void CZembritApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    // DoModal returns only once the box is closed, so the dialog can live on the stack.
    aboutDlg.DoModal();
}

}  // namespace zembrit
