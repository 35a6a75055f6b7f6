// SPDX-License-Identifier: MIT
// The window classes on the offscreen platform: message maps and command
// routing, what creation styles do, dialog units, terminal boxes, and the
// program entry's ways through start-up and shut-down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/FrameWnd.h"
#include "framework/TerminalMessageBox.h"
#include "framework/WinApp.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// Drives the framework's window classes directly and checks what they record, return and leave
// behind. Handlers in the message maps append a word to g_calls, which the routing tests share, so
// each of them clears it before its first command. The creation tests read results and counters
// off ProbeWnd, a window whose creation can be made to fail at two points. The entry tests
// construct a CountingApp and then call AfxWinMain, which gets no pointer to it, so the object has
// to exist before the call.
std::vector<std::string> g_calls;

// ---------------------------------------------------------------------------
// Message maps and command routing

class BaseTarget : public CCmdTarget {
  protected:
    void OnShared() { g_calls.emplace_back("base shared"); }
    void OnBaseOnly() { g_calls.emplace_back("base only"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
ON_COMMAND(1, OnShared)
ON_COMMAND(2, OnBaseOnly)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
  protected:
    // Hides the base method instead of overriding it, since OnShared is not virtual. Command 1
    // gets here because this class's map entry takes the address of this method.
    void OnShared() { g_calls.emplace_back("derived shared"); }
    DECLARE_MESSAGE_MAP()
};

// The second argument links this map to the next one to search. Command 2 has no entry here and is
// found through that link in BaseTarget's map.
BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
ON_COMMAND(1, OnShared)
END_MESSAGE_MAP()

TEST(MessageMap, TheMostDerivedEntryWinsAndTheChainReachesTheBase) {
    g_calls.clear();
    DerivedTarget target;
    EXPECT_TRUE(target.OnCmdMsg(1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(2, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(3, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"derived shared", "base only"}));

    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(target.OnCmdMsg(2, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_EQ(g_calls.size(), 2U) << "asking for a handler runs none";
    // Command 2 has only an ON_COMMAND entry, and the notification code has to match as well as
    // the id.
    EXPECT_FALSE(target.OnCmdMsg(2, CN_UPDATE_COMMAND_UI, nullptr, nullptr));
}

class RoutingApp : public CWinApp {
  protected:
    void OnAppCommand() { g_calls.emplace_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RoutingApp, CWinApp)
ON_COMMAND(10, OnAppCommand)
ON_COMMAND(11, OnAppCommand)
END_MESSAGE_MAP()

class RoutingFrame : public CFrameWnd {
  protected:
    void OnFrameCommand() { g_calls.emplace_back("frame"); }
    void PostNcDestroy() override {}  // a local object here
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RoutingFrame, CFrameWnd)
ON_COMMAND(11, OnFrameCommand)
END_MESSAGE_MAP()

TEST(CommandRouting, AFrameTriesItsOwnMapThenTheApplications) {
    g_calls.clear();
    // Nothing hands app to the frame: constructing it makes it the current application, where the
    // frame sends commands its own map lacks.
    RoutingApp app;
    RoutingFrame frame;
    EXPECT_TRUE(frame.OnCmdMsg(10, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(frame.OnCmdMsg(11, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(frame.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr))
        << "the application's base class serves Exit";
    EXPECT_FALSE(frame.OnCmdMsg(12, CN_COMMAND, nullptr, nullptr));
    // Command 11 stands in both maps and adds only "frame", so the search stops at the first
    // match. Exit and 12 add nothing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"app", "frame"}));
}

// ---------------------------------------------------------------------------
// Creation

class ProbeWnd : public CWnd {
  public:
    BOOL m_bAllowCreate = TRUE;
    int m_nCreateResult = 0;
    int m_nNcDestroyed = 0;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        // The base goes first so that its changes to cs are made even when the probe refuses.
        // FALSE from either one ends the creation.
        return CWnd::PreCreateWindow(cs) && m_bAllowCreate;
    }

  protected:
    int OnCreate(LPCREATESTRUCT /*cs*/) { return m_nCreateResult; }
    void PostNcDestroy() override { ++m_nNcDestroyed; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

struct EdgeCase {
    DWORD style;
    DWORD exStyle;
    QFrame::Shape shape;
    QFrame::Shadow shadow;
};

class ChildEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ChildEdgeTest, StylesGiveTheChildItsEdge) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100},
                                nullptr, 0));
    ProbeWnd child;
    ASSERT_TRUE(child.CreateEx(GetParam().exStyle, nullptr, nullptr, WS_CHILD | GetParam().style,
                               RECT{0, 0, 50, 50}, &parent, 7));
    // The cast is unchecked and relies on CreateEx backing a child window with a QFrame.
    const auto& frame = static_cast<const QFrame&>(*child.GetSafeHwnd());
    EXPECT_EQ(frame.frameShape(), GetParam().shape);
    if (GetParam().shape != QFrame::NoFrame) {
        EXPECT_EQ(frame.frameShadow(), GetParam().shadow);
    }
    EXPECT_EQ(child.GetDlgCtrlID(), 7U);
    EXPECT_EQ(child.GetParent(), &parent);
}

// The last row sets both styles: the client edge wins over the plain border, and the child gets
// the same sunken panel as with WS_EX_CLIENTEDGE alone.
INSTANTIATE_TEST_SUITE_P(
    Styles, ChildEdgeTest,
    ::testing::Values(EdgeCase{0, 0, QFrame::NoFrame, QFrame::Plain},
                      EdgeCase{WS_BORDER, 0, QFrame::Box, QFrame::Plain},
                      EdgeCase{0, WS_EX_CLIENTEDGE, QFrame::Panel, QFrame::Sunken},
                      EdgeCase{WS_BORDER, WS_EX_CLIENTEDGE, QFrame::Panel, QFrame::Sunken}));

TEST(Creation, FailsWithoutAWindowWhenPreCreateWindowOrOnCreateRefuses) {
    ProbeWnd refused;
    refused.m_bAllowCreate = FALSE;
    EXPECT_FALSE(
        refused.CreateEx(0, nullptr, "x", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    // The call comes once even though no window is left, so a class that frees itself in
    // PostNcDestroy is freed after a failed creation too.
    EXPECT_EQ(refused.m_nNcDestroyed, 1);

    ProbeWnd failed;
    failed.m_nCreateResult = -1;
    EXPECT_FALSE(
        failed.CreateEx(0, nullptr, "x", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_EQ(failed.GetSafeHwnd(), nullptr);
    EXPECT_EQ(failed.m_nNcDestroyed, 1);
}

TEST(Creation, DestroyingAWindowDestroysItsChildrenFirstOfAll) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100},
                                nullptr, 0));
    ProbeWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD, RECT{0, 0, 5, 5}, &parent, 1));
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    EXPECT_EQ(child.m_nNcDestroyed, 1);
    EXPECT_FALSE(parent.DestroyWindow());
    // Qt carries out deferred deletes when control is back in an event loop, which this test never
    // enters, so they are run by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Creation, AWindowObjectThatGoesFirstTakesItsWindowAndStopsBeingTheMainWindow) {
    CWinApp app;
    QPointer<QWidget> parentWidget;
    QPointer<QWidget> childWidget;
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100},
                                    nullptr, 0));
        app.m_pMainWnd = &parent;
        parentWidget = parent.GetSafeHwnd();
        auto child = std::make_unique<ProbeWnd>();
        ASSERT_TRUE(child->CreateEx(0, nullptr, nullptr, WS_CHILD, RECT{0, 0, 5, 5}, &parent, 1));
        childWidget = child->GetSafeHwnd();
        child.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(childWidget.isNull());
    }
    // Leaving the block has destroyed parent; a pointer left in m_pMainWnd would dangle.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parentWidget.isNull());
}

