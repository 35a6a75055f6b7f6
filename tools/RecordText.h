// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "profile/ProfileChange.h"
#include "profile/ProfileItem.h"

namespace zembrit {

// "section<TAB>key<TAB>value" and a line feed, with a backslash inside the
// fields written as \\ and every control character as its escape (\t, \n, \r,
// \e, \a, \xHH, \u00HH), so that every record stays on one line, splits back
// into its three fields and cannot act on the terminal.
std::string FormatRecordLine(const CProfileItem& item);

// A change as `watch` prints it: a pair set as its record line, a pair
// removed as the line without its value field ("section<TAB>key").
std::string FormatChangeLine(const ProfileChange& change);

// The JSON texts below are UTF-8 without any line feed or other control
// character (all are escaped as \u00HH). Each throws ToolError when a text is
// not valid UTF-8, as JSON cannot carry such text exactly.

// One JSON array of {"section":…,"key":…,"value":…} objects.
std::string FormatRecordsJson(const std::vector<const CProfileItem*>& items);
// One JSON string.
std::string FormatJsonString(const std::string& text);
// One JSON array of strings.
std::string FormatJsonStrings(const std::vector<std::string>& texts);
// One JSON object {"change":"set"|"removed","section":…,"key":…,"value":…};
// the value of a removed pair is the one it had.
std::string FormatChangeJson(const ProfileChange& change);

}  // namespace zembrit
