/*
 * Checks when an occurrence counts as the proven definition of a candidate. A Side holds a
 * complete set of inputs, and proven() hands them to isDefinitionOccurrenceProven with a fixed
 * clock. gradingSummary() and namedDefinition() fill a Side for the two roles so that it passes;
 * the tests then damage it through a Case and expect a refusal. Each case gets a newly built Side,
 * so no change carries over. When filling a Side, setBlockText() has to come before setPage().
 */
#include "core/regex_search.h"
#include "requirements/analysis/captured_fact_primitives.h"
#include "requirements/analysis/definition_occurrence_proof.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// The clock is fixed so that freshness does not depend on the day the tests run. The block is read
// one day earlier, well inside its threshold of 604800 seconds, or seven days.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
// Evidence, references and periods start from this place. setBlockText() repeats the four values
// by hand, with the version under source_version, so a change here must be made there too.
const Json kPlace{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};
const char* const kPageURL = "https://canvas.example.edu/courses/221/pages/quizzes";

// Calls with equal arguments give equal JSON. The tests rely on this: a reference in the
// occurrence matches the candidate's evidence because both hold the same keys and values.
Json atPlace(const char* field, const std::string& excerpt)
{
    Json entry = kPlace;
    entry.update(Json{{"field", field}, {"relation_type", "DIRECT"}, {"excerpt", excerpt}});
    return entry;
}

// One candidate, one captured block b1 read from one saved page, and one
// fresh source review of the block's place.
struct Side {
    // Passed to the proof on its own, apart from the candidate's name. A case can therefore clear
    // the label and leave the candidate untouched.
    std::string label;
    Json candidate;
    Json occurrence;
    // Links the candidate to the block that proves it. "c1" must stay equal to the candidate's id
    // and to the key used in proven(), and "b1" to the occurrence's block.
    Json captured{{"c1", {{"proof", {"b1"}}}}};
    Json blocks;
    Json contexts;
    JsonList reviews;
    JsonList pages;

    // Fills only the parts common to both roles. Blocks, contexts, reviews and pages are still
    // empty and the occurrence has no role, so a new Side is not yet a passing one.
    explicit Side(const std::string& objectLabel)
        : label(objectLabel)
    {
        candidate = Json{{"id", "c1"},
                         {"course_id", "221"},
                         {"name", label},
                         {"field_verification", {{"name", {{"state", "ACCEPTED"}, {"value", label}}}}},
                         {"evidence", {atPlace("name", label)}}};
        occurrence = Json{{"block", "b1"}, {"name_ref", atPlace("name", label)}};
    }

    // Writes the same text to the block, its context and the review, with a digest of its UTF-8
    // bytes, so that all of them agree. The context is replaced as a whole, which also puts back
    // the placeholder capture digest; a page set earlier would no longer match.
    void setBlockText(const std::string& text)
    {
        blocks["b1"] = Json{{"text", text}};
        const QByteArray bytes = QByteArray::fromStdString(text);
        contexts["b1"] = Json{{"public_saved_representation", true},
                              {"source_fresh", true},
                              {"source_read_status", "SUCCESS_WITH_CONTENT"},
                              {"text", text},
                              {"text_sha256", sha256Hex(bytes).toStdString()},
                              {"raw_capture_sha256", std::string(64, 'a')},
                              {"source_url", kPageURL},
                              {"last_successful_at", "2026-03-09T12:00:00Z"},
                              {"freshness_threshold_seconds", 604800},
                              {"source_id", "s1"},
                              {"source_version", "v1"},
                              {"evidence_id", "e1"},
                              {"location_id", "l1"}};
        // Assigning instead of appending keeps exactly one review, so a second call leaves no
        // review with the old text behind.
        reviews = {Json{{"fresh", true}, {"course_id", "221"}, {"source_id", "s1"}, {"source_version", "v1"},
                        {"evidence_id", "e1"}, {"location_id", "l1"}, {"excerpt", text}}};
    }

    // The digest of the HTML ties the page, the block's context and the occurrence together.
    // Changing the HTML later without calling this again breaks that tie, and one of the cases
    // below does just that.
    void setPage(const std::string& html)
    {
        const std::string pin = sha256Hex(QByteArray::fromStdString(html)).toStdString();
        pages = {Json{{"course_id", "221"}, {"source_url", kPageURL}, {"raw_capture_sha256", pin}, {"html", html}}};
        contexts["b1"]["raw_capture_sha256"] = pin;
        occurrence["source_url"] = kPageURL;
        occurrence["raw_capture_sha256"] = pin;
    }

