/*
 * Records are matched to cited text by comparing identifying fields exactly, with empty fields
 * refused wherever they could pass for agreement. The functions are independent and keep no state;
 * the backing check builds on the identity list.
 */
#include "citation_identity.h"

namespace fw {

QStringList citationIdentity(const Json& record)
{
    return stringValues(record, {"source_id", "version", "evidence_id", "location_id"});
}

Json citationRecord(const Json& entry)
{
    const auto copied = [&](std::string_view key) {
        const Json* value = member(entry, key);
        return value ? *value : Json(nullptr);
    };
    Json record = Json::object();
    for (const char* key : {"source_id", "evidence_id", "location_id", "excerpt", "source_url", "observed_at"})
        record[key] = copied(key);
    // The rename lets citationIdentity read the new record, since it looks for version.
    record["version"] = copied("source_version");
    return record;
}

// Being a set, it compares equal when left and right are swapped.
QSet<QString> pairMemberSet(const Json& decision)
{
    return {stringValue(decision, "left_member_id"), stringValue(decision, "right_member_id")};
}

// The location is not compared, so different places within the same evidence still agree.
bool sharesSourceVersionEvidence(const Json& record, const Json& candidate)
{
    for (const char* key : {"source_id", "version", "evidence_id"}) {
        const QString wanted = stringValue(candidate, key);
        if (wanted.isEmpty() || stringValue(record, key) != wanted)
            return false;
    }
    return true;
}

bool hasReadSourceBacking(const Json& record, const JsonList& provenanceEvidence)
{
    const QStringList identity = citationIdentity(record);
    // Without this, a record lacking a field could match an entry lacking the same one.
    for (const QString& text : identity)
        if (text.isEmpty())
            return false;
    for (const Json& entry : provenanceEvidence)
        if (stringValue(entry, "source_read_status") == QLatin1String("SUCCESS_WITH_CONTENT")
            && citationIdentity(entry) == identity)
            return true;
    return false;
}

bool hasOwnedReference(const QString& field, const QString& quote, const JsonList& ownedReferences,
                       const QString& memberID)
{
    // An empty quote would otherwise match a reference that has no quote.
    if (quote.isEmpty())
        return false;
    for (const Json& reference : ownedReferences)
        if (stringValue(reference, "original_id") == memberID && stringValue(reference, "field") == field
            && stringValue(reference, "quote") == quote)
            return true;
    return false;
}

} // namespace fw
