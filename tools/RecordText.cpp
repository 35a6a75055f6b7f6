#include "tools/RecordText.h"

#include <nlohmann/json.hpp>

#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace {

std::string RecordJson(const CProfileItem& item) {
    // Ordered, so the members stand as section, key, value.
    const nlohmann::ordered_json record = {
        {"section", item.GetSection()}, {"key", item.GetKey()}, {"value", item.GetValue()}};
    try {
        return record.dump();
    } catch (const nlohmann::ordered_json::type_error& e) {
        throw ToolError("record [" + item.GetSection() + "] " + item.GetKey() +
                        ": not valid UTF-8, so JSON cannot carry it (" + e.what() + ")");
    }
}

}  // namespace

std::string FormatRecordLine(const CProfileItem& item) {
    return EscapeField(item.GetSection()) + '\t' + EscapeField(item.GetKey()) + '\t' +
           EscapeField(item.GetValue()) + '\n';
}

std::string FormatRecordsJson(const std::vector<const CProfileItem*>& items) {
    std::string text = "[";
    for (const CProfileItem* item : items) {
        if (text.size() > 1) text += ',';
        text += RecordJson(*item);
    }
    return EscapeJsonControls(text + "]");
}
