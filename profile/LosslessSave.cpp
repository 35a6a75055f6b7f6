// Saving a file as it is laid out: the store keeps the layout of the file it
// read, and a save changes only the bytes of the records it changed.

#include "profile/KeptLayout.h"
#include "profile/Profile.h"
#include "profile/SilencedMessageBoxes.h"
#include "profile/WholeFile.h"
#include "profile/detail/ProfileEngine.h"

void CProfile::KeepLayoutOfFile(LayoutReader& reader) {
    std::unique_ptr<KeptLayout> layout = reader.Take();
    // Changed since the reader began, the file may hold other records than those read.
    if (!layout || FileStamp::Of(m_strFile) != m_fileStamp || !layout->Bind(m_engine->items)) {
        return;
    }
    m_engine->layout = std::move(layout);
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
