// SPDX-License-Identifier: MIT
// The store's file operations with their outcome told instead of shown or thrown.

#include <cstring>
#include <new>

#include "platform/Com.h"
#include "platform/FileException.h"

#include "profile/Profile.h"

namespace zembrit {

namespace {

// What the operation returns, or the failure that what it throws stands for.
template <typename Operation>
Result<void> Told(Operation operation) {
    // Exceptions of other types than the three caught here still reach the caller.
    try {
        return operation();
    } catch (const CFileException& e) {
        return Error{ErrorKind::io,
                     e.m_strFileName + ": cannot be written: " + std::strerror(e.m_lOsError),
                     std::nullopt, std::error_code(e.m_lOsError, std::system_category())};
    } catch (const CComError& e) {
        // Running out of memory keeps its own kind; any other COM error counts as io, and neither
        // carries a system error code.
        const ErrorKind kind = e.Error() == E_OUTOFMEMORY ? ErrorKind::outOfMemory : ErrorKind::io;
        return Error{kind, e.what(), std::nullopt, {}};
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::outOfMemory, "out of memory", std::nullopt,
                     std::make_error_code(std::errc::not_enough_memory)};
    }
}

}  // namespace

// The text is taken from m_strError, so that must be set first. ReadFile calls this again once the
// tie has the load failure, instead of passing on the error ReadRecords made before that.
Error CProfile::Failure(ErrorKind kind, std::error_code code) const {
    return {kind, m_strError, GetLoadFailure(), code};
}

// Resolving the name happens inside the operation too, so what is thrown while a missing file is
// created is also told.
Result<void> CProfile::TryLoad(const std::string& name) {
    return Told([&] { return ResolveAndRead(name); });
}

// A path with nothing there is a success: ReadPath then calls StartFile.
Result<void> CProfile::TryLoadFile(const std::string& path) {
    return Told([&] { return ReadPath(path); });
}

Result<void> CProfile::TrySave() {
    return Told([&] { return Write(); });
}

Result<void> CProfile::TrySync() {
    return Told([&] { return Merge(); });
}

// The caller's lock is only borrowed and stays held after the return.
Result<void> CProfile::TrySync(const ProfileLock& held) {
    return Told([&] { return Merge(held); });
}

Result<void> CProfile::TryReload(std::vector<ProfileChange>* changes) {
    return Told([&] { return ReadAgain(changes); });
}

}  // namespace zembrit
