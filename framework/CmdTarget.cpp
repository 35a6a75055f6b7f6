// SPDX-License-Identifier: MIT
#include "framework/CmdTarget.h"

namespace zembrit {

// Finds and runs command handlers along the chain of message maps, from an object's own class down
// to this root, whose map is empty. The virtual GetMessageMap picks the start of the chain, and
// FindMessageEntry walks it. OnCmdMsg then runs the entry found or, if given a handler info, only
// names the target.
const CRuntimeClass CCmdTarget::classCCmdTarget{"CCmdTarget", nullptr};

const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return &classCCmdTarget; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr}};
    static const AFX_MSGMAP map{nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // A null pfn ends a table, so a map without that last entry would be read past its end.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            // The id counts for WM_COMMAND alone; other messages match on their number.
            if (entry->nMessage == nMessage && (nMessage != WM_COMMAND || entry->nID == nID)) {
                return entry;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* /*pExtra*/, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode != CN_COMMAND) {
        return FALSE;  // no class of this framework answers state queries itself
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, nID);
    if (entry == nullptr) return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
    } else {
        entry->pfn(*this, 0, 0);
    }
    return TRUE;
}

}  // namespace zembrit
