// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zembrit::detail {

// The whole content of the regular file at `path`, read at once; false when
// nothing can be read there or the file changes size while it is read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Whether the regular file at `path` holds exactly `bytes`, read a piece at a
// time so that a large file is never held twice.
bool FileHolds(const std::string& path, std::string_view bytes);

}  // namespace zembrit::detail
