// SPDX-License-Identifier: MIT
#include "framework/Wnd.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "framework/ModalWindow.h"
#include "framework/QtText.h"
#include "framework/WinApp.h"
#include "framework/WndClass.h"
#include "framework/WndWidgets.h"

namespace zembrit {

namespace {

// How long UpdateWindow waits for a window manager to map a new window.
constexpr int kExposeTimeoutMs = 3000;

// The sunken edge wins when both styles are set. WS_BORDER counts for child windows only, because
// its bit is also part of WS_CAPTION and would put a box inside a captioned top-level window.
void SetEdge(QFrame& frame, const CREATESTRUCT& cs) {
    if ((cs.dwExStyle & WS_EX_CLIENTEDGE) != 0) {
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame.setLineWidth(2);
    } else if ((cs.style & WS_CHILD) != 0 && (cs.style & WS_BORDER) != 0) {
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
        frame.setLineWidth(1);
    } else {
        frame.setFrameStyle(QFrame::NoFrame);
    }
}

Qt::WindowFlags TopLevelFlags(DWORD style) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    // WS_CAPTION is two bits, 0x00C00000, and one of them is WS_BORDER, 0x00800000. Comparing with
    // the whole mask keeps WS_BORDER alone from bringing a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

QSize DefaultTopLevelSize(const QWidget& widget) {
    const QScreen* screen =
        widget.screen() != nullptr ? widget.screen() : QApplication::primaryScreen();
    if (screen == nullptr) return {640, 480};
    const QRect available = screen->availableGeometry();
    // An available area of 1920 by 1080 gives 1440 by 810.
    return {available.width() * 3 / 4, available.height() * 3 / 4};
}

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_pWindow != nullptr) ReleaseWindow();
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, void* /*pContext*/) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nIDorMenu) {
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    // CW_USEDEFAULT is the lowest int, so subtracting it could overflow; a default position
    // therefore means a default size. Otherwise left 10 and right 110 give cx 100.
    cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    cs.cy = rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    cs.hwndParent = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    cs.hMenu = nIDorMenu;

    // Returns without OnNcDestroy, since the window already attached lives on and its object must
    // too.
    if (m_pWindow != nullptr) {
        return FALSE;  // already has its window
    }
    QWidget* parent = pParentWnd != nullptr ? pParentWnd->GetClientWidget() : nullptr;
    if (!PreCreateWindow(cs) || (pParentWnd != nullptr && parent == nullptr)) {
        OnNcDestroy();  // a frame is gone after this
        return FALSE;
    }
    Attach(CreateWidget(cs, parent));
    // hMenu is an id only for a child window; other windows store 0.
    m_nID = (cs.style & WS_CHILD) != 0 ? cs.hMenu : 0;
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;

    QWidget& widget = *GetSafeHwnd();
    if (cs.lpszClass != nullptr) {
        if (const WNDCLASS* wndClass = AfxFindWndClass(cs.lpszClass)) {
            AfxApplyWndClass(*wndClass, widget);
        }
    }
    ApplyStyles(cs);
    if (cs.lpszName != nullptr) widget.setWindowTitle(ToQString(cs.lpszName));
    if (cs.x != CW_USEDEFAULT && cs.y != CW_USEDEFAULT) widget.move(cs.x, cs.y);
    if (cs.cx != CW_USEDEFAULT && cs.cy != CW_USEDEFAULT) {
        widget.resize(cs.cx, cs.cy);
    } else if (widget.isWindow()) {
        widget.resize(DefaultTopLevelSize(widget));
    }
    if (widget.isWindow() && (cs.style & WS_THICKFRAME) == 0) widget.setFixedSize(widget.size());

    // cs is a local, so a handler may use the pointer only during this call. A result of -1
    // refuses the window, and DestroyWindow may then take the object with it.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Shown last, so child windows made in WM_CREATE appear together with it.
    if ((cs.style & WS_VISIBLE) != 0) widget.show();
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

WndWindow* CWnd::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* parent) {
    return new ChildWidget(parent);  // owned by `parent`, or deleted by DestroyWindow
}

void CWnd::ApplyStyles(const CREATESTRUCT& cs) {
    QWidget& widget = *GetSafeHwnd();
    if (auto* edge = dynamic_cast<QFrame*>(GetClientWidget())) SetEdge(*edge, cs);
    if (widget.isWindow()) {
        // Keeps the type bits, such as window or dialog, and replaces the hints. Qt hides a widget
        // whose flags change, so this must run before CreateEx shows it.
        widget.setWindowFlags((widget.windowFlags() & Qt::WindowType_Mask) |
                              TopLevelFlags(cs.style));
    }
}

BOOL CWnd::DestroyWindow() {
    if (m_pWindow == nullptr) return FALSE;
    // Sent first, while the widget and the child windows still exist for the handler.
    SendMessage(WM_DESTROY);
    ReleaseWindow();
    PostNcDestroy();  // a frame is gone after this
    return TRUE;
}

