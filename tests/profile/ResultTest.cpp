// SPDX-License-Identifier: MIT
#include "profile/Result.h"

#include <gtest/gtest.h>

#include <string>

namespace zembrit {

namespace {

// Checks that a Result holds either a value or an Error, that it converts to bool accordingly, and
// that asking a failed one for its value throws an exception carrying the same error. This one
// failure serves the failing cases of both tests.
Error NotFound() { return {ErrorKind::notFound, "a.xml: no such file", std::nullopt, {}}; }

TEST(ResultTest, HoldsTheValueOrTheError) {
    Result<std::string> made = std::string("value");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, "value");
    EXPECT_EQ(made->size(), 5U);
    EXPECT_EQ(made.value(), "value");

    const Result<std::string> failed = NotFound();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ErrorKind::notFound);
    EXPECT_EQ(failed.error().message, "a.xml: no such file");
}

TEST(ResultTest, ValueOfAnErrorThrowsTheError) {
    const Result<int> failed = NotFound();
    try {
        (void)failed.value();
        FAIL() << "value() of an error returned";
    } catch (const BadResultAccess& e) {
        EXPECT_EQ(e.error().kind, ErrorKind::notFound);
        EXPECT_STREQ(e.what(), "a.xml: no such file");
    }
    // Result<void> has no value to hold: built by default it means success, and value() then
    // merely returns.
    const Result<void> done;
    EXPECT_TRUE(done);
    EXPECT_NO_THROW(done.value());
    const Result<void> refused = NotFound();
    EXPECT_FALSE(refused);
    EXPECT_THROW(refused.value(), BadResultAccess);
}

}  // namespace

}  // namespace zembrit
