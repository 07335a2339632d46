// The supersession and replacement passes of the automatic period
// projection: rewrite entries in place, never add or remove one.

#include "automatic_period_passes.h"

#include "evidence_binding.h"
#include "local_date_components.h"
#include "located_action_display.h"
#include "period_records.h"

#include <QHash>
#include <QSet>

namespace fw {
namespace {

QSet<QString> evidenceIDs(const JsonList& records)
{
    QSet<QString> ids;
    for (const Json& record : records)
        ids.insert(stringValue(record, "evidence_id"));
    return ids;
}

// A set, so the order and repetition of targets do not matter; an item without a target list
// counts as having none.
QSet<QString> targetSet(const Json& item)
{
    const QStringList targets = stringArrayValue(item, "targets").value_or(QStringList());
    return QSet<QString>(targets.begin(), targets.end());
}

// Display identities are rebuilt from the captures once per candidate id.
class DisplayKeys {
public:
    // The lists are held by reference and must outlive this object.
    DisplayKeys(const JsonList& items, const JsonList& blocks) : m_items(items), m_blocks(blocks) {}

    std::optional<QStringList> ofItem(const Json& item) const
    {
        const auto display = locatedActionDisplay(item, m_blocks);
        return display ? stringArrayValue(*display, "key_components") : std::nullopt;
    }

    // The first item of the candidate id, and its key components.
    std::optional<std::pair<Json, QStringList>> ofCandidate(const QString& candidateID)
    {
        // A failed lookup is cached as well, as an empty value, so an id without a usable display
        // is not rebuilt for each entry.
        if (!m_cache.contains(candidateID)) {
            std::optional<std::pair<Json, QStringList>> found;
            // Only the first item with the id is tried; if it yields no key components, the
            // candidate has no display identity here.
            if (const auto item = firstRecordWithValue(m_items, "candidate_id", candidateID)) {
                if (const auto keys = ofItem(*item))
                    found = std::pair{*item, *keys};
            }
            m_cache.insert(candidateID, found);
        }
        return m_cache.value(candidateID);
    }

private:
    const JsonList& m_items;
    const JsonList& m_blocks;
    QHash<QString, std::optional<std::pair<Json, QStringList>>> m_cache;
};

// The entry may belong to another candidate than the changing item. It describes the same
// occurrence if its candidate has equal key components, scope and targets, and the entry itself is
// fresh and bears the superseded date.
bool describesSameOccurrence(const Json& entry, const Json& changingItem, const QStringList& keys,
                             const QStringList& supersededDate, DisplayKeys& displays)
{
    const auto other = displays.ofCandidate(stringValue(entry, "candidate_id"));
    if (!other || other->second != keys || stringValue(other->first, "scope") != stringValue(changingItem, "scope")
        || targetSet(other->first) != targetSet(changingItem))
        return false;
    const Json* fresh = member(entry, "fresh");
    // An already superseded entry also qualifies, so the period that started the change gets its
    // evidence and replacement id too.
    const QString qualification = stringValue(entry, "qualification");
    const auto date = localDateComponents(entry);
    return fresh && fresh->is_boolean() && fresh->get<bool>()
        && (qualification == QLatin1String("UNCONFIRMED_CURRENT") || qualification == QLatin1String("SUPERSEDED_SOURCE_PERIOD"))
        && date && *date == supersededDate;
}

} // namespace

// Carries a date change found on one item over to the entries of every candidate that describes
// the same occurrence. Each step that cannot be settled skips the item or period and leaves the
// entries as they are.
void supersedeChangedPeriods(JsonList& entries, const JsonList& items, const JsonList& blocks)
{
    DisplayKeys displays(items, blocks);
    for (const Json& item : items) {
        const auto keys = displays.ofItem(item);
        if (!keys)
            continue;
        const JsonList changeEvidence = dictionaryArrayValue(item, "period_change_evidence");
        // Without a binding of the change citations to the item and the blocks, the item changes
        // nothing.
        const auto bound = bindEvidenceCitations(changeEvidence, item, blocks);
        if (!bound)
            continue;
        const JsonList objectEvidence = dictionaryArrayValue(objectValue(item, "display_identity"), "object_evidence");
        // The change must share an evidence id with what identifies the object; otherwise the
        // notice could concern something else.
        if (!evidenceIDs(*bound).intersects(evidenceIDs(objectEvidence)))
            continue;
        // This is a copy taken before the rewriting, so edits made for this item do not alter the
        // periods being walked, while later items do see them.
        const JsonList located = freshContractRecordsOfCandidate(entries, item);
        for (const Json& period : located) {
            const auto supersededDate = localDateComponents(period);
            if (stringValue(period, "qualification") != QLatin1String("SUPERSEDED_SOURCE_PERIOD") || !supersededDate)
                continue;
            // The replacement must be unique. With a due date of 10 March superseded and one
            // current due date on 17 March, entries for 10 March point to the latter; with a
            // second current one on 24 March, nothing is rewritten.
            const JsonList replacements = otherUnconfirmedLocalDatePeriods(located, *supersededDate);
            if (replacements.size() != 1)
                continue;
            const std::string replacementID = stdStringValue(replacements.front(), "id");
            // Scans all entries, not just the located ones, since the same occurrence may be
            // recorded under other candidates.
            for (Json& entry : entries) {
                if (!describesSameOccurrence(entry, item, *keys, *supersededDate, displays))
                    continue;
                entry["qualification"] = "SUPERSEDED_SOURCE_PERIOD";
                entry["supersession_evidence"] = changeEvidence;
                entry["replacement_projection_ids"] = Json::array({replacementID});
                entry["entity_state"] = "UNCONFIRMED";
            }
        }
    }
}

// Marks old and new dates for items whose current and original dates are both accepted and differ,
// and whose evidence states the replacement in words. Only the qualification is written.
void replaceVerifiedDates(JsonList& entries, const JsonList& items, const JsonList& blocks)
{
    for (const Json& item : items) {
        if (member(item, "semantic_relations"))
            continue;
        const Json verification = objectValue(item, "field_verification");
        const Json date = objectValue(verification, "date");
        const Json original = objectValue(verification, "original_date");
        const QString newValue = stringValue(date, "value");
        const QString originalValue = stringValue(original, "value");
        if (stringValue(date, "state") != QLatin1String("ACCEPTED")
            || stringValue(original, "state") != QLatin1String("ACCEPTED") || newValue == originalValue
            || !citesStatedReplacement(dictionaryArrayValue(item, "evidence"), blocks))
            continue;
        const QString candidateID = stringValue(item, "candidate_id");
        for (Json& entry : entries) {
            // All three parts must be integers; an entry with just a year and month is left alone.
            const auto year = strictIntValue(member(entry, "year"));
            const auto month = strictIntValue(member(entry, "month"));
            const auto day = strictIntValue(member(entry, "day"));
            if (stringValue(entry, "candidate_id") != candidateID || !year || !month || !day)
                continue;
            // Padded so that it compares as text with the verified values: 2025, 3 and 7 give
            // "2025-03-07". A verified value written in another form matches no entry.
            const QString text = QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(*year),
                                                   static_cast<long long>(*month), static_cast<long long>(*day));
            // An entry of this candidate on a third date keeps its qualification.
            if (text == originalValue)
                entry["qualification"] = "SUPERSEDED_SOURCE_PERIOD";
            else if (text == newValue)
                entry["qualification"] = "REPLACEMENT_SOURCE_PERIOD";
        }
    }
}

} // namespace fw
