// SPDX-License-Identifier: MIT
#include "profile/detail/ProfileEngine.h"

namespace zembrit::detail {

// Works on the records and their index together, so that positions in the index keep matching the
// records. Groups point into both rather than copying, and leave out the section with an empty
// name.
std::vector<ProfileEngine::SectionGroup> ProfileEngine::GroupBySection() const {
    std::vector<SectionGroup> groups;
    for (const ProfileIndex::Positions* positions : index.SectionsInStoreOrder()) {
        const std::string& name = items[positions->front()].GetSection();
        if (!name.empty()) groups.push_back({&name, positions});
    }
    return groups;
}

void ProfileEngine::RemovePositions(const ProfileIndex::Positions& positions) {
    for (const std::size_t position : positions) items.Remove(position);
    // Close the holes once they outnumber the records, so memory stays bounded.
    if (items.RemovedCount() > items.size() / 2) index.Renumber(items.Compact());
}

void ProfileEngine::ClearRecords() {
    items.Clear();
    index.Clear();
}

void ProfileEngine::SwapRecords(ProfileEngine& other) noexcept {
    // All three are swapped together, since the index's positions refer to its own records.
    items.Swap(other.items);
    index.SwapEntries(other.index);
    layout.swap(other.layout);
}

}  // namespace zembrit::detail
