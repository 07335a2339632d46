/*
 * Exercises small yes-or-no and filtering predicates over JSON evidence, links, captures and
 * bindings, using hand-built records and no state shared between tests. entry() supplies evidence
 * that is alike in source, version and evidence id, so a case varies only field, relation, excerpt
 * or location. Many expectations come in pairs, a record that passes and a near copy that fails,
 * and the altered value shows which condition decides.
 */
#include "requirements/analysis/captured_relation_predicates.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/grading_weight_predicates.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json entry(const char* field, const char* relation, const char* excerpt, const char* location = "l1")
{
    return Json{{"field", field}, {"relation_type", relation}, {"excerpt", excerpt}, {"source_id", "s"},
                {"version", "v"}, {"evidence_id", "e"}, {"location_id", location}};
}

} // namespace

// An empty list makes the has, shares and differing checks false and the all checks true, so a
// caller must test for emptiness itself where true has to mean some evidence. With no keys to
// compare, agreeOnKeys likewise accepts {} against {"a":"b"}.
TEST(CapturedRelationPredicates, EmptyListsDecideByKind)
{
    EXPECT_FALSE(hasDifferingValues({}, {}));
    EXPECT_FALSE(sharesActionReference({}, Json::object()));
    EXPECT_FALSE(hasDirectRequirementEvidence({}));
    EXPECT_FALSE(hasNameEvidenceWithExcerpt({}, QString()));
    EXPECT_TRUE(allEvidenceEntries({}).empty());
    EXPECT_TRUE(allDirectNameEvidence({}));
    EXPECT_TRUE(allUnsupportedCourseEvents({}));
    EXPECT_TRUE(allNameEvidenceNaming({}, QStringLiteral("x")));
    EXPECT_TRUE(allProofsInclude({}, {}, QStringLiteral("p")));
    EXPECT_TRUE(agreeOnKeys({}, Json::object(), Json{{"a", "b"}}));
}

TEST(CapturedRelationPredicates, LinksRecordsAndValues)
{
    // The two links differ only in href_redacted, the string "true" against the boolean true, and
    // just one of them may match.
    const JsonList links{Json{{"text", "Syllabus"}, {"href", "https://x/s"}, {"href_redacted", "true"}},
                         Json{{"text", "Syllabus"}, {"href", "https://x/s"}, {"href_redacted", true}}};
    EXPECT_EQ(matchingVisibleLinks(links, QStringLiteral("Syllabus"), QStringLiteral("https://x/s")).size(), 1u);

    const JsonList periods{Json{{"role", "SOURCE_DUE_DATE"}, {"state", "ACTIVE"}, {"value", Json{{"a", 1}, {"b", 2}}}},
                           Json{{"role", "SOURCE_DUE_DATE"}, {"state", "SUPERSEDED"}}};
    EXPECT_EQ(activeRecordsWithRole(periods, QStringLiteral("SOURCE_DUE_DATE")).size(), 1u);
    // Key order inside a value does not matter: {"a":1,"b":2} equals {"b":2,"a":1}.
    EXPECT_FALSE(hasDifferingValues({periods[0]}, {Json::parse(R"({"value":{"b":2,"a":1}})")}));
    EXPECT_TRUE(hasDifferingValues({periods[1], periods[0]}, {Json{{"value", "2025-03-04"}}}));

    const Json reference{{"action", "submit"}, {"n", 1}};
    EXPECT_TRUE(sharesActionReference({reference}, Json{{"action_refs", Json::array({Json{{"n", 1}, {"action", "submit"}}})}}));
    EXPECT_TRUE(hasSourceEntryForLink({Json{{"s", "a"}, {"url", "https://x/s"}}}, QStringLiteral("a"), links[0]));
    EXPECT_TRUE(hasRecordWithValues({Json{{"text", "Syllabus"}, {"target_source", "s2"}}}, QStringLiteral("Syllabus"),
                                    QStringLiteral("s2"), "text", "target_source"));
    // A key absent from both sides counts as agreement. The next line shows that values compare
    // case-sensitively, s against S.
    EXPECT_TRUE(agreeOnKeys({"source_id", "missing"}, Json{{"source_id", "s"}}, Json{{"source_id", "s"}}));
    EXPECT_FALSE(agreeOnKeys({"source_id"}, Json{{"source_id", "s"}}, Json{{"source_id", "S"}}));
}

