/*
 * Checks small helpers that requirement documents rely on: date rows read from a record's
 * timestamps, the read paths named by a profile, and the documents that report requirements as off
 * or incomplete. The helpers run on literal values, with no store or files set up.
 */
#include "requirements/analysis/native_date_rows.h"
#include "requirements/analysis/requirement_document_basics.h"
#include "core/store/store_services.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(NativeDateRows, InstantsInTheDisplayZone)
{
    const Json record{{"unlock_at", "2025-09-01T08:00:00-04:00"}, {"due_at", "2025-09-09T03:59:00Z"}};
    const JsonList newYork = nativeDateRows(record, QTimeZone("America/New_York"));
    ASSERT_EQ(newYork.size(), 2u);
    // raw_utc keeps the source text with its own offset; the local fields alone are converted.
    EXPECT_EQ(newYork[0], Json::parse(R"({"role":"SOURCE_OPEN_DATE","source_field":"unlock_at",
        "raw_utc":"2025-09-01T08:00:00-04:00","local_date":"2025-09-01","local_time":"08:00",
        "display_timezone":"America/New_York","formal_task_permission":false})"));
    // New York is four hours behind UTC in September, so 03:59 on the 9th becomes 23:59 on the
    // 8th.
    EXPECT_EQ(newYork[1]["local_date"], "2025-09-08");
    EXPECT_EQ(newYork[1]["local_time"], "23:59");
    const JsonList utc = nativeDateRows(record, QTimeZone::utc());
    EXPECT_EQ(utc[1]["local_date"], "2025-09-09");
    EXPECT_EQ(utc[1]["local_time"], "03:59");
}

TEST(NativeDateRows, FieldsThatDoNotReadAreLeftOut)
{
    // The last value is well formed but names no zone, so it does not fix an instant.
    const Json record{{"unlock_at", ""}, {"due_at", nullptr}, {"lock_at", "2025-09-10T12:00:00"}};
    EXPECT_TRUE(nativeDateRows(record, QTimeZone::utc()).empty());
    const Json unparsable{{"lock_at", "2025-13-10T12:00:00Z"}, {"due_at", 5}};
    EXPECT_TRUE(nativeDateRows(unparsable, QTimeZone::utc()).empty());
    const JsonList lockOnly = nativeDateRows(Json{{"lock_at", "2025-09-10T12:00:00Z"}}, QTimeZone::utc());
    ASSERT_EQ(lockOnly.size(), 1u);
    EXPECT_EQ(lockOnly[0]["role"], "SOURCE_CLOSE_DATE");
}

TEST(ReviewInputReadPaths, ReceiptsThenTheIdentitiesFile)
{
    Json profile = Json::parse(R"({"review_inputs":[{"receipt_read":"a.json"},{"kind":"NATIVE_QUIZ"}],
        "schedule_identity_read":"identities.json"})");
    // The input without a receipt still yields an empty entry, so a path's position matches its
    // input's.
    EXPECT_EQ(reviewInputReadPaths(profile),
              QStringList({QStringLiteral("a.json"), QString(), QStringLiteral("identities.json")}));
    profile.erase("schedule_identity_read");
    EXPECT_EQ(reviewInputReadPaths(profile), QStringList({QStringLiteral("a.json"), QString()}));
    EXPECT_TRUE(reviewInputReadPaths(Json::object()).isEmpty());
}

// The store's documents and the requirement library's come from one place:
// a program that uses both links.
TEST(IncompleteRequirementDocument, AssertsNothing)
{
    EXPECT_EQ(requirementsOffDocument()["status"], "OFF");
    // The given state becomes the single gap, and the empty item list comes with a flag against
    // reading it as all clear.
    EXPECT_EQ(incompleteRequirementDocument(QStringLiteral("ISOLATED_INPUT_UNAVAILABLE")),
              Json::parse(R"({"status":"INCOMPLETE","items":[],"gaps":[{"state":"ISOLATED_INPUT_UNAVAILABLE"}],
                  "formal_task_permission":false,"cannot_assert_all_clear":true})"));
}
