// SPDX-License-Identifier: MIT
#include "app/ChildView.h"

#include "framework/PaintDC.h"
#include "framework/WndClass.h"

namespace zembrit {

// Adjusts the view's class and styles before creation, then answers WM_PAINT without drawing,
// since the class brush has already filled the area.
BEGIN_MESSAGE_MAP(CChildView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CChildView::CChildView() = default;

CChildView::~CChildView() = default;

BOOL CChildView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    // The + 1 is the Win32 form for a system colour used as a class brush, which keeps colour 0
    // distinct from no brush.
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                       LoadCursor(nullptr, IDC_ARROW), COLOR_WINDOW + 1, 0);
    return TRUE;
}

void CChildView::OnPaint() {
    CPaintDC dc(this);  // the background is the whole picture
}

}  // namespace zembrit
