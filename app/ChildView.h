// SPDX-License-Identifier: MIT
#pragma once

#include "framework/Wnd.h"

namespace zembrit {

// The main window's client area: blank, in the window colour, with a sunken
// edge and the arrow cursor.
class CChildView : public CWnd {
  public:
    CChildView();
    ~CChildView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  protected:
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};

}  // namespace zembrit
