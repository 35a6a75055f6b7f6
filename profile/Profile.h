// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"
#include "profile/FileStamp.h"
#include "profile/LoadFailure.h"
#include "profile/ProfileChange.h"
#include "profile/ProfileItem.h"
#include "profile/ProfileIterator.h"
#include "profile/Result.h"

namespace zembrit {

class ProfileLock;
namespace detail {
class KeptLayout;
class LayoutReader;
struct ProfileEngine;
struct ProfileLocation;
struct SplicePlan;
struct UnwritableRecord;
}  // namespace detail

// An application's settings: an ordered list of (section, key, value) records
// kept in an XML file. Names compare with ASCII letters folded; lookups act on
// the first matching record in store order.
class ZEMBRIT_API CProfile {
  public:
    CProfile();
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Editing, in memory only.
    void RemoveAll();
    void AddItem(const std::string& section, const std::string& key, std::string value);
    bool WriteString(const std::string& section, const std::string& key, std::string value);
    bool WriteInt(const std::string& section, const std::string& key, int value);
    void DeleteSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);
    // DeleteSection and DeleteKey, telling how many records went.
    std::size_t EraseSection(const std::string& section);
    std::size_t EraseKey(const std::string& section, const std::string& key);

    // Reading.
    // The first record of the pair, or null when there is none.
    const CProfileItem* Find(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue = {}) const;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::vector<std::string> GetSectionNames() const;
    std::vector<std::string> GetKeyNames(const std::string& section) const;
    std::size_t GetCount() const;
    const CProfileItem& GetItem(std::size_t index) const;  // std::out_of_range past the end
    // The records in store order, as GetItem gives them, for range-for and
    // the std::ranges algorithms.
    ProfileIterator begin() const { return {this, 0}; }
    ProfileIterator end() const { return {this, GetCount()}; }
    // A record that Find, GetItem or an iterator gives stays where it is until
    // the next call that is not const: no const call moves or destroys a record.

    // The file.
    bool Load(const std::string& name);
    // Loads the file at exactly `path`, which is not resolved: a missing file is
    // an empty profile, and nothing is ever created. Otherwise as Load.
    bool LoadFile(const std::string& path);
    // Empties the store and points it at exactly `path`, which is neither read
    // nor written here: the next Save replaces whatever is there. For a file
    // that holds no profile yet, such as an empty one just made.
    void StartFile(const std::string& path);
    // Writes every record; with m_bMergeOnSave set, merges instead (Sync).
    bool Save();
    bool SaveAs(const std::string& name);
    // Merges with the file as other processes left it: under the profile's
    // lock, reads the file as it is now, makes this store's edits since its
    // last Load, Save, Sync or Reload over those records, in the order they
    // were made, writes the result atomically and keeps it as the store's
    // records. Edits of others to other pairs survive; on one pair the later
    // Sync wins. False, with nothing written and the reason in GetErrorText(),
    // when the file fails to load or the lock cannot be taken; the store then
    // keeps its records, its edits and its right to save as they were, and a
    // whole-store save over that file keeps its content as NAME.bad. Throws
    // CFileException as Save does. A missing file is created. The wait for the
    // lock lasts at most m_lockTimeout.
    bool Sync();
    // As Sync, for a caller that already holds the lock on this store's file.
    bool Sync(const ProfileLock& held);
    // Reads the file again and makes this store's edits not yet saved over its
    // records, as Sync would, without writing; `changes`, when given, gets the
    // (section, key) pairs that were set or removed by doing so. False, with
    // the store unchanged and the reason in GetErrorText(), when the file fails
    // to load (as for Sync).
    bool Reload(std::vector<ProfileChange>* changes);
    // Load, LoadFile, Save, Sync and Reload with their outcome told instead:
    // success, or the Error that GetErrorText() words. They never show a
    // message box, and what the others throw for (a write that fails, memory
    // running out) is an Error here.
    Result<void> TryLoad(const std::string& name);
    Result<void> TryLoadFile(const std::string& path);
    Result<void> TrySave();
    Result<void> TrySync();
    Result<void> TrySync(const ProfileLock& held);
    Result<void> TryReload(std::vector<ProfileChange>* changes);
    // The full path of the profile called `name`: beside the executable, or
    // for an installed program in the user's configuration folder (see
    // zembrit::UserConfigFolder). A file missing there is created at once
    // from the store's records. Empty, with the reason in GetErrorText(),
    // for a name that cannot be resolved.
    std::string ResolvePath(const std::string& name);
    const std::string& GetFile() const;
    // The file as this store last read or wrote it (a save's stamp is that of
    // the file it wrote, taken before putting it in place), so that a change
    // notice can tell another process's save from its own.
    const std::optional<FileStamp>& GetFileStamp() const;
    // Why the last Load or Save failed, naming the file and, where there is
    // one, the record or the place in the file.
    const std::string& GetErrorText() const { return m_strError; }
    // Where and why the last read of the file (Load, LoadFile, Reload, Sync)
    // found it not to be XML, for a caller that words the failure itself
    // (DescribeLoadFailure); empty when that read succeeded or failed otherwise.
    const std::optional<LoadFailure>& GetLoadFailure() const;

