// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace zembrit {

// What a message box showed, and how the main window stood behind it.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool mainWindowVisible = false;
    bool mainWindowExposed = false;
    bool mainWindowEnabled = true;
    bool ownedByMainWindow = false;
    QString mainWindowTitle;
    QStringList menuTitles;
};

// Polls for modal windows while the code under test waits in one, records
// each message box and closes it with OK; any other modal window goes to
// `onDialog`, which must close it. With BoxHandling::Hand the message boxes go to
// `onDialog` too, unrecorded.
class ModalWatcher {
  public:
    using DialogHandler = std::function<void(QWidget& dialog)>;
    enum class BoxHandling { Record, Hand };
    explicit ModalWatcher(DialogHandler onDialog = {},
                          BoxHandling boxHandling = BoxHandling::Record);

    const std::vector<SeenBox>& Boxes() const { return m_boxes; }

  private:
    void Poll();

    QTimer m_timer;
    DialogHandler m_onDialog;
    BoxHandling m_boxHandling;
    std::vector<SeenBox> m_boxes;
};

}  // namespace zembrit
