/*
 * Decides whether two members of an edge come from one and the same written command in a source.
 * Checks on the edge and the pair run first, then sourceCommandBinding puts each member through
 * the same sequence and returns its citation, command text, date and context. Equal bindings on
 * both sides validate the pair. A failed check throws CommandHeld, which the entry point turns
 * into the reason on a record that stays held. The order of checks therefore decides which reason
 * is reported.
 */
#include "owned_source_command_occurrence.h"

#include "core/json_equality.h"
#include "core/regex_search.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/source_date.h"
#include "requirements/analysis/text_comparisons.h"
#include "requirements/documents/citation_identity.h"
#include "source_association_records.h"

#include <QSet>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

// One check's failure: the reason the record is held with.
struct CommandHeld {
    QString reason;
};

// Stops at the first failed condition; validateOwnedSourceCommandOccurrence catches what is thrown
// here.
void holdUnless(bool condition, const QString& reason)
{
    if (!condition)
        throw CommandHeld{reason};
}

// An empty refs list gives a null text rather than an error.
QString firstQuote(const Json& dimension)
{
    const JsonList refs = dictionaryArrayValue(dimension, "refs");
    return refs.empty() ? QString() : textOf(refs.front(), "quote");
}

bool isNonEmptyArray(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_array() && !value->empty();
}

bool hasConflictedField(const Json& member)
{
    const Json verification = objectValue(member, "field_verification");
    for (const auto& [field, value] : verification.items()) {
        const Json entry = value.is_object() ? value : Json::object();
        // Either sign is enough: the CONFLICTED state, or a filled conflicts list under any other
        // state.
        if (textOf(entry, "state") == QLatin1String("CONFLICTED") || isNonEmptyArray(entry, "conflicts"))
            return true;
    }
    return false;
}

bool hasSeriesOrInactivePeriod(const Json& member)
{
    const Json relations = objectValue(member, "semantic_relations");
    if (isNonEmptyArray(relations, "recurrences"))
        return true;
    for (const Json& period : dictionaryArrayValue(relations, "periods")) {
        const QString state = textOf(period, "state");
        // A period without a state is accepted; only a stated value other than ACTIVE counts as
        // inactive.
        if (!state.isEmpty() && state != QLatin1String("ACTIVE"))
            return true;
    }
    return false;
}

bool isNonEmptyText(const Json& record, std::string_view key)
{
    return !textOf(record, key).isEmpty();
}

// The year, month and day the normalized object holds as integers.
std::vector<std::int64_t> integerDateParts(const Json& normalized)
{
    std::vector<std::int64_t> parts;
    // A part that is absent or not an integer is left out, which shortens the list. Year 2026 and
    // month 3 without a day give two parts, and these can never equal the three-part command date.
    for (const char* key : {"year", "month", "day"}) {
        const Json* value = member(normalized, key);
        if (value && value->is_number_integer())
            parts.push_back(value->get<std::int64_t>());
    }
    return parts;
}

