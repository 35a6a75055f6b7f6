// SPDX-License-Identifier: MIT
#include "profile/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "profile/AtomicFileTemporary.h"
#include "profile/PathFunctions.h"
#include "profile/SpeedTricks.h"

namespace zembrit::detail {

namespace {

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
    for (int depth = 0; depth < kMaxLinksFollowed; ++depth) {
        std::optional<std::string> target = SymbolicLinkTarget(path);
        if (!target) break;
        path = std::move(*target);
    }
    // A link we could not follow to its end: the system may still get through it.
    return WithStatus(std::move(path));
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the system itself can say what is at `path`, following its links
// as any open would. Where it refuses (a link the protected-symlinks rule
// forbids, a loop, a directory that cannot be searched) nothing is written
// through a name it would not follow.
bool CanLookUp(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 || errno == ENOENT || errno == ENOTDIR) return true;
    error = path + ": cannot tell what is there: " + std::strerror(errno);
    return false;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

std::string NotReplaced(const std::string& path, mode_t mode) {
    return path + ": not replaced: it is " + KindOf(mode) + ", not a regular file";
}

// A descriptor closed on every path out, unless released.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

bool ReplaceName(ReplacedName target, const ContentWriter& writeContent, std::string& error,
                 FileStamp* written = nullptr) {
    SaveDirectory directory(DirectoryOf(target.path));
    directory.RemoveStaleTemporaries(target.path);
    TemporaryFile file(std::move(target), directory);
    if (!file.Create(error)) return false;
    if (!writeContent([&file](std::string_view piece) { file.Write(piece); }, error)) return false;
    const FileStamp stamp = file.FlushAndClose();
    file.MoveOverTarget();
    if (written) *written = stamp;
    return true;
}

// A character device takes the content as it comes: it has no content of its
// own to replace, and a file put in its place would end what it does.
bool WriteToDevice(const std::string& path, const ContentWriter& writeContent, std::string& error,
                   FileStamp* written) {
    // Opened without waiting, in case something that would block took the name meanwhile.
    Descriptor device(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (device.Get() < 0 || fstat(device.Get(), &opened) != 0) {
        error = path + ": cannot be opened for writing: " + std::strerror(errno);
        return false;
    }
    if (!S_ISCHR(opened.st_mode)) {
        error = path + ": changed while it was being saved";
        return false;
    }
    fcntl(device.Get(), F_SETFL, fcntl(device.Get(), F_GETFL) & ~O_NONBLOCK);
    const AtomicFileSteps& steps = CurrentAtomicFileSteps();
    const auto write = [&](std::string_view piece) { WriteAll(steps, device.Get(), piece, path); };
    if (!writeContent(write, error)) return false;
    if (steps.closeFile(device.Release()) != 0) ThrowFileError(errno, path);
    if (written) *written = FileStamp::Of(opened);
    return true;
}

// The content of the file open at `fd`, read a piece at a time.
ContentWriter ContentOf(int fd, const std::string& path) {
    return [fd, &path](const auto& write, std::string& error) {
        const auto buffer = std::make_unique_for_overwrite<char[]>(kIoPieceSize);
        for (;;) {
            const ssize_t got = read(fd, buffer.get(), kIoPieceSize);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = path + ": cannot be read to keep a copy of it: " + std::strerror(errno);
                return false;
            }
            if (got == 0) return true;
            write(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        }
    };
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error,
                        FileStamp* written) {
    return ReplaceFileContent(
        path,
        [content](const auto& write, std::string&) {
            write(content);
            return true;
        },
        error, written);
}

bool ReplaceFileContent(const std::string& path, const ContentWriter& writeContent,
                        std::string& error, FileStamp* written) {
    if (path.empty()) {
        error = "no profile file name";
        return false;
    }
    if (!CanLookUp(path, error)) return false;
    const FollowedPath target = FollowLinks(path);
    if (target.status) {
        const mode_t mode = target.status->st_mode;
        if (S_ISCHR(mode)) return WriteToDevice(target.path, writeContent, error, written);
        if (!S_ISREG(mode)) {
            error = NotReplaced(target.path, mode);
            return false;
        }
        // The rename needs only the directory's permission; the file's own is what counts.
        if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
            error = target.path +
                    ": not replaced without the right to write it: " + std::strerror(errno);
            return false;
        }
    }
    return ReplaceName({target.path, target.status, target.status}, writeContent, error, written);
}

bool KeepCopyOfFile(const std::string& path, const std::string& copyPath, std::string& error) {
    const Descriptor source(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (source.Get() < 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
    struct stat model {};
    if (source.Get() < 0 || fstat(source.Get(), &model) != 0) {
        error = path + ": cannot be read to keep a copy of it in " + copyPath + ": " +
                std::strerror(errno);
        return false;
    }
    // Only a regular file holds content of its own that a save could lose.
    if (!S_ISREG(model.st_mode)) return true;
    if (GetPathFileName(copyPath).size() > NAME_MAX) {
        error = path + ": not replaced: its content cannot be kept as " + copyPath +
                ", a name longer than the system allows";
        return false;
    }
    struct stat there {};
    std::optional<struct stat> status;
    if (lstat(copyPath.c_str(), &there) == 0) {
        status = there;
    } else if (errno != ENOENT) {
        error = copyPath + ": cannot tell what is there: " + std::strerror(errno);
        return false;
    }
    if (status && S_ISDIR(status->st_mode)) {
        error = NotReplaced(copyPath, status->st_mode);
        return false;
    }
    return ReplaceName({copyPath, status, model}, ContentOf(source.Get(), path), error);
}

}  // namespace zembrit::detail
