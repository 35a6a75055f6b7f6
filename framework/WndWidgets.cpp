// SPDX-License-Identifier: MIT
#include "framework/WndWidgets.h"

#include <QCloseEvent>

#include "framework/Wnd.h"
#include "platform/MessageBox.h"

namespace zembrit {

// Turns Qt events into window messages for the owning CWnd: the paint, resize and focus overrides
// run the Qt base class first, then go through the WndWindow helpers to Send. Without an owner
// Send delivers nothing and answers 0. A widget that dies first detaches itself from its owner.
WndWindow::~WndWindow() {
    if (m_pOwner != nullptr) m_pOwner->Attach(nullptr);
}

LRESULT WndWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_pOwner != nullptr ? m_pOwner->SendMessage(message, wParam, lParam) : 0;
}

void WndWindow::Paint() {
    m_bPainting = true;
    Send(WM_PAINT);
    m_bPainting = false;
}

void WndWindow::Resized(int width, int height) const {
    // Width goes in the low 16 bits, height in the high ones: 800 by 600 gives 0x02580320. The
    // masks keep one from spilling into the other.
    const auto size = static_cast<LPARAM>((width & 0xFFFF) | ((height & 0xFFFF) << 16));
    Send(WM_SIZE, 0, size);
}

void WndWindow::Closing(QCloseEvent& event) const {
    // The window decides for itself: WM_CLOSE destroys it unless a handler says otherwise.
    event.ignore();
    // The event is already ignored, so Qt leaves the widget open, and without an owner a close
    // request does nothing.
    if (m_pOwner != nullptr) Send(WM_CLOSE);
}

ChildWidget::ChildWidget(QWidget* parent)
    : QFrame(parent), WndWindow(*static_cast<QFrame*>(this)) {}

void ChildWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    Paint();
}

void ChildWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Resized(width(), height());
}

void ChildWidget::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    Send(WM_SETFOCUS);
}

void ChildWidget::closeEvent(QCloseEvent* event) { Closing(*event); }

ClientAreaWidget::ClientAreaWidget(FrameWidget& frame) : QFrame(&frame), m_frame(frame) {}

void ClientAreaWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The frame's WM_SIZE carries the client area's size, not that of the whole frame with its
    // menu bar.
    m_frame.Resized(width(), height());
}

FrameWidget::FrameWidget()
    : WndWindow(*static_cast<QMainWindow*>(this)), m_pClient(new ClientAreaWidget(*this)) {
    setCentralWidget(m_pClient);
    // Activating the frame gives it the focus, which its WM_SETFOCUS handler may pass on.
    setFocusPolicy(Qt::StrongFocus);
}

void FrameWidget::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    Paint();
}

void FrameWidget::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    Send(WM_SETFOCUS);
}

void FrameWidget::closeEvent(QCloseEvent* event) { Closing(*event); }

DialogWidget::DialogWidget() : WndWindow(*static_cast<QDialog*>(this)) {}

void DialogWidget::reject() {
    if (Owner() != nullptr) {
        // The dialog stays open here until the command's handler ends it; with no owner to handle
        // it, Qt closes the dialog itself.
        Send(WM_COMMAND, static_cast<WPARAM>(IDCANCEL));
    } else {
        QDialog::reject();
    }
}

void DialogWidget::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    Paint();
}

void AfxSendCommand(const QWidget* widget, UINT id) {
    if (CWnd* wnd = CWnd::FromHandle(widget)) wnd->SendMessage(WM_COMMAND, id);
}

}  // namespace zembrit
