// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "profile/FileStamp.h"

namespace zembrit::detail {

// Replaces the whole content of the file at `path`: writes a temporary file
// beside it, flushes it to disk, exchanges it with the file and flushes the
// directory, so the file holds either the old or the new content, never a mix.
// An existing file keeps its permission bits and, where the process may give
// them, its owner and group; a symbolic link keeps pointing where it did and
// the file it names is replaced. Another hard link to the file keeps the old
// content. A character device is written in place instead, as it has no
// content to replace.
//
// Temporary files are named ".NAME.<digits>.tmp" and hidden, so they are never
// taken for the file itself (where that name would be too long, NAME gives way
// to a hash of it: DerivedFilePath). Each is locked while its save runs; a save
// first removes those of the same file that nobody holds locked, left by a
// process that was killed while saving.
//
// Returns false, with `error` saying why, when nothing may or can be written:
// the system cannot tell what is at `path`, a directory or another special
// file stands there, the process has no right to write the file, or the
// temporary file cannot be created; nothing has changed then. Throws
// CFileException when writing, flushing, closing, renaming or flushing the
// directory fails; the old file is back in place and the temporary file
// removed. (Only where the file system cannot exchange two files does a failed
// directory flush leave the new content in place; it is still reported.)
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error,
                        FileStamp* written = nullptr);

// Hands each piece of the content, in order, to `write`. Returns false, with
// `error` saying why, to abandon the save.
using ContentWriter =
    std::function<bool(const std::function<void(std::string_view)>& write, std::string& error)>;
// As above, with the content written piece by piece as `writeContent` produces
// it, so that it never has to be held whole. When `writeContent` abandons the
// save, this returns false with its error; what it throws passes to the
// caller. Either way the old file is left as it was. On success `written`,
// when given, gets the stamp of the file this call wrote, taken from its own
// descriptor before it is put in place: a file another program puts at `path`
// a moment later is never taken for it.
bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent,
                        std::string& error, FileStamp* written = nullptr);

// Replaces whatever is named `copyPath` (a symbolic link there is replaced,
// never followed) with a copy of the regular file at `path`, made like the
// temporary of ReplaceFileContent and given that file's permission bits,
// owner and group. True, with nothing done, when no regular file is at
// `path`; false, with `error` saying why, when it cannot be read, `copyPath`
// is a directory or a name too long for the system, or the copy cannot be
// created.
bool KeepCopyOfFile(const std::string& path, const std::string& copyPath, std::string& error);

}  // namespace zembrit::detail
