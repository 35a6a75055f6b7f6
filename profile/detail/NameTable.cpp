// SPDX-License-Identifier: MIT
#include "profile/detail/NameTable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zembrit::detail {

std::size_t NameTable::Distance(std::size_t from, std::size_t to) const {
    return to >= from ? to - from : to + m_slots.size() - from;
}

void NameTable::Insert(Slot entry) {
    std::size_t slot = HomeSlot(entry.hash);
    while (m_slots[slot].number != kFree) slot = NextSlot(slot);
    m_slots[slot] = entry;
}

void NameTable::Rehash(std::size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    for (const Slot& entry : old) {
        if (entry.number != kFree) Insert(entry);
    }
    if (m_single.number != kFree) Insert(std::exchange(m_single, Slot{}));
}

void NameTable::CheckFits(std::size_t number) {
    if (number >= kFree) throw std::length_error("too many records for the profile's index");
}

std::size_t NameTable::SlotsFor(std::size_t count) {
    // At most three quarters full; small sections, the common case, start small.
    return std::max<std::size_t>(4, (4 * count + 2) / 3);
}

void NameTable::Reserve(std::size_t more) {
    if (m_slots.empty() && m_count + more <= 1) return;
    const std::size_t slotCount = SlotsFor(m_count + more);
    if (slotCount > m_slots.size()) Rehash(slotCount);
}

void NameTable::AddMissing(const Lookup& lookup, std::size_t number) {
    CheckFits(number);
    const Slot entry{lookup.hash, static_cast<std::uint32_t>(number)};
    if (m_slots.empty() && m_count == 0) {
        m_single = entry;
    } else if (4 * (m_count + 1) > 3 * m_slots.size()) {
        Rehash(std::max(SlotsFor(m_count + 1), 2 * m_slots.size()));
        Insert(entry);
    } else if (lookup.slot == npos) {
        Insert(entry);
    } else {
        // The table is as the look left it: the slot it found is still free.
        m_slots[lookup.slot] = entry;
    }
    ++m_count;
}

// Backward-shift deletion keeps every probe run unbroken without tombstones.
void NameTable::EraseSlot(std::size_t hole) {
    --m_count;
    for (std::size_t next = NextSlot(hole); m_slots[next].number != kFree; next = NextSlot(next)) {
        const std::size_t home = HomeSlot(m_slots[next].hash);
        // The entry may fill the hole unless its home lies after the hole, up to the entry.
        const bool homeBetween = Distance(home, next) < Distance(hole, next);
        if (!homeBetween) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = Slot{};
}

void NameTable::Renumber(const std::vector<std::size_t>& newNumber) {
    if (m_single.number != kFree) {
        m_single.number = static_cast<std::uint32_t>(newNumber[m_single.number]);
    }
    for (Slot& slot : m_slots) {
        if (slot.number != kFree) slot.number = static_cast<std::uint32_t>(newNumber[slot.number]);
    }
}

void NameTable::Clear() {
    m_slots = std::vector<Slot>();
    m_single = Slot{};
    m_count = 0;
}

}  // namespace zembrit::detail
