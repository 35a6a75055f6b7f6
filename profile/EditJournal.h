#pragma once

#include <string>
#include <vector>

class CProfile;

// The edits made to a store since it last read or wrote its whole file, in the
// order they were made, so that they can be made again over what the file holds
// by then, each as the operation itself does it.
class EditJournal {
  public:
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void AddItem(const std::string& section, const std::string& key, const std::string& value);
    void DeleteSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void RemoveAll();

    void Clear() { m_edits.clear(); }
    bool IsEmpty() const { return m_edits.empty(); }
    // Makes the edits on `store`, in order.
    void ApplyTo(CProfile& store) const;

  private:
    struct Edit {
        enum class Kind { writeString, addItem, deleteSection, deleteKey, removeAll };
        Kind kind;
        std::string section;
        std::string key;
        std::string value;
    };

    // Everything before a RemoveAll is gone whatever the file holds, so it is forgotten.
    std::vector<Edit> m_edits;
};
