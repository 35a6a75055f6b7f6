#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProfileItems;

// Finds records by name without scanning the store: the first record of every
// (section, key) pair, and the positions of each section's records in store
// order. Names match by the store's name rule. Positions index the store's
// records, which the index reads but never changes; the store reports every
// append, removal and move.
class ProfileIndex {
  public:
    using Positions = std::vector<std::size_t>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit ProfileIndex(const ProfileItems& items) : m_items(items) {}

    void Clear();
    // The record at `position` was just appended.
    void Add(std::size_t position);
    // The records from `first` up to the end were just appended, in store order.
    void AddFrom(std::size_t first);

    std::size_t FindFirst(std::string_view section, std::string_view key) const;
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
    // An open-addressing table with linear probing: each used slot holds the
    // position of a pair's first record and 32 bits of the pair's hash. Names
    // are read from the record itself, so slots stay small and need no allocation.
    struct PairSlot {
        std::uint32_t hash = 0;
        std::uint32_t position = kFree;
    };
    static constexpr std::uint32_t kFree = UINT32_MAX;

    static std::uint32_t PairHash(std::string_view section, std::string_view key);
    std::size_t HomeSlot(std::uint32_t hash) const;
    // The slot holding the pair, or the free slot where it would go.
    std::size_t FindSlot(std::string_view section, std::string_view key, std::uint32_t hash) const;
    void AddHashed(std::size_t position, std::uint32_t hash);
    void InsertPair(PairSlot entry);
    void ErasePair(std::string_view section, std::string_view key);
    void Rehash(std::size_t slotCount);
    // Makes room for `count` pairs in all, so that adding them never rehashes.
    void Reserve(std::size_t count);
    Positions& SectionOf(const std::string& section);
    void ForgetSection(std::unordered_map<std::string, Positions>::iterator found);

    const ProfileItems& m_items;
    std::vector<PairSlot> m_pairs;  // size a power of two, or empty
    std::size_t m_pairCount = 0;
    std::unordered_map<std::string, Positions> m_sections;  // by folded name
    // The section the last record was added to: records mostly come section by section.
    Positions* m_lastSection = nullptr;
};
