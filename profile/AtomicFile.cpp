#include "profile/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "framework/FileException.h"
#include "profile/AtomicFileSteps.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";

// A path with its symbolic links followed to the file they finally name
// (which may not exist yet), and that file's status where it exists.
struct FollowedPath {
    std::string path;
    std::optional<struct stat> status;
};

FollowedPath WithStatus(std::string path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {std::move(path), std::nullopt};
    return {std::move(path), info};
}

FollowedPath FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return {std::move(path), std::nullopt};
        if (!S_ISLNK(info.st_mode)) return {std::move(path), info};
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) break;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') target.insert(0, path, 0, path.rfind('/') + 1);
        path = std::move(target);
    }
    // A link we could not follow to its end: the system may still get through it.
    return WithStatus(std::move(path));
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryPrefixOf(const std::string& path) { return "." + FileNameOf(path) + "."; }

// Differs between processes and threads, so that saves running side by side
// seldom try the same name (O_EXCL settles it when they do), and costs far less
// than std::random_device.
std::uint64_t TemporaryNameSeed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(getpid()) << 32) ^
           std::hash<std::thread::id>{}(std::this_thread::get_id());
}

std::string TemporaryNameFor(const std::string& directory, const std::string& path) {
    static thread_local std::mt19937_64 random{TemporaryNameSeed()};
    return directory + "/" + TemporaryPrefixOf(path) + std::to_string(random() % 1000000000) +
           std::string(kTemporarySuffix);
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) return false;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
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
        held.st_dev == named.st_dev)
        unlink(path.c_str());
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

// The directory a file is saved in, kept open from the scan for stale
// temporaries until the rename is flushed.
class SaveDirectory {
  public:
    explicit SaveDirectory(std::string path)
        : m_path(std::move(path)), m_listing(OpenListing(m_path), closedir) {}

    const std::string& Path() const { return m_path; }
    // -1 where the directory cannot be opened.
    int Fd() const { return m_listing ? dirfd(m_listing.get()) : -1; }

    void RemoveStaleTemporaries(const std::string& target) {
        if (!m_listing) return;
        const std::string prefix = TemporaryPrefixOf(target);
        while (const dirent* entry = readdir(m_listing.get()))
            if (IsTemporaryName(entry->d_name, prefix)) RemoveIfStale(m_path + "/" + entry->d_name);
    }

  private:
    std::string m_path;
    std::unique_ptr<DIR, int (*)(DIR*)> m_listing;
};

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

