// Which connections keep an official launch session, and under which key:
// only a generic connection entered through its own Canvas course, whose
// contract lets the browser launch it and names a canonical origin.
#include "external/official_launch_receipt.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// Builds the connection that passes every condition, so each test starts from a record that yields
// a key. The entry address lies below /courses/101/, matching course_id, and its scheme and host
// equal launch_origin.
Json launchedCourse()
{
    return Json{{"id", "mm-1"},
                {"reader_kind", "generic"},
                {"course_id", 101},
                {"entry_url", "https://canvas.school.example/courses/101/external_tools/9"},
                {"official_launch_contract",
                 {{"launch_origin", "https://canvas.school.example"},
                  {"requires_canvas_session", true},
                  {"automatic_launch_allowed", true}}}};
}

TEST(OfficialLaunchReceiptKey, IsTheDigestOfTheIdAndTheOrigin)
{
    const std::optional<QString> key = officialLaunchReceiptKey(launchedCourse());
    ASSERT_TRUE(key);
    // The digest input is the id, a bar and the origin, so the same course id under another origin
    // gives a different key.
    EXPECT_EQ(*key, QStringLiteral("official-launch.")
                        + sha256Hex(QByteArrayLiteral("mm-1|https://canvas.school.example")));
    // The prefix has 16 characters and a SHA-256 digest in hex has 64, which makes 80.
    EXPECT_EQ(key->size(), 80);
}

TEST(OfficialLaunchReceiptKey, NoneUnlessEveryConditionHolds)
{
    // Each case breaks one condition of the valid record, so a failure names the check that
    // stopped working.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
    };
    const Case cases[] = {
        {"a platform reader", [](Json& c) { c["reader_kind"] = "gradescope"; }},
        {"no id", [](Json& c) { c.erase("id"); }},
        {"no Canvas session", [](Json& c) { c["official_launch_contract"]["requires_canvas_session"] = false; }},
        {"launch not allowed", [](Json& c) { c["official_launch_contract"].erase("automatic_launch_allowed"); }},
        {"allowed as a number", [](Json& c) { c["official_launch_contract"]["automatic_launch_allowed"] = 1; }},
        {"another course", [](Json& c) { c["course_id"] = 102; }},
        {"the course page itself", [](Json& c) { c["entry_url"] = "https://canvas.school.example/courses/101"; }},
        {"another site", [](Json& c) { c["entry_url"] = "https://other.example/courses/101/x"; }},
        {"plain http", [](Json& c) { c["entry_url"] = "http://canvas.school.example/courses/101/x"; }},
        {"an origin with a slash", [](Json& c) {
             // The origin must already be in canonical form: a trailing slash or a capital letter
             // in the host is refused, not normalised.
             c["official_launch_contract"]["launch_origin"] = "https://canvas.school.example/";
         }},
        {"an origin in capitals", [](Json& c) {
             c["official_launch_contract"]["launch_origin"] = "https://Canvas.school.example";
         }},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one change from hiding the effect of the next.
        Json connection = launchedCourse();
        c.change(connection);
        EXPECT_FALSE(officialLaunchReceiptKey(connection)) << c.what;
    }
}

} // namespace
