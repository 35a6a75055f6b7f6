// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "framework/Wnd.h"

namespace zembrit {

struct DialogResource;

using INT_PTR = std::intptr_t;

// The pixel size of a dialog unit: a quarter of the dialog font's average
// character width across, an eighth of its height down.
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};

// Dialog units to pixels, rounded as the platform rounds them.
RECT MapDialogRect(const RECT& dialogUnits, DialogBaseUnits baseUnits);

// A dialog box built from a dialog template and run modally over its owner,
// which is disabled while it is up. OK ends it with IDOK; Esc and the close
// box with IDCANCEL.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

  public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Shows the box and returns how it was ended, or -1 when the template is missing.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

  protected:
    // Centres the box over its owner.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    WndWindow* CreateWidget(const CREATESTRUCT& cs, QWidget* parent) override;

    DECLARE_MESSAGE_MAP()

  private:
    CWnd* FindOwner() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    CWnd* m_pOwner = nullptr;
    const DialogResource* m_pTemplate = nullptr;  // while DoModal runs
    DialogBaseUnits m_baseUnits;
    int m_nModalResult = -1;
};

}  // namespace zembrit