// The temporary file: removed on every path out unless it was renamed into place.
class TemporaryFile {
  public:
    TemporaryFile(const FollowedPath& target, const SaveDirectory& directory)
        : m_target(target.path),
          m_targetStatus(target.status),
          m_directory(directory),
          m_steps(CurrentAtomicFileSteps()) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0) close(m_fd);
        if (!m_path.empty()) unlink(m_path.c_str());
        if (m_lockFd >= 0) close(m_lockFd);
    }

    bool Create(std::string& error) {
        m_targetKind = !m_targetStatus                    ? TargetKind::none
                       : S_ISREG(m_targetStatus->st_mode) ? TargetKind::file
                                                          : TargetKind::other;
        // Never more open than the target, not even before its bits are copied.
        const mode_t mode = m_targetStatus ? (m_targetStatus->st_mode & 0777) : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = TemporaryNameFor(m_directory.Path(), m_target);
            m_fd = m_steps.createTemporary(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                           mode);
            if (m_fd < 0 && errno != EEXIST) break;
            struct stat created {};
            if (m_fd >= 0 && Claim(created)) {
                if (m_targetStatus) CopyPermissionBits(created);
                return true;
            }
        }
        error = m_target + ": cannot create a file in its directory: " + std::strerror(errno);
        m_path.clear();
        return false;
    }

    void Write(std::string_view content) {
        const off_t start = m_size;
        while (!content.empty()) {
            const ssize_t written = m_steps.write(m_fd, content.data(), content.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) Fail(written < 0 ? errno : ENOSPC);
            content.remove_prefix(static_cast<std::size_t>(written));
            m_size += written;
        }
        // The disk writes the piece while the next one is made, so that the
        // flush finds most of a large file written. Only a hint: the flush
        // still reports what fails.
        sync_file_range(m_fd, start, m_size - start, SYNC_FILE_RANGE_WRITE);
    }

    void FlushAndClose() {
        if (m_steps.flushFile(m_fd) != 0) Fail(errno);
        if (m_steps.closeFile(std::exchange(m_fd, -1)) != 0) Fail(errno);
    }

    void MoveOverTarget() {
        const Placement placement = PlaceOverTarget();
        if (m_steps.flushDirectory(m_directory.Fd()) == 0) {
            // After an exchange the temporary name holds the old content, removed on the way out.
            if (placement != Placement::exchanged) m_path.clear();
            return;
        }
        const int error = errno;
        // The rename may not be on disk yet: put the old file (or no file) back
        // where the caller will look, and let the new content go with the temporary.
        if (placement == Placement::replaced)
            m_path.clear();
        else if (Undo(placement))
            m_steps.flushDirectory(m_directory.Fd());
        Fail(error);
    }

  private:
    enum class TargetKind { none, file, other };
    enum class Placement { exchanged, created, replaced };

    // Locks the new file until it is gone, so that it is not taken for stale. A
    // cleaner that locked it first has removed it, as its link count then says.
    // `created` receives the new file's status.
    bool Claim(struct stat& created) {
        m_lockFd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (m_lockFd < 0 || flock(m_lockFd, LOCK_EX) != 0 || fstat(m_lockFd, &created) != 0 ||
            created.st_nlink > 0)
            return true;  // unlocked, at worst a cleaner removes it and the rename fails
        close(std::exchange(m_fd, -1));
        close(std::exchange(m_lockFd, -1));
        return false;
    }

    // Gives the new file the target's permission bits where the umask, or
    // bits that creation leaves out, made them differ.
    void CopyPermissionBits(const struct stat& created) const {
        const mode_t bits = m_targetStatus->st_mode & 07777;
        if ((created.st_mode & 07777) != bits) fchmod(m_fd, bits);
    }

    // Only a regular file is exchanged: a directory in its place must still make the save fail.
    Placement PlaceOverTarget() {
        if (m_targetKind == TargetKind::file) {
            if (m_steps.rename(m_path.c_str(), m_target.c_str(), RENAME_EXCHANGE) == 0)
                return Placement::exchanged;
            if (errno == ENOENT)
                m_targetKind = TargetKind::none;          // removed meanwhile
            else if (errno != EINVAL && errno != ENOSYS)  // a file system that cannot exchange
                Fail(errno);
        }
        if (m_steps.rename(m_path.c_str(), m_target.c_str(), 0) != 0) Fail(errno);
        return m_targetKind == TargetKind::none ? Placement::created : Placement::replaced;
    }

    bool Undo(Placement placement) {
        if (placement == Placement::exchanged)
            return m_steps.rename(m_path.c_str(), m_target.c_str(), RENAME_EXCHANGE) == 0;
        return m_steps.rename(m_target.c_str(), m_path.c_str(), 0) == 0;
    }

    [[noreturn]] void Fail(int osError) const {
        throw CFileException(CauseOf(osError), osError, m_target);
    }

    std::string m_target;
    std::optional<struct stat> m_targetStatus;
    const SaveDirectory& m_directory;
    const AtomicFileSteps& m_steps;
    std::string m_path;
    int m_fd = -1;
    int m_lockFd = -1;  // shares the lock with m_fd and outlives it
    off_t m_size = 0;   // written so far
    TargetKind m_targetKind = TargetKind::none;
};

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
    return ReplaceFileContent(
        path,
        [content](const auto& write, std::string&) {
            write(content);
            return true;
        },
        error);
}

bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent,
                        std::string& error) {
    if (path.empty()) {
        error = "no profile file name";
        return false;
    }
    const FollowedPath target = FollowLinks(path);
    SaveDirectory directory(DirectoryOf(target.path));
    directory.RemoveStaleTemporaries(target.path);
    TemporaryFile file(target, directory);
    if (!file.Create(error)) return false;
    if (!writeContent([&file](std::string_view piece) { file.Write(piece); }, error)) return false;
    file.FlushAndClose();
    file.MoveOverTarget();
    return true;
}

bool KeepCopyOfFile(const std::string& path, const std::string& copyPath, std::string& error) {
    std::error_code failure;
    const auto type = std::filesystem::status(path, failure).type();
    if (type == std::filesystem::file_type::not_found) return true;
    std::ifstream in;
    if (type == std::filesystem::file_type::regular) in.open(path, std::ios::binary);
    std::string content;
    if (in.is_open()) content.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        error = path + ": cannot be read to keep a copy of it in " + copyPath;
        return false;
    }
    return ReplaceFileContent(copyPath, content, error);
}
