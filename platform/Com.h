// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Export.h"

namespace zembrit {

// The component-object runtime the XML document needs: initialised per thread,
// counted, as callers of the document expect.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// S_OK on the first call of a thread, S_FALSE on nested ones.
ZEMBRIT_API HRESULT CoInitialize(void* reserved);
ZEMBRIT_API void CoUninitialize();
ZEMBRIT_API bool CoIsInitialized();

// The runtime started on this thread for as long as the scope lives.
class ComScope {
  public:
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// A failing call of the XML document after it was created.
class ZEMBRIT_API CComError : public std::runtime_error {
  public:
    CComError(HRESULT status, const std::string& what);
    HRESULT Error() const { return m_hr; }

  private:
    HRESULT m_hr;
};

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::CComError;
using zembrit::CoInitialize;
using zembrit::CoIsInitialized;
using zembrit::CoUninitialize;
using zembrit::E_OUTOFMEMORY;
using zembrit::HRESULT;
using zembrit::S_FALSE;
using zembrit::S_OK;
