// SPDX-License-Identifier: MIT
#pragma once

#include "framework/Dialog.h"

namespace zembrit {

// The About box, from dialog template IDD_ABOUTBOX.
class CAboutDlg : public CDialog {
  public:
    CAboutDlg();
    ~CAboutDlg() override;

  protected:
    DECLARE_MESSAGE_MAP()
};

}  // namespace zembrit
