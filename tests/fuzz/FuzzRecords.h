// SPDX-License-Identifier: MIT
#pragma once

// The records of a store as plain tuples, for the fuzz targets to compare.

#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "profile/NameRule.h"
#include "profile/Profile.h"

namespace zembrit::fuzz {

using Record = std::tuple<std::string, std::string, std::string>;

inline std::vector<Record> RecordsOf(const CProfile& profile) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        const CProfileItem& item = profile.GetItem(i);
        records.emplace_back(item.GetSection(), item.GetKey(), item.GetValue());
    }
    return records;
}

// Sections by first occurrence and spelled as there, each with its records in
// order: what a file holding the records reads back as, however its sections
// are split.
inline std::vector<Record> InWriterOrder(const std::vector<Record>& records) {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<Record>> bySection;
    for (const auto& [section, key, value] : records) {
        if (section.empty()) continue;
        auto& group = bySection[detail::FoldName(section)];
        if (group.empty()) order.push_back(detail::FoldName(section));
        group.emplace_back(group.empty() ? section : std::get<0>(group.front()), key, value);
    }
    std::vector<Record> result;
    for (const auto& name : order) {
        result.insert(result.end(), bySection[name].begin(), bySection[name].end());
    }
    return result;
}

}  // namespace zembrit::fuzz
