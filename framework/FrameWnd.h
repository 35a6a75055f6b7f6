// SPDX-License-Identifier: MIT
#pragma once

#include <new>
#include <string>
#include <type_traits>

#include "framework/Wnd.h"

class QMenu;

namespace zembrit {

// A top-level frame window: title, menu bar, accelerator table and window
// icon from one resource id, and a client area laid out for the pane window
// AFX_IDW_PANE_FIRST. Commands go to the frame's own map, then to the
// application's. The object deletes itself once its window is destroyed (see
// CWnd for who deletes what).
class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)

  public:
    CFrameWnd() = default;

    // Creates the window with the title (string `nIDResource` up to its first
    // line break), menu, accelerators and icon (every size of the icon group)
    // of resource `nIDResource`.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, void* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Gives the pane window the whole client area.
    virtual void RecalcLayout();
    // Enables each item of a pop-up menu that is about to open when its
    // command has a handler, and disables it otherwise.
    void OnInitMenuPopup(QMenu& menu);

    BOOL m_bAutoMenuEnable = TRUE;

  protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void PostNcDestroy() override;
    WndWindow* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;

    DECLARE_MESSAGE_MAP()

  private:
    void LoadAccelTable(UINT nIDResource);

    std::string m_strTitle;
};

// A new frame of class `Frame`, or null when memory runs out: the one way to
// make one, as a frame lives on the heap and deletes itself.
template <typename Frame>
Frame* AfxNewFrame() {
    static_assert(std::is_base_of_v<CFrameWnd, Frame>, "only a frame deletes itself");
    return new (std::nothrow) Frame;  // deleted by its own PostNcDestroy
}

// The style of a frame's pane window.
inline constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

}  // namespace zembrit
