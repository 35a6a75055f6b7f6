#include "profile/Profile.h"

#include <charconv>
#include <stdexcept>

#include "profile/NameRule.h"

CProfile::CProfile() = default;

CProfile::~CProfile() {
    // A file that could not be read is never replaced by what little the store holds.
    if (m_bAutoSave && !m_bLoadFailed) {
        try {
            Save();
        } catch (const CFileException&) {
            // Destruction cannot report; the old file is still intact.
        }
    }
    ForgetRecords();
}

void CProfile::RemoveAll() {
    m_items.Clear();
    m_index.Clear();
    m_journal.RemoveAll();
}

void CProfile::ForgetRecords() {
    m_items.Clear();
    m_index.Clear();
    m_journal.Clear();
}

void CProfile::TakeRecords(CProfile& other) {
    m_items.Swap(other.m_items);
    m_index.SwapEntries(other.m_index);
    m_fileStamp.swap(other.m_fileStamp);
}

void CProfile::StartFile(const std::string& path) {
    ForgetRecords();
    m_strFile = path;
    m_fileStamp.reset();
    m_bLoadFailed = false;
    m_strError.clear();
    m_loadFailure.reset();
}

void CProfile::AddItem(const std::string& section, const std::string& key, std::string value) {
    m_journal.AddItem(section, key, value);
    m_items.Append(section, key, std::move(value));
    m_index.Add(m_items.size() - 1);
}

bool CProfile::WriteString(const std::string& section, const std::string& key, std::string value) {
    m_journal.WriteString(section, key, value);
    const ProfileIndex::Lookup found = m_index.Look(section, key);
    if (found.Position() != ProfileIndex::npos) {
        m_items[found.Position()].SetValue(std::move(value));
    } else if (m_bAddMissing) {
        if (!m_items.SharesSectionName(section))
            m_items.ShareSectionName(m_index.NameFor(found, section));
        m_items.Append(section, key, std::move(value));
        m_index.AddMissing(found, m_items.size() - 1);
    }
    return true;
}

bool CProfile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

void CProfile::DeleteSection(const std::string& section) {
    m_journal.DeleteSection(section);
    RemovePositions(m_index.RemoveSection(section));
}

bool CProfile::DeleteKey(const std::string& section, const std::string& key) {
    m_journal.DeleteKey(section, key);
    const ProfileIndex::Positions positions = m_index.RemovePair(section, key);
    RemovePositions(positions);
    return !positions.empty();
}

void CProfile::RemovePositions(const ProfileIndex::Positions& positions) {
    for (const std::size_t position : positions) m_items.Remove(position);
    // Close the holes once they outnumber the records, so memory stays bounded.
    if (m_items.RemovedCount() > m_items.size() / 2) Compact();
}

void CProfile::Compact() {
    if (m_items.RemovedCount() != 0) m_index.Renumber(m_items.Compact());
}

const CProfileItem* CProfile::Find(const std::string& section, const std::string& key) const {
    const std::size_t position = m_index.FindFirst(section, key);
    return position == ProfileIndex::npos ? nullptr : &m_items[position];
}

std::string CProfile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const CProfileItem* item = Find(section, key);
    return item ? item->GetValue() : defaultValue;
}

int CProfile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    const std::size_t position = m_index.FindFirst(section, key);
    if (position == ProfileIndex::npos) return defaultValue;
    std::string_view text = m_items[position].GetValue();
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return defaultValue;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (error == std::errc() && end == text.data() + text.size() && !text.empty())
               ? value
               : defaultValue;
}

std::vector<std::string> CProfile::GetSectionNames() const {
    std::vector<std::string> names;
    for (const SectionGroup& group : GroupBySection()) names.push_back(*group.name);
    return names;
}

std::vector<std::string> CProfile::GetKeyNames(const std::string& section) const {
    std::vector<std::string> names;
    FoldedNameSet seen;
    for (const std::size_t position : m_index.SectionPositions(section)) {
        const std::string& key = m_items[position].GetKey();
        if (seen.insert(key).second) names.push_back(key);
    }
    return names;
}

std::vector<CProfile::SectionGroup> CProfile::GroupBySection() const {
    std::vector<SectionGroup> groups;
    for (const ProfileIndex::Positions* positions : m_index.SectionsInStoreOrder()) {
        const std::string& name = m_items[positions->front()].GetSection();
        if (!name.empty()) groups.push_back({&name, positions});
    }
    return groups;
}

std::size_t CProfile::GetCount() const { return m_items.size() - m_items.RemovedCount(); }

const CProfileItem& CProfile::GetItem(std::size_t index) const {
    if (index >= GetCount())
        throw std::out_of_range("profile record " + std::to_string(index) + " of " +
                                std::to_string(GetCount()));
    return m_items.Live(index);
}
