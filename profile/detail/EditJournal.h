// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zembrit {
class CProfile;
}  // namespace zembrit

namespace zembrit::detail {

// The edits made to a store since it last read or wrote its whole file, in the
// order they were made, so that they can be made again over what the file holds
// by then, each as the operation itself does it. A write that sets the record
// an earlier write set or appended, with no deletion since, only gives that
// earlier write its value: made again, it would set nothing else. So a store
// that keeps writing the same pairs holds one edit for each of them, however
// long it runs between saves.
class EditJournal {
  public:
    static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

    // `record` is the position in the store of the record the write sets or
    // appends, kNoRecord when it does neither.
    void WriteString(const std::string& section, const std::string& key, const std::string& value,
                     std::size_t record);
    void AddItem(const std::string& section, const std::string& key, const std::string& value);
    void DeleteSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void RemoveAll();

    void Clear();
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

  public:
    // Forgets which records the writes set, as their positions no longer hold
    // (a deletion, or records taken from another store): the next write of
    // each pair is an edit of its own.
    void ForgetWrites() { m_writeAt.clear(); }

  private:
    std::string m_bytes;
    std::uint32_t m_writes = 0;  // the writes packed in m_bytes
    // For each record position, 1 + the number of the write that set it, or 0.
    std::vector<std::uint32_t> m_writeAt;
    // The value of a write that a later write of its record replaced, by the write's number.
    std::unordered_map<std::uint32_t, std::string> m_laterValues;
};

}  // namespace zembrit::detail
