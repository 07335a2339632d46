#pragma once

// The one-line statement of where a task stands: whether it needs action,
// whether its completion is proven and by which source, and whether work
// whose moment has passed is overdue. A task is only "completed" or
// "submitted" when a verified state or Canvas says so; otherwise the text
// says what is unverified.

#include "core/json_document.h"
#include "core/translated_label.h"

#include <QString>
#include <span>

namespace fw {

// A document value and the Chinese label it is shown as.
struct KeyedLabel {
    QStringView key;
    QStringView label;
};

// "external_task_status" values with their Chinese labels.
std::span<const KeyedLabel> externalTaskStatusLabels();
// Every text actionRequirementText can return, Chinese to English.
std::span<const LabelTranslation> actionRequirementTranslations();

// The Chinese statement for a task document. pastDue is the caller's
// judgement that the task's day or deadline has passed.
QString actionRequirementText(const Json& task, bool pastDue);

// The statement in the interface language; a text not in the table is
// returned unchanged.
QString localizedActionRequirement(const QString& text);

} // namespace fw
