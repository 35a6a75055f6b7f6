// SPDX-License-Identifier: MIT
// Zembrit's application on the offscreen platform: the start-up demonstration
// with each kind of profile file, the main window, its menus and keys, the
// About box and the ways out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "ModalWatcher.h"
#include "app/AboutDlg.h"
#include "app/MainFrm.h"
#include "app/ZembritApp.h"
#include "platform/Com.h"
#include "profile/PathFunctions.h"
#include "res/Resource.h"

namespace zembrit {

namespace fs = std::filesystem;

namespace {

// Takes the application object theApp through start-up, use and shut-down. StartUp runs
// InitInstance with a ModalWatcher answering its boxes; ShutDown destroys the main window, runs
// pending deletes and calls ExitInstance, and has to follow each StartUp because theApp is one
// global for the whole test program. The profile file is shared in the same way, so the cases
// clear it away before and after themselves. The last tests go through AfxWinMain instead and
// leave the shut-down to it.
const char* const kNarration1 =
    "The next two dialog boxes will show contents of the list using built-in debugging functions.";
const char* const kNarration2 =
    "Now, we're going to delete the General section and re-display it's contents.";
const char* const kNarration3 =
    "Now, we're going to add a new key for the general section and re-display it's contents.";
const std::string kRule = "\n-------------------------------------------------\t\n";
const std::string kEmptyDocument = "<xml>\r\n</xml>\r\n";

// Appended to the module's path, so the cases of this program share one profile file.
fs::path ProfilePath() { return GetModulePath() + ".xml"; }

// Binary mode keeps the CR LF pairs for the byte-for-byte comparison. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// remove_all also takes away the directory one test puts at this path, and does nothing when the
// path is free.
void RemoveProfile() { fs::remove_all(ProfilePath()); }

struct Box {
    std::string text;
    QMessageBox::Icon icon;
};

// With no lines this is the heading and rule alone, which is what the box shows once the section
// is deleted.
std::string Section(const std::string& lines) {
    return "Contents of section: General" + kRule + lines;
}

// The seven boxes of the demonstration, after whatever Load showed.
std::vector<Box> Demonstration(const std::string& allRecords, const std::string& general) {
    // Only the second and third texts depend on the profile. The fifth is an empty section, after
    // the deletion, and the last holds just the new key, so the old ones do not come back.
    return {{kNarration1, QMessageBox::Warning},
            {allRecords, QMessageBox::Information},
            {Section(general), QMessageBox::Information},
            {kNarration2, QMessageBox::Warning},
            {Section(""), QMessageBox::Information},
            {kNarration3, QMessageBox::Warning},
            {Section("Seagull = 'tastes like chicken'\t\n"), QMessageBox::Information}};
}

// Valid only between StartUp and ShutDown: the pointer is followed unchecked, and the helpers
// below build on this one.
CMainFrame& MainFrame() { return *static_cast<CMainFrame*>(AfxGetMainWnd()); }
QMainWindow& FrameWidget() { return static_cast<QMainWindow&>(*MainFrame().GetSafeHwnd()); }
QFrame& ViewWidget() { return static_cast<QFrame&>(*MainFrame().m_wndView.GetSafeHwnd()); }

// Menus count from 0 as File, Edit, Help.
QMenu& Popup(int index) { return *FrameWidget().menuBar()->actions().at(index)->menu(); }

// A reference cannot say "not found", so a wrong text throws and ends the test. Texts must match
// whole, with the & and the tab and shortcut.
QAction& Item(int popup, const QString& text) {
    for (QAction* action : Popup(popup).actions()) {
        if (action->text() == text) return *action;
    }
    throw std::runtime_error("no menu item " + text.toStdString());
}

// Runs InitInstance as the entry would, every box answered with OK.
std::vector<SeenBox> StartUp(ModalWatcher::DialogHandler onDialog = {}) {
    AfxWinInit(theApp, false);
    ModalWatcher watcher(std::move(onDialog));
    EXPECT_TRUE(theApp.InitInstance());
    // Returned as a copy, since the watcher and its list end with this function.
    return watcher.Boxes();
}

void ShutDown() {
    // A test may already have lost its main window, and then only the cleaning up is left.
    if (CWnd* frame = AfxGetMainWnd()) frame->DestroyWindow();
    // processEvents leaves deferred deletes alone when no event loop is running, so they are sent
    // separately.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    theApp.ExitInstance();
}

// ---------------------------------------------------------------------------
// The start-up demonstration

struct ProfileCase {
    const char* name;
    // An empty string stands for a file of no bytes, which fails to load, while no file at all
    // does not.
    std::optional<std::string> fileBefore;  // nothing: no file
    bool loadFails;
    std::string allRecords;
    std::string general;
};

// Two sections, so the list of all records and the listing of General differ.
const std::string kGeneralFile =
    "<xml>\r\n\t<General>\r\n\t\t<Colour>red</Colour>\r\n\t</General>\r\n\t<Window>\r\n"
    "\t\t<Left>10</Left>\r\n\t</Window>\r\n</xml>\r\n";
// The section is found under General although the file spells it in capitals, and the record list
// keeps the file's spelling.
const std::string kUpperFile =
    "<xml>\r\n\t<GENERAL>\r\n\t\t<Colour>red</Colour>\r\n\t\t<Size>4</Size>\r\n\t</GENERAL>\r\n"
    "</xml>\r\n";

class DemonstrationTest : public ::testing::TestWithParam<ProfileCase> {
  protected:
    void SetUp() override {
        RemoveProfile();
        if (GetParam().fileBefore) WriteFile(ProfilePath(), *GetParam().fileBefore);
    }
    void TearDown() override {
        ShutDown();
        // After ShutDown, so that a file written on the way out goes too.
        RemoveProfile();
    }
};

TEST_P(DemonstrationTest, ShowsTheSevenBoxesInOrderAndLeavesTheFileAsItWas) {
    const ProfileCase& c = GetParam();
    const std::vector<SeenBox> seen = StartUp();

    std::vector<Box> expected;
    if (c.loadFails) {
        expected.push_back({"Unable to load file:  " + ProfilePath().string() +
                                "\n\nPlease verify that the file exists.",
                            QMessageBox::Warning});
    }
    for (Box& box : Demonstration(c.allRecords, c.general)) expected.push_back(std::move(box));
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_EQ(seen[i].caption, "Zembrit");
        EXPECT_EQ(seen[i].text.toStdString(), expected[i].text);
        EXPECT_EQ(seen[i].icon, expected[i].icon);
        EXPECT_TRUE(seen[i].mainWindowVisible);
        // A modal box disables its owner while it is up; the watcher took these values at that
        // time.
        EXPECT_FALSE(seen[i].mainWindowEnabled);
        EXPECT_TRUE(seen[i].ownedByMainWindow);
    }
    // The deletion and the new key are not written back, and a file that failed to load is left
    // byte for byte. Without a file the start leaves an empty document.
    EXPECT_EQ(ReadFile(ProfilePath()), c.fileBefore.value_or(kEmptyDocument));
}

// In the General row record 001 belongs to Window, so it appears in the full list and not in the
// section's listing.
INSTANTIATE_TEST_SUITE_P(
    ProfileFiles, DemonstrationTest,
    ::testing::Values(ProfileCase{"NoFile", std::nullopt, false, "", ""},
                      ProfileCase{"General", kGeneralFile, false,
                                  "000\tGeneral / Colour = 'red'\t\n001\tWindow / Left = '10'\t\n",
                                  "Colour = 'red'\t\n"},
                      ProfileCase{"UpperCaseGeneral", kUpperFile, false,
                                  "000\tGENERAL / Colour = 'red'\t\n001\tGENERAL / Size = '4'\t\n",
                                  "Colour = 'red'\t\nSize = '4'\t\n"},
                      ProfileCase{"Malformed", std::string("<xml>\r\n\t<General>\r\n"), true, "",
                                  ""},
                      ProfileCase{"Empty", std::string(), true, "", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DemonstrationStage, TheTitledMainWindowIsPaintedBehindTheFirstBox) {
    RemoveProfile();
    const std::vector<SeenBox> seen = StartUp();
    ASSERT_FALSE(seen.empty());
    // Exposed means the window system has put the window up for drawing, so it was not merely
    // created before the first box.
    EXPECT_TRUE(seen.front().mainWindowExposed);
    EXPECT_EQ(seen.front().mainWindowTitle, "Zembrit");
    EXPECT_EQ(seen.front().menuTitles, (QStringList{"&File", "&Edit", "&Help"}));
    ShutDown();
    RemoveProfile();
}

TEST(DemonstrationStage, AnUnreadableProfileIsReportedAndLeftInPlace) {
    RemoveProfile();
    fs::create_directory(ProfilePath());  // a path that no one can read as a file
    const std::vector<SeenBox> seen = StartUp();
    ASSERT_EQ(seen.size(), 8U);
    EXPECT_TRUE(seen.front().text.startsWith("Unable to load file:  "));
    EXPECT_EQ(seen.front().icon, QMessageBox::Warning);
    // After the load warning and the first narration, index 2 is the list of all records, empty
    // because nothing was loaded.
    EXPECT_EQ(seen[2].text, "");
    EXPECT_TRUE(fs::is_directory(ProfilePath()));
    ShutDown();
    RemoveProfile();
}

// ---------------------------------------------------------------------------
// The main window

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoveProfile();
        StartUp();
        ASSERT_NE(AfxGetMainWnd(), nullptr);
        // Key and focus tests need an active window, and activation may take effect only after
        // events have run.
        FrameWidget().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&FrameWidget()));
    }
    void TearDown() override {
        ShutDown();
        RemoveProfile();
    }
};

