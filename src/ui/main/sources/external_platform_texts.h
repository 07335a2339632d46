#pragma once

// The one-line descriptions of an external platform connection record (one
// element of "connections" in external_grade_state.json). Pure functions:
// they read the record and return a text in the interface language of the
// moment, and never claim more than the record proves (an unconfirmed course
// match or a sign-in that needs the student says so).

#include "core/json_document.h"

#include <QString>
#include <optional>

namespace fw {

QString platformConnectionSummaryText(const Json& record);
std::optional<QString> genericCourseContextText(const Json& record);
std::optional<QString> externalLoginNoticeText(const Json& record);
QString connectButtonTitle(const Json& record);
bool freshConnectionAvailable(const Json& record);
QString connectionStateLabel(const Json& record, bool isGradescope);
// "Platform connected · this course" and the match text, joined with " · "
// in English (nothing between them in Chinese).
QString platformConnectedMatchText(const Json& record);
// Why a connection the last check could not read is unavailable, from the
// failure code the engine recorded ("last_error"), with what the student can
// do about it; nothing for a connection that is not unavailable, one whose
// sign-in notice already speaks, or a code without a known wording.
std::optional<QString> connectionFailureReasonText(const Json& record);
// "Platform shows 45 / 50" (printf %g numbers) or "No score yet".
QString platformScoreText(const Json& record);
QString manualCandidateText(const Json& candidate);

} // namespace fw
