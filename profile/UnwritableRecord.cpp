// SPDX-License-Identifier: MIT
#include "profile/UnwritableRecord.h"

#include <utility>

#include "profile/NameCodec.h"
#include "profile/XmlText.h"

namespace zembrit::detail {

// Finds the first field that keeps a record out of an XML file and words the refusal. The section
// name, key and value are checked in turn, and the result feeds both descriptions, the one for a
// whole save wrapping the one for a single field.
std::optional<UnwritableRecord> FindUnwritableField(std::string_view section, std::string_view key,
                                                    std::string_view value) {
    struct Field {
        std::string_view name;
        std::string_view text;
        bool isElementName;
    };
    const Field fields[] = {
        {"section name", section, true}, {"key", key, true}, {"value", value, false}};
    for (const Field& field : fields) {
        std::string reason;
        // Length is tested only on text that passed IsXmlText, so that check's own reason is never
        // overwritten.
        if (IsXmlText(field.text, reason) && field.isElementName && !ElementNameFits(field.text)) {
            reason = "its element name would be longer than " +
                     std::to_string(kMaxElementNameLength) + " bytes";
        }
        if (!reason.empty()) {
            // The field name views a string literal, so it stays valid after the local array is
            // gone.
            return UnwritableRecord{std::string(section), std::string(key), field.name, reason};
        }
    }
    return std::nullopt;
}

std::string DescribeUnwritableField(const UnwritableRecord& record) {
    return "the " + std::string(record.field) + " cannot be written as XML (" + record.reason + ")";
}

std::string DescribeUnwritableRecord(const std::string& file, const UnwritableRecord& record) {
    return file + ": not saved: record [" + record.section + "] " + record.key + ": " +
           DescribeUnwritableField(record);
}

}  // namespace zembrit::detail
