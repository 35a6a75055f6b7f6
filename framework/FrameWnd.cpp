// SPDX-License-Identifier: MIT
#include "framework/FrameWnd.h"

#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "framework/QtText.h"
#include "framework/Resource.h"
#include "framework/WinApp.h"
#include "framework/WndClass.h"
#include "framework/WndWidgets.h"

namespace zembrit {

namespace {

// Adds the items of one menu level, starting at `next`, to `menu`; returns
// the index after the level's last item.
template <typename Menu>
std::size_t AddMenuItems(Menu& menu, std::span<const MenuItemResource> items, std::size_t next,
                         QWidget& frame) {
    // Items lie flat, each popup followed by its own level. For File, Open, Exit (end), Help
    // (end), About (end), the call for File's popup starts at 1 and returns 3; the one for Help
    // starts at 4 and returns 5.
    while (next < items.size()) {
        const MenuItemResource& item = items[next++];
        if ((item.flags & MF_POPUP) != 0) {
            QMenu* popup = menu.addMenu(ToQString(item.text));
            QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, &frame] {
                // The frame object is looked up each time the menu opens, and nothing happens if
                // the widget belongs to no CFrameWnd.
                if (auto* owner = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(&frame))) {
                    owner->OnInitMenuPopup(*popup);
                }
            });
            next = AddMenuItems(*popup, items, next, frame);
        } else if (item.id == 0 && item.text.empty()) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(ToQString(item.text));
            // OnInitMenuPopup reads the command id back from here to enable or grey the item.
            action->setData(item.id);
            QObject::connect(action, &QAction::triggered, &frame,
                             [&frame, id = item.id] { AfxSendCommand(&frame, id); });
        }
        // Tested after the recursion, so a popup that is last in its level still gets its items
        // before the level ends.
        if ((item.flags & MF_END) != 0) break;
    }
    return next;
}

int QtKey(WORD key) {
    switch (key) {
        case VK_BACK:
            return Qt::Key_Backspace;
        case VK_INSERT:
            return Qt::Key_Insert;
        case VK_DELETE:
            return Qt::Key_Delete;
        default:
            break;
    }
    constexpr WORD kVkF1 = 0x70;
    constexpr WORD kVkF24 = 0x87;
    // Both key ranges are consecutive, so the offset carries over: 0x74 is 4 past F1 and gives
    // Qt::Key_F5.
    if (key >= kVkF1 && key <= kVkF24) return Qt::Key_F1 + (key - kVkF1);
    return key;  // letters and digits: their characters are their keys
}

QKeySequence KeyOf(const ACCEL& accel) {
    int modifiers = 0;
    if ((accel.fVirt & FCONTROL) != 0) modifiers |= Qt::CTRL;
    if ((accel.fVirt & FSHIFT) != 0) modifiers |= Qt::SHIFT;
    if ((accel.fVirt & FALT) != 0) modifiers |= Qt::ALT;
    return {modifiers | QtKey(accel.key)};
}

// A disabled frame keeps its menu bar readable, as on the platform it stands in for.
void KeepMenuBarReadableWhenDisabled(QMenuBar& menuBar) {
    QPalette palette = menuBar.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        // Copies the active colour of each role into the disabled group; the other groups stay as
        // they are.
        palette.setColor(QPalette::Disabled, colorRole, palette.color(QPalette::Active, colorRole));
    }
    menuBar.setPalette(palette);
}

}  // namespace

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          void* /*pContext*/) {
    const std::string title = AfxLoadString(nIDResource).value_or(std::string());
    // Only the text before the first line break is the title; without a break, find returns npos
    // and the whole string is kept.
    m_strTitle = title.substr(0, title.find('\n'));
    const RECT rectDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    if (!CreateEx(0, nullptr, m_strTitle.c_str(), dwDefaultStyle, rectDefault, pParentWnd,
                  nIDResource)) {
        return FALSE;
    }
    // The icon and the accelerators attach to the widget, so both have to wait until CreateEx has
    // succeeded.
    if (AfxFindIcon(nIDResource) != nullptr) GetSafeHwnd()->setWindowIcon(AfxLoadIcon(nIDResource));
    LoadAccelTable(nIDResource);
    OnUpdateFrameTitle(TRUE);
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // LoadFrame passes no class name, so this default applies unless an override has set one.
    if (cs.lpszClass == nullptr) {
        cs.lpszClass =
            AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), COLOR_WINDOW + 1);
    }
    if ((cs.style & FWS_ADDTOTITLE) != 0) cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

WndWindow* CFrameWnd::CreateWidget(const CREATESTRUCT& cs, QWidget* /*parent*/) {
    auto* frame = new FrameWidget;  // deleted by DestroyWindow
    if (const MenuResource* menu = AfxFindMenu(cs.hMenu)) {
        AddMenuItems(*frame->menuBar(), menu->items, 0, *frame);
        KeepMenuBarReadableWhenDisabled(*frame->menuBar());
    }
    return frame;
}

void CFrameWnd::LoadAccelTable(UINT nIDResource) {
    const AcceleratorResource* table = AfxFindAccelerators(nIDResource);
    QWidget* frame = GetSafeHwnd();
    // A frame without an accelerator table is valid and simply gets no shortcuts.
    if (table == nullptr || frame == nullptr) return;
    for (const ACCEL& accel : table->entries) {
        auto* shortcut = new QShortcut(KeyOf(accel), frame);  // owned by the frame widget
        // Lets the shortcut work wherever the focus is inside the frame's window, not just on the
        // frame widget.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, frame,
                         [frame, id = UINT{accel.cmd}] { AfxSendCommand(frame, id); });
    }
}

int CFrameWnd::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) { return 0; }

void CFrameWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) { RecalcLayout(); }

void CFrameWnd::RecalcLayout() {
    const QWidget* client = GetClientWidget();
    if (client == nullptr) return;
    const QRect area = client->contentsRect();
    // Only direct children are looked at, so a pane nested in another window is left to its
    // parent.
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        CWnd* pane = FromHandle(child);
        if (pane != nullptr && pane->GetDlgCtrlID() == AFX_IDW_PANE_FIRST) {
            // QRect's right() and bottom() are the last pixels inside, while RECT's edges lie one
            // past them: a 640 pixel wide area at 0 has right() 639 and needs 640.
            pane->MoveWindow(RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        }
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // Without a document there is nothing to add: the title alone.
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) != 0) SetWindowText(m_strTitle);
}

// The frame's own maps come first and the application is asked only if they have no handler, so a
// frame handler hides one of the same id in the application. Queries take the same route as real
// commands.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnInitMenuPopup(QMenu& menu) {
    if (!m_bAutoMenuEnable) return;
    for (QAction* action : menu.actions()) {
        // Submenus carry no command of their own and would be greyed if they were asked about.
        if (action->isSeparator() || action->menu() != nullptr) continue;
        AFX_CMDHANDLERINFO info;
        // Passing info makes this a query: OnCmdMsg reports whether a handler exists without
        // running it, so opening a menu triggers no command.
        action->setEnabled(OnCmdMsg(action->data().toUInt(), CN_COMMAND, nullptr, &info) != FALSE);
    }
}

// The object frees itself here, so a frame must be created with new, must not be deleted by its
// owner as well, and must not be touched after this call.
void CFrameWnd::PostNcDestroy() { delete this; }

}  // namespace zembrit
