/*
 * Decides whether a relationship proposed by a model response may stand although the response
 * asked for more context. validatePerRelationContextReview runs a chain of checks and returns at
 * the first failure, from the original response and its provider state, through the review's input
 * and answer, to the evidence quoted for the one relationship picked by its hash. Hashes tie each
 * stage to the one before, so the later steps may rely on what the earlier ones proved. The
 * helpers read JSON leniently, turning unreadable lists into empty ones, and hold no state apart
 * from one constant object.
 */
#include "per_relation_context_review.h"

#include "canonical_json.h"
#include "core/json_equality.h"
#include "direct_review_records.h"

#include <algorithm>
#include <set>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

QStringList textList(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

bool isText(const Json& record, std::string_view key, const char* expected)
{
    return textOf(record, key) == QLatin1String(expected);
}

// Built once and compared as a whole with the boundary of each entry. Changing a value here makes
// inputs saved with the old boundary fail as unbound.
const Json& fixedAssertionBoundary()
{
    static const Json boundary{{"assertion", "FROZEN_SOURCE_RELATION_ONLY"},
                               {"civil_date_conversion", "NOT_ASSERTED_UNKNOWN"},
                               {"post_snapshot_currentness", "NOT_ASSERTED_UNKNOWN"},
                               {"personal_applicability", "UNKNOWN"},
                               {"completion", "UNKNOWN"},
                               {"field_recovery_permission", false},
                               {"formal_task_permission", false},
                               {"canonical_permission", false}};
    return boundary;
}

// Takes all four answers, including the two that report a gap, because the accounting step asks
// whether a request was answered at all. Whether the answer is good enough is left to
// resolvesWithContext.
bool isResolution(const QString& resolution)
{
    return resolution == QLatin1String("SUFFICIENT_INCLUDED_CONTEXT")
           || resolution == QLatin1String("NOT_REQUIRED_FOR_BOUNDED_ASSERTION")
           || resolution == QLatin1String("MISSING_REQUIRED_CONTEXT")
           || resolution == QLatin1String("UNRESOLVED_DEPENDENCY");
}

bool resolvesWithContext(const QString& resolution)
{
    return resolution == QLatin1String("SUFFICIENT_INCLUDED_CONTEXT")
           || resolution == QLatin1String("NOT_REQUIRED_FOR_BOUNDED_ASSERTION");
}

// Requests must match in number and order: entry 0 carries "Q1" and the first request text. Both
// lists must have the same length, since requestTexts is indexed by the positions of requestIds.
bool requestsBound(const Json& input, const QStringList& requestIds, const QStringList& requestTexts)
{
    const Json* requests = member(input, "requests");
    if (!requests || !requests->is_array() || requests->size() != static_cast<std::size_t>(requestIds.size()))
        return false;
    for (qsizetype i = 0; i < requestIds.size(); ++i) {
        const Json& request = (*requests)[static_cast<std::size_t>(i)];
        if (!request.is_object() || textOf(request, "request_id") != requestIds[i]
            || textOf(request, "text") != requestTexts[i])
            return false;
    }
    return true;
}

// A dependency's evidence present as a list of objects (possibly empty).
std::optional<JsonList> evidenceList(const Json& dependency)
{
    // No value and an empty list mean different things to the caller: missing evidence fails the
    // accounting for every resolution, an empty list just for those that claim to resolve the
    // request.
    const Json* evidence = member(dependency, "evidence");
    if (!evidence)
        return std::nullopt;
    return lenientDocumentList(*evidence);
}

} // namespace

bool hasNonEmptyTexts(const std::vector<std::string_view>& keys, const Json& record)
{
    return std::all_of(keys.begin(), keys.end(), [&](std::string_view key) {
        const Json* value = member(record, key);
        return value && value->is_string() && !textOf(record, key).trimmed().isEmpty();
    });
}

bool isRelationContextEntryBound(const Json& entry, std::size_t position, const JsonList& relationships,
                                 const QStringList& requestIds)
{
    // The order of the conditions matters: the position is tested against the size before
    // relationships[position] is read for the hash.
    const auto index = strictIntValue(member(entry, "proposal_index"));
    const Json* boundary = member(entry, "assertion_boundary");
    const auto ids = stringArrayValue(entry, "request_ids");
    return index && *index == static_cast<std::int64_t>(position) && position < relationships.size()
           && pinMatches(textOf(entry, "proposal_sha256"), sortedJSONSHA256(relationships[position])) && boundary
           && boundary->is_object() && jsonValuesEqual(*boundary, fixedAssertionBoundary())
           && isText(entry, "dependency_state", "PENDING_INDEPENDENT_REVIEW") && ids && *ids == requestIds;
}

