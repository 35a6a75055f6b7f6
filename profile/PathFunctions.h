// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace zembrit {

// POSIX paths: directories end at the last '/', the extension starts at the
// last '.' after it (the dot included), the title lies between.
ZEMBRIT_API std::string GetModulePath();
ZEMBRIT_API std::string GetPathFileName(const std::string& path);
ZEMBRIT_API std::string GetPathTitle(const std::string& path);
ZEMBRIT_API std::string GetPathDirectory(const std::string& path);
ZEMBRIT_API std::string GetPathExtension(const std::string& path);
ZEMBRIT_API std::string ReplacePathExtension(const std::string& path, const std::string& extension);
// Makes `directory` end in '/'; an empty text becomes "/".
ZEMBRIT_API void AddTrailingBackslash(std::string& directory);

// The path of a file kept beside the file at `path` and named after it (a
// temporary, a lock): `prefix` + its file name + `suffix`. Where that name
// would be longer than a file name may be, the file name gives way to 16 hex
// digits of a hash of it, so that every file whose own name fits has such
// files too, and each name of them always derives the same one.
ZEMBRIT_API std::string DerivedFilePath(const std::string& path, std::string_view prefix,
                                        std::string_view suffix);

// As many symbolic links as the system itself follows in one path.
inline constexpr int kMaxLinksFollowed = 40;
// Where the symbolic link at `path` points, a relative target taken from the
// link's own directory; nothing when `path` is not a link. The target need not exist.
ZEMBRIT_API std::optional<std::string> SymbolicLinkTarget(const std::string& path);

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::AddTrailingBackslash;
using zembrit::GetModulePath;
using zembrit::GetPathDirectory;
using zembrit::GetPathExtension;
using zembrit::GetPathFileName;
using zembrit::GetPathTitle;
using zembrit::ReplacePathExtension;
