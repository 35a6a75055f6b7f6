// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>
#include <functional>

#include "profile/ProfileWatcher.h"

namespace zembrit {

// Delivers a profile watcher's notices on the thread whose Qt event loop runs
// this object (the UI thread for a window), so that a handler may reload the
// store and update windows directly.
class CProfileWatchNotifier {
  public:
    // Called with each notice other than `none`; after `lost`, never again.
    using Handler = std::function<void(CProfileWatcher::Notice)>;

    // `watcher` must outlive this object.
    CProfileWatchNotifier(CProfileWatcher& watcher, Handler handler);
    CProfileWatchNotifier(const CProfileWatchNotifier&) = delete;
    CProfileWatchNotifier& operator=(const CProfileWatchNotifier&) = delete;

  private:
    void OnReadable();

    CProfileWatcher& m_watcher;
    Handler m_handler;
    QSocketNotifier m_notifier;
};

}  // namespace zembrit
