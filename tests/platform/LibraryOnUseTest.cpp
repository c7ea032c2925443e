// Libraries opened on first use: functions are found in any file of the set, and a set that
// cannot be opened says why and gives its callers the failure they already handle.

#include <gtest/gtest.h>

#include "platform/base/LibraryOnUse.h"

#include <cmath>

namespace {

quorvex::LibraryOnUse& Missing()
{
    // The first file opens, the second does not: the set as a whole is not available.
    static quorvex::LibraryOnUse library({"libm.so.6", "libquorvex-not-installed.so.3"});
    return library;
}

} // namespace

extern "C" int quorvex_test_missing_call(int value);
QV_CALL_ON_USE_OR(Missing(), -7, int, quorvex_test_missing_call, (int value), (value))

TEST(LibraryOnUse, FunctionsAreFoundInAnyFileOfTheSetAndAMissingFileFailsTheWholeSet)
{
    quorvex::LibraryOnUse set({"libc.so.6", "libm.so.6"});
    ASSERT_TRUE(set.Available()) << set.Error();
    EXPECT_EQ(set.Error(), "");
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(set.Function("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.5), std::cos(0.5));

    EXPECT_FALSE(Missing().Available());
    EXPECT_NE(Missing().Error().find("libquorvex-not-installed.so.3"), std::string::npos)
        << Missing().Error();
    EXPECT_EQ(quorvex_test_missing_call(1), -7);
}

TEST(LibraryOnUseDeathTest, AFunctionTheLibraryLacksEndsTheProgramNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quorvex::LibraryOnUse maths({"libm.so.6"});
    EXPECT_DEATH(maths.Function("quorvex_no_such_function"), "quorvex_no_such_function");
}
