// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <optional>

namespace zembrit {

class CWnd;

// Painting on a window while it handles WM_PAINT: begins on construction and
// ends on destruction. Outside WM_PAINT it draws nothing.
class CPaintDC {
  public:
    explicit CPaintDC(CWnd* pWnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    // The painter, or null when the window is not being painted.
    QPainter* GetPainter() { return m_painter ? &*m_painter : nullptr; }

  private:
    std::optional<QPainter> m_painter;
};

}  // namespace zembrit
