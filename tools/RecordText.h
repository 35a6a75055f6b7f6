#pragma once

#include <string>
#include <vector>

#include "profile/ProfileItem.h"

// "section<TAB>key<TAB>value" and a line feed, with backslash, tab, line feed
// and carriage return inside the fields written as \\, \t, \n and \r, so that
// every record stays on one line and splits back into its three fields.
std::string FormatRecordLine(const CProfileItem& item);

// One JSON array of {"section":…,"key":…,"value":…} objects, UTF-8, without
// any line feed. Throws ToolError when a field is not valid UTF-8, as JSON
// cannot carry such text exactly.
std::string FormatRecordsJson(const std::vector<const CProfileItem*>& items);
