// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Export.h"
#include "profile/FileStamp.h"

struct inotify_event;

namespace zembrit {

class CProfile;

// Why a file cannot be watched: the system's error, and what() a sentence
// that names the directory, or the limit of the system that was reached and
// how to raise it.
class ZEMBRIT_API ProfileWatchError : public std::system_error {
  public:
    ProfileWatchError(int error, std::string text);
    const char* what() const noexcept override { return m_text.c_str(); }

  private:
    std::string m_text;
};

// Tells a store when its file was changed by someone else: another process's
// save (by rename, as every atomic saver does) or an edit in place. It watches
// the file's directory with inotify, and where the file's name is a symbolic
// link, the directory of each name the link leads through to the file, so a
// change through the link and one made to its target are both seen. A burst of
// changes gives one notice once it has settled for 50 ms, and however busy the
// file is, a change is told at the latest 250 ms after it came; the saves of
// the store it belongs to give none. When the system drops events (its queue
// overflowed), the file's stamp decides: a change it cannot rule out is told.
// It runs in the caller's own loop: wait until Fd() is readable (poll, select,
// a socket notifier), then call ReadNotice, and on `changed` call the store's
// Reload.
class ZEMBRIT_API CProfileWatcher {
  public:
    enum class Notice {
        none,     // nothing to tell yet
        changed,  // the file holds other content than the store last saw
        lost,     // a watched directory is gone or moved: no further notices (see GetErrorText)
    };

    // Watches the file the store names. Throws ProfileWatchError when its
    // directory cannot be watched.
    explicit CProfileWatcher(const CProfile& profile);
    ~CProfileWatcher();
    CProfileWatcher(const CProfileWatcher&) = delete;
    CProfileWatcher& operator=(const CProfileWatcher&) = delete;

    // Readable when ReadNotice has something to look at; never blocks.
    int Fd() const { return m_poll.fd; }
    Notice ReadNotice();
    const std::string& GetErrorText() const { return m_strError; }

  private:
    // One descriptor, closed with its owner.
    struct Descriptor {
        explicit Descriptor(int value);
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int fd;
    };
    // A directory watched for one name in it.
    struct Watch {
        int descriptor;
        std::string directory;
        std::string name;
    };

    // Watches the directory of `path` for its name; one that is missing is
    // an error only when `required`.
    void AddWatch(const std::string& path, bool required);
    // Reads the events that came; true when one concerned the file.
    bool ReadEvents();
    // Whether an event names a watched name, or says events were lost.
    bool Concerns(const ::inotify_event& event) const;
    // Marks a change to tell, and sets the timer for when to tell it.
    void Schedule();
    // Whether the file now holds what neither this store nor an earlier notice saw.
    bool IsNewContent();

    const CProfile& m_profile;
    std::vector<Watch> m_watches;
    Descriptor m_events;
    Descriptor m_timer;
    Descriptor m_poll;
    bool m_pending = false;
    long long m_pendingSince = 0;  // monotonic nanoseconds of the first change not yet told
    long long m_dueAt = 0;         // when the pending change is told
    bool m_lost = false;
    std::optional<FileStamp> m_known;
    std::string m_strError;
};

}  // namespace zembrit