TEST(CapturedRelationPredicates, EvidenceProofsAndEvents)
{
    const Json direct = entry("requirement", "DIRECT", "Submit lab 3");
    EXPECT_TRUE(hasDirectRequirementEvidence({entry("name", "DIRECT", "x"), direct}));
    EXPECT_TRUE(hasDirectRequirementAtActionLocation({direct}, actionLocationIdentity(direct)));
    // An empty location identity matches nothing, even with direct requirement evidence in the
    // list.
    EXPECT_FALSE(hasDirectRequirementAtActionLocation({direct}, QString()));
    EXPECT_TRUE(hasNameEvidenceWithExcerpt({entry("name", "INFERRED", "Lab 3")}, QStringLiteral("Lab 3")));
    // Evidence that is a string instead of an array adds no entries, leaving the one from the
    // first record.
    EXPECT_EQ(allEvidenceEntries({Json{{"evidence", Json::array({direct})}}, Json{{"evidence", "none"}}}).size(), 1u);

    const std::map<QString, Json> records{{QStringLiteral("a"), Json{{"proof", Json::array({"P", "Q"})}}},
                                          {QStringLiteral("b"), Json{{"proof", Json::array({"P"})}}}};
    EXPECT_TRUE(allProofsInclude({QStringLiteral("a"), QStringLiteral("b")}, records, QStringLiteral("P")));
    // There is no record for c, which fails the check instead of being skipped.
    EXPECT_FALSE(allProofsInclude({QStringLiteral("a"), QStringLiteral("c")}, records, QStringLiteral("P")));

    // Only a boolean false counts as unsupported. A missing field, true and the string "false"
    // each fail below, so unclear data is not taken for an unsupported event.
    EXPECT_TRUE(allUnsupportedCourseEvents({Json{{"kind_candidate", "COURSE_EVENT"}, {"action_supported", false}}}));
    EXPECT_FALSE(allUnsupportedCourseEvents({Json{{"kind_candidate", "COURSE_EVENT"}}}));
    EXPECT_FALSE(allUnsupportedCourseEvents({Json{{"kind_candidate", "COURSE_EVENT"}, {"action_supported", true}}}));
    EXPECT_FALSE(allUnsupportedCourseEvents({Json{{"kind_candidate", "COURSE_EVENT"}, {"action_supported", "false"}}}));

    // The name must stand as a whole word: Lab is found in "Lab 3 report" but not in "Labs 3
    // report".
    EXPECT_TRUE(allNameEvidenceNaming({entry("name", "DIRECT", "Lab 3 report")}, QStringLiteral("Lab")));
    EXPECT_FALSE(allNameEvidenceNaming({entry("name", "DIRECT", "Labs 3 report")}, QStringLiteral("Lab")));
    EXPECT_FALSE(allDirectNameEvidence({entry("name", "INFERRED", "x")}));
}

TEST(GradingWeightPredicates, CapturesLabelsAndLocations)
{
    const Json course{{"course_id", "101"}};
    const Json reference{{"source_url", "https://x/p"}, {"raw_capture_sha256", "abc"}};
    const JsonList captures{Json{{"course_id", "101"}, {"source_url", "https://x/p"}, {"raw_capture_sha256", "abc"}},
                            Json{{"course_id", "202"}, {"source_url", "https://x/p"}, {"raw_capture_sha256", "abc"}}};
    EXPECT_EQ(capturesOfReference(captures, course, reference), JsonList{captures[0]});
    // Takes the reference before the course, the reverse of capturesOfReference. Both arguments
    // are Json, so swapping them would still compile.
    EXPECT_EQ(capturesOfReferenceByUrl(captures, reference, course), JsonList{captures[0]});

    // The exact label and the label with one full stop are kept. Lower case, a colon and a leading
    // space are each dropped, so texts are neither trimmed nor case-folded.
    EXPECT_EQ(labelTexts({QStringLiteral("Participation"), QStringLiteral("Participation."), QStringLiteral("participation"),
                          QStringLiteral("Participation:"), QStringLiteral(" Participation")},
                         QStringLiteral("Participation")),
              QStringList({QStringLiteral("Participation"), QStringLiteral("Participation.")}));

    const Json action = entry("requirement", "DIRECT", "Participation counts 10%");
    // The action's own excerpt is not another one, and the second entry does not count because its
    // field is name, not requirement.
    EXPECT_FALSE(hasOtherDirectRequirementExcerpt({action, entry("name", "DIRECT", "other")}, action));
    EXPECT_TRUE(hasOtherDirectRequirementExcerpt({entry("requirement", "DIRECT", "other")}, action));
    EXPECT_FALSE(hasOtherDirectRequirementExcerpt({}, action));
    // The field may differ from the action's; location decides, as l2 fails on the next line.
    EXPECT_TRUE(allDirectAtActionLocation({entry("grading_category", "DIRECT", "x")}, action));
    EXPECT_FALSE(allDirectAtActionLocation({entry("grading_category", "DIRECT", "x", "l2")}, action));
    EXPECT_TRUE(allDirectAtActionLocation({}, action));
}

