/*
 * Checks when one due date can be stated for a named item, and that doubt about it yields no fact.
 * A fixture starts from a state in which a period, the candidate's evidence, the text block and a
 * review all back the quote "due March 14" at one place. The first checks show which variations
 * still give that date; the table then breaks a condition per case and expects an empty result.
 * The default fixture must therefore stay fully valid, or the refusals would pass for the wrong
 * reason.
 */
#include "requirements/analysis/named_definition_date.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

const Json kNameRef{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
                    {"excerpt", "Essay 1"}};
// These four values tie the records together; a period with another location_id, for instance, no
// longer counts.
const Json kPlace{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};

Json period(const char* quote = "due March 14", int day = 14)
{
    Json p = kPlace;
    p.update(Json{{"role", "SOURCE_DUE_DATE"},
                  {"raw_quote", quote},
                  {"fresh", true},
                  {"normalized", {{"year", 2026}, {"month", 3}, {"day", day}}}});
    // The time evidence repeats the quote as its excerpt, so a period made with another quote
    // stays consistent in itself.
    Json timeItem = kPlace;
    timeItem["excerpt"] = quote;
    p["action_time_evidence"] = Json::array({timeItem});
    return p;
}

struct Fixture {
    Json candidate;
    Json occurrence{{"name_ref", kNameRef}, {"block", "b1"}};
    // The quote must occur exactly once in this text. "due March 21" shares its beginning but not
    // the full quote, so the default text qualifies.
    Json blocks{{"b1", {{"text", "Essay 1 is due March 14 at noon; Essay 2 due March 21."}}}};
    // A review calls its version source_version, not version. Its excerpt may be longer than the
    // quote as long as it contains it.
    JsonList reviews{Json{{"fresh", true}, {"course_id", "221"}, {"source_id", "s1"}, {"source_version", "v1"},
                          {"evidence_id", "e1"}, {"location_id", "l1"}, {"excerpt", "Essay 1 is due March 14 at noon"}}};

    Fixture()
    {
        Json evidence = kPlace;
        // Here the excerpt must equal the quote; a sentence around it is refused, as a case below
        // shows.
        evidence.update(Json{{"field", "date"}, {"relation_type", "DIRECT"}, {"excerpt", "due March 14"}});
        candidate = Json{{"course_id", "221"}, {"evidence", {evidence}}, {"source_period_candidates", {period()}}};
    }

    std::optional<Json> fact() const { return namedDefinitionDateFact(candidate, occurrence, blocks, reviews); }
};

TEST(NamedDefinitionDateFact, OneTriplyProvenDate)
{
    const Json expected{{"source_binding", {"s1", "v1", "e1", "l1"}},
                        {"time_quote", "due March 14"},
                        {"date_components", {2026, 3, 14}}};
    EXPECT_EQ(Fixture().fact(), std::optional<Json>(expected));
    Fixture duplicate;
    // A second period with the same date adds no doubt, so the fact is unchanged.
    duplicate.candidate["source_period_candidates"].push_back(period());
    EXPECT_EQ(duplicate.fact(), std::optional<Json>(expected));
    Json numericFresh = Fixture().candidate;
    // The number 1 counts as true for fresh, while the text "true" in the table below does not.
    numericFresh["source_period_candidates"][0]["fresh"] = 1;
    Fixture numeric;
    numeric.candidate = numericFresh;
    EXPECT_EQ(numeric.fact(), std::optional<Json>(expected));

    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    };
    // A day of 15 beside 14 gives two dates for one quote, and neither may win. A normalized date
    // must also exist in the calendar and have numeric parts, so 30 February, year 0 and the month
    // "3" as text fail even though the quote is intact.
    const QList<Case> cases = {
        {"name reference is a text", [](Fixture& f) { f.occurrence["name_ref"] = "Essay 1"; }},
        {"block unknown", [](Fixture& f) { f.occurrence["block"] = "b9"; }},
        {"no periods", [](Fixture& f) { f.candidate.erase("source_period_candidates"); }},
        {"two different dates",
         [](Fixture& f) {
             Json other = period("due March 14", 15);
             f.candidate["source_period_candidates"].push_back(other);
         }},
        {"close date role", [](Fixture& f) { f.candidate["source_period_candidates"][0]["role"] = "SOURCE_CLOSE_DATE"; }},
        {"open date role", [](Fixture& f) { f.candidate["source_period_candidates"][0]["role"] = "SOURCE_OPEN_DATE"; }},
        {"period not fresh", [](Fixture& f) { f.candidate["source_period_candidates"][0]["fresh"] = "true"; }},
        {"period elsewhere", [](Fixture& f) { f.candidate["source_period_candidates"][0]["location_id"] = "l2"; }},
        {"30 February",
         [](Fixture& f) { f.candidate["source_period_candidates"][0]["normalized"] = {{"year", 2026}, {"month", 2}, {"day", 30}}; }},
        {"year 0", [](Fixture& f) { f.candidate["source_period_candidates"][0]["normalized"]["year"] = 0; }},
        {"month as text", [](Fixture& f) { f.candidate["source_period_candidates"][0]["normalized"]["month"] = "3"; }},
        {"quote twice in the block",
         [](Fixture& f) { f.blocks["b1"]["text"] = "Essay 1 is due March 14; reminder: due March 14."; }},
        {"evidence holds the quote in a sentence",
         [](Fixture& f) { f.candidate["evidence"][0]["excerpt"] = "Essay 1 is due March 14"; }},
        {"evidence not direct", [](Fixture& f) { f.candidate["evidence"][0]["relation_type"] = "INFERRED"; }},
        {"no time evidence", [](Fixture& f) { f.candidate["source_period_candidates"][0]["action_time_evidence"] = Json::array(); }},
        {"review lacks the quote", [](Fixture& f) { f.reviews[0]["excerpt"] = "Essay 1 is due soon"; }},
        {"review not fresh", [](Fixture& f) { f.reviews[0]["fresh"] = false; }},
        {"review of another course", [](Fixture& f) { f.reviews[0]["course_id"] = "222"; }},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        c.change(fixture);
        EXPECT_FALSE(fixture.fact()) << c.name;
    }
}

} // namespace
} // namespace fw
