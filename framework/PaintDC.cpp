// SPDX-License-Identifier: MIT
#include "framework/PaintDC.h"

#include "framework/Wnd.h"
#include "framework/WndWidgets.h"

namespace zembrit {

CPaintDC::CPaintDC(CWnd* pWnd) {
    QWidget* widget = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    const auto* window = dynamic_cast<const WndWindow*>(widget);
    if (window != nullptr && window->IsPainting()) m_painter.emplace(widget);
}

}  // namespace zembrit
