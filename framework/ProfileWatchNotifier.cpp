// SPDX-License-Identifier: MIT
#include "framework/ProfileWatchNotifier.h"

namespace zembrit {

CProfileWatchNotifier::CProfileWatchNotifier(CProfileWatcher& watcher, Handler handler)
    : m_watcher(watcher),
      m_handler(std::move(handler)),
      m_notifier(watcher.Fd(), QSocketNotifier::Read) {
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { OnReadable(); });
}

void CProfileWatchNotifier::OnReadable() {
    const CProfileWatcher::Notice notice = m_watcher.ReadNotice();
    if (notice == CProfileWatcher::Notice::none) return;
    // Switched off before the handler runs, because a descriptor that stays readable would
    // activate the notifier repeatedly.
    if (notice == CProfileWatcher::Notice::lost) m_notifier.setEnabled(false);
    m_handler(notice);
}

}  // namespace zembrit
