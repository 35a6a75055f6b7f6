// SPDX-License-Identifier: MIT
#include "platform/FileException.h"

#include <cstring>

namespace zembrit {

namespace {
// Builds the exception's message from the file name and the system's text for the error, while
// cause, errno and name stay readable as fields.
std::string Describe(int osError, const std::string& fileName) {
    return fileName + ": " + std::strerror(osError);
}
}  // namespace

CFileException::CFileException(Cause cause, int osError, const std::string& fileName)
    : std::runtime_error(Describe(osError, fileName)),
      m_cause(cause),
      m_lOsError(osError),
      m_strFileName(fileName) {}

}  // namespace zembrit
