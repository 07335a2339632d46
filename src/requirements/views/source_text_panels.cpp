/*
 * Builds the panels that quote a whole source block and settles which item shows each.
 * fullSourceTextPanels puts an item's evidence rows through a chain of checks on provenance,
 * verified name and saved reviews. savedSourceReviewDisplays runs it over all items, records which
 * ids claim each passage, and only then hands the panels to assignSourceOwnerStates, since
 * ownership depends on the complete claimant map. The presentation's line about the last check
 * time is also worded here.
 */
#include "source_text_panels.h"

#include "source_owner_states.h"
#include "student_presentation.h"
#include "view_text.h"

#include "core/iso8601.h"
#include "requirements/analysis/evidence_primitives.h"

#include <QLocale>
#include <algorithm>

namespace fw {

namespace {

const QString kReadWithContent = QStringLiteral("SUCCESS_WITH_CONTENT");

bool agreeOn(const Json& left, const Json& right, const QStringList& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return agreeOnKey(left, right, key); });
}

// All four identity values known in the record and equal to the row's, and
// the record was read with content.
bool matchesReadProvenance(const Json& record, const Json& row)
{
    for (const QString& key : evidenceIdentityKeys()) {
        const std::string name = key.toStdString();
        const auto own = knownText(record, name);
        // A missing value is rejected explicitly, because two absent values would compare equal.
        if (!own || own != knownText(row, name))
            return false;
    }
    return knownText(record, "source_read_status") == kReadWithContent;
}

bool isBlockNameEvidence(const Json& row, const Json& requirementRow, const JsonList& provenance, const QString& name,
                         const Json& verifiedName)
{
    if (knownText(row, "field") != QStringLiteral("name") || knownText(row, "relation_type") != QStringLiteral("DIRECT"))
        return false;
    // The location is not among these keys, so the name may be quoted from another location within
    // the same evidence and version.
    if (!agreeOn(row, requirementRow,
                 {QStringLiteral("source_id"), QStringLiteral("version"), QStringLiteral("evidence_id")}))
        return false;
    if (std::none_of(provenance.begin(), provenance.end(),
                     [&](const Json& record) { return matchesReadProvenance(record, row); }))
        return false;
    const auto excerpt = knownText(row, "excerpt");
    if (!excerpt || !occursOnceAsWholeWord(name, *excerpt))
        return false;
    // The verified name must itself cite this row; a name verified from other evidence does not
    // vouch for the block.
    const JsonList nameEvidence = recordList(verifiedName, "evidence");
    const QStringList keys{QStringLiteral("evidence_id"), QStringLiteral("location_id"), QStringLiteral("excerpt"),
                           QStringLiteral("relation_type")};
    return std::any_of(nameEvidence.begin(), nameEvidence.end(),
                       [&](const Json& record) { return agreeOn(record, row, keys); });
}

bool sharesEvidenceLocation(const Json& review, const Json& requirementRow)
{
    return agreeOn(review, requirementRow,
                   {QStringLiteral("source_id"), QStringLiteral("evidence_id"), QStringLiteral("location_id")});
}

bool allSavedReviewsMatchBlock(const JsonList& reviews, const Json& requirementRow, const QString& courseId,
                               const QString& block)
{
    // This is true for an empty list, so the caller must reject "no reviews" itself. One review
    // that is not fresh, or whose excerpt differs from the block, fails the whole set.
    return std::all_of(reviews.begin(), reviews.end(), [&](const Json& review) {
        const Json* excerpt = member(review, "excerpt");
        return knownText(review, "kind") == QStringLiteral("AUTOMATIC_OFFICIAL_SOURCE")
               && knownText(review, "source_version") == knownText(requirementRow, "version")
               && knownText(review, "course_id") == courseId && strictBoolValue(review, "fresh")
               && knownText(review, "read_status") == kReadWithContent
               && strictFalseValue(review, "formal_task_permission") && excerpt && excerpt->is_string()
               && toQString(excerpt->get<std::string>()) == block;
    });
}

TextRecord panelOf(const Json& row, const QString& block)
{
    // The unique-owner state is provisional. assignSourceOwnerStates replaces it when other items
    // claim the passage or the item's id is repeated.
    TextRecord panel{{QStringLiteral("label"), QStringLiteral("本项来源完整原文")},
                     {QStringLiteral("quote"), block},
                     {QStringLiteral("state"), QStringLiteral("UNIQUE_CURRENT_OWNER")}};
    QStringList copied = evidenceIdentityKeys();
    copied << QStringLiteral("source_title") << QStringLiteral("source_url") << QStringLiteral("observed_at");
    // Unknown values are left out rather than stored as empty text, so a key that is present in
    // the panel had a known value.
    for (const QString& key : copied)
        if (const auto value = knownText(row, key.toStdString()))
            panel[key] = *value;
    return panel;
}

} // namespace

QString RequirementStudentPresentation::checkTimeText(const Json& row) const
{
    const auto text = knownText(row, "observed_at");
    if (!text)
        return QStringLiteral("核对时间未记录");
    // Each mode accepts only one form, hence two attempts: a time ending "08:00:00Z" parses here,
    // one ending "08:00:00.5Z" in the second.
    auto moment = parseInternetDateTime(*text, FractionalSeconds::Forbidden);
    if (!moment)
        moment = parseInternetDateTime(*text, FractionalSeconds::Required);
    if (!moment)
        return QStringLiteral("核对时间未记录");
    // Converted before formatting, so the day shown can differ from the day written: 20:00 UTC
    // appears as 04:00 on the next day in a UTC+8 zone.
    const QDateTime local = moment->toTimeZone(timezone_);
    return QStringLiteral("上次核对：") + QLocale(QLocale::Chinese, QLocale::China).toString(local, QStringLiteral("M月d日 HH:mm"));
}