TEST_F(MainWindowTest, IsACMainFrameNamedAsSuch) {
    EXPECT_STREQ(MainFrame().GetRuntimeClass()->m_lpszClassName, "CMainFrame");
    EXPECT_TRUE(MainFrame().IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_EQ(MainFrame().GetWindowText(), "Zembrit");
}

TEST_F(MainWindowTest, CarriesTheApplicationIconInEverySizeOfItsGroup) {
    const QList<QSize> sizes = FrameWidget().windowIcon().availableSizes();
    for (const int size : {16, 32, 48}) {
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    }
}

TEST_F(MainWindowTest, EditItemsAreDisabledEachTimeTheMenuOpens) {
    const QStringList editItems{"&Undo\tCtrl+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V"};
    // The second round shows that the items are set at each opening and not just at the first.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        for (const QString& text : editItems) {
            Item(1, text).setEnabled(true);  // whatever they were, opening decides
        }
        for (int popup = 0; popup < 3; ++popup) {
            // popup returns at once, unlike exec, and sends aboutToShow, which is where a menu's
            // items can be brought up to date.
            Popup(popup).popup(FrameWidget().mapToGlobal(QPoint(10, 10)));
            Popup(popup).hide();
        }
        for (const QString& text : editItems) {
            EXPECT_FALSE(Item(1, text).isEnabled()) << text.toStdString();
        }
        EXPECT_TRUE(Item(0, "E&xit").isEnabled());
        EXPECT_TRUE(Item(2, "&About Zembrit...").isEnabled());
    }
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The order is tied to the list of commands expected below: the first six give copy, paste, undo,
// cut, next pane and previous pane, the last four copy, paste, cut and undo again.
const Key kAcceleratorKeys[] = {
    {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_Backspace, Qt::AltModifier},  {Qt::Key_Delete, Qt::ShiftModifier},
    {Qt::Key_F6, Qt::NoModifier},          {Qt::Key_F6, Qt::ShiftModifier},
    {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
    {Qt::Key_X, Qt::ControlModifier},      {Qt::Key_Z, Qt::ControlModifier},
};

// The real accelerator table on a frame that does handle the ten commands.
class RecordingFrame : public CMainFrame {
  public:
    std::vector<UINT> commands;

  protected:
    void OnCopy() { commands.push_back(ID_EDIT_COPY); }
    void OnPaste() { commands.push_back(ID_EDIT_PASTE); }
    void OnUndo() { commands.push_back(ID_EDIT_UNDO); }
    void OnCut() { commands.push_back(ID_EDIT_CUT); }
    void OnNextPane() { commands.push_back(ID_NEXT_PANE); }
    void OnPrevPane() { commands.push_back(ID_PREV_PANE); }
    void PostNcDestroy() override {}  // a local object here

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingFrame, CMainFrame)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_COMMAND(ID_NEXT_PANE, OnNextPane)
ON_COMMAND(ID_PREV_PANE, OnPrevPane)
END_MESSAGE_MAP()

TEST_F(MainWindowTest, TheTenAcceleratorsReachTheFrameAndDoNothingThere) {
    // This half shows that the keys turn into commands; the second half shows that the
    // application's own frame does nothing with them. Without the first, an accelerator table that
    // was never loaded would pass.
    RecordingFrame recorder;
    ASSERT_TRUE(recorder.LoadFrame(IDR_MAINFRAME));
    recorder.ShowWindow(SW_SHOW);
    recorder.GetSafeHwnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(recorder.GetSafeHwnd()));
    for (const Key& key : kAcceleratorKeys) {
        // Sent to the view, where the focus is in use, so the accelerators must work from a child
        // of the frame.
        QTest::keyClick(recorder.m_wndView.GetSafeHwnd(), key.key, key.modifiers);
    }
    EXPECT_EQ(
        recorder.commands,
        (std::vector<UINT>{ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_EDIT_CUT, ID_NEXT_PANE,
                           ID_PREV_PANE, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_UNDO}));
    recorder.DestroyWindow();

    FrameWidget().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FrameWidget()));
    ModalWatcher watcher;
    for (const Key& key : kAcceleratorKeys) QTest::keyClick(&ViewWidget(), key.key, key.modifiers);
    QCoreApplication::processEvents();  // anything the keys posted
    EXPECT_TRUE(watcher.Boxes().empty());
    ASSERT_NE(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(FrameWidget().isVisible());
    EXPECT_EQ(FrameWidget().windowTitle(), "Zembrit");
    EXPECT_EQ(QApplication::focusWidget(), &ViewWidget());
}

