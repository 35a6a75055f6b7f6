// SPDX-License-Identifier: MIT
#include "profile/detail/ProfileIndex.h"

#include <algorithm>

#include "profile/detail/ProfileItems.h"

namespace zembrit::detail {

// Keeps a name index in two levels: m_sectionNumbers leads from a section name to its number in
// m_sections, and that section's own key table leads from a key to its first record. Additions go
// through SectionOf or Look, which also move the m_last shortcut, while plain reads leave it
// alone. The tables get their names through KeyOf and SectionNameOf at the time of each call, so
// the records and sections must be in place whenever a table is used. Hence a record is appended
// before it is added here, and destroyed only after RemoveSection or RemovePair has returned its
// position.
std::string_view ProfileIndex::KeyOf::operator()(std::size_t position) const {
    return items[position].GetKey();
}

void ProfileIndex::Clear() {
    m_sections.clear();
    m_sectionNumbers.Clear();
    m_last = npos;
}

// Tries m_last before the table, so a run of calls for one section costs a name comparison each.
// Being const, it cannot move m_last itself; Look does that for its callers.
std::size_t ProfileIndex::FindSection(std::string_view section) const {
    if (m_last != npos && SameName(m_sections[m_last].name.Text(), section)) return m_last;
    return m_sectionNumbers.Find(SectionNameOf{m_sections}, section);
}

// Finds or creates the section and makes it m_last. The reference holds only until m_sections next
// grows or loses an element.
ProfileIndex::Section& ProfileIndex::SectionOf(const std::string& section) {
    if (m_last == npos || !SameName(m_sections[m_last].name.Text(), section)) {
        const NameTable::Lookup lookup = m_sectionNumbers.Look(SectionNameOf{m_sections}, section);
        m_last = lookup.number;
        if (m_last == npos) {
            // The new number is the size before the append: with three sections the fourth gets 3.
            // The lookup can still be used, as m_sectionNumbers has not changed since it was made.
            m_last = m_sections.size();
            m_sections.emplace_back(section);
            m_sectionNumbers.AddMissing(lookup, m_last);
        }
    }
    return m_sections[m_last];
}

// Fills the gap with the last section so that only one number changes: of sections 0 to 4,
// forgetting 1 moves section 4 to number 1. References and positions into m_sections are stale
// afterwards.
void ProfileIndex::ForgetSection(std::size_t number) {
    const SectionNameOf nameOf{m_sections};
    m_sectionNumbers.Erase(nameOf, m_sections[number].name.Text());
    const std::size_t last = m_sections.size() - 1;
    if (number != last) {
        // The last section's entry must go while its name can still be read at the old number; the
        // move on the next line takes the name away.
        m_sectionNumbers.Erase(nameOf, m_sections[last].name.Text());
        m_sections[number] = std::move(m_sections[last]);
        m_sectionNumbers.AddMissing(m_sectionNumbers.Look(nameOf, m_sections[number].name.Text()),
                                    number);
    }
    m_sections.pop_back();
    // Keeps the shortcut on the same section: a forgotten one clears it, a moved one is followed
    // to its new number.
    if (m_last == number) {
        m_last = npos;
    } else if (m_last == last) {
        m_last = number;
    }
}

void ProfileIndex::Add(std::size_t position) {
    AddTo(SectionOf(m_items[position].GetSection()), position);
}

// A key already in the table keeps its earlier position there, and the section is marked so that
// RemovePair scans for the repeats.
void ProfileIndex::AddTo(Section& section, std::size_t position) {
    if (!section.keys.Add(KeyOf{m_items}, position)) section.keyRepeated = true;
    section.positions.push_back(static_cast<std::uint32_t>(position));
}

// Splits the new records into runs of one section. Sections A, A, B, A from position 5 give the
// runs 5 to 7, 7 to 8 and 8 to 9, ends excluded.
void ProfileIndex::AddFrom(std::size_t first) {
    for (std::size_t start = first; start < m_items.size();) {
        const std::string& name = m_items[start].GetSection();
        std::size_t end = start + 1;
        while (end < m_items.size() && SameName(m_items[end].GetSection(), name)) ++end;
        AddRun(start, end);
        start = end;
    }
}

void ProfileIndex::AddRun(std::size_t first, std::size_t end) {
    // An empty run has no record to read the section name from.
    if (first == end) return;
    Section& section = SectionOf(m_items[first].GetSection());
    if (!section.keys.AddRun(KeyOf{m_items}, first, end)) section.keyRepeated = true;
    section.positions.reserve(section.positions.size() + (end - first));
    for (std::size_t position = first; position < end; ++position) {
        section.positions.push_back(static_cast<std::uint32_t>(position));
    }
}

std::size_t ProfileIndex::FindFirst(std::string_view section, std::string_view key) const {
    const std::size_t found = FindSection(section);
    return found == npos ? npos : m_sections[found].keys.Find(KeyOf{m_items}, key);
}

ProfileIndex::Lookup ProfileIndex::Look(std::string_view section, std::string_view key) {
    Lookup lookup;
    const std::size_t found = FindSection(section);
    if (found == npos) return lookup;
    // Makes the section the shortcut, so that a write that follows finds it at once. The lookup
    // also keeps a pointer into m_sections, which ends with the next change to that vector.
    m_last = found;
    lookup.m_section = &m_sections[found];
    lookup.m_key = lookup.m_section->keys.Look(KeyOf{m_items}, key);
    return lookup;
}

void ProfileIndex::AddMissing(const Lookup& lookup, std::size_t position) {
    if (!lookup.m_section) {
        Add(position);  // the record starts a section: there was nothing to reuse
        return;
    }
    // The key was missing, so this cannot be a repeat and keyRepeated stays as it is.
    lookup.m_section->keys.AddMissing(lookup.m_key, position);
    lookup.m_section->positions.push_back(static_cast<std::uint32_t>(position));
}

SectionName ProfileIndex::NameFor(const Lookup& lookup, std::string_view section) {
    // Compares the exact spelling, not by SameName: a record whose section is spelled differently
    // keeps its own spelling even though it joins the same section.
    if (lookup.m_section && lookup.m_section->name.Text() == section) {
        return lookup.m_section->name.Share();
    }
    return SectionName(std::string(section));
}

const ProfileIndex::Positions& ProfileIndex::SectionPositions(std::string_view section) const {
    static const Positions none{};
    const std::size_t found = FindSection(section);
    return found == npos ? none : m_sections[found].positions;
}

std::vector<const ProfileIndex::Positions*> ProfileIndex::SectionsInStoreOrder() const {
    std::vector<const Positions*> sections;
    sections.reserve(m_sections.size());
    for (const Section& section : m_sections) sections.push_back(&section.positions);
    // The front of each list is the section's first record. This relies on no section being left
    // with an empty list, which RemovePair sees to.
    std::ranges::sort(sections, {}, [](const Positions* positions) { return positions->front(); });
    return sections;
}

ProfileIndex::Positions ProfileIndex::RemoveSection(std::string_view section) {
    const std::size_t found = FindSection(section);
    if (found == npos) return {};
    // The list is moved out first, since ForgetSection destroys the section or overwrites it with
    // the last one.
    Positions positions = std::move(m_sections[found].positions);
    ForgetSection(found);
    return positions;
}

ProfileIndex::Positions ProfileIndex::RemovePair(std::string_view section, std::string_view key) {
    const std::size_t found = FindSection(section);
    if (found == npos) return {};
    Section& sectionIndex = m_sections[found];
    const std::size_t first = sectionIndex.keys.Erase(KeyOf{m_items}, key);
    if (first == npos) return {};
    Positions& positions = sectionIndex.positions;
    Positions removed;
    if (sectionIndex.keyRepeated) {
        positions.EraseIf([&](std::uint32_t position) {
            const bool match = SameName(m_items[position].GetKey(), key);
            if (match) removed.push_back(position);
            return match;
        });
    } else {
        // Positions stand in store order.
        positions.erase(std::ranges::lower_bound(positions, first));
        removed.push_back(static_cast<std::uint32_t>(first));
    }
    // An emptied section must go, as SectionsInStoreOrder reads the front of each list.
    if (positions.empty()) ForgetSection(found);
    return removed;
}

// Expects the positions of removed records to be gone already, since a hole maps to npos. The
// lists stay sorted as long as the move kept the records' order, as Compact does.
void ProfileIndex::Renumber(const std::vector<std::size_t>& newPosition) {
    for (Section& section : m_sections) {
        section.keys.Renumber(newPosition);
        for (std::uint32_t& position : section.positions) {
            position = static_cast<std::uint32_t>(newPosition[position]);
        }
    }
}

}  // namespace zembrit::detail
