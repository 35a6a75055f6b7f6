// SPDX-License-Identifier: MIT
#include "profile/AtomicFileTemporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <utility>

#include "platform/FileException.h"
#include "profile/PathFunctions.h"

namespace zembrit::detail {

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";

// Differs between processes and threads, so that saves running side by side
// seldom try the same name (O_EXCL settles it when they do), and costs far less
// than std::random_device.
std::uint64_t TemporaryNameSeed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
           std::hash<std::thread::id>{}(std::this_thread::get_id());
}

// ".NAME.<digits>.tmp" beside the file, or the same with the name's hash where
// that would not fit (DerivedFilePath).
std::string TemporaryPathFor(const std::string& target, std::string_view digits) {
    return DerivedFilePath(target, ".", "." + std::string(digits) + std::string(kTemporarySuffix));
}

std::string NewTemporaryPathFor(const std::string& target) {
    static thread_local std::mt19937_64 random{TemporaryNameSeed()};
    return TemporaryPathFor(target, std::to_string(random() % 1000000000));
}

// Whether `name` is what TemporaryPathFor gives `target` for the digits it holds.
bool IsTemporaryOf(std::string_view name, const std::string& target) {
    if (!name.ends_with(kTemporarySuffix)) return false;
    const std::string_view stem = name.substr(0, name.size() - kTemporarySuffix.size());
    const auto dot = stem.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view digits = stem.substr(dot + 1);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           GetPathFileName(TemporaryPathFor(target, digits)) == name;
}

// A temporary file is stale when we can lock it: its save holds the lock until
// the file is gone, and the system drops the lock of a process that died.
void RemoveIfStale(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
        unlink(path.c_str());
    }
    close(fd);
}

// Opens a directory to be listed without updating its access time: that
// would dirty its inode, which ext4 without a journal then writes at once
// when a file new in it is flushed. Only the owner may ask for that.
DIR* OpenListing(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = open(path.c_str(), kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = open(path.c_str(), kFlags);
    if (fd < 0) return nullptr;
    DIR* listing = fdopendir(fd);
    if (!listing) close(fd);
    return listing;
}

// Where the change is not the process's to make, the file keeps the ids it has.
bool ChangeOwner(int fd, uid_t owner, gid_t group) { return fchown(fd, owner, group) == 0; }

CFileException::Cause CauseOf(int osError) {
    switch (osError) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return CFileException::diskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return CFileException::accessDenied;
        default:
            return CFileException::generic;
    }
}

}  // namespace

void ThrowFileError(int osError, const std::string& file) {
    throw CFileException(CauseOf(osError), osError, file);
}

void WriteAll(const AtomicFileSteps& steps, int fd, std::string_view content,
              const std::string& file) {
    while (!content.empty()) {
        const ssize_t written = steps.write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) ThrowFileError(written < 0 ? errno : ENOSPC, file);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

SaveDirectory::SaveDirectory(std::string path)
    : m_path(std::move(path)), m_listing(OpenListing(m_path), closedir) {}

void SaveDirectory::RemoveStaleTemporaries(const std::string& target) {
    if (!m_listing) return;
    while (const dirent* entry = readdir(m_listing.get())) {
        if (IsTemporaryOf(entry->d_name, target)) RemoveIfStale(m_path + "/" + entry->d_name);
    }
}

TemporaryFile::TemporaryFile(ReplacedName target, const SaveDirectory& directory)
    : m_target(std::move(target)),
      m_targetKind(!m_target.status                    ? TargetKind::none
                   : S_ISREG(m_target.status->st_mode) ? TargetKind::file
                                                       : TargetKind::other),
      m_directory(directory),
      m_steps(CurrentAtomicFileSteps()) {}

TemporaryFile::~TemporaryFile() {
    if (m_fd >= 0) close(m_fd);
    if (!m_path.empty()) unlink(m_path.c_str());
    if (m_lockFd >= 0) close(m_lockFd);
}

bool TemporaryFile::Create(std::string& error) {
    // Never more open than the model, not even before its bits are copied.
    const mode_t mode = m_target.model ? (m_target.model->st_mode & 0777) : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_path = NewTemporaryPathFor(m_target.path);
        m_fd = m_steps.createTemporary(m_path.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST) break;
        struct stat created {};
        if (m_fd >= 0 && Claim(created)) {
            if (m_target.model) CopyModel(created);
            return true;
        }
    }
    error = m_target.path + ": cannot create a file in its directory: " + std::strerror(errno);
    m_path.clear();
    return false;
}

