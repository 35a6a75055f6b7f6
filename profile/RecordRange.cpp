// SPDX-License-Identifier: MIT
#include "profile/RecordRange.h"

#include "profile/NameRule.h"

namespace zembrit {

// Leaves a filtered iterator on a matching record or at the end, never in between.
void RecordRange::Iterator::SkipOtherSections() {
    if (!m_section) return;
    while (m_at != m_end && !detail::SameName(m_at->GetSection(), *m_section)) ++m_at;
}

}  // namespace zembrit
