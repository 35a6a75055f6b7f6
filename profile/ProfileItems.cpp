#include "profile/ProfileItems.h"

void ProfileItems::Append(std::string&& section, std::string&& key, std::string&& value) {
    if (m_size == m_blocks.size() * kBlockSize)
        m_blocks.push_back(std::make_unique<CProfileItem[]>(kBlockSize));
    m_removed.push_back(false);
    CProfileItem& item = (*this)[m_size++];
    item.SetSection(std::move(section));
    item.SetKey(std::move(key));
    item.SetValue(std::move(value));
}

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
        if (kept != old) (*this)[kept] = std::move((*this)[old]);
        ++kept;
    }
    for (std::size_t position = kept; position < m_size; ++position)
        (*this)[position] = CProfileItem();
    m_size = kept;
    m_removed.assign(kept, false);
    m_removedCount = 0;
    ReleaseUnusedBlocks();
    return newPosition;
}

void ProfileItems::Clear() {
    m_size = 0;
    m_removedCount = 0;
    m_removed.clear();
    m_removed.shrink_to_fit();
    ReleaseUnusedBlocks();
    m_blocks.shrink_to_fit();
}

void ProfileItems::ReleaseUnusedBlocks() { m_blocks.resize((m_size + kBlockMask) >> kBlockShift); }
