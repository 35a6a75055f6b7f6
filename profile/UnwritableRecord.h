// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrit::detail {

// A record that XML cannot carry: the first of its fields that cannot be
// written, and why.
struct UnwritableRecord {
    std::string section;
    std::string key;
    std::string_view field;  // "section name", "key" or "value"
    std::string reason;      // what stands where, as IsXmlText says it
};

// The first of the record's fields, in that order, that XML cannot carry;
// nothing when it can carry them all.
std::optional<UnwritableRecord> FindUnwritableField(std::string_view section, std::string_view key,
                                                    std::string_view value);
// "the FIELD cannot be written as XML (REASON)".
std::string DescribeUnwritableField(const UnwritableRecord& record);
// Why a save of `file` stopped at the record:
// "FILE: not saved: record [SECTION] KEY: " and the field's description.
std::string DescribeUnwritableRecord(const std::string& file, const UnwritableRecord& record);

}  // namespace zembrit::detail
