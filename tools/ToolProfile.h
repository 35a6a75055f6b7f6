#pragma once

#include <string>

#include "profile/Profile.h"

// Throws ToolError unless something exists at `path`.
void RequireExisting(const std::string& path);

// One profile file as a single invocation of the tool reads or changes it:
// loaded from exactly the absolute path given, never created by loading, and
// written only by Save, to that same path, never by the store's own automatic
// save. An empty (0-byte) file is an empty profile.
class ToolProfile {
  public:
    enum class IfMissing { refuse, create };

    // Throws ToolError when the file is missing (unless it may be created) or
    // cannot be read or parsed.
    ToolProfile(const std::string& path, IfMissing ifMissing);

    CProfile& Store() { return m_profile; }
    const CProfile& Store() const { return m_profile; }
    const std::string& Path() const { return m_path; }

    // Replaces the file with the store's records; throws ToolError when it cannot.
    void Save();

  private:
    std::string m_path;
    CProfile m_profile;
};
