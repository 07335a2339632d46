#pragma once

// The first-value header at the top of the internal build's Today page:
// the primary focus action of the moment with why it matters, how it
// counts, its source and how long ago that was verified, or an honest
// verdict of how far "nothing to do" reaches; then the week's glance.

#include "core/task_item.h"
#include "first_value_header_values.h"
#include "ui/today/model/first_value_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

namespace fw {

// Formats a moment with a display pattern of the store ("M月d日 HH:mm", ...).
using DateFormatter = std::function<QString(const QDateTime&, const QString&)>;

// " · saved evidence", " · just verified", " · verified 5 min ago", or the
// verification day and time for an hour or more.
QString verificationAgeText(const std::optional<QDateTime>& verifiedAt, const QDateTime& now,
                            const DateFormatter& format);

// Whether the main task list still holds a task that needs action.
bool hasOpenMainTask(const QList<TaskItem>& main);

// The Canvas page a task action opens: its "canvas_url" over https or http,
// and only on the school's configured Canvas host; nothing otherwise, and
// the task's detail sheet opens instead.
std::optional<QUrl> primaryCanvasLink(const Json& item, const QString& canvasHost);

struct FirstValueHeaderInputs {
    FirstValueSnapshot snapshot;
    bool hasOpenMainTask = false;
    QSet<QString> completionSaving;
    QDateTime now;
    DateFormatter format;
};

FirstValueHeaderValues firstValueHeaderValues(const FirstValueHeaderInputs& inputs);

} // namespace fw
