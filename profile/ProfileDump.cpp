// SPDX-License-Identifier: MIT
#include <cstdio>

#include "platform/Com.h"
#include "platform/MessageBox.h"
#include "profile/Profile.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

namespace {

// Lists a profile's records as text and shows the listing in a message box. DumpAll and
// DumpSection only display what DumpText and DumpSectionText return, so the same text can be had
// without a box. Both listings end each record's line through AppendLine.
void AppendLine(std::string& text, const std::string& key, const std::string& value) {
    text += key;
    text += " = '";
    text += value;
    text += "'\t\n";
}

}  // namespace

std::string CProfile::DumpText() const {
    std::string text;
    std::size_t position = 0;
    m_engine->items.ForEach([&](const CProfileItem& item) {
        char number[24];
        // The number counts visited records, not positions, since ForEach skips holes. It is
        // padded to three digits, so 7 gives 007 and 1000 keeps all four.
        std::snprintf(number, sizeof number, "%03zu\t", position++);
        text += number;
        text += item.GetSection();
        text += " / ";
        AppendLine(text, item.GetKey(), item.GetValue());
    });
    return text;
}

std::string CProfile::DumpSectionText(const std::string& section) const {
    std::string text = "Contents of section: " + section + "\n" + std::string(49, '-') + "\t\n";
    // A section without records gives just the heading and its rule.
    for (const std::size_t position : m_engine->index.SectionPositions(section)) {
        const CProfileItem& item = m_engine->items[position];
        AppendLine(text, item.GetKey(), item.GetValue());
    }
    return text;
}

void CProfile::DumpAll() const { AfxMessageBox(DumpText(), MB_ICONINFORMATION); }

void CProfile::DumpSection(const std::string& section) const {
    AfxMessageBox(DumpSectionText(section), MB_ICONINFORMATION);
}

}  // namespace zembrit
