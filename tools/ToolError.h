// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace zembrit {

// How an invocation ends, as scripts see it.
enum class ExitCode : int {
    success = 0,
    noMatch = 1,  // get, or delete, found no such section or key
    failure = 2,  // a usage error, or a file that cannot be read, parsed or written
};

// A failure the tool reports as one line on stderr; it then exits with ExitCode::failure.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zembrit
