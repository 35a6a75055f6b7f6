// SPDX-License-Identifier: MIT
// Saving a file as it is laid out: the store keeps the layout of the file it
// read, and a save changes only the bytes of the records it changed.

#include <unordered_set>

#include "profile/KeptLayout.h"
#include "profile/Profile.h"
#include "profile/WholeFile.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

void CProfile::KeepLayoutOfFile(LayoutReader& reader) {
    std::unique_ptr<KeptLayout> layout = reader.Take();
    // Changed since the reader began, the file may hold other records than those read.
    if (!layout || FileStamp::Of(GetFile()) != m_engine->tie.Stamp() ||
        !layout->Bind(m_engine->items, false)) {
        return;
    }
    m_engine->layout = std::move(layout);
}

bool CProfile::FileHoldsKeptLayout() const {
    return m_engine->layout && m_engine->layout->IsOf(GetFile());
}

const KeptLayout* CProfile::LayoutOfFileNow(std::unique_ptr<KeptLayout>& fresh) const {
    if (FileHoldsKeptLayout()) return m_engine->layout.get();
    CProfile now;
    now.m_bAutoSave = false;
    now.m_bKeepLayout = true;
    if (!now.ReadPath(GetFile())) return nullptr;
    fresh = std::move(now.m_engine->layout);
    // This store holds other records than the file now, so their values are compared.
    if (fresh && !fresh->Bind(now.m_engine->items, true)) fresh.reset();
    return fresh.get();
}

SplicePlan CProfile::PlanKeepingLayout(const KeptLayout& layout) const {
    // Only the first record of a pair WriteString was given may hold a new value.
    std::unordered_set<const CProfileItem*> written;
    for (const auto& [section, key] : m_engine->journal.WrittenPairs()) {
        const std::size_t position = m_engine->index.FindFirst(section, key);
        if (position != ProfileIndex::npos) written.insert(&m_engine->items[position]);
    }
    return layout.Plan(m_engine->items, written);
}

}  // namespace zembrit
