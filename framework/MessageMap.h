// SPDX-License-Identifier: MIT
#pragma once

#include "framework/WinTypes.h"

namespace zembrit {

// Message maps: each class that handles messages or commands lists them in a
// table, chained to its base class's table. A message is dispatched to the
// first entry for it found from the most derived class towards the root.

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COMMAND = 0x0111;

// Notification codes for commands: run it, or ask for its menu state.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget;

// Calls one handler with the message's parameters unpacked to its signature.
using AFX_PMSG = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage = 0;
    UINT nID = 0;  // the command id of a WM_COMMAND entry
    AFX_PMSG pfn = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)() = nullptr;
    const AFX_MSGMAP_ENTRY* lpEntries = nullptr;  // ends with an entry whose pfn is null
};

// Filled in by a command lookup that only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

namespace afx {

template <typename>
struct MemberClass;
template <typename C, typename R, typename... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <auto Fn>
using ClassOf = typename MemberClass<decltype(Fn)>::type;

template <auto Fn>
LRESULT CallVoid(CCmdTarget& target, WPARAM, LPARAM) {
    (static_cast<ClassOf<Fn>&>(target).*Fn)();
    return 0;
}

// WM_CREATE's lParam is the CREATESTRUCT the window is made from, as the
// message is defined: a pointer that crosses as an integer, once per window.
template <auto Fn>
LRESULT CallCreate(CCmdTarget& target, WPARAM, LPARAM lParam) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the pointer WM_CREATE carries
    auto* cs = reinterpret_cast<LPCREATESTRUCT>(lParam);
    return (static_cast<ClassOf<Fn>&>(target).*Fn)(cs);
}

// Qt does not tell a widget which one had the focus before it: no old window.
template <auto Fn>
LRESULT CallSetFocus(CCmdTarget& target, WPARAM, LPARAM) {
    (static_cast<ClassOf<Fn>&>(target).*Fn)(nullptr);
    return 0;
}

template <auto Fn>
LRESULT CallSize(CCmdTarget& target, WPARAM wParam, LPARAM lParam) {
    const auto width = static_cast<int>(lParam & 0xFFFF);
    const auto height = static_cast<int>((lParam >> 16) & 0xFFFF);
    (static_cast<ClassOf<Fn>&>(target).*Fn)(static_cast<UINT>(wParam), width, height);
    return 0;
}

}  // namespace afx

#define DECLARE_MESSAGE_MAP()                         \
  protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();     \
                                                      \
  public:                                             \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
  private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                   \
    { 0, 0, nullptr }                                                       \
    }                                                                       \
    ;                                                                       \
    static const AFX_MSGMAP map{&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                            \
    }

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, (id), &afx::CallVoid<&ThisClass::memberFxn>},
#define ON_WM_CREATE() {WM_CREATE, 0, &afx::CallCreate<&ThisClass::OnCreate>},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, &afx::CallSetFocus<&ThisClass::OnSetFocus>},
#define ON_WM_PAINT() {WM_PAINT, 0, &afx::CallVoid<&ThisClass::OnPaint>},
#define ON_WM_SIZE() {WM_SIZE, 0, &afx::CallSize<&ThisClass::OnSize>},

}  // namespace zembrit