TEST(GradingWeightPredicates, EntriesWithinTheBlock)
{
    const Json reference = entry("requirement", "DIRECT", "x");
    // Participation occurs twice in this text and "Participation counts" once. That separates the
    // two predicates: the bare word lies within the block but fails the once-only form.
    const Json block{{"text", "Participation: attend. Participation counts."}};
    const JsonList once{entry("requirement", "DIRECT", "Participation counts")};
    const JsonList twice{entry("requirement", "DIRECT", "Participation")};
    EXPECT_TRUE(allEntriesWithinBlock(twice, reference, QStringLiteral("Participation"), block));
    EXPECT_FALSE(allEntriesOnceWithinBlock(twice, reference, QStringLiteral("Participation"), block));
    EXPECT_TRUE(allEntriesOnceWithinBlock(once, reference, QStringLiteral("Participation"), block));
    EXPECT_FALSE(allEntriesWithinBlock({entry("requirement", "DIRECT", "Participation", "l9")}, reference,
                                       QStringLiteral("Participation"), block));
    EXPECT_TRUE(allEntriesWithinBlock({}, reference, QString(), block));
}

TEST(GradingWeightPredicates, SupportReferencesMustBeCitedAndProven)
{
    // The support excerpt "every lab" is part of both the action's excerpt and the block text. It
    // is also cited by the holder, listed in binding k and covered by a fresh located record with
    // the same ids. The cases below alter only the holder's evidence.
    const Json action = entry("requirement", "DIRECT", "Attend every lab");
    const Json support = entry("requirement", "DIRECT", "every lab");
    const Json block{{"text", "Attend every lab."}};
    Json binding{{"course_id", "101"}, {"evidence", Json::array({support})}};
    const std::map<QString, Json> bindings{{QStringLiteral("k"), binding}};
    const JsonList located{Json{{"fresh", true}, {"course_id", "101"}, {"source_id", "s"}, {"source_version", "v"},
                                {"evidence_id", "e"}, {"location_id", "l1"}, {"excerpt", "Attend every lab."}}};
    Json holder{{"evidence", Json::array({support})}};
    EXPECT_TRUE(allSupportRefsBound({support}, action, holder, block, bindings, located, QStringLiteral("k")));
    EXPECT_FALSE(allSupportRefsBound({support}, action, Json{{"evidence", Json::array()}}, block, bindings, located,
                                     QStringLiteral("k")));
    Json withText = support;
    withText["located_block_text"] = "Attend every lab.";
    EXPECT_TRUE(allSupportRefsBound({support}, action, Json{{"evidence", Json::array({withText})}}, block, bindings, located,
                                    QStringLiteral("k")));
    // Dropping the final full stop is enough to fail: a located_block_text carried by the holder's
    // evidence has to equal the block text.
    withText["located_block_text"] = "Attend every lab";
    EXPECT_FALSE(allSupportRefsBound({support}, action, Json{{"evidence", Json::array({withText})}}, block, bindings,
                                     located, QStringLiteral("k")));
    // With no support to prove, the empty holder, bindings, records and key are not held against
    // the action.
    EXPECT_TRUE(allSupportRefsBound({}, action, Json::object(), block, {}, {}, QString()));
}
