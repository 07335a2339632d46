/*
 * Answers each service call from the records passed in and, for two of the calls, from sets of
 * ids. Some answers build on others: the course rule check reads the evidence that
 * presentableEvidence lets through, and the read check runs matchesEvidenceRow on each record. The
 * methods are const and write nothing, so a test can fill the sets once and then call in any
 * order.
 */
#pragma once

// A stand-in for the display projection's services, keeping their
// contracts in the simplest way so a case can fix one answer: review texts
// come from duplicate concerns naming group members, rows match on trimmed
// known texts, and the pair tests answer from the sets a test fills.

#include "requirements/documents/requirement_services.h"
#include "requirements/documents/review_requirements.h"
#include "requirements/documents/review_item_presentation.h"

#include <QSet>

namespace fw::test {

class FakeRequirementServices final : public RequirementServices {
public:
    // Texts keep the order in which they are first met, and a text shared by several annotations
    // appears once. An annotation that points to an item outside the group is ignored.
    QStringList duplicateReviewTexts(const JsonList& members, const QSet<QString>& memberIDs) const override
    {
        QStringList texts;
        for (const Json& item : members)
            for (const Json& annotation : dictionaryArrayValue(item, "course_review_annotations")) {
                const QString concern = stringValue(annotation, "concern");
                if ((concern == QLatin1String("POSSIBLE_DUPLICATE") || concern == QLatin1String("SAME_INSTANCE_CANDIDATE"))
                    && memberIDs.contains(stringValue(annotation, "related_id"))
                    && !texts.contains(stringValue(annotation, "text")))
                    texts.append(stringValue(annotation, "text"));
            }
        return texts;
    }

    JsonList presentableEvidence(const Json& item, const QString& kind) const override
    {
        // One flag that reads as true hides all evidence of the item, while an absent flag hides
        // nothing.
        for (const char* flag : {"source_gap", "source_stale", "source_change_pending", "interpretation_policy_pending"})
            if (const Json* value = member(item, flag); value && lenientBool(*value) == true)
                return {};
        JsonList evidence = dictionaryArrayValue(item, "evidence");
        const JsonList provenance =
            dictionaryArrayValue(objectValue(objectValue(item, "student_presentation"), "provenance"), "evidence");
        // The item's own evidence comes first and the provenance of its presentation after it.
        // Entries found in both stay twice.
        evidence.insert(evidence.end(), provenance.begin(), provenance.end());
        return presentableMetadataPanels(dictionaryArrayValue(item, "assessment_metadata_source_panel"), kind, item,
                                         evidence);
    }

    bool isCourseRuleSelfContext(const Json& item) const override
    {
        // Because the records come through presentableEvidence, an item with a gap or a pending
        // change is never its own context.
        for (const Json& record : presentableEvidence(item, QStringLiteral("SEMANTIC_COURSE_RULE_CONTEXT")))
            if (const Json* self = member(record, "course_rule_self"); self && lenientBool(*self) == true)
                return true;
        return false;
    }

    bool matchesEvidenceRow(const Json& row, const QStringList& keys, const Json& reference,
                            const QString& excerpt) const override
    {
        // Two missing values compare as equal, so a key that is unknown on both sides doesn't
        // prevent a match, while one known on a single side does.
        for (const QString& key : keys)
            if (knownText(row, key) != knownText(reference, key))
                return false;
        // The row's excerpt is trimmed but the given one is not, so spaces around the latter
        // prevent a match. A row without a known excerpt never matches, even against empty text.
        const auto rowExcerpt = knownText(row, QStringLiteral("excerpt"));
        return rowExcerpt && *rowExcerpt == excerpt;
    }

    // The second list of records has no influence on the answer here.
    bool matchesReadEvidenceRow(const Json& row, const QStringList& keys, const JsonList& firstRecords,
                                const JsonList&) const override
    {
        if (stringValue(row, "source_read_status") != QLatin1String("SUCCESS_WITH_CONTENT"))
            return false;
        // Each record is compared with its own excerpt, and one match is enough. Without records
        // the answer is false.
        for (const Json& record : firstRecords)
            if (matchesEvidenceRow(row, keys, record, stringValue(record, "excerpt")))
                return true;
        return false;
    }

