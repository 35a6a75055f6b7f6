// Merging with the file as other processes left it, and reading it again.

#include <stdexcept>

#include "profile/Profile.h"
#include "profile/ProfileChanges.h"
#include "profile/ProfileLock.h"
#include "profile/SilencedMessageBoxes.h"
#include "profile/detail/ProfileEngine.h"

bool CProfile::ReadWithEdits(CProfile& fresh) {
    fresh.m_bAutoSave = false;
    fresh.m_bKeepLayout = m_bKeepLayout;
    bool loaded = false;
    {
        const SilencedMessageBoxes silenced;
        loaded = fresh.LoadFile(GetFile());
    }
    if (!loaded) {
        m_engine->tie.FailedToReread(fresh.GetLoadFailure());
        m_strError = fresh.GetErrorText();
        return false;
    }
    m_engine->journal.ApplyTo(fresh);
    return true;
}

bool CProfile::Sync() {
    if (GetFile().empty()) {
        m_strError = "the profile has no file yet: Load or SaveAs names one";
        return false;
    }
    try {
        const ProfileLock lock(GetFile(), {m_lockTimeout, {}});
        return Sync(lock);
    } catch (const ProfileLockError& e) {
        m_strError = e.what();
        return false;
    }
}

bool CProfile::Sync(const ProfileLock& held) {
    if (held.ProfilePath() != GetFile()) {
        throw std::invalid_argument("the lock held is that of " + held.ProfilePath() + ", not of " +
                                    GetFile());
    }
    // Unchanged since this store read it, the file holds no edits of others.
    if (m_bKeepLayout && FileHoldsKeptLayout()) return WriteWholeFile();
    CProfile merged;
    if (!ReadWithEdits(merged)) return false;
    if (!merged.WriteWholeFile()) {
        m_strError = merged.GetErrorText();
        return false;
    }
    TakeRecords(merged);
    m_engine->journal.Clear();
    m_engine->tie.Saved(merged.GetFileStamp());
    m_strError.clear();
    return true;
}

bool CProfile::Reload(std::vector<ProfileChange>* changes) {
    CProfile fresh;
    if (!ReadWithEdits(fresh)) return false;
    if (changes) *changes = ChangesBetween(*this, fresh);
    TakeRecords(fresh);
    // Taken before reading: a change made meanwhile is seen again, not missed.
    m_engine->tie.Reread(fresh.GetFileStamp());
    m_strError.clear();
    return true;
}
