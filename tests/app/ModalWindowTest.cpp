// SPDX-License-Identifier: MIT
// The modal windows, a message box and the About box from its template, over
// a main window on the offscreen platform: what their title bars offer, that
// a minimised one comes back with its owner, and plain OK buttons whatever
// the style would put on a dialog's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <functional>

#include "ModalWatcher.h"
#include "framework/Dialog.h"
#include "framework/FrameWnd.h"
#include "framework/QtMessageBox.h"
#include "framework/WinApp.h"
#include "platform/MessageBox.h"
#include "res/Resource.h"

namespace zembrit {

namespace {

struct ModalWindow {
    const char* name;
    std::function<void()> show;
};

void PrintTo(const ModalWindow& window, std::ostream* out) { *out << window.name; }

const ModalWindow kModalWindows[] = {
    {"MessageBox", [] { AfxQtMessageBox("Zembrit", "A box.", MB_OK | MB_ICONEXCLAMATION); }},
    {"AboutBox", [] { CDialog(IDD_ABOUTBOX).DoModal(); }},
};

class ModalWindowTest : public ::testing::TestWithParam<ModalWindow> {
  protected:
    void SetUp() override {
        m_pFrame = AfxNewFrame<CFrameWnd>();
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_pFrame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    }
    void TearDown() override {
        if (m_app.m_pMainWnd != nullptr) m_app.m_pMainWnd->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* Frame() const { return m_pFrame->GetSafeHwnd(); }

    // Shows the window of this case and hands it to `handle`, then closes it.
    void Show(const std::function<void(QWidget&)>& handle) {
        int handled = 0;
        ModalWatcher watcher(
            [&](QWidget& window) {
                ++handled;
                handle(window);
                window.close();
            },
            ModalWatcher::BoxHandling::Hand);
        GetParam().show();
        EXPECT_EQ(handled, 1);
    }

  private:
    CWinApp m_app;
    CFrameWnd* m_pFrame = nullptr;
};

TEST_P(ModalWindowTest, OffersACloseBoxButNoMinimiseOrMaximiseAndKeepsItsSize) {
    Show([](QWidget& window) {
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the hints asked for";
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    });
}

TEST_P(ModalWindowTest, AWindowManagerThatMinimisesItAnywayGivesItBackWithItsOwner) {
    Show([this](QWidget& window) {
        // As a window manager does that minimises a modal window's owner with it.
        Frame()->showMinimized();
        window.showMinimized();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !window.isMinimized() && !Frame()->isMinimized();
        })) << "still minimised: the box "
            << window.isMinimized() << ", its owner " << Frame()->isMinimized();
        EXPECT_TRUE(window.isVisible());
    });
}

// A style that, as some desktops' do, puts icons on a dialog's standard buttons.
class IconButtonsStyle : public QProxyStyle {
  public:
    IconButtonsStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST_P(ModalWindowTest, HasAPlainOkButtonWhateverTheStylePutsOnDialogButtons) {
    // The application takes the style over and deletes it with the next one.
    auto* style = new IconButtonsStyle;
    style->setParent(qApp);
    QApplication::setStyle(style);
    Show([](QWidget& window) {
        const auto buttons = window.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "OK");
        EXPECT_TRUE(buttons[0]->icon().isNull());
    });
    QApplication::setStyle("Fusion");
}

INSTANTIATE_TEST_SUITE_P(Windows, ModalWindowTest, ::testing::ValuesIn(kModalWindows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

}  // namespace zembrit
