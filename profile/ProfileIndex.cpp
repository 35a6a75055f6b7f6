#include "profile/ProfileIndex.h"

#include <algorithm>

#include "profile/NameRule.h"
#include "profile/ProfileItem.h"

std::size_t ProfileIndex::PairHash::operator()(const PairName& name) const {
    return HashFoldedName(name.key, HashFoldedName(name.section) * 31);
}

bool ProfileIndex::PairEqual::operator()(const PairName& a, const PairName& b) const {
    return SameName(a.section, b.section) && SameName(a.key, b.key);
}

void ProfileIndex::Clear() {
    m_firstOfPair.clear();
    m_sections.clear();
}

void ProfileIndex::Add(std::size_t position) {
    const CProfileItem& item = *m_items[position];
    m_firstOfPair.try_emplace(PairName{item.GetSection(), item.GetKey()}, position);
    m_sections[FoldName(item.GetSection())].push_back(position);
}

std::size_t ProfileIndex::FindFirst(std::string_view section, std::string_view key) const {
    const auto found = m_firstOfPair.find(PairName{section, key});
    return found == m_firstOfPair.end() ? npos : found->second;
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
    m_sections.erase(found);
    for (const std::size_t position : positions) {
        const CProfileItem& item = *m_items[position];
        m_firstOfPair.erase(PairName{item.GetSection(), item.GetKey()});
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
    if (!removed.empty()) m_firstOfPair.erase(PairName{section, key});
    if (sectionPositions.empty()) m_sections.erase(found);
    return removed;
}

void ProfileIndex::Renumber(const std::vector<std::size_t>& newPosition) {
    for (auto& [name, position] : m_firstOfPair) position = newPosition[position];
    for (auto& [name, positions] : m_sections)
        for (std::size_t& position : positions) position = newPosition[position];
}
