#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CProfileItem;

// Finds records by name without scanning the store: the first record of every
// (section, key) pair, and the positions of each section's records in store
// order. Names match by the store's name rule. Positions index the store's
// record array, which the index reads but never changes; the store reports
// every append, removal and move.
class ProfileIndex {
  public:
    using Items = std::vector<std::unique_ptr<CProfileItem>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit ProfileIndex(const Items& items) : m_items(items) {}

    void Clear();
    // The record at `position` was just appended.
    void Add(std::size_t position);

    std::size_t FindFirst(std::string_view section, std::string_view key) const;
    // The section's record positions in store order; empty when it has none.
    const std::vector<std::size_t>& SectionPositions(std::string_view section) const;

    // Forget a whole section, or every record of one pair, and return the
    // positions they held. The records must still be alive when this is called.
    std::vector<std::size_t> RemoveSection(std::string_view section);
    std::vector<std::size_t> RemovePair(std::string_view section, std::string_view key);

    // Records moved: newPosition[old] is where the record that stood at `old` stands now.
    void Renumber(const std::vector<std::size_t>& newPosition);

  private:
    // An open-addressing table with linear probing: each used slot holds the
    // position of a pair's first record and the pair's hash. Names are read
    // from the record itself, so slots stay small and need no allocation.
    struct PairSlot {
        std::size_t hash = 0;
        std::size_t position = npos;  // npos: the slot is free
    };

    static std::size_t PairHash(std::string_view section, std::string_view key);
    std::size_t HomeSlot(std::size_t hash) const;
    // The slot holding the pair, or the free slot where it would go.
    std::size_t FindSlot(std::string_view section, std::string_view key, std::size_t hash) const;
    void InsertPair(std::size_t hash, std::size_t position);
    void ErasePair(std::string_view section, std::string_view key);
    void GrowPairs();
    std::vector<std::size_t>& SectionOf(const std::string& section);
    void ForgetSection(std::unordered_map<std::string, std::vector<std::size_t>>::iterator found);

    const Items& m_items;
    std::vector<PairSlot> m_pairs;  // size a power of two, or empty
    std::size_t m_pairCount = 0;
    std::unordered_map<std::string, std::vector<std::size_t>> m_sections;  // by folded name
    // The section the last record was added to: records mostly come section by section.
    std::vector<std::size_t>* m_lastSection = nullptr;
};
