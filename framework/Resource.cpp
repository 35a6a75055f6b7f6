// SPDX-License-Identifier: MIT
#include "framework/Resource.h"

#include <algorithm>

namespace zembrit {

namespace {

template <typename T>
const T* FindById(std::span<const T> table, UINT id) {
    const auto found = std::ranges::find(table, id, &T::id);
    // Among duplicate ids the first entry wins.
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

const MenuResource* AfxFindMenu(UINT id) { return FindById(afxResources.menus, id); }

const AcceleratorResource* AfxFindAccelerators(UINT id) {
    return FindById(afxResources.accelerators, id);
}

const DialogResource* AfxFindDialog(UINT id) { return FindById(afxResources.dialogs, id); }

const IconResource* AfxFindIcon(UINT id) { return FindById(afxResources.icons, id); }

std::optional<std::string> AfxLoadString(UINT id) {
    const StringResource* found = FindById(afxResources.strings, id);
    if (found == nullptr) return std::nullopt;
    // An entry with empty text gives an empty string, not nullopt.
    return std::string(found->text);
}

}  // namespace zembrit
