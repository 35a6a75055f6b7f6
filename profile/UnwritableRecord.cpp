/*
 * Tests a record's texts in turn with IsXmlText and turns the first refusal into the message a
 * failed save reports.
 */
#include "profile/UnwritableRecord.h"

#include <utility>

#include "profile/XmlText.h"

std::optional<UnwritableRecord> FindUnwritableField(std::string_view section, std::string_view key,
                                                    std::string_view value) {
    const std::pair<std::string_view, std::string_view> fields[] = {
        {"section name", section}, {"key", key}, {"value", value}};
    for (const auto& [field, text] : fields) {
        std::string reason;
        if (!IsXmlText(text, reason)) {
            // Section and key are copied, while `field` stays a view: it points at a string
            // literal, which outlives the call.
            return UnwritableRecord{std::string(section), std::string(key), field, reason};
        }
    }
    return std::nullopt;
}

std::string DescribeUnwritableField(const UnwritableRecord& record) {
    return "the " + std::string(record.field) + " cannot be written as XML (" + record.reason + ")";
}

std::string DescribeUnwritableRecord(const std::string& file, const UnwritableRecord& record) {
    // Section and key go in unescaped, even when one of them is the text XML refused.
    return file + ": not saved: record [" + record.section + "] " + record.key + ": " +
           DescribeUnwritableField(record);
}
