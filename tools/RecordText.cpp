#include "tools/RecordText.h"

#include <nlohmann/json.hpp>

#include "tools/ToolError.h"

namespace {

void AppendEscapedField(std::string& out, const std::string& field) {
    for (const char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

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
    std::string line;
    AppendEscapedField(line, item.GetSection());
    line += '\t';
    AppendEscapedField(line, item.GetKey());
    line += '\t';
    AppendEscapedField(line, item.GetValue());
    line += '\n';
    return line;
}

std::string FormatRecordsJson(const std::vector<const CProfileItem*>& items) {
    std::string text = "[";
    for (const CProfileItem* item : items) {
        if (text.size() > 1) text += ',';
        text += RecordJson(*item);
    }
    return text + "]";
}
