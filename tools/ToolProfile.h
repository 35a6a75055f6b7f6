// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/Legacy.h"
#include "profile/ProfileLock.h"

namespace zembrit {

// Throws ToolError unless something exists at `path`.
void RequireExisting(const std::string& path);

// One profile file as a single invocation of the tool reads or changes it:
// loaded from exactly the absolute path given, never created by loading, and
// written only by Save, to that same path, never by the store's own automatic
// save. An empty (0-byte) file is an empty profile; for a writer, only once no
// other process has it open for writing (IsIdleEmptyFile).
class ToolProfile {
  public:
    enum class IfMissing { refuse, create };
    // A writer holds the profile's lock and waits, at most `timeout` when
    // there is one, while another process writes an empty file.
    struct Writer {
        std::optional<ProfileLock::Seconds> timeout;
    };

    // Throws ToolError when the file is missing (unless it may be created) or
    // cannot be read or parsed.
    ToolProfile(const std::string& path, IfMissing ifMissing,
                std::optional<Writer> writer = std::nullopt);

    CProfile& Store() { return m_profile; }
    const CProfile& Store() const { return m_profile; }
    const std::string& Path() const { return m_path; }

    // Reads the file again under the store's edits (CProfile::Reload): the
    // pairs that changed, or why the file cannot be read now.
    std::optional<std::string> Reload(std::vector<ProfileChange>& changes);

    // Merges the store's edits into the file under `lock`, the profile's lock
    // held since before the file was loaded; throws ToolError when it cannot.
    void Save(const ProfileLock& lock);

  private:
    // Whether a file that failed to load is one another process emptied to
    // save it in place, which a writer reads again once it is written.
    bool IsEmptiedWhileWriting(const std::optional<Writer>& writer) const;
    // Sync, again whenever the file was being saved in place meanwhile.
    zembrit::Result<void> Merge(const ProfileLock& lock);

    std::string m_path;
    std::optional<Writer> m_writer;
    CProfile m_profile;
    // An empty file holds no profile to merge with; under the lock it still
    // holds no records, so the whole store is what the merge would write.
    bool m_fromEmptyFile = false;
};

}  // namespace zembrit