bool occursOnceAsWholeWord(const QString& needle, const QString& text)
{
    // The word test looks only at the first occurrence, which is enough because the count has
    // already ruled out a second. "Lab 1" in "Lab 10 and Lab 1" occurs twice and fails.
    return occursExactlyOnce(needle, text) && firstOccurrenceIsWholeWord(text, needle);
}

std::vector<TextRecord> fullSourceTextPanels(const Json& item, const JsonList& savedSourceReviews)
{
    // Any one of these flags suppresses all panels of the item, whatever its evidence says.
    if (isFlagSet(item, "source_gap") || isFlagSet(item, "source_stale") || isFlagSet(item, "source_change_pending")
        || isFlagSet(item, "interpretation_policy_pending"))
        return {};
    const auto courseId = knownText(item, "course_id");
    const auto name = knownText(item, "name");
    if (!courseId || !name)
        return {};
    const JsonList evidence = recordList(item, "evidence");
    const JsonList provenance = provenanceEvidence(item);
    const Json verifiedName = objectValue(objectValue(item, "field_verification"), "name");
    std::vector<TextRecord> panels;
    for (const Json& row : evidence) {
        const auto excerpt = knownText(row, "excerpt");
        if (knownText(row, "field") != QStringLiteral("requirement")
            || knownText(row, "relation_type") != QStringLiteral("DIRECT") || !excerpt)
            continue;
        const Json* blockValue = member(row, "located_block_text");
        if (!blockValue || !blockValue->is_string())
            continue;
        const QString block = toQString(blockValue->get<std::string>());
        // A block equal to the excerpt would add nothing to it, so no panel is made.
        if (block == *excerpt)
            continue;
        // All identity values are required because they later form the claimant key.
        // fieldValuesForKeys turns an absent value into empty text, which could make different
        // passages look like one.
        if (!std::all_of(evidenceIdentityKeys().begin(), evidenceIdentityKeys().end(),
                         [&](const QString& key) { return knownText(row, key.toStdString()).has_value(); }))
            continue;
        if (std::none_of(provenance.begin(), provenance.end(),
                         [&](const Json& record) { return matchesReadProvenance(record, row); }))
            continue;
        // If the excerpt occurred twice, it would not be clear which part of the block it refers
        // to.
        if (!occursExactlyOnce(*excerpt, block))
            continue;
        // This does not depend on the row: an item whose accepted name differs from its current
        // name gets no panels at all.
        if (knownText(verifiedName, "state") != QStringLiteral("ACCEPTED") || knownText(verifiedName, "value") != name)
            continue;
        if (std::none_of(evidence.begin(), evidence.end(), [&](const Json& candidate) {
                return isBlockNameEvidence(candidate, row, provenance, *name, verifiedName);
            }))
            continue;
        // Reviews of other locations are ignored, but those at this location must all agree with
        // the block, so one that differs blocks the panel.
        JsonList reviews;
        for (const Json& review : savedSourceReviews)
            if (sharesEvidenceLocation(review, row))
                reviews.push_back(review);
        if (reviews.empty() || !allSavedReviewsMatchBlock(reviews, row, *courseId, block))
            continue;
        TextRecord panel = panelOf(row, block);
        // Two rows can quote different excerpts of one block and yield equal panels. Keeping both
        // would list the item's id twice as claimant, and the passage would look contested by the
        // item itself.
        if (std::find(panels.begin(), panels.end(), panel) == panels.end())
            panels.push_back(std::move(panel));
    }
    return panels;
}

QHash<QString, std::vector<TextRecord>> savedSourceReviewDisplays(const JsonList& items,
                                                                  const JsonList& savedSourceReviews,
                                                                  const std::optional<Json>& validatedActionOccurrenceDisplay,
                                                                  const JsonList& validatedSemanticAdjudications)
{
    // Collected from all items, including those without panels, so a shared id is noticed even
    // when only one of its items has something to show.
    QStringList ids;
    for (const Json& item : items)
        if (const auto id = knownText(item, "id"))
            ids << *id;
    QHash<QStringList, QStringList> claimantsByKey;
    // Panels wait here until each item has registered its claims. Settling them inside the first
    // loop would treat the first of two claimants as the only one.
    std::vector<std::pair<QString, std::vector<TextRecord>>> remembered;
    for (const Json& item : items) {
        const auto id = knownText(item, "id");
        if (!id)
            continue;
        std::vector<TextRecord> panels = fullSourceTextPanels(item, savedSourceReviews);
        for (const TextRecord& panel : panels)
            claimantsByKey[fieldValuesForKeys(panel, evidenceIdentityKeys())] << *id;
        remembered.emplace_back(*id, std::move(panels));
    }
    QHash<QString, std::vector<TextRecord>> displays;
    for (const auto& [id, panels] : remembered) {
        // An item without panels gets no entry, so a missing id in the result means there is
        // nothing to show.
        if (panels.empty())
            continue;
        const bool repeated = ids.count(id) > 1;
        // When an id is repeated, the last item with panels replaces earlier entries under it; the
        // records stored are then all competing and carry no quote.
        displays[id] = assignSourceOwnerStates(panels, claimantsByKey, repeated, validatedActionOccurrenceDisplay,
                                               items, validatedSemanticAdjudications, id);
    }
    return displays;
}

} // namespace fw
