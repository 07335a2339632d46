/*
 * Exercises the predicates that decide whether quoted evidence supports a direct decision, using
 * small JSON records built in memory. The helpers give these records one shared source, evidence
 * and location id, so a test can break a single link, such as version, owner or quote, and see
 * which predicate notices. The tests move from reference ownership to quotes within a candidate's
 * source, then to period candidates, and last to evidence that must also have a successful read in
 * the provenance list.
 */
#include "requirements/documents/direct_decision_evidence.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Source, version, evidence and location ids together identify the cited place. Two calls with the
// same version name the same place and differ only in the quoted text.
Json cited(const char* excerpt, const char* version = "v1")
{
    return Json{{"source_id", "s1"}, {"version", version}, {"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", excerpt}};
}

// Carries the same four ids as cited() but a read status in place of the excerpt, so it acts as
// the provenance entry for evidence of the same version.
Json readEntry(const char* version = "v1")
{
    Json entry = cited("", version);
    entry.erase("excerpt");
    entry["source_read_status"] = "SUCCESS_WITH_CONTENT";
    return entry;
}

// The defaults fit together: owner m1 and block b1 are the pair that the memberBlocks list in the
// first test binds.
Json timeRef(const char* field, const char* quote, const char* owner = "m1")
{
    return Json{{"original_id", owner}, {"field", field}, {"quote", quote}, {"block", "b1"}};
}

// A baseline that passes both period quote tests. The raw quote "May 3" lies inside the excerpt,
// and each table case below changes one property of a new copy.
Json eventCandidate()
{
    Json candidate = cited("Lab 2 on May 3");
    candidate["role"] = "SOURCE_EVENT_DATE";
    candidate["fresh"] = true;
    candidate["formal_task_permission"] = false;
    candidate["semantic_state"] = "ACTIVE";
    candidate["raw_quote"] = "May 3";
    return candidate;
}

} // namespace

TEST(DirectDecisionEvidence, OwnershipOfSideAndTimeReferences)
{
    const JsonList refs{timeRef("due_at", "May 3"), timeRef("due_at", "9am")};
    EXPECT_TRUE(timeRefsOwnedBy(refs, QStringLiteral("m1")));
    EXPECT_FALSE(timeRefsOwnedBy(refs, QStringLiteral("m2")));
    // With no references there is nothing to contradict the owner, so the empty list passes for a
    // member that owns none.
    EXPECT_TRUE(timeRefsOwnedBy({}, QStringLiteral("m2")));
    const Json decision{{"left_member_id", "m1"}, {"right_member_id", "m2"}};
    EXPECT_TRUE(sideRefsOwnedByMember(refs, decision, QStringLiteral("left")));
    EXPECT_FALSE(sideRefsOwnedByMember(refs, decision, QStringLiteral("right")));
    // Without the side's member only unowned references hold.
    EXPECT_FALSE(sideRefsOwnedByMember(refs, Json::object(), QStringLiteral("left")));
    // This reference has no original_id and the decision names no left member, so neither side has
    // an owner and the two agree.
    EXPECT_TRUE(sideRefsOwnedByMember({Json{{"quote", "x"}}}, Json::object(), QStringLiteral("left")));

    const JsonList memberBlocks{Json{{"original_id", "m1"}, {"block", "b1"}}};
    // The quote must occur exactly once in the block's excerpt. "Lab 2 on May 3" holds "May 3"
    // once and passes; "May 3, or May 3" holds it twice, so the place is ambiguous. The last call
    // fails because neither the reference nor block b1 belongs to m2.
    EXPECT_TRUE(timeRefsBoundToBlocks({timeRef("due_at", "May 3")}, memberBlocks, QStringLiteral("m1"),
                                      {Json{{"excerpt", "Lab 2 on May 3"}}}));
    EXPECT_FALSE(timeRefsBoundToBlocks({timeRef("due_at", "May 3")}, memberBlocks, QStringLiteral("m1"),
                                       {Json{{"excerpt", "May 3, or May 3"}}}));
    EXPECT_FALSE(timeRefsBoundToBlocks({timeRef("due_at", "May 3")}, memberBlocks, QStringLiteral("m2"),
                                       {Json{{"excerpt", "Lab 2 on May 3"}}}));
}

