/*
 * Checks the helpers that read typed values out of JSON and the parser that turns bytes into
 * documents. The lenient reads accept neighbouring kinds, such as 1 for true, the strict ones
 * refuse them, and both must turn missing keys and wrong containers into an empty result. The list
 * helpers are checked for when they drop a single entry and when they refuse the whole list. The
 * parsing tests build their input around kJsonNestingLimit and expect an empty optional for
 * anything refused. No test leaves state behind for another.
 */
#include "core/json_document.h"

#include <gtest/gtest.h>

using fw::Json;

namespace {

// The three optionals are the results expected from lenientString, lenientBool and lenientInt for
// the same value; an empty one means that the conversion gives nothing.
struct LenientCase {
    const char* json;
    // Text comes back untrimmed, and only from a JSON string: 42 is not turned into "42", nor is
    // the text "3" read as a number.
    std::optional<std::string> text;
    // Besides true and false, only numbers equal to 1 or 0 count, in either notation: 1.0 is true,
    // 2 is nothing.
    std::optional<bool> boolean;
    // Whole numbers within the signed 64-bit range, plus booleans as 1 and 0. So 3.0 gives 3 and
    // 3.5 nothing, and 18446744073709551615, which is 2^64 - 1, is refused instead of wrapping to
    // -1.
    std::optional<std::int64_t> integer;
};

// One row per JSON value: what each lenient conversion makes of it.
const LenientCase kLenientCases[] = {
    {R"("  padded  ")", "  padded  ", std::nullopt, std::nullopt},
    {R"("UNKNOWN")", "UNKNOWN", std::nullopt, std::nullopt},
    {R"("")", "", std::nullopt, std::nullopt},
    {R"("true")", "true", std::nullopt, std::nullopt},
    {R"("3")", "3", std::nullopt, std::nullopt},
    {"42", std::nullopt, std::nullopt, 42},
    {"1", std::nullopt, true, 1},
    {"0", std::nullopt, false, 0},
    {"1.0", std::nullopt, true, 1},
    {"0.0", std::nullopt, false, 0},
    {"2", std::nullopt, std::nullopt, 2},
    {"3.0", std::nullopt, std::nullopt, 3},
    {"3.5", std::nullopt, std::nullopt, std::nullopt},
    {"1e19", std::nullopt, std::nullopt, std::nullopt},
    {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt},
    {"-9223372036854775808", std::nullopt, std::nullopt, INT64_MIN},
    {"true", std::nullopt, true, 1},
    {"false", std::nullopt, false, 0},
    {"null", std::nullopt, std::nullopt, std::nullopt},
    {"{}", std::nullopt, std::nullopt, std::nullopt},
    {"[]", std::nullopt, std::nullopt, std::nullopt},
};

TEST(JsonDocumentTest, LenientConversionsFollowTheTable)
{
    for (const auto& row : kLenientCases) {
        SCOPED_TRACE(row.json);
        const Json document = {{"k", Json::parse(row.json)}};
        EXPECT_EQ(fw::lenientString(document["k"]), row.text);
        EXPECT_EQ(fw::lenientBool(document["k"]), row.boolean);
        EXPECT_EQ(fw::lenientInt(document["k"]), row.integer);
        // The keyed reads can't report a refusal: stringValue gives the same empty text for 42 as
        // for "", and lenientBoolValue the same false for 2 as for 0.
        EXPECT_EQ(fw::stringValue(document, "k").toStdString(), row.text.value_or(""));
        EXPECT_EQ(fw::lenientBoolValue(document, "k"), row.boolean.value_or(false));
    }
}

TEST(JsonDocumentTest, AbsentKeysAndNonObjectsReadAsEmpty)
{
    const Json document = {{"a", "x"}};
    EXPECT_TRUE(fw::stringValue(document, "missing").isEmpty());
    EXPECT_FALSE(fw::lenientBoolValue(document, "missing"));
    EXPECT_FALSE(fw::intValue(document, "missing"));
    // The JSON library's own lookup by key throws on an array; these helpers must read it as if
    // the key were absent.
    EXPECT_TRUE(fw::stringValue(Json::array({1}), "a").isEmpty());
    EXPECT_TRUE(fw::stringValue(Json(), "a").isEmpty());
}

// These overloads take a pointer to the value, and a null pointer stands for an absent one.
TEST(JsonDocumentTest, StrictConversionsRejectCrossKinds)
{
    const Json t = true, one = 1, three = 3.0, half = 3.5, huge = 1e19, text = "3", nul = nullptr;
    EXPECT_TRUE(fw::strictBoolValue(&t));
    EXPECT_FALSE(fw::strictBoolValue(&one));
    EXPECT_FALSE(fw::strictBoolValue(&text));
    EXPECT_FALSE(fw::strictBoolValue(&nul));
    EXPECT_FALSE(fw::strictBoolValue(nullptr));
    EXPECT_FALSE(fw::strictIntValue(&t));
    // Strict is about the kind of value, not its notation: 3.0 is a number with a whole value and
    // gives 3, while true, which lenientInt reads as 1, is refused.
    EXPECT_EQ(fw::strictIntValue(&three), 3);
    EXPECT_EQ(fw::strictIntValue(&one), 1);
    EXPECT_FALSE(fw::strictIntValue(&half));
    // 1e19 is a whole number but lies above 2^63, about 9.22e18, so it can't be held.
    EXPECT_FALSE(fw::strictIntValue(&huge));
    EXPECT_FALSE(fw::strictIntValue(&text));
    EXPECT_FALSE(fw::strictIntValue(nullptr));
    // 2^63 - 1 as an integer becomes 2^63 as a double: outside the range.
    const Json top = Json::parse("9223372036854775807");
    EXPECT_FALSE(fw::strictIntValue(&top));
}

// The keyed strict reads take their own JSON kind only; the lenient boolean
// beside them shows where the two meanings part.
TEST(JsonDocumentTest, StrictKeyedReadsTakeOnlyTheirOwnKind)
{
    // strictTrue and strictFalse are two separate reads, not opposites: for 1, 0, text and null
    // both are false. Code that needs an explicit false must therefore use strictFalseValue and
    // not negate strictBoolValue.
    struct Case {
        const char* json;
        bool strictTrue;
        bool strictFalse;
        bool lenientTrue;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"true", true, false, true, std::nullopt},
        {"false", false, true, false, std::nullopt},
        {"1", false, false, true, 1.0},
        {"0", false, false, false, 0.0},
        {"2.5", false, false, false, 2.5},
        {R"("true")", false, false, false, std::nullopt},
        {"null", false, false, false, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.json);
        const Json document = {{"k", Json::parse(row.json)}};
        EXPECT_EQ(fw::strictBoolValue(document, "k"), row.strictTrue);
        EXPECT_EQ(fw::strictFalseValue(document, "k"), row.strictFalse);
        EXPECT_EQ(fw::lenientBoolValue(document, "k"), row.lenientTrue);
        EXPECT_EQ(fw::strictNumberValue(document, "k"), row.number);
    }
    // A missing key is neither true nor false.
    EXPECT_FALSE(fw::strictBoolValue(Json::object(), "k"));
    EXPECT_FALSE(fw::strictFalseValue(Json::object(), "k"));
    EXPECT_FALSE(fw::strictNumberValue(Json::array(), "k"));
}

