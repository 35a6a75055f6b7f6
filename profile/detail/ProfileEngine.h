// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "profile/KeptLayout.h"
#include "profile/detail/EditJournal.h"
#include "profile/detail/FileTie.h"
#include "profile/detail/ProfileIndex.h"
#include "profile/detail/ProfileItems.h"

namespace zembrit::detail {

// What a CProfile holds behind its interface: the records, the index that
// finds them by name, the edits made since the store last read or wrote its
// whole file, and its tie to that file. Only the store's own sources see it, so a program that
// includes Profile.h is neither built against nor rebuilt for any of this.
struct ProfileEngine {
    struct SectionGroup {
        const std::string* name;  // spelled as its first record has it
        const ProfileIndex::Positions* positions;
    };
    // The named sections in order of first occurrence, each with its records.
    std::vector<SectionGroup> GroupBySection() const;

    // Removes the records at `positions`, which the index no longer holds.
    void RemovePositions(const ProfileIndex::Positions& positions);
    // Empties the records and the index; the journal is left as it is.
    void ClearRecords();
    // Takes the records, the index and the layout of `other`, which gets these.
    void SwapRecords(ProfileEngine& other) noexcept;

    // Removed records leave holes until they outnumber the records and a
    // deletion closes them up, so deleting stays linear in the records deleted.
    ProfileItems items;
    ProfileIndex index{items};
    EditJournal journal;
    FileTie tie;
    // The file's layout as the records were read from it, for a save that
    // keeps it; null when not asked for or not known.
    std::unique_ptr<KeptLayout> layout;
};

}  // namespace zembrit::detail
