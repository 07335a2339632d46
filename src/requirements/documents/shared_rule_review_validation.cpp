/*
 * Checks a saved review from its embedded texts outwards and then builds the accepted result. The
 * four texts are matched to their hashes and parsed, the proposal's rules and connections are
 * resolved to quotes, and the verifier's decisions are matched one to one with them. Only then are
 * blocks and candidates compared with the current document. The order matters: the result steps
 * index connections and look up rules without further checks, relying on the unique rule ids and
 * gapless indexes established earlier.
 */
#include "shared_rule_review_validation.h"

#include "review_requirements.h"
#include "shared_rule_quotes.h"
#include "shared_rule_review_records.h"
#include "shared_rule_review_results.h"
#include "core/json_equality.h"
#include "core/platform_error.h"
#include "platform/read_error.h"
#include "requirements/reviews/member_owned_reference_catalog.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

QString dataSHA256Hex(const QString& text)
{
    return sha256Hex(text.toUtf8());
}

// The list must already be known to hold texts: get throws its own type error on another kind of
// value, not the review error.
QStringList texts(const Json& list)
{
    QStringList result;
    for (const Json& element : list)
        result.append(toQString(element.get<std::string>()));
    return result;
}

QStringList requiredTexts(const Json& record, std::string_view key)
{
    return texts(requireReviewField(record, key, ReviewFieldType::TextList));
}

JsonList requiredObjects(const Json& record, std::string_view key)
{
    const Json& list = requireReviewField(record, key, ReviewFieldType::ObjectList);
    return JsonList(list.begin(), list.end());
}

// A set drops duplicates, so a smaller size means a repeat: a, b, a gives 2 against 3. An empty
// list has none.
bool hasRepeats(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end()).size() != list.size();
}

bool nonBlank(const Json& record, std::string_view key)
{
    return !stringValue(record, key).trimmed().isEmpty();
}

// The four embedded documents, each pinned by the SHA-256 of its UTF-8 text.
struct EmbeddedDocuments {
    // Holds the course_id, the blocks with their b ids, and the candidates.
    Json payload;
    // Its blocks object is keyed by the same block ids and holds the source, version, observation
    // time and text of each.
    Json proof;
    Json proposal;
    Json verifier;
};

// Finds the text and its pin by adding _utf8 and _sha256 to the name, so payload reads
// payload_utf8 and payload_sha256. The hash is compared before parsing, so a changed text fails as
// a broken pin and does not reach the parser.
Json embeddedDocument(const Json& review, const std::string& name)
{
    const Json* text = member(review, name + "_utf8");
    requireReviewCondition(text && text->is_string());
    // The pin covers the text's own UTF-8 bytes, exactly as stored.
    const QByteArray utf8 = QByteArray::fromStdString(text->get<std::string>());
    requireReviewCondition(sha256Hex(utf8) == stringValue(review, name + "_sha256"));
    std::optional<Json> parsed = parseJsonValue(utf8);
    if (!parsed)
        throw PlatformError(fileReadErrorDomain, jsonReadCorruptCode);
    requireReviewCondition(parsed->is_object());
    return std::move(*parsed);
}

// Returns a copy of the first match, or a null value when none matches; callers either test
// is_object or have already proved that a match exists.
Json firstWithText(const JsonList& records, std::string_view key, const QString& text)
{
    for (const Json& record : records)
        if (stringValue(record, key) == text)
            return record;
    return Json();
}

