#include "beta_usage_state.h"

#include "core/json_optional_member.h"
#include "core/academic_calendar.h"
#include "core/regex_search.h"
#include "core/uuid_text.h"

#include <QCryptographicHash>
#include <QUuid>

#include <cmath>

namespace fw {
namespace {

std::optional<QString> optionalText(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        ok = false;
        return std::nullopt;
    }
    return toQString(value->get<std::string>());
}

std::optional<double> optionalTime(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number()) {
        ok = false;
        return std::nullopt;
    }
    return value->get<double>();
}

// A required member: nullptr, and not ok, when it is missing.
const Json* required(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = member(object, key);
    if (!value)
        ok = false;
    return value;
}

std::int64_t requiredInt(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = required(object, key, ok);
    const std::optional<std::int64_t> number = value && value->is_number_integer() ? strictIntValue(value) : std::nullopt;
    if (!number)
        ok = false;
    return number.value_or(0);
}

bool requiredBool(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = required(object, key, ok);
    if (!value || !value->is_boolean()) {
        ok = false;
        return false;
    }
    return value->get<bool>();
}

QString requiredText(const Json& object, std::string_view key, bool& ok)
{
    const Json* value = required(object, key, ok);
    if (!value || !value->is_string()) {
        ok = false;
        return {};
    }
    return toQString(value->get<std::string>());
}

QStringList requiredTexts(const Json& object, std::string_view key, bool& ok)
{
    if (!required(object, key, ok))
        return {};
    const std::optional<QStringList> texts = stringArrayValue(object, key);
    if (!texts)
        ok = false;
    return texts.value_or(QStringList());
}

Json texts(const QStringList& list)
{
    Json array = Json::array();
    for (const QString& text : list)
        array.push_back(text.toStdString());
    return array;
}

bool insideWindow(const BetaUsageState& state, double at)
{
    return state.startedAt && state.windowEnd && *state.startedAt <= at && at < *state.windowEnd;
}

} // namespace

const QStringList& betaIncidentReasons()
{
    static const QStringList reasons{QStringLiteral("login_required"), QStringLiteral("mfa_required"),
                                     QStringLiteral("consent_required"),
                                     QStringLiteral("manual_verification_required")};
    return reasons;
}

double secondsSince1970(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(seconds * 1000.0)), QTimeZone::utc());
}

