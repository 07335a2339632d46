/*
 * Checks that JSON values compare by meaning and string lists by membership. Key order and number
 * notation don't count, while array order, text against number, and null against a missing key do.
 */
#include "core/json_equality.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(JsonValuesEqual, DeepComparisonWithNumbersByValue)
{
    struct Case {
        const char* left;
        const char* right;
        bool equal;
    };
    // Two rows guard number conversion: 9007199254740993 is 2^53 + 1, which a double rounds to its
    // neighbour, and 18446744073709551615 would become -1 if cast to signed.
    const Case cases[] = {
        {R"({"a":1,"b":[1,{"c":"x"}]})", R"({"b":[1,{"c":"x"}],"a":1})", true},
        {R"({"a":2})", R"({"a":2.0})", true},
        {R"({"a":true})", R"({"a":1})", true},
        {R"({"a":false})", R"({"a":0.0})", true},
        {R"({"a":true})", R"({"a":2})", false},
        {R"({"a":"1"})", R"({"a":1})", false},
        {R"({"a":null})", R"({})", false},
        {R"({"a":1})", R"({"a":1,"b":1})", false},
        {R"([1,2])", R"([2,1])", false},
        {R"({"a":{"b":[{"c":1}]}})", R"({"a":{"b":[{"c":1.5}]}})", false},
        {R"({"a":9007199254740993})", R"({"a":9007199254740992})", false},
        {R"({"a":18446744073709551615})", R"({"a":-1})", false},
        {R"({})", R"([])", false},
        {R"(null)", R"(null)", true},
    };
    for (const Case& item : cases) {
        const Json left = Json::parse(item.left);
        const Json right = Json::parse(item.right);
        EXPECT_EQ(jsonValuesEqual(left, right), item.equal) << item.left << " vs " << item.right;
        // The swapped call requires the same answer from both sides, for instance when only one
        // object has the extra key.
        EXPECT_EQ(jsonValuesEqual(right, left), item.equal) << item.right << " vs " << item.left;
    }
}

TEST(StringSetsEqual, SameMembersWhateverTheOrder)
{
    EXPECT_TRUE(stringSetsEqual({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(stringSetsEqual({}, {}));
    EXPECT_FALSE(stringSetsEqual({QStringLiteral("a")}, {QStringLiteral("a"), QStringLiteral("b")}));
    // Membership is case-sensitive.
    EXPECT_FALSE(stringSetsEqual({QStringLiteral("A")}, {QStringLiteral("a")}));
}