bool isAccountingEvidenceItem(const Json& item)
{
    return item.is_object() && item.size() == 2 && hasNonEmptyTexts({"block", "quote"}, item);
}

bool isEvidenceQuoteBound(const Json& item, const std::map<QString, QString>& currentTexts)
{
    // An empty quote has to be refused before the split, which would otherwise cut the text
    // between its characters.
    const QString quote = textOf(item, "quote");
    if (quote.trimmed().isEmpty())
        return false;
    const auto found = currentTexts.find(textOf(item, "block"));
    const QString blockText = found == currentTexts.end() ? QString() : found->second;
    // One occurrence cuts the text into two parts: "xabcx" split by "abc" gives 2, "abcabc" gives
    // 3, and no match gives 1. In "aaa" the quote "aa" counts once, as overlaps are not seen. An
    // unknown block has empty text and so cannot match.
    return blockText.split(quote, Qt::KeepEmptyParts, Qt::CaseSensitive).size() == 2;
}

// The order of the checks is part of the result, because the caller gets the reason of the first
// one that fails. Moving a check changes the reason reported for input with several faults, and
// can take away a guarantee that a later step builds on.
std::optional<QString> validatePerRelationContextReview(const QString& proposalHash, const JsonList& relationships,
                                                        const Json& envelope, const Json& proofBlocks,
                                                        const Json& document, const Json& provenance)
{
    const auto reason = [](const char* text) { return std::optional<QString>(QString::fromLatin1(text)); };
    const Json* responseText = member(envelope, "original_response_utf8");
    const std::optional<Json> response =
        responseText && responseText->is_string() ? parseJsonObject(textOf(envelope, "original_response_utf8").toUtf8())
                                                  : std::nullopt;
    if (!response)
        return reason("ORIGINAL_CONTEXT_RESPONSE_UNBOUND");
    const QStringList requestTexts = textList(*response, "missing_context_requests");
    const qsizetype k = requestTexts.size();
    const bool complete = isText(*response, "interpretation_status", "COMPLETE") && textList(*response, "gaps").isEmpty()
                          && textList(*response, "unprocessed_segments").isEmpty();
    // A complete response without requests needs no review, so provenance is not even looked at.
    if (k == 0 && complete)
        return std::nullopt;
    QStringList requestIds;
    // Ids count from 1 in the order of the requests, so two requests give "Q1" and "Q2". The
    // review input has to use the same ids.
    for (qsizetype i = 1; i <= k; ++i)
        requestIds << QStringLiteral("Q%1").arg(i);

    const Json blocks = proofBlocks.is_object() ? proofBlocks : Json::object();
    const QStringList processed = textList(*response, "processed_segments");
    std::set<QString> blockIds;
    for (const auto& [id, block] : blocks.items())
        blockIds.insert(QString::fromStdString(id));
    // Both the count and the set are compared, because the set hides duplicates: for blocks a and
    // b, the list a, b, b gives the right set but 3 entries instead of 2. Past this point the
    // response is complete and has at least one request, as the other cases have returned.
    if (!complete || static_cast<std::size_t>(processed.size()) != blocks.size()
        || std::set<QString>(processed.begin(), processed.end()) != blockIds)
        return reason("UNPROCESSED_OR_INVALID_ORIGINAL_SCOPE_STOP");

    const Json providerMeta = objectValue(envelope, "provider_meta");
    const auto returnCode = strictIntValue(member(providerMeta, "transport_return_code"));
    // An INCOMPLETE_STOP status can still pass, but it needs an integer return code of 0 and the
    // check on the preserved raw output.
    if (!isText(providerMeta, "status", "SUCCESS")
        && !(isText(providerMeta, "status", "INCOMPLETE_STOP") && returnCode && *returnCode == 0
             && strictBoolValue(providerMeta, "raw_output_preserved")))
        return reason("PROPOSAL_PROVIDER_SUCCESS_REQUIRED");

    const Json* review = member(provenance, "relation_context_review");
    const Json* inputValue = review && review->is_object() ? member(*review, "input") : nullptr;
    if (!inputValue || !inputValue->is_object())
        return reason("INDEPENDENT_RELATION_CONTEXT_REVIEW_REQUIRED");
    const Json& input = *inputValue;
    // Ties the review input to this very response: its source, its rendered text, the provider
    // metadata by hash, and the requests one by one. An input prepared for another response
    // therefore gets the same reason as no input at all.
    if (!isText(input, "contract", "per-relation-context-input-1")
        || textOf(input, "source_input_sha256") != textOf(envelope, "source_input_sha256")
        || textOf(input, "proposal_rendered_response_sha256") != textOf(envelope, "original_response_sha256")
        || !lenientFalseValue(input, "original_complete_comparison_scope")
        || textOf(input, "original_provider_completion_state") != textOf(providerMeta, "status")
        || !pinMatches(textOf(input, "original_provider_meta_sha256"), canonicalJSONSHA256(providerMeta))
        || !requestsBound(input, requestIds, requestTexts))
        return reason("INDEPENDENT_RELATION_CONTEXT_REVIEW_REQUIRED");
    // The two further hashes are compared just when the envelope holds a reference selection;
    // without one this step is skipped.
    const Json* selection = member(envelope, "reference_selection");
    if (selection && selection->is_object()
        && (textOf(input, "source_proof_sha256") != textOf(*selection, "source_proof_sha256")
            || textOf(input, "proposal_first_response_sha256") != textOf(*selection, "raw_response_sha256")))
        return reason("CONTEXT_REVIEW_INPUT_CHANGED");

    const JsonList entries = dictionaryArrayValue(input, "relations");
    // Equal counts come first, then each entry is matched to the relationship at its own position.
    // Entries must therefore be in proposal order, which the lookup of the selected index below
    // depends on.
    bool entriesBound = entries.size() == relationships.size();
    for (std::size_t i = 0; entriesBound && i < entries.size(); ++i)
        entriesBound = isRelationContextEntryBound(entries[i], i, relationships, requestIds);
    if (!entriesBound)
        return reason("CONTEXT_REVIEW_RELATION_UNBOUND");

    const QByteArray reviewBytes = textOf(*review, "response_utf8").toUtf8();
    // The text is parsed after its UTF-8 bytes match the stored hash. A failed provider status, a
    // changed text and unparsable JSON all leave the answer empty and end in the same reason.
    const std::optional<Json> answer = isText(*review, "provider_status", "SUCCESS")
                                               && sha256Hex(reviewBytes) == textOf(*review, "response_sha256")
                                           ? parseJsonObject(reviewBytes)
                                           : std::nullopt;
    // The answer repeats the hash of the input it was given, so an answer to a different input
    // cannot be paired with this one.
    if (!answer || !isText(*answer, "contract", "per-relation-context-review-1")
        || !pinMatches(textOf(*answer, "context_input_sha256"), canonicalJSONSHA256(input))
        || !isText(*answer, "interpretation_status", "COMPLETE"))
        return reason("CONTEXT_REVIEW_INCOMPLETE_OR_UNBOUND");

    const JsonList decisions = dictionaryArrayValue(*answer, "decisions");
    std::vector<std::int64_t> indices;
    for (const Json& decision : decisions) {
        if (const auto index = strictIntValue(member(decision, "proposal_index")))
            indices.push_back(*index);
    }
    // Decisions may come in any order but must cover 0 to n-1 once each. For three relationships,
    // 2, 0, 1 sorts to 0, 1, 2 and passes; 0, 1, 1 fails at the last place. A decision without an
    // integer index leaves the list too short.
    std::sort(indices.begin(), indices.end());
    bool covered = decisions.size() == relationships.size() && indices.size() == relationships.size();
    for (std::size_t i = 0; covered && i < indices.size(); ++i)
        covered = indices[i] == static_cast<std::int64_t>(i);
    const auto selectedEntry = std::find_if(entries.begin(), entries.end(), [&](const Json& entry) {
        return textOf(entry, "proposal_sha256") == proposalHash;
    });
    // The entry's position serves as its proposal index, which holds because the entries were
    // matched by position above. If the hash is not found, the value equals the number of entries
    // and the test below rejects it.
    const std::int64_t selectedIndex = selectedEntry - entries.begin();
    const auto selected = std::find_if(decisions.begin(), decisions.end(), [&](const Json& decision) {
        const auto index = strictIntValue(member(decision, "proposal_index"));
        return index && *index == selectedIndex;
    });
    if (!covered || selectedEntry == entries.end() || selected == decisions.end())
        return reason("CONTEXT_REVIEW_RELATION_COVERAGE");

    // Both sides are sorted the same way, so just the content counts, even though "Q10" sorts
    // before "Q2". A request answered twice or left out makes the lists differ.
    QStringList sortedIds = requestIds;
    sortedIds.sort();
    // Goes through every decision, not just the selected one: a badly accounted answer for one
    // relationship rejects the review for all of them.
    for (const Json& decision : decisions) {
        const JsonList dependencies = dictionaryArrayValue(decision, "dependencies");
        QStringList answered;
        for (const Json& dependency : dependencies)
            answered << textOf(dependency, "request_id");
        answered.sort();
        if (answered != sortedIds)
            return reason("CONTEXT_REVIEW_REQUEST_COVERAGE");
        for (const Json& dependency : dependencies) {
            const QString resolution = textOf(dependency, "resolution");
            const std::optional<JsonList> evidence = evidenceList(dependency);
            // Each answer needs a known resolution, a reason and well-formed evidence. An answer
            // that reports a gap may come with an empty list; one that claims to resolve the
            // request may not.
            if (!isResolution(resolution) || !hasNonEmptyTexts({"reason"}, dependency) || !evidence
                || (resolvesWithContext(resolution) && evidence->empty())
                || !std::all_of(evidence->begin(), evidence->end(), isAccountingEvidenceItem))
                return reason("CONTEXT_REVIEW_REQUEST_ACCOUNTING_INCOMPLETE");
        }
    }
    if (!isText(*selected, "context_sufficiency", "SUFFICIENT_FOR_BOUNDED_RELATION"))
        return reason("RELATION_CONTEXT_NOT_SUFFICIENT");

    // Only text that is currently bound may be quoted.
    const JsonList sourceHealth = dictionaryArrayValue(document, "source_health");
    const JsonList savedReviews = dictionaryArrayValue(document, "saved_source_reviews");
    // Proof blocks that fail the health or review check are left out without a reason of their
    // own. A quote from such a block fails later as unbound evidence.
    std::map<QString, QString> currentTexts;
    for (const auto& [id, value] : blocks.items()) {
        const Json block = value.is_object() ? value : Json::object();
        if (hasCurrentSourceHealth(sourceHealth, block) && hasCurrentBlockReview(savedReviews, block))
            currentTexts[QString::fromStdString(id)] = textOf(block, "text");
    }
    const Json* supplement = member(input, "supplement");
    if (!supplement || !supplement->is_object())
        return reason("CONTEXT_REVIEW_INPUT_CHANGED");
    for (const Json& block : dictionaryArrayValue(*supplement, "blocks")) {
        const QString id = textOf(block, "block");
        // A supplemental block may not reuse the id of a block already admitted, whether from the
        // proof or from the supplement itself, so it cannot replace text under a known id. Its
        // text must also still match the literal hash. Unlike a proof block, one bad supplemental
        // block ends the check.
        if (currentTexts.count(id) || sha256Hex(textOf(block, "text").toUtf8()) != textOf(block, "literal_text_sha256")
            || !hasCurrentSourceHealth(sourceHealth, block))
            return reason("SUPPLEMENTAL_SOURCE_VERSION_CHANGED");
        if (!hasCurrentBlockReview(savedReviews, block))
            return reason("SUPPLEMENTAL_BODY_NOT_CURRENTLY_BOUND");
        currentTexts[id] = textOf(block, "text");
    }
    // From here just the selected relationship counts. Gaps honestly reported for the others
    // passed the accounting above and do no harm, but one in this relationship stops it.
    for (const Json& dependency : dictionaryArrayValue(*selected, "dependencies")) {
        if (!resolvesWithContext(textOf(dependency, "resolution")))
            return reason("REQUIRED_CONTEXT_MISSING_OR_UNRESOLVED");
        const JsonList evidence = evidenceList(dependency).value_or(JsonList());
        if (!hasNonEmptyTexts({"reason"}, dependency) || evidence.empty())
            return reason("CONTEXT_DEPENDENCY_REASONING_REQUIRED");
        for (const Json& item : evidence) {
            if (!isEvidenceQuoteBound(item, currentTexts))
                return reason("CONTEXT_DEPENDENCY_EVIDENCE_UNBOUND");
        }
    }
    if (!hasNonEmptyTexts({"coreference_explanation", "cross_location_reasoning"}, *selected))
        return reason("CONTEXT_DEPENDENCY_REASONING_REQUIRED");
    // Comes last, so a verdict that does not support the action is reported as such after the
    // review itself has proved sound.
    if (!isText(*selected, "verdict", "SUPPORTED_ACTION_OCCURRENCE"))
        return reason("CONTEXT_REVIEW_VERDICT_NOT_SUPPORTED_ACTION");
    return std::nullopt;
}

} // namespace fw
