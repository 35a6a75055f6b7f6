#include "tools/RecordText.h"

#include <nlohmann/json.hpp>

#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace {

// Ordered, so the members of a record stand as section, key, value.
using Json = nlohmann::ordered_json;

// `what`, when given, names the text in the error for text that is not UTF-8.
std::string JsonText(const Json& json, const std::string& what = {}) {
    try {
        return EscapeJsonControls(json.dump());
    } catch (const Json::type_error& e) {
        throw ToolError((what.empty() ? "" : what + ": ") +
                        "not valid UTF-8, so JSON cannot carry it (" + e.what() + ")");
    }
}

std::string RecordJson(const CProfileItem& item) {
    const Json record = {
        {"section", item.GetSection()}, {"key", item.GetKey()}, {"value", item.GetValue()}};
    return JsonText(record, "record [" + item.GetSection() + "] " + item.GetKey());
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
    return text + "]";
}

std::string FormatJsonString(const std::string& text) { return JsonText(text); }

std::string FormatJsonStrings(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (const std::string& text : texts) {
        if (json.size() > 1) json += ',';
        json += JsonText(text, "\"" + text + "\"");
    }
    return json + "]";
}
