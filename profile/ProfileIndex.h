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
    // Views into the first record's own names, which live as long as the pair.
    struct PairName {
        std::string_view section;
        std::string_view key;
    };
    struct PairHash {
        std::size_t operator()(const PairName& name) const;
    };
    struct PairEqual {
        bool operator()(const PairName& a, const PairName& b) const;
    };

    const Items& m_items;
    std::unordered_map<PairName, std::size_t, PairHash, PairEqual> m_firstOfPair;
    std::unordered_map<std::string, std::vector<std::size_t>> m_sections;  // by folded name
};