TEST(JsonDocumentTest, IntValuesSkipsKeysWithoutIntegers)
{
    const Json document = Json::parse(R"({"a": 1, "b": "2", "c": true})");
    // The text under b is skipped, a gives 1 and the true under c counts as 1, so three keys yield
    // two numbers and positions no longer match the keys.
    EXPECT_EQ(fw::intValues(document, {"b", "a", "c"}), (std::vector<std::int64_t>{1, 1}));
    // Here each key keeps its place: the number under a and the missing zz both become empty text.
    EXPECT_EQ(fw::stringValues(document, {"b", "a", "zz"}), (QStringList{"2", "", ""}));
}

TEST(JsonDocumentTest, DocumentListsRejectMixedArraysWhole)
{
    const Json document = Json::parse(R"({"mixed": [{"a": 1}, 2], "good": [{"a": 1}, {"a": 2}], "obj": {"a": 1}})");
    // The 2 makes the whole list unusable; the good object before it is not returned on its own.
    EXPECT_TRUE(fw::dictionaryArrayValue(document, "mixed").empty());
    EXPECT_TRUE(fw::dictionaryArrayValue(document, "obj").empty());
    ASSERT_EQ(fw::dictionaryArrayValue(document, "good").size(), 2u);
    EXPECT_EQ(fw::dictionaryArrayValue(document, "good")[1]["a"], 2);
    // Read in place, the same rule: the document's own array, or none.
    EXPECT_EQ(&fw::dictionaryArrayRef(document, "good"), &document["good"]);
    for (const char* key : {"mixed", "obj", "missing"})
        EXPECT_TRUE(fw::dictionaryArrayRef(document, key).empty()) << key;
}

