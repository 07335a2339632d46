/*
 * Turns one grading rule shared by several assessments into context attributes for the course
 * actions a review ties to it. It works in two passes: first it collects the saved source reviews
 * that ground a category weight citation, then it pairs them with the settled items of the same
 * course. The result is a list of new attributes; the document and the review are only read. Each
 * attribute carries the rule's text but no weight, and keeps its permission flags false.
 */
#include "shared_rule_assessment_attributes.h"

#include "direct_review_error.h"
#include "direct_review_records.h"

#include "requirements/documents/citation_identity.h"

namespace fw {
namespace {

const QLatin1String kSuccessWithContent("SUCCESS_WITH_CONTENT");

// The gate for the whole computation: the context must be marked as completely rebound, and each
// of the three permission flags must pass the strict false test, so a review that claims a
// permission yields no attributes.
bool isCompletePermissionFreeReview(const Json& review)
{
    return stringValue(review, "contract") == QLatin1String("saved-direct-source-review-1")
           && isStrictTrue(member(review, "complete_source_context_rebound"))
           && strictFalseValue(review, "formal_task_permission") && strictFalseValue(review, "canonical_permission")
           && strictFalseValue(review, "field_recovery_permission");
}

// A candidate without evidence is refused, since grounding starts from its citations and would
// have nothing to follow.
bool isGradingRuleCandidate(const Json& candidate)
{
    return stringValue(candidate, "contract") == QLatin1String("assessment-source-attribute-candidate-1")
           && stringValue(candidate, "fact_type") == QLatin1String("GRADING_RULE")
           && strictFalseValue(candidate, "formal_task_permission")
           && strictFalseValue(candidate, "canonical_permission") && !dictionaryArrayValue(candidate, "evidence").empty();
}

bool isCategoryWeightCitation(const Json& entry)
{
    const QString relation = stringValue(entry, "relation_type");
    const QStringList identity = citationIdentity(entry);
    // One empty part of the identity is enough to refuse the citation, because it could then not
    // name a definite place in a source.
    return stringValue(entry, "field") == QLatin1String("category_weight")
           && (relation == QLatin1String("DIRECT") || relation == QLatin1String("EXPLICIT_SAME_CATEGORY"))
           && !stringValue(entry, "excerpt").isEmpty()
           && std::none_of(identity.begin(), identity.end(), [](const QString& text) { return text.isEmpty(); });
}

// The first current, read saved source review of the course at the
// citation whose excerpt holds the cited text.
std::optional<Json> groundingSavedReview(const JsonList& savedReviews, const QString& courseID, const Json& entry)
{
    const QString excerpt = stringValue(entry, "excerpt");
    for (const Json& review : savedReviews) {
        // Containment is enough for the excerpt: a review that holds a whole paragraph grounds a
        // citation of one sentence in it. The place must still match in full, so the same sentence
        // found elsewhere does not count.
        if (stringValue(review, "course_id") == courseID && readsLenientTrue(review, "fresh")
            && stringValue(review, "read_status") == kSuccessWithContent
            && savedReviewCitation(review) == citationIdentity(entry)
            && stringValue(review, "excerpt").contains(excerpt))
            return review;
    }
    return std::nullopt;
}

// Walks from candidate to citation to saved review, and keeps a review only if the source's health
// is fresh and the review's own attributes support the shared rule. The order in which reviews are
// found here becomes the order of attributes within each item.
JsonList groundingSavedReviews(const Json& document, const Json& review)
{
    const JsonList savedReviews = dictionaryArrayValue(document, "saved_source_reviews");
    const JsonList health = dictionaryArrayValue(document, "source_health");
    const JsonList reviewAttributes = dictionaryArrayValue(review, "attributes");
    JsonList grounding;
    for (const Json& candidate : dictionaryArrayValue(document, "source_attributes")) {
        if (!isGradingRuleCandidate(candidate))
            continue;
        for (const Json& entry : dictionaryArrayValue(candidate, "evidence")) {
            if (!isCategoryWeightCitation(entry))
                continue;
            const std::optional<Json> found =
                groundingSavedReview(savedReviews, stringValue(candidate, "course_id"), entry);
            // The order of these tests matters: found is dereferenced in the last one, so the
            // empty case has to be ruled out first. A citation that fails is dropped without
            // trying another saved review for it.
            if (!found || !hasFreshSourceHealth(health, entry)
                || !hasSupportedSharedRule(reviewAttributes, candidate, entry, *found))
                continue;
            // Two citations may lead to the same source; collecting it twice would give every
            // matching item the same context twice.
            if (!hasCollectedReviewForSource(grounding, *found, entry))
                grounding.push_back(*found);
        }
    }
    return grounding;
}

bool isSettledCourseAction(const Json& item)
{
    if (stringValue(item, "kind_candidate") != QLatin1String("COURSE_ACTION"))
        return false;
    // One raised flag is enough to hold the item back, so context is not attached to an action
    // whose source or reading is still open.
    for (const char* flag : {"source_gap", "source_stale", "source_change_pending", "interpretation_policy_pending"})
        if (readsLenientTrue(item, flag))
            return false;
    return true;
}

bool reviewTiesItemToRule(const JsonList& reviewAttributes, const QString& itemID)
{
    return std::any_of(reviewAttributes.begin(), reviewAttributes.end(), [&](const Json& attribute) {
        const QString kind = stringValue(attribute, "kind");
        // The owner list must be exactly this one item. For item A, an attribute owned by [A]
        // counts, while one owned by [A, B] does not, nor does a missing list.
        return stringArrayValue(attribute, "owner_member_ids") == std::optional<QStringList>(QStringList{itemID})
               && (kind == QLatin1String("SEMANTIC_SHARED_RULE") || kind == QLatin1String("SOURCE_REQUIREMENT"));
    });
}

Json groundingSource(const Json& savedReview)
{
    // The saved review's "source_version" is stored here as "version", the key that citations use.
    return Json{{"source_id", stdStringValue(savedReview, "source_id")},
                {"version", stdStringValue(savedReview, "source_version")},
                {"evidence_id", stdStringValue(savedReview, "evidence_id")},
                {"location_id", stdStringValue(savedReview, "location_id")},
                {"excerpt", stdStringValue(savedReview, "excerpt")},
                {"source_url", stdStringValue(savedReview, "source_url")},
                {"observed_at", stdStringValue(savedReview, "observed_at")}};
}

Json sharedRuleContextAttribute(const Json& item, const Json& savedReview, Json source)
{
    // The quote is the saved review's whole excerpt, not just the cited part of it. The null unit
    // and the entry under source_unknowns keep a reader from taking the rule's percentage as this
    // item's own weight.
    return Json{{"contract", "located-assessment-source-attribute-1"},
                {"course_id", stdStringValue(item, "course_id")},
                {"kind", "SEMANTIC_COURSE_RULE_CONTEXT"},
                {"role", "CONTEXT"},
                {"unit", nullptr},
                {"source_context_only", true},
                {"course_rule_self", false},
                {"quote", stdStringValue(savedReview, "excerpt")},
                {"source", std::move(source)},
                {"owner_name", "课程评分来源上下文"},
                {"owner_member_ids", Json::array({stdStringValue(item, "id")})},
                {"state", "OWNED_ASSESSMENT_METADATA"},
                {"relation_type", "CONTEXT"},
                {"source_context", Json::array()},
                {"exceptions", Json::array()},
                {"source_unknowns", Json::array({"本项类别归属与单项权重尚未由此上下文判定"})},
                {"personal_scope", "UNKNOWN"},
                {"individual_weight_distributed", false},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

} // namespace

JsonList sharedRuleAssessmentAttributes(const Json& document, const Json& review)
{
    if (!isCompletePermissionFreeReview(review))
        return {};
    const JsonList grounding = groundingSavedReviews(document, review);
    const JsonList reviewAttributes = dictionaryArrayValue(review, "attributes");
    const JsonList existing = dictionaryArrayValue(document, "validated_assessment_source_attributes");
    JsonList attributes;
    for (const Json& item : dictionaryArrayValue(document, "items")) {
        const QString itemID = stringValue(item, "id");
        if (!isSettledCourseAction(item) || !reviewTiesItemToRule(reviewAttributes, itemID))
            continue;
        for (const Json& savedReview : grounding) {
            if (stringValue(savedReview, "course_id") != stringValue(item, "course_id"))
                continue;
            Json source = groundingSource(savedReview);
            // Only attributes already in the document are looked up, which makes a repeated run
            // add nothing new; repeats within this run are prevented by the grounding list. The
            // source is moved only after this test has read it.
            if (!hasOwnedAttributeForSource(existing, itemID, source, savedReview))
                attributes.push_back(sharedRuleContextAttribute(item, savedReview, std::move(source)));
        }
    }
    return attributes;
}

} // namespace fw
