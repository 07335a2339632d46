#include "core/json_equality.h"
#include "direct_review_error.h"
#include "direct_review_front.h"
#include "requirements/analysis/evidence_primitives.h"

#include <QSet>

namespace fw {
namespace {

QStringList idList(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& t : texts)
        list.push_back(t.toStdString());
    return list;
}

bool evidenceMatchesBlock(const Json& evidence, const Json& block)
{
    return stringValue(evidence, "source_id") == stringValue(block, "source_id")
           && stringValue(evidence, "version") == stringValue(block, "source_version")
           && stringValue(evidence, "evidence_id") == stringValue(block, "evidence_id")
           && stringValue(evidence, "location_id") == stringValue(block, "location_id");
}

// Each evidence object quotes exactly one current block, once.
bool ownsLiteralEvidence(const Json& evidence, const BlockMap& blocks)
{
    const Json* matched = nullptr;
    int matches = 0;
    for (const auto& [id, block] : blocks) {
        if (evidenceMatchesBlock(evidence, block)) {
            matched = &block;
            ++matches;
        }
    }
    return matches == 1 && occursExactlyOnce(stringValue(evidence, "excerpt"), stringValue(*matched, "text"));
}

JsonList reviewedAttributeBindings(const DirectReviewContext& context, const QStringList& attributeIds)
{
    const QString course = stringValue(context.sourceInput, "course_id");
    const auto inventory =
        uniqueIdentifierIndex(dictionaryArrayValue(context.sourceInput, "source_attribute_inventory"), "candidate_id");
    bool separate = true;
    for (const auto& [candidateId, entry] : inventory)
        separate = separate && !context.candidatesByOriginalId.contains(candidateId);
    for (const QString& id : attributeIds)
        separate = separate && inventory.contains(id);
    directSourceReviewError(separate, "attribute namespace");

    JsonList courseAttributes;
    for (const Json& attribute : dictionaryArrayValue(context.document, "source_attributes")) {
        if (stringValue(attribute, "course_id") == course)
            courseAttributes.push_back(attribute);
    }
    const auto attributes = uniqueIdentifierIndex(courseAttributes, "candidate_id");

    JsonList bindings;
    for (const QString& id : attributeIds) {
        const Json& entry = inventory.at(id);
        const auto attribute = attributes.find(id);
        requireReviewInput(attribute != attributes.end());
        const Json history = objectValue(attribute->second, "candidate_history");
        const JsonList ownedEvidence = dictionaryArrayValue(entry, "owned_source_evidence");
        const JsonList heldEvidence = dictionaryArrayValue(attribute->second, "evidence");
        bool sameEvidence = ownedEvidence.size() == heldEvidence.size();
        for (std::size_t i = 0; sameEvidence && i < heldEvidence.size(); ++i)
            sameEvidence = jsonValuesEqual(ownedEvidence[i], heldEvidence[i]);
        directSourceReviewError(
            platformTextEqual(stringValue(entry, "name"), stringValue(history, "name"))
                && stringValue(entry, "fact_type") == stringValue(history, "fact_type") && !ownedEvidence.empty()
                && sameEvidence,
            "attribute ownership");
        for (const Json& evidence : ownedEvidence)
            directSourceReviewError(ownsLiteralEvidence(evidence, context.blocksById), "attribute literal ownership");
        bindings.push_back(entry);
    }
    return bindings;
}

} // namespace

void checkQuestionCoverage(DirectReviewContext& context)
{
    context.sourceQuestionsById =
        uniqueIdentifierIndex(dictionaryArrayValue(context.sourceInput, "source_questions"), "id");
    context.questionReviews = dictionaryArrayValue(context.report, "question_reviews");
    QSet<QString> answered;
    for (const Json& review : context.questionReviews)
        answered.insert(stringValue(review, "question_id"));
    QSet<QString> asked;
    for (const auto& [id, question] : context.sourceQuestionsById)
        asked.insert(id);
    directSourceReviewError(context.questionReviews.size() == context.sourceQuestionsById.size() && answered == asked,
                            "question coverage");

    for (const Json& review : context.questionReviews) {
        const QStringList raw = idList(review, "reviewed_member_ids");
        const auto question = context.sourceQuestionsById.find(stringValue(review, "question_id"));
        const QStringList existing =
            question == context.sourceQuestionsById.end() ? QStringList() : idList(question->second, "existing_member_ids");
        const QSet<QString> existingSet(existing.begin(), existing.end());
        const QStringList members = textsInSet(raw, existingSet);
        const QStringList attributeIds = textsNotInSet(raw, existingSet);
        directSourceReviewError(QSet<QString>(raw.begin(), raw.end()).size() == raw.size()
                                    && QSet<QString>(members.begin(), members.end()) == existingSet,
                                "member review coverage");
        JsonList bindings;
        if (!attributeIds.isEmpty()) {
            bindings = reviewedAttributeBindings(context, attributeIds);
            context.attributeReviewed = true;
        }
        Json record = Json::object();
        record["question_id"] = stdStringValue(review, "question_id");
        record["raw_reviewed_ids"] = textList(raw);
        record["reviewed_member_ids"] = textList(members);
        record["reviewed_attribute_ids"] = textList(attributeIds);
        record["owned_attribute_bindings"] = Json(bindings);
        context.questionCoverage.push_back(std::move(record));
        for (const QString& id : members)
            context.reviewedMemberIds.insert(id);
    }
}

} // namespace fw
