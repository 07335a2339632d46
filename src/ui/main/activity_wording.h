#pragma once

// Wording of the Activity page: the change-kind labels in the interface
// language and the texts of one feed row.

#include "core/store/activity_item.h"
#include "empty_state.h"
#include "platform/clock.h"
#include "core/translated_label.h"

#include <QString>
#include <span>

namespace fw {

// The change kinds the feed writes, Chinese to English.
std::span<const LabelTranslation> activityLabelTable();

QString activityLabelText(const QString& label);

struct ActivityRowTexts {
    QString meta;      // course · label
    QString time;      // relative day and time
    QString title;
    QString detail;    // empty when the item records no detail
    QString taskLink;  // empty when the row leads to no task
    QString accessibilityAction;

    bool operator==(const ActivityRowTexts&) const = default;
};

// hasTask: whether the item's task identity names a task the store still
// lists (taskForActivity found one).
ActivityRowTexts activityRowTexts(const ActivityItem& item, bool hasTask, const Clock& clock = Clock::current());

EmptyStateTexts activityEmptyState();

} // namespace fw
