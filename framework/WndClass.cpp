// SPDX-License-Identifier: MIT
#include "framework/WndClass.h"

#include <QIcon>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <map>
#include <sstream>

#include "framework/Resource.h"

namespace zembrit {

namespace {

std::map<std::string, WNDCLASS>& Registry() {
    // Entries are not erased and a map does not move them, so the names and pointers handed out
    // stay valid.
    static std::map<std::string, WNDCLASS> classes;
    return classes;
}

}  // namespace

const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                                HICON hIcon) {
    std::ostringstream name;
    // Style 3, IDC_ARROW, COLOR_WINDOW + 1 and no icon give "Afx:3:7f00:6:0". Equal attributes
    // give the same name, so try_emplace finds the existing entry.
    name << std::hex << "Afx:" << nClassStyle << ':' << hCursor << ':' << hbrBackground << ':'
         << hIcon;
    const auto [entry, added] =
        Registry().try_emplace(name.str(), WNDCLASS{nClassStyle, hCursor, hbrBackground, hIcon});
    return entry->first.c_str();
}

const WNDCLASS* AfxFindWndClass(const std::string& name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : &found->second;
}

HCURSOR LoadCursor(const void* /*hInstance*/, HCURSOR id) { return id; }

void AfxApplyWndClass(const WNDCLASS& wndClass, QWidget& widget) {
    if (wndClass.hCursor == IDC_ARROW) widget.setCursor(Qt::ArrowCursor);
    if (wndClass.hbrBackground == COLOR_WINDOW + 1) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        widget.setPalette(palette);
        // Without this, Qt leaves a child widget's background unpainted and the new colour would
        // not show.
        widget.setAutoFillBackground(true);
    }
    if (wndClass.hIcon != 0) widget.setWindowIcon(AfxLoadIcon(static_cast<UINT>(wndClass.hIcon)));
}

QIcon AfxLoadIcon(UINT id) {
    QIcon icon;
    if (const IconResource* resource = AfxFindIcon(id)) {
        for (const std::string_view image : resource->images) {
            icon.addFile(QString::fromUtf8(image.data(), static_cast<qsizetype>(image.size())));
        }
    }
    return icon;
}

}  // namespace zembrit
