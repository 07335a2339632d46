/*
 * Validates the current saved association in place on the document, then tries each additional
 * batch the profile lists and folds those that hold into the same results. A batch runs on copies
 * of profile and document, and its lists are gathered in the overlay object's members, to which a
 * rejected batch adds only an outcome. After the whole loop the merged associations, occurrences
 * and adjudications are written back and the occurrence display is rebuilt from them. An exception
 * on the way removes the validated keys and leaves a gap in their place.
 */
#include "source_association_batches_overlay.h"

#include "core/json_equality.h"
#include "requirements/reviews/action_occurrence_groups.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/provisional_source_association.h"

#include <set>

namespace fw {
namespace {

// The six keys a batch input must carry, no more and no fewer. The same keys are later laid over
// the profile copy, so the batch is validated as if it were the profile's own association.
const std::vector<std::string>& savedSourceAssociationInputKeys()
{
    static const std::vector<std::string> keys{"saved_source_association_read",
                                               "saved_source_association_sha256",
                                               "saved_source_adjudication_read",
                                               "saved_source_adjudication_sha256",
                                               "saved_source_adjudication_provenance_read",
                                               "saved_source_adjudication_provenance_sha256"};
    return keys;
}

const char* const kBatchGap = "ADDITIONAL_SOURCE_BATCH_UNVERIFIED_KEEP_MEMBERS";

bool isBooleanTrue(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(true);
}

// The digest of the pins alone: a batch that repeats another's three pins
// is the same review under other paths.
QString pinsDigest(const Json& object)
{
    // A missing pin is stored as null, so the three keys are always there. The digest works on the
    // profile as well as on a batch input, since both use the same key names.
    Json pins = Json::object();
    for (const char* key : {"saved_source_association_sha256", "saved_source_adjudication_sha256",
                            "saved_source_adjudication_provenance_sha256"}) {
        const Json* value = member(object, key);
        pins[key] = value ? *value : Json(nullptr);
    }
    return sortedJSONSHA256(pins);
}

bool hasExactlyTheInputKeys(const Json& input)
{
    std::set<std::string> present;
    for (const auto& [key, value] : input.items())
        present.insert(key);
    const auto& keys = savedSourceAssociationInputKeys();
    return present == std::set<std::string>(keys.begin(), keys.end());
}

bool allInputValuesAreTexts(const Json& input)
{
    for (const std::string& key : savedSourceAssociationInputKeys()) {
        const Json* value = member(input, key);
        if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
            return false;
    }
    return true;
}

void appendBatchGap(Json& document)
{
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    gaps.push_back(Json{{"state", kBatchGap}});
    document["gaps"] = gaps;
}

JsonList concatenated(JsonList first, const JsonList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class BatchOverlay {
public:
    BatchOverlay(const QString& root, const Json& profile, Json& document)
        : m_root(root), m_profile(profile), m_document(document)
    {
    }

    void run()
    {
        // Outcomes from an earlier pass must go first, since the early returns below would
        // otherwise leave them standing.
        m_document.erase("validated_additional_source_association_batches");
        validateProvisionalSourceAssociation(m_root, m_profile, m_document, m_dateRoles);
        // This copy stays as validation left it and seeds the merge later, while the second copy
        // is the one handed to the group builder and written back.
        const JsonList firstAdjudications = dictionaryArrayValue(m_document, "validated_semantic_adjudications");
        JsonList adjudications = firstAdjudications;
        if (const Json* display = member(m_document, "validated_relation_display"); display && display->is_object()) {
            if (const auto built = buildSourceContextReviewGroups(*display, adjudications, m_dateRoles))
                m_document["validated_action_occurrence_display"] = *built;
        }
        // Written back only where the key already exists, so a document without adjudications does
        // not gain an empty list at this point.
        if (m_document.contains("validated_semantic_adjudications"))
            m_document["validated_semantic_adjudications"] = adjudications;
        // Kept as a copy because the display is erased further down and the rebuild starts from
        // it.
        std::optional<Json> firstDisplay;
        if (const Json* display = member(m_document, "validated_action_occurrence_display"); display && display->is_object())
            firstDisplay = *display;

        if (!isBooleanTrue(m_profile, "saved_source_association_enabled")
            || !member(m_profile, "saved_source_association_additional_inputs"))
            return;
        const std::optional<JsonList> inputs = lenientDocumentList(*member(m_profile, "saved_source_association_additional_inputs"));
        const JsonList batches = dictionaryArrayValue(m_document, "additional_source_association_batches");
        // Inputs and batches are paired by position, so with 3 inputs and 2 batches no pairing can
        // be relied on: none is merged, and the first association's results stay as they are
        // beside one gap.
        if (!inputs || inputs->size() != batches.size()) {
            appendBatchGap(m_document);
            return;
        }
        mergeBatches(*inputs, batches, firstAdjudications);
        m_document["validated_additional_source_association_batches"] = m_outcomes;
        // Stays empty when the first validation gave no associations and no batch was merged; the
        // key is then not written.
        if (!m_merged.empty())
            m_document["validated_source_associations"] = m_merged;
        m_document["validated_source_action_occurrences"] = m_occurrences;
        m_document.erase("validated_action_occurrence_display");
        // The rebuild starts from the first occurrence display, or from the relation display when
        // there was none, now with the adjudications and date roles of the merged batches as well.
        std::optional<Json> source = firstDisplay;
        if (const Json* display = member(m_document, "validated_relation_display"); !source && display && display->is_object())
            source = *display;
        if (source) {
            if (const auto built = buildSourceContextReviewGroups(*source, m_adjudications, m_dateRoles))
                m_document["validated_action_occurrence_display"] = *built;
        }
        m_document["validated_semantic_adjudications"] = m_adjudications;
        const bool anyRejected = std::any_of(m_outcomes.begin(), m_outcomes.end(), [](const Json& outcome) {
            return stringValue(outcome, "state") != QLatin1String("CURRENT_PINNED_REVIEW");
        });
        if (anyRejected)
            appendBatchGap(m_document);
    }

private:
    void mergeBatches(const JsonList& inputs, const JsonList& batches, const JsonList& firstAdjudications)
    {
        // Starting with the profile's own pins rejects a batch that merely repeats the first
        // association.
        std::set<QString> seenPins{pinsDigest(m_profile)};
        const Json* merged = member(m_document, "validated_source_associations");
        m_merged = merged && merged->is_object() ? *merged : Json::object();
        m_occurrences = dictionaryArrayValue(m_document, "validated_source_action_occurrences");
        m_adjudications = firstAdjudications;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const Json& input = inputs[i];
            const Json& batch = batches[i];
            const QString inputDigest = sortedJSONSHA256(input);
            const QString pins = pinsDigest(input);
            const Json rejected{{"state", "UNVERIFIED_KEEP_MEMBERS"}, {"input_pins_sha256", inputDigest.toStdString()}};
            const Json* pinsOfBatch = member(batch, "input_pins");
            const Json* association = member(batch, "association");
            const Json* batchAdjudications = member(batch, "adjudications");
            // The batch must be a current review whose recorded input_pins equal the listed input,
            // so one made for other inputs is not used. A rejection here comes before the pins are
            // noted, so it does not by itself block a later input with the same pins.
            if (!hasExactlyTheInputKeys(input) || !allInputValuesAreTexts(input) || seenPins.count(pins)
                || stringValue(batch, "state") != QLatin1String("CURRENT_PINNED_REVIEW") || !pinsOfBatch
                || !pinsOfBatch->is_object() || !jsonValuesEqual(*pinsOfBatch, input) || !association
                || !association->is_object() || !batchAdjudications || !batchAdjudications->is_object()) {
                m_outcomes.push_back(rejected);
                continue;
            }
            // Noted before validation: if this batch then fails, a later one with the same three
            // pins is still rejected as a repeat.
            seenPins.insert(pins);
            Json profileCopy = m_profile;
            profileCopy.erase("saved_source_association_additional_inputs");
            for (const std::string& key : savedSourceAssociationInputKeys()) {
                if (const Json* value = member(input, key))
                    profileCopy[key] = *value;
                else
                    profileCopy.erase(key);
            }
            profileCopy["saved_source_adjudication_enabled"] = true;
            // Copied from the unmerged document, as merged results stay in the members until the
            // loop ends; batches therefore do not see one another's results.
            Json documentCopy = m_document;
            documentCopy["provisional_source_associations"] = *association;
            documentCopy["source_semantic_adjudications"] = *batchAdjudications;
            RelationshipDateRoles batchRoles;
            validateProvisionalSourceAssociation(m_root, profileCopy, documentCopy, batchRoles);
            const Json* validated = member(documentCopy, "validated_source_associations");
            if (!validated || !validated->is_object()) {
                m_outcomes.push_back(rejected);
                continue;
            }
            // Lists are appended without removing duplicates: 3 edges so far and 2 from the batch
            // give 5, the earlier ones first.
            for (const char* key : {"edges", "held", "unresolved", "review_flags"})
                m_merged[key] = concatenated(dictionaryArrayValue(m_merged, key), dictionaryArrayValue(*validated, key));
            m_adjudications = concatenated(m_adjudications, dictionaryArrayValue(documentCopy, "validated_semantic_adjudications"));
            m_occurrences = concatenated(m_occurrences, dictionaryArrayValue(documentCopy, "validated_source_action_occurrences"));
            // On a shared key the later batch's role replaces the earlier one.
            for (const auto& [key, value] : batchRoles)
                m_dateRoles[key] = value;
            m_outcomes.push_back(Json{{"state", "CURRENT_PINNED_REVIEW"},
                                      {"input_pins_sha256", inputDigest.toStdString()},
                                      {"independent_original_response_sha256",
                                       stdStringValue(objectValue(*association, "envelope"), "original_response_sha256")}});
        }
    }

    // These three refer to the caller's objects, which must outlive the overlay; writes to
    // m_document reach the caller at once.
    const QString& m_root;
    const Json& m_profile;
    Json& m_document;
    RelationshipDateRoles m_dateRoles;
    Json m_merged;
    JsonList m_occurrences;
    JsonList m_adjudications;
    // One entry for each input, in input order, whether merged or rejected.
    JsonList m_outcomes;
};

} // namespace

void applyAdditionalSourceAssociationBatches(const QString& root, const Json& profile, Json& document)
{
    // A document that is not an object is left untouched, without even a gap.
    if (!document.is_object())
        return;
    try {
        BatchOverlay(root, profile, document).run();
    } catch (...) {
        // Nothing the saved batches hold may end the document's assembly:
        // an overlay that fails part-way keeps the members apart.
        for (const char* key : {"validated_additional_source_association_batches", "validated_source_associations",
                                "validated_source_action_occurrences", "validated_action_occurrence_display",
                                "validated_semantic_adjudications"})
            document.erase(key);
        appendBatchGap(document);
    }
}

} // namespace fw
