// SPDX-License-Identifier: MIT
// Merging with the file as other processes left it, and reading it again.

#include <stdexcept>

#include "profile/Profile.h"
#include "profile/ProfileChanges.h"
#include "profile/ProfileLock.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

// Brings a store and its file together when both may have changed. The file is read into a second
// store and this store's journal of edits is applied on top. Merging writes that result to the
// file before taking its records; reading again takes them without writing. Records are replaced
// only after the steps that report failure, so a failed read or write leaves them and the journal
// as they were.
Result<void> CProfile::ReadWithEdits(CProfile& fresh) {
    fresh.m_bAutoSave = false;
    fresh.m_bKeepLayout = m_bKeepLayout;
    Result<void> loaded = fresh.ReadPath(GetFile());
    if (!loaded) {
        m_engine->tie.FailedToReread(fresh.GetLoadFailure());
        m_strError = fresh.GetErrorText();
        return loaded;
    }
    m_engine->journal.ApplyTo(fresh);
    return {};
}

bool CProfile::Sync() { return static_cast<bool>(Merge()); }

bool CProfile::Sync(const ProfileLock& held) { return static_cast<bool>(Merge(held)); }

bool CProfile::Reload(std::vector<ProfileChange>* changes) {
    return static_cast<bool>(ReadAgain(changes));
}

Result<void> CProfile::Merge() {
    if (GetFile().empty()) {
        m_strError = "the profile has no file yet: Load or SaveAs names one";
        return Failure(ErrorKind::noFile);
    }
    try {
        // Held across the read and the write, so another process that takes the same lock cannot
        // save in between and lose its edits.
        const ProfileLock lock(GetFile(), {m_lockTimeout, {}});
        return Merge(lock);
    } catch (const ProfileLockError& e) {
        m_strError = e.what();
        return Failure(ErrorKind::locked);
    }
}

Result<void> CProfile::Merge(const ProfileLock& held) {
    if (held.ProfilePath() != GetFile()) {
        throw std::invalid_argument("the lock held is that of " + held.ProfilePath() + ", not of " +
                                    GetFile());
    }
    // Unchanged since this store read it, the file holds no edits of others.
    if (m_bKeepLayout && FileHoldsKeptLayout()) return WriteWholeFile();
    CProfile merged;
    if (Result<void> read = ReadWithEdits(merged); !read) return read;
    if (Result<void> written = merged.WriteWholeFile(); !written) {
        m_strError = merged.GetErrorText();
        return written;
    }
    TakeRecords(merged);
    // The edits are in the file now; kept, they would be applied again at the next merge.
    m_engine->journal.Clear();
    m_engine->tie.Saved(merged.GetFileStamp());
    m_strError.clear();
    return {};
}

// The journal is not cleared here: its edits are in memory but not yet in the file, and a later
// merge still needs them.
Result<void> CProfile::ReadAgain(std::vector<ProfileChange>* changes) {
    CProfile fresh;
    if (Result<void> read = ReadWithEdits(fresh); !read) return read;
    // Compared before TakeRecords, while this store still holds the old records.
    if (changes) *changes = ChangesBetween(*this, fresh);
    TakeRecords(fresh);
    // Taken before reading: a change made meanwhile is seen again, not missed.
    m_engine->tie.Reread(fresh.GetFileStamp());
    m_strError.clear();
    return {};
}

}  // namespace zembrit
