#pragma once

// The timetable import's messages in the interface language.

#include <QString>

namespace fw {

// In English every Chinese sentence of the import flow (its failures'
// sentences among them, see scheduleFailureMessage) that occurs in the
// message is replaced by its English sentence, longest first, so a message
// joining several sentences is translated sentence by sentence; what stays
// Chinese is then marked as an original service response. In Chinese the
// message is unchanged.
QString scheduleMessageText(const QString& message);

} // namespace fw
