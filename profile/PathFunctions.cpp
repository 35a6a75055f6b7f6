// SPDX-License-Identifier: MIT
#include "profile/PathFunctions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "platform/Module.h"

namespace zembrit {

using namespace detail;

namespace {

struct PathParts {
    std::string directory;  // up to and including the last '/'
    std::string title;
    std::string extension;  // from the last '.' of the file name, dot included
};

// The three parts joined give `path` back unchanged. "/a/b.tar.gz" splits into "/a/", "b.tar" and
// ".gz"; ".profile" has an empty title and is all extension.
PathParts SplitPath(const std::string& path) {
    PathParts parts;
    const auto slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.directory = path.substr(0, nameStart);
    const auto dot = path.rfind('.');
    // A dot before the file name belongs to a directory: "/app.d/main" has no extension.
    const std::size_t extensionStart =
        (dot == std::string::npos || dot < nameStart) ? path.size() : dot;
    parts.title = path.substr(nameStart, extensionStart - nameStart);
    parts.extension = path.substr(extensionStart);
    return parts;
}

// 64-bit FNV-1a, in hex: fixed, so that every program and version derives the same names.
std::string NameHash(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325;
    // Bytes are taken as unsigned, or those from 0x80 up would be sign-extended and change the
    // hash.
    for (const unsigned char c : name) hash = (hash ^ c) * 0x100000001b3;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace

std::string GetModulePath() { return AfxGetModuleFileName(); }

std::string GetPathFileName(const std::string& path) {
    const PathParts parts = SplitPath(path);
    return parts.title + parts.extension;
}

std::string GetPathTitle(const std::string& path) { return SplitPath(path).title; }

std::string GetPathDirectory(const std::string& path) { return SplitPath(path).directory; }

std::string GetPathExtension(const std::string& path) { return SplitPath(path).extension; }

// `extension` brings its own dot, and an empty one removes the old extension.
std::string ReplacePathExtension(const std::string& path, const std::string& extension) {
    const PathParts parts = SplitPath(path);
    return parts.directory + parts.title + extension;
}

void AddTrailingBackslash(std::string& directory) {
    if (directory.empty() || directory.back() != '/') directory += '/';
}

std::string DerivedFilePath(const std::string& path, std::string_view prefix,
                            std::string_view suffix) {
    const std::string fileName = GetPathFileName(path);
    std::string derived = std::string(prefix) + fileName + std::string(suffix);
    // The limit is on the file name alone, in bytes, so the directory is not counted. With a
    // NAME_MAX of 255, a 250-byte name plus "." and ".lock" makes 256 and is hashed, giving 22.
    if (derived.size() > NAME_MAX) {
        derived = std::string(prefix) + NameHash(fileName) + std::string(suffix);
    }
    return GetPathDirectory(path) + derived;
}

std::optional<std::string> SymbolicLinkTarget(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself, where stat would follow it and never report one.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // The link may have gone since lstat; this also keeps front() below off an empty string.
    if (length <= 0) return std::nullopt;
    // readlink writes no terminating NUL, so its count alone tells where the target ends.
    target.resize(static_cast<std::size_t>(length));
    // Only this one link is resolved and ".." stays: "/etc/app/conf" pointing to "../x" gives
    // "/etc/app/../x".
    if (target.front() != '/') target.insert(0, GetPathDirectory(path));
    return target;
}

}  // namespace zembrit
