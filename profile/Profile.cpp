// SPDX-License-Identifier: MIT
#include "profile/Profile.h"

#include <stdexcept>

#include "profile/NameRule.h"
#include "profile/SettingText.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

// Edits and looks up a profile's records in memory, and saves them on destruction when that is
// allowed. The engine's items hold the records, its index finds them by name, and its journal
// notes the edits. An edit goes to the journal first and then to the items and the index, which
// must stay in step because the index stores positions in the items. Reads by name go through the
// index; GetCount and GetItem skip removed records.
CProfile::CProfile() : m_engine(std::make_unique<ProfileEngine>()) {}

CProfile::~CProfile() {
    // A file that could not be read is never replaced by what little the store holds.
    if (m_bAutoSave && m_engine->tie.MaySaveOverFile()) {
        try {
            Save();
        } catch (...) {
            // Destruction cannot report, and a save that fails leaves the old file intact.
        }
    }
    ForgetRecords();
}

// Unlike ForgetRecords, this tells the journal of the removal, so it counts as an edit of this
// store.
void CProfile::RemoveAll() {
    m_engine->ClearRecords();
    m_engine->journal.RemoveAll();
}

void CProfile::ForgetRecords() {
    m_engine->ClearRecords();
    m_engine->journal.Clear();
    m_engine->layout.reset();
}

// The records are swapped, not copied, so `other` ends up with the ones this store held.
void CProfile::TakeRecords(CProfile& other) {
    m_engine->SwapRecords(*other.m_engine);
    m_engine->journal.ForgetWrites();
}

void CProfile::StartFile(const std::string& path) {
    ForgetRecords();
    m_engine->tie.Start(path);
    m_strError.clear();
}

const std::string& CProfile::GetFile() const { return m_engine->tie.Path(); }

const std::optional<FileStamp>& CProfile::GetFileStamp() const { return m_engine->tie.Stamp(); }

const std::optional<LoadFailure>& CProfile::GetLoadFailure() const {
    return m_engine->tie.Failure();
}

void CProfile::AddItem(const std::string& section, const std::string& key, std::string value) {
    ProfileEngine& engine = *m_engine;
    // The journal must see the value before the next line moves it away.
    engine.journal.AddItem(section, key, value);
    engine.items.Append(section, key, std::move(value));
    // Append puts the record last, so its position is size() - 1, with the holes of removed
    // records counted.
    engine.index.Add(engine.items.size() - 1);
}

bool CProfile::WriteString(const std::string& section, const std::string& key, std::string value) {
    ProfileEngine& engine = *m_engine;
    const ProfileIndex::Lookup found = engine.index.Look(section, key);
    std::size_t record = EditJournal::kNoRecord;  // the one this write sets or appends
    if (found.Position() != ProfileIndex::npos) {
        record = found.Position();
    } else if (m_bAddMissing) {
        // This is the position the append below will use: with 5 positions in use, the new record
        // gets position 5.
        record = engine.items.size();
    }
    // Runs before the store changes, while `value` is still whole; `record` stays kNoRecord when
    // the pair is missing and m_bAddMissing is off.
    engine.journal.WriteString(section, key, value, record);
    if (found.Position() != ProfileIndex::npos) {
        engine.items[found.Position()].SetValue(std::move(value));
    } else if (m_bAddMissing) {
        if (!engine.items.SharesSectionName(section)) {
            engine.items.ShareSectionName(engine.index.NameFor(found, section));
        }
        engine.items.Append(section, key, std::move(value));
        engine.index.AddMissing(found, engine.items.size() - 1);
    }
    return true;
}

bool CProfile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

void CProfile::DeleteSection(const std::string& section) { EraseSection(section); }

std::size_t CProfile::EraseSection(const std::string& section) {
    m_engine->journal.DeleteSection(section);
    // The index reads names from the records themselves, so it must let go of them before
    // RemovePositions takes them out.
    const ProfileIndex::Positions positions = m_engine->index.RemoveSection(section);
    m_engine->RemovePositions(positions);
    return positions.size();
}

bool CProfile::DeleteKey(const std::string& section, const std::string& key) {
    return EraseKey(section, key) != 0;
}

std::size_t CProfile::EraseKey(const std::string& section, const std::string& key) {
    m_engine->journal.DeleteKey(section, key);
    // A repeated pair loses all its records: three records under one key give 3 here, and true
    // from DeleteKey.
    const ProfileIndex::Positions positions = m_engine->index.RemovePair(section, key);
    m_engine->RemovePositions(positions);
    return positions.size();
}

const CProfileItem* CProfile::Find(const std::string& section, const std::string& key) const {
    const std::size_t position = m_engine->index.FindFirst(section, key);
    return position == ProfileIndex::npos ? nullptr : &m_engine->items[position];
}

std::string CProfile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const CProfileItem* item = Find(section, key);
    return item ? item->GetValue() : defaultValue;
}

int CProfile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    const CProfileItem* item = Find(section, key);
    // The default stands in both for a missing record and for a value that does not parse as an
    // int.
    return item ? zembrit::ParseSetting<int>(item->GetValue()).value_or(defaultValue)
                : defaultValue;
}

std::vector<std::string> CProfile::GetSectionNames() const {
    std::vector<std::string> names;
    for (const ProfileEngine::SectionGroup& group : m_engine->GroupBySection()) {
        names.push_back(*group.name);
    }
    return names;
}

std::vector<std::string> CProfile::GetKeyNames(const std::string& section) const {
    std::vector<std::string> names;
    FoldedNameSet seen;
    for (const std::size_t position : m_engine->index.SectionPositions(section)) {
        const std::string& key = m_engine->items[position].GetKey();
        // Keeps the first spelling in store order: records "Host" and then "host" give only
        // "Host".
        if (seen.insert(key).second) names.push_back(key);
    }
    return names;
}

std::size_t CProfile::GetCount() const {
    // size() includes holes, so 5 positions with 2 removed give 3.
    return m_engine->items.size() - m_engine->items.RemovedCount();
}

const CProfileItem& CProfile::GetItem(std::size_t index) const {
    if (index >= GetCount()) {
        throw std::out_of_range("profile record " + std::to_string(index) + " of " +
                                std::to_string(GetCount()));
    }
    // `index` counts live records only, so it can differ from the position that operator[] takes.
    return m_engine->items.Live(index);
}

}  // namespace zembrit
