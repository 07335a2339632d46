// The plain judgements behind a page reading: the code a page check
// compares, the failure texts and codes, the exact official resource, the
// agreement of two course-list probes, the launch receipts and the
// records a reading carries.
#include "external/browser_identity.h"
#include "external/course_page_check_rules.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// Passed in explicitly wherever a record carries a time, so the expected timestamp can be written
// out as text.
const QDateTime kNow = QDateTime(QDate(2026, 3, 5), QTime(14, 0), Qt::UTC);

TEST(PageInspectionRules, TheClassifierComparesTheWholeNormalisedCourseCode)
{
    // Six characters of "MATH101" would read a correct page as a mismatch.
    EXPECT_EQ(classifierCourseCode(Json{{"course_code", "math 101 - Fall"}}), QStringLiteral("MATH101"));
    // A text without a recognisable code gives an empty string, not the text itself.
    EXPECT_EQ(classifierCourseCode(Json{{"course_code", "Seminar"}}), QString());
    // Shows three rules at once: "MAT 244" and "mat244" become one entry, codes keep the order of
    // first appearance, and ABC1234 is dropped whole instead of being cut down to ABC123.
    EXPECT_EQ(normalizedCourseCodes(QStringLiteral("MAT 244 and mat244, PHYS201 but not ABC1234")),
              (QStringList{"MAT244", "PHYS201"}));

    struct Case {
        const char* code;
        const char* title;
        bool names;
    };
    // The match ends at the digits: in MAT244H1 a letter follows and the code still counts, while
    // in MAT2440 another digit makes it a different number. An empty code names no course, though
    // the title holds one. A second code in the title does not spoil the match.
    for (const Case& c : {Case{"MAT244", "mat244 Calculus", true}, Case{"MAT 244", "Intro MAT244H1", true},
                          Case{"MAT244", "MAT2440 Honours", false}, Case{"", "MAT244", false},
                          Case{"MATH 101", "Calculus (MATH101) and PHYS 201", true}})
        EXPECT_EQ(practiceTitleNamesCourse(Json{{"course_code", c.code}}, QString::fromUtf8(c.title)), c.names)
            << c.code << " / " << c.title;
}

TEST(PageInspectionRules, FailureTextsAndCodes)
{
    // A general failure gets the general code, while a required relaunch keeps a code of its own,
    // so callers can tell the two apart.
    EXPECT_EQ(courseContextFailureCode(QStringLiteral("FAILED")), QStringLiteral("course_context_unverified"));
    EXPECT_EQ(courseContextFailureCode(QStringLiteral("OFFICIAL_RELAUNCH_REQUIRED")),
              QStringLiteral("official_relaunch_required"));
    EXPECT_EQ(courseContextFailureMessage(QStringLiteral("AMBIGUOUS")), QStringLiteral("发现多个可能的课程，未自动选择。"));
    // A status without a text of its own falls back to the general message, so a new status still
    // shows something.
    EXPECT_EQ(courseContextFailureMessage(QStringLiteral("SOMETHING_ELSE")),
              QStringLiteral("已到达平台，但尚未确认正确课程。未建立持续课程连接。"));

    // The code is shown normalised, "MAT 137" as MAT137. Without a code the sentence speaks of
    // this course instead, so no gap is left in the text.
    EXPECT_EQ(unrecognisedPageMessage(Json{{"source_platform", "Mathmatize"}, {"course_code", "MAT 137"}}),
              QStringLiteral("尚未识别到课程任务列表。请打开 MAT137 课程主页（不要开始答题），再点连接。"));
    EXPECT_EQ(unrecognisedPageMessage(Json{{"source_platform", "Mathmatize"}}),
              QStringLiteral("尚未识别到课程任务列表。请打开本课程主页（不要开始答题），再点连接。"));
}

