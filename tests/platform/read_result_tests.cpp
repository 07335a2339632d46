// A read's outcome is either a value or an error, and asking for the one it
// does not hold stops the program in every build: a failure read as a value
// must never go on with whatever the empty slot holds.
#include "platform/read_error.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(ReadResultDeathTest, AskingForWhatTheOutcomeDoesNotHoldStopsTheProgram)
{
    // The test binary runs a Qt application: a fresh process for each
    // death rather than a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ReadResult<int> failed(corruptFileReadError());
    const ReadResult<int> read(7);
    ASSERT_FALSE(failed.ok());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), 7);
    EXPECT_EQ(failed.error().code, fileReadCorruptFileCode);

    EXPECT_DEATH((void)failed.value(), "the value of a failed read");
    EXPECT_DEATH((void)ReadResult<int>(corruptFileReadError()).value(), "the value of a failed read");
    EXPECT_DEATH((void)read.error(), "the error of a successful read");
}

} // namespace
} // namespace fw
