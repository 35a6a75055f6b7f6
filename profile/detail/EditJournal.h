#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CProfile;

// The edits made to a store since it last read or wrote its whole file, in the
// order they were made, so that they can be made again over what the file holds
// by then, each as the operation itself does it. A pair written again, with no
// deletion since it was last written, only takes the new value into that
// earlier write: made again, the later write would only set the record the
// earlier one set or appended. So a store that keeps writing the same pairs
// holds one edit for each of them, however long it runs between saves.
class EditJournal {
  public:
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void AddItem(const std::string& section, const std::string& key, const std::string& value);
    void DeleteSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void RemoveAll();

    void Clear();
    bool IsEmpty() const { return m_bytes.empty(); }
    // Makes the edits on `store`, in order.
    void ApplyTo(CProfile& store) const;

  private:
    enum class Kind : char { writeString, addItem, deleteSection, deleteKey, removeAll };

    // Every edit a program makes passes through here, so they are packed one
    // after the other in one buffer, each its kind and its texts with their
    // lengths, rather than held as objects of their own.
    void Append(Kind kind, std::initializer_list<std::string_view> texts);
    // Forgets which pairs were written: a deletion may have removed the
    // records those writes set, so the next write of a pair is an edit of its own.
    void ForgetWrites() { m_writeOf.clear(); }

    std::string m_bytes;
    // The value each write sets, found by the number packed with the write.
    std::vector<std::string> m_values;
    // For each pair as spelled when written, the number of its last write's value.
    std::unordered_map<std::string, std::uint64_t> m_writeOf;
};
