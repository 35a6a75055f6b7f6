// SPDX-License-Identifier: MIT
#include "profile/detail/ProfileItems.h"

#include <memory>

namespace zembrit::detail {

// Removes records in two steps: Remove leaves an empty item marked as a hole, so other positions
// stay valid, and Compact later slides the live records down and reports where they went. Changes
// that drop or move records mark the live positions stale, and FindLivePositions rebuilds them
// when Live needs them. A position may be removed only once between compactions, as each call adds
// to the count of holes.
void ProfileItems::Remove(std::size_t position) {
    (*this)[position] = CProfileItem();
    m_removed[position] = true;
    ++m_removedCount;
    m_livePositionsStale = true;
}

// With four records and a hole at 1, the result is 0, npos, 1, 2.
std::vector<std::size_t> ProfileItems::Compact() {
    m_livePositionsStale = true;
    std::vector<std::size_t> newPosition(m_size, npos);
    std::size_t kept = 0;
    for (std::size_t old = 0; old < m_size; ++old) {
        if (m_removed[old]) continue;
        newPosition[old] = kept;
        if (kept != old) (*this)[kept] = std::move((*this)[old]);
        ++kept;
    }
    Truncate(kept);
    m_removed.assign(kept, false);
    m_removedCount = 0;
    ReleaseUnusedSegments();
    return newPosition;
}

void ProfileItems::Clear() {
    m_livePositionsStale = true;
    Truncate(0);
    m_removedCount = 0;
    m_removed.clear();
    m_removed.shrink_to_fit();
    m_lastSection = SectionName();
    ReleaseUnusedSegments();
    m_segments.shrink_to_fit();
}

void ProfileItems::Truncate(std::size_t position) {
    for (; m_size > position; --m_size) std::destroy_at(Record(m_size - 1));
}

void ProfileItems::ReleaseUnusedSegments() {
    // Position 256 is the first in segment 1, so 257 records keep two segments. Zero is handled
    // apart because m_size - 1 would wrap around.
    m_segments.resize(m_size == 0 ? 0 : PlaceOf(m_size - 1).segment + 1);
}

void ProfileItems::FindLivePositions() const {
    m_livePositions.clear();
    m_livePositions.reserve(m_size - m_removedCount);
    for (std::size_t position = 0; position < m_size; ++position) {
        if (!m_removed[position]) m_livePositions.push_back(static_cast<std::uint32_t>(position));
    }
    m_livePositionsStale = false;
}

}  // namespace zembrit::detail
