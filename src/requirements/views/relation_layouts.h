#pragma once

// Which presentation of the candidates the section shows (one validated
// saved relation display, or the display groups as cards) and which saved
// source reviews are listed on their own.

#include "display_grouping.h"
#include "read_model.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <optional>

namespace fw {

struct SavedSourceAssociationView {
    Json layout;
    QDateTime referenceDate;
    QTimeZone timezone;
    JsonList attributes;
};

// The relation display the section shows, when usable: the
// validated_action_occurrence_display when the document has that key
// (whatever its value), else the validated_relation_display.
std::optional<Json> usableRelationDisplay(const Json& document);

// `now` stands for the current moment where the document has no reference
// time.
std::optional<SavedSourceAssociationView> savedSourceAssociationView(const Json& document, const QDateTime& now);
QHash<QString, std::vector<TextRecord>> sourceContextsByItem(const Json& document);
std::vector<Json> savedSourceReviewGroups(const Json& document);
std::vector<RequirementViewRow> savedReviewCardRows(const Json& document);
JsonList excludingRowsByID(const JsonList& rows, const QSet<QString>& ids);

// One card of a display group: a related group card for two or more items,
// a candidate card for one.
struct RequirementDisplayGroupCard {
    QString identity; // "candidate-" + group id
    bool relatedGroup = false;
    bool initiallyExpanded = false;
    // The group's items; a single candidate's item carries its assessment
    // metadata source panel.
    JsonList items;
    // A single candidate's source contexts (empty for a group card).
    std::vector<TextRecord> sourceContext;
};

RequirementDisplayGroupCard requirementDisplayGroupCard(const RequirementDisplayGroup& group, const Json& document,
                                                        const QHash<QString, std::vector<TextRecord>>& sourceContexts);

} // namespace fw
