// SPDX-License-Identifier: MIT
#include "framework/ModalWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace zembrit {

namespace {

void Unminimise(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

// Brings a modal popup back with its owner whenever it is minimised: some
// window managers minimise a modal window's owner with it. Owned by the popup.
class KeepShown : public QObject {
  public:
    KeepShown(QWidget& popup, const QWidget* owner)
        : QObject(&popup), m_popup(popup), m_pOwner(owner) {
        // Once the window system's change is through.
        m_restore.setSingleShot(true);
        connect(&m_restore, &QTimer::timeout, this, &KeepShown::Restore);
        popup.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_popup && event->type() == QEvent::WindowStateChange &&
            m_popup.isMinimized()) {
            m_restore.start(0);
        }
        return false;
    }

  private:
    void Restore() {
        if (m_pOwner != nullptr) Unminimise(*m_pOwner->window());
        Unminimise(m_popup);
        m_popup.raise();
        m_popup.activateWindow();
    }

    QWidget& m_popup;
    QPointer<const QWidget> m_pOwner;
    QTimer m_restore;
};

void MoveCentred(QWidget& window, const QWidget& ownerWindow) {
    QRect placed = window.frameGeometry();
    placed.moveCenter(ownerWindow.frameGeometry().center());
    if (const QScreen* screen = ownerWindow.screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(
            std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(
            std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    }
    window.move(placed.topLeft());
}

// Until a window is on screen its frame is a guess: centres it again when it
// is first painted, inside the frame the window manager gave it, unless it has
// been moved in between. Owned by the window; one at most.
class CentreWhenFramed : public QObject {
  public:
    static void Arrange(QWidget& window, const QWidget& ownerWindow) {
        CentreWhenFramed* arranged = Of(window);
        if (arranged == nullptr) {
            arranged = new CentreWhenFramed(window);  // owned by the window
        }
        arranged->m_pOwner = &ownerWindow;
        arranged->m_placedAt = window.geometry().topLeft();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            m_centre.start(0);
        }
        return false;
    }

  private:
    static CentreWhenFramed* Of(const QWidget& window) {
        for (QObject* child : window.children()) {
            if (auto* arranged = dynamic_cast<CentreWhenFramed*>(child)) return arranged;
        }
        return nullptr;
    }

    explicit CentreWhenFramed(QWidget& window) : QObject(&window), m_window(window) {
        // Once the paint is through: moving a window while it paints is not wanted.
        m_centre.setSingleShot(true);
        connect(&m_centre, &QTimer::timeout, this, &CentreWhenFramed::Centre);
        window.installEventFilter(this);
    }

    void Centre() {
        if (m_pOwner != nullptr && m_window.geometry().topLeft() == m_placedAt) {
            MoveCentred(m_window, *m_pOwner);
        }
        deleteLater();
    }

    QWidget& m_window;
    QPointer<const QWidget> m_pOwner;
    QPoint m_placedAt;
    QTimer m_centre;
};

bool IsOnScreen(const QWidget& window) {
    return window.isVisible() && window.windowHandle() != nullptr &&
           window.windowHandle()->isExposed();
}

}  // namespace

void AfxPrepareModalWindow(QWidget& popup, const QWidget* owner) {
    new KeepShown(popup, owner);  // owned by the popup
    if (owner == nullptr) return;
    popup.winId();  // the popup needs its native window to be given an owner
    QWindow* ownerWindow = owner->window()->windowHandle();
    if (popup.windowHandle() != nullptr && ownerWindow != nullptr) {
        popup.windowHandle()->setTransientParent(ownerWindow);
    }
}

void AfxCentreWindowOver(QWidget& window, const QWidget& owner) {
    const QWidget& ownerWindow = *owner.window();
    MoveCentred(window, ownerWindow);
    if (!IsOnScreen(window)) CentreWhenFramed::Arrange(window, ownerWindow);
}

QFont AfxTitleBarFont() {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

QSize AfxRoomForWindow(const QWidget* owner) {
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    const QScreen* screen =
        ownerWindow != nullptr ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen != nullptr ? screen->availableGeometry().size() : QSize(640, 480);
    // What the window manager put around the owner is the best guess for a
    // window it has not framed yet; a title bar takes about two lines of its font.
    QSize frame;
    if (ownerWindow != nullptr) frame = ownerWindow->frameGeometry().size() - ownerWindow->size();
    const int titleBar = 2 * QFontMetrics(AfxTitleBarFont()).height();
    return {area.width() - frame.width(), area.height() - std::max(frame.height(), titleBar)};
}

ScopedDisable::ScopedDisable(QWidget* window)
    : m_pWindow(window != nullptr && window->isEnabled() ? window : nullptr) {
    if (m_pWindow != nullptr) m_pWindow->setEnabled(false);
}

ScopedDisable::~ScopedDisable() {
    if (m_pWindow != nullptr) m_pWindow->setEnabled(true);
}

}  // namespace zembrit
