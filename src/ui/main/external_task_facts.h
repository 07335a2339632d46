#pragma once

// The small secondary lines under a task's deadline that say what the
// sources report beyond it: why an official schedule requirement exists,
// which sources disagree about the due time, when a not-yet-open external
// task is due, an external platform's progress and closing time, and dates
// read from pages whose time zone is unconfirmed. A line exists only when
// its data is present.

#include "core/task_item.h"
#include "platform/clock.h"

#include <QStringList>

namespace fw {

QStringList externalTaskFactLines(const TaskItem& task, const Clock& clock = Clock::current());

} // namespace fw