    bool proven() const
    {
        // Built at the time of the call, so a change a case made to the candidate shows both here
        // and in the first argument.
        const std::map<QString, Json> byID{{QStringLiteral("c1"), candidate}};
        return isDefinitionOccurrenceProven(candidate, occurrence, QString::fromStdString(label), captured, contexts,
                                            blocks, kNow, byID, reviews, pages);
    }
};

// "Participation (10%)" on a grading summary.
Side gradingSummary(const std::string& value = "10")
{
    Side side("Participation");
    // For the default value the row reads "Participation (10%)". The value goes into the row, the
    // verified weight and the occurrence alike, so with a value such as "ten" all parts still
    // agree and only the value itself can be the reason for refusal.
    const std::string row = "Participation (" + value + "%)";
    side.setBlockText(row);
    const Json category = atPlace("grading_category", "Participation");
    const Json weight = atPlace("category_weight", row);
    // The same two objects serve as evidence here and as references in the occurrence below, since
    // a reference the candidate does not cite is refused.
    side.candidate["evidence"].push_back(category);
    side.candidate["evidence"].push_back(weight);
    side.candidate["field_verification"]["grading_category"] = {{"state", "ACCEPTED"}, {"value", "Participation"}};
    side.candidate["field_verification"]["category_weight"] = {{"state", "ACCEPTED"}, {"value", value}};
    side.occurrence.update(Json{{"role", "GRADING_SUMMARY"}, {"category_ref", category}, {"weight_ref", weight},
                                {"weight_value", value}});
    // No page is set: a grading summary is proven from the block, its context and the review
    // alone.
    return side;
}

// The heading is split by a tag but reads "Quiz March 14" as a whole. The bold phrase only
// contains the label within a longer text, so it does not count as a second place that names the
// quiz.
const char* const kQuizPage = "<html><body><h2>Quiz <em>March</em> 14</h2><p>Bring a pencil.</p>"
                              "<b>Quiz March 14 room</b></body></html>";

// A heading naming a quiz with its date, on a saved page.
Side namedDefinition(const std::string& heading = "Quiz March 14", const std::string& html = kQuizPage)
{
    // The label stays fixed while the heading may vary, so a test can pass a heading that ends in
    // a period. The block text and the marker follow the heading.
    Side side("Quiz March 14");
    side.setBlockText(heading);
    side.setPage(html);
    // Support and action are equal, so adding one of them to the evidence covers both references.
    const Json support = atPlace("requirement", "Quiz March 14");
    const Json action = atPlace("requirement", "Quiz March 14");
    side.candidate["evidence"].push_back(support);
    side.candidate["evidence"].push_back(atPlace("date", "March 14"));
    Json period = kPlace;
    // The quote shows no year; the year comes from the normalized date. The occurrence anchor
    // below repeats the quote and the same three numbers, 2026, 3 and 14, and the two must stay in
    // step.
    period.update(Json{{"role", "SOURCE_EVENT_DATE"}, {"raw_quote", "March 14"}, {"fresh", true},
                       {"normalized", {{"year", 2026}, {"month", 3}, {"day", 14}}}});
    Json timeItem = kPlace;
    timeItem["excerpt"] = "March 14";
    // The time evidence cites the same place with the same quote as the period.
    period["action_time_evidence"] = Json::array({timeItem});
    side.candidate["source_period_candidates"] = Json::array({period});
    // The passing state is one located action with an empty list of uncertainties. "UNKNOWN" is
    // accepted as the occurrence label here but not as the action label, as the cases for
    // NAMED_DEFINITION show.
    side.candidate["display_identity"] = Json{{"state", "LOCATED_SINGLE_ACTION_CANDIDATE"},
                                              {"contract", "located-action-display-1"},
                                              {"uncertainties", Json::array()},
                                              {"object_label", "Quiz March 14"},
                                              {"occurrence_label", "UNKNOWN"},
                                              {"action_label", "Sit the quiz"},
                                              {"object_evidence", {atPlace("name", "Quiz March 14")}},
                                              {"action_evidence", {action}}};
    // The marker repeats the block text, the action label repeats the one in the display identity,
    // and the source binding lists source, version, evidence and location in that order.
    side.occurrence.update(Json{{"role", "NAMED_DEFINITION"},
                                {"marker_text", heading},
                                {"support_refs", {support}},
                                {"action_label", "Sit the quiz"},
                                {"action_refs", {action}},
                                {"occurrence_anchor",
                                 {{"source_binding", {"s1", "v1", "e1", "l1"}},
                                  {"time_quote", "March 14"},
                                  {"date_components", {2026, 3, 14}}}}});
    return side;
}

// A named change applied in place to a Side that would otherwise pass; the name appears in the
// failure message.
struct Case {
    const char* name;
    std::function<void(Side&)> change;
};

} // namespace