TEST(DirectDecisionEvidence, BindingQuotesStayInTheCandidatesOwnSource)
{
    const Json candidate = eventCandidate();
    EXPECT_TRUE(bindingEvidenceQuotes({cited("May 3")}, candidate));
    EXPECT_FALSE(bindingEvidenceQuotes({cited("May 4")}, candidate));
    // The same location and text in another source or version proves nothing.
    Json otherSource = cited("May 3");
    otherSource["source_id"] = "s2";
    EXPECT_FALSE(bindingEvidenceQuotes({otherSource}, candidate));
    EXPECT_FALSE(bindingEvidenceQuotes({cited("May 3", "v2")}, candidate));
    // Unlike the ownership check, an empty list fails here: a binding needs at least one quote.
    EXPECT_FALSE(bindingEvidenceQuotes({}, candidate));

    Json direct = cited("Lab 2");
    direct["relation_type"] = "DIRECT";
    Json context = direct;
    context["relation_type"] = "CONTEXT";
    // Only the DIRECT record survives, unchanged. CONTEXT is dropped although it cites the same
    // place, and the third record has both another version and no relation type.
    EXPECT_EQ(directEvidenceForCandidate({direct, context, cited("x", "v2")}, candidate), JsonList{direct});
}

TEST(DirectDecisionEvidence, PeriodCandidatesQuoted)
{
    const JsonList quotes{cited("Lab 2 on May 3 in room 101")};
    EXPECT_TRUE(arePeriodCandidatesQuotedOnce({eventCandidate()}, quotes));
    EXPECT_TRUE(arePeriodCandidatesQuoted({eventCandidate()}, quotes));
    // No candidates means nothing to prove, even with no quotes at all.
    EXPECT_TRUE(arePeriodCandidatesQuotedOnce({}, {}));

    // Holds one change to the baseline and the answer of each predicate, so the table shows where
    // the once-only test is stricter than plain containment.
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        bool once;
        bool quoted;
    };
    // The once-only test also demands the event role and an active state. An absent raw quote
    // falls back to the excerpt, here "room 101", but an empty one does not: the baseline excerpt
    // would have matched. The letter "o" occurs in "on" and twice in "room", so containment holds
    // while the once-only test fails.
    const Case cases[] = {
        {"due date", [](Json& c) { c["role"] = "SOURCE_DUE_DATE"; }, false, true},
        {"stale", [](Json& c) { c["fresh"] = false; }, false, false},
        {"task permission absent", [](Json& c) { c.erase("formal_task_permission"); }, false, false},
        {"inactive", [](Json& c) { c["semantic_state"] = "CANCELED"; }, false, true},
        {"empty raw quote", [](Json& c) { c["raw_quote"] = ""; }, false, false},
        {"excerpt when no raw quote", [](Json& c) { c.erase("raw_quote"); c["excerpt"] = "room 101"; }, true, true},
        {"quote twice", [](Json& c) { c["raw_quote"] = "o"; }, false, true},
        {"other version", [](Json& c) { c["version"] = "v2"; }, false, false},
    };
    for (const Case& item : cases) {
        // Each case starts from a new baseline, so changes never add up.
        Json candidate = eventCandidate();
        item.change(candidate);
        EXPECT_EQ(arePeriodCandidatesQuotedOnce({candidate}, quotes), item.once) << item.label;
        EXPECT_EQ(arePeriodCandidatesQuoted({candidate}, quotes), item.quoted) << item.label;
    }

    // Empty versions on both sides: only the containment test accepts them.
    Json unversioned = eventCandidate();
    unversioned["version"] = "";
    Json unversionedQuote = quotes[0];
    unversionedQuote["version"] = "";
    EXPECT_FALSE(arePeriodCandidatesQuotedOnce({unversioned}, {unversionedQuote}));
    EXPECT_TRUE(arePeriodCandidatesQuoted({unversioned}, {unversionedQuote}));
}

