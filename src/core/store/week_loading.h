#pragma once

// The class sessions of the week the schedule page shows. The week the
// confirmed timetable covers comes from the store's documents; any other
// week is asked of the engine once, cached (at most 16 weeks) and, on
// request, laid out into the week grid the store publishes. Every document
// load the store adopts starts the week state over.

#include "core/json_document.h"
#include "published_property.h"
#include "schedule_values.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>

namespace fw {

class WhistleStore;

using WeekDocuments = std::map<QString, Json>;

class WeekLoading : public QObject {
    Q_OBJECT

    // The date whose week the schedule page shows.
    FW_PUBLISHED(QDateTime, scheduleDate, setScheduleDate)
    // The engine's answers for weeks outside the confirmed window.
    FW_PUBLISHED(fw::WeekDocuments, weekDocuments, setWeekDocuments)
    // A week request is with the engine.
    FW_PUBLISHED(bool, weekLoading, setWeekLoading)

public:
    // Main thread; lives as long as the store it follows.
    explicit WeekLoading(WhistleStore& store, QObject* parent = nullptr);

    // Selects the day views' date and loads its week.
    void selectDate(const QDateTime& date);
    // Makes sure the week of the date is at hand (asking the engine when it
    // is neither cached nor covered by the timetable); with rebuildModel the
    // week grid of that week is laid out and published when it is the shown
    // week.
    void loadWeek(const QDateTime& date, bool rebuildModel);
    // The class-session document that applies to the date's day.
    Json sessionDocument(const QDateTime& date) const;
    const QSet<QString>& weekRequests() const { return m_weekRequests; }
    int sessionProjectionEpoch() const { return m_sessionProjectionEpoch; }

private:
    struct State {
        QDateTime scheduleDate;
        WeekDocuments weekDocuments;
        bool weekLoading = false;
    };

    // A load was adopted: cached weeks and answers still on their way
    // belong to the old documents.
    void startOver();
    void applyWeekResult(const QString& week, int epoch, const Json& reply, bool rebuildModel,
                         const ScheduleViewModel& model);

    WhistleStore& m_store;
    State m_state;
    int m_sessionProjectionEpoch = 0;
    QSet<QString> m_weekRequests;
};

} // namespace fw
