// SPDX-License-Identifier: MIT
#include "profile/detail/FileTie.h"

#include <utility>

namespace zembrit::detail {

// Keeps a store's tie to its file by building the fuller transitions on the simpler ones:
// FailedToLoad goes through Loaded, and Loaded through Start, which resets every field, so flags
// are set after that.
void FileTie::Start(std::string path) {
    *this = FileTie();
    m_path = std::move(path);
}

void FileTie::Loaded(std::string path, std::optional<FileStamp> stamp) {
    Start(std::move(path));
    m_stamp = stamp;
}

void FileTie::FailedToLoad(std::string path, std::optional<FileStamp> stamp,
                           std::optional<LoadFailure> failure) {
    Loaded(std::move(path), stamp);
    m_failure = std::move(failure);
    m_loadFailed = true;
    m_unreadable = true;
}

// The path is moved into the parameter before Start resets this object, so it survives.
void FileTie::Reread(std::optional<FileStamp> stamp) { Loaded(std::move(m_path), stamp); }

void FileTie::FailedToReread(std::optional<LoadFailure> failure) {
    // The stamp and m_loadFailed are deliberately left alone.
    m_failure = std::move(failure);
    m_unreadable = true;
}

void FileTie::Saved(std::optional<FileStamp> stamp) {
    m_stamp = stamp;
    m_loadFailed = false;
    m_unreadable = false;
}

void FileTie::Retarget(std::string path, bool sameFile) {
    m_path = std::move(path);
    if (sameFile) return;
    m_stamp.reset();
    m_loadFailed = false;
    m_unreadable = false;
}

}  // namespace zembrit::detail
