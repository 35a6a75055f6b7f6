/*
 * Maps each key to a record position by probing from the slot its hash picks until the key or a
 * free slot turns up. Look and Find only read, Add and AddMissing place one key, and AddRun places
 * many after growing the table once. The table holds no names, so the positions in it must match
 * the `items` passed in; after records move, Renumber has to run before the next lookup.
 */
#include "profile/KeyTable.h"

#include <algorithm>
#include <stdexcept>

#include "profile/NameRule.h"
#include "profile/ProfileItems.h"

std::uint32_t KeyTable::KeyHash(std::string_view key) {
    const std::size_t hash = HashFoldedName(key);
    // Folds the upper half into the lower, so that the 32 bits kept depend on the whole hash.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t KeyTable::Distance(std::size_t from, std::size_t to) const {
    // With 8 slots, going from 6 to 1 takes 1 + 8 - 6 = 3 steps.
    return to >= from ? to - from : to + m_slots.size() - from;
}

std::size_t KeyTable::FindSlot(const ProfileItems& items, std::string_view key,
                               std::uint32_t hash) const {
    // Nothing else bounds this loop, so the table must have at least one free slot; the load limit
    // of three quarters provides it.
    for (std::size_t slot = HomeSlot(hash);; slot = NextSlot(slot)) {
        const Slot& entry = m_slots[slot];
        if (entry.position == kFree) return slot;
        // Comparing the stored hashes first avoids reading a record's name for nearly every other
        // key met on the way.
        if (entry.hash == hash && SameName(items[entry.position].GetKey(), key)) return slot;
    }
}

// Neither compares keys nor counts: the caller must know that the key is missing and keep m_count
// right.
void KeyTable::Insert(Slot entry) {
    std::size_t slot = HomeSlot(entry.hash);
    while (m_slots[slot].position != kFree) slot = NextSlot(slot);
    m_slots[slot] = entry;
}

// The hashes kept in the slots are enough to place the entries anew, so no record is read.
void KeyTable::Rehash(std::size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    for (const Slot& entry : old)
        if (entry.position != kFree) Insert(entry);
}

void KeyTable::CheckFits(std::size_t position) {
    // kFree itself is refused too, because as a position it would mark the slot as free.
    if (position >= kFree) throw std::length_error("too many records for the profile's index");
}

bool KeyTable::Add(const ProfileItems& items, std::size_t position) {
    CheckFits(position);
    const Lookup lookup = Look(items, items[position].GetKey());
    if (lookup.position != npos) return false;
    AddMissing(lookup, position);
    return true;
}

bool KeyTable::AddRun(const ProfileItems& items, std::size_t first, std::size_t end) {
    // Checking the last position covers the run, but an empty run starting at 0 would wrap around
    // here.
    CheckFits(end - 1);
    // The table grows once for the whole run, so no key needs a second look.
    Reserve(end - first);
    bool allNew = true;
    for (std::size_t position = first; position < end; ++position) {
        const std::string& key = items[position].GetKey();
        const std::uint32_t hash = KeyHash(key);
        // Each key is stored before the next is looked up, so a repeat within the run finds the
        // earlier record and leaves it in place.
        Slot& slot = m_slots[FindSlot(items, key, hash)];
        if (slot.position == kFree) {
            slot = Slot{hash, static_cast<std::uint32_t>(position)};
            ++m_count;
        } else {
            allNew = false;
        }
    }
    return allNew;
}

// The division rounds up: 3 keys take 4 slots, 4 keys take 6.
std::size_t KeyTable::SlotsFor(std::size_t count) {
    // At most three quarters full; small sections, the common case, start small.
    return std::max<std::size_t>(4, (4 * count + 2) / 3);
}

void KeyTable::Reserve(std::size_t more) {
    const std::size_t slotCount = SlotsFor(m_count + more);
    if (slotCount > m_slots.size()) Rehash(slotCount);
}

void KeyTable::AddMissing(const Lookup& lookup, std::size_t position) {
    CheckFits(position);
    const Slot entry{lookup.hash, static_cast<std::uint32_t>(position)};
    // With 4 slots the third key still fits (12 > 12 is false), while the fourth makes the table
    // grow to 8. Growing moves the entries, so the slot found by the look no longer counts.
    if (4 * (m_count + 1) > 3 * m_slots.size()) {
        Rehash(std::max(SlotsFor(m_count + 1), 2 * m_slots.size()));
        Insert(entry);
    } else if (lookup.slot == npos) {
        // Reached when the look met an empty table and Reserve has made slots since.
        Insert(entry);
    } else {
        // The table is as the look left it: the slot it found is still free.
        m_slots[lookup.slot] = entry;
    }
    ++m_count;
}

KeyTable::Lookup KeyTable::Look(const ProfileItems& items, std::string_view key) const {
    const std::uint32_t hash = KeyHash(key);
    if (m_slots.empty()) return {hash, npos, npos};
    const std::size_t slot = FindSlot(items, key, hash);
    const std::uint32_t position = m_slots[slot].position;
    return position == kFree ? Lookup{hash, npos, slot} : Lookup{hash, position, npos};
}

std::size_t KeyTable::Find(const ProfileItems& items, std::string_view key) const {
    return Look(items, key).position;
}

// Backward-shift deletion keeps every probe run unbroken without tombstones.
void KeyTable::Erase(const ProfileItems& items, std::string_view key) {
    if (m_slots.empty()) return;
    std::size_t hole = FindSlot(items, key, KeyHash(key));
    if (m_slots[hole].position == kFree) return;
    --m_count;
    for (std::size_t next = NextSlot(hole); m_slots[next].position != kFree;
         next = NextSlot(next)) {
        const std::size_t home = HomeSlot(m_slots[next].hash);
        // The entry may fill the hole unless its home lies after the hole, up to the entry.
        const bool homeBetween = Distance(home, next) < Distance(hole, next);
        // For a hole at 2 and an entry at 4, a home of 3 keeps the entry in place, as probing for
        // it never passes the hole; a home of 2 lets it move, or the hole would cut it off.
        if (!homeBetween) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = Slot{};
}

// Entries keep their slots, which depend on the hash alone. Each position held needs an element in
// `newPosition`, with a value below kFree.
void KeyTable::Renumber(const std::vector<std::size_t>& newPosition) {
    for (Slot& slot : m_slots)
        if (slot.position != kFree)
            slot.position = static_cast<std::uint32_t>(newPosition[slot.position]);
}
