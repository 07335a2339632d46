/*
 * Replays a saved reference selection and checks that it yields the response stored with the
 * association. The record's keys and contract strings and the hashes of payload and proof are
 * checked first. The catalog is then rebuilt from those two inputs and must match its own pin, and
 * the raw response must match its hash. Only then are the chosen ids in each relationship swapped
 * for catalog references and the result compared as a whole with the original response.
 */
#include "member_owned_reference_selection.h"

#include "canonical_json.h"
#include "core/json_equality.h"
#include "member_owned_reference_catalog.h"

#include <QSet>
#include <map>
#include <set>

namespace fw {
namespace {

// Required in three places: the record's contract, the envelope's wire_version and the raw
// response's selection_contract.
const char* const kSelectionContract = "member-owned-reference-selection-1";

// Replaces each side's reference ids by the catalog's rendered references;
// false when a side or dimension is malformed or names a reference it may
// not own.
bool reconcileRelationship(Json& relationship, const std::map<std::string, Json>& references)
{
    const QString kind = stringValue(relationship, "occurrence_kind");
    for (const char* side : {"left", "right"}) {
        const std::string proofKey = std::string(side) + "_proof";
        const Json* found = member(relationship, proofKey);
        if (!found || !found->is_object() || found->empty())
            return false;
        // A copy is edited and written back only once all four dimensions of the side pass. A
        // failure on the right side still leaves the left one rewritten, so the caller must drop
        // the relationship on false.
        Json proof = *found;
        const QString owner = stringValue(relationship, side);
        for (const char* name : {"object", "action", "time", "context"}) {
            // The contains test comes first because operator[] on a mutable object would insert a
            // missing key as null.
            Json* dimension = proof.contains(name) ? &proof[name] : nullptr;
            if (!dimension || !dimension->is_object() || dimension->empty())
                return false;
            const auto ids = stringArrayValue(*dimension, "refs");
            if (!ids)
                return false;
            const QStringList allowed = allowedReferenceFields(QString::fromLatin1(name), kind);
            QSet<QString> seen;
            Json rendered = Json::array();
            for (const QString& id : *ids) {
                // An id may appear once within a dimension; the same id may still serve another
                // dimension, since the set is made anew for each.
                if (seen.contains(id))
                    return false;
                seen.insert(id);
                const auto reference = references.find(id.toStdString());
                // The reference must exist in the catalog, belong to the candidate named on this
                // side, and come from a field the dimension permits.
                if (reference == references.end() || stringValue(reference->second, "candidate") != owner
                    || !allowed.contains(stringValue(reference->second, "field")))
                    return false;
                // Only these five keys reach the response; the reference's id and candidate are
                // dropped, and a key it lacks becomes null.
                Json projected = Json::object();
                for (const char* key : {"block", "quote", "field", "start", "end"})
                    projected[key] = reference->second.value(key, Json());
                rendered.push_back(std::move(projected));
            }
            (*dimension)["refs"] = std::move(rendered);
        }
        relationship[proofKey] = std::move(proof);
    }
    return true;
}

} // namespace

// For the action dimension, LISTED_INSTANCE gives requirement, period_action_time and name, while
// any other kind gives just the first two. The kind has no effect on the other dimensions, and an
// unrecognised dimension falls through to context.
QStringList allowedReferenceFields(const QString& dimension, const QString& occurrenceKind)
{
    if (dimension == QLatin1String("object"))
        return {QStringLiteral("name")};
    if (dimension == QLatin1String("action")) {
        QStringList fields{QStringLiteral("requirement"), QStringLiteral("period_action_time")};
        if (occurrenceKind == QLatin1String("LISTED_INSTANCE"))
            fields << QStringLiteral("name");
        return fields;
    }
    if (dimension == QLatin1String("time"))
        return {QStringLiteral("date"), QStringLiteral("date_type"), QStringLiteral("session"),
                QStringLiteral("start_time"), QStringLiteral("end_time"), QStringLiteral("period_action_time")};
    return {QStringLiteral("context")};
}

bool validateMemberOwnedReferenceSelection(const Json& envelope, const Json& payload, const Json& proof,
                                           const Json& originalResponse)
{
    const Json* record = member(envelope, "reference_selection");
    if (!record || !record->is_object())
        return false;
    static const std::set<std::string> keys{"contract",       "raw_response_utf8", "raw_response_sha256",
                                            "source_proof_sha256", "catalog_sha256", "quote_origin"};
    // Comparing whole key sets rejects an extra key as well as a missing one.
    std::set<std::string> present;
    for (const auto& [key, value] : record->items())
        present.insert(key);
    if (present != keys || stringValue(*record, "contract") != QLatin1String(kSelectionContract)
        || stringValue(envelope, "wire_version") != QLatin1String(kSelectionContract)
        || stringValue(*record, "quote_origin")
               != QLatin1String("CODE_RENDERED_FROZEN_MEMBER_OWNED_REFERENCES_NOT_MODEL_QUOTES")
        || !pinMatches(stringValue(envelope, "source_input_sha256"), canonicalJSONSHA256(payload))
        || !pinMatches(stringValue(*record, "source_proof_sha256"), canonicalJSONSHA256(proof)))
        return false;
    // The record carries just the catalog's hash, so the catalog itself has to be rebuilt from the
    // payload and proof pinned above.
    const std::optional<Json> catalog = memberOwnedReferenceCatalog(payload, proof);
    if (!catalog || !pinMatches(stringValue(*record, "catalog_sha256"), canonicalJSONSHA256(*catalog)))
        return false;
    // The hash covers the UTF-8 bytes of the stored text, so it is checked before the text is
    // parsed.
    const QByteArray raw = stringValue(*record, "raw_response_utf8").toUtf8();
    if (sha256Hex(raw) != stringValue(*record, "raw_response_sha256"))
        return false;
    std::optional<Json> response = parseJsonObject(raw);
    if (!response || stringValue(*response, "selection_contract") != QLatin1String(kSelectionContract))
        return false;
    const Json* facts = member(*response, "facts");
    if (!facts || !facts->is_array() || facts->size() != 1 || !(*facts)[0].is_object()
        || stringValue((*facts)[0], "record_type") != QLatin1String("RECONCILIATION_REVIEW"))
        return false;
    std::map<std::string, Json> references;
    for (const Json& reference : dictionaryArrayValue(*catalog, "references"))
        references[stdStringValue(reference, "id")] = reference;
    // The marker belongs to the selection form alone; left in place it would take part in the
    // final comparison.
    response->erase("selection_contract");
    Json fact = (*facts)[0];
    Json reconciled = Json::array();
    for (Json relationship : dictionaryArrayValue(fact, "relationships")) {
        if (!reconcileRelationship(relationship, references))
            return false;
        reconciled.push_back(std::move(relationship));
    }
    // Nothing but the relationships is replaced, so all other content of the raw response must
    // already equal the original.
    fact["relationships"] = std::move(reconciled);
    (*response)["facts"] = Json::array({std::move(fact)});
    return jsonValuesEqual(*response, originalResponse);
}

} // namespace fw