// Every payload block is quoted exactly, read with content, fresh by its
// source's threshold at the display's reference time, and backed by a
// fresh saved source review of the course.
void requireFreshBlocks(const Json& payload, const JsonList& payloadBlocks, const Json& proofBlocks,
                        const Json& document)
{
    const JsonList health = dictionaryArrayValue(document, "source_health");
    const JsonList savedReviews = dictionaryArrayValue(document, "saved_source_reviews");
    for (const Json& block : payloadBlocks) {
        const Json& proofBlock = requireReviewObject(member(proofBlocks, stdStringValue(block, "b")));
        const Json record = firstWithText(health, "source_id", stringValue(proofBlock, "source_id"));
        requireReviewCondition(record.is_object());
        const auto reference = parseReviewTime(stringValue(document, "display_reference_time"));
        const auto observed = parseReviewTime(stringValue(proofBlock, "observed_at"));
        requireReviewCondition(reference && observed);
        const auto threshold = strictNumberValue(record, "freshness_threshold_seconds");
        requireReviewCondition(threshold.has_value());
        // Positive when the block was observed before the reference time. Observed at 12:00:00
        // with a reference of 12:10:00 gives 600 seconds, which passes a threshold of 600 and
        // fails one of 599. An observation later than the reference is refused, as is a threshold
        // of zero or above 604800 seconds.
        const double age = static_cast<double>(observed->msecsTo(*reference)) / 1000.0;
        requireReviewCondition(0 < *threshold && *threshold <= 604800 && 0 <= age && age <= *threshold);
        const QString text = stringValue(block, "text");
        // Ties three records together: payload and proof must carry the same text, the proof's
        // hash must fit that text, and the health record must still show the version the proof was
        // taken from. A source that has moved to another content version fails here even when its
        // age is within the threshold.
        requireReviewCondition(stringValue(proofBlock, "text") == text
                               && stringValue(proofBlock, "literal_text_sha256") == dataSHA256Hex(text)
                               && stringValue(record, "content_version") == stringValue(proofBlock, "source_version")
                               && stringValue(record, "read_status") == QLatin1String("SUCCESS_WITH_CONTENT")
                               && lenientBoolValue(record, "fresh"));
        requireReviewCondition(hasFreshBlockRow(savedReviews, payload, proofBlock, block));
    }
}

// Every payload candidate is a current, readable item of the document whose
// own evidence quotes each field proof at its proof block.
void requireCurrentCandidates(const JsonList& candidates, const Json& proofBlocks, const Json& document)
{
    const JsonList items = dictionaryArrayValue(document, "items");
    for (const Json& candidate : candidates) {
        const Json item = firstWithText(items, "id", stringValue(candidate, "original_id"));
        requireReviewCondition(item.is_object());
        // A candidate whose item has since changed its name or course refuses the review, as does
        // an item marked as having a source gap or a stale source.
        requireReviewCondition(stringValue(item, "course_id") == stringValue(candidate, "course_id")
                               && stringValue(item, "name") == stringValue(candidate, "name")
                               && !lenientBoolValue(item, "source_gap") && !lenientBoolValue(item, "source_stale"));
        const JsonList evidence = dictionaryArrayValue(item, "evidence");
        for (const Json& fieldProof : requiredObjects(candidate, "field_proof")) {
            const Json& proofBlock = requireReviewObject(member(proofBlocks, stdStringValue(fieldProof, "block")));
            requireReviewCondition(hasQuoteCitation(evidence, fieldProof, proofBlock));
        }
    }
}

// The two kinds of decision differ only in how they name their target, a rule by id and a
// connection by index. The key set is exact, so an extra key fails as well as a missing one.
void requireDecision(const Json& decision, bool isRule, const QStringList& blockIDs)
{
    if (isRule)
        requireExactKeys(decision, {"rule", "verdict", "reason", "source_refs"});
    else
        requireExactKeys(decision, {"index", "verdict", "reason", "source_refs"});
    const QStringList refs = requiredTexts(decision, "source_refs");
    static const QStringList verdicts{"SUPPORTED", "UNRESOLVED", "CONTRADICTED", "MISSING_REQUIRED_CONTEXT"};
    const QString verdict = stringValue(decision, "verdict");
    // SUPPORTED needs at least one cited block, while the other three verdicts may cite none.
    // Whatever is cited must be a block of the payload.
    requireReviewCondition(verdicts.contains(verdict) && nonBlank(decision, "reason") && allContainedIn(refs, blockIDs)
                           && (verdict != QLatin1String("SUPPORTED") || !refs.isEmpty()));
}

} // namespace

