// SPDX-License-Identifier: MIT
#include "profile/Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Com.h"
#include "profile/NameRule.h"
#include "profile/UnwritableRecord.h"
#include "profile/UserFolder.h"

namespace zembrit {

namespace {

// The code stays empty unless a system error lies behind the refusal.
Error Refused(ErrorKind kind, std::string message, std::error_code code = {}) {
    return {kind, std::move(message), std::nullopt, code};
}

// Why there is no file at `path`, when there is none.
std::optional<Error> Missing(const std::string& path) {
    struct stat status {};
    // Only a missing file or a path that runs through a non-directory counts as missing. Other
    // failures, such as a denied permission, return nothing here, and the load that follows meets
    // them itself.
    if (stat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR)) return {};
    // Copied at once, because building the message calls library functions that may overwrite
    // errno before the error code is made from it.
    const int error = errno;
    return Error{ErrorKind::notFound, DescribeLoadFailure({path, 0, 0, std::strerror(error)}),
                 std::nullopt, std::error_code(error, std::system_category())};
}

// Why XML cannot carry the record, when it cannot.
std::optional<Error> Unwritable(std::string_view section, std::string_view key,
                                std::string_view value) {
    // The finder returns the offending record with its field, from which the message is built; no
    // record means XML can carry all three texts.
    const std::optional<detail::UnwritableRecord> record =
        detail::FindUnwritableField(section, key, value);
    if (!record) return {};
    return Refused(ErrorKind::unwritableRecord, "record [" + record->section + "] " + record->key +
                                                    ": " +
                                                    detail::DescribeUnwritableField(*record));
}

}  // namespace

// The choices are set on the profile here, before Open loads anything into it.
Settings::Settings(const Options& options) : m_profile(std::make_unique<CProfile>()) {
    m_profile->m_bAutoSave = false;
    m_profile->m_bMergeOnSave = options.merge;
    m_profile->m_bKeepLayout = options.keepLayout;
}

// A moved-from Settings has given up its profile, which the other methods dereference unchecked,
// so it may only be assigned to or destroyed.
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;
Settings::~Settings() = default;

Result<Settings> Settings::Open(std::string_view path, const Options& options) {
    const std::string file(path);
    if (file.empty()) return Refused(ErrorKind::badPath, "the file name is empty");
    // Without mustExist a missing file is not refused here; TryLoadFile decides what becomes of
    // it.
    if (options.mustExist) {
        if (std::optional<Error> missing = Missing(file)) return *std::move(missing);
    }
    Settings settings(options);
    const ComScope com;
    if (const Result<void> loaded = settings.m_profile->TryLoadFile(file); !loaded) {
        return loaded.error();
    }
    // The local object is moved into the Result, taking the loaded profile with it.
    return settings;
}

Result<Settings> Settings::OpenUser(std::string_view title, const Options& options) {
    // The title becomes a file name below, so a slash in it would add path components.
    if (title.empty() || title.find('/') != std::string_view::npos) {
        return Refused(ErrorKind::badPath, "\"" + std::string(title) + "\" is no program title");
    }
    const std::string folder = UserConfigFolder(title);
    if (folder.empty()) {
        return Refused(ErrorKind::notFound,
                       std::string(title) + ": no folder for the user's files: HOME is not set",
                       std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // The title is joined straight onto the folder, which must therefore end in its separator: a
    // title of "demo" opens demo.xml there.
    Result<Settings> opened = Open(folder + std::string(title) + ".xml", options);
    // Remembered only after a successful open; it tells Save to create the folder first, which may
    // not exist yet.
    if (opened) opened->m_userTitle = std::string(title);
    return opened;
}

std::optional<std::string_view> Settings::Text(std::string_view section,
                                               std::string_view key) const {
    const CProfileItem* item = m_profile->Find(std::string(section), std::string(key));
    // Nothing means there is no such record, which keeps a missing key apart from one with an
    // empty value.
    if (!item) return std::nullopt;
    return item->GetValue();
}

// Walks the section's records and copies each matching value, so the result stays valid when the
// profile is edited later.
std::vector<std::string> Settings::GetAll(std::string_view section, std::string_view key) const {
    std::vector<std::string> values;
    for (const Record& record : Section(section)) {
        if (detail::SameName(record.key, key)) values.emplace_back(record.value);
    }
    return values;
}

Result<void> Settings::Set(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before the write, so a refused record leaves the profile as it was.
    if (std::optional<Error> refused = Unwritable(section, key, value)) return *std::move(refused);
    m_profile->WriteString(std::string(section), std::string(key), std::string(value));
    return {};
}

// Checks as Set does, but stores through AddItem, the call SetTexts repeats to put several values
// under one key.
Result<void> Settings::Add(std::string_view section, std::string_view key, std::string_view value) {
    if (std::optional<Error> refused = Unwritable(section, key, value)) return *std::move(refused);
    m_profile->AddItem(std::string(section), std::string(key), std::string(value));
    return {};
}

Result<std::size_t> Settings::SetAll(std::string_view section, std::string_view key,
                                     std::initializer_list<std::string_view> values) {
    // The views are copied into strings first, so they may even point at text of this profile that
    // EraseKey is about to remove.
    return SetTexts(section, key, {values.begin(), values.end()});
}

Result<std::size_t> Settings::SetTexts(std::string_view section, std::string_view key,
                                       const std::vector<std::string>& values) {
    // Every value is checked before the old ones are erased; one bad value among three leaves all
    // the old records in place.
    for (const std::string& value : values) {
        if (std::optional<Error> refused = Unwritable(section, key, value)) {
            return *std::move(refused);
        }
    }
    const std::string sectionName(section);
    const std::string keyName(key);
    // An empty list ends up as a plain erase. The count returned is of the old records: replacing
    // three values by two gives 3.
    const std::size_t replaced = m_profile->EraseKey(sectionName, keyName);
    for (const std::string& value : values) m_profile->AddItem(sectionName, keyName, value);
    return replaced;
}

std::size_t Settings::Erase(std::string_view section) {
    return m_profile->EraseSection(std::string(section));
}

// Nothing is added, so the names need no Unwritable check.
std::size_t Settings::Erase(std::string_view section, std::string_view key) {
    return m_profile->EraseKey(std::string(section), std::string(key));
}

std::vector<std::string> Settings::Sections() const { return m_profile->GetSectionNames(); }

std::vector<std::string> Settings::Keys(std::string_view section) const {
    return m_profile->GetKeyNames(std::string(section));
}

Result<void> Settings::Save() {
    if (m_userTitle) {
        // Only a Settings from OpenUser has a title. The folder must exist before TrySave writes
        // into it, and a failure to make it returns without trying the save.
        if (const std::error_code made = CreateUserConfigFolder(*m_userTitle)) {
            return Refused(ErrorKind::notWritable,
                           UserConfigFolder(*m_userTitle) + ": cannot be made: " + made.message(),
                           made);
        }
    }
    // Held until TrySave returns, as Open and Reload hold one around their own calls into the
    // profile.
    const ComScope com;
    return m_profile->TrySave();
}

Result<void> Settings::Reload(std::vector<ProfileChange>* changes) {
    const ComScope com;
    // The list of changes is passed on as it is; filling it is left to TryReload.
    return m_profile->TryReload(changes);
}

const std::string& Settings::Path() const { return m_profile->GetFile(); }

}  // namespace zembrit
