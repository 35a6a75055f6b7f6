// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "framework/WinTypes.h"

class QIcon;
class QWidget;

namespace zembrit {

// Window classes: the class style, cursor, background and icon a window is
// created with, registered under a name.
using HCURSOR = std::uintptr_t;
using HBRUSH = std::uintptr_t;
using HICON = std::uintptr_t;  // the id of an icon resource

inline constexpr HCURSOR IDC_ARROW = 32512;
// A system colour index plus one stands for the brush of that colour.
inline constexpr HBRUSH COLOR_WINDOW = 5;

struct WNDCLASS {
    UINT style = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    HICON hIcon = 0;
};

// Registers (once) the class with these attributes and returns its name,
// valid for the life of the process.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0,
                                HICON hIcon = 0);

// The class registered under `name`, or null.
const WNDCLASS* AfxFindWndClass(const std::string& name);

// The standard cursor `id`; there is no other module to load cursors from.
HCURSOR LoadCursor(const void* hInstance, HCURSOR id);

// Gives `widget` the cursor, background and icon of its class.
void AfxApplyWndClass(const WNDCLASS& wndClass, QWidget& widget);

// The icon group `id` of the program's resources; a null icon when it has none.
QIcon AfxLoadIcon(UINT id);

}  // namespace zembrit
