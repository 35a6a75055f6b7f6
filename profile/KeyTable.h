#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class ProfileItems;

// The first record of each key of one section, found by the key's name under
// the store's name rule. An open-addressing table with linear probing: each
// used slot holds a record's position and 32 bits of its key's hash. Names are
// read from the records themselves, so slots stay small and need no allocation.
class KeyTable {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A key's hash and its first record, or npos, as one look at the table
    // found them; for a missing key, the free slot where it would go.
    struct Lookup {
        std::uint32_t hash = 0;
        std::size_t position = npos;
        std::size_t slot = npos;
    };
    // Takes the record at `position` as its key's first record, unless the key
    // has one. True when the key is new.
    bool Add(const ProfileItems& items, std::size_t position);
    // Add for each record from `first` up to `end`, which must not be empty.
    // True when every key was new.
    bool AddRun(const ProfileItems& items, std::size_t first, std::size_t end);
    // Takes the record at `position` as the first record of the key `lookup`
    // found missing, with no second look for the key.
    void AddMissing(const Lookup& lookup, std::size_t position);
    // Makes room for `more` keys besides those it holds.
    void Reserve(std::size_t more);
    Lookup Look(const ProfileItems& items, std::string_view key) const;
    std::size_t Find(const ProfileItems& items, std::string_view key) const;
    void Erase(const ProfileItems& items, std::string_view key);
    // Records moved: newPosition[old] is where the record that stood at `old` stands now.
    void Renumber(const std::vector<std::size_t>& newPosition);

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = kFree;
    };
    static constexpr std::uint32_t kFree = UINT32_MAX;

    // Throws when `position` does not fit in a slot.
    static void CheckFits(std::size_t position);
    static std::uint32_t KeyHash(std::string_view key);
    // Defined here so that every probe loop has them inline.
    std::size_t HomeSlot(std::uint32_t hash) const {
        // Fibonacci hashing spreads the hash's bits, then the high bits pick a
        // slot in a table of any size.
        const std::uint32_t spread = hash * 0x9E3779B9u;
        return static_cast<std::size_t>((std::uint64_t{spread} * m_slots.size()) >> 32);
    }
    std::size_t NextSlot(std::size_t slot) const {
        return slot + 1 == m_slots.size() ? 0 : slot + 1;
    }
    // How many steps forward, wrapping at the end, lead from `from` to `to`.
    std::size_t Distance(std::size_t from, std::size_t to) const;
    // The slot holding the key, or the free slot where it would go.
    std::size_t FindSlot(const ProfileItems& items, std::string_view key, std::uint32_t hash) const;
    void Insert(Slot entry);
    // The smallest table, never under four slots, that holds `count` keys.
    static std::size_t SlotsFor(std::size_t count);
    void Rehash(std::size_t slotCount);

    std::vector<Slot> m_slots;  // at least four, or empty
    std::size_t m_count = 0;
};