TEST_F(MainWindowTest, ActivatingTheFrameLeavesTheFocusInTheView) {
    EXPECT_EQ(QApplication::focusWidget(), &ViewWidget());
    FrameWidget().setFocus();  // the frame itself gets it: it hands it on
    EXPECT_EQ(QApplication::focusWidget(), &ViewWidget());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    FrameWidget().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FrameWidget()));
    EXPECT_EQ(QApplication::focusWidget(), &ViewWidget());
}

TEST_F(MainWindowTest, TheViewCoversTheClientAreaInTheWindowColourAfterEveryResize) {
    for (const QSize size : {QSize(300, 200), QSize(900, 700), QSize(120, 90)}) {
        SCOPED_TRACE(size.width());
        FrameWidget().resize(size);
        QCoreApplication::processEvents();
        const QWidget& client = *FrameWidget().centralWidget();
        // A widget's geometry counts from its parent, so filling the central widget means being
        // equal to its rect.
        EXPECT_EQ(ViewWidget().geometry(), client.rect());

        const QImage picture = ViewWidget().grab().toImage();
        const QColor window = ViewWidget().palette().color(QPalette::Base);
        // Leaves out the sunken edge, whose shades are not the window colour.
        const QRect inside = ViewWidget().contentsRect();
        int other = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                other += picture.pixelColor(x, y) != window ? 1 : 0;
            }
        }
        EXPECT_EQ(other, 0);
    }
    FrameWidget().showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(ViewWidget().geometry(), FrameWidget().centralWidget()->rect());
}