TEST(DefinitionOccurrenceProof, CommonGate)
{
    // Both unchanged Sides must pass first. If one did not, the refusals below would succeed
    // without testing their own change, so the test stops here.
    ASSERT_TRUE(gradingSummary().proven());
    ASSERT_TRUE(namedDefinition().proven());
    // These changes touch only what both roles share. In the case with the old read, nine days lie
    // between March 1 and the fixed clock, more than the seven allowed.
    const Case cases[] = {
        {"empty label", [](Side& s) { s.label.clear(); }},
        {"name differs in letter case", [](Side& s) { s.candidate["name"] = "participation"; }},
        {"name not accepted", [](Side& s) { s.candidate["field_verification"]["name"]["state"] = "PENDING"; }},
        {"verified name differs", [](Side& s) { s.candidate["field_verification"]["name"]["value"] = "Quiz"; }},
        {"name reference not direct", [](Side& s) { s.occurrence["name_ref"]["relation_type"] = "CONTEXT"; }},
        {"name reference with one extra key", [](Side& s) { s.occurrence["name_ref"]["note"] = "x"; }},
        {"block not in the candidate's proof", [](Side& s) { s.captured["c1"]["proof"] = {"b2"}; }},
        {"no captured candidate", [](Side& s) { s.captured = Json::object(); }},
        {"block read too long ago",
         [](Side& s) { s.contexts["b1"]["last_successful_at"] = "2026-03-01T12:00:00Z"; }},
        {"block at another place", [](Side& s) { s.contexts["b1"]["location_id"] = "l2"; }},
        {"review not fresh", [](Side& s) { s.reviews[0]["fresh"] = false; }},
        {"candidate is a source gap", [](Side& s) { s.candidate["source_gap"] = 1; }},
        {"unknown role", [](Side& s) { s.occurrence["role"] = "WEIGHT_TABLE"; }},
    };
    // The lambdas are needed because both builders have parameters with defaults, and a
    // std::function without parameters cannot make use of defaults.
    for (const auto& make : {std::function<Side()>([] { return gradingSummary(); }),
                             std::function<Side()>([] { return namedDefinition(); })}) {
        for (const Case& test : cases) {
            Side side = make();
            test.change(side);
            EXPECT_FALSE(side.proven()) << test.name << " / " << side.label;
        }
    }
}

TEST(DefinitionOccurrenceProof, NamedDefinition)
{
    // A heading reading the label with a period still names it.
    EXPECT_TRUE(namedDefinition("Quiz March 14.", "<h3>Quiz March 14.</h3>").proven());
    // Several cases call setPage() again so that the digests still agree and only the intended
    // change can cause the refusal. The changed page does the opposite: one added space gives the
    // HTML a different digest while the stored one stays.
    const Case cases[] = {
        {"label also in a bold phrase",
         [](Side& s) { s.setPage(std::string(kQuizPage) + "<strong>Quiz March 14</strong>"); }},
        {"page changed since the read",
         [](Side& s) { s.pages[0]["html"] = std::string(kQuizPage) + " "; }},
        {"page of another course", [](Side& s) { s.pages[0]["course_id"] = "222"; }},
        {"occurrence names another capture", [](Side& s) { s.occurrence["raw_capture_sha256"] = std::string(64, 'b'); }},
        {"marker differs", [](Side& s) { s.occurrence["marker_text"] = "Quiz March 14."; }},
        {"block holds more than the heading",
         [](Side& s) {
             // Setting the text resets the capture digest in the context, so the page must be set
             // again. Otherwise the case would be refused for the digest and not for the longer
             // text.
             s.setBlockText("Quiz March 14 in room 2");
             s.setPage(kQuizPage);
         }},
        {"no support references", [](Side& s) { s.occurrence["support_refs"] = Json::array(); }},
        {"support reference the candidate does not cite",
         [](Side& s) { s.occurrence["support_refs"][0]["excerpt"] = "Quiz March"; }},
        {"not a located single action",
         [](Side& s) { s.candidate["display_identity"]["state"] = "LOCATED_REPEATED_ACTION"; }},
        {"uncertainties absent", [](Side& s) { s.candidate["display_identity"].erase("uncertainties"); }},
        {"an uncertainty", [](Side& s) { s.candidate["display_identity"]["uncertainties"] = {"date"}; }},
        {"concrete occurrence", [](Side& s) { s.candidate["display_identity"]["occurrence_label"] = "Week 3"; }},
        {"action unknown",
         [](Side& s) {
             // Both labels change together, so they still agree and the refusal comes from the
             // unknown action, not from a mismatch.
             s.occurrence["action_label"] = "UNKNOWN";
             s.candidate["display_identity"]["action_label"] = "UNKNOWN";
         }},
        {"action references differ", [](Side& s) { s.occurrence["action_refs"][0]["excerpt"] = "March 14"; }},
        {"object evidence outside the block",
         [](Side& s) { s.candidate["display_identity"]["object_evidence"][0]["excerpt"] = "Quiz March 14 room"; }},
        {"anchor of another day", [](Side& s) { s.occurrence["occurrence_anchor"]["date_components"][2] = 15; }},
        {"anchor not an object", [](Side& s) { s.occurrence["occurrence_anchor"] = "March 14"; }},
    };
    for (const Case& test : cases) {
        // The same default Side is shown to pass in CommonGate, so a refusal here comes from the
        // change.
        Side side = namedDefinition();
        test.change(side);
        EXPECT_FALSE(side.proven()) << test.name;
    }
}

