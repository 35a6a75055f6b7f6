// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/SectionName.h"
#include "profile/detail/NameTable.h"
#include "profile/detail/PositionList.h"

namespace zembrit::detail {

class ProfileItems;

// Finds records by name without scanning the store: for each section, the
// positions of its records in store order and the first record of each of its
// keys. Names match by the store's name rule. Keeping each section's keys apart
// keeps the lookups of one section close together in memory. Positions index
// the store's records, which the index reads but never changes; the store
// reports every append, removal and move.
class ProfileIndex {
  public:
    // 32 bits, as in the key tables: half the memory of a million records' positions.
    using Positions = PositionList;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit ProfileIndex(const ProfileItems& items) : m_items(items) {}

    void Clear();
    // Exchanges what the two indexes hold, once their stores have exchanged records.
    void SwapEntries(ProfileIndex& other) noexcept {
        m_sections.swap(other.m_sections);
        std::swap(m_sectionNumbers, other.m_sectionNumbers);
        std::swap(m_last, other.m_last);
    }
    // The record at `position` was just appended.
    void Add(std::size_t position);
    // The records from `first` up to the end were just appended, in store order.
    void AddFrom(std::size_t first);
    // The records from `first` up to `end`, all of one section, were just appended.
    void AddRun(std::size_t first, std::size_t end);

    std::size_t FindFirst(std::string_view section, std::string_view key) const;

    class Lookup;
    // FindFirst, keeping what it found so that a record appended for a missing
    // key is indexed without looking the pair up again. Good until the next edit.
    Lookup Look(std::string_view section, std::string_view key);
    // The record at `position` was just appended, its key missing when `lookup` was made.
    void AddMissing(const Lookup& lookup, std::size_t position);
    // The name for a record about to be appended to `section`, which `lookup`
    // looked up: shared with the section's records where spelled alike.
    SectionName NameFor(const Lookup& lookup, std::string_view section);

    // The section's record positions in store order; empty when it has none.
    const Positions& SectionPositions(std::string_view section) const;
    // Every section's record positions, sections in the order of their first record.
    std::vector<const Positions*> SectionsInStoreOrder() const;

    // Forget a whole section, or every record of one pair, and return the
    // positions they held. The records must still be alive when this is called.
    Positions RemoveSection(std::string_view section);
    Positions RemovePair(std::string_view section, std::string_view key);

    // Records moved: newPosition[old] is where the record that stood at `old` stands now.
    void Renumber(const std::vector<std::size_t>& newPosition);

  private:
    struct Section {
        explicit Section(std::string firstName) : name(std::move(firstName)) {}

        SectionName name;  // as first added, shared with records appended to it so spelled
        Positions positions;
        NameTable keys;  // the first record of each key
        // Whether some key was ever added twice: until then, removing a key
        // removes just its first record, without a scan of the section.
        bool keyRepeated = false;
    };

    // Reads names for the tables: a record's key, a section's name.
    struct KeyOf {
        const ProfileItems& items;
        std::string_view operator()(std::size_t position) const;
    };
    struct SectionNameOf {
        const std::vector<Section>& sections;
        std::string_view operator()(std::size_t number) const {
            return sections[number].name.Text();
        }
    };

    // The number of `section`, or npos.
    std::size_t FindSection(std::string_view section) const;
    Section& SectionOf(const std::string& section);
    void AddTo(Section& section, std::size_t position);
    // Drops a section; the last one takes its number.
    void ForgetSection(std::size_t number);

    const ProfileItems& m_items;
    // In no particular order, found by name through m_sectionNumbers.
    std::vector<Section> m_sections;
    NameTable m_sectionNumbers;
    // The section last added to or looked up for a write: records mostly come,
    // and are written, section by section.
    std::size_t m_last = npos;
};

class ProfileIndex::Lookup {
  public:
    std::size_t Position() const { return m_key.number; }

  private:
    friend class ProfileIndex;
    Section* m_section = nullptr;  // null when the section has no records
    NameTable::Lookup m_key;
};

}  // namespace zembrit::detail
