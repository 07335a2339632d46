#pragma once

// The local seven-day beta usage record: one value kept in
// beta_telemetry/state.json of the project, changed only inside the usage
// store's locked read-modify-write. Times are seconds since 1970 (UTC).

#include "core/json_document.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace fw {

class AcademicCalendar;

enum class BetaUsageOpenKind { active = 0, today = 1, primary = 2, fallback = 3 };

// The four reasons a source problem may be recorded under.
const QStringList& betaIncidentReasons();

struct BetaUsageState {
    std::int64_t schema = 1;
    std::optional<QString> participantID;
    bool existingProfile = false;
    QString localSalt;
    std::optional<double> startedAt;
    std::optional<double> windowEnd;
    std::optional<QString> startDay;
    std::optional<QString> startTimezone;
    QStringList activeDates;
    std::int64_t todayOpenCount = 0;
    std::int64_t primaryOpenCount = 0;
    std::int64_t fallbackOpenCount = 0;
    std::int64_t syncSuccessCount = 0;
    std::int64_t syncFailureCount = 0;
    std::int64_t coverageIncidentCount = 0;
    std::optional<double> firstValueStartAt;
    std::optional<double> firstValueReachedAt;
    bool initialSyncSucceeded = false;
    std::uint64_t syncOffset = 0;
    QStringList completedOperations;
    QMap<QString, QString> activeIncidents;
    QString version;
    QString build;

    bool operator==(const BetaUsageState&) const = default;

    // A record made from scratch: a new random salt, nothing counted.
    static BetaUsageState fresh(bool existingProfile, const QString& version, const QString& build);

    // The encoded record: one line, sorted keys, absent fields left out.
    QByteArray encoded() const;
    // Nothing when a required member is missing or of the wrong type.
    static std::optional<BetaUsageState> decoded(const Json& object);

    bool isInWindow(const QDateTime& date) const;
    // Starts the seven-day window once: the rest of this day and the six
    // days after it, in the calendar.
    void startWindow(const QDateTime& now, const AcademicCalendar& calendar);
    void markActiveDay(const QDateTime& now, const AcademicCalendar& calendar);
    void recordOpen(BetaUsageOpenKind kind, const QDateTime& now, const AcademicCalendar& calendar, bool markActive);
    void recordSyncResult(const QString& operationID, const QString& kind, bool success, double at);
    void recordCoverageIncident(const QString& sourceKey, const QString& reason, double at);
    // Forgets every open problem of the source, under any reason.
    void resolveIncidents(const QString& sourceKey);
};

// How many operation identifiers the record keeps: the newest ones, enough
// to recognise a repeated receipt, far below what a load accepts.
inline constexpr qsizetype kKeptCompletedOperations = 10000;

// Seconds since 1970 of the instant, and back.
double secondsSince1970(const QDateTime& date);
QDateTime dateFromSeconds(double seconds);

// 64 lowercase hex digits: SHA-256 of salt, NUL, source key.
QString hashedSourceKey(const QString& sourceKey, const QString& salt);
// The label when it is 1 to 32 of A-Z, a-z, 0-9, ".", "_", "-"; else "unknown".
QString sanitizedVersionLabel(const QString& text);

} // namespace fw
