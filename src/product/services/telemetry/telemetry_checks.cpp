/*
 * Decides whether a usage record is fit to be queued or sent. The two sanitizing functions replace
 * malformed text by a fixed value, and the validity checks use them as tests too: a text is
 * acceptable if sanitizing leaves it unchanged. Time is passed in by the caller, so the same
 * record can pass today and fail a month later.
 */
#include "product/services/telemetry/telemetry_checks.h"

#include "core/exact_seconds.h"
#include "core/character_count.h"
#include "core/iso8601.h"
#include "core/regex_search.h"
#include "core/uuid_text.h"

#include <QUuid>

namespace fw {

QString sanitizedVersion(const QString& text)
{
    return matchesWholeText(QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}(?:-[a-z0-9]{1,12})?"), text)
        ? text
        : QStringLiteral("0.0.0");
}

QString sanitizedBuild(const QString& text)
{
    return matchesWholeText(QStringLiteral("[0-9]{1,8}(?:-[a-z0-9]{1,16})?"), text) ? text : QStringLiteral("0");
}

bool isHourBucket(const QString& text, const QDateTime& now)
{
    if (!matchesWholeText(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:00:00Z"), text))
        return false;
    // The pattern alone would let month 13 or hour 99 through; the text must also parse as a real
    // moment.
    const auto moment = parseInternetDateTime(text, FractionalSeconds::Forbidden);
    if (!moment)
        return false;
    // Milliseconds kept: a bucket half a second past 30 days is past them.
    const double age = secondsBetween(*moment, now);
    // Age is negative for a bucket ahead of now: two hours ahead gives -7200, which is within the
    // day allowed.
    return age >= -86'400 && age <= 2'592'000;
}

QString newLowercaseUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

bool isValidEvent(const ProductEvent& event, const QDateTime& now)
{
    if (!isRandomUUIDText(event.event_id) || !isRandomUUIDText(event.installation_id))
        return false;
    if (sanitizedVersion(event.app_version) != event.app_version || sanitizedBuild(event.app_build) != event.app_build)
        return false;
    if (event.source != QStringLiteral("app") || !isHourBucket(event.occurred_at, now))
        return false;
    // A failure class is optional, but it may stand only beside a failure outcome.
    const bool failureFits = !event.failure_class || event.result == ProductOutcome::failure;
    switch (event.event) {
    case ProductEventName::first_launch:
    case ProductEventName::app_launch:
    case ProductEventName::app_open:
        // The launch and opening events must carry none of the optional fields.
        return !event.result && !event.kind && !event.failure_class;
    case ProductEventName::connection_result:
        return event.result && !event.kind && failureFits;
    case ProductEventName::sync_result:
        return event.result && event.kind && failureFits;
    }
    // Reached when the name holds a value outside the cases above; such an event is refused.
    return false;
}

bool isValidFeedback(const ReviewedProductFeedback& feedback, const QString& redacted, const QDateTime& now)
{
    // Taking the first 2000 characters must leave the message unchanged, which limits its length
    // without cutting it.
    return feedback.schema == 1 && feedback.reviewed && isRandomUUIDText(feedback.feedback_id)
        && isHourBucket(feedback.occurred_at, now) && outgoingFeedbackCategories().contains(feedback.category)
        && !feedback.message.isEmpty() && firstCharacters(feedback.message, 2000) == feedback.message
        && feedback.message == redacted && sanitizedVersion(feedback.app_version) == feedback.app_version
        && sanitizedBuild(feedback.app_build) == feedback.app_build;
}

} // namespace fw
