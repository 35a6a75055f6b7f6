// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "framework/CmdTarget.h"
#include "framework/WinTypes.h"

class QWidget;

namespace zembrit {

class WndWindow;

// A window: the object the program writes, attached to the Qt widget that is
// the window on screen. Messages for the window arrive at WindowProc and go to
// the handlers of the message map.
//
// Who deletes what:
// - The window object belongs to whoever made it, with one exception: a frame
//   (CFrameWnd) deletes itself in PostNcDestroy, once its window is destroyed
//   or its creation failed. A frame is therefore made by AfxNewFrame and never
//   deleted, held by value or used after that. Other windows live where they
//   are made: as a member of the window they belong to (a frame's view) or as
//   a local (a dialog for the time of DoModal), and go with their holder.
// - The widget belongs to the window, not to the object. A child window's
//   widget is a child of its parent's widget, and Qt deletes children with
//   their parent. DestroyWindow sends WM_DESTROY, destroys the child windows
//   (WM_DESTROY and PostNcDestroy for each), hides the widget, deletes it once
//   the event it may be handling is through (deleteLater), and calls
//   PostNcDestroy last.
// - An object that goes while its window is up takes the window with it, but
//   without WM_DESTROY or PostNcDestroy of its own: the parts of its class that
//   would handle them are gone by then. Destroy the window first where they
//   matter.
// - Every other Qt object made for a window (controls, menus, shortcuts,
//   layouts, event filters) is made with the widget it belongs to as its
//   parent, and goes with it.
// - CWinApp::m_pMainWnd names the main window without owning it; it is cleared
//   when that window goes, which ends the message loop. A widget that Qt
//   deletes first leaves its object without a window (GetSafeHwnd() is null).
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

  public:
    CWnd() = default;
    ~CWnd() override;

    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                  DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nIDorMenu);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    // The attached widget, or null while there is no window.
    QWidget* GetSafeHwnd() const;
    static CWnd* FromHandle(const QWidget* widget);

    BOOL ShowWindow(int nCmdShow);
    // Returns once the window is on screen and painted (bounded, for a window
    // manager that is slow to map it).
    void UpdateWindow();
    CWnd* SetFocus();
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void MoveWindow(const RECT& rect);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    CWnd* GetParent() const;
    UINT GetDlgCtrlID() const { return m_nID; }
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called last, after the window is gone; a frame deletes itself here.
    virtual void PostNcDestroy() {}

    // The widget that stands for the window, built from the final styles,
    // owned by Qt (by `parent` when there is one).
    virtual WndWindow* CreateWidget(const CREATESTRUCT& cs, QWidget* parent);
    // Where child windows go: the widget itself, or a frame's client area.
    QWidget* GetClientWidget() const;
    // Applies the window styles the widget can show; called once it exists.
    virtual void ApplyStyles(const CREATESTRUCT& cs);

    DECLARE_MESSAGE_MAP()

  private:
    friend class WndWindow;
    void Attach(WndWindow* window);
    // Destroys the child windows and lets the widget go, without messages to this object.
    void ReleaseWindow();
    void DestroyChildren();
    void OnNcDestroy();
    void ForgetMainWindow();

    WndWindow* m_pWindow = nullptr;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
};

}  // namespace zembrit
