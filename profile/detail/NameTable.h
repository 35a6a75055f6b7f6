// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "profile/NameRule.h"
#include "profile/SpeedTricks.h"

namespace zembrit::detail {

// Numbers found by a name under the store's name rule: the first record of
// each key of a section, or each section of the index. An open-addressing
// table with linear probing: each used slot holds a number and 32 bits of its
// name's hash. The names stay where they are, read through `nameOf(number)`,
// so slots stay small and need no allocation. A table of one name, as most
// sections with one key have, holds it without any slots.
class NameTable {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A name's hash and its number, or npos, as one look at the table found
    // them; for a missing name, the free slot where it would go.
    struct Lookup {
        std::uint32_t hash = 0;
        std::size_t number = npos;
        std::size_t slot = npos;
    };

    template <typename NameOf>
    Lookup Look(const NameOf& nameOf, std::string_view name) const {
        const std::uint32_t hash = NameHash(name);
        if (m_slots.empty()) {
            const bool found = m_single.number != kFree && m_single.hash == hash &&
                               SameName(nameOf(m_single.number), name);
            return {hash, found ? m_single.number : npos, npos};
        }
        const std::size_t slot = FindSlot(nameOf, name, hash);
        const std::uint32_t number = m_slots[slot].number;
        return number == kFree ? Lookup{hash, npos, slot} : Lookup{hash, number, npos};
    }
    template <typename NameOf>
    std::size_t Find(const NameOf& nameOf, std::string_view name) const {
        return Look(nameOf, name).number;
    }
    // Takes `number` for its name, unless the name has one. True when the name is new.
    template <typename NameOf>
    bool Add(const NameOf& nameOf, std::size_t number) {
        const Lookup lookup = Look(nameOf, nameOf(number));
        if (lookup.number != npos) return false;
        AddMissing(lookup, number);
        return true;
    }
    // Add for each number from `first` up to `end`, which must not be empty.
    // True when every name was new.
    template <typename NameOf>
    bool AddRun(const NameOf& nameOf, std::size_t first, std::size_t end) {
        CheckFits(end - 1);
        if (m_count == 0 && end - first == 1) {
            m_single = Slot{NameHash(nameOf(first)), static_cast<std::uint32_t>(first)};
            m_count = 1;
            return true;
        }
        // The table grows once for the whole run, so no name needs a second look.
        Reserve(end - first);
        bool allNew = true;
        for (std::size_t number = first; number < end; ++number) {
            const std::string_view name = nameOf(number);
            const std::uint32_t hash = NameHash(name);
            Slot& slot = m_slots[FindSlot(nameOf, name, hash)];
            if (slot.number == kFree) {
                slot = Slot{hash, static_cast<std::uint32_t>(number)};
                ++m_count;
            } else {
                allNew = false;
            }
        }
        return allNew;
    }
    // Takes `number` for the name `lookup` found missing, with no second look.
    void AddMissing(const Lookup& lookup, std::size_t number);
    // Makes room for `more` names besides those it holds.
    void Reserve(std::size_t more);
    // Forgets the name; returns the number it had, or npos.
    template <typename NameOf>
    std::size_t Erase(const NameOf& nameOf, std::string_view name) {
        if (m_slots.empty()) {
            const std::size_t number = Look(nameOf, name).number;
            if (number != npos) {
                m_single = Slot{};
                m_count = 0;
            }
            return number;
        }
        const std::size_t slot = FindSlot(nameOf, name, NameHash(name));
        const std::uint32_t number = m_slots[slot].number;
        if (number == kFree) return npos;
        EraseSlot(slot);
        return number;
    }
    // Numbers changed: newNumber[old] is what was `old` now.
    void Renumber(const std::vector<std::size_t>& newNumber);
    void Clear();

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kFree;
    };
    static constexpr std::uint32_t kFree = UINT32_MAX;

    // Throws when `number` does not fit in a slot.
    static void CheckFits(std::size_t number);
    static std::uint32_t NameHash(std::string_view name) {
        const std::size_t hash = HashFoldedName(name);
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }
    std::size_t HomeSlot(std::uint32_t hash) const {
        // Fibonacci hashing spreads the hash's bits, then the high bits pick a
        // slot in a table of any size.
        constexpr auto kMultiplier = static_cast<std::uint32_t>(kFibonacciMultiplier >> 32);
        const std::uint32_t spread = hash * kMultiplier;
        return static_cast<std::size_t>((std::uint64_t{spread} * m_slots.size()) >> 32);
    }
    std::size_t NextSlot(std::size_t slot) const {
        return slot + 1 == m_slots.size() ? 0 : slot + 1;
    }
    // How many steps forward, wrapping at the end, lead from `from` to `to`.
    std::size_t Distance(std::size_t from, std::size_t to) const;
    // The slot holding the name, or the free slot where it would go.
    template <typename NameOf>
    std::size_t FindSlot(const NameOf& nameOf, std::string_view name, std::uint32_t hash) const {
        for (std::size_t slot = HomeSlot(hash);; slot = NextSlot(slot)) {
            const Slot& entry = m_slots[slot];
            if (entry.number == kFree) return slot;
            if (entry.hash == hash && SameName(nameOf(entry.number), name)) return slot;
        }
    }
    void EraseSlot(std::size_t hole);
    void Insert(Slot entry);
    // The smallest table, never under four slots, that holds `count` names.
    static std::size_t SlotsFor(std::size_t count);
    void Rehash(std::size_t slotCount);

    std::vector<Slot> m_slots;  // at least four, or empty
    Slot m_single;              // the one name of a table without slots
    std::size_t m_count = 0;
};

}  // namespace zembrit::detail