    // Diagnosis: the records in a message box.
    void DumpAll() const;
    void DumpSection(const std::string& section) const;
    // The texts those boxes show.
    std::string DumpText() const;
    std::string DumpSectionText(const std::string& section) const;

    bool m_bAutoSave = true;
    // Off by default: a merge takes a lock file beside the profile, and a
    // program that owns its profile alone wants its whole store written.
    bool m_bMergeOnSave = false;
    // How long Sync, and so a merging Save or destructor, waits for the
    // profile's lock while another process holds it before it gives up and
    // returns false with the reason: 10 s unless the caller sets another.
    std::chrono::duration<double> m_lockTimeout{10};
    // When set, a save (or merge) of a file written by hand or by another
    // program changes only the records this store changed and keeps every
    // other byte: declaration, comments, attributes, indentation, line ends,
    // encoding. Off, a save writes the whole store in the writer's own form.
    bool m_bKeepLayout = false;

  private:
    // Where a save keeps the content of a file that failed to load, before replacing it.
    std::string BadCopyPath() const { return GetFile() + ".bad"; }
    // Makes the file at a located path that is missing, with the folder it
    // lies in when that is the user's configuration folder.
    void CreateMissingFile(const detail::ProfileLocation& location);
    // Points the store at exactly `path` and saves it there.
    bool SaveTo(const std::string& path);
    // Empties the store and forgets its edits: what it holds next comes from its file.
    void ForgetRecords();
    // Takes the records of `other`, which gets these.
    void TakeRecords(CProfile& other);
    // The work of Load, LoadFile, Save, Sync and Reload, which show and throw
    // what these return and throw.
    Result<void> ResolveAndRead(const std::string& name);
    Result<void> ReadPath(const std::string& path);
    Result<void> Write();
    Result<void> Merge();
    Result<void> Merge(const ProfileLock& held);
    Result<void> ReadAgain(std::vector<ProfileChange>* changes);
    // Load's message box for a failure to load, as the user is shown it.
    bool ShownLoadOutcome(const Result<void>& outcome) const;
    // The failure whose reason m_strError holds.
    Error Failure(ErrorKind kind, std::error_code code = {}) const;
    // The whole-store write of Save.
    Result<void> WriteWholeFile();
    // Reads the store's file into `fresh` and makes this store's edits
    // over it; the reason kept when it fails to load.
    Result<void> ReadWithEdits(CProfile& fresh);
    // Ties the store to `path` and replaces the records with that file's.
    Result<void> ReadFile(const std::string& path);
    // Reads and indexes the file's records, with `failure` saying where the
    // file is not XML.
    Result<void> ReadRecords(std::optional<LoadFailure>& failure);
    // Keeps the layout `reader` read beside the records just read, where it
    // can be told record by record.
    void KeepLayoutOfFile(detail::LayoutReader& reader);
    // Whether the file still holds the bytes whose layout this store keeps.
    bool FileHoldsKeptLayout() const;
    // The layout of the file as it is now: the one kept, or one taken afresh
    // into `fresh`; null when the file has none that can be told.
    const detail::KeptLayout* LayoutOfFileNow(std::unique_ptr<detail::KeptLayout>& fresh) const;
    // How `layout` comes to hold this store's records.
    detail::SplicePlan PlanKeepingLayout(const detail::KeptLayout& layout) const;
    // Hands the document to `write` piece by piece, in order. Stops at the
    // first record that XML cannot carry and gives it, with which field and why.
    std::optional<detail::UnwritableRecord> WriteDocument(
        const std::function<void(std::string_view)>& write) const;

    // Never null: made with the store and gone only with it.
    std::unique_ptr<detail::ProfileEngine> m_engine;
    std::string m_strError;
    bool m_bInResolve = false;  // true only while ResolvePath creates a missing file
    bool m_bAddMissing = true;
};

inline const CProfileItem& ProfileIterator::operator*() const {
    return m_profile->GetItem(m_index);
}

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::CProfile;