// ---------------------------------------------------------------------------
// Dialog units

struct DialogUnitsCase {
    RECT units;
    DialogBaseUnits base;
    RECT pixels;
};

class DialogUnitsTest : public ::testing::TestWithParam<DialogUnitsCase> {};

TEST_P(DialogUnitsTest, ConvertThroughTheBaseUnitsRoundingHalvesUp) {
    const RECT pixels = MapDialogRect(GetParam().units, GetParam().base);
    EXPECT_EQ(pixels.left, GetParam().pixels.left);
    EXPECT_EQ(pixels.top, GetParam().pixels.top);
    EXPECT_EQ(pixels.right, GetParam().pixels.right);
    EXPECT_EQ(pixels.bottom, GetParam().pixels.bottom);
}

// Horizontal units are quarters of the base width and vertical units eighths of the base height.
// In the first row 235 * 6 / 4 = 352.5 becomes 353 and 55 * 13 / 8 = 89.375 becomes 89. In the
// last row units 1 and 2 both land on pixel 1: 1 * 2 / 4 = 0.5 goes up to 1, and 2 * 2 / 4 is
// exactly 1, so a small rectangle can shrink to nothing.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DialogUnitsTest,
    ::testing::Values(DialogUnitsCase{{0, 0, 235, 55}, {6, 13}, {0, 0, 353, 89}},
                      DialogUnitsCase{{178, 7, 228, 23}, {6, 13}, {267, 11, 342, 37}},
                      DialogUnitsCase{{11, 17, 31, 37}, {7, 16}, {19, 34, 54, 74}},
                      DialogUnitsCase{{1, 1, 2, 2}, {2, 4}, {1, 1, 1, 1}}));

