// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QSize>
#include <QString>

class QPushButton;
class QTextEdit;

namespace zembrit {

// A message box on screen: its icon and text over a row of plain buttons.
// It is at least as wide as its caption needs in a title bar beside the
// title bar's buttons, and never larger than `room`: a longer text scrolls
// inside while the buttons stay in view. Tabs stop every eight average
// characters; a line wider than about half the screen wraps.
//
// Enter presses the first button, Esc and the close box give the last one's
// result; the arrow, page, Home and End keys scroll the text; Ctrl+C copies
// caption, text and buttons as the platform's boxes do.
class MessageBoxWidget : public QDialog {
  public:
    // `type` names the buttons and the icon, as for AfxMessageBox.
    MessageBoxWidget(const QString& caption, const QString& text, unsigned type, QSize room);

    QMessageBox::Icon Icon() const { return m_icon; }
    const QString& Text() const { return m_text; }

    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void AddButton(const QString& label, int result);
    void FitInto(QSize room);
    void CopyToClipboard() const;

    QMessageBox::Icon m_icon;
    QString m_text;
    QTextEdit* m_pText;             // owned by the dialog
    QList<QPushButton*> m_buttons;  // owned by the dialog
    int m_nEscapeResult = 0;
};

}  // namespace zembrit
