#include "framework/QtMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/WndWidgets.h"

namespace {

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MB_YESNO:
            return QMessageBox::Yes | QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

int ResultOf(int button) {
    switch (button) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDOK;
    }
}

class CopyableMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event != QKeySequence::Copy) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QString copied = rule + windowTitle() + '\n' + rule + text() + '\n' + rule;
        for (const QAbstractButton* button : buttons()) {
            copied += button->text().remove('&') + QStringLiteral("   ");
        }
        QGuiApplication::clipboard()->setText(copied + '\n' + rule);
    }
};

// The main window, or the modal window that is up over it.
QWidget* OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

int AfxQtMessageBox(const std::string& caption, const std::string& text, unsigned type) {
    QWidget* owner = OwnerWindow();
    CopyableMessageBox box(IconOf(type), QString::fromLocal8Bit(caption),
                           QString::fromLocal8Bit(text), ButtonsOf(type));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    AfxSetOwnerWindow(box, owner);

    const bool disableOwner = owner != nullptr && owner->isEnabled();
    if (disableOwner) {
        owner->setEnabled(false);
    }
    const int button = box.exec();
    if (disableOwner) {
        owner->setEnabled(true);
    }
    return ResultOf(button);
}
