// SPDX-License-Identifier: MIT
#pragma once

#include "framework/MessageMap.h"
#include "framework/RuntimeClass.h"

namespace zembrit {

// The root of every class that takes messages or commands: it owns the end of
// the message-map chain and the lookup along it.
class CCmdTarget {
  public:
    static const CRuntimeClass classCCmdTarget;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const {
        return GetRuntimeClass()->IsDerivedFrom(pClass);
    }

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of command `nID` and returns TRUE, or returns FALSE when
    // this class and its bases have none. With `pHandlerInfo` set it only
    // reports whether a handler exists, and runs nothing.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();

    // The first entry for (message, id) along the chain, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nID) const;
};

}  // namespace zembrit
