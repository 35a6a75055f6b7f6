// SPDX-License-Identifier: MIT
#include "tools/RecordText.h"

#include <nlohmann/json.hpp>

#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace zembrit {

namespace {

// Ordered, so the members of a record stand as section, key, value.
using Json = nlohmann::ordered_json;

// `what`, when given, names the text in the error for text that is not UTF-8.
std::string JsonText(const Json& json, const std::string& what = {}) {
    try {
        // dump() without an indent gives one line and throws type_error for a string that is not
        // UTF-8. The escaping runs on the finished text because dump() leaves DEL, C1 and
        // bidirectional characters as they are.
        return EscapeJsonControls(json.dump());
    } catch (const Json::type_error& e) {
        throw ToolError((what.empty() ? "" : what + ": ") +
                        "not valid UTF-8, so JSON cannot carry it (" + e.what() + ")");
    }
}

std::string RecordJson(const CProfileItem& item) {
    // The library turns a list made up of pairs that each start with a string into an object, not
    // an array.
    const Json record = {
        {"section", item.GetSection()}, {"key", item.GetKey()}, {"value", item.GetValue()}};
    return JsonText(record, "record [" + item.GetSection() + "] " + item.GetKey());
}

}  // namespace

std::string FormatRecordLine(const CProfileItem& item) {
    return FormatChangeLine(
        {ProfileChange::Kind::set, item.GetSection(), item.GetKey(), item.GetValue()});
}

std::string FormatChangeLine(const ProfileChange& change) {
    // EscapeField turns a tab inside a field into \t, so a real tab is only ever a separator.
    const std::string pair = EscapeField(change.section) + '\t' + EscapeField(change.key);
    // Without the second tab a removal stays distinct from a pair set to an empty value, which
    // ends in a tab.
    if (change.kind == ProfileChange::Kind::removed) return pair + '\n';
    return pair + '\t' + EscapeField(change.value) + '\n';
}

std::string FormatChangeJson(const ProfileChange& change) {
    const Json json = {{"change", change.kind == ProfileChange::Kind::set ? "set" : "removed"},
                       {"section", change.section},
                       {"key", change.key},
                       {"value", change.value}};
    return JsonText(json, "record [" + change.section + "] " + change.key);
}

std::string FormatRecordsJson(const std::vector<const CProfileItem*>& items) {
    std::string text = "[";
    for (const CProfileItem* item : items) {
        // Longer than the opening bracket means an element is already there. No items give [].
        if (text.size() > 1) text += ',';
        text += RecordJson(*item);
    }
    return text + "]";
}

// No label is passed, so the error names no text; GetCommand adds the path.
std::string FormatJsonString(const std::string& text) { return JsonText(text); }

std::string FormatJsonStrings(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (const std::string& text : texts) {
        // This holds for empty strings too, as each adds at least its two quotes: two of them give
        // ["",""].
        if (json.size() > 1) json += ',';
        json += JsonText(text, "\"" + text + "\"");
    }
    return json + "]";
}

}  // namespace zembrit
