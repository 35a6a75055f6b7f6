/*
 * Turns raw inotify events on the profile's directory into one notice per burst of changes. Events
 * naming the file arm a one-shot timer, and later ones arm it afresh; once it has run out, the
 * file's stamp is compared with the last one known. Both descriptors sit in one epoll set for the
 * caller to wait on, and ReadNotice drains them without blocking.
 */
#include "profile/ProfileWatcher.h"

#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "profile/PathFunctions.h"
#include "profile/Profile.h"

namespace {

// Long enough for a saver's temporary, rename and removal to count as one change.
constexpr long kSettleNanoseconds = 50'000'000;

constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

int Checked(int fd, const char* what) {
    if (fd < 0) throw std::system_error(errno, std::generic_category(), what);
    return fd;
}

void AddToPoll(int poll, int fd, const char* what) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(poll, EPOLL_CTL_ADD, fd, &event) != 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}

}  // namespace

CProfileWatcher::Descriptor::Descriptor(int value) : fd(value) {}

CProfileWatcher::Descriptor::~Descriptor() { close(fd); }

// The profile is kept by reference, so it must outlive the watcher. When a later step throws, the
// descriptors already opened are closed by their own destructors.
CProfileWatcher::CProfileWatcher(const CProfile& profile)
    : m_profile(profile),
      m_directory(GetPathDirectory(profile.GetFile())),
      m_fileName(GetPathFileName(profile.GetFile())),
      m_events(Checked(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), "inotify_init1")),
      m_timer(
          Checked(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create")),
      m_poll(Checked(epoll_create1(EPOLL_CLOEXEC), "epoll_create1")),
      m_known(profile.GetFileStamp()) {
    if (m_directory.empty()) m_directory = ".";
    if (inotify_add_watch(m_events.fd, m_directory.c_str(), kFileEvents | IN_ONLYDIR) < 0) {
        throw std::system_error(errno, std::generic_category(), m_directory);
    }
    AddToPoll(m_poll.fd, m_events.fd, "epoll_ctl");
    AddToPoll(m_poll.fd, m_timer.fd, "epoll_ctl");
    // What changed since the store last read or wrote the file, before the
    // watch began, has no event to tell it.
    if (FileStamp::Of(profile.GetFile()) != m_known) {
        m_pending = true;
        StartSettling();
    }
}

CProfileWatcher::~CProfileWatcher() = default;

CProfileWatcher::Notice CProfileWatcher::ReadNotice() {
    if (m_lost) return Notice::lost;
    // Read before the events: if more have just arrived, this expiry is used up and dropped, and
    // the settling time starts over.
    const bool settled = Settled();
    if (ReadEvents()) {
        m_pending = true;
        StartSettling();
        return Notice::none;
    }
    // ReadEvents also returns false when it finds the directory gone, so the flag is checked
    // again.
    if (m_lost) return Notice::lost;
    if (!settled || !m_pending) return Notice::none;
    m_pending = false;
    return IsNewContent() ? Notice::changed : Notice::none;
}

bool CProfileWatcher::ReadEvents() {
    // Aligned as the events inside are.
    alignas(inotify_event) std::array<char, std::size_t{16} * 1024> buffer{};
    bool concerned = false;
    for (;;) {
        const ssize_t length = read(m_events.fd, buffer.data(), buffer.size());
        if (length <= 0) return concerned;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Events vary in length: a 16-byte header with len 16 puts the next one 32 bytes on.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & kDirectoryGone) {
                m_lost = true;
                m_strError = "the directory " + m_directory + " was removed or moved";
                return false;
            }
            // Events about the directory itself carry no name and have len 0.
            if (event->len != 0 && m_fileName == event->name) concerned = true;
        }
    }
}

bool CProfileWatcher::Settled() {
    std::uint64_t expirations = 0;
    // The descriptor does not block, so before expiry the read fails and this is false.
    return read(m_timer.fd, &expirations, sizeof expirations) == sizeof expirations;
}

void CProfileWatcher::StartSettling() {
    itimerspec once{};
    // The interval stays zero, so the timer fires once; setting it again replaces a pending
    // expiry.
    once.it_value.tv_nsec = kSettleNanoseconds;
    timerfd_settime(m_timer.fd, 0, &once, nullptr);
}

bool CProfileWatcher::IsNewContent() {
    const std::optional<FileStamp> now = FileStamp::Of(m_profile.GetFile());
    if (now == m_known) return false;
    m_known = now;
    // A stamp matching the store's own comes from its own save or reload and gives no notice.
    // Having no stamp at all counts as a change.
    return now != m_profile.GetFileStamp() || !now;
}
