// The candidate pass: authority refusals, source freshness at its
// thresholds, and the binding of personal platform records to exact
// captured wording.

#include "requirements/documents/candidate_admission.h"
#include "support/requirement_root_builder.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::RequirementRootBuilder;

// Ages are measured back from this fixed time, so the threshold cases do not depend on the
// machine's clock.
const QDateTime kNow = RequirementRootBuilder::referenceTime();
const Json kProfile{{"user", "student-1"}, {"courses", Json::array({"101"})}};
const QSet<QString> kCourses{QStringLiteral("101")};

// ageSeconds is subtracted from kNow, so a negative age puts the last read in the future.
// threshold is a Json so that a case can pass text instead of a number.
Json health(qint64 ageSeconds, const Json& threshold = 604800)
{
    return Json{{"source_id", "ann-1"},
                {"content_version", "v1"},
                {"last_successful_at", kNow.addSecs(-ageSeconds).toString(Qt::ISODate).toStdString()},
                {"freshness_threshold_seconds", threshold},
                {"read_status", "SUCCESS_WITH_CONTENT"},
                {"fresh", true}};
}

// The added excerpt names the object code A1, which the personal record cases need: a record's
// code has to occur in the candidate's evidence as well as in the record's own wording.
Json candidate()
{
    Json c = RequirementRootBuilder::defaultCandidate(QStringLiteral("cand-1"), QStringLiteral("ann-1"), QStringLiteral("v1"));
    c["evidence"].push_back(Json{{"source_id", "ann-1"}, {"version", "v1"}, {"field", "name"},
                                 {"excerpt", "Lab group A1 report"}});
    return c;
}

// An optional without a value means the whole pass was refused, while an empty list means the pass
// ran and kept no candidate.
struct Outcome {
    std::optional<JsonList> admitted;
    JsonList gaps;
};

// Runs one pass with a single health record, indexed by its own source_id. Entries and document
// stay empty, so the results rest on the candidates, the health record and the blocks.
Outcome admit(const JsonList& candidates, const Json& healthRecord, const JsonList& blocks = {})
{
    SourceHealthIndex index;
    index.insert(stringValue(healthRecord, "source_id"), healthRecord);
    const JsonList entries;
    const Json document = Json::object();
    Outcome outcome;
    outcome.admitted = admitRequirementCandidates(
        candidates, CandidateAdmissionInputs{kProfile, kCourses, blocks, index, entries, kNow, document}, outcome.gaps);
    return outcome;
}

// Order and duplicates are kept, so comparing with a one-element list also proves that no second
// gap was reported.
QStringList gapStates(const JsonList& gaps)
{
    QStringList states;
    for (const Json& gap : gaps)
        states << stringValue(gap, "state");
    return states;
}

TEST(CandidateAdmission, AuthorityBreachesRefuseTheWholePass)
{
    // due_at is refused even as null and completed even as false, so the key alone is a breach.
    // mandatory is the reverse: it has to be there, but may not be true.
    const std::function<void(JsonList&)> breaches[] = {
        [](JsonList& list) { list[0]["due_at"] = nullptr; },
        [](JsonList& list) { list[0]["completed"] = false; },
        [](JsonList& list) { list[0].erase("mandatory"); },
        [](JsonList& list) { list[0]["mandatory"] = true; },
        [](JsonList& list) { list[0]["evidence"] = Json::array(); },
        [](JsonList& list) { list[0]["evidence"] = Json::array({Json::object(), 1}); },
        [](JsonList& list) { list[0]["verification_state"] = "CONFIRMED"; },
        [](JsonList& list) { list[0]["course_id"] = "999"; },
        [](JsonList& list) { list[0]["id"] = ""; },
        // The first of two equal ids is withdrawn as changed; the id still counts.
        [](JsonList& list) {
            // The health record is at v1, so the v0 candidate is withdrawn and its twin at v1 is
            // current. Comparing ids among the survivors would find no duplicate; withdrawn ids
            // have to be counted too.
            list[0]["evidence"][0]["version"] = "v0";
            list.push_back(list[0]);
            list[1]["evidence"][0]["version"] = "v1";
        },
    };
    int index = 0;
    for (const auto& breach : breaches) {
        JsonList candidates{candidate()};
        breach(candidates);
        EXPECT_FALSE(admit(candidates, health(60)).admitted.has_value()) << "breach " << index;
        ++index;
    }
    EXPECT_TRUE(admit({candidate()}, health(60)).admitted.has_value());
}

