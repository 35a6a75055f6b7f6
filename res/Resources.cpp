// SPDX-License-Identifier: MIT
// Zembrit's resources: menu, accelerators, About box, strings, icon and
// version block, compiled into the program.
#include "res/Resource.h"

#include "framework/CommandIds.h"
#include "framework/Resource.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// Describes the program's resources as constant tables, which afxResources at the end gathers into
// one object. Items stand above the menu, dialog or icon that refers to them. Shared ids tie the
// tables together: ID_EDIT_COPY names a menu item, two accelerators and a string, and
// IDR_MAINFRAME names the menu, the accelerators, the icon and the title. The menu is a flat list
// in which MF_POPUP opens a submenu and MF_END marks the last item of its level, so an item added
// at the end of a level must take over that flag.
constexpr MenuItemResource kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Edit"},
    {0, ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {0, 0, ""},
    {0, ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {0, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {MF_END, ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_END, ID_APP_ABOUT, "&About Zembrit..."},
};

constexpr MenuResource kMenus[] = {{IDR_MAINFRAME, kMainMenu}};

// With FVIRTKEY the key field is a virtual-key code, which for a letter equals its capital: 'C' is
// the C key, while a lower-case 'c' would name a different key.
constexpr BYTE kKey = FVIRTKEY | FNOINVERT;

// Cut, copy, paste and undo have two shortcuts each, but the menu text shows only the Ctrl+letter
// one. That text is just a label, so a changed shortcut has to be changed in both tables. The F6
// pane commands have no menu item and are reached only from here.
constexpr ACCEL kMainAccelerators[] = {
    {kKey | FCONTROL, 'C', ID_EDIT_COPY},
    {kKey | FCONTROL, 'V', ID_EDIT_PASTE},
    {kKey | FALT, VK_BACK, ID_EDIT_UNDO},
    {kKey | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {kKey, VK_F6, ID_NEXT_PANE},
    {kKey | FSHIFT, VK_F6, ID_PREV_PANE},
    {kKey | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {kKey | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {kKey | FCONTROL, 'X', ID_EDIT_CUT},
    {kKey | FCONTROL, 'Z', ID_EDIT_UNDO},
};

constexpr AcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, kMainAccelerators}};

// Rectangles are x, y, width and height in dialog units. The OK button ends at 178 + 50 = 228,
// which leaves 7 units to the dialog's right edge at 235, the same as above the button. The icon
// control has no text; its last field names the icon to show.
constexpr DialogItemResource kAboutItems[] = {
    {"STATIC", WS_CHILD | WS_VISIBLE | SS_ICON, 0, {11, 17, 20, 20}, IDC_STATIC, "", IDR_MAINFRAME},
    {"STATIC",
     WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX,
     0,
     {40, 10, 119, 8},
     IDC_STATIC,
     "Zembrit Version 1.0",
     0},
    {"BUTTON",
     WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0,
     {178, 7, 50, 16},
     IDOK,
     "OK",
     0},
};

constexpr WORD FW_NORMAL = 400;
constexpr BYTE DEFAULT_CHARSET = 1;

// Dialog units scale with the font, so changing the 8 point face or its size also resizes the box
// and everything in it.
constexpr DialogResource kDialogs[] = {
    {IDD_ABOUTBOX,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
     0,
     {0, 0, 235, 55},
     "About Zembrit",
     "MS Shell Dlg",
     8,
     FW_NORMAL,
     false,
     DEFAULT_CHARSET,
     kAboutItems},
};

// In a command's string the newline parts the long prompt from the short tip, as in MFC; the other
// strings are used whole.
constexpr StringResource kStrings[] = {
    {IDR_MAINFRAME, "Zembrit"},
    {AFX_IDS_APP_TITLE, "Zembrit"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_EDIT_CLEAR, "Erase the selection\nErase"},
    {ID_EDIT_CLEAR_ALL, "Erase everything\nErase All"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_FIND, "Find the specified text\nFind"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
    {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
    {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
    {ID_WINDOW_SPLIT, "Split the active window into panes\nSplit"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
    {ID_INDICATOR_REC, "REC"},
    {AFX_IDS_SCSIZE, "Change the window size"},
    {AFX_IDS_SCMOVE, "Change the window position"},
    {AFX_IDS_SCMINIMIZE, "Reduce the window to an icon"},
    {AFX_IDS_SCMAXIMIZE, "Enlarge the window to full size"},
    {AFX_IDS_SCNEXTWINDOW, "Switch to the next document window"},
    {AFX_IDS_SCPREVWINDOW, "Switch to the previous document window"},
    {AFX_IDS_SCCLOSE, "Close the active window and prompts to save the documents"},
    {AFX_IDS_SCRESTORE, "Restore the window to normal size"},
    {AFX_IDS_SCTASKLIST, "Activate Task List"},
};

// The nine images of the icon group are in zembrit.ico; the window system is
// given the PNG sizes, which keep their transparency.
constexpr std::string_view kIconImages[] = {
    ":/zembrit/icons/zembrit-16.png",  ":/zembrit/icons/zembrit-32.png",
    ":/zembrit/icons/zembrit-48.png",  ":/zembrit/icons/zembrit-64.png",
    ":/zembrit/icons/zembrit-128.png", ":/zembrit/icons/zembrit-256.png",
};

// The About box's icon control refers to this entry by the same id.
constexpr IconResource kIcons[] = {{IDR_MAINFRAME, ":/zembrit/zembrit.ico", kIconImages}};

constexpr VersionString kVersionStrings[] = {
    {"CompanyName", "Zembrit"},
    {"FileDescription", "Zembrit settings demonstration"},
    {"FileVersion", "1.0.0.1"},
    {"InternalName", "Zembrit.exe"},
    {"LegalCopyright", "Copyright (C) Zembrit"},
    {"OriginalFilename", "Zembrit.exe"},
    {"ProductName", "Zembrit"},
    {"ProductVersion", "1.0.0.1"},
};

// The version stands here as numbers and in kVersionStrings as text, so both must change together,
// along with the About box's line. Likewise "040904e4" is the language 0x0409 and the code page
// 0x04E4 written as one string, and must agree with the two fields that follow it.
constexpr VersionResource kVersion{
    {1, 0, 0, 1}, {1, 0, 0, 1}, 0x3F,           0, VOS__WINDOWS32, VFT_APP, 0, "040904e4",
    0x0409,       0x04E4,       kVersionStrings};

}  // namespace

// constinit has the compiler reject any initializer that would need to run at startup, so the
// tables can be read from other static initializers.
constinit const ResourceModule afxResources{kMenus,   kAccelerators, kDialogs,
                                            kStrings, kIcons,        &kVersion};

}  // namespace zembrit