QString hashedSourceKey(const QString& sourceKey, const QString& salt)
{
    const QByteArray bytes = salt.toUtf8() + QByteArray(1, '\0') + sourceKey.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString sanitizedVersionLabel(const QString& text)
{
    return matchesWholeText(QStringLiteral("[A-Za-z0-9._-]{1,32}"), text) ? text : QStringLiteral("unknown");
}

BetaUsageState BetaUsageState::fresh(bool existingProfile, const QString& version, const QString& build)
{
    BetaUsageState state;
    state.existingProfile = existingProfile;
    state.localSalt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    state.version = version;
    state.build = build;
    return state;
}

QByteArray BetaUsageState::encoded() const
{
    // nlohmann objects keep their members in sorted key order.
    Json object = Json::object();
    object["schema"] = schema;
    putIfPresent(object, "participantID", participantID);
    object["existingProfile"] = existingProfile;
    object["localSalt"] = localSalt.toStdString();
    putIfPresent(object, "startedAt", startedAt);
    putIfPresent(object, "windowEnd", windowEnd);
    putIfPresent(object, "startDay", startDay);
    putIfPresent(object, "startTimezone", startTimezone);
    object["activeDates"] = texts(activeDates);
    object["todayOpenCount"] = todayOpenCount;
    object["primaryOpenCount"] = primaryOpenCount;
    object["fallbackOpenCount"] = fallbackOpenCount;
    object["syncSuccessCount"] = syncSuccessCount;
    object["syncFailureCount"] = syncFailureCount;
    object["coverageIncidentCount"] = coverageIncidentCount;
    putIfPresent(object, "firstValueStartAt", firstValueStartAt);
    putIfPresent(object, "firstValueReachedAt", firstValueReachedAt);
    object["initialSyncSucceeded"] = initialSyncSucceeded;
    object["syncOffset"] = syncOffset;
    object["completedOperations"] = texts(completedOperations);
    Json incidents = Json::object();
    for (auto incident = activeIncidents.cbegin(); incident != activeIncidents.cend(); ++incident)
        incidents[incident.key().toStdString()] = incident.value().toStdString();
    object["activeIncidents"] = std::move(incidents);
    object["version"] = version.toStdString();
    object["build"] = build.toStdString();
    return QByteArray::fromStdString(object.dump());
}

std::optional<BetaUsageState> BetaUsageState::decoded(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    bool ok = true;
    BetaUsageState state;
    state.schema = requiredInt(object, "schema", ok);
    state.participantID = optionalText(object, "participantID", ok);
    state.existingProfile = requiredBool(object, "existingProfile", ok);
    state.localSalt = requiredText(object, "localSalt", ok);
    state.startedAt = optionalTime(object, "startedAt", ok);
    state.windowEnd = optionalTime(object, "windowEnd", ok);
    state.startDay = optionalText(object, "startDay", ok);
    state.startTimezone = optionalText(object, "startTimezone", ok);
    state.activeDates = requiredTexts(object, "activeDates", ok);
    state.todayOpenCount = requiredInt(object, "todayOpenCount", ok);
    state.primaryOpenCount = requiredInt(object, "primaryOpenCount", ok);
    state.fallbackOpenCount = requiredInt(object, "fallbackOpenCount", ok);
    state.syncSuccessCount = requiredInt(object, "syncSuccessCount", ok);
    state.syncFailureCount = requiredInt(object, "syncFailureCount", ok);
    state.coverageIncidentCount = requiredInt(object, "coverageIncidentCount", ok);
    state.firstValueStartAt = optionalTime(object, "firstValueStartAt", ok);
    state.firstValueReachedAt = optionalTime(object, "firstValueReachedAt", ok);
    state.initialSyncSucceeded = requiredBool(object, "initialSyncSucceeded", ok);
    const Json* offset = required(object, "syncOffset", ok);
    if (offset && offset->is_number_unsigned())
        state.syncOffset = offset->get<std::uint64_t>();
    else if (offset && offset->is_number_integer() && offset->get<std::int64_t>() >= 0)
        state.syncOffset = static_cast<std::uint64_t>(offset->get<std::int64_t>());
    else
        ok = false;
    state.completedOperations = requiredTexts(object, "completedOperations", ok);
    const Json* incidents = required(object, "activeIncidents", ok);
    if (incidents && incidents->is_object()) {
        for (auto incident = incidents->begin(); incident != incidents->end(); ++incident) {
            if (!incident.value().is_string()) {
                ok = false;
                break;
            }
            state.activeIncidents.insert(toQString(incident.key()), toQString(incident.value().get<std::string>()));
        }
    } else {
        ok = false;
    }
    state.version = requiredText(object, "version", ok);
    state.build = requiredText(object, "build", ok);
    if (!ok)
        return std::nullopt;
    return state;
}

bool BetaUsageState::isInWindow(const QDateTime& date) const
{
    return insideWindow(*this, secondsSince1970(date));
}

void BetaUsageState::startWindow(const QDateTime& now, const AcademicCalendar& calendar)
{
    if (startedAt)
        return;
    const CalendarDay day = calendar.day(now);
    const std::optional<QDateTime> dayStart = calendar.startOfDay(day.year, day.month, day.day);
    const std::optional<QDateTime> end = dayStart ? calendar.addingDays(*dayStart, 7) : std::nullopt;
    if (!end)
        return;
    participantID = QStringLiteral("FW-BETA-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().remove(QLatin1Char('-')).left(12);
    startedAt = secondsSince1970(now);
    startDay = calendarDayKey(now, calendar);
    startTimezone = QString::fromUtf8(calendar.timeZone().id());
    windowEnd = secondsSince1970(*end);
    if (!existingProfile)
        firstValueReachedAt = startedAt;
}

void BetaUsageState::markActiveDay(const QDateTime& now, const AcademicCalendar& calendar)
{
    if (!isInWindow(now))
        return;
    const QString key = calendarDayKey(now, calendar);
    if (activeDates.contains(key) || activeDates.size() >= 7)
        return;
    activeDates.append(key);
    activeDates.sort();
}

void BetaUsageState::recordOpen(BetaUsageOpenKind kind, const QDateTime& now, const AcademicCalendar& calendar,
                                bool markActive)
{
    if (!isInWindow(now))
        return;
    if (markActive && kind != BetaUsageOpenKind::fallback)
        markActiveDay(now, calendar);
    switch (kind) {
    case BetaUsageOpenKind::today:
        ++todayOpenCount;
        break;
    case BetaUsageOpenKind::primary:
        ++primaryOpenCount;
        break;
    case BetaUsageOpenKind::fallback:
        ++fallbackOpenCount;
        break;
    case BetaUsageOpenKind::active:
        break;
    }
}

void BetaUsageState::recordSyncResult(const QString& operationID, const QString& kind, bool success, double at)
{
    static const QStringList kinds{QStringLiteral("fast"), QStringLiteral("full"), QStringLiteral("initial"),
                                   QStringLiteral("external")};
    if (windowEnd && at >= *windowEnd)
        return;
    if (!isUUIDText(operationID) || !kinds.contains(kind) || completedOperations.contains(operationID))
        return;
    completedOperations.append(operationID);
    // Only the newest identifiers are needed to see a receipt again; the
    // record must stay small enough to load.
    if (completedOperations.size() > kKeptCompletedOperations)
        completedOperations.remove(0, completedOperations.size() - kKeptCompletedOperations);
    if (kind == QStringLiteral("initial") && success)
        initialSyncSucceeded = true;
    if (insideWindow(*this, at))
        ++(success ? syncSuccessCount : syncFailureCount);
}

void BetaUsageState::recordCoverageIncident(const QString& sourceKey, const QString& reason, double at)
{
    if (windowEnd && at >= *windowEnd)
        return;
    if (!matchesWholeText(QStringLiteral("[a-f0-9]{64}"), sourceKey))
        return;
    if (reason == QStringLiteral("resolved")) {
        resolveIncidents(sourceKey);
        return;
    }
    if (!betaIncidentReasons().contains(reason) || !insideWindow(*this, at))
        return;
    const QString name = sourceKey + QLatin1Char(':') + reason;
    if (activeIncidents.contains(name))
        return;
    activeIncidents.insert(name, reason);
    ++coverageIncidentCount;
}

void BetaUsageState::resolveIncidents(const QString& sourceKey)
{
    const QString prefix = sourceKey + QLatin1Char(':');
    for (auto incident = activeIncidents.begin(); incident != activeIncidents.end();) {
        if (incident.key().startsWith(prefix))
            incident = activeIncidents.erase(incident);
        else
            ++incident;
    }
}

} // namespace fw
