// SPDX-License-Identifier: MIT
#pragma once

#include "framework/WinTypes.h"

namespace zembrit {

// Ids of Zembrit's own resources.
inline constexpr UINT IDR_MAINFRAME = 128;  // menu, accelerators, title string, icon
inline constexpr UINT IDD_ABOUTBOX = 100;

}  // namespace zembrit
