// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace zembrit::detail {

// Full path of the running executable, read from /proc/self/exe; empty when
// the system cannot tell.
std::string AfxGetModuleFileName();

}  // namespace zembrit::detail
