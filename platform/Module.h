#pragma once

#include <string>

// Full path of the running executable, read from /proc/self/exe; empty when
// the system cannot tell.
std::string AfxGetModuleFileName();
