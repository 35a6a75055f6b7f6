// SPDX-License-Identifier: MIT
#pragma once

#include "framework/WinTypes.h"

namespace zembrit {

// The framework's standard command, string and window ids.
inline constexpr UINT ID_EDIT_CLEAR = 0xE120;
// Command ids must differ from each other: FindMessageEntry returns the first entry with a
// matching id, so a shared value would hide the later handler.
inline constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_FIND = 0xE124;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
// The values jump from 0xE125 to 0xE128 here, so an id cannot be worked out by counting on from
// its neighbour.
inline constexpr UINT ID_EDIT_REPEAT = 0xE128;
inline constexpr UINT ID_EDIT_REPLACE = 0xE129;
inline constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
inline constexpr UINT ID_WINDOW_SPLIT = 0xE135;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;

inline constexpr UINT ID_INDICATOR_EXT = 0xE700;
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;
inline constexpr UINT ID_INDICATOR_OVR = 0xE704;
inline constexpr UINT ID_INDICATOR_REC = 0xE705;

inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
inline constexpr UINT AFX_IDS_SCSIZE = 0xEF00;
inline constexpr UINT AFX_IDS_SCMOVE = 0xEF01;
inline constexpr UINT AFX_IDS_SCMINIMIZE = 0xEF02;
inline constexpr UINT AFX_IDS_SCMAXIMIZE = 0xEF03;
inline constexpr UINT AFX_IDS_SCNEXTWINDOW = 0xEF04;
inline constexpr UINT AFX_IDS_SCPREVWINDOW = 0xEF05;
inline constexpr UINT AFX_IDS_SCCLOSE = 0xEF06;
inline constexpr UINT AFX_IDS_SCRESTORE = 0xEF12;
inline constexpr UINT AFX_IDS_SCTASKLIST = 0xEF13;

// CFrameWnd::RecalcLayout stretches the direct child with this control id over the client area; a
// child with another id keeps its place.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// Signed, unlike the ids above: converted to UINT, -1 becomes the largest UINT value.
inline constexpr int IDC_STATIC = -1;

}  // namespace zembrit