TEST(PageInspectionRules, TheExactOfficialResource)
{
    // Meets all the conditions together: a dated requirement, one official context entry, and a
    // direct launch address that is not merely the platform root. The cases below break them one
    // at a time.
    const Json connection{{"task_requirement_scope", "dated_requirement"},
                          {"official_context", {{{"title", "Lab 2"}}}},
                          {"official_launch_contract",
                           {{"platform_root_only", false},
                            {"launch_type", "DIRECT_URL"},
                            {"official_launch_url", "https://p.test/lab/2"}}}};
    // The query and the fragment are extra compared with the launch address and must not prevent
    // the match; a different path, as in lab/3 below, must.
    const QUrl page(QStringLiteral("https://p.test/lab/2?tab=x#top"));
    EXPECT_TRUE(isExactOfficialResource(connection, page));
    // Changes one value in a copy, so each refusal has a single cause. platform_root_only sits
    // inside the contract and needs its own branch; the other keys are at the top level.
    const auto without = [&](const char* key, Json value) {
        Json changed = connection;
        if (std::string(key) == "platform_root_only")
            changed["official_launch_contract"][key] = std::move(value);
        else
            changed[key] = std::move(value);
        return changed;
    };
    // Null is not taken as false: a contract that does not say whether it covers just the root is
    // not accepted as exact.
    EXPECT_FALSE(isExactOfficialResource(without("platform_root_only", nullptr), page)) << "only a genuine false";
    EXPECT_FALSE(isExactOfficialResource(without("official_context", Json::array()), page));
    EXPECT_FALSE(isExactOfficialResource(without("task_requirement_scope", "whole_course"), page));
    EXPECT_FALSE(isExactOfficialResource(connection, QUrl(QStringLiteral("https://p.test/lab/3"))));
    // Without a page address there is nothing to compare, so the answer is no, even for a
    // connection that qualifies.
    EXPECT_FALSE(isExactOfficialResource(connection, std::nullopt));
}

