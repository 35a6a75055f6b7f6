// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/ProfileItem.h"
#include "profile/SectionName.h"
#include "profile/detail/PageMemory.h"

namespace zembrit::detail {

// The store's records, in store order, held in segments that double in size:
// appending never moves a record and costs no allocation of its own, and a
// large store fills its records with few page faults. A removed record leaves
// a hole at its position until Compact closes the holes up.
class ProfileItems {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    ProfileItems() = default;
    ~ProfileItems() { Clear(); }
    ProfileItems(const ProfileItems&) = delete;
    ProfileItems& operator=(const ProfileItems&) = delete;

    // Positions in use, holes included.
    std::size_t size() const { return m_size; }
    std::size_t RemovedCount() const { return m_removedCount; }
    bool IsRemoved(std::size_t position) const { return m_removed[position]; }

    CProfileItem& operator[](std::size_t position) { return *Record(position); }
    const CProfileItem& operator[](std::size_t position) const { return *Record(position); }
    // The record `index` places after the first in store order, holes not
    // counted. Finds it without closing the holes, so that no record moves.
    const CProfileItem& Live(std::size_t index) const {
        if (m_removedCount == 0) return (*this)[index];
        // Appending alone changes the count of live records; every other change marks them stale.
        if (m_livePositionsStale || m_livePositions.size() != m_size - m_removedCount) {
            FindLivePositions();
        }
        return (*this)[m_livePositions[index]];
    }

    // Appends a record. Records appended one after another to a section
    // spelled alike, as a file's are, share one copy of its name.
    void Append(std::string_view section, std::string_view key, std::string value) {
        const Place place = PlaceOf(m_size);
        if (place.segment == m_segments.size()) {
            m_segments.emplace_back(place.segmentSize * sizeof(CProfileItem));
        }
        if (place.offset % kPreparedRecords == 0) {
            m_segments[place.segment].Prepare(place.offset * sizeof(CProfileItem),
                                              kPreparedRecords * sizeof(CProfileItem));
        }
        if (section != m_lastSection.Text()) m_lastSection = SectionName(std::string(section));
        m_removed.push_back(false);
        try {
            std::construct_at(Record(m_size), m_lastSection.Share(), key, std::move(value));
        } catch (...) {
            m_removed.pop_back();
            throw;
        }
        ++m_size;
    }
    // Whether a record appended to `section` now would share the name of the one before.
    bool SharesSectionName(std::string_view section) const {
        return section == m_lastSection.Text();
    }
    // The next record appended to a section spelled as `name` shares it, as
    // if it followed a record of that section.
    void ShareSectionName(SectionName name) { m_lastSection = std::move(name); }
    void Remove(std::size_t position);
    // Closes the holes, keeping the order. Returns where each record now
    // stands, by its old position (npos for a hole).
    std::vector<std::size_t> Compact();
    void Clear();
    void Swap(ProfileItems& other) noexcept {
        m_livePositionsStale = other.m_livePositionsStale = true;
        m_segments.swap(other.m_segments);
        m_removed.swap(other.m_removed);
        std::swap(m_size, other.m_size);
        std::swap(m_removedCount, other.m_removedCount);
    }

    // Visits the records in store order, skipping holes.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t position = 0; position < m_size; ++position) {
            if (!m_removed[position]) visit((*this)[position]);
        }
    }

  private:
    // Segment s holds 2^s times as many records as the first.
    static constexpr std::size_t kFirstSegmentShift = 8;
    // Pages are backed this many records ahead, each run in one call rather
    // than a fault per page (160 KiB a call: what is backed ahead unused counts in the peak).
    static constexpr std::size_t kPreparedRecords = 2048;

    struct Place {
        std::size_t segment;
        std::size_t offset;
        std::size_t segmentSize;  // in records
    };
    static Place PlaceOf(std::size_t position) {
        // Segment s starts at the block number 2^s - 1, counted in first-segment sizes.
        const std::size_t segmentFirstBlock = std::bit_floor((position >> kFirstSegmentShift) + 1);
        return {static_cast<std::size_t>(std::countr_zero(segmentFirstBlock)),
                position - ((segmentFirstBlock - 1) << kFirstSegmentShift),
                segmentFirstBlock << kFirstSegmentShift};
    }
    CProfileItem* Record(std::size_t position) const {
        const Place place = PlaceOf(position);
        return static_cast<CProfileItem*>(m_segments[place.segment].data()) + place.offset;
    }
    // Destroys the records from `position` to the end.
    void Truncate(std::size_t position);
    void FindLivePositions() const;
    void ReleaseUnusedSegments();

    std::vector<PageMemory> m_segments;
    std::vector<bool> m_removed;
    std::size_t m_size = 0;
    std::size_t m_removedCount = 0;
    SectionName m_lastSection;  // of the record appended last
    // Where each live record stands, for Live while there are holes.
    mutable std::vector<std::uint32_t> m_livePositions;
    mutable bool m_livePositionsStale = true;
};

}  // namespace zembrit::detail
