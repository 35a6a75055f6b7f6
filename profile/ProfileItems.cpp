/*
 * Removal blanks a record in place, so other records keep their positions; Compact later slides
 * the survivors down and returns a map from old positions to new.
 */
#include "profile/ProfileItems.h"

#include <memory>

void ProfileItems::Remove(std::size_t position) {
    (*this)[position] = CProfileItem();
    m_removed[position] = true;
    ++m_removedCount;
}

std::vector<std::size_t> ProfileItems::Compact() {
    std::vector<std::size_t> newPosition(m_size, npos);
    std::size_t kept = 0;
    for (std::size_t old = 0; old < m_size; ++old) {
        if (m_removed[old]) continue;
        newPosition[old] = kept;
        // With position 1 of three removed, record 2 moves to 1 and the map reads {0, npos, 1}.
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
    // At size 0, m_size - 1 would wrap around.
    m_segments.resize(m_size == 0 ? 0 : PlaceOf(m_size - 1).segment + 1);
}
