// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace zembrit {

// Message box styles and results, with the values callers know them by.
inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_OKCANCEL = 0x00000001;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_TYPEMASK = 0x0000000F;
inline constexpr unsigned MB_ICONHAND = 0x00000010;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONINFORMATION = 0x00000040;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr unsigned MB_ICONMASK = 0x000000F0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows one box and returns the button pressed. The caption is the application
// name; the type is final (icon already chosen).
using MessageBoxHandler =
    std::function<int(const std::string& caption, const std::string& text, unsigned type)>;

// Replaces the handler that shows boxes; an empty handler restores the default,
// which writes each box to stderr as it is shown (BoxTextForm::Shown) and
// answers IDOK. Returns the previous one.
ZEMBRIT_API MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler);

// Shows `text` with the application name as caption. A plain MB_OK box that
// names no icon gets the exclamation icon.
ZEMBRIT_API int AfxMessageBox(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0);

// The caption of every box: the name set here once the application exists,
// otherwise the executable's file name without its extension.
ZEMBRIT_API void AfxSetAppName(const std::string& name);
ZEMBRIT_API std::string AfxGetAppName();

// The name of the icon a style shows ("warning", "information", ...), or "" for none.
ZEMBRIT_API std::string AfxIconName(unsigned type);

// How a box reads where there is no screen to show it on.
enum class BoxTextForm {
    // "[caption] icon" on a line of its own ("[caption]" for a box without an
    // icon), then the text as it stands, ending in a line feed.
    Shown,
    // "caption: text" on one line: each run of line breaks in the text becomes
    // one blank, and those at either end go. A line of an error stream.
    OneLine,
};

ZEMBRIT_API std::string AfxMessageBoxText(std::string_view caption, std::string_view text,
                                          unsigned type, BoxTextForm form);

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::AfxGetAppName;
using zembrit::AfxIconName;
using zembrit::AfxMessageBox;
using zembrit::AfxMessageBoxText;
using zembrit::AfxSetAppName;
using zembrit::AfxSetMessageBoxHandler;
using zembrit::BoxTextForm;
using zembrit::IDCANCEL;
using zembrit::IDNO;
using zembrit::IDOK;
using zembrit::IDYES;
using zembrit::MB_ICONASTERISK;
using zembrit::MB_ICONERROR;
using zembrit::MB_ICONEXCLAMATION;
using zembrit::MB_ICONHAND;
using zembrit::MB_ICONINFORMATION;
using zembrit::MB_ICONMASK;
using zembrit::MB_ICONQUESTION;
using zembrit::MB_ICONWARNING;
using zembrit::MB_OK;
using zembrit::MB_OKCANCEL;
using zembrit::MB_TYPEMASK;
using zembrit::MB_YESNO;
using zembrit::MessageBoxHandler;