// Runs checks 5 to 20 for one member and gives its source command binding.
Json sourceCommandBinding(const Json& member, const Json& dimensions, const QString& side,
                          const JsonList& savedSourceReviews)
{
    // The side is appended to the prefix, giving for example OWN_NAME_CITATION_REQUIRED_left.
    const auto reason = [&](const char* prefix) { return QString::fromLatin1(prefix) + side; };
    holdUnless(textOf(member, "kind_candidate") == QLatin1String("COURSE_ACTION") && !strictBoolValue(member, "source_gap")
                   && !strictBoolValue(member, "source_stale"),
               reason("CURRENT_ACTION_MEMBER_REQUIRED_"));
    holdUnless(!hasConflictedField(member), reason("KNOWN_MEMBER_FIELD_CONTRADICTION_"));
    holdUnless(!hasSeriesOrInactivePeriod(member), reason("SERIES_OR_NONACTIVE_MEMBER_PERIOD_"));
    // Exactly one reference per dimension is demanded, so firstQuote below returns the dimension's
    // only quote.
    for (const char* name : {"object", "action", "time", "context"})
        holdUnless(dictionaryArrayValue(objectValue(dimensions, name), "refs").size() == 1,
                   reason("SINGLE_OWNED_DIMENSION_REQUIRED_"));
    const Json object = objectValue(dimensions, "object");
    const Json action = objectValue(dimensions, "action");
    const QString timeQuote = firstQuote(objectValue(dimensions, "time"));
    const QString contextQuote = firstQuote(objectValue(dimensions, "context"));
    const QString name = textOf(member, "name");
    // The name must stand exactly once in the time quote, so the clause holding the deadline also
    // names the object, and without ambiguity.
    holdUnless(!name.isEmpty() && textOf(object, "label") == name && occursExactlyOnce(name, timeQuote),
               reason("EXPLICIT_NAMED_OBJECT_IN_ACTION_TIME_CLAUSE_REQUIRED_"));

    // The time quote as a whole must be the command, and the action quote must be that same text.
    // The check for matches also makes front() below valid.
    const RegexSearch search = regexSearch(sourceCommandPattern(name), timeQuote);
    holdUnless(search.complete() && !search.matches.empty() && textOf(action, "label") == QLatin1String("Submit")
                   && firstQuote(action) == timeQuote,
               reason("COMPLETE_POSITIVE_SOURCE_COMMAND_REQUIRED_"));
    // Group 1 is the word by or before, group 2 the date. "Submit Essay 1 by Friday, March 6,
    // 2026." gives "Friday, March 6, 2026", weekday included.
    const QString datePhrase = matchGroupText(timeQuote, search.matches.front(), 2);
    const Json date = parseSourceDate(datePhrase, timeQuote, QString());
    // The member parameter hides the lookup function of that name, hence the fw:: qualifier.
    const auto year = strictIntValue(fw::member(date, "year"));
    const auto month = strictIntValue(fw::member(date, "month"));
    const auto day = strictIntValue(fw::member(date, "day"));
    holdUnless(textOf(date, "date_state") == QLatin1String("LOCAL_DATE_COMPONENTS") && year && month && day,
               reason("ONE_EXPLICIT_LOCAL_DATE_REQUIRED_"));

    const Json identity = objectValue(member, "display_identity");
    const Json* uncertainties = fw::member(identity, "uncertainties");
    const QString occurrence = textOf(identity, "occurrence_label");
    // The uncertainties list must be present and empty; leaving it out does not count as having
    // none. An occurrence label is tolerated only when empty or UNKNOWN.
    holdUnless(textOf(identity, "contract") == QLatin1String("located-action-display-1")
                   && textOf(identity, "state") == QLatin1String("LOCATED_SINGLE_ACTION_CANDIDATE") && uncertainties
                   && uncertainties->is_array() && uncertainties->empty() && textOf(identity, "object_label") == name
                   && textOf(identity, "action_label") == QLatin1String("Submit")
                   && (occurrence.isEmpty() || occurrence == QLatin1String("UNKNOWN")),
               reason("UNAMBIGUOUS_OWNED_ACTION_IDENTITY_REQUIRED_"));

    const JsonList evidence = dictionaryArrayValue(member, "evidence");
    // A set lets several evidence entries for the same place count as one, while citations of two
    // different places leave two tuples and hold the pair.
    QSet<QStringList> tuples;
    for (const Json& entry : directCommandEvidence(evidence, timeQuote))
        tuples.insert(citationIdentity(entry));
    const QStringList tuple = tuples.size() == 1 ? *tuples.begin() : QStringList();
    // A null text compares equal to an empty one, so this rejects a citation with any blank part.
    holdUnless(tuples.size() == 1 && !tuple.contains(QString()), reason("OWN_DIRECT_COMMAND_CITATION_REQUIRED_"));
    const JsonList blockReviews = citingSavedSourceReviews(savedSourceReviews, member, tuple);
    // Exactly one saved review may cite the place, and its excerpt must equal the command, so a
    // block with further text around the command fails.
    holdUnless(blockReviews.size() == 1 && textsEqual(textOf(blockReviews.front(), "excerpt"), timeQuote),
               reason("WHOLE_SOURCE_BLOCK_MUST_BE_ONE_COMMAND_"));
    holdUnless(hasOwnNameCitation(evidence, tuple, object), reason("OWN_NAME_CITATION_REQUIRED_"));
    holdUnless(hasExplicitActionCitation(dictionaryArrayValue(identity, "action_evidence"), tuple, timeQuote),
               reason("OWN_EXPLICIT_ACTION_CITATION_REQUIRED_"));
    // The context quote must be supported at the command's own citation, again by exactly one
    // saved review.
    holdUnless(currentContextReviews(savedSourceReviews, tuple, contextQuote).size() == 1,
               reason("OWN_CURRENT_CONTEXT_REQUIRED_"));

    const JsonList periods = dictionaryArrayValue(member, "source_period_candidates");
    // A second period would leave open which date applies, so it holds the pair even if both
    // agree.
    holdUnless(periods.size() == 1, reason("ONE_UNCONTRADICTED_OWN_PERIOD_REQUIRED_"));
    const Json& period = periods.front();
    const QString state = textOf(period, "semantic_state");
    // Compares the date read from the command text with the period's normalized one: 2026, 3, 6
    // must match in all three parts and in that order.
    const std::vector<std::int64_t> commandDate{*year, *month, *day};
    // The period must cite the same place with the same words, and may carry no conflicts,
    // alternative group, window group or qualifier that would make its date conditional.
    holdUnless(strictBoolValue(period, "fresh") && textOf(period, "role") == QLatin1String("SOURCE_DUE_DATE")
                   && textsEqual(textOf(period, "raw_quote"), timeQuote) && citationIdentity(period) == tuple
                   && (state.isEmpty() || state == QLatin1String("ACTIVE"))
                   && integerDateParts(objectValue(period, "normalized")) == commandDate
                   && !isNonEmptyArray(period, "conflicts") && !isNonEmptyText(period, "alternative_group")
                   && !isNonEmptyText(period, "window_group") && !isNonEmptyText(period, "qualifier_quote"),
               reason("OWN_PERIOD_DATE_STATE_OR_QUALIFIERS_CONFLICT_"));
    holdUnless(hasPeriodActionTimeBinding(dictionaryArrayValue(period, "action_time_evidence"), tuple, timeQuote),
               reason("OWN_PERIOD_ACTION_TIME_BINDING_REQUIRED_"));

    Json sourceBinding = Json::array();
    for (const QString& part : tuple)
        sourceBinding.push_back(part.toStdString());
    // These four values are what the two sides are compared on, and the left one later becomes the
    // witness. The citation is included so that identical wording at two different places does not
    // pass as one command.
    return Json{{"source_binding", sourceBinding},
                {"complete_command", timeQuote.toStdString()},
                {"date_components", Json::array({*year, *month, *day})},
                {"context", contextQuote.toStdString()}};
}

} // namespace

