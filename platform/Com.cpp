// SPDX-License-Identifier: MIT
#include "platform/Com.h"

namespace zembrit {

namespace {
// Counts initialisations per thread, so that calls nest and the runtime stays up until each
// CoInitialize is matched by a CoUninitialize.
thread_local int t_initCount = 0;
}

HRESULT CoInitialize(void* /*reserved*/) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    if (t_initCount > 0) --t_initCount;
}

bool CoIsInitialized() { return t_initCount > 0; }

CComError::CComError(HRESULT status, const std::string& what)
    : std::runtime_error(what), m_hr(status) {}

}  // namespace zembrit