TEST_F(MainWindowTest, TheViewHasTheArrowCursorAndASunkenEdgeAndTheFrameNone) {
    EXPECT_EQ(ViewWidget().cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(ViewWidget().frameShadow(), QFrame::Sunken);
    EXPECT_NE(ViewWidget().frameShape(), QFrame::NoFrame);
    EXPECT_EQ(static_cast<QFrame&>(*FrameWidget().centralWidget()).frameShape(), QFrame::NoFrame);
    EXPECT_EQ(MainFrame().m_wndView.GetExStyle() & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(MainFrame().m_wndView.GetStyle() & WS_BORDER, 0U);
    EXPECT_EQ(MainFrame().GetExStyle() & WS_EX_CLIENTEDGE, 0U);
}

// ---------------------------------------------------------------------------
// The About box

struct AboutSeen {
    QString caption;
    QStringList texts;
    bool hasIcon = false;
    bool okIsDefault = false;
    bool modal = false;
    bool frameEnabled = true;
    QPoint centreOffset;
};

struct Closer {
    const char* name;
    std::function<void(QWidget&)> close;
};

// MainWindowTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AboutBoxTest : public MainWindowTest, public ::testing::WithParamInterface<Closer> {};

TEST_P(AboutBoxTest, OpensCentredOverTheFrameAndCloses) {
    AboutSeen seen;
    int shown = 0;
    ModalWatcher watcher([&](QWidget& dialog) {
        ++shown;
        // Cleared so that the checks after the loop see the second opening alone.
        seen = AboutSeen{};
        seen.caption = dialog.windowTitle();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            seen.hasIcon = seen.hasIcon || !label->pixmap().isNull();
            if (!label->text().isEmpty()) seen.texts << label->text();
        }
        const auto buttons = dialog.findChildren<QPushButton*>();
        seen.okIsDefault =
            buttons.size() == 1 && buttons[0]->text() == "OK" && buttons[0]->isDefault();
        seen.modal = dialog.isModal();
        seen.frameEnabled = FrameWidget().isEnabled();
        seen.centreOffset = dialog.geometry().center() - FrameWidget().geometry().center();
        // Last, because the values above come from a dialog that is still open; closing it lets
        // trigger return.
        GetParam().close(dialog);
    });
    // trigger returns only when the modal dialog is gone, so the two openings follow each other.
    for (int time = 0; time < 2; ++time) Item(2, "&About Zembrit...").trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(seen.caption, "About Zembrit");
    EXPECT_EQ(seen.texts, QStringList{"Zembrit Version 1.0"});
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_TRUE(seen.okIsDefault);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.frameEnabled);
    // Centres are whole pixels. A dialog 101 wide over a frame 200 wide belongs at 49.5; placed at
    // 50 its centre is 100 against the frame's 99.
    EXPECT_LE(std::abs(seen.centreOffset.x()), 1);
    EXPECT_LE(std::abs(seen.centreOffset.y()), 1);
    EXPECT_TRUE(FrameWidget().isEnabled());
    EXPECT_EQ(FrameWidget().windowTitle(), "Zembrit");
}

