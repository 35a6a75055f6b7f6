// SPDX-License-Identifier: MIT
#include "framework/Dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "framework/ModalWindow.h"
#include "framework/QtText.h"
#include "framework/Resource.h"
#include "framework/WinApp.h"
#include "framework/WndClass.h"
#include "framework/WndWidgets.h"
#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// The size the window system gives a SS_ICON static: that of a standard icon.
constexpr int kIconSize = 32;

// Rounds to the nearest integer, halves away from zero, for a positive denominator: 7 * 6 / 4 is
// (42 + 2) / 4 = 11, and -7 * 6 / 4 gives -11. The product is widened first so that it cannot
// overflow an int.
int MulDiv(int number, int numerator, int denominator) {
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

// "MS Shell Dlg" names the system's dialog font, not a font of its own.
QFont DialogFont(const DialogResource& dialog) {
    QFont font = QApplication::font();
    if (dialog.fontName != "MS Shell Dlg" && dialog.fontName != "MS Shell Dlg 2") {
        font.setFamily(ToQString(dialog.fontName));
    }
    // A point size of 0 keeps the size of the application font.
    if (dialog.pointSize != 0) font.setPointSize(dialog.pointSize);
    // Weight 0 means unspecified and becomes normal; other values are held within 100 to 900, so
    // 1000 becomes 900.
    const int weight =
        dialog.weight == 0 ? QFont::Normal : std::clamp<int>(dialog.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(dialog.italic);
    return font;
}

// Averages the 52 letters with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1) / 2 =
// 7, for a true average of 6.5.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

// QRect takes a width and height where RECT holds edges: {10, 20, 60, 34} becomes 50 by 14 at (10,
// 20).
QRect ToQRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

QWidget* CreateControl(const DialogItemResource& item, QDialog& dialog) {
    if (item.windowClass == "BUTTON") {
        auto* button = new QPushButton(ToQString(item.text), &dialog);  // owned by the dialog
        // The low four bits of the style hold the kind of button, so they are compared as a whole,
        // not tested as flags.
        button->setDefault((item.style & 0x0F) == BS_DEFPUSHBUTTON);
        QObject::connect(
            button, &QPushButton::clicked, &dialog,
            [&dialog, id = static_cast<UINT>(item.id)] { AfxSendCommand(&dialog, id); });
        return button;
    }
    auto* label = new QLabel(&dialog);  // owned by the dialog
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        label->setPixmap(AfxLoadIcon(item.iconId).pixmap(kIconSize, kIconSize));
    } else {
        // Without this, QLabel would guess the format and could render template text as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(ToQString(item.text));
    }
    return label;
}

}  // namespace

// With base units of 6 by 13, a width of 50 becomes 300 / 4 = 75 pixels and a height of 14 becomes
// 182 / 8 = 22.75, rounded to 23.
RECT MapDialogRect(const RECT& dialogUnits, DialogBaseUnits baseUnits) {
    return {MulDiv(dialogUnits.left, baseUnits.cx, 4), MulDiv(dialogUnits.top, baseUnits.cy, 8),
            MulDiv(dialogUnits.right, baseUnits.cx, 4),
            MulDiv(dialogUnits.bottom, baseUnits.cy, 8)};
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CWnd* CDialog::FindOwner() const {
    return m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
}

INT_PTR CDialog::DoModal() {
    m_pTemplate = AfxFindDialog(m_nIDTemplate);
    if (m_pTemplate == nullptr) return -1;
    const DialogResource& dialog = *m_pTemplate;
    // Must come before the window is created: both the area below and the controls placed in
    // CreateWidget are scaled by these units.
    m_baseUnits = BaseUnitsOf(DialogFont(dialog));
    const RECT area = MapDialogRect(dialog.place.Rect(), m_baseUnits);
    const std::string caption(dialog.caption);
    m_pOwner = FindOwner();
    // Cleared on each run, so that a result from an earlier DoModal cannot be returned again.
    m_nModalResult = -1;
    if (!CreateEx(dialog.exStyle, nullptr, caption.c_str(), dialog.style, area, nullptr, 0)) {
        m_pTemplate = nullptr;
        return -1;
    }
    // The cast relies on CreateWidget making a DialogWidget; an override has to return a QDialog
    // as well.
    auto& widget = static_cast<QDialog&>(*GetSafeHwnd());
    QWidget* owner = m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr;
    AfxPrepareModalWindow(widget, owner);
    OnInitDialog();
    {
        // The block ends before DestroyWindow, so the owner is enabled again while the box still
        // exists.
        const ScopedDisable ownerDisabled(owner);
        widget.exec();
    }
    DestroyWindow();
    m_pTemplate = nullptr;
    return m_nModalResult;
}

WndWindow* CDialog::CreateWidget(const CREATESTRUCT& /*cs*/, QWidget* /*parent*/) {
    auto* dialog = new DialogWidget;  // deleted by DestroyWindow
    dialog->setFont(DialogFont(*m_pTemplate));
    dialog->setWindowModality(Qt::ApplicationModal);
    for (const DialogItemResource& item : m_pTemplate->items) {
        QWidget* control = CreateControl(item, *dialog);
        const QRect place = ToQRect(MapDialogRect(item.place.Rect(), m_baseUnits));
        control->setGeometry(place);
        // An icon keeps its standard size whatever size the template gives; only its position is
        // taken from there.
        if ((item.style & SS_TYPEMASK) == SS_ICON && item.windowClass == "STATIC") {
            control->resize(kIconSize, kIconSize);
        }
        control->setFocusPolicy((item.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::NoFocus);
        control->setProperty("dlgCtrlId", item.id);
        control->setVisible((item.style & WS_VISIBLE) != 0);
    }
    return dialog;
}

BOOL CDialog::OnInitDialog() {
    CenterWindow(m_pOwner);
    return TRUE;
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The result is stored before done() ends the event loop, because DoModal returns this member and
// not the value of exec(). Without a dialog widget the cast gives null and only the result is
// kept.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (auto* dialog = dynamic_cast<QDialog*>(GetSafeHwnd())) dialog->done(nResult);
}

}  // namespace zembrit