Json validateSharedRuleReview(const Json& review, const Json& document)
{
    // Embedded texts.
    const EmbeddedDocuments embedded{embeddedDocument(review, "payload"), embeddedDocument(review, "proof"),
                                     embeddedDocument(review, "proposal"), embeddedDocument(review, "verifier")};
    const Json& payload = embedded.payload;
    const Json& proposal = embedded.proposal;
    const Json& verifier = embedded.verifier;
    requireReviewCondition(stringValue(review, "contract") == QLatin1String("source-shared-rule-membership-1"));

    // Proposal and blocks.
    requireExactKeys(proposal,
                     {"contract", "status", "processed_blocks", "missing_sources", "unresolved", "rules", "connections"});
    requireReviewCondition(stringValue(proposal, "contract") == QLatin1String("source-shared-rule-membership-1")
                           && stringValue(proposal, "status") == QLatin1String("COMPLETE"));
    const JsonList payloadBlocks = requiredObjects(payload, "blocks");
    const JsonList candidates = requiredObjects(payload, "candidates");
    const Json& proofBlocks = requireReviewObject(member(embedded.proof, "blocks"));
    QStringList blockIDs;
    for (const Json& block : payloadBlocks)
        blockIDs.append(stringValue(block, "b"));
    const QStringList processed = requiredTexts(proposal, "processed_blocks");
    // The proposal must account for each block exactly once, in whatever order: for blocks b1 and
    // b2, processed b2, b1 passes, while b1 alone or b1, b2, b2 fails.
    requireReviewCondition(!hasRepeats(blockIDs)
                           && stringSetsEqual(QSet<QString>(processed.begin(), processed.end()),
                                              QSet<QString>(blockIDs.begin(), blockIDs.end()))
                           && !hasRepeats(processed));
    const Json& missingSources = requireReviewField(proposal, "missing_sources", ReviewFieldType::TextList);
    const Json& unresolved = requireReviewField(proposal, "unresolved", ReviewFieldType::TextList);
    const std::optional<Json> catalog = memberOwnedReferenceCatalog(payload, embedded.proof);
    requireReviewCondition(catalog.has_value());
    const JsonList references = dictionaryArrayValue(*catalog, "references");

    // Rules.
    JsonList rules;
    QStringList ruleIDs;
    for (const Json& rule : requiredObjects(proposal, "rules")) {
        requireExactKeys(rule, {"id", "title", "kind", "source_refs", "details", "unknowns", "personal_applicability",
                                "completion"});
        requireReviewCondition(nonBlank(rule, "id") && nonBlank(rule, "title")
                               && QStringList{"POLICY", "SERIES", "CONTEXT"}.contains(stringValue(rule, "kind"))
                               && stringValue(rule, "personal_applicability") == QLatin1String("UNKNOWN")
                               && stringValue(rule, "completion") == QLatin1String("UNKNOWN"));
        requireReviewField(rule, "unknowns", ReviewFieldType::TextList);
        const JsonList quotes = quotedSourceBlocks(requiredTexts(rule, "source_refs"), payloadBlocks, proofBlocks);
        const JsonList details = resolveDetailSourceQuotes(requiredObjects(rule, "details"), payloadBlocks, proofBlocks);
        // The validated copy gains source_quotes and has its details replaced by the resolved
        // ones, whose quotes the result records are built from. The proposal itself stays
        // unchanged.
        Json validated = rule;
        validated["source_quotes"] = quotes;
        validated["details"] = details;
        ruleIDs.append(stringValue(rule, "id"));
        rules.push_back(std::move(validated));
    }
    // Connections and verdicts name rules by id, and lookups take the first match, so a repeated
    // id could tie them to the wrong rule.
    requireReviewCondition(!hasRepeats(ruleIDs));

    // Connections.
    JsonList connections;
    QSet<QStringList> seen;
    const JsonList proposed = requiredObjects(proposal, "connections");
    for (std::size_t index = 0; index < proposed.size(); ++index) {
        const Json& connection = proposed[index];
        requireExactKeys(connection, {"kind", "rule", "member", "member_refs", "source_refs"});
        // The order of the keys fixes the positions used below: triple[0] is the kind, triple[1]
        // the rule id. The whole triple identifies the connection, so one member may be both
        // MEMBER_OF and APPLIES_TO the same rule, but not the same kind twice.
        const QStringList triple = stringValues(connection, {"kind", "rule", "member"});
        requireReviewCondition(QStringList{"MEMBER_OF", "APPLIES_TO"}.contains(triple[0]) && ruleIDs.contains(triple[1])
                               && !seen.contains(triple));
        seen.insert(triple);
        const std::optional<Json> candidate = candidateForDecisionMember(candidates, triple);
        requireReviewCondition(candidate.has_value());
        const QStringList memberRefs = requiredTexts(connection, "member_refs");
        requireReviewCondition(!memberRefs.isEmpty() && !hasRepeats(memberRefs));
        Json memberQuotes = Json::array();
        bool quotesName = false;
        for (const QString& id : memberRefs) {
            Json quote = memberReference(id, references, triple);
            quotesName = quotesName || stringValue(quote, "field") == QLatin1String("name");
            memberQuotes.push_back(std::move(quote));
        }
        // At least one quote must come from the member's name field; quotes of other fields alone
        // are not enough.
        requireReviewCondition(quotesName);
        const JsonList sourceQuotes = quotedSourceBlocks(requiredTexts(connection, "source_refs"), payloadBlocks, proofBlocks);
        Json record = connection;
        // The position in the proposal becomes the index by which the verifier's decisions refer
        // to the connection.
        record["index"] = index;
        record["member_id"] = stdStringValue(*candidate, "original_id");
        record["member_quotes"] = std::move(memberQuotes);
        record["source_quotes"] = sourceQuotes;
        connections.push_back(std::move(record));
    }

    // Verifier and provenance.
    requireExactKeys(verifier,
                     {"contract", "input_sha256", "proposal_sha256", "status", "rule_decisions", "connection_decisions"});
    const QString payloadPin = stringValue(review, "payload_sha256");
    const QString proposalPin = stringValue(review, "proposal_sha256");
    // embeddedDocument has already matched both pins to the stored texts, so equal hashes here
    // show that the verifier names exactly this payload and this proposal as what it judged.
    requireReviewCondition(stringValue(verifier, "contract") == QLatin1String("independent-shared-rule-review-1")
                           && stringValue(verifier, "status") == QLatin1String("COMPLETE")
                           && stringValue(verifier, "input_sha256") == payloadPin
                           && stringValue(verifier, "proposal_sha256") == proposalPin);
    const Json& provenance = requireReviewObject(member(review, "provenance"));
    const auto tools = strictNumberValue(provenance, "verifier_tools");
    // Provenance must repeat the pins of the payload, proposal and verifier texts and report zero
    // verifier tools; a missing tool count is refused, not read as zero.
    requireReviewCondition(QStringList{"EVALUATION_FIXTURE", "AI_INDEPENDENT_VERIFIER"}.contains(
                               stringValue(provenance, "mode"))
                           && stringValue(provenance, "proposal_first_response_sha256") == proposalPin
                           && stringValue(provenance, "verifier_first_response_sha256")
                                  == stringValue(review, "verifier_sha256")
                           && stringValue(provenance, "input_sha256") == payloadPin
                           && stringValue(provenance, "verifier_provider_status") == QLatin1String("SUCCESS")
                           && tools && *tools == 0 && !stringValue(provenance, "verifier_invocation_sha256").isEmpty());

    // Decisions.
    const JsonList ruleDecisions = requiredObjects(verifier, "rule_decisions");
    const JsonList connectionDecisions = requiredObjects(verifier, "connection_decisions");
    QStringList decidedRules;
    for (const Json& decision : ruleDecisions)
        decidedRules.append(stringValue(decision, "rule"));
    // Sorted copies are compared so that order is free but count is not. As rule ids are unique, a
    // rule left undecided, decided twice or unknown to the proposal makes the lists differ.
    QStringList sortedRuleIDs = ruleIDs;
    decidedRules.sort();
    sortedRuleIDs.sort();
    requireReviewCondition(decidedRules == sortedRuleIDs);
    std::vector<std::int64_t> indexes;
    for (const Json& decision : connectionDecisions) {
        const Json* index = member(decision, "index");
        requireReviewCondition(index && index->is_number_integer() && strictIntValue(index).has_value());
        indexes.push_back(strictIntValue(index).value_or(-1));
    }
    // After sorting, each value must equal its position: 2, 0, 1 becomes 0, 1, 2 and passes, while
    // 0, 0, 2 fails at position 1. Together with the size check below, this gives each connection
    // exactly one decision.
    std::sort(indexes.begin(), indexes.end());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        requireReviewCondition(indexes[i] == static_cast<std::int64_t>(i));
    requireReviewCondition(indexes.size() == connections.size());
    for (const Json& decision : ruleDecisions)
        requireDecision(decision, true, blockIDs);
    for (const Json& decision : connectionDecisions)
        requireDecision(decision, false, blockIDs);

    // Freshness of the cited blocks, then the candidates.
    requireFreshBlocks(payload, payloadBlocks, proofBlocks, document);
    requireCurrentCandidates(candidates, proofBlocks, document);

    // Results.
    Json courseContexts = Json::array();
    // A context depends on the rule's verdict alone, so a supported rule gets one even when its
    // connections are held or it has none.
    for (const Json& rule : rules)
        if (stringValue(firstWithText(ruleDecisions, "rule", stringValue(rule, "id")), "verdict")
            == QLatin1String("SUPPORTED"))
            courseContexts.push_back(sharedRuleCourseContext(payload, rule));
    JsonList attributes;
    Json accepted = Json::array();
    Json held = Json::array();
    for (const Json& decision : connectionDecisions) {
        // The index is known by now to be an integer within the list, so the dereference and the
        // subscript need no check. Accepted and held records follow the order of the verifier's
        // decisions, not that of the proposal.
        const Json& record = connections[static_cast<std::size_t>(*strictIntValue(member(decision, "index")))];
        const QString ruleID = stringValue(record, "rule");
        const Json rule = firstWithText(rules, "id", ruleID);
        const Json ruleDecision = firstWithText(ruleDecisions, "rule", ruleID);
        // Both verdicts count: a SUPPORTED connection to an UNRESOLVED rule is held, and both
        // decisions are kept with it.
        const bool supported = stringValue(decision, "verdict") == QLatin1String("SUPPORTED")
                               && stringValue(ruleDecision, "verdict") == QLatin1String("SUPPORTED");
        if (!supported) {
            held.push_back(heldSharedRuleConnection(record, decision, ruleDecision));
            continue;
        }
        accepted.push_back(record);
        // A MEMBER_OF connection is recorded as accepted but yields no attributes.
        if (stringValue(record, "kind") != QLatin1String("APPLIES_TO"))
            continue;
        // Each attribute embeds its connection record with its unique index, so an equal one can
        // come only from a repeated quote within the same connection.
        for (Json& attribute : sharedRuleAttributes(payload, rule, record))
            if (std::none_of(attributes.begin(), attributes.end(),
                             [&](const Json& existing) { return jsonValuesEqual(existing, attribute); }))
                attributes.push_back(std::move(attribute));
    }
    // The scope, completion and permission values are constants: no verdict, however favourable,
    // changes them.
    return Json{{"attributes", Json(attributes)},
                {"course_contexts", courseContexts},
                {"accepted_connections", accepted},
                {"held_connections", held},
                {"missing_sources", missingSources},
                {"unresolved", unresolved},
                {"source_coverage", "PARTIAL"},
                {"personal_applicability", "UNKNOWN"},
                {"completion", "UNKNOWN"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

} // namespace fw
