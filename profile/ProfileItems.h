#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "profile/ProfileItem.h"

// The store's records, in store order, held in blocks of fixed size: appending
// never moves a record and costs no allocation of its own. A removed record
// leaves a hole at its position until Compact closes the holes up.
class ProfileItems {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Positions in use, holes included.
    std::size_t size() const { return m_size; }
    std::size_t RemovedCount() const { return m_removedCount; }
    bool IsRemoved(std::size_t position) const { return m_removed[position]; }

    CProfileItem& operator[](std::size_t position) {
        return m_blocks[position >> kBlockShift][position & kBlockMask];
    }
    const CProfileItem& operator[](std::size_t position) const {
        return m_blocks[position >> kBlockShift][position & kBlockMask];
    }

    void Append(std::string&& section, std::string&& key, std::string&& value);
    void Remove(std::size_t position);
    // Closes the holes, keeping the order. Returns where each record now
    // stands, by its old position (npos for a hole).
    std::vector<std::size_t> Compact();
    void Clear();

    // Visits the records in store order, skipping holes.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t position = 0; position < m_size; ++position)
            if (!m_removed[position]) visit((*this)[position]);
    }

  private:
    static constexpr std::size_t kBlockShift = 8;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockShift;
    static constexpr std::size_t kBlockMask = kBlockSize - 1;

    void ReleaseUnusedBlocks();

    std::vector<std::unique_ptr<CProfileItem[]>> m_blocks;
    std::vector<bool> m_removed;
    std::size_t m_size = 0;
    std::size_t m_removedCount = 0;
};
