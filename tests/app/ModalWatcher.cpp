// SPDX-License-Identifier: MIT
#include "ModalWatcher.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include "framework/MessageBoxWidget.h"

namespace zembrit {

namespace {

// Deals with modal windows from a timer tick inside the event loop that shows them. The
// constructor starts the timer; a tick that finds a new modal widget takes one of three ways: a
// message box is described and clicked away, another window goes to the handler, and without a
// handler it is closed. A description also covers the visible main window, since its state behind
// the box is gone once the box closes.
QMainWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(widget);
            frame != nullptr && frame->isVisible()) {
            return frame;
        }
    }
    return nullptr;
}

SeenBox Describe(const MessageBoxWidget& box) {
    SeenBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.Text();
    seen.icon = box.Icon();
    if (const QMainWindow* frame = MainWindow()) {
        seen.mainWindowVisible = frame->isVisible();
        seen.mainWindowExposed =
            frame->windowHandle() != nullptr && frame->windowHandle()->isExposed();
        seen.mainWindowEnabled = frame->isEnabled();
        seen.ownedByMainWindow = box.windowHandle() != nullptr &&
                                 box.windowHandle()->transientParent() == frame->windowHandle();
        seen.mainWindowTitle = frame->windowTitle();
        for (const QAction* menu : frame->menuBar()->actions()) seen.menuTitles << menu->text();
    }
    return seen;
}

}  // namespace

ModalWatcher::ModalWatcher(DialogHandler onDialog, BoxHandling boxHandling)
    : m_onDialog(std::move(onDialog)), m_boxHandling(boxHandling) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(5);
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->property("zembritSeen").toBool()) return;
    // Marked before the window is handled, because a handler that runs an event loop lets the
    // timer tick again with the same window still up.
    modal->setProperty("zembritSeen", true);
    auto* box = dynamic_cast<MessageBoxWidget*>(modal);
    if (box != nullptr && m_boxHandling == BoxHandling::Record) {
        m_boxes.push_back(Describe(*box));
        box->findChildren<QPushButton*>().front()->click();  // OK comes first
    } else if (m_onDialog) {
        m_onDialog(*modal);
    } else {
        modal->close();
    }
}

}  // namespace zembrit
