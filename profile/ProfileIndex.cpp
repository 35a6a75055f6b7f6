#include "profile/ProfileIndex.h"

#include <algorithm>
#include <bit>

#include "profile/NameRule.h"
#include "profile/ProfileItem.h"

std::size_t ProfileIndex::PairHash(std::string_view section, std::string_view key) {
    return HashFoldedName(key, HashFoldedName(section) * 31);
}

std::size_t ProfileIndex::HomeSlot(std::size_t hash) const {
    // Fibonacci hashing spreads the hash's bits over the table.
    return (hash * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(m_pairs.size()));
}

std::size_t ProfileIndex::FindSlot(std::string_view section, std::string_view key,
                                   std::size_t hash) const {
    const std::size_t mask = m_pairs.size() - 1;
    for (std::size_t slot = HomeSlot(hash);; slot = (slot + 1) & mask) {
        const PairSlot& entry = m_pairs[slot];
        if (entry.position == npos) return slot;
        if (entry.hash != hash) continue;
        const CProfileItem& item = *m_items[entry.position];
        if (SameName(item.GetSection(), section) && SameName(item.GetKey(), key)) return slot;
    }
}

void ProfileIndex::InsertPair(std::size_t hash, std::size_t position) {
    const std::size_t mask = m_pairs.size() - 1;
    std::size_t slot = HomeSlot(hash);
    while (m_pairs[slot].position != npos) slot = (slot + 1) & mask;
    m_pairs[slot] = {hash, position};
}

void ProfileIndex::GrowPairs() {
    std::vector<PairSlot> old(std::max<std::size_t>(16, m_pairs.size() * 2));
    old.swap(m_pairs);
    for (const PairSlot& entry : old)
        if (entry.position != npos) InsertPair(entry.hash, entry.position);
}

// Backward-shift deletion keeps every probe run unbroken without tombstones.
void ProfileIndex::ErasePair(std::string_view section, std::string_view key) {
    if (m_pairs.empty()) return;
    const std::size_t mask = m_pairs.size() - 1;
    std::size_t hole = FindSlot(section, key, PairHash(section, key));
    if (m_pairs[hole].position == npos) return;
    --m_pairCount;
    for (std::size_t next = (hole + 1) & mask; m_pairs[next].position != npos;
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

std::vector<std::size_t>& ProfileIndex::SectionOf(const std::string& section) {
    if (m_lastSection && SameName(m_items[m_lastSection->back()]->GetSection(), section))
        return *m_lastSection;
    m_lastSection = &m_sections[FoldName(section)];
    return *m_lastSection;
}

void ProfileIndex::ForgetSection(
    std::unordered_map<std::string, std::vector<std::size_t>>::iterator found) {
    if (m_lastSection == &found->second) m_lastSection = nullptr;
    m_sections.erase(found);
}

void ProfileIndex::Add(std::size_t position) {
    const CProfileItem& item = *m_items[position];
    if (4 * (m_pairCount + 1) > 3 * m_pairs.size()) GrowPairs();
    const std::size_t hash = PairHash(item.GetSection(), item.GetKey());
    PairSlot& slot = m_pairs[FindSlot(item.GetSection(), item.GetKey(), hash)];
    if (slot.position == npos) {
        slot = {hash, position};
        ++m_pairCount;
    }
    SectionOf(item.GetSection()).push_back(position);
}

std::size_t ProfileIndex::FindFirst(std::string_view section, std::string_view key) const {
    if (m_pairs.empty()) return npos;
    return m_pairs[FindSlot(section, key, PairHash(section, key))].position;
}

const std::vector<std::size_t>& ProfileIndex::SectionPositions(std::string_view section) const {
    static const std::vector<std::size_t> none;
    const auto found = m_sections.find(FoldName(section));
    return found == m_sections.end() ? none : found->second;
}

std::vector<std::size_t> ProfileIndex::RemoveSection(std::string_view section) {
    const auto found = m_sections.find(FoldName(section));
    if (found == m_sections.end()) return {};
    std::vector<std::size_t> positions = std::move(found->second);
    ForgetSection(found);
    for (const std::size_t position : positions) {
        const CProfileItem& item = *m_items[position];
        ErasePair(item.GetSection(), item.GetKey());
    }
    return positions;
}

std::vector<std::size_t> ProfileIndex::RemovePair(std::string_view section, std::string_view key) {
    const auto found = m_sections.find(FoldName(section));
    if (found == m_sections.end()) return {};
    std::vector<std::size_t>& sectionPositions = found->second;
    std::vector<std::size_t> removed;
    std::erase_if(sectionPositions, [&](std::size_t position) {
        const bool match = SameName(m_items[position]->GetKey(), key);
        if (match) removed.push_back(position);
        return match;
    });
    if (!removed.empty()) ErasePair(section, key);
    if (sectionPositions.empty()) ForgetSection(found);
    return removed;
}

void ProfileIndex::Renumber(const std::vector<std::size_t>& newPosition) {
    for (PairSlot& slot : m_pairs)
        if (slot.position != npos) slot.position = newPosition[slot.position];
    for (auto& [name, positions] : m_sections)
        for (std::size_t& position : positions) position = newPosition[position];
}
