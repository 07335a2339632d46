/*
 * Sorts requirement items into groups that a view can show as one action. Each item is first
 * reduced to an Entry of comparable facts, belongTogether judges two entries, and groups() builds
 * lists from those judgements before orderedDisplayGroup settles each group's id and order. An
 * entry has the same index as its item in the input, and the lists hold these indexes until the
 * end. Items are copied into the result unchanged, and doubt leads to separate groups.
 */
#include "display_grouping.h"

#include "saved_review_rows.h"
#include "view_text.h"

#include "core/character_count.h"
#include "core/json_equality.h"
#include "requirements/analysis/evidence_primitives.h"

#include <algorithm>

namespace fw {

namespace {

// What makeEntry extracts from one item for comparison. The tuples are positional: an action holds
// its identity values in key order with the excerpt last, and a source partition is a source id
// followed by an anchor. belongTogether and namesOverlap rely on first() and last().
struct Entry {
    Json item;
    QString course;
    QString kind;
    QSet<QStringList> actions;
    QSet<QString> names;
    QSet<QString> literalLabels;
    // Set only when the item's identity state is verified, so an unverified id can neither
    // separate nor join items.
    std::optional<QString> canonical;
    // Four components when present, the first being the item's own course; the last may be empty.
    std::optional<QStringList> displayIdentity;
    QSet<QStringList> identityActions;
    QSet<QStringList> sourcePartitions;
    QString normalizedName;
    std::optional<QString> scope;
    QSet<QString> targets;
};

bool agreeOn(const Json& left, const Json& right, const QStringList& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return agreeOnKey(left, right, key); });
}

std::optional<QStringList> qualifyingDisplayIdentity(const Json& item, const Json& candidate)
{
    // The candidate serves display only, so it must state that it grants neither formal task nor
    // canonical permission.
    if (knownText(candidate, "contract") != QStringLiteral("located-action-display-1")
        || knownText(candidate, "state") != QStringLiteral("LOCATED_DISPLAY_CANDIDATE")
        || !strictFalseValue(candidate, "formal_task_permission") || !strictFalseValue(candidate, "canonical_permission"))
        return std::nullopt;
    const auto components = stringArrayValue(candidate, "key_components");
    const auto course = knownText(item, "course_id");
    if (!components || components->size() != 4 || !course || components->front() != *course)
        return std::nullopt;
    const JsonList bindings = recordList(candidate, "binding_evidence");
    // Without this test an empty list would pass the loop below with nothing checked.
    if (bindings.empty())
        return std::nullopt;
    // A single binding that is not fresh or belongs to another course discards the whole
    // candidate.
    for (const Json& binding : bindings)
        if (!strictBoolValue(binding, "fresh") || !agreeOnKey(binding, item, QStringLiteral("course_id")))
            return std::nullopt;
    return components;
}

