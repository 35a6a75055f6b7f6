// SPDX-License-Identifier: MIT
#include "tools/ToolProfile.h"

#include <filesystem>
#include <new>

#include "tools/InPlaceWriting.h"
#include "tools/ToolError.h"

namespace zembrit {

namespace {

// Why the file failed to load. The store's account of a file that is not XML
// says where a save would keep its content; the tool never saves over a file
// that failed to load, so it words that failure without the promise.
std::string LoadReason(const zembrit::Error& error) {
    return error.place ? DescribeLoadFailure(*error.place) : error.message;
}

// The tool's error for a failed load or save; running out of memory is worded
// with the file's full name where every command's is.
[[noreturn]] void Fail(const zembrit::Error& error, const std::string& text) {
    if (error.kind == zembrit::ErrorKind::outOfMemory) throw std::bad_alloc();
    throw ToolError(text);
}

}  // namespace

void RequireExisting(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw ToolError(path + ": " + (error ? error.message() : "no such file"));
    }
}

ToolProfile::ToolProfile(const std::string& path, IfMissing ifMissing, std::optional<Writer> writer)
    : m_path(path), m_writer(writer) {
    m_profile.m_bAutoSave = false;
    // A file people edit by hand comes back as they left it, with only the change made.
    m_profile.m_bKeepLayout = true;
    if (ifMissing == IfMissing::refuse) RequireExisting(path);

    for (;;) {
        // People make a profile with `touch` or `mktemp`; such a file holds no records yet.
        if (writer ? IsIdleEmptyFile(path, writer->timeout) : IsEmptyFile(path)) {
            m_profile.StartFile(path);
            m_fromEmptyFile = true;
            return;
        }
        // Exactly this path: never a default directory or name, and a file that is
        // missing by now is an empty profile, not a file created here.
        const zembrit::Result<void> loaded = m_profile.TryLoadFile(path);
        if (loaded) return;
        if (!IsEmptiedWhileWriting(writer)) Fail(loaded.error(), LoadReason(loaded.error()));
    }
}

bool ToolProfile::IsEmptiedWhileWriting(const std::optional<Writer>& writer) const {
    return writer && IsEmptyFile(m_path);
}

zembrit::Result<void> ToolProfile::Merge(const ProfileLock& lock) {
    for (;;) {
        zembrit::Result<void> merged = m_profile.TrySync(lock);
        if (merged || !IsEmptiedWhileWriting(m_writer) ||
            IsIdleEmptyFile(m_path, m_writer->timeout)) {
            return merged;
        }
    }
}

void ToolProfile::Save(const ProfileLock& lock) {
    const zembrit::Result<void> saved = m_fromEmptyFile ? m_profile.TrySave() : Merge(lock);
    if (!saved) Fail(saved.error(), saved.error().message);
}

std::optional<std::string> ToolProfile::Reload(std::vector<ProfileChange>& changes) {
    const zembrit::Result<void> reloaded = m_profile.TryReload(&changes);
    if (reloaded) return std::nullopt;
    return LoadReason(reloaded.error());
}

}  // namespace zembrit
