/*
 * Decides from a document which saved displays may be shown and what goes on each candidate or
 * review card. The gate functions return nullopt unless the record is an object that passes its
 * contract and permission checks, and callers take that as a reason to leave the part out or to
 * fall back to group cards. The review functions split saved reviews into automatic groups and a
 * remainder, so that a review with a known id is not listed in both. Each function derives its
 * result from the document and arguments passed in and keeps no state.
 */
#include "relation_layouts.h"

#include "saved_review_texts.h"
#include "source_text_panels.h"

#include "requirements/documents/owned_assessment_metadata.h"

namespace fw {

std::optional<Json> usableRelationDisplay(const Json& document)
{
    const Json* candidate = member(document, "validated_action_occurrence_display");
    // The second key is tried just when the first is absent. An occurrence display that is present
    // but fails the checks below gives nullopt, even if a usable relation display stands beside
    // it.
    if (!candidate)
        candidate = member(document, "validated_relation_display");
    if (!candidate || !candidate->is_object())
        return std::nullopt;
    if (knownText(*candidate, "contract") != QStringLiteral("validated-saved-requirement-relation-display-1")
        || !strictFalseValue(*candidate, "formal_task_permission"))
        return std::nullopt;
    return *candidate;
}

std::optional<SavedSourceAssociationView> savedSourceAssociationView(const Json& document, const QDateTime& now)
{
    const Json* associations = member(document, "validated_source_associations");
    if (!associations || !associations->is_object()
        || stringValue(*associations, "contract") != QLatin1String("validated-provisional-source-association-1")
        || !strictFalseValue(*associations, "grouping_permission"))
        return std::nullopt;
    return SavedSourceAssociationView{*associations, displayReferenceDate(document, now), displayTimeZone(document),
                                      recordList(document, "validated_assessment_source_attributes")};
}

QHash<QString, std::vector<TextRecord>> sourceContextsByItem(const Json& document)
{
    // Here the occurrence display needs to be an object and nothing more: its contract is not
    // checked, and there is no fallback to the relation display as in usableRelationDisplay.
    const Json* display = member(document, "validated_action_occurrence_display");
    const std::optional<Json> occurrenceDisplay =
        display && display->is_object() ? std::optional<Json>(*display) : std::nullopt;
    return savedSourceReviewDisplays(recordList(document, "items"), recordList(document, "saved_source_reviews"),
                                     occurrenceDisplay, recordList(document, "validated_semantic_adjudications"));
}

std::vector<Json> savedSourceReviewGroups(const Json& document)
{
    return automaticSourceReviewGroups(recordList(document, "saved_source_reviews"));
}

JsonList excludingRowsByID(const JsonList& rows, const QSet<QString>& ids)
{
    JsonList kept;
    for (const Json& row : rows)
        if (!ids.contains(knownOrEmpty(row, "id")))
            kept.push_back(row);
    return kept;
}

std::vector<RequirementViewRow> savedReviewCardRows(const Json& document)
{
    // Collects the known ids that the groups already show. If the groups hold a and b and the
    // saved reviews are a, b and c, only c gets a card of its own.
    QSet<QString> shown;
    for (const Json& group : savedSourceReviewGroups(document))
        for (const Json& chapter : recordList(group, "chapters"))
            for (const Json& row : recordList(chapter, "rows"))
                if (const auto id = knownText(row, "id"))
                    shown.insert(*id);
    std::vector<RequirementViewRow> rows;
    for (const Json& row : excludingRowsByID(recordList(document, "saved_source_reviews"), shown))
        rows.push_back({knownOrEmpty(row, "id"), row});
    return rows;
}

RequirementDisplayGroupCard requirementDisplayGroupCard(const RequirementDisplayGroup& group, const Json& document,
                                                        const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    RequirementDisplayGroupCard card;
    card.identity = QStringLiteral("candidate-") + group.id;
    const JsonList attributes = recordList(document, "validated_assessment_source_attributes");
    // Items of a related group are stored as they came. Their assessment metadata panel is added
    // later, when the rows of each member are built.
    if (group.items.size() >= 2) {
        card.relatedGroup = true;
        card.items = group.items;
        // One item without a known id is enough to open the whole card.
        card.initiallyExpanded = std::any_of(group.items.begin(), group.items.end(),
                                             [](const Json& item) { return !knownText(item, "id"); });
        return card;
    }
    // An empty group still returns a card with its identity and default values; the return also
    // keeps front() below from running on an empty list.
    if (group.items.empty())
        return card;
    const Json& item = group.items.front();
    card.items = {assessmentMetadataSourcePanel(item, attributes)};
    const Json* preview = member(document, "preview_expanded");
    // The pointer and type tests must come before get, which needs an existing boolean.
    card.initiallyExpanded = isFlagSet(document, "fixture_only") && preview && preview->is_boolean() && preview->get<bool>();
    card.sourceContext = sourceContexts.value(knownOrEmpty(item, "id"));
    return card;
}

} // namespace fw
