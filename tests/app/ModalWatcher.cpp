#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

namespace {

QMainWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<QMainWindow*>(widget);
            frame != nullptr && frame->isVisible()) {
            return frame;
        }
    }
    return nullptr;
}

SeenBox Describe(const QMessageBox& box) {
    SeenBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    if (const QMainWindow* frame = MainWindow()) {
        seen.mainWindowVisible = frame->isVisible();
        seen.mainWindowExposed =
            frame->windowHandle() != nullptr && frame->windowHandle()->isExposed();
        seen.mainWindowEnabled = frame->isEnabled();
        seen.ownedByMainWindow = box.windowHandle() != nullptr &&
                                 box.windowHandle()->transientParent() == frame->windowHandle();
        seen.mainWindowTitle = frame->windowTitle();
        for (const QAction* menu : frame->menuBar()->actions()) {
            seen.menuTitles << menu->text();
        }
    }
    return seen;
}

}  // namespace

ModalWatcher::ModalWatcher(DialogHandler onDialog) : m_onDialog(std::move(onDialog)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(5);
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal->property("zembritSeen").toBool()) {
        return;
    }
    modal->setProperty("zembritSeen", true);
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        m_boxes.push_back(Describe(*box));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        (ok != nullptr ? ok : box->buttons().front())->click();
    } else if (m_onDialog) {
        m_onDialog(*modal);
    } else {
        modal->close();
    }
}
