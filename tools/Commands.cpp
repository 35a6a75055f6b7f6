/*
 * Carries out get, set, delete, list and dump on one profile file. Each command turns the typed
 * name into an absolute path, loads a ToolProfile from it and works on the records in its Store().
 * The reading commands take no lock. The writing ones take a ProfileLock before they load and hold
 * it past Save, so load, change and save are one turn. Get and delete answer ExitCode::noMatch
 * when no record fits, while list and dump succeed even with nothing to show.
 */
#include "tools/Commands.h"

#include <vector>

#include "profile/NameRule.h"
#include "profile/XmlText.h"
#include "tools/ProfilePath.h"
#include "tools/RecordText.h"
#include "tools/ToolProfile.h"

namespace {

// The pointers refer to items inside `profile`, so they must not outlive it or be used after its
// records change. They keep the store's index order, and an absent section selects every record.
std::vector<const CProfileItem*> RecordsOf(const CProfile& profile,
                                           const std::optional<std::string>& section) {
    std::vector<const CProfileItem*> records;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        const CProfileItem& item = profile.GetItem(i);
        if (!section || SameName(item.GetSection(), *section)) records.push_back(&item);
    }
    return records;
}

// Refused before the file is touched, so a refused record leaves nothing behind,
// not even a newly created file.
void CheckStorable(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
    // The store keeps records without a section in memory only.
    if (section.empty()) throw ToolError(path + ": not saved: the section name is empty");
    // `field` names the part at fault in the message and `why` is filled in by IsXmlText, so a bad
    // key reads "<path>: not saved: the key cannot be written as XML (<why>)". The first field
    // that fails ends the check.
    const auto check = [&path](const char* field, const std::string& text) {
        std::string why;
        if (!IsXmlText(text, why))
            throw ToolError(path + ": not saved: the " + field + " cannot be written as XML (" +
                            why + ")");
    };
    check("section name", section);
    check("key", key);
    check("value", value);
}

}  // namespace

ExitCode GetCommand(const std::string& file, const std::string& section, const std::string& key,
                    std::ostream& out) {
    const ToolProfile profile(AbsoluteProfilePath(file), ToolProfile::IfMissing::refuse);
    const CProfileItem* item = profile.Store().Find(section, key);
    if (!item) return ExitCode::noMatch;
    // The value goes out raw, with no escaping, so a value that holds line breaks spans several
    // lines.
    out << item->GetValue() << '\n';
    return ExitCode::success;
}

ExitCode SetCommand(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value, std::optional<ProfileLock::Seconds> lockTimeout) {
    const std::string path = AbsoluteProfilePath(file);
    CheckStorable(path, section, key, value);
    // Locked before loading: a save by another writer between this load and this Save would
    // otherwise be overwritten with older records.
    const ProfileLock lock(path, lockTimeout);
    ToolProfile profile(path, ToolProfile::IfMissing::create);
    profile.Store().WriteString(section, key, value);
    profile.Save();
    return ExitCode::success;
}

ExitCode DeleteCommand(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       std::optional<ProfileLock::Seconds> lockTimeout) {
    const std::string path = AbsoluteProfilePath(file);
    RequireExisting(path);  // before the lock, which would leave a lock file behind
    const ProfileLock lock(path, lockTimeout);
    // Refuses a missing file again, since it can disappear after RequireExisting while this
    // process waits for the lock.
    ToolProfile profile(path, ToolProfile::IfMissing::refuse);
    CProfile& store = profile.Store();
    bool removed = false;
    if (key) {
        removed = store.DeleteKey(section, *key);
    } else {
        // The record count tells whether the section held anything: 5 records before and 3 after
        // means removed, 5 and 5 means no match.
        const std::size_t before = store.GetCount();
        store.DeleteSection(section);
        removed = store.GetCount() != before;
    }
    // Leaves before Save, so a delete that matches nothing does not rewrite the file.
    if (!removed) return ExitCode::noMatch;
    profile.Save();
    return ExitCode::success;
}

ExitCode ListCommand(const std::string& file, const std::optional<std::string>& section, bool json,
                     std::ostream& out) {
    const ToolProfile profile(AbsoluteProfilePath(file), ToolProfile::IfMissing::refuse);
    const std::vector<const CProfileItem*> records = RecordsOf(profile.Store(), section);
    if (json) {
        try {
            // The whole array is formatted before any of it is written, so a record that JSON
            // cannot carry leaves `out` untouched.
            out << FormatRecordsJson(records) << '\n';
        } catch (const ToolError& e) {
            // The formatter does not know which file its records came from, so the path is added
            // here.
            throw ToolError(profile.Path() + ": " + e.what());
        }
    } else {
        for (const CProfileItem* item : records) out << FormatRecordLine(*item);
    }
    return ExitCode::success;
}

ExitCode DumpCommand(const std::string& file, const std::optional<std::string>& section) {
    const ToolProfile profile(AbsoluteProfilePath(file), ToolProfile::IfMissing::refuse);
    if (section)
        profile.Store().DumpSection(*section);
    else
        profile.Store().DumpAll();
    return ExitCode::success;
}
