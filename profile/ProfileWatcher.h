#pragma once

#include <optional>
#include <string>

#include "platform/Export.h"
#include "profile/FileStamp.h"

class CProfile;

// Tells a store when its file was changed by someone else: another process's
// save (by rename, as every atomic saver does) or an edit in place. It watches
// the file's directory with inotify and waits until a burst of changes has
// settled for a moment, so that one save gives one notice; the saves of the
// store it belongs to give none. It runs in the caller's own loop: wait until
// Fd() is readable (poll, select, a socket notifier), then call ReadNotice,
// and on `changed` call the store's Reload.
class ZEMBRIT_API CProfileWatcher {
  public:
    enum class Notice {
        none,     // nothing to tell yet
        changed,  // the file holds other content than the store last saw
        lost,     // the directory is gone or moved: no further notices (see GetErrorText)
    };

    // Watches the file the store names. Throws std::system_error when its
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

    // Reads the events that came; true when one concerned the file.
    bool ReadEvents();
    // True when the settling time ran out since the last event.
    bool Settled();
    void StartSettling();
    // Whether the file now holds what neither this store nor an earlier notice saw.
    bool IsNewContent();

    const CProfile& m_profile;
    std::string m_directory;
    std::string m_fileName;
    Descriptor m_events;
    Descriptor m_timer;
    Descriptor m_poll;
    bool m_pending = false;
    bool m_lost = false;
    std::optional<FileStamp> m_known;
    std::string m_strError;
};