Entry makeEntry(const Json& item)
{
    Entry entry;
    entry.item = item;
    entry.course = knownOrEmpty(item, "course_id");
    entry.kind = knownOrEmpty(item, "kind_candidate");
    if (knownText(item, "identity_state") == QStringLiteral("VERIFIED_CANONICAL"))
        entry.canonical = knownText(item, "canonical_entity_id");
    // Only direct evidence with an excerpt, a complete identity and a matching provenance record
    // contributes actions and names. An item without such rows can still be grouped through its
    // display identity.
    const JsonList provenance = provenanceEvidence(item);
    const auto name = knownText(item, "name");
    for (const Json& row : recordList(item, "evidence")) {
        const auto excerpt = knownText(row, "excerpt");
        if (knownText(row, "relation_type") != QStringLiteral("DIRECT") || !excerpt)
            continue;
        if (!std::all_of(evidenceIdentityKeys().begin(), evidenceIdentityKeys().end(),
                         [&](const QString& key) { return knownText(row, key.toStdString()).has_value(); }))
            continue;
        if (std::none_of(provenance.begin(), provenance.end(),
                         [&](const Json& record) { return agreeOn(record, row, evidenceIdentityKeys()); }))
            continue;
        const auto field = knownText(row, "field");
        if (field == QStringLiteral("requirement")) {
            const Json* block = member(row, "located_block_text");
            // The excerpt must occur exactly once in its block, so that it points to one definite
            // passage. A phrase found twice there yields no action.
            if (block && block->is_string() && occursExactlyOnce(*excerpt, toQString(block->get<std::string>()))) {
                QStringList action = requiredKnownTexts(row, evidenceIdentityKeys());
                action << *excerpt;
                entry.actions.insert(action);
            }
        } else if (field == QStringLiteral("name")) {
            entry.names.insert(*excerpt);
            if (name == excerpt)
                entry.literalLabels.insert(*excerpt);
        }
    }
    const Json candidate = objectValue(item, "display_identity_candidate");
    // The actions and partitions gathered next come from the candidate even if it does not
    // qualify, so differing partitions can still keep two items apart.
    entry.displayIdentity = qualifyingDisplayIdentity(item, candidate);
    const JsonList bindings = recordList(candidate, "binding_evidence");
    const QStringList bindingKeys{QStringLiteral("source_id"), QStringLiteral("source_version"),
                                  QStringLiteral("evidence_id"), QStringLiteral("location_id")};
    for (const Json& row : recordList(candidate, "action_binding_evidence")) {
        if (const auto excerpt = knownText(row, "excerpt")) {
            // The row's excerpt must occur exactly once in a binding from the same source,
            // version, evidence and location.
            const bool corroborated = std::any_of(bindings.begin(), bindings.end(), [&](const Json& binding) {
                const auto bound = knownText(binding, "excerpt");
                return agreeOn(binding, row, bindingKeys) && bound && occursExactlyOnce(*excerpt, *bound);
            });
            if (corroborated) {
                QStringList action;
                for (const QString& key : bindingKeys)
                    action << knownOrEmpty(row, key.toStdString());
                action << *excerpt;
                entry.identityActions.insert(action);
            }
        }
        // Recorded whether or not the row's excerpt was corroborated, since the partition only
        // ever separates items.
        const auto anchor = knownText(objectValue(objectValue(row, "location"), "named_anchor_context"), "anchor");
        const auto source = knownText(row, "source_id");
        if (anchor && source)
            entry.sourcePartitions.insert({*source, *anchor});
    }
    // A missing name becomes empty text; namesOverlap therefore ignores empty normalized names, or
    // all unnamed items would look alike.
    entry.normalizedName = lettersAndNumbersLowered(name.value_or(QString()));
    entry.scope = knownText(item, "scope");
    // Held as a set, so the order and repetition of targets do not affect the comparison.
    const QStringList targets = textList(item, "targets");
    entry.targets = QSet<QString>(targets.begin(), targets.end());
    return entry;
}

bool namesOverlap(const Entry& a, const Entry& b, const QSet<QStringList>& shared)
{
    for (const QString& p : a.names) {
        for (const QString& q : b.names) {
            // One name must first appear in the other as a whole word, tried in both directions.
            if (!firstOccurrenceIsWholeWord(q, p) && !firstOccurrenceIsWholeWord(p, q))
                continue;
            if (!a.normalizedName.isEmpty() && a.normalizedName == b.normalizedName)
                return true;
            // Names that differ once normalized need a shared action longer than the shorter name.
            // For "Essay" and "Essay 1" the shorter has 5 characters, so a shared excerpt of 5 is
            // not enough and one of 6 is.
            const qsizetype shorter = std::min(characterCount(p), characterCount(q));
            if (std::any_of(shared.begin(), shared.end(),
                            [&](const QStringList& action) { return characterCount(action.last()) > shorter; }))
                return true;
        }
    }
    return false;
}

bool belongTogether(const Entry& a, const Entry& b)
{
    // Items without a known course are never grouped. Two unknown scopes count as equal, but a
    // known and an unknown one do not.
    if (a.course.isEmpty() || a.course != b.course || a.kind != b.kind || a.scope != b.scope
        || !stringSetsEqual(a.targets, b.targets))
        return false;
    // Differing verified ids separate two items; equal ids do not join them on their own, and the
    // tests below still apply.
    if (a.canonical && b.canonical && *a.canonical != *b.canonical)
        return false;
    // Different anchors within one source mean different sections, so the items stay apart.
    // Partitions from different sources do not conflict.
    for (const QStringList& left : a.sourcePartitions)
        for (const QStringList& right : b.sourcePartitions)
            if (left.first() == right.first() && left.last() != right.last())
                return false;
    // When both items have a display identity it decides alone, and names and shared actions are
    // not consulted. An empty last component makes the identity less specific, so the bound
    // actions must be compatible as well.
    if (a.displayIdentity && b.displayIdentity) {
        if (a.displayIdentity->last().isEmpty()
            && !tupleSetsLetMatchingGoOn(a.identityActions, b.identityActions, a.canonical, b.canonical))
            return false;
        return *a.displayIdentity == *b.displayIdentity;
    }
    // Used when at least one side lacks a display identity: the items must share an identical
    // located action and their names must overlap.
    QSet<QStringList> shared = a.actions;
    shared.intersect(b.actions);
    return !shared.isEmpty() && namesOverlap(a, b, shared);
}

} // namespace

