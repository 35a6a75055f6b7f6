// SPDX-License-Identifier: MIT
#include "profile/ProfileChanges.h"

#include <map>
#include <string>
#include <utility>

#include "profile/NameRule.h"
#include "profile/Profile.h"

namespace zembrit::detail {

namespace {

struct PairRecords {
    const CProfileItem* first;
    std::vector<const std::string*> values;
};

// Each pair of a store, found by its folded names, and the pairs in store order.
struct StorePairs {
    using Key = std::pair<std::string, std::string>;

    explicit StorePairs(const CProfile& store) {
        for (std::size_t i = 0; i < store.GetCount(); ++i) {
            const CProfileItem& item = store.GetItem(i);
            // A repeated pair keeps the entry of its first record, whose spelling a change later
            // reports, and only adds its value to the list.
            auto [place, added] = byName.try_emplace(
                Key(FoldName(item.GetSection()), FoldName(item.GetKey())), PairRecords{&item, {}});
            // A std::map never moves its entries on insertion, so these pointers stay good as the
            // map grows.
            if (added) order.push_back(&*place);
            place->second.values.push_back(&item.GetValue());
        }
    }

    const PairRecords* Find(const Key& key) const {
        const auto found = byName.find(key);
        return found == byName.end() ? nullptr : &found->second;
    }

    std::map<Key, PairRecords> byName;
    std::vector<const std::map<Key, PairRecords>::value_type*> order;
};

bool SameValues(const PairRecords& one, const PairRecords& other) {
    if (one.values.size() != other.values.size()) return false;
    for (std::size_t i = 0; i < one.values.size(); ++i) {
        if (*one.values[i] != *other.values[i]) return false;
    }
    return true;
}

// The first of the pair's values that is new: it differs from the value at
// its place before, or stands past the records the pair had (an added record).
const std::string& NewValue(const PairRecords* was, const PairRecords& now) {
    for (std::size_t i = 0; i < now.values.size(); ++i) {
        if (!was || i >= was->values.size() || *was->values[i] != *now.values[i]) {
            return *now.values[i];
        }
    }
    return *now.values.front();  // only records at its end went
}

ProfileChange ChangeOf(ProfileChange::Kind kind, const PairRecords& records,
                       const std::string& value) {
    return {kind, records.first->GetSection(), records.first->GetKey(), value};
}

}  // namespace

std::vector<ProfileChange> ChangesBetween(const CProfile& before, const CProfile& after) {
    const StorePairs old(before);
    const StorePairs now(after);
    std::vector<ProfileChange> changes;
    for (const auto* pair : now.order) {
        const PairRecords* was = old.Find(pair->first);
        if (!was || !SameValues(*was, pair->second)) {
            changes.push_back(
                ChangeOf(ProfileChange::Kind::set, pair->second, NewValue(was, pair->second)));
        }
    }
    for (const auto* pair : old.order) {
        if (!now.Find(pair->first)) {
            changes.push_back(
                ChangeOf(ProfileChange::Kind::removed, pair->second, *pair->second.values.front()));
        }
    }
    return changes;
}

}  // namespace zembrit::detail
