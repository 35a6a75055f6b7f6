// SPDX-License-Identifier: MIT
#pragma once

namespace zembrit {

// ZEMBRIT_API marks what the shared library exports. The library is built with
// hidden visibility, so every class and function of the public headers carries
// it and nothing else is reachable from outside: the engine, the reader and the
// writer can change without breaking a program linked against an older build.
// A class carries it whole (its type information included), so an exception
// thrown inside the library is caught by its type in the program.
#define ZEMBRIT_API __attribute__((visibility("default")))

}  // namespace zembrit
