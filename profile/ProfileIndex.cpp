/*
 * Maps each section to the ascending positions of its records and to a key table that finds a
 * pair's first record. Appends enter through Add, AddFrom or AddMissing, and m_last remembers the
 * section used last so that neighbouring records skip the search. Removal hands back the positions
 * it forgot, and Renumber must follow once records have moved. Names are read from m_items, so a
 * record must be there before it is added and until its removal here is done.
 */
#include "profile/ProfileIndex.h"

#include <algorithm>

#include "profile/ProfileItems.h"

void ProfileIndex::Clear() {
    m_sections.clear();
    m_last = nullptr;
}

bool ProfileIndex::IsLastSection(std::string_view section) const {
    return m_last && SameName(m_last->first, section);
}

ProfileIndex::Section& ProfileIndex::SectionOf(const std::string& section) {
    if (!IsLastSection(section)) m_last = &*m_sections.try_emplace(section).first;
    return m_last->second;
}

const ProfileIndex::Section* ProfileIndex::FindSection(std::string_view section) const {
    const auto found = m_sections.find(section);
    return found == m_sections.end() ? nullptr : &found->second;
}

void ProfileIndex::ForgetSection(Sections::iterator found) {
    // m_last points into the map entry about to be erased and would dangle if it were kept.
    if (m_last == &*found) m_last = nullptr;
    m_sections.erase(found);
}

void ProfileIndex::Add(std::size_t position) {
    AddTo(SectionOf(m_items[position].GetSection()), position);
}

void ProfileIndex::AddTo(Section& section, std::size_t position) {
    // The key table keeps just the first record of a pair. A repeat sets the flag, which stays set
    // until the section is forgotten, and its position is still listed below.
    if (!section.keys.Add(m_items, position)) section.keyRepeated = true;
    section.positions.push_back(static_cast<std::uint32_t>(position));
}

void ProfileIndex::AddFrom(std::size_t first) {
    // Cuts the new records into runs of one section, so that each run needs a single section
    // search. Sections A, A, B, A from position 5 give the runs 5 to 7, 7 to 8 and 8 to 9, ends
    // excluded; both A runs land in the same entry.
    for (std::size_t start = first; start < m_items.size();) {
        const std::string& name = m_items[start].GetSection();
        std::size_t end = start + 1;
        while (end < m_items.size() && SameName(m_items[end].GetSection(), name)) ++end;
        AddRun(start, end);
        start = end;
    }
}

void ProfileIndex::AddRun(std::size_t first, std::size_t end) {
    // An empty run has no record to take a section name from, and must not leave a section without
    // positions.
    if (first == end) return;
    Section& section = SectionOf(m_items[first].GetSection());
    if (!section.keys.AddRun(m_items, first, end)) section.keyRepeated = true;
    section.positions.reserve(section.positions.size() + (end - first));
    for (std::size_t position = first; position < end; ++position)
        section.positions.push_back(static_cast<std::uint32_t>(position));
}

std::size_t ProfileIndex::FindFirst(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    return found ? found->keys.Find(m_items, key) : npos;
}

ProfileIndex::Lookup ProfileIndex::Look(std::string_view section, std::string_view key) {
    Lookup lookup;
    if (!IsLastSection(section)) {
        const auto found = m_sections.find(section);
        // The lookup's null section tells AddMissing that the new record starts a section.
        if (found == m_sections.end()) return lookup;
        m_last = &*found;
    }
    // This points into the map entry, so a lookup must not be used once its section is forgotten.
    lookup.m_section = &m_last->second;
    lookup.m_key = lookup.m_section->keys.Look(m_items, key);
    return lookup;
}

void ProfileIndex::AddMissing(const Lookup& lookup, std::size_t position) {
    if (!lookup.m_section) {
        Add(position);  // the record starts a section: there was nothing to reuse
        return;
    }
    lookup.m_section->keys.AddMissing(lookup.m_key, position);
    lookup.m_section->positions.push_back(static_cast<std::uint32_t>(position));
}

const ProfileIndex::Positions& ProfileIndex::SectionPositions(std::string_view section) const {
    static const Positions none;
    const Section* found = FindSection(section);
    return found ? found->positions : none;
}

std::vector<const ProfileIndex::Positions*> ProfileIndex::SectionsInStoreOrder() const {
    std::vector<const Positions*> sections;
    sections.reserve(m_sections.size());
    for (const auto& [name, section] : m_sections) sections.push_back(&section.positions);
    // The map has no store order, but the first position of each section gives it: a list 0, 5
    // comes before 4, 6. Calling front() relies on no section being empty.
    std::ranges::sort(sections, {}, [](const Positions* positions) { return positions->front(); });
    return sections;
}

ProfileIndex::Positions ProfileIndex::RemoveSection(std::string_view section) {
    const auto found = m_sections.find(section);
    if (found == m_sections.end()) return {};
    // Moved out first, since ForgetSection destroys the entry that holds them.
    Positions positions = std::move(found->second.positions);
    ForgetSection(found);
    return positions;
}

ProfileIndex::Positions ProfileIndex::RemovePair(std::string_view section, std::string_view key) {
    const auto found = m_sections.find(section);
    if (found == m_sections.end()) return {};
    Section& sectionIndex = found->second;
    const std::size_t first = sectionIndex.keys.Find(m_items, key);
    if (first == npos) return {};
    Positions& positions = sectionIndex.positions;
    Positions removed;
    // Without repeats the pair has one record, found by binary search in the sorted positions;
    // otherwise every record of the section is compared by key.
    if (sectionIndex.keyRepeated) {
        std::erase_if(positions, [&](std::uint32_t position) {
            const bool match = SameName(m_items[position].GetKey(), key);
            if (match) removed.push_back(position);
            return match;
        });
    } else {
        // Positions stand in store order.
        positions.erase(std::ranges::lower_bound(positions, first));
        removed.push_back(static_cast<std::uint32_t>(first));
    }
    sectionIndex.keys.Erase(m_items, key);
    // Keeps the rule that a listed section has at least one record, which SectionsInStoreOrder
    // needs.
    if (positions.empty()) ForgetSection(found);
    return removed;
}

// Moves must keep the records' relative order, because the position lists have to stay ascending.
// If position 1 of 0 to 3 was removed, 2 becomes 1 and 3 becomes 2, and a list 0, 2, 3 turns into
// 0, 1, 2.
void ProfileIndex::Renumber(const std::vector<std::size_t>& newPosition) {
    for (auto& [name, section] : m_sections) {
        section.keys.Renumber(newPosition);
        for (std::uint32_t& position : section.positions)
            position = static_cast<std::uint32_t>(newPosition[position]);
    }
}
