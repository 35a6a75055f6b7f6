// SPDX-License-Identifier: MIT
// Message boxes on screen, on the offscreen platform: wide enough for their
// caption, never taller than the screen, a long text scrolling inside with
// the OK button in view, tabs every eight average characters, and the keys
// that copy and close.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <string>

#include "ModalWatcher.h"
#include "framework/QtMessageBox.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// Puts message boxes on the offscreen screen and examines them while they are up. AfxQtMessageBox
// returns only when its box is closed, so ShowBox first sets up a ModalWatcher, whose timer runs
// inside the box's event loop and calls one function to inspect the box and another to close it.
// The size, tab and long-text tests differ in what they pass to ShowBox; RecordList supplies a
// text too long for the screen.
const char* const kNarration =
    "The next two dialog boxes will show contents of the list using built-in debugging functions.";

std::string RecordList(int count) {
    std::string text;
    // For i = 7 the line is "007\tRecords / Key007 = 'Value 007'\t\n", 36 characters, so 64 leave
    // ample room.
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%03d\tRecords / Key%03d = 'Value %03d'\t\n", i, i, i);
        text += line;
    }
    return text;
}

QPushButton* OkButton(const QWidget& box) {
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text().remove('&') == "OK") return button;
    }
    return nullptr;
}

void PressOk(QWidget& box) {
    // Without the fallback a box lacking an OK button would stay open and AfxQtMessageBox would
    // never return.
    if (QPushButton* ok = OkButton(box)) {
        ok->click();
    } else {
        box.close();
    }
}

// Shows a box of `text` and hands it, up on screen, to `inspect`; then
// `close` ends it. Returns the box's result.
int ShowBox(const std::string& text, const std::function<void(QWidget&)>& inspect,
            const std::function<void(QWidget&)>& close = PressOk) {
    int inspected = 0;
    ModalWatcher watcher(
        [&](QWidget& box) {
            ++inspected;
            inspect(box);
            close(box);
        },
        ModalWatcher::BoxHandling::Hand);
    const int result = AfxQtMessageBox("Zembrit", text, MB_OK | MB_ICONINFORMATION);
    // 0 would mean the watcher never met the box, 2 that a second modal window came up.
    EXPECT_EQ(inspected, 1);
    return result;
}

struct SizeCase {
    const char* name;
    std::string text;
    bool scrolls;
};

void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }

class BoxSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BoxSizeTest, FitsItsCaptionAndTheScreenWithTheOkButtonInView) {
    ShowBox(GetParam().text, [](QWidget& box) {
        EXPECT_GE(box.width(), 200) << "the caption and the title bar's buttons need the room";

        const QRect available = box.screen()->availableGeometry();
        const int titleBar = QFontMetrics(QApplication::font()).height();  // one line at least
        EXPECT_TRUE(available.contains(box.frameGeometry())) << box.frameGeometry().height();
        // frameGeometry may hold no title bar on this platform, so the height of one is added
        // before comparing.
        EXPECT_LE(box.frameGeometry().height() + titleBar, available.height());

        const QPushButton* ok = OkButton(box);
        // A failed ASSERT returns from this lambda alone, so ShowBox still closes the box.
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        // The button's own position counts from its parent, so mapTo turns it into box coordinates
        // first.
        EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint()), ok->size())));

        const auto* scroller = box.findChild<QAbstractScrollArea*>();
        // A scroll area whose text fits has a maximum of 0, so its presence alone does not count
        // as scrolling.
        const bool scrolls = scroller != nullptr && scroller->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(scrolls, GetParam().scrolls);
    });
}

INSTANTIATE_TEST_SUITE_P(Texts, BoxSizeTest,
                         ::testing::Values(SizeCase{"EmptyList", "", false},
                                           SizeCase{"Narration", kNarration, false},
                                           SizeCase{"LongList", RecordList(300), true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BoxText, TabsStopEveryEightAverageCharacters) {
    ShowBox("000\tGeneral / Colour = 'red'\t\n", [](QWidget& box) {
        const auto* text = box.findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        QTextCursor cursor(text->document());
        const int lineStart = text->cursorRect(cursor).left();
        cursor.setPosition(4);  // "General", after the tab
        // Subtracting the line's start removes the document margin. "000" is narrower than eight
        // characters, so the tab runs to the first stop.
        const int column = text->cursorRect(cursor).left() - lineStart;
        EXPECT_NEAR(column, 8 * QFontMetrics(text->font()).averageCharWidth(), 2);
    });
}

struct Closer {
    const char* name;
    std::function<void(QWidget&)> close;
};

void Key(QWidget& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the focused child as they would from a keyboard, or to the box when none has the
    // focus.
    QWidget* focus = box.focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &box, key, modifiers);
}

void PrintTo(const Closer& closer, std::ostream* out) { *out << closer.name; }

class LongBoxTest : public ::testing::TestWithParam<Closer> {};

TEST_P(LongBoxTest, ScrollsByKeyCopiesItsWholeTextAndCloses) {
    const std::string records = RecordList(300);
    const int result = ShowBox(
        records,
        [&records](QWidget& box) {
            // A known text first, so that a copy that does nothing cannot pass on what was there
            // before.
            QGuiApplication::clipboard()->setText("nothing yet");
            Key(box, Qt::Key_C, Qt::ControlModifier);
            const QString rule = "---------------------------\n";
            // The records end in a newline and one more is added, so a blank line stands before
            // the third rule.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), rule + "Zembrit\n" + rule +
                                                                QString::fromStdString(records) +
                                                                '\n' + rule + "OK   \n" + rule);

            const auto* scroller = box.findChild<QAbstractScrollArea*>();
            ASSERT_NE(scroller, nullptr);
            Key(box, Qt::Key_PageDown);
            EXPECT_GT(scroller->verticalScrollBar()->value(), 0);
            Key(box, Qt::Key_End);
            EXPECT_EQ(scroller->verticalScrollBar()->value(),
                      scroller->verticalScrollBar()->maximum());
        },
        GetParam().close);
    // Escape and the close box give IDOK too, OK being the box's only button.
    EXPECT_EQ(result, IDOK);
}

INSTANTIATE_TEST_SUITE_P(
    Closers, LongBoxTest,
    ::testing::Values(Closer{"Enter", [](QWidget& box) { Key(box, Qt::Key_Return); }},
                      Closer{"Escape", [](QWidget& box) { Key(box, Qt::Key_Escape); }},
                      Closer{"CloseBox", [](QWidget& box) { box.close(); }},
                      Closer{"OkButton", PressOk}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

}  // namespace zembrit
