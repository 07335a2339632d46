#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/platform_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fw::Json;

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

struct TextCase {
    const char* input;
    const char* canonical;
};

// Hand-checked canonical texts, one row per rule.
const TextCase kTextCases[] = {
    // Keys sort bytewise: uppercase before lowercase, prefix first.
    {R"({"b":1,"a":2,"aa":3,"B":4})", R"({"B":4,"a":2,"aa":3,"b":1})"},
    // Sorted at every level, arrays keep their order.
    {R"({"z":{"y":[{"d":1,"c":2}],"x":["b","a"]},"a":[]})",
     R"({"a":[],"z":{"x":["b","a"],"y":[{"c":2,"d":1}]}})"},
    // A precomposed é (U+00E9) sorts after z; the decomposed e+U+0301 after e.
    {"{\"\xC3\xA9\":1,\"z\":2,\"e\xCC\x81\":3,\"e\":4}",
     "{\"e\":4,\"e\xCC\x81\":3,\"z\":2,\"\xC3\xA9\":1}"},
    {R"({"u":"a/b"})", R"({"u":"a/b"})"},
    {R"({})", R"({})"},
    {R"([])", R"([])"},
    {R"("plain")", R"("plain")"},
    // Non-ASCII written as itself.
    {"\"\xC3\xA9 \xE8\xAF\xBE\xE7\xA8\x8B\"", "\"\xC3\xA9 \xE8\xAF\xBE\xE7\xA8\x8B\""},
    {R"("\u00e9")", "\"\xC3\xA9\""},
    // Quote and backslash escaped, controls escaped, DEL left alone.
    {R"("q\"b\\s\/")", R"("q\"b\\s/")"},
    {R"("\n\t\u0001\u001f")", R"("\n\t\u0001\u001f")"},
    {"\"\x7F\"", "\"\x7F\""},
    {"true", "true"},
    {"false", "false"},
    {"null", "null"},
    {"1", "1"},
    {"-42", "-42"},
    {"18446744073709551615", "18446744073709551615"},
    {"[1, true, null, \"1\"]", R"([1,true,null,"1"])"},
};

TEST(CanonicalJSONText, WritesHandCheckedVectors)
{
    for (const auto& row : kTextCases) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(fw::canonicalJSONText(parse(row.input)), row.canonical);
    }
}

TEST(CanonicalJSONText, SolidusObjectIsElevenCharacters)
{
    EXPECT_EQ(fw::canonicalJSONText(parse(R"({ "u" : "a\/b" })")).size(), 11u);
}

TEST(CanonicalJSONText, ObjectMembersFollowGivenKeyOrder)
{
    const Json object = parse(R"({"a":{"y":1,"x":"/"},"b":true})");
    EXPECT_EQ(fw::canonicalJSONObjectMembers({"b", "a"}, object),
              (std::vector<std::string>{R"("b":true)", R"("a":{"x":"/","y":1})"}));
    EXPECT_THROW(fw::canonicalJSONObjectMembers({"missing"}, object), fw::CanonicalJSONError);
    EXPECT_THROW(fw::canonicalJSONObjectMembers({}, Json::array()), fw::CanonicalJSONError);
}

TEST(CanonicalJSONSHA256, KnownDigest)
{
    // printf '%s' '{"a":1}' | sha256sum
    EXPECT_EQ(fw::canonicalJSONSHA256(parse(R"({ "a" : 1 })")),
              QStringLiteral("015abd7f5cc57a2dd94b7590f04ad8084273905ee33ec5cebeae62276a97f862"));
    // printf '%s' '{"B":1,"a":[true,null,"x/y"],"é":"课程"}' | sha256sum
    EXPECT_EQ(fw::canonicalJSONSHA256(parse("{\"\xC3\xA9\":\"\xE8\xAF\xBE\xE7\xA8\x8B\",\"a\":[true,null,\"x\\/y\"],\"B\":1}")),
              QStringLiteral("596f99f9c0789cf427f36c510bd7f9e05bb8aaacaaa1bfbc2238e14d631c091a"));
    EXPECT_EQ(fw::dataSHA256Hex(QByteArrayLiteral("{\"a\":1}")),
              QStringLiteral("015abd7f5cc57a2dd94b7590f04ad8084273905ee33ec5cebeae62276a97f862"));
}

