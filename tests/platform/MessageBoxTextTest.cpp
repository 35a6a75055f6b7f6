// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace zembrit {

namespace {

// One row: the message and its flags go in, and expected holds the whole output, including the
// line break that ends the Shown form.
struct BoxTextCase {
    std::string text;
    unsigned type;
    BoxTextForm form;
    std::string expected;
};

TEST(MessageBoxText, ReadsAsShownOrAsOneLine) {
    // Shown keeps the text as it is and adds a newline, so an empty text gives two in a row.
    // OneLine turns each run of line breaks between words into one space and drops those at the
    // ends, but leaves the double space after "file:" alone.
    const std::vector<BoxTextCase> cases = {
        {"Plain words.", MB_OK | MB_ICONEXCLAMATION, BoxTextForm::Shown,
         "[Zembrit] warning\nPlain words.\n"},
        {"000\tA / b = '%s'\t\n", MB_ICONINFORMATION, BoxTextForm::Shown,
         "[Zembrit] information\n000\tA / b = '%s'\t\n"},
        {"", MB_ICONINFORMATION, BoxTextForm::Shown, "[Zembrit] information\n\n"},
        {"x", MB_OK, BoxTextForm::Shown, "[Zembrit]\nx\n"},
        {"Unable to load file:  /p.xml\n\nPlease verify.", MB_OK | MB_ICONEXCLAMATION,
         BoxTextForm::OneLine, "Zembrit: Unable to load file:  /p.xml Please verify."},
        {"\r\none\r\ntwo\n", MB_ICONINFORMATION, BoxTextForm::OneLine, "Zembrit: one two"},
        {"", MB_OK, BoxTextForm::OneLine, "Zembrit: "},
    };
    for (const auto& [text, type, form, expected] : cases) {
        EXPECT_EQ(AfxMessageBoxText("Zembrit", text, type, form), expected) << text;
    }
}

TEST(MessageBoxText, IsWhatTheDefaultHandlerWrites) {
    AfxSetAppName("Zembrit");
    ::testing::internal::CaptureStderr();
    // No type is passed, yet the heading says warning, so this pins the default flags too.
    EXPECT_EQ(AfxMessageBox("Failed to load DOM."), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Zembrit] warning\nFailed to load DOM.\n");
}

}  // namespace

}  // namespace zembrit
