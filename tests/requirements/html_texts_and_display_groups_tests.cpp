/*
 * Checks two things: pulling texts out of captured HTML by pattern, and annotating groups of
 * related items for display. The text helpers clean or filter the matches of a search, and a
 * search that runs out of steps must end in SavedInputFailure instead of a shorter list.
 * annotateRelationDisplayGroups gives each group a lane, grading and requirement aspects and
 * warnings, and asks a callback of the caller for further texts per member. The small identifier
 * lookups are tested at the end.
 */
#include "requirements/analysis/captured_html_texts.h"
#include "requirements/analysis/relation_display_groups.h"
#include "requirements/analysis/saved_input_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;

TEST(CapturedHTMLTexts, CleanedAndRawGroupTexts)
{
    const QString html = QStringLiteral("<b>Par<br>ticipation</b> <strong>Labs  &amp;\n Quizzes</strong> <b><i></i></b>");
    // Group 1 is the tag name, and the closing tag must repeat it; group 2 is the content. The
    // word boundary after the name keeps "<br>" from being taken as a bold tag.
    const auto matches = regexSearch(QStringLiteral("<(strong|b|h[1-6])\\b[^>]*>(.*?)</\\1\\s*>"), html,
                                     RegexCaseInsensitive | RegexDotMatchesLineBreaks).matches;
    // Tags vanish without leaving a space, so "Par<br>ticipation" becomes one word. The entity is
    // decoded and the run of blanks and line break shrinks to one space. The bold element without
    // text stays in the list as an empty string.
    EXPECT_EQ(cleanedMatchTexts(matches, html, 2),
              QStringList({QStringLiteral("Participation"), QStringLiteral("Labs & Quizzes"), QString()}));
    EXPECT_EQ(firstGroupTexts(matches, html), QStringList({QStringLiteral("b"), QStringLiteral("strong"), QStringLiteral("b")}));
    EXPECT_TRUE(cleanedMatchTexts({}, html, 1).isEmpty());
    EXPECT_TRUE(cleanedPatternTexts({}, QStringLiteral("(x)"), RegexNoFlags).isEmpty());

    // The second head tests an upper-case tag and a leading line break, which is trimmed.
    const QStringList heads{QStringLiteral("<title>Course &amp; Syllabus</title>"), QStringLiteral("<TITLE>\nWeek 1</TITLE>")};
    EXPECT_EQ(cleanedPatternTexts(heads, QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                  RegexCaseInsensitive | RegexDotMatchesLineBreaks),
              QStringList({QStringLiteral("Course & Syllabus"), QStringLiteral("Week 1")}));

    // An optional group that took no part drops only its own match.
    const QString text = QStringLiteral("a1 b c3");
    // The pattern matches "a1", "b" and "c3". For "b" the digit group took no part, which differs
    // from a group that matched an empty text: that one is kept, as the empty bold element above
    // shows.
    const auto optional = regexMatches(QStringLiteral("[a-z](\\d)?"), text);
    EXPECT_EQ(cleanedMatchTexts(optional, text, 1), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
}

TEST(CapturedHTMLTexts, MatchRecordsKeepWhatTheBuilderReturns)
{
    const QString text = QStringLiteral("a1 b2 c3");
    const auto matches = regexMatches(QStringLiteral("([a-z])(\\d)"), text);
    // Returning nullopt drops the match, and the records left keep the order of the matches.
    const JsonList records = matchRecords(matches, [&](const RegexMatch& match) -> std::optional<Json> {
        if (matchGroupText(text, match, 1) == QStringLiteral("b"))
            return std::nullopt;
        return Json{{"letter", matchGroupText(text, match, 1).toStdString()}};
    });
    EXPECT_EQ(records, (JsonList{Json{{"letter", "a"}}, Json{{"letter", "c"}}}));
    // An exception from the builder reaches the caller; no partial list is returned.
    EXPECT_THROW(matchRecords(matches, [](const RegexMatch&) -> std::optional<Json> { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

namespace {

// The read a hostile page must end in: the corrupt-input failure, never a
// list of texts that silently lost what the search could not finish.
template <typename Operation>
void expectFailsClosed(Operation&& operation)
{
    try {
        // Returning normally is the failure here, since a short list would look like a complete
        // one.
        operation();
        ADD_FAILURE() << "the search ran out of steps and still gave texts";
    } catch (const SavedInputFailure& failure) {
        EXPECT_EQ(failure.error.code, fileReadCorruptFileCode);
    }
}

} // namespace

TEST(CapturedHTMLTexts, ASearchThatRunsOutOfStepsFailsTheRead)
{
    // A bold element holding a long run of unclosed tag openers: removing
    // tags from it backtracks over the whole run from every opener.
    const QString html = QStringLiteral("<b>") + QString(200000, QLatin1Char('<')) + QStringLiteral("</b>");
    const auto matches = regexSearch(QStringLiteral("<(strong|b|h[1-6])\\b[^>]*>(.*?)</\\1\\s*>"), html,
                                     RegexCaseInsensitive | RegexDotMatchesLineBreaks);
    // The outer search has to finish with its one match; otherwise the failure below could come
    // from it and not from removing the tags.
    ASSERT_TRUE(matches.complete());
    ASSERT_EQ(matches.matches.size(), 1u);
    // The content has no closing bracket, so from each of the 200000 openers the pattern runs to
    // the end and backs up again. That is on the order of 200000 * 200000 / 2, or 20 billion
    // steps, far beyond the limit.
    ASSERT_EQ(regexSearch(QStringLiteral("<[^>]+>"), matchGroupText(html, matches.matches.front(), 2)).outcome,
              RegexOutcome::TimedOut);
    expectFailsClosed([&] { cleanedMatchTexts(matches.matches, html, 2); });

    // A head full of unclosed title tags: the title search itself runs out.
    QString head;
    // Gives 40000 * 6 = 240000 characters without a single closing bracket, so each opener scans
    // the rest of the text in vain.
    for (int i = 0; i < 40000; ++i)
        head += QStringLiteral("<title");
    const QString titlePattern = QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>");
    const std::uint32_t titleFlags = RegexCaseInsensitive | RegexDotMatchesLineBreaks;
    // Confirms that the pattern really exhausts its steps on this input, so the next check does
    // not rest on an assumption about the regex engine.
    ASSERT_EQ(regexSearch(titlePattern, head, titleFlags).outcome, RegexOutcome::TimedOut);
    expectFailsClosed([&] { cleanedPatternTexts({head}, titlePattern, titleFlags); });
}

namespace {

Json member(const char* id, const char* requirement)
{
    Json m{{"id", id}};
    // A null requirement leaves field_verification out altogether, which differs from a
    // requirement whose value is "UNKNOWN".
    if (requirement)
        m["field_verification"] = Json{{"requirement", Json{{"value", requirement}, {"state", "ACCEPTED"}}}};
    return m;
}

Json group(const std::vector<const char*>& ids, JsonList members, JsonList relations = {})
{
    // Starts as an array so that a group without ids holds [] and not null. Ids and member records
    // are passed separately, so a group may name ids without records.
    Json memberIDs = Json::array();
    for (const char* id : ids)
        memberIDs.push_back(id);
    return Json{{"member_ids", memberIDs}, {"members", members}, {"relations", relations}};
}

// Leaves the warnings to those the group's own relations and size produce.
QStringList noReviewItems(const Json&)
{
    return {};
}

} // namespace

TEST(RelationDisplayGroups, LanesAspectsAndWarnings)
{
    const Json side{{"role", "GRADING_SUMMARY"}, {"category_ref", Json{{"evidence_id", "c"}}}, {"weight_value", "20%"},
                    {"weight_ref", Json{{"evidence_id", "w"}}}};
    // The same side stands left and right in the proof, yet its evidence is expected once in the
    // aspect.
    const Json aspectRelation{
        {"relation_type", "SAME_OBJECT"},
        {"proof", Json{{"type", "CAPTURED_DEFINITION_OBJECT_ASPECT"}, {"object_label", "Quizzes"}, {"left", side}, {"right", side}}},
        // Sides beside the proof were never proven and give no aspect.
        {"left", Json{{"role", "GRADING_SUMMARY"}, {"weight_value", "90%"}}}};
    const Json conflict{{"relation_type", "SAME_OBJECT_DATE_CONFLICT"}};
    const JsonList groups{group({}, {}, {Json{{"relation_type", "DEPENDENT_PREPARATION"}}}),
                          group({"a", "b"}, {member("a", "Submit quiz"), member("b", "UNKNOWN")}, {aspectRelation, conflict})};
    // The second argument names "a", so the group holding "a" becomes PRIMARY and the one without
    // members goes to review.
    const JsonList annotated = annotateRelationDisplayGroups(groups, {QStringLiteral("a")}, noReviewItems);
    ASSERT_EQ(annotated.size(), 2u);

    EXPECT_EQ(annotated[0]["lane"], "SOURCE_CONTEXT_REVIEW");
    EXPECT_EQ(annotated[0]["display_warnings"],
              Json::array({"准备行动与父活动相关；两份独立行动及适用条件均保留，活动时刻不代表准备截止。"}));

    EXPECT_EQ(annotated[1]["lane"], "PRIMARY");
    // Two relations but one aspect: the date conflict adds none.
    ASSERT_EQ(annotated[1]["source_object_grading_aspects"].size(), 1u);
    EXPECT_EQ(annotated[1]["source_object_grading_aspects"][0], Json::parse(R"({"object_label":"Quizzes",
        "grading_category":{"state":"ACCEPTED","value":"Quizzes","evidence":[{"evidence_id":"c"}],
            "validator_result":["SOURCE_BOUND_DISPLAY_OBJECT_ASPECT"]},
        "category_weight":{"state":"ACCEPTED","value":"20%","evidence":[{"evidence_id":"w"}],
            "validator_result":["SOURCE_BOUND_CATEGORY_WEIGHT; NOT_INDIVIDUAL_ITEM_WEIGHT"]},
        "member_ids":["a","b"],"formal_task_permission":false,"canonical_permission":false,
        "individual_weight_distributed":false})"));
    // Member b also has an ACCEPTED requirement, but its value "UNKNOWN" yields no aspect.
    ASSERT_EQ(annotated[1]["requirement_aspects"].size(), 1u);
    EXPECT_EQ(annotated[1]["requirement_aspects"][0]["member_id"], "a");
    EXPECT_EQ(annotated[1]["display_warnings"], Json::array({"同一日期用途存在不同来源声明；两条日期均保留，待核对。"}));
    // Without relations, a group of two ids gets the general warning about sources pointing to the
    // same candidate. The date conflict above took its place.
    EXPECT_EQ(annotateRelationDisplayGroups({group({"a", "b"}, {})}, {}, noReviewItems)[0]["display_warnings"],
              Json::array({"这些来源共同指向同一行动或对象候选；每份行动、日期与适用条件分别保留。"}));
}

TEST(RelationDisplayGroups, MemberReviewTextsSeeOnlyDuplicatesInsideTheGroup)
{
    Json a = member("a", nullptr);
    // One annotation of each sort: a duplicate inside the group, a duplicate outside it, and
    // another concern about a member inside it.
    a["course_review_annotations"] = Json::parse(R"([{"concern":"POSSIBLE_DUPLICATE","related_id":"b"},
        {"concern":"POSSIBLE_DUPLICATE","related_id":"z"},{"concern":"DATE_CONFLICT","related_id":"b"}])");
    const Json b = member("b", nullptr);
    std::vector<Json> seen;
    const auto reviewItems = [&seen](const Json& m) {
        // Keeps the member as the callback receives it, to compare with the member that is
        // returned.
        seen.push_back(m);
        return QStringList({QStringLiteral("可能重复"), QStringLiteral("成员 ") + stringValue(m, "id")});
    };
    const Json original = group({"a", "b"}, {a, b});
    const JsonList annotated = annotateRelationDisplayGroups({original}, {}, reviewItems);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["course_review_annotations"], Json::parse(R"([{"concern":"POSSIBLE_DUPLICATE","related_id":"b"}])"));
    // The general warning comes first, then the callback's texts in member order. Both members
    // return the same first text, and it is listed once.
    EXPECT_EQ(annotated[0]["display_warnings"],
              Json::array({"这些来源共同指向同一行动或对象候选；每份行动、日期与适用条件分别保留。", "可能重复", "成员 a", "成员 b"}));
    // The filtering applies to what the callback sees; the returned members keep all their
    // annotations.
    EXPECT_EQ(annotated[0]["members"], original["members"]);
}

TEST(RelationDisplayGroups, IdentifierChecksAndLookups)
{
    // An empty list satisfies even a predicate that refuses everything.
    EXPECT_TRUE(allIdentifiersSatisfy({}, [](const QString&) { return false; }));
    int calls = 0;
    EXPECT_FALSE(allIdentifiersSatisfy({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                       [&calls](const QString& id) {
                                           ++calls;
                                           return id != QStringLiteral("b");
                                       }));
    // The check stops at the first refusal: "a" passes, "b" fails, and "c" is not asked.
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(allIdentifiersSatisfy({QStringLiteral("a")}, [](const QString&) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    const std::map<QString, Json> members{{QStringLiteral("a"), Json{{"id", "a"}}}, {QStringLiteral("b"), Json{{"id", "b"}}}};
    // The result follows the order of the identifiers, not of the map, and a repeated identifier
    // gives its member again.
    EXPECT_EQ(membersForIdentifiers({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}, members),
              (JsonList{members.at(QStringLiteral("b")), members.at(QStringLiteral("a")), members.at(QStringLiteral("b"))}));
    // SAME_INSTANCE_CANDIDATE counts as a duplicate concern as well; the second entry drops out
    // because "x" is not among the identifiers.
    EXPECT_EQ(duplicateConcernAnnotations(Json::parse(R"([{"concern":"SAME_INSTANCE_CANDIDATE","related_id":"a"},
        {"concern":"POSSIBLE_DUPLICATE","related_id":"x"}])").get<JsonList>(), {QStringLiteral("a")}).size(), 1u);
}
