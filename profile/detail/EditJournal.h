#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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

    void Clear() { m_bytes.clear(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    // Makes the edits on `store`, in order.
    void ApplyTo(CProfile& store) const;
    // The (section, key) pairs given to WriteString, in order: only those
    // may have changed the value of a record read from the file.
    std::vector<std::pair<std::string, std::string>> WrittenPairs() const;

  private:
    enum class Kind : char { writeString, addItem, deleteSection, deleteKey, removeAll };

    // Every edit a program makes passes through here, so they are packed one
    // after the other in one buffer, each its kind and its texts with their
    // lengths, rather than held as objects of their own.
    void Append(Kind kind, std::initializer_list<std::string_view> texts);

    std::string m_bytes;
};
