// SPDX-License-Identifier: MIT
#include "framework/QtMessageBox.h"

#include <QApplication>

#include "framework/MessageBoxWidget.h"
#include "framework/ModalWindow.h"
#include "framework/QtText.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace zembrit {

namespace {

// The main window, or the modal window that is up over it.
QWidget* OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

int AfxQtMessageBox(const std::string& caption, const std::string& text, unsigned type) {
    QWidget* owner = OwnerWindow();
    MessageBoxWidget box(ToQString(caption), ToQString(text), type, AfxRoomForWindow(owner));
    box.setWindowModality(Qt::ApplicationModal);
    AfxPrepareModalWindow(box, owner);
    if (owner != nullptr) AfxCentreWindowOver(box, *owner);
    // Declared after the box, so it is destroyed first: the owner is enabled again before the box
    // goes away.
    const ScopedDisable ownerDisabled(owner);
    return box.exec();
}

}  // namespace zembrit