QStringList requiredKnownTexts(const Json& record, const QStringList& keys)
{
    // Gives one text per key in key order, with an empty string for an unknown value, so tuples
    // stay aligned. It does not enforce presence; makeEntry checks that beforehand.
    QStringList texts;
    for (const QString& key : keys)
        texts << knownOrEmpty(record, key.toStdString());
    return texts;
}

std::vector<RequirementDisplayGroup> RequirementDisplayGrouping::groups(const JsonList& items)
{
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (const Json& item : items)
        entries.push_back(makeEntry(item));
    // Each pair is judged at most once in each order.
    const std::size_t count = entries.size();
    // A square table indexed by x * count + y, where -1 means not yet judged. It grows with the
    // square of the item count: 100 items take 10,000 bytes.
    std::vector<signed char> judged(count * count, -1);
    const auto together = [&](std::size_t x, std::size_t y) {
        signed char& cached = judged[x * count + y];
        if (cached < 0)
            cached = belongTogether(entries[x], entries[y]) ? 1 : 0;
        return cached == 1;
    };
    std::vector<std::vector<std::size_t>> lists;
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::size_t> matching;
        // The item must agree with every member of a list, not just one. This stops chains in
        // which A matches B and B matches C although A and C differ.
        for (std::size_t g = 0; g < lists.size(); ++g)
            if (std::all_of(lists[g].begin(), lists[g].end(), [&](std::size_t j) { return together(i, j); }))
                matching.push_back(g);
        if (matching.empty()) {
            lists.push_back({i});
            continue;
        }
        // An item that fits several lists would merge them, so the members of those lists must
        // also agree with each other, in both orders.
        std::vector<std::size_t> united;
        for (const std::size_t g : matching)
            united.insert(united.end(), lists[g].begin(), lists[g].end());
        bool conflict = false;
        for (std::size_t x = 0; x < united.size() && !conflict; ++x)
            for (std::size_t y = 0; y < united.size() && !conflict; ++y)
                if (x != y && !together(united[x], united[y]))
                    conflict = true;
        // Collects the distinct verified ids of the item and all prospective members; a group may
        // hold at most one.
        QSet<QString> canonicals;
        if (entries[i].canonical)
            canonicals.insert(*entries[i].canonical);
        for (const std::size_t j : united)
            if (entries[j].canonical)
                canonicals.insert(*entries[j].canonical);
        // The item starts its own list instead of being assigned to one of the competing lists.
        // With {0} and {1} in disagreement, an item 2 that matches both ends up as {2}.
        if (conflict || canonicals.size() > 1) {
            lists.push_back({i});
            continue;
        }
        lists[matching.front()].push_back(i);
        // Merges from the highest index down, because erasing a list shifts only those after it.
        // For matching lists 0, 2 and 3, list 3 is folded into 0 and erased, then list 2; in
        // ascending order the index 3 would be wrong after the first erase.
        for (std::size_t m = matching.size(); m-- > 1;) {
            const std::size_t g = matching[m];
            lists[matching.front()].insert(lists[matching.front()].end(), lists[g].begin(), lists[g].end());
            lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(g));
        }
    }
    std::vector<RequirementDisplayGroup> result;
    result.reserve(lists.size());
    for (const std::vector<std::size_t>& positions : lists) {
        // The returned positions index the original items, so the copies below follow the display
        // order and not the order in which the items joined.
        const OrderedDisplayGroup ordered = orderedDisplayGroup(std::vector<int>(positions.begin(), positions.end()), items);
        RequirementDisplayGroup group;
        group.id = ordered.id;
        for (const int position : ordered.positions)
            group.items.push_back(items[std::size_t(position)]);
        result.push_back(std::move(group));
    }
    return result;
}

} // namespace fw
