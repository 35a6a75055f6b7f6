// SPDX-License-Identifier: MIT
#include "profile/ProfileWatcher.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>

#include "profile/PathFunctions.h"
#include "profile/Profile.h"

namespace zembrit {

namespace {

// Turns bursts of inotify events into single notices. An event that concerns a watched name arms a
// timer, and further ones push it back up to a limit; once the time has come, the file's stamp
// decides whether there is anything to tell. The inotify and timer descriptors sit in one epoll
// descriptor, so the caller waits on a single one. Losing a watched directory is final: m_lost is
// never reset.
constexpr long long kNanosecondsPerSecond = 1'000'000'000;
// Long enough for a saver's temporary, rename and removal to count as one change.
constexpr long long kSettleNanoseconds = 50'000'000;
// However busy the file, no change waits longer than this to be told.
constexpr long long kLongestDelayNanoseconds = 250'000'000;

constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
// The kernel reports IN_IGNORED and IN_UNMOUNT unasked, so AddWatch requests only the other two.
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// The clock the timer is created with, so a due time computed from it can be set as an absolute
// expiry; changing the wall clock does not disturb it.
long long MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// What the system's limit `name` (under /proc/sys, as sysctl names it) is set to.
std::string LimitValue(const std::string& name) {
    std::string path = "/proc/sys/" + name;
    // Skips the 10 characters of "/proc/sys/": "fs.inotify.max_user_watches" becomes
    // "/proc/sys/fs/inotify/max_user_watches".
    std::replace(path.begin() + 10, path.end(), '.', '/');
    std::string value;
    std::ifstream(path) >> value;
    return value.empty() ? "unknown" : value;
}

std::string LimitReached(const char* what, const std::string& name) {
    return std::string("the system's limit of ") + what + " per user is reached (" + name + " is " +
           LimitValue(name) + "); raise it with sysctl " + name + "=NUMBER, as root";
}

// Whether the process could open one more descriptor: when it can, EMFILE came
// from the limit of inotify instances, not from the process's own.
bool HasDescriptorToSpare() {
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return false;
    close(probe);
    return true;
}

[[noreturn]] void Fail(int error, const std::string& what) {
    std::string text = what + ": " + std::strerror(error);
    if (error == EMFILE && HasDescriptorToSpare()) {
        text = LimitReached("inotify instances", "fs.inotify.max_user_instances");
    } else if (error == ENOSPC) {
        text = LimitReached("inotify watches", "fs.inotify.max_user_watches");
    }
    throw ProfileWatchError(error, text);
}

int Checked(int fd, const char* what) {
    if (fd < 0) Fail(errno, what);
    return fd;
}

void AddToPoll(int poll, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(poll, EPOLL_CTL_ADD, fd, &event) != 0) Fail(errno, "epoll_ctl");
}

// The name itself and, where it is a symbolic link, each name it leads through.
std::vector<std::string> NamesLeadingTo(std::string path) {
    std::vector<std::string> names{path};
    // The bound ends a cycle of links, which would otherwise never run out of targets.
    for (int depth = 0; depth < kMaxLinksFollowed; ++depth) {
        std::optional<std::string> target = SymbolicLinkTarget(path);
        if (!target) break;
        path = std::move(*target);
        names.push_back(path);
    }
    return names;
}

}  // namespace

ProfileWatchError::ProfileWatchError(int error, std::string text)
    : std::system_error(error, std::generic_category()), m_text(std::move(text)) {}

CProfileWatcher::Descriptor::Descriptor(int value) : fd(value) {}

CProfileWatcher::Descriptor::~Descriptor() { close(fd); }