TEST(JsonDocumentTest, RowsMatchingAndRemoval)
{
    const fw::JsonList rows = {
        Json::parse(R"({"id": 1})"),          // key absent
        Json::parse(R"({"k": "x", "id": 2})"),
        Json::parse(R"({"k": 5, "id": 3})"),  // not a string
        Json::parse(R"({"k": true, "id": 4})"),
        Json::parse(R"({"k": "", "id": 5})"),
        Json::parse(R"({"k": "x", "id": 6})"),
    };
    auto ids = [](const fw::JsonList& list) {
        std::vector<int> out;
        for (const auto& row : list)
            out.push_back(row["id"].get<int>());
        return out;
    };
    // An empty wanted value matches whatever reads as empty text: the absent key, the 5, the true
    // and the "" itself, hence ids 1, 3, 4 and 5.
    EXPECT_EQ(ids(fw::rowsMatching(rows, "k", "")), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(ids(fw::rowsMatching(rows, "k", "x")), (std::vector<int>{2, 6}));

    auto kept = rows;
    fw::removeRowsMatching(kept, "k", "x");
    // Removal works in place and the remaining rows keep their order.
    EXPECT_EQ(ids(kept), (std::vector<int>{1, 3, 4, 5}));
    auto unchanged = rows;
    fw::removeRowsMatching(unchanged, "k", "nothing");
    EXPECT_EQ(unchanged, rows);
    // Two neighbouring matches: a removal that stepped on after erasing would leave the second one
    // behind.
    fw::JsonList allMatching = {Json::parse(R"({"k": "x"})"), Json::parse(R"({"k": "x"})")};
    fw::removeRowsMatching(allMatching, "k", "x");
    EXPECT_TRUE(allMatching.empty());
}

TEST(JsonDocumentTest, Sha256HexIsLowercaseDigestOrder)
{
    EXPECT_EQ(fw::sha256Hex(QByteArray()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(fw::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The length is given because the first byte is zero and would end a plain C string. Bytes
    // below 16 keep their leading zero, so 0x0f becomes "0f".
    EXPECT_EQ(fw::digestHex(QByteArray("\x00\x0f\xff", 3)), (QStringList{"00", "0f", "ff"}));
}

// n arrays inside each other around a 0: "[[...[0]...]]".
QByteArray nested(int n, char open = '[', char close = ']')
{
    return QByteArray(n, open) + '0' + QByteArray(n, close);
}

TEST(JsonParsingTest, NestingIsLimitedWhileParsing)
{
    // The limit is inclusive: exactly that many levels parse, one more is refused.
    EXPECT_TRUE(fw::parseJsonValue(nested(fw::kJsonNestingLimit)).has_value());
    EXPECT_FALSE(fw::parseJsonValue(nested(fw::kJsonNestingLimit + 1)).has_value());
    // Objects count like arrays, and a deep member anywhere refuses the whole document.
    QByteArray deepObject;
    for (int i = 0; i < fw::kJsonNestingLimit; ++i)
        deepObject += "{\"k\":";
    deepObject += "0" + QByteArray(fw::kJsonNestingLimit, '}');
    EXPECT_TRUE(fw::parseJsonObject(deepObject).has_value());
    // The outer object is a level too, so the arrays inside it reach the limit plus one.
    EXPECT_FALSE(fw::parseJsonObject("{\"fine\": 1, \"deep\": " + nested(fw::kJsonNestingLimit) + "}").has_value());
    // Depth returns after a closed container: siblings do not add up.
    QByteArray siblings = "[";
    // Each sibling together with the outer array reaches the limit exactly; a depth count that
    // failed to drop at a closing bracket would refuse the second one.
    for (int i = 0; i < 3; ++i)
        siblings += nested(fw::kJsonNestingLimit - 1) + ",";
    // The closing 0 follows the last comma, since a trailing comma would be refused for its own
    // reason.
    siblings += "0]";
    EXPECT_TRUE(fw::parseJsonValue(siblings).has_value());
}

TEST(JsonParsingTest, HostileInputIsRefusedNotCrashedOn)
{
    // A recursive parse or a recursive destruction of this would overflow
    // the stack; the limit stops the parse long before.
    EXPECT_FALSE(fw::parseJsonObject("{\"a\": " + nested(100000) + "}").has_value());
    EXPECT_FALSE(fw::parseJsonValue(QByteArray(1000000, '[')).has_value());
    // In order: two words that are not JSON numbers, a number too large for a double, a byte that
    // is not UTF-8, a lone surrogate, a cut-off object, no input, a second document after the
    // first, and a trailing comma.
    for (const char* bad : {"{\"a\": NaN}", "{\"a\": Infinity}", "{\"a\": 1e400}", "{\"a\": \"\xff\"}",
                            "{\"a\": \"\\ud800\"}", "{\"a\": 1", "", "{} {}", "{\"a\": 1,}"})
        EXPECT_FALSE(fw::parseJsonValue(bad).has_value()) << bad;
}

TEST(JsonParsingTest, ValuesAndObjects)
{
    EXPECT_EQ(fw::parseJsonValue("[1, \"a\"]"), Json::parse("[1, \"a\"]"));
    EXPECT_EQ(fw::parseJsonValue("7"), Json(7));
    // Valid JSON, and parseJsonValue accepts such an array; only the object form insists on an
    // object at the top.
    EXPECT_FALSE(fw::parseJsonObject("[1]").has_value());
    // The last of two equal keys wins, as in the engine's own reader.
    EXPECT_EQ(fw::parseJsonObject("{\"a\": 1, \"a\": 2}"), Json::parse("{\"a\": 2}"));
}

} // namespace
