/*
 * Records edits as plain values and replays them through the operations of the same names on a
 * CProfile. Each recording method appends one entry with copies of its arguments, and ApplyTo runs
 * through the entries from oldest to newest, so a later edit of a key acts on the result of the
 * earlier ones. Replaying does not empty the journal; that takes a call to Clear.
 */
#include "profile/EditJournal.h"

#include "profile/Profile.h"

void EditJournal::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    m_edits.push_back({Edit::Kind::writeString, section, key, value});
}

void EditJournal::AddItem(const std::string& section, const std::string& key,
                          const std::string& value) {
    m_edits.push_back({Edit::Kind::addItem, section, key, value});
}

void EditJournal::DeleteSection(const std::string& section) {
    m_edits.push_back({Edit::Kind::deleteSection, section, {}, {}});
}

void EditJournal::DeleteKey(const std::string& section, const std::string& key) {
    m_edits.push_back({Edit::Kind::deleteKey, section, key, {}});
}

void EditJournal::RemoveAll() {
    m_edits.clear();
    // The removal itself stays on record, since a replay must also clear what the store has read
    // from the file.
    m_edits.push_back({Edit::Kind::removeAll, {}, {}, {}});
}

void EditJournal::ApplyTo(CProfile& store) const {
    // The store must not record into this same journal during the loop: growing the vector would
    // invalidate the iteration.
    for (const Edit& edit : m_edits) {
        switch (edit.kind) {
            case Edit::Kind::writeString:
                store.WriteString(edit.section, edit.key, edit.value);
                break;
            case Edit::Kind::addItem:
                store.AddItem(edit.section, edit.key, edit.value);
                break;
            case Edit::Kind::deleteSection:
                store.DeleteSection(edit.section);
                break;
            case Edit::Kind::deleteKey:
                store.DeleteKey(edit.section, edit.key);
                break;
            case Edit::Kind::removeAll:
                store.RemoveAll();
                break;
        }
    }
}
