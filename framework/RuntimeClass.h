// SPDX-License-Identifier: MIT
#pragma once

#include "framework/WinTypes.h"

namespace zembrit {

// Run-time class information: a class's name and its base class, queried
// through GetRuntimeClass on an object.
struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    const CRuntimeClass* m_pBaseClass = nullptr;

    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
        // Starts at this, so a class counts as derived from itself; a null argument gives FALSE.
        for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
            if (c == pBaseClass) return TRUE;
        }
        return FALSE;
    }
};

#define RUNTIME_CLASS(className) (&className::class##className)

#define DECLARE_DYNAMIC(className)               \
  public:                                        \
    static const CRuntimeClass class##className; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(className, baseClassName)                                               \
    const CRuntimeClass className::class##className { #className, RUNTIME_CLASS(baseClassName) }; \
    const CRuntimeClass* className::GetRuntimeClass() const { return RUNTIME_CLASS(className); }

}  // namespace zembrit