// Anchored at both ends, so any words before or after the command prevent a match. The name is
// escaped, so brackets or dots in it are taken literally. Years must run from 2000 to 2099, and
// the final full stop is optional.
QString sourceCommandPattern(const QString& memberName)
{
    return QStringLiteral("^Submit ") + regexEscapedLiteral(memberName)
           + QStringLiteral(" (by|before) ((?:[A-Za-z]+, )?[A-Za-z]+\\.? \\d{1,2}(?:st|nd|rd|th)?,? 20\\d{2})\\.?$");
}

Json validateOwnedSourceCommandOccurrence(const Json& edge, const JsonList& savedSourceReviews)
{
    const JsonList members = dictionaryArrayValue(edge, "members");
    Json ids = Json::array();
    for (const Json& m : members)
        ids.push_back(stdStringValue(m, "id"));
    // The record starts out held with every permission false, so a failure at any point needs to
    // add nothing but its reason.
    Json record{{"contract", "owned-source-command-occurrence-1"},
                {"member_ids", ids},
                {"state", "HELD_KEEP_PROVISIONAL"},
                {"reasons", Json::array()},
                {"pair_display_permission", false},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"personal_applicability", "UNKNOWN"}};
    try {
        holdUnless(textOf(edge, "relation") == QLatin1String("ACTION_OCCURRENCE")
                       && textOf(edge, "occurrence_kind") == QLatin1String("DIRECT_ACTION"),
                   QStringLiteral("DIRECT_ACTION_NOT_LIST_OR_SERIES_REQUIRED"));
        // The size is tested first in the condition, which keeps the two index accesses here and
        // those below within bounds.
        holdUnless(members.size() == 2 && textOf(members[0], "id") != textOf(members[1], "id"),
                   QStringLiteral("TWO_DISTINCT_OWNED_MEMBERS_REQUIRED"));
        holdUnless(textOf(members[0], "course_id") == textOf(members[1], "course_id"),
                   QStringLiteral("DIFFERENT_COURSE_CONTEXT"));
        const QStringList leftTargets = stringArrayValue(members[0], "targets").value_or(QStringList());
        const QStringList rightTargets = stringArrayValue(members[1], "targets").value_or(QStringList());
        // Scopes conflict only when both members list targets and the lists differ. Order counts:
        // A, B against B, A is a conflict.
        holdUnless(leftTargets.isEmpty() || rightTargets.isEmpty() || leftTargets == rightTargets,
                   QStringLiteral("EXPLICIT_SCOPE_CONFLICT"));
        const Json dimensions = objectValue(edge, "proof_dimensions");
        // The left side is checked completely before the right, so when both would fail only the
        // left one's reason is recorded.
        const Json left = sourceCommandBinding(members[0], objectValue(dimensions, "left"), QStringLiteral("left"),
                                               savedSourceReviews);
        const Json right = sourceCommandBinding(members[1], objectValue(dimensions, "right"), QStringLiteral("right"),
                                                savedSourceReviews);
        // Each side has passed on its own by now; this is where both are shown to rest on the same
        // citation, wording, date and context.
        holdUnless(jsonValuesEqual(left, right), QStringLiteral("SHARED_PHYSICAL_SOURCE_COMMAND_OCCURRENCE_NOT_PROVEN"));
        record["state"] = "VALIDATED_SOURCE_COMMAND_OCCURRENCE_PAIR";
        // Display of the pair is the one permission that success grants; the formal task,
        // canonical and field recovery flags stay false.
        record["pair_display_permission"] = true;
        record["witness"] = left;
    } catch (const CommandHeld& held) {
        // Holds a single reason, since the first failure ends the checks. State and permission are
        // changed only after the last check, so they still have their held values here.
        record["reasons"] = Json::array({held.reason.toStdString()});
    }
    return record;
}

} // namespace fw