TEST(PageInspectionRules, TwoProbesAgreeOnlyOnTheSameReferenceAndLabels)
{
    const Json base{{"reference", "https://p.test/c/1"}, {"course_labels", {"MAT 244", "Calculus"}}};
    struct Case {
        const char* what;
        Json current;
        bool agree;
    };
    // Each differing probe changes one thing against the base. Labels are compared as a sequence,
    // so the same two in another order already count as a page that is still changing or
    // different.
    const Case cases[] = {
        {"the same page", base, true},
        {"another reference", Json{{"reference", "https://p.test/c/2"}, {"course_labels", {"MAT 244", "Calculus"}}},
         false},
        {"labels in another order", Json{{"reference", "https://p.test/c/1"}, {"course_labels", {"Calculus", "MAT 244"}}},
         false},
        {"labels gone", Json{{"reference", "https://p.test/c/1"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(courseListProbesAgree(base, c.current), c.agree) << c.what;
    // Missing labels on both sides are equal, but a missing reference on both sides is not:
    // agreement needs a reference to agree on.
    EXPECT_TRUE(courseListProbesAgree(Json{{"reference", "r"}}, Json{{"reference", "r"}})) << "both without labels";
    EXPECT_FALSE(courseListProbesAgree(Json::object(), Json::object())) << "no reference proves nothing";
}

TEST(PageInspectionRules, LaunchReceiptsOfBothForms)
{
    // There is no course_id here on purpose of the expected record: it has to come out as 0, not
    // be left out.
    const Json connection{{"id", "src-1"}, {"allowed_origin", "https://p.test"},
                          {"official_launch_contract", {{"id", "contract-9"}}}};
    const QStringList trail{"OFFICIAL_LAUNCH", "READY_FOR_READ"};
    // The port 8443 differs from the allowed origin, which shows that final_origin is taken from
    // the page actually reached, with its path removed. The UNKNOWN passed in appears nowhere in
    // the receipt; the context counts as verified through the exact official resource.
    const Json proof = pageProofLaunchReceipt(connection, trail, QUrl(QStringLiteral("https://p.test:8443/c/1")),
                                              QStringLiteral("PUBLIC_RESOURCE"), false, QStringLiteral("UNKNOWN"),
                                              false, kNow);
    EXPECT_EQ(proof, (Json{{"schema_version", 1},
                           {"source_id", "src-1"},
                           {"course_id", 0},
                           {"contract_id", "contract-9"},
                           {"auth_path", {"OFFICIAL_LAUNCH", "READY_FOR_READ"}},
                           {"final_origin", "https://p.test:8443"},
                           {"auth", "PUBLIC_RESOURCE"},
                           {"auth_proof", "official_public_resource"},
                           {"course_context", "VERIFIED"},
                           {"course_context_proof", "exact_official_resource_relation"},
                           {"timestamp", "2026-03-05T14:00:00Z"},
                           {"result", "AUTHENTICATED_COURSE_CONTEXT"}}));
    // This call and the next differ in the fifth argument alone, and that decides between a
    // visibly signed-in state and an observed return from the official launch.
    EXPECT_EQ(pageProofLaunchReceipt(connection, trail, std::nullopt, QStringLiteral("VALID"), false,
                                     QStringLiteral("VALID"), true, kNow)
                  .value("auth_proof", ""),
              "visible_authenticated_state");
    EXPECT_EQ(pageProofLaunchReceipt(connection, trail, std::nullopt, QStringLiteral("VALID"), true,
                                     QStringLiteral("VALID"), true, kNow)
                  .value("auth_proof", ""),
              "observed_official_lti_return");

    // This form has no page address to work from, so the origin falls back to the connection's
    // allowed one. The scope key of the stored receipt is copied in, which ties the launch to the
    // receipt that proved the course.
    const Json fromReceipt = receiptLaunchReceipt(connection, trail, Json{{"scope_key", "abc"}}, false, kNow);
    EXPECT_EQ(fromReceipt.value("final_origin", ""), "https://p.test");
    EXPECT_EQ(fromReceipt.value("auth_proof", ""), "visible_authenticated_state");
    EXPECT_EQ(fromReceipt.value("course_context_proof", ""), "stable_visible_context_receipt");
    EXPECT_EQ(fromReceipt.value("course_context_receipt_key", ""), "abc");
}

TEST(PageInspectionRules, WhatAReadingCarries)
{
    // Both flags are false and are still reported, since their presence is what counts.
    // field_roles is no flag and stays out.
    const Json answer{{"login", false}, {"pending", false}, {"field_roles", {"TITLE"}}};
    EXPECT_EQ(readerFlags(answer), (Json{"login", "pending"})) << "keys count whatever their values";

    Json connection{{"id", "src-1"}, {"allowed_origin", "https://p.test"},
                    {"source_recipe", {{"state", "VALIDATED"}}}};
    const std::vector<Json> steps{Json{{"kind", "SELECT_TAB"}, {"label", "Assignments"}}};
    // With a validated recipe and no repair asked for, the mode is replay. Steps and field roles
    // are passed through unchanged.
    const Json replay = connectorObservation(QStringLiteral("read-1"), false, false, connection, steps, answer, true);
    EXPECT_EQ(replay, (Json{{"version", 1},
                            {"read_id", "read-1"},
                            {"background", true},
                            {"mode", "replay"},
                            {"navigation_steps", {steps[0]}},
                            {"field_roles", {"TITLE"}},
                            {"access_gate", true}}));
    // The third argument turns the mode to repair although the recipe is still marked validated,
    // so it takes precedence over the recipe.
    EXPECT_EQ(connectorObservation(QString(), true, true, connection, {}, Json::object(), false).value("mode", ""),
              "repair");
    // An answer without field roles yields an empty array, so readers of the record always find a
    // list there.
    EXPECT_EQ(connectorObservation(QString(), true, false, Json::object(), {}, Json::object(), false)["field_roles"],
              Json::array());

    // The origins go in as z, a and come out as a, z: sorting keeps the record the same whatever
    // order they were met in.
    const Json identity = browserIdentityRecord(
        connection, true, {QStringLiteral("https://z.test"), QStringLiteral("https://a.test")}, false, true);
    EXPECT_EQ(identity["authentication_origins"], (Json{"https://a.test", "https://z.test"}));
    EXPECT_EQ(identity.value("last_recovery", ""), "official_relaunch");
    EXPECT_EQ(identity.value("profile_id", ""), academicProfileIdentifierText(connection).toStdString());
    // With both flags set the saved credential wins; the call above, with just the second one set,
    // reports the relaunch.
    EXPECT_EQ(browserIdentityRecord(connection, false, {}, true, true).value("last_recovery", ""), "saved_credential");

    // The text "42" looks like a number but becomes 0, while the integer 42 is kept. The result is
    // a string in both cases.
    EXPECT_EQ(readingExternalCourse(Json{{"course_id", "42"}}), QStringLiteral("0")) << "only an integer id counts";
    EXPECT_EQ(readingExternalCourse(Json{{"course_id", 42}}), QStringLiteral("42"));
    EXPECT_EQ(courseVerifiedVia(Json{{"course_mapping", {{"source_url", "https://p.test/c"}}}}),
              QStringLiteral("https://p.test/c"));
}

} // namespace
