#pragma once

// How a finished background check run of the connection controller is
// counted: one external sync result in the usage statistics (when the
// client runs) and in the controller's own local usage record, whose queue
// takes it before the run's completion.

#include <QDateTime>
#include <QString>

#include <functional>

namespace fw {

std::function<void(const QString& operation, bool succeeded, const QDateTime& at, std::function<void()> done)>
connectionCheckUsageRecorder(const QString& project);

} // namespace fw