TEST(CandidateAdmission, FreshnessThresholdsDecideWithdrawalAndStaleMarks)
{
    struct Case {
        const char* name;
        Json health;
        const char* outcome; // "fresh", "stale" or "withdrawn"
    };
    // The record is 60 seconds old and still says fresh, so the withdrawal has to come from
    // read_status.
    Json failedRead = health(60);
    failedRead["read_status"] = "FAILED";
    Json notFresh = health(60);
    notFresh["fresh"] = false;
    // The largest accepted threshold is 7 * 24 * 3600 = 604800 seconds, and an invalid one
    // withdraws the candidate even when the read is 60 seconds old. An age equal to the threshold
    // is fresh, and one second more is stale. A read after kNow is withdrawn instead of passing as
    // very recent.
    const Case cases[] = {
        {"threshold of seven days", health(60, 604800), "fresh"},
        {"threshold above seven days", health(60, 604801), "withdrawn"},
        {"threshold zero", health(60, 0), "withdrawn"},
        {"negative threshold", health(60, -5), "withdrawn"},
        {"threshold as text", health(60, "3600"), "withdrawn"},
        {"read exactly at the threshold", health(3600, 3600), "fresh"},
        {"read a second before the threshold", health(3601, 3600), "stale"},
        {"read after the reference time", health(-1), "withdrawn"},
        {"last read without content", failedRead, "withdrawn"},
        {"engine says not fresh", notFresh, "stale"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = admit({candidate()}, c.health);
        ASSERT_TRUE(outcome.admitted.has_value()) << c.name;
        const QString expected = QString::fromLatin1(c.outcome);
        if (expected == QLatin1String("withdrawn")) {
            EXPECT_TRUE(outcome.admitted->empty()) << c.name;
            EXPECT_EQ(gapStates(outcome.gaps), QStringList{QStringLiteral("SOURCE_STALE_OR_CHANGED")}) << c.name;
            continue;
        }
        ASSERT_EQ(outcome.admitted->size(), 1u) << c.name;
        const Json& admitted = outcome.admitted->front();
        const bool stale = expected == QLatin1String("stale");
        // A fresh candidate has no source_stale key at all, so the test looks for the key and not
        // for false.
        EXPECT_EQ(member(admitted, "source_stale") != nullptr, stale) << c.name;
        if (stale) {
            // A stale candidate stays in the list as last known, but loses its support for action
            // and its current applicability.
            EXPECT_EQ(admitted["source_gap"], true);
            EXPECT_EQ(admitted["action_supported"], false);
            EXPECT_EQ(admitted["applicability_current"], false);
            EXPECT_EQ(gapStates(outcome.gaps), QStringList{QStringLiteral("SOURCE_STALE_KEEP_LAST_KNOWN")}) << c.name;
        } else {
            EXPECT_TRUE(outcome.gaps.empty()) << c.name;
        }
    }
}

TEST(CandidateAdmission, AContentlessReadKeepsOnlyACandidateThatDeclaresItsGap)
{
    Json failedRead = health(60);
    failedRead["read_status"] = "EMPTY";
    Json declared = candidate();
    // The declared gap is what keeps the candidate; the FAILED read in the test above withdraws
    // one that lacks it. No stale mark and no new gap entry are added.
    declared["source_gap"] = true;
    const Outcome outcome = admit({declared}, failedRead);
    ASSERT_EQ(outcome.admitted->size(), 1u);
    EXPECT_EQ(member(outcome.admitted->front(), "source_stale"), nullptr);
    EXPECT_TRUE(outcome.gaps.empty());
}

Json personalRecord(const QString& excerpt, const char* code = "A1", const char* state = "SOURCE_REPORTED_REGISTERED")
{
    return Json{{"source_id", "portal-1"},   {"evidence_id", "pev-1"}, {"location_id", "row-3"},
                {"version", "p1"},           {"excerpt", excerpt.toStdString()}, {"state", state},
                {"object_code", code},       {"subject_id", "student-1"},        {"course_id", "101"},
                {"formal_task_permission", false}, {"completion_permission", false}};
}

// Repeats the record's ids, puts its version under source_version and copies its excerpt, so block
// and record agree whatever wording a case uses.
Json personalBlock(const Json& record)
{
    return Json{{"source_type", "personal_platform_record"}, {"subject_id", "student-1"}, {"course_id", "101"},
                {"source_id", "portal-1"}, {"evidence_id", "pev-1"}, {"location_id", "row-3"},
                {"source_version", "p1"}, {"excerpt", record["excerpt"]}, {"fresh", true}};
}

TEST(CandidateAdmission, PersonalRecordsBindOnlyToExactStatedWording)
{
    struct Case {
        QString excerpt;
        const char* code;
        const char* state;
        bool accepted;
    };
    // Status and code have to end where the wording ends them: registeredX and A12 run on and
    // fail. After the code a full stop or a bracketed remark is accepted, a comma is not. The same
    // waiver text passes for the waiver state and fails for the registered one, because the
    // wording has to fit the claimed state.
    const Case cases[] = {
        {QStringLiteral("Registration status: registered. Object code: A1"), "A1", "SOURCE_REPORTED_REGISTERED", true},
        {QStringLiteral("registration status: registered; Object code: A1."), "A1", "SOURCE_REPORTED_REGISTERED", true},
        {QStringLiteral("Group declaration: registered. Object code: A1 (lab)"), "A1", "SOURCE_REPORTED_REGISTERED", true},
        {QStringLiteral("Registration: registeredX. Object code: A1"), "A1", "SOURCE_REPORTED_REGISTERED", false},
        {QStringLiteral("Registration: registered. Object code: A12"), "A1", "SOURCE_REPORTED_REGISTERED", false},
        {QStringLiteral("Registration: registered. Object code: A1, lab"), "A1", "SOURCE_REPORTED_REGISTERED", false},
        {QStringLiteral("Waiver: approved. Requirement code: A1"), "A1", "SOURCE_REPORTED_APPROVED_WAIVER", true},
        {QStringLiteral("Waiver: approved. Requirement code: A1"), "A1", "SOURCE_REPORTED_REGISTERED", false},
        // The code is a literal, and the evidence names it case-sensitively.
        {QStringLiteral("Registration: registered. Object code: A.1"), "A.1", "SOURCE_REPORTED_REGISTERED", false},
        {QStringLiteral("Registration: registered. Object code: a1"), "a1", "SOURCE_REPORTED_REGISTERED", false},
    };
    for (const Case& c : cases) {
        Json withRecord = candidate();
        const Json record = personalRecord(c.excerpt, c.code, c.state);
        withRecord["personal_record_context"] = Json::array({record});
        // A disposition that arrives with the candidate is dropped whether or not the record
        // binds.
        withRecord["personal_disposition"] = Json{{"state", "APPLIES"}};
        const Outcome outcome = admit({withRecord}, health(60), {personalBlock(record)});
        ASSERT_EQ(outcome.admitted->size(), 1u) << c.excerpt.toStdString();
        const Json& admitted = outcome.admitted->front();
        EXPECT_EQ(member(admitted, "personal_disposition"), nullptr);
        const JsonList kept = dictionaryArrayValue(admitted, "personal_record_context");
        // A rejected record does not cost the candidate its place: the record is removed and
        // reported as a gap.
        EXPECT_EQ(kept.size(), c.accepted ? 1u : 0u) << c.excerpt.toStdString();
        EXPECT_EQ(gapStates(outcome.gaps).contains(QStringLiteral("PERSONAL_RECORD_BINDING_UNVERIFIED")), !c.accepted)
            << c.excerpt.toStdString();
        if (c.accepted) {
            EXPECT_EQ(kept[0]["fresh"], true);
        }
    }
}

TEST(CandidateAdmission, ARecordMatchedByTwoBlocksIsDropped)
{
    Json withRecord = candidate();
    const Json record = personalRecord(QStringLiteral("Registration: registered. Object code: A1"));
    withRecord["personal_record_context"] = Json::array({record});
    // Two identical blocks match the one record, which leaves no single block to bind to. The key
    // stays with an empty array instead of being removed.
    const Outcome outcome = admit({withRecord}, health(60), {personalBlock(record), personalBlock(record)});
    EXPECT_EQ(outcome.admitted->front()["personal_record_context"], Json::array());
    EXPECT_EQ(gapStates(outcome.gaps), QStringList{QStringLiteral("PERSONAL_RECORD_BINDING_UNVERIFIED")});
}

TEST(CandidateAdmission, OnlyUnverifiablePersonalResultsAreDemoted)
{
    struct Case {
        Json applicability;
        Json expected;
    };
    // Demotion replaces state and reason, and note has to survive it.
    const Json demoted{{"state", "UNKNOWN"}, {"reason", "PERSONAL_RESULT_NOT_CURRENTLY_VERIFIED"}, {"note", 1}};
    // Demotion goes by the reason and not by the state, as the two APPLIES cases end differently.
    // No blocks are passed in, so nothing backs the two personal results. A value that is not an
    // object comes through unchanged.
    const Case cases[] = {
        {Json{{"state", "EXEMPT"}, {"reason", "APPROVED_OBJECT_EXEMPTION_AT_OBSERVATION"}, {"note", 1}}, demoted},
        {Json{{"state", "APPLIES"}, {"reason", "EXACT_REGISTERED_OBJECT_AND_CONFIRMED_PERSONAL_MEMBERSHIP"}, {"note", 1}},
         demoted},
        {Json{{"state", "APPLIES"}, {"reason", "COURSE_WIDE"}}, Json{{"state", "APPLIES"}, {"reason", "COURSE_WIDE"}}},
        {Json("not an object"), Json("not an object")},
    };
    for (const Case& c : cases) {
        Json withApplicability = candidate();
        withApplicability["applicability"] = c.applicability;
        EXPECT_EQ(admit({withApplicability}, health(60)).admitted->front()["applicability"], c.expected)
            << c.applicability.dump();
    }
}

} // namespace
} // namespace fw
