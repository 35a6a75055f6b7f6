// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

#include "platform/Export.h"

namespace zembrit {

// A failure while a file was written, flushed, closed or renamed.
class ZEMBRIT_API CFileException : public std::runtime_error {
  public:
    enum Cause { generic, accessDenied, diskFull, badPath };

    CFileException(Cause cause, int osError, const std::string& fileName);

    Cause m_cause;
    int m_lOsError;  // errno
    std::string m_strFileName;
};

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::CFileException;