    // Settled unless the member carries one of the signs of trouble the
    // tests use.
    bool isPeriodStateClear(const Json& member) const override
    {
        // The parameter hides the function of the same name, hence the fw:: in front of the call.
        for (const char* flag : {"source_gap", "source_stale", "formal_task_permission"})
            if (const Json* value = fw::member(member, flag); value && lenientBool(*value) == true)
                return false;
        return dictionaryArrayValue(member, "conflicts").empty();
    }

    // The classified side: nothing unless the decision's relations allow an
    // occurrence; then the first side whose owned references list no time.
    std::optional<QString> timeOwnerMemberId(const Json& acceptedPair, const std::optional<Json>&,
                                             const JsonList&) const override
    {
        const Json decision = objectValue(acceptedPair, "decision");
        const QString occurrence = stringValue(decision, "occurrence_relation");
        const QString dateRole = stringValue(decision, "date_role_relation");
        // Both relations must be in their lists. An accepted occurrence with any other date role
        // still gives no owner.
        if (!QStringList{"UNRESOLVED", "NOT_AN_OCCURRENCE", "SAME_SOURCE_EVENT"}.contains(occurrence)
            || !QStringList{"NO_OWNED_TIME", "SAME_ROLE_COMPATIBLE", "DIFFERENT_ROLES"}.contains(dateRole))
            return std::nullopt;
        const Json owned = objectValue(acceptedPair, "owned_refs");
        // Left is tried first, so it wins when neither side lists a time. If left has one and
        // right has none, the answer is right_member_id.
        for (const char* side : {"left", "right"})
            if (dictionaryArrayValue(objectValue(owned, side), "time").empty())
                return stringValue(decision, std::string(side) + "_member_id");
        // Both sides own a time, so neither can be singled out.
        return std::nullopt;
    }

    // Only the member's id counts, and the pairing arguments are ignored.
    bool hasAcceptedObjectOnlyPairing(const Json& member, qsizetype, const std::optional<Json>&, const JsonList&,
                                      const JsonList&) const override
    {
        return objectOnlyMembers.contains(stringValue(member, "id"));
    }

    bool isMemberSettledByDirectDecisions(const Json& member, const std::optional<Json>&, const JsonList&,
                                          const JsonList&, qsizetype) const override
    {
        return settledMembers.contains(stringValue(member, "id"));
    }

    // Same course, and no role whose day differs.
    bool periodsAgree(const Json& first, const Json& second) const override
    {
        // An empty course never agrees, not even with another empty one.
        if (stringValue(first, "course_id").isEmpty() || stringValue(first, "course_id") != stringValue(second, "course_id"))
            return false;
        // Only candidates with the same role are compared, so periods that share no role agree. A
        // missing day reads as null: it equals another missing day but differs from day 8.
        for (const Json& a : dictionaryArrayValue(first, "source_period_candidates"))
            for (const Json& b : dictionaryArrayValue(second, "source_period_candidates"))
                if (stringValue(a, "role") == stringValue(b, "role")
                    && objectValue(a, "normalized").value("day", Json()) != objectValue(b, "normalized").value("day", Json()))
                    return false;
        return true;
    }

    std::optional<Json> primaryStandaloneMember(const Json& group) const override
    {
        // The group must be in the PRIMARY lane with exactly one member and no relations, so a
        // lone member that is related to something doesn't count.
        const JsonList members = dictionaryArrayValue(group, "members");
        if (stringValue(group, "lane") != QLatin1String("PRIMARY") || members.size() != 1
            || !dictionaryArrayValue(group, "relations").empty())
            return std::nullopt;
        return members.front();
    }

    // Ids for which the object-only and the settled test answer yes. Both sets start empty, so the
    // answer is no until a test adds ids.
    QSet<QString> objectOnlyMembers;
    QSet<QString> settledMembers;

private:
    // Gives no value for text that is empty after trimming or is exactly "UNKNOWN". The comparison
    // respects case, so "unknown" would count as known text.
    static std::optional<QString> knownText(const Json& record, const QString& key)
    {
        const QString text = stringValue(record, key.toStdString()).trimmed();
        if (text.isEmpty() || text == QLatin1String("UNKNOWN"))
            return std::nullopt;
        return text;
    }
};

} // namespace fw::test