TEST(DefinitionOccurrenceProof, WeightRowPattern)
{
    const QString pattern = weightRowPattern(QStringLiteral("Participation"), QStringLiteral("10"));
    // "10.0" counts as 10 and spaces inside the parentheses are allowed, but 10.5 is another
    // weight. Words before the label or after the closing parenthesis are refused, so the pattern
    // has to cover the whole row.
    const struct {
        const char* excerpt;
        bool row;
    } cases[] = {
        {"Participation (10%)", true},     {"Participation ( 10.0 % )", true}, {"Participation\n(10\n%)", true},
        {"Participation (10.5%)", false},  {"Participation: 10%", false},      {"Participation (10%) of the grade", false},
        {"Class Participation (10%)", false},
    };
    // Whitespace is collapsed before matching, which turns the row with line breaks into
    // "Participation (10 %)".
    for (const auto& test : cases)
        EXPECT_EQ(matchesPattern(pattern, collapseWhitespace(QString::fromUtf8(test.excerpt))), test.row) << test.excerpt;
    // Label and value stand for themselves, not as patterns.
    EXPECT_FALSE(matchesPattern(weightRowPattern(QStringLiteral("Lab.s"), QStringLiteral("1")), QStringLiteral("Labxs (1%)")));
}

TEST(DefinitionOccurrenceProof, GradingSummary)
{
    // Both ends of the range, 0 and 100, are allowed.
    EXPECT_TRUE(gradingSummary("100").proven());
    EXPECT_TRUE(gradingSummary("0").proven());
    // One value above the range, one below it, and two that are not usable numbers. "nan" deserves
    // its own check because a NaN compares false with both limits and could slip past a plain
    // range test.
    for (const char* value : {"100.5", "-1", "ten", "nan"})
        EXPECT_FALSE(gradingSummary(value).proven()) << value;
    // The occurrence weight is compared as text: "10.0" is refused against the verified "10",
    // although the row pattern treats them as equal.
    const Case cases[] = {
        {"category verdict from the source observation",
         [](Side& s) {
             // The outer verdict stays accepted, so only the pending one nested inside it can
             // cause the refusal.
             s.candidate["field_verification"]["grading_category"]["source_observation"] = {{"state", "PENDING"},
                                                                                           {"value", "Participation"}};
         }},
        {"weight not accepted", [](Side& s) { s.candidate["field_verification"]["category_weight"]["state"] = "PENDING"; }},
        {"occurrence weight differs", [](Side& s) { s.occurrence["weight_value"] = "10.0"; }},
        {"category reference not cited by the candidate",
         [](Side& s) { s.occurrence["category_ref"]["excerpt"] = "Participation (10%)"; }},
        {"references swapped",
         [](Side& s) { std::swap(s.occurrence["category_ref"], s.occurrence["weight_ref"]); }},
        {"weight reference elsewhere", [](Side& s) { s.occurrence["weight_ref"]["location_id"] = "l2"; }},
        {"another requirement quote",
         [](Side& s) { s.candidate["evidence"].push_back(atPlace("requirement", "Participation")); }},
    };
    for (const Case& test : cases) {
        Side side = gradingSummary();
        test.change(side);
        EXPECT_FALSE(side.proven()) << test.name;
    }
    // The verdict nested under the source observation decides when present.
    Side observed = gradingSummary();
    // The reverse of the first case above. The whole entry is replaced, so the outer level is
    // pending and has no value, and the nested verdict must supply both.
    observed.candidate["field_verification"]["grading_category"] = {
        {"state", "PENDING"}, {"source_observation", {{"state", "ACCEPTED"}, {"value", "Participation"}}}};
    EXPECT_TRUE(observed.proven());
}