// ---------------------------------------------------------------------------
// Boxes on the terminal

std::string Shown(const std::string& text, unsigned type) {
    // A temporary file is no terminal, so the box does not wait for a key, and fclose removes the
    // file.
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::tmpfile();
    EXPECT_EQ(AfxTerminalMessageBox("Zembrit", text, type, out, in), IDOK);
    // A stream must be repositioned between writing and reading, and the text is to be read from
    // its start.
    std::rewind(out);
    std::string shown;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) shown += static_cast<char>(c);
    std::fclose(out);
    std::fclose(in);
    return shown;
}

TEST(TerminalMessageBox, PrintsCaptionIconAndTextVerbatimWithoutWaitingOffATerminal) {
    EXPECT_EQ(Shown("Plain words.", MB_OK | MB_ICONEXCLAMATION),
              "[Zembrit] warning\nPlain words.\n\n");
    // The %s shows that the text is not used as a format string. Its own newline is kept and two
    // more follow, as after "Plain words."
    EXPECT_EQ(Shown("000\tA / b = '%s'\t\n", MB_ICONINFORMATION),
              "[Zembrit] information\n000\tA / b = '%s'\t\n\n");
    EXPECT_EQ(Shown("", MB_ICONINFORMATION), "[Zembrit] information\n\n\n");
    EXPECT_EQ(Shown("x", MB_OK), "[Zembrit]\nx\n\n");
}

// ---------------------------------------------------------------------------
// The program entry

class CountingApp : public CWinApp {
  public:
    BOOL m_bStart = TRUE;
    bool m_bThrow = false;
    int m_nExitInstances = 0;

    BOOL InitInstance() override {
        if (m_bThrow) throw std::runtime_error("no start");
        if (m_bStart) {
            auto* frame = AfxNewFrame<CFrameWnd>();
            m_pMainWnd = frame;
            frame->LoadFrame(128);
            frame->ShowWindow(SW_SHOW);
        }
        return m_bStart;
    }
    int ExitInstance() override {
        ++m_nExitInstances;
        return CWinApp::ExitInstance();
    }
};

class EntryTest : public ::testing::Test {
  protected:
    // Runs after each case, so a display variable set by one cannot start the message loop in the
    // next.
    void TearDown() override {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }
    static int Run() {
        char name[] = "zembrit";
        char* argv[] = {name, nullptr};
        return AfxWinMain(1, argv);
    }
};

TEST_F(EntryTest, AFailedStartCallsExitInstanceOnceAndEndsWithFailure) {
    CountingApp app;
    app.m_bStart = FALSE;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(app.m_nExitInstances, 1);
}

TEST_F(EntryTest, AnExceptionOutOfInitInstanceIsShownAndEndsWithFailure) {
    CountingApp app;
    app.m_bThrow = true;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Zembrit] error\nno start\n\n");
    EXPECT_EQ(app.m_nExitInstances, 1);
}

TEST_F(EntryTest, ClosingTheMainWindowEndsTheLoopWithZeroAndOneExitInstance) {
    qputenv("DISPLAY", ":0");
    CountingApp app;
    // A timer of the test's own: the analyser takes the one singleShot makes for lost.
    QTimer close;
    close.setSingleShot(true);
    // Reads m_pMainWnd when the timer fires; here it is still null, as InitInstance has not run.
    QObject::connect(&close, &QTimer::timeout, [&app] { app.m_pMainWnd->SendMessage(WM_CLOSE); });
    // An expired timer waits for an event loop, so the close arrives once AfxWinMain is running
    // one.
    close.start(0);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(app.m_nExitInstances, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(EntryTest, WithoutADisplayTheStartUpIsTheWholeRun) {
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    CountingApp app;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(app.m_nExitInstances, 1);
    // InitInstance did make a frame, so a null pointer shows that the entry destroyed it although
    // no loop ran.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_strAppName, "Zembrit");
}

}  // namespace

}  // namespace zembrit
