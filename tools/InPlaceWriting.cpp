// SPDX-License-Identifier: MIT
#include "tools/InPlaceWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

#include "tools/ToolError.h"

namespace zembrit {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPause = std::chrono::milliseconds(5);

bool IsEmpty(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_size == 0; }

// Whether another process has the file open at `fd` (read only) for writing.
// The lease is held for no longer than it takes to take it; should a writer
// open the file meanwhile, the kernel tells the holder by a signal: SIGURG,
// which is ignored unless a program asks for it, not SIGIO, which ends it.
bool HasWriters(int fd) {
    fcntl(fd, F_SETSIG, SIGURG);
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return errno == EAGAIN;
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
}

void WaitUntilNoWriters(int fd) {
    while (HasWriters(fd)) std::this_thread::sleep_for(kPause);
}

// A regular file at `path`, open for reading without waiting; -1 when there is none.
int OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

std::string ContentOf(int fd, const std::string& path) {
    std::string content;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got == 0) return content;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ToolError(path + ": cannot be read: " + std::strerror(errno));
        content.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

[[noreturn]] void ThrowStillWritten(const std::string& path, ProfileLock::Seconds timeout) {
    std::ostringstream text;
    text << path
         << ": not changed: another process still had the empty file open for writing after "
         << timeout.count() << " s";
    throw ToolError(text.str());
}

}  // namespace

bool IsEmptyFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && IsEmpty(status);
}

bool IsIdleEmptyFile(const std::string& path, std::optional<ProfileLock::Seconds> timeout) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        const int fd = OpenRegularFile(path);
        if (fd < 0) return false;  // missing or special: the load says what it is
        struct stat status {};
        const bool empty = fstat(fd, &status) == 0 && IsEmpty(status);
        const bool written = empty && HasWriters(fd);
        close(fd);
        if (!written) return empty;
        if (timeout && Clock::now() - start >= *timeout) ThrowStillWritten(path, *timeout);
        std::this_thread::sleep_for(kPause);
    }
}

InPlaceWrites::InPlaceWrites(const std::string& path) : m_path(path), m_fd(OpenRegularFile(path)) {
    MarkRead();
}

InPlaceWrites::~InPlaceWrites() {
    if (m_fd >= 0) close(m_fd);
}

void InPlaceWrites::MarkRead() {
    struct stat status {};
    if (m_fd < 0 || fstat(m_fd, &status) != 0) return;
    m_stamp = FileStamp::Of(status);
    m_content = std::hash<std::string>{}(ContentOf(m_fd, m_path));
    m_heldForWriting = HasWriters(m_fd);
}

bool InPlaceWrites::StillAsRead() const {
    if (m_fd < 0) return true;
    struct stat status {};
    // The clock the file system stamps files with may not move between two
    // saves of the same size: the content decides.
    const bool changed = fstat(m_fd, &status) != 0 || FileStamp::Of(status) != m_stamp ||
                         std::hash<std::string>{}(ContentOf(m_fd, m_path)) != m_content;
    // A program that held the file open for writing all along, and wrote
    // nothing, is not saving it now.
    return !changed && (m_heldForWriting || !HasWriters(m_fd));
}

bool InPlaceWrites::Holds(const FileStamp& written) const {
    return m_fd >= 0 && m_stamp == written && !m_heldForWriting;
}

std::optional<std::string> InPlaceWrites::WrittenSince() const {
    if (StillAsRead()) return std::nullopt;
    WaitUntilNoWriters(m_fd);
    return ContentOf(m_fd, m_path);
}

}  // namespace zembrit
