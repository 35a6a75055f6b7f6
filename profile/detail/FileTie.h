// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "profile/FileStamp.h"
#include "profile/LoadFailure.h"

namespace zembrit::detail {

// A store's tie to its file: which file, what that file was when the store
// last read or wrote it, whether the store's records came from it, and
// whether what is there now failed to read. It changes only through the
// transitions below, one for each way a store meets its file.
class FileTie {
  public:
    // Points at `path` with nothing read from it: a file to be made, or one
    // that is missing and so an empty profile.
    void Start(std::string path);
    // The records were read from `path`, whose stamp was `stamp` just before.
    void Loaded(std::string path, std::optional<FileStamp> stamp);
    // Reading `path` failed: the records are not the file's, so nothing saves
    // them over it unasked, and a save that replaces it keeps its content.
    void FailedToLoad(std::string path, std::optional<FileStamp> stamp,
                      std::optional<LoadFailure> failure);
    // Reading the file again (Reload, Sync) succeeded, as a Load would have.
    void Reread(std::optional<FileStamp> stamp);
    // Reading the file again failed: the store keeps its records, its edits
    // and its right to save as they were; only the file is now one whose
    // content a save keeps before replacing it.
    void FailedToReread(std::optional<LoadFailure> failure);
    // The store wrote the file, which then had `stamp`.
    void Saved(std::optional<FileStamp> stamp);
    // The store is to be saved at `path` from now on (SaveAs); `sameFile` when
    // that names the file it was tied to, whose content is then still kept.
    void Retarget(std::string path, bool sameFile);

    const std::string& Path() const { return m_path; }
    const std::optional<FileStamp>& Stamp() const { return m_stamp; }
    // Why the last read found the file not to be XML; empty when it did not.
    const std::optional<LoadFailure>& Failure() const { return m_failure; }
    // Whether the records are the file's, or edits of them: false only after
    // a failed Load, until the store reads or writes its file again.
    bool MaySaveOverFile() const { return !m_loadFailed; }
    // Whether a save that replaces the file keeps its content beside it first.
    bool KeepsContentBeforeReplacing() const { return m_unreadable; }

  private:
    std::string m_path;
    std::optional<FileStamp> m_stamp;
    std::optional<LoadFailure> m_failure;
    bool m_loadFailed = false;
    bool m_unreadable = false;  // what is at m_path failed its last read
};

}  // namespace zembrit::detail
