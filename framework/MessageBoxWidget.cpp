// SPDX-License-Identifier: MIT
#include "framework/MessageBoxWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/ModalWindow.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// Tabs stop every this many average characters, as the platform's boxes
// expand them.
constexpr int kTabWidthInCharacters = 8;
// A text wraps at this many average characters at most (and at half the screen).
constexpr int kWrapWidthInCharacters = 75;
// Beside the caption a title bar holds the window menu's icon and up to
// three buttons, each about as wide as the bar is high (two lines of its
// font), and some padding at either end: twelve font heights in all.
constexpr int kTitleBarButtonsInFontHeights = 12;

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

// The style's picture of the icon, at the size it gives message box icons.
QPixmap PictureOf(QMessageBox::Icon icon, const QWidget& box) {
    QStyle::StandardPixmap picture = QStyle::SP_MessageBoxInformation;
    switch (icon) {
        case QMessageBox::Warning:
            picture = QStyle::SP_MessageBoxWarning;
            break;
        case QMessageBox::Critical:
            picture = QStyle::SP_MessageBoxCritical;
            break;
        case QMessageBox::Question:
            picture = QStyle::SP_MessageBoxQuestion;
            break;
        default:
            break;
    }
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    return box.style()->standardIcon(picture, nullptr, &box).pixmap(size, size);
}

std::vector<std::pair<const char*, int>> ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        case MB_YESNO:
            return {{"&Yes", IDYES}, {"&No", IDNO}};
        default:
            return {{"OK", IDOK}};
    }
}

// The text as part of the window: its colours, no frame, no cursor.
QTextEdit* CreateTextArea(const QString& text, QWidget& box) {
    auto* area = new QTextEdit(&box);  // owned by the box
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::NoTextInteraction);
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    area->setPalette(palette);
    area->document()->setDocumentMargin(0);
    area->setTabStopDistance(kTabWidthInCharacters * area->fontMetrics().averageCharWidth());
    area->setPlainText(text);
    return area;
}

int Ceil(qreal length) { return static_cast<int>(std::ceil(length)); }

// The size the text area's text takes with its lines wrapped at `width` (-1:
// as they come): its widest line and its height.
QSizeF LaidOut(const QTextEdit& area, qreal width) {
    QTextDocument layout;
    layout.setDefaultFont(area.font());
    layout.setDefaultTextOption(area.document()->defaultTextOption());
    layout.setDocumentMargin(area.document()->documentMargin());
    layout.setPlainText(area.toPlainText());
    layout.setTextWidth(width);
    return {layout.idealWidth(), layout.size().height()};
}

}  // namespace

MessageBoxWidget::MessageBoxWidget(const QString& caption, const QString& text, unsigned type,
                                   QSize room)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_icon(IconOf(type)),
      m_text(text) {
    setWindowTitle(caption);
    setFont(QApplication::font("QMessageBox"));
    auto* grid = new QGridLayout(this);  // owned by the box
    if (m_icon != QMessageBox::NoIcon) {
        auto* icon = new QLabel(this);  // owned by the box
        icon->setPixmap(PictureOf(m_icon, *this));
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    m_pText = CreateTextArea(text, *this);
    grid->addWidget(m_pText, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 1);  // room the caption asks for goes beside the text

    auto* row = new QHBoxLayout;  // owned by the grid
    row->addStretch();
    grid->addLayout(row, 1, 0, 1, 2);
    for (const auto& [label, result] : ButtonsOf(type)) {
        AddButton(label, result);
        row->addWidget(m_buttons.back());
    }
    m_buttons.front()->setDefault(true);
    m_nEscapeResult = ButtonsOf(type).back().second;
    ensurePolished();
    FitInto(room);
}

void MessageBoxWidget::AddButton(const QString& label, int result) {
    auto* button = new QPushButton(label, this);  // owned by the box
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons.push_back(button);
}

void MessageBoxWidget::FitInto(QSize room) {
    const int wrapWidth =
        std::min(room.width() / 2, kWrapWidthInCharacters * fontMetrics().averageCharWidth());
    const int textWidth = std::min(Ceil(LaidOut(*m_pText, -1).width()), wrapWidth);
    const int textHeight = Ceil(LaidOut(*m_pText, textWidth).height());
    m_pText->setFixedSize(textWidth, textHeight);

    QSize size = layout()->totalSizeHint();
    if (size.height() > room.height()) {
        // The buttons stay; the text gets what is left and scrolls.
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pText);
        m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pText->setFixedSize(
            textWidth + scrollBar,
            std::max(textHeight - (size.height() - room.height()), fontMetrics().height()));
        size = layout()->totalSizeHint();
    }
    const QFontMetrics title(AfxTitleBarFont());
    const int captionWidth =
        title.horizontalAdvance(windowTitle()) + kTitleBarButtonsInFontHeights * title.height();
    setFixedSize(std::min(std::max(size.width(), captionWidth), room.width()), size.height());
}

void MessageBoxWidget::reject() { done(m_nEscapeResult); }

void MessageBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        CopyToClipboard();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            QCoreApplication::sendEvent(m_pText->verticalScrollBar(), event);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void MessageBoxWidget::CopyToClipboard() const {
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + windowTitle() + '\n' + rule + m_text + '\n' + rule;
    for (const QPushButton* button : m_buttons) {
        copied += button->text().remove('&') + QStringLiteral("   ");
    }
    QGuiApplication::clipboard()->setText(copied + '\n' + rule);
}

}  // namespace zembrit
