/*
 * Fixes the exact text of the platform JSON form: sorted keys, no spaces, and a backslash before
 * every slash. One changed byte in that text would change a digest taken over it.
 */
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/platform_json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fw;

TEST(PlatformJSON, CompactSortedAndEverySlashEscaped)
{
    const Json value = Json::parse(R"({"source_url":"https://lms.example.edu/courses/1","rows":[{"title":"A/B","n":1,
        "x":2.5,"ok":true,"none":null}],"é":"ü\n\t\u0001","Z":"upper"})");
    EXPECT_EQ(platformJSONText(value),
              R"({"Z":"upper","rows":[{"n":1,"none":null,"ok":true,"title":"A\/B","x":2.5}],)"
              R"("source_url":"https:\/\/lms.example.edu\/courses\/1","é":"ü\n\t\u0001"})");
    // The canonical text of the same value differs exactly in the slashes.
    std::string canonical = canonicalJSONText(value);
    std::string unescaped = platformJSONText(value);
    // After the backslash is erased, at stands on the slash itself, so the next search moves on
    // and the loop ends.
    for (std::size_t at = unescaped.find("\\/"); at != std::string::npos; at = unescaped.find("\\/", at))
        unescaped.erase(at, 1);
    EXPECT_EQ(unescaped, canonical);
    EXPECT_NE(platformJSONSHA256(value), canonicalJSONSHA256(value));
}

TEST(PlatformJSON, ListsAndScalarsAreWrittenToo)
{
    EXPECT_EQ(platformJSONText(Json::array({"saved/a.json", "ab12", "Due 3/4", "FINAL_DEADLINE"})),
              R"(["saved\/a.json","ab12","Due 3\/4","FINAL_DEADLINE"])");
    EXPECT_EQ(platformJSONText(Json("/")), R"("\/")");
    EXPECT_EQ(platformJSONSHA256(Json::object()), QStringLiteral("44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a"));
}

TEST(PlatformJSON, ValuesWithoutJSONTextAreRefused)
{
    EXPECT_THROW(platformJSONText(Json{{"x", std::nan("")}}), PlatformJSONError);
    EXPECT_THROW(platformJSONText(Json::array({1, INFINITY})), PlatformJSONError);
    // These two bytes are not valid UTF-8, so there is no JSON text for the string.
    EXPECT_THROW(platformJSONText(Json(std::string("\xff\xfe"))), PlatformJSONError);
}
