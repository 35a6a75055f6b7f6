// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/WinTypes.h"

namespace zembrit {

// The resources a program carries, as data compiled into it. The program's
// resource library defines `afxResources`; the window classes look their
// menus, accelerators, dialogs, strings and icons up there by id.

// Menu items in their resource order: a pop-up's items follow it, and the last
// item of each level carries MF_END. A separator is an item with id 0 and no text.
inline constexpr WORD MF_POPUP = 0x0010;
inline constexpr WORD MF_END = 0x0080;

struct MenuItemResource {
    WORD flags = 0;
    UINT id = 0;
    std::string_view text;
};

struct MenuResource {
    UINT id = 0;
    std::span<const MenuItemResource> items;
};

// Accelerator flags and the virtual keys the tables use.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_F6 = 0x75;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;  // a virtual key; letters and digits are their upper-case characters
    WORD cmd = 0;
};

struct AcceleratorResource {
    UINT id = 0;
    std::span<const ACCEL> entries;
};

// Where a dialog or one of its controls stands, in dialog units: its top
// left corner and its size.
struct DialogUnitsRect {
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;

    RECT Rect() const { return {x, y, x + cx, y + cy}; }
};

// One control of a dialog template.
struct DialogItemResource {
    std::string_view windowClass;  // "BUTTON" or "STATIC"
    DWORD style = 0;
    DWORD exStyle = 0;
    DialogUnitsRect place;
    int id = 0;
    std::string_view text;
    UINT iconId = 0;  // the icon a SS_ICON static shows
};

struct DialogResource {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    DialogUnitsRect place;
    std::string_view caption;
    std::string_view fontName;
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    BYTE charset = 0;
    std::span<const DialogItemResource> items;
};

struct StringResource {
    UINT id = 0;
    std::string_view text;
};

// An icon group: the paths of its images in the program's Qt resources,
// one file holding them all and the single sizes the window system shows.
struct IconResource {
    UINT id = 0;
    std::string_view iconFile;
    std::span<const std::string_view> images;
};

struct VersionString {
    std::string_view name;
    std::string_view value;
};

struct VersionResource {
    WORD fileVersion[4] = {};
    WORD productVersion[4] = {};
    DWORD fileFlagsMask = 0;
    DWORD fileFlags = 0;
    DWORD fileOS = 0;
    DWORD fileType = 0;
    DWORD fileSubtype = 0;
    std::string_view blockKey;
    WORD language = 0;
    WORD codePage = 0;
    std::span<const VersionString> strings;
};

// The version block's own name for the system the program is built for.
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;  // NOLINT(bugprone-reserved-identifier)
inline constexpr DWORD VFT_APP = 0x00000001;

struct ResourceModule {
    std::span<const MenuResource> menus;
    std::span<const AcceleratorResource> accelerators;
    std::span<const DialogResource> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionResource* version = nullptr;
};

extern const ResourceModule afxResources;

const MenuResource* AfxFindMenu(UINT id);
const AcceleratorResource* AfxFindAccelerators(UINT id);
const DialogResource* AfxFindDialog(UINT id);
const IconResource* AfxFindIcon(UINT id);
// The string with this id, or nothing when the table has none.
std::optional<std::string> AfxLoadString(UINT id);

}  // namespace zembrit
