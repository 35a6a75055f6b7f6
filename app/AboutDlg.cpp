// SPDX-License-Identifier: MIT
#include "app/AboutDlg.h"

#include "res/Resource.h"

namespace zembrit {

// Binds the dialog to template IDD_ABOUTBOX; its empty message map leaves handling to CDialog.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

}  // namespace zembrit
