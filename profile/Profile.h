#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Com.h"
#include "framework/FileException.h"
#include "framework/MessageBox.h"
#include "profile/PathFunctions.h"
#include "profile/ProfileIndex.h"
#include "profile/ProfileItem.h"
#include "profile/ProfileItems.h"

class XmlDocument;

// An application's settings: an ordered list of (section, key, value) records
// kept in an XML file. Names compare with ASCII letters folded; lookups act on
// the first matching record in store order.
class CProfile {
  public:
    CProfile();
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Editing, in memory only.
    void RemoveAll();
    void AddItem(const std::string& section, const std::string& key, std::string value);
    bool WriteString(const std::string& section, const std::string& key, std::string value);
    bool WriteInt(const std::string& section, const std::string& key, int value);
    void DeleteSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

    // Reading.
    // The first record of the pair, or null when there is none.
    const CProfileItem* Find(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue = {}) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::vector<std::string> GetSectionNames() const;
    std::vector<std::string> GetKeyNames(const std::string& section) const;
    std::size_t GetCount() const;
    const CProfileItem& GetItem(std::size_t index) const;  // std::out_of_range past the end

    // The file.
    bool Load(const std::string& name);
    // Loads the file at exactly `path`, which is not resolved: a missing file is
    // an empty profile, and nothing is ever created. Otherwise as Load.
    bool LoadFile(const std::string& path);
    // Empties the store and points it at exactly `path`, which is neither read
    // nor written here: the next Save replaces whatever is there. For a file
    // that holds no profile yet, such as an empty one just made.
    void StartFile(const std::string& path);
    bool Save();
    bool SaveAs(const std::string& name);
    std::string ResolvePath(const std::string& name);
    const std::string& GetFile() const { return m_strFile; }
    // Why the last Load or Save failed, naming the file and, where there is
    // one, the record or the place in the file.
    const std::string& GetErrorText() const { return m_strError; }

    // Diagnosis: the records in a message box.
    void DumpAll() const;
    void DumpSection(const std::string& section) const;

    bool m_bAutoSave = true;

  private:
    struct SectionGroup {
        const std::string* name;  // spelled as its first record has it
        const ProfileIndex::Positions* positions;
    };
    // The named sections in order of first occurrence, each with its records.
    std::vector<SectionGroup> GroupBySection() const;

    // Where a save keeps the content of a file that failed to load, before replacing it.
    std::string BadCopyPath() const { return m_strFile + ".bad"; }
    // Replaces the records with those of the file at m_strFile; false after telling why.
    bool ReadFile();
    // Reads and indexes the file's records; false after telling why.
    bool ReadRecords(XmlDocument& document);
    void RemovePositions(const ProfileIndex::Positions& positions);
    void Compact() const;
    // Hands the document to `write` piece by piece, in order. Stops with false
    // at a record that XML cannot carry.
    bool WriteDocument(const std::function<void(std::string_view)>& write) const;
    // Finds the first record in store order that XML cannot carry, and says which and why.
    bool FindUnwritable(std::string& why) const;
    // Visits the records in store order.
    template <typename Visit>
    void ForEachItem(Visit visit) const {
        m_items.ForEach(visit);
    }

    // Removed records leave holes until the next access by position closes
    // them up, so deleting stays linear in the records deleted.
    mutable ProfileItems m_items;
    mutable ProfileIndex m_index{m_items};
    std::string m_strFile;
    std::string m_strError;
    bool m_bInResolve = false;
    bool m_bAddMissing = true;
    bool m_bLoadFailed = false;  // the file at m_strFile could not be read
};