void TemporaryFile::Write(std::string_view content) {
    const off_t start = m_size;
    WriteAll(m_steps, m_fd, content, m_target.path);
    m_size += static_cast<off_t>(content.size());
    // The disk writes the piece while the next one is made, so that the
    // flush finds most of a large file written. Only a hint: the flush
    // still reports what fails.
    sync_file_range(m_fd, start, m_size - start, SYNC_FILE_RANGE_WRITE);
}

FileStamp TemporaryFile::FlushAndClose() {
    if (m_steps.flushFile(m_fd) != 0) Fail(errno);
    struct stat written {};
    if (fstat(m_fd, &written) != 0) Fail(errno);
    if (m_steps.closeFile(std::exchange(m_fd, -1)) != 0) Fail(errno);
    return FileStamp::Of(written);
}

void TemporaryFile::MoveOverTarget() {
    const Placement placement = PlaceOverTarget();
    if (m_steps.flushDirectory(m_directory.Fd()) == 0) {
        // After an exchange the temporary name holds the old content, removed on the way out.
        if (placement != Placement::exchanged) m_path.clear();
        return;
    }
    const int error = errno;
    // The rename may not be on disk yet: put the old file (or no file) back
    // where the caller will look, and let the new content go with the temporary.
    if (placement == Placement::replaced) {
        m_path.clear();
    } else if (Undo(placement)) {
        m_steps.flushDirectory(m_directory.Fd());
    }
    Fail(error);
}

// Locks the new file until it is gone, so that it is not taken for stale. A
// cleaner that locked it first has removed it, as its link count then says.
// `created` receives the new file's status.
bool TemporaryFile::Claim(struct stat& created) {
    m_lockFd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd < 0 || flock(m_lockFd, LOCK_EX) != 0 || fstat(m_lockFd, &created) != 0 ||
        created.st_nlink > 0) {
        return true;  // unlocked, at worst a cleaner removes it and the rename fails
    }
    close(std::exchange(m_fd, -1));
    close(std::exchange(m_lockFd, -1));
    return false;
}

// Gives the new file the model's owner and group where the process may (root
// may; another user may at most give it a group of its own), then its
// permission bits, which the umask or a change of owner may have cut.
void TemporaryFile::CopyModel(const struct stat& created) const {
    const struct stat& model = *m_target.model;
    const bool sameIds = created.st_uid == model.st_uid && created.st_gid == model.st_gid;
    if (!sameIds && !ChangeOwner(m_fd, model.st_uid, model.st_gid)) {
        ChangeOwner(m_fd, static_cast<uid_t>(-1), model.st_gid);
    }
    const mode_t bits = model.st_mode & 07777;
    if ((created.st_mode & 07777) != bits) fchmod(m_fd, bits);
}

// Only a regular file is exchanged; anything else at the name is replaced by a plain rename.
TemporaryFile::Placement TemporaryFile::PlaceOverTarget() {
    const char* target = m_target.path.c_str();
    if (m_targetKind == TargetKind::file) {
        if (m_steps.rename(m_path.c_str(), target, RENAME_EXCHANGE) == 0) {
            return Placement::exchanged;
        }
        if (errno == ENOENT) {
            m_targetKind = TargetKind::none;              // removed meanwhile
        } else if (errno != EINVAL && errno != ENOSYS) {  // a file system that cannot exchange
            Fail(errno);
        }
    }
    if (m_steps.rename(m_path.c_str(), target, 0) != 0) Fail(errno);
    return m_targetKind == TargetKind::none ? Placement::created : Placement::replaced;
}

bool TemporaryFile::Undo(Placement placement) {
    const char* target = m_target.path.c_str();
    if (placement == Placement::exchanged) {
        return m_steps.rename(m_path.c_str(), target, RENAME_EXCHANGE) == 0;
    }
    return m_steps.rename(target, m_path.c_str(), 0) == 0;
}

}  // namespace zembrit::detail
