#pragma once

#include <string>
#include <string_view>

// Replaces the whole content of the file at `path`: writes a temporary file
// beside it, flushes it to disk, renames it over the file and flushes the
// directory, so the file holds either the old or the new content, never a mix.
// An existing file keeps its permission bits; a symbolic link keeps pointing
// where it did and the file it names is replaced.
//
// Returns false, with `error` saying why, when the temporary file cannot be
// created; nothing has changed then. Throws CFileException when writing,
// flushing, closing or renaming fails; the old file is intact and the
// temporary file removed.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);