TEST(DirectDecisionEvidence, ReadBackedTimesAndNames)
{
    const JsonList provenance{readEntry()};
    Json actionTime = cited("Check in at 9am on May 3");
    Json candidate = eventCandidate();
    candidate["binding_evidence"] = JsonList{cited("May 3")};
    candidate["action_time_evidence"] = JsonList{actionTime};
    // The reference quotes the action time excerpt in full and uses the field name that ties it to
    // action time evidence.
    const JsonList times{timeRef("period_action_time", "Check in at 9am on May 3")};
    EXPECT_TRUE(arePeriodCandidatesActionTimed({candidate}, provenance, times, QStringLiteral("m1")));
    EXPECT_FALSE(arePeriodCandidatesActionTimed({candidate}, provenance, {}, QStringLiteral("m1")));
    Json otherVersion = candidate;
    otherVersion["action_time_evidence"][0]["version"] = "v2";
    // Both versions have a read entry, so a missing read cannot be the cause. The evidence fails
    // because its version v2 differs from the candidate's v1.
    EXPECT_FALSE(arePeriodCandidatesActionTimed({otherVersion}, {readEntry(), readEntry("v2")}, times, QStringLiteral("m1")));
    Json due = candidate;
    due["role"] = "SOURCE_DUE_DATE";
    // The due-date role passes here, though the once-only quote test above refuses it.
    EXPECT_TRUE(arePeriodCandidatesActionTimed({due}, provenance, times, QStringLiteral("m1")));

    EXPECT_TRUE(timeRefsBackedByEvidence(times, QStringLiteral("m1"), {candidate}, provenance, {}));
    // An action time reference needs a candidate's action time evidence,
    // even when direct evidence of that field quotes it.
    Json direct = actionTime;
    direct["field"] = "period_action_time";
    EXPECT_FALSE(timeRefsBackedByEvidence(times, QStringLiteral("m1"), {eventCandidate()}, provenance, {direct}));
    Json dueEvidence = cited("May 3");
    dueEvidence["field"] = "due_at";
    EXPECT_TRUE(timeRefsBackedByEvidence({timeRef("due_at", "May 3")}, QStringLiteral("m1"), {}, provenance, {dueEvidence}));
    // Same reference and evidence as the line before, but with no provenance entry the quoted text
    // counts for nothing.
    EXPECT_FALSE(timeRefsBackedByEvidence({timeRef("due_at", "May 3")}, QStringLiteral("m1"), {}, {}, {dueEvidence}));

    // Checks the opposite direction: the date evidence must be matched by a time reference, and
    // quoting "May 4" does not cover evidence that says "May 3".
    EXPECT_TRUE(dateEvidenceQuotedByTimeRefs({dueEvidence}, provenance, {timeRef("due_at", "May 3")}, QStringLiteral("m1")));
    EXPECT_FALSE(dateEvidenceQuotedByTimeRefs({dueEvidence}, provenance, {timeRef("due_at", "May 4")}, QStringLiteral("m1")));

    Json nameEvidence = cited("Lab 2");
    nameEvidence["field"] = "name";
    EXPECT_TRUE(hasBoundNameObjectRef({timeRef("name", "Lab 2")}, QStringLiteral("m1"), {nameEvidence}, provenance));
    // The quote and field still match; only the owner m2 makes the reference useless for m1.
    EXPECT_FALSE(hasBoundNameObjectRef({timeRef("name", "Lab 2", "m2")}, QStringLiteral("m1"), {nameEvidence}, provenance));
}