INSTANTIATE_TEST_SUITE_P(
    Closers, AboutBoxTest,
    ::testing::Values(Closer{"OkButton", [](QWidget& d) { d.findChild<QPushButton*>()->click(); }},
                      Closer{"Enter", [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Return); }},
                      Closer{"Escape", [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      Closer{"CloseBox", [](QWidget& d) { d.close(); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// The ways out

struct WayOut {
    const char* name;
    std::function<void()> leave;
};

class WayOutTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(WayOutTest, EndsTheProgramWithExitCodeZero) {
    RemoveProfile();
    qputenv("DISPLAY", ":0");  // the entry runs its message loop only for a display
    ModalWatcher watcher;
    QTimer leaveOnceStarted;
    QObject::connect(&leaveOnceStarted, &QTimer::timeout, [&] {
        // The watcher records a box before it clicks it, so seven records can be there while the
        // last box is still up; the second test waits for it to close.
        if (watcher.Boxes().size() == 7 && QApplication::activeModalWidget() == nullptr) {
            // Stopped before leaving, since another tick would act on a main window that may be
            // gone.
            leaveOnceStarted.stop();
            GetParam().leave();
        }
    });
    leaveOnceStarted.start(5);
    char name[] = "zembrit";
    char option[] = "-platform";
    char platform[] = "xcb";
    char* argv[] = {name, option, platform, nullptr};
    EXPECT_EQ(AfxWinMain(3, argv), 0);
    EXPECT_EQ(watcher.Boxes().size(), 7U);
    // AfxWinMain cleans up by itself here: no main window is left and COM is shut down, without a
    // call to ShutDown.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_FALSE(CoIsInitialized());
    RemoveProfile();
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutTest,
                         ::testing::Values(WayOut{"FileExit", [] { Item(0, "E&xit").trigger(); }},
                                           WayOut{"CloseBox", [] { FrameWidget().close(); }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

}  // namespace zembrit
