#include "tools/EmptyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <thread>

#include "tools/ToolError.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPause = std::chrono::milliseconds(5);

enum class EmptyFileState { notEmpty, idle, beingWritten };

bool IsEmpty(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_size == 0; }

// A lease held for no more than a look at the file's size. Should a writer
// open the file meanwhile, the kernel tells the lease's holder by a signal:
// SIGURG, which is ignored unless a program asks for it, not SIGIO, which ends it.
EmptyFileState LookUnderLease(int fd) {
    fcntl(fd, F_SETSIG, SIGURG);
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        return errno == EAGAIN ? EmptyFileState::beingWritten : EmptyFileState::idle;
    }
    // No process has the file open for writing, and none can open it so until
    // the lease goes: its size is final.
    struct stat status {};
    const bool empty = fstat(fd, &status) == 0 && IsEmpty(status);
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return empty ? EmptyFileState::idle : EmptyFileState::notEmpty;
}

EmptyFileState StateOf(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Missing, unreadable or special: the load says what it is.
    if (fd < 0) return EmptyFileState::notEmpty;
    struct stat status {};
    const EmptyFileState state =
        fstat(fd, &status) == 0 && IsEmpty(status) ? LookUnderLease(fd) : EmptyFileState::notEmpty;
    close(fd);
    return state;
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
        const EmptyFileState state = StateOf(path);
        if (state != EmptyFileState::beingWritten) return state == EmptyFileState::idle;
        if (timeout && Clock::now() - start >= *timeout) ThrowStillWritten(path, *timeout);
        std::this_thread::sleep_for(kPause);
    }
}
