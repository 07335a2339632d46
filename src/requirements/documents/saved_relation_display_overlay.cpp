/*
 * Decides whether a relation display may be written into the requirements document, and writes one
 * only after projecting it again from the captured official pages. The entry point takes the
 * object under "automatic_relation_display" when there is one, and the pinned file otherwise.
 * displayToCheck applies the permission gates and pairs the display with a digest;
 * displayFitsDocument then compares its user, courses, fingerprints and members with the profile
 * and the document. The pages are read only once both have passed. A refusal up to that point ends
 * in one gap, while a projection with rejected groups is written and gets a different gap beside
 * it.
 */
#include "saved_relation_display_overlay.h"

#include "saved_review_input.h"
#include "requirements/analysis/relation_display_projection.h"
#include "requirements/analysis/saved_official_text.h"
#include "core/json_equality.h"
#include "requirements/reviews/canonical_json.h"

#include <QSet>
#include <map>

namespace fw {

namespace {

using TextMap = std::map<QString, QString>;

// An object whose every value is a string; nothing for anything else.
std::optional<TextMap> textMap(const Json* value)
{
    // A null pointer counts as no map, so a lookup result can be passed straight in. An empty
    // object is still a map, an empty one, and not a refusal.
    if (!value || !value->is_object())
        return std::nullopt;
    TextMap map;
    for (auto it = value->begin(); it != value->end(); ++it) {
        // One value of another type voids the whole map. Skipping it instead would let a malformed
        // map compare equal to a sound one.
        if (!it->is_string())
            return std::nullopt;
        map[toQString(it.key())] = toQString(it->get<std::string>());
    }
    return map;
}

// The current content version of every source; nothing when a record has
// no id or repeats one.
std::optional<TextMap> currentVersions(const Json& document)
{
    TextMap versions;
    for (const Json& record : dictionaryArrayValue(document, "source_health")) {
        const QString id = stringValue(record, "source_id");
        // The map holds one version per id, so a second record would overwrite the first and the
        // later comparison would depend on the order of the records.
        if (id.isEmpty() || versions.count(id))
            return std::nullopt;
        versions[id] = stringValue(record, "content_version");
    }
    return versions;
}

// Order does not matter but repeats do: ["A","B"] agrees with ["B","A"], while ["A","A"] does not
// agree with ["A"].
bool coursesAgree(const Json& display, const Json& profile)
{
    std::optional<QStringList> shown = stringArrayValue(display, "courses");
    std::optional<QStringList> pinned = stringArrayValue(profile, "courses");
    // No readable list on either side counts as agreement; a list on one side only does not.
    if (!shown || !pinned)
        return !shown && !pinned;
    shown->sort();
    pinned->sort();
    return *shown == *pinned;
}

// Every record has a non-empty text under the key and no two share one.
bool uniqueNonEmpty(const JsonList& records, std::string_view key, QSet<QString>* collected = nullptr)
{
    QSet<QString> seen;
    for (const Json& record : records) {
        const QString text = stringValue(record, key);
        if (text.isEmpty() || seen.contains(text))
            return false;
        seen.insert(text);
    }
    // Handed out only after the last record has passed, so a failed check leaves the caller's set
    // untouched.
    if (collected)
        *collected = seen;
    return true;
}

// The display covers exactly the document's candidates, each once.
bool coversExactlyTheItems(const Json& display, const JsonList& items, const JsonList& candidates,
                           const JsonList& blocks)
{
    QSet<QString> itemIDs;
    if (!uniqueNonEmpty(items, "id", &itemIDs) || !uniqueNonEmpty(candidates, "c")
        || !uniqueNonEmpty(candidates, "original_id") || !uniqueNonEmpty(blocks, "b"))
        return false;
    // A candidate only has to point at some item of the document. The match in both directions is
    // demanded of "member_ids" below.
    for (const Json& candidate : candidates)
        if (!itemIDs.contains(stringValue(candidate, "original_id")))
            return false;
    const std::optional<QStringList> memberIDs = stringArrayValue(display, "member_ids");
    if (!memberIDs)
        return false;
    const QSet<QString> members(memberIDs->begin(), memberIDs->end());
    // The set hides repeats, so its size is held against the list's: a, a, b gives 2 against 3 and
    // fails even if the items are exactly a and b.
    return members.size() == memberIDs->size() && stringSetsEqual(members, itemIDs);
}

void appendGap(Json& document, const char* state)
{
    Json gaps(dictionaryArrayValue(document, "gaps"));
    gaps.push_back(Json{{"state", state}});
    document["gaps"] = std::move(gaps);
}

// The checked display and the digest of the bytes it rests on, or nothing.
struct CheckedDisplay {
    Json display;
    // For an automatic display this is the digest of its sorted form; for a saved one it is the
    // digest of the raw file bytes.
    QString proofDigest;
};

std::optional<CheckedDisplay> displayToCheck(const QString& root, const Json& profile, const Json& document,
                                             const Json& automatic)
{
    // These gates come before the choice of source, so an automatic display has to pass them as
    // well as a saved one.
    if (!lenientBoolValue(profile, "isolated") || !lenientFalseValue(profile, "allow_new_model_calls")
        || !lenientFalseValue(document, "formal_task_permission"))
        return std::nullopt;
    // Once there is an automatic display, the saved file is not a fallback: each failure in this
    // branch refuses outright.
    if (automatic.is_object()) {
        if (!lenientBoolValue(profile, "course_action_candidates"))
            return std::nullopt;
        const std::optional<TextMap> runtime = textMap(member(automatic, "runtime_source_versions"));
        const std::optional<TextMap> current = currentVersions(document);
        // Whole maps are compared, so a source added, removed or changed since the engine ran
        // refuses the display. With s1 at v1 on both sides, a new s2 in the document is enough to
        // fail.
        if (!runtime || !current || *runtime != *current)
            return std::nullopt;
        // The engine's object, written with sorted keys and "/" unescaped:
        // the same digest whatever key order or spacing the engine used.
        const QString digest = sortedJSONSHA256(automatic);
        if (digest.isEmpty())
            return std::nullopt;
        return CheckedDisplay{automatic, digest};
    }
    std::optional<SavedReviewInput> saved =
        readSavedReviewInput(root, profile, "saved_relation_display_read", "saved_relation_display_sha256");
    if (!saved)
        return std::nullopt;
    // Moving the object out leaves the bytes intact, and they are the ones that matched the pin,
    // so this digest equals the pin.
    return CheckedDisplay{std::move(saved->object), sha256Hex(saved->bytes)};
}

bool displayFitsDocument(const Json& display, const Json& profile, const Json& document)
{
    if (stringValue(display, "contract") != QLatin1String("saved-requirement-relation-display-1")
        || !lenientFalseValue(display, "formal_task_permission") || !lenientFalseValue(display, "canonical_permission")
        || stringValue(display, "user") != stringValue(profile, "user") || !coursesAgree(display, profile))
        return false;
    // The caller later dereferences these three members without a null test, so this check is what
    // makes that valid.
    for (const char* key : {"payload", "projection", "context"}) {
        const Json* value = member(display, key);
        if (!value || !value->is_object())
            return false;
    }
    const std::optional<TextMap> pinned = textMap(member(display, "source_input_fingerprints"));
    // Document fingerprints that do not form a text map are treated as empty, and then only a
    // display that pins an empty map matches. A display with no such map is refused.
    const TextMap fingerprints = textMap(member(document, "input_fingerprints")).value_or(TextMap());
    if (!pinned || *pinned != fingerprints)
        return false;
    const Json& payload = *member(display, "payload");
    return coversExactlyTheItems(display, dictionaryArrayValue(document, "items"),
                                 dictionaryArrayValue(payload, "candidates"), dictionaryArrayValue(payload, "blocks"));
}

} // namespace

void applySavedRelationDisplay(const QString& root, const Json& profile, Json& document, const QDateTime& referenceTime)
{
    // A gap is stored under a key of the document, so a document that is not an object is left
    // alone without one.
    if (!document.is_object())
        return;
    const Json* automaticValue = member(document, "automatic_relation_display");
    // Anything but an object becomes a null value here, so a malformed automatic entry is treated
    // like an absent one and the saved display may still be used.
    const Json automatic = automaticValue && automaticValue->is_object() ? *automaticValue : Json();
    // With neither source in play there is nothing to verify, so this return adds no gap.
    if (!automatic.is_object() && !lenientBoolValue(profile, "saved_relation_display_enabled"))
        return;
    const std::optional<CheckedDisplay> checked = displayToCheck(root, profile, document, automatic);
    if (!checked || !displayFitsDocument(checked->display, profile, document))
        return appendGap(document, "SAVED_RELATION_DISPLAY_UNVERIFIED_KEEP_MEMBERS");
    const ReadResult<JsonList> pages = readSavedOfficialText(root, document);
    if (!pages)
        return appendGap(document, "SAVED_RELATION_DISPLAY_UNVERIFIED_KEEP_MEMBERS");

    const Json& display = checked->display;
    Json validated = projectRelationDisplayFromCaptures(
        dictionaryArrayValue(document, "items"), dictionaryArrayValue(document, "saved_source_reviews"),
        *member(display, "payload"), *member(display, "projection"), *member(display, "context"), pages.value(),
        referenceTime);
    validated["contract"] = "validated-saved-requirement-relation-display-1";
    validated["proof_input_sha256"] = checked->proofDigest.toStdString();
    // Has to be read before the next line moves `validated` into the document and leaves it
    // without its content.
    const std::optional<QStringList> rejected = stringArrayValue(validated, "rejected_projection_groups");
    document["validated_relation_display"] = std::move(validated);
    // The display stays in the document beside this gap; only the rejected groups lack a current
    // proof.
    if (rejected && !rejected->isEmpty())
        appendGap(document, "SAVED_RELATION_PROOF_NOT_CURRENT_KEEP_MEMBERS");
}

} // namespace fw
