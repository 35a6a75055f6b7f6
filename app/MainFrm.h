// SPDX-License-Identifier: MIT
#pragma once

#include "app/ChildView.h"
#include "framework/FrameWnd.h"

namespace zembrit {

// The main window: a frame with the menu bar and one blank view that covers
// its client area and takes the focus whenever the frame gets it.
class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)

  public:
    CMainFrame();
    ~CMainFrame() override;

    // Offers each command to the view before the frame's own route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CChildView m_wndView;

  protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()
};

}  // namespace zembrit