TEST(CanonicalJSONSHA256, MemberOrderIsIrrelevant)
{
    const Json first = parse(R"({"a":1,"b":{"c":[1,2],"d":"x"}})");
    const Json second = parse(R"({"b":{"d":"x","c":[1,2]},"a":1})");
    EXPECT_EQ(fw::canonicalJSONText(first), fw::canonicalJSONText(second));
    EXPECT_EQ(fw::canonicalJSONSHA256(first), fw::canonicalJSONSHA256(second));
    EXPECT_EQ(fw::canonicalJSONSHA256(first).size(), 64);
}

TEST(CanonicalJSONSHA256, UnwritableValuesGiveEmptyDigest)
{
    const Json invalidUtf8String = std::string("bad \xFF byte");
    Json invalidUtf8Key = Json::object();
    invalidUtf8Key[std::string("k\xC3")] = 1;
    const Json nested = Json{{"ok", Json::array({1, invalidUtf8String})}};
    const Json notANumber = std::nan("");
    const Json infinite = Json{{"x", std::numeric_limits<double>::infinity()}};
    for (const Json* value : std::initializer_list<const Json*>{&invalidUtf8String, &invalidUtf8Key, &nested, &notANumber, &infinite}) {
        EXPECT_THROW(fw::canonicalJSONText(*value), fw::CanonicalJSONError);
        const QString digest = fw::canonicalJSONSHA256(*value);
        EXPECT_TRUE(digest.isEmpty());
        EXPECT_FALSE(fw::pinMatches(QStringLiteral("015abd7f5cc57a2dd94b7590f04ad8084273905ee33ec5cebeae62276a97f862"), digest));
        EXPECT_FALSE(fw::pinMatches(QString(), digest));
    }
}

TEST(CanonicalJSONSHA256, PinsMatchOnlyExactly)
{
    const QString digest = fw::canonicalJSONSHA256(parse(R"({"a":1})"));
    EXPECT_TRUE(fw::pinMatches(QStringLiteral("015abd7f5cc57a2dd94b7590f04ad8084273905ee33ec5cebeae62276a97f862"), digest));
    EXPECT_FALSE(fw::pinMatches(QStringLiteral("015ABD7F5CC57A2DD94B7590F04AD8084273905EE33EC5CEBEAE62276A97F862"), digest));
    EXPECT_FALSE(fw::pinMatches(QStringLiteral(" 015abd7f5cc57a2dd94b7590f04ad8084273905ee33ec5cebeae62276a97f862"), digest));
}

TEST(CanonicalEquality, ComparesByCanonicalDigest)
{
    EXPECT_TRUE(fw::canonicallyEqual(parse(R"({"a":1,"b":2})"), parse(R"({"b":2,"a":1})")));
    EXPECT_TRUE(fw::canonicallyEqual(parse(R"("x")"), parse(R"("x")")));
    EXPECT_FALSE(fw::canonicallyEqual(parse("true"), parse("1")));
    EXPECT_FALSE(fw::canonicallyEqual(parse(R"("1")"), parse("1")));
    EXPECT_FALSE(fw::canonicallyEqual(parse(R"(["a","b"])"), parse(R"(["b","a"])")));
    EXPECT_FALSE(fw::canonicallyEqual(parse("null"), parse("{}")));
    const Json unwritable = std::string("\xFF");
    EXPECT_FALSE(fw::canonicallyEqual(unwritable, unwritable));
}

