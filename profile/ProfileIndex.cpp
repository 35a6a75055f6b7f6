#include "profile/ProfileIndex.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "profile/NameRule.h"
#include "profile/ProfileItems.h"

namespace {

// Slots for `count` pairs with the table at most three quarters full.
std::size_t SlotsFor(std::size_t count) {
    return std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
}

}  // namespace

std::uint32_t ProfileIndex::PairHash(std::string_view section, std::string_view key) {
    const std::size_t hash = HashFoldedName(key, HashFoldedName(section) * 31);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t ProfileIndex::HomeSlot(std::uint32_t hash) const {
    // Fibonacci hashing spreads the hash's bits over the table.
    return (hash * 0x9E3779B9u) >> (32 - std::countr_zero(m_pairs.size()));
}

std::size_t ProfileIndex::FindSlot(std::string_view section, std::string_view key,
                                   std::uint32_t hash) const {
    const std::size_t mask = m_pairs.size() - 1;
    for (std::size_t slot = HomeSlot(hash);; slot = (slot + 1) & mask) {
        const PairSlot& entry = m_pairs[slot];
        if (entry.position == kFree) return slot;
        if (entry.hash != hash) continue;
        const CProfileItem& item = m_items[entry.position];
        if (SameName(item.GetSection(), section) && SameName(item.GetKey(), key)) return slot;
    }
}

void ProfileIndex::InsertPair(PairSlot entry) {
    const std::size_t mask = m_pairs.size() - 1;
    std::size_t slot = HomeSlot(entry.hash);
    while (m_pairs[slot].position != kFree) slot = (slot + 1) & mask;
    m_pairs[slot] = entry;
}

void ProfileIndex::Rehash(std::size_t slotCount) {
    std::vector<PairSlot> old(slotCount);
    old.swap(m_pairs);
    for (const PairSlot& entry : old)
        if (entry.position != kFree) InsertPair(entry);
}

void ProfileIndex::Reserve(std::size_t count) {
    if (SlotsFor(count) > m_pairs.size()) Rehash(SlotsFor(count));
}

// Backward-shift deletion keeps every probe run unbroken without tombstones.
void ProfileIndex::ErasePair(std::string_view section, std::string_view key) {
    if (m_pairs.empty()) return;
    const std::size_t mask = m_pairs.size() - 1;
    std::size_t hole = FindSlot(section, key, PairHash(section, key));
    if (m_pairs[hole].position == kFree) return;
    --m_pairCount;
    for (std::size_t next = (hole + 1) & mask; m_pairs[next].position != kFree;
         next = (next + 1) & mask) {
        const std::size_t home = HomeSlot(m_pairs[next].hash);
        // The entry may fill the hole unless its home lies after the hole, up to the entry.
        const bool homeBetween = ((next - home) & mask) < ((next - hole) & mask);
        if (!homeBetween) {
            m_pairs[hole] = m_pairs[next];
            hole = next;
        }
    }
    m_pairs[hole] = PairSlot{};
}

void ProfileIndex::Clear() {
    m_pairs.clear();
    m_pairs.shrink_to_fit();
    m_pairCount = 0;
    m_sections.clear();
    m_lastSection = nullptr;
}

ProfileIndex::Positions& ProfileIndex::SectionOf(const std::string& section) {
    if (m_lastSection && SameName(m_items[m_lastSection->back()].GetSection(), section))
        return *m_lastSection;
    m_lastSection = &m_sections[FoldName(section)];
    return *m_lastSection;
}

void ProfileIndex::ForgetSection(std::unordered_map<std::string, Positions>::iterator found) {
    if (m_lastSection == &found->second) m_lastSection = nullptr;
    m_sections.erase(found);
}

void ProfileIndex::Add(std::size_t position) {
    if (4 * (m_pairCount + 1) > 3 * m_pairs.size())
        Rehash(std::max<std::size_t>(16, 2 * m_pairs.size()));
    const CProfileItem& item = m_items[position];
    AddHashed(position, PairHash(item.GetSection(), item.GetKey()));
}

void ProfileIndex::AddFrom(std::size_t first) {
    const std::size_t last = m_items.size();
    Reserve(m_pairCount + (last - first));
    std::vector<std::uint32_t> hashes;
    hashes.reserve(last - first);
    for (std::size_t position = first; position < last; ++position)
        hashes.push_back(PairHash(m_items[position].GetSection(), m_items[position].GetKey()));
    // Each record's slot is fetched well before it is needed, so that the
    // table's cache misses overlap instead of coming one after the other.
    constexpr std::size_t kLookAhead = 16;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (i + kLookAhead < hashes.size())
            __builtin_prefetch(&m_pairs[HomeSlot(hashes[i + kLookAhead])]);
        AddHashed(first + i, hashes[i]);
    }
}

void ProfileIndex::AddHashed(std::size_t position, std::uint32_t hash) {
    if (position >= kFree) throw std::length_error("too many records for the profile's index");
    const CProfileItem& item = m_items[position];
    PairSlot& slot = m_pairs[FindSlot(item.GetSection(), item.GetKey(), hash)];
    if (slot.position == kFree) {
        slot = {hash, static_cast<std::uint32_t>(position)};
        ++m_pairCount;
    }
    SectionOf(item.GetSection()).push_back(position);
}

std::size_t ProfileIndex::FindFirst(std::string_view section, std::string_view key) const {
    if (m_pairs.empty()) return npos;
    const std::uint32_t position = m_pairs[FindSlot(section, key, PairHash(section, key))].position;
    return position == kFree ? npos : position;
}

const ProfileIndex::Positions& ProfileIndex::SectionPositions(std::string_view section) const {
    static const Positions none;
    const auto found = m_sections.find(FoldName(section));
    return found == m_sections.end() ? none : found->second;
}

std::vector<const ProfileIndex::Positions*> ProfileIndex::SectionsInStoreOrder() const {
    std::vector<const Positions*> sections;
    sections.reserve(m_sections.size());
    for (const auto& [name, positions] : m_sections) sections.push_back(&positions);
    std::ranges::sort(sections, {}, [](const Positions* positions) { return positions->front(); });
    return sections;
}

ProfileIndex::Positions ProfileIndex::RemoveSection(std::string_view section) {
    const auto found = m_sections.find(FoldName(section));
    if (found == m_sections.end()) return {};
    Positions positions = std::move(found->second);
    ForgetSection(found);
    for (const std::size_t position : positions) {
        const CProfileItem& item = m_items[position];
        ErasePair(item.GetSection(), item.GetKey());
    }
    return positions;
}

ProfileIndex::Positions ProfileIndex::RemovePair(std::string_view section, std::string_view key) {
    const auto found = m_sections.find(FoldName(section));
    if (found == m_sections.end()) return {};
    Positions& sectionPositions = found->second;
    Positions removed;
    std::erase_if(sectionPositions, [&](std::size_t position) {
        const bool match = SameName(m_items[position].GetKey(), key);
        if (match) removed.push_back(position);
        return match;
    });
    if (!removed.empty()) ErasePair(section, key);
    if (sectionPositions.empty()) ForgetSection(found);
    return removed;
}

void ProfileIndex::Renumber(const std::vector<std::size_t>& newPosition) {
    for (PairSlot& slot : m_pairs)
        if (slot.position != kFree)
            slot.position = static_cast<std::uint32_t>(newPosition[slot.position]);
    for (auto& [name, positions] : m_sections)
        for (std::size_t& position : positions) position = newPosition[position];
}
