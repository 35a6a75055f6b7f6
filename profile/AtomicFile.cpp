#include "profile/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "framework/FileException.h"

namespace {

// Follows symbolic links to the file they finally name (which may not exist yet).
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return path;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') target = path.substr(0, path.rfind('/') + 1) + target;
        path = std::move(target);
    }
    return path;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name that is never taken for the profile itself.
std::string TemporaryNameFor(const std::string& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const auto slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + name + "." + std::to_string(random() % 1000000000) + ".tmp";
}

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
    explicit TemporaryFile(const std::string& target) : m_target(target) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0) close(m_fd);
        if (!m_path.empty()) unlink(m_path.c_str());
    }

    bool Create(std::string& error) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = TemporaryNameFor(m_target);
            m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) return KeepModeOfTarget();
            if (errno != EEXIST) break;
        }
        error = m_target + ": cannot create a file in its directory: " + std::strerror(errno);
        m_path.clear();
        return false;
    }

    void Write(std::string_view content) {
        while (!content.empty()) {
            const ssize_t written = write(m_fd, content.data(), content.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) Fail(written < 0 ? errno : ENOSPC);
            content.remove_prefix(static_cast<std::size_t>(written));
        }
        if (fsync(m_fd) != 0) Fail(errno);
        const int fd = std::exchange(m_fd, -1);
        if (close(fd) != 0) Fail(errno);
    }

    void RenameOverTarget() {
        if (rename(m_path.c_str(), m_target.c_str()) != 0) Fail(errno);
        m_path.clear();
    }

  private:
    bool KeepModeOfTarget() {
        struct stat info {};
        if (stat(m_target.c_str(), &info) == 0) fchmod(m_fd, info.st_mode & 07777);
        return true;
    }

    [[noreturn]] void Fail(int osError) const {
        throw CFileException(CauseOf(osError), osError, m_target);
    }

    std::string m_target;
    std::string m_path;
    int m_fd = -1;
};

void FlushDirectory(const std::string& target) {
    const int fd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // nothing to flush through; the rename itself has happened
    const int result = fsync(fd);
    const int osError = errno;
    close(fd);
    if (result != 0 && osError != EINVAL) throw CFileException(CauseOf(osError), osError, target);
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
    if (path.empty()) {
        error = "no profile file name";
        return false;
    }
    const std::string target = FollowLinks(path);
    TemporaryFile file(target);
    if (!file.Create(error)) return false;
    file.Write(content);
    file.RenameOverTarget();
    FlushDirectory(target);
    return true;
}