void CWnd::ReleaseWindow() {
    // DestroyChildren reads m_pWindow, so it runs before the detach, and the widget reference is
    // taken before Attach clears the pointer. Once detached, the events that hiding causes send
    // nothing to this object.
    DestroyChildren();
    QWidget& widget = m_pWindow->Widget();
    Attach(nullptr);
    widget.hide();
    widget.deleteLater();  // the widget may be in the middle of one of its own events
    ForgetMainWindow();
}

// Their widgets go with this one's.
void CWnd::DestroyChildren() {
    // findChildren searches every level and returns its own list, so grandchild windows are
    // handled here too. Each owner is detached before OnNcDestroy, because PostNcDestroy may
    // delete it.
    for (QWidget* child : m_pWindow->Widget().findChildren<QWidget*>()) {
        auto* window = dynamic_cast<WndWindow*>(child);
        if (window != nullptr && window->Owner() != nullptr) {
            CWnd* owner = window->Owner();
            owner->SendMessage(WM_DESTROY);
            owner->Attach(nullptr);
            owner->OnNcDestroy();
        }
    }
}

// Finishes an object with no widget of its own to release: its creation failed, or its widget goes
// with the parent's. The main window is forgotten first, as the object may be gone after
// PostNcDestroy.
void CWnd::OnNcDestroy() {
    ForgetMainWindow();
    PostNcDestroy();
}

void CWnd::ForgetMainWindow() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // Cleared before the quit is posted, so a second call for the same window does nothing.
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
}

void CWnd::Attach(WndWindow* window) {
    // The old widget loses its owner first, so its destructor cannot clear a newer link.
    if (m_pWindow != nullptr) m_pWindow->SetOwner(nullptr);
    m_pWindow = window;
    if (m_pWindow != nullptr) m_pWindow->SetOwner(this);
}

QWidget* CWnd::GetSafeHwnd() const { return m_pWindow != nullptr ? &m_pWindow->Widget() : nullptr; }

QWidget* CWnd::GetClientWidget() const {
    return m_pWindow != nullptr ? &m_pWindow->ClientArea() : nullptr;
}

CWnd* CWnd::FromHandle(const QWidget* widget) {
    // Null, a plain Qt widget and a detached one all end in a null result.
    const auto* window = dynamic_cast<const WndWindow*>(widget);
    return window != nullptr ? window->Owner() : nullptr;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr) return FALSE;
    const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    widget->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

void CWnd::UpdateWindow() {
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || !widget->isVisible()) return;
    const QDeadlineTimer deadline(kExposeTimeoutMs);
    const QWindow* window = widget->window()->windowHandle();
    while (window != nullptr && !window->isExposed() && !deadline.hasExpired()) {
        // User input stays queued, so no click or key press runs a handler inside this wait. After
        // 3000 ms the loop gives up and the repaint goes ahead anyway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    widget->window()->repaint();
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = FromHandle(QApplication::focusWidget());
    if (QWidget* widget = GetSafeHwnd()) widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

void CWnd::SetWindowText(const std::string& text) {
    if (QWidget* widget = GetSafeHwnd()) widget->setWindowTitle(ToQString(text));
}

std::string CWnd::GetWindowText() const {
    const QWidget* widget = GetSafeHwnd();
    return widget != nullptr ? FromQString(widget->windowTitle()) : std::string();
}

void CWnd::MoveWindow(const RECT& rect) {
    if (QWidget* widget = GetSafeHwnd()) {
        widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    QWidget* widget = GetSafeHwnd();
    CWnd* owner = pAlternateOwner != nullptr ? pAlternateOwner : AfxGetMainWnd();
    const QWidget* ownerWidget = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    if (widget == nullptr || ownerWidget == nullptr || ownerWidget == widget) return;
    AfxCentreWindowOver(*widget, *ownerWidget);
}

CWnd* CWnd::GetParent() const {
    const QWidget* widget = GetSafeHwnd();
    for (const QWidget* up = widget != nullptr ? widget->parentWidget() : nullptr; up != nullptr;
         up = up->parentWidget()) {
        // Climbs past widgets that stand for no window object, such as a frame's client area,
        // which lies between a child window and the frame.
        if (CWnd* parent = FromHandle(up)) return parent;
    }
    return nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A direct call, not a queue: the handler has finished when this returns.
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0);
    if (entry == nullptr) return FALSE;
    *pResult = entry->pfn(*this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    // The command id is the low 16 bits: 0x00010002 gives command 2.
    return OnCmdMsg(static_cast<UINT>(wParam & 0xFFFF), CN_COMMAND, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // DestroyWindow may delete this object, so neither this method nor WindowProc touches a member
    // afterwards.
    if (message == WM_CLOSE) DestroyWindow();
    return 0;
}

}  // namespace zembrit