// A value n levels deep, built without the recursive copies a nested
// initializer list would make.
Json nestedArrays(int n)
{
    Json value = 0;
    for (int i = 0; i < n; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

TEST(CanonicalJSONText, WritesEveryParsedDepthAndRefusesDeeperValues)
{
    // The deepest value the reader gives, also inside canonicallyEqual's wrapper.
    const auto deepest = fw::parseJsonValue(QByteArray(fw::kJsonNestingLimit, '[') + '0'
                                            + QByteArray(fw::kJsonNestingLimit, ']'));
    ASSERT_TRUE(deepest.has_value());
    EXPECT_EQ(fw::canonicalJSONText(*deepest).size(), std::size_t(2 * fw::kJsonNestingLimit + 1));
    EXPECT_TRUE(fw::canonicallyEqual(*deepest, *deepest));
    // A value the program built deeper than any document: refused, not
    // written by recursion to the end of the stack.
    const Json hostile = nestedArrays(200000);
    EXPECT_THROW(fw::canonicalJSONText(hostile), fw::CanonicalJSONError);
    EXPECT_TRUE(fw::canonicalJSONSHA256(Json{{"k", nestedArrays(2000)}}).isEmpty());
}

} // namespace

TEST(CanonicalJSONText, CatalogKeyVectorsSortBytewise)
{
    // b, a, a_b, ab, B and ä come out as B, a, a_b, ab, b, ä ("_" is U+005F).
    const Json value = parse("{\"b\":5,\"a\":2,\"a_b\":3,\"ab\":4,\"B\":1,\"\xC3\xA4\":6}");
    EXPECT_EQ(fw::canonicalJSONText(value), "{\"B\":1,\"a\":2,\"a_b\":3,\"ab\":4,\"b\":5,\"\xC3\xA4\":6}");
    std::vector<std::string> keys{"B", "a", "a_b", "ab", "b", "\xC3\xA4"};
    const std::vector<std::string> members = fw::canonicalJSONObjectMembers(keys, value);
    ASSERT_EQ(members.size(), 6u);
    EXPECT_EQ(members[2], "\"a_b\":3");
    EXPECT_EQ(members[5], "\"\xC3\xA4\":6");
}

struct SortedDigestCase {
    const char* input;
    const char* digest; // empty: no sorted form
};

// printf '%s' '<sorted compact text>' | sha256sum
const SortedDigestCase kSortedDigestCases[] = {
    {"{\"\xC3\xA4\":6,\"b\":5,\"ab\":4,\"a_b\":3,\"a\":2,\"B\":1}",
     "bb25d0ce9bdad66079788d3ae1ce06819000b6899d7d343a67c2d016e3b0682e"},
    // The eleven characters {"u":"a/b"}: slash unescaped.
    {R"({ "u" : "a\/b" })", "5c9a1bdf01d49cf98b890bf319f4160f69876127a85839d71e952f73b8a61e8c"},
    {R"([{"z":"x/y","a":[]},2])", "55eed5628015fd64f2a486619521de00d1098c7e4249f14497f28d2c3b268bd3"},
    {R"({})", "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a"},
    // A top level that is no object or array has no sorted form.
    {R"("a/b")", ""},
    {"1", ""},
    {"null", ""},
    {"true", ""},
};

TEST(SortedJSONSHA256, DigestsOfTheSortedWriterText)
{
    for (const auto& row : kSortedDigestCases) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(fw::sortedJSONSHA256(parse(row.input)), QString::fromLatin1(row.digest));
    }
}

TEST(SortedJSONSHA256, DiffersFromTheSlashEscapingWriterAndRefusesUnwritableValues)
{
    const Json withSlash = parse(R"({"u":"a/b"})");
    // {"u":"a\/b"} is the slash-escaping writer's text of the same value.
    EXPECT_EQ(fw::platformJSONSHA256(withSlash), QStringLiteral("bcbd4815081dcaa9871009f2543c8124389e8c838cfb2e28867a4489dca30aa8"));
    EXPECT_NE(fw::sortedJSONSHA256(withSlash), fw::platformJSONSHA256(withSlash));
    // Without a slash the two writers agree.
    const Json plain = parse(R"({"b":[1,"x"],"a":null})");
    EXPECT_EQ(fw::sortedJSONSHA256(plain), fw::platformJSONSHA256(plain));
    EXPECT_TRUE(fw::sortedJSONSHA256(Json{{"x", std::nan("")}}).isEmpty());
    EXPECT_TRUE(fw::sortedJSONSHA256(Json::array({std::string("\xff")})).isEmpty());
}
