// Saving a file as it is laid out: the store keeps the layout of the file it
// read, and a save changes only the bytes of the records it changed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile/KeptLayout.h"
#include "profile/Profile.h"
#include "profile/SilencedMessageBoxes.h"
#include "profile/detail/ProfileEngine.h"

namespace {

// The whole content of the regular file at `path`; false when there is none.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return false;
    struct stat status {};
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        for (ssize_t n = 1; n > 0 && got < bytes.size(); got += static_cast<std::size_t>(n)) {
            n = ::read(file, bytes.data() + got, bytes.size() - got);
            if (n < 0) read = false;
            if (n <= 0) break;
        }
        // A file that grew or shrank while read is read again by whoever needs it.
        char more = 0;
        read = read && got == bytes.size() && ::read(file, &more, 1) == 0;
    }
    close(file);
    return read;
}

}  // namespace

void CProfile::KeepLayoutOfFile() {
    m_engine->layout.reset();
    std::string bytes;
    // Changed since the reader began, the file may hold other records than those read.
    if (!ReadWholeFile(m_strFile, bytes) || FileStamp::Of(m_strFile) != m_fileStamp) return;
    m_engine->layout = KeptLayout::Take(std::move(bytes), m_engine->items);
}

bool CProfile::FileHoldsKeptLayout() const {
    std::string bytes;
    return m_engine->layout && ReadWholeFile(m_strFile, bytes) && m_engine->layout->Holds(bytes);
}

const KeptLayout* CProfile::LayoutOfFileNow(std::unique_ptr<KeptLayout>& fresh) const {
    if (FileHoldsKeptLayout()) return m_engine->layout.get();
    CProfile now;
    now.m_bAutoSave = false;
    now.m_bKeepLayout = true;
    {
        const SilencedMessageBoxes silenced;
        if (!now.LoadFile(m_strFile)) return nullptr;
    }
    fresh = std::move(now.m_engine->layout);
    return fresh.get();
}