// Keeps a reference to the store, which must outlive the watcher. The watches are added before the
// stamp is compared, so a change made during the setup is caught by an event, the comparison or
// both.
CProfileWatcher::CProfileWatcher(const CProfile& profile)
    : m_profile(profile),
      m_events(Checked(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), "inotify_init1")),
      m_timer(
          Checked(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create")),
      m_poll(Checked(epoll_create1(EPOLL_CLOEXEC), "epoll_create1")),
      m_known(profile.GetFileStamp()) {
    const std::vector<std::string> names = NamesLeadingTo(profile.GetFile());
    AddWatch(names.front(), true);
    for (std::size_t i = 1; i < names.size(); ++i) AddWatch(names[i], false);
    AddToPoll(m_poll.fd, m_events.fd);
    AddToPoll(m_poll.fd, m_timer.fd);
    // What changed since the store last read or wrote the file, before the
    // watch began, has no event to tell it.
    if (FileStamp::Of(profile.GetFile()) != m_known) Schedule();
}

CProfileWatcher::~CProfileWatcher() = default;

void CProfileWatcher::AddWatch(const std::string& path, bool required) {
    std::string directory = GetPathDirectory(path);
    if (directory.empty()) directory = ".";
    // Two names in one directory get the same descriptor from inotify, which is why Concerns
    // compares the name as well.
    const int descriptor = inotify_add_watch(
        m_events.fd, directory.c_str(), kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    // A link that leads nowhere yet is watched where it stands.
    if (descriptor < 0 && !required && (errno == ENOENT || errno == ENOTDIR)) return;
    if (descriptor < 0) Fail(errno, directory);
    m_watches.push_back({descriptor, std::move(directory), GetPathFileName(path)});
}

CProfileWatcher::Notice CProfileWatcher::ReadNotice() {
    if (m_lost) return Notice::lost;
    std::uint64_t expirations = 0;
    // Reading clears the timer's readiness, or the epoll descriptor would stay readable. The count
    // is not needed, as m_dueAt decides.
    [[maybe_unused]] const ssize_t drained = read(m_timer.fd, &expirations, sizeof expirations);
    // Events come before the due check, since a fresh one may move the due time back.
    if (ReadEvents()) Schedule();
    if (m_lost) return Notice::lost;
    if (!m_pending || MonotonicNow() < m_dueAt) return Notice::none;
    m_pending = false;
    return IsNewContent() ? Notice::changed : Notice::none;
}

bool CProfileWatcher::ReadEvents() {
    // Aligned as the events inside are.
    alignas(inotify_event) std::array<char, std::size_t{16} * 1024> buffer{};
    bool concerned = false;
    for (;;) {
        const ssize_t length = read(m_events.fd, buffer.data(), buffer.size());
        // The descriptor does not block, so a read with nothing left fails and ends the loop.
        if (length <= 0) return concerned;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // The name follows the fixed header, and len includes its padding, so the sum leads to
            // the next event.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & kDirectoryGone) {
                const auto gone =
                    std::find_if(m_watches.begin(), m_watches.end(),
                                 [&](const Watch& w) { return w.descriptor == event->wd; });
                m_lost = true;
                m_strError = "the directory " + (gone == m_watches.end() ? "" : gone->directory) +
                             " was removed or moved";
                // The remaining events no longer matter: ReadNotice tests m_lost before any
                // pending change.
                return false;
            }
            if (Concerns(*event)) concerned = true;
        }
    }
}

bool CProfileWatcher::Concerns(const inotify_event& event) const {
    // Tested first because an overflow event carries no name and belongs to no watch.
    if (event.mask & IN_Q_OVERFLOW) return true;
    if (event.len == 0) return false;
    return std::any_of(m_watches.begin(), m_watches.end(), [&](const Watch& watch) {
        return watch.descriptor == event.wd && watch.name == event.name;
    });
}

void CProfileWatcher::Schedule() {
    const long long now = MonotonicNow();
    if (!m_pending) {
        m_pending = true;
        m_pendingSince = now;
    }
    // With events every 40 ms from 0, the due time moves through 50, 90, 130, 170 and 210 to 250
    // ms; the event at 240 would make it 290, but the limit holds it at 250.
    m_dueAt = std::min(now + kSettleNanoseconds, m_pendingSince + kLongestDelayNanoseconds);
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(m_dueAt / kNanosecondsPerSecond);
    at.it_value.tv_nsec = static_cast<long>(m_dueAt % kNanosecondsPerSecond);
    // Setting the timer replaces its earlier expiry, and an absolute time already past fires at
    // once.
    timerfd_settime(m_timer.fd, TFD_TIMER_ABSTIME, &at, nullptr);
}

bool CProfileWatcher::IsNewContent() {
    const std::optional<FileStamp> now = FileStamp::Of(m_profile.GetFile());
    if (now == m_known) return false;
    // Remembered even when nothing is told, so the same stamp is not weighed twice.
    m_known = now;
    // A stamp equal to the store's own comes from its own save or reload and is not told. A file
    // without a stamp is told, once, as m_known is then empty too.
    return now != m_profile.GetFileStamp() || !now;
}

}  // namespace zembrit
