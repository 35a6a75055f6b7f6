// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QSize>

class QFont;
class QWidget;

namespace zembrit {

// Makes `owner`'s window the owner of the top-level `popup` for the window
// system (kept above it, placed over it) without making it a child widget, so
// that disabling the owner leaves the popup usable. A popup minimised anyway
// (some window managers minimise a modal window's owner with it and leave the
// screen empty) comes back at once with its owner.
void AfxPrepareModalWindow(QWidget& popup, const QWidget* owner);

// Moves `window` so that its frame is centred over the frame of `owner`'s
// window, inside the work area of the owner's screen. A window not on screen
// yet is centred again once the window manager has framed it, unless it has
// been moved in between.
void AfxCentreWindowOver(QWidget& window, const QWidget& owner);

// The font a window manager's title bar most likely uses: the application's,
// in bold.
QFont AfxTitleBarFont();

// The largest size a window over `owner` may take, its frame left out: the
// work area of the owner's screen (or of the primary screen) less room for a
// title bar.
QSize AfxRoomForWindow(const QWidget* owner);

// Disables a window for as long as it lives, when it was enabled to begin with.
class ScopedDisable {
  public:
    explicit ScopedDisable(QWidget* window);
    ~ScopedDisable();
    ScopedDisable(const ScopedDisable&) = delete;
    ScopedDisable& operator=(const ScopedDisable&) = delete;

  private:
    QPointer<QWidget> m_pWindow;
};

}  // namespace zembrit
