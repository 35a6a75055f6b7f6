// SPDX-License-Identifier: MIT
// JSON cannot carry text that is not UTF-8: each JSON form refuses it, naming
// what holds it, while the plain listing passes the bytes through. A profile
// file cannot bring such text in, so the records are made here.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/RecordText.h"
#include "tools/ToolError.h"

namespace zembrit {

namespace {

const std::string kNotUtf8 = "a\xff";

struct JsonCase {
    const char* name;
    std::function<std::string()> format;
    const char* error;  // the start of the error's text
};

class JsonRefusal : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonRefusal, NamesWhatIsNotUtf8) {
    try {
        GetParam().format();
        FAIL() << "JSON was made of text that is not UTF-8";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().error, 0), 0U) << e.what();
    }
}

const CProfileItem kValue{std::string("S"), std::string("k"), kNotUtf8};
const CProfileItem kSection{kNotUtf8, std::string("k"), std::string("v")};

INSTANTIATE_TEST_SUITE_P(
    Formats, JsonRefusal,
    testing::Values(JsonCase{"value", [] { return FormatRecordsJson({&kValue}); },
                             "record [S] k: not valid UTF-8, so JSON cannot carry it"},
                    JsonCase{"section", [] { return FormatRecordsJson({&kSection}); },
                             "record [a\xff] k: not valid UTF-8"},
                    JsonCase{"string", [] { return FormatJsonString(kNotUtf8); },
                             "not valid UTF-8, so JSON cannot carry it"},
                    JsonCase{"names",
                             [] {
                                 return FormatJsonStrings({"ok", kNotUtf8});
                             },
                             "\"a\xff\": not valid UTF-8"}),
    [](const testing::TestParamInfo<JsonCase>& param) { return param.param.name; });

TEST(RecordLine, PassesBytesThatAreNotUtf8Through) {
    EXPECT_EQ(FormatRecordLine(kValue), "S\tk\ta\xff\n");
}

}  // namespace

}  // namespace zembrit
