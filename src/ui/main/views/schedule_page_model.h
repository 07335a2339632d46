#pragma once

#include "schedule_page_values.h"
#include "schedule_review_model.h"
#include "week_grid_model.h"

#include <QObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The Schedule page's entry points of the timetable import (import a file,
// add a meeting by hand, edit the confirmed timetable), the import's latest
// message, the empty state before a timetable is confirmed and, after, the
// confirmed meetings that have no weekday or clock time yet. The review
// sheet is opened from here.
class SchedulePageModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SchedulePageModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(fw::ScheduleReviewModel* review READ review CONSTANT)
    Q_PROPERTY(fw::WeekGridModel* grid READ grid CONSTANT)
    // The week row and the grid show once the store has laid out a week of
    // the confirmed timetable.
    Q_PROPERTY(bool showsWeek READ showsWeek NOTIFY changed)
    Q_PROPERTY(QString weekLabel READ weekLabel NOTIFY changed)
    Q_PROPERTY(bool weekLoading READ weekLoading NOTIFY changed)
    // The note over a week some of whose arrangements are unconfirmed; "".
    Q_PROPERTY(QString rangeNote READ rangeNote NOTIFY changed)
    Q_PROPERTY(fw::SchedulePageTexts texts READ texts NOTIFY changed)
    Q_PROPERTY(bool importEnabled READ importEnabled NOTIFY changed)
    Q_PROPERTY(bool hasConfirmedSchedule READ hasConfirmedSchedule NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // "课表已保存。" after a confirmation saved the timetable, until the
    // next import, review or message; "" otherwise. The review closes on
    // saving, and the student is told that it was saved, not only shown.
    Q_PROPERTY(QString savedNotice READ savedNotice NOTIFY changed)
    // The cards of the confirmed meetings without a known time.
    Q_PROPERTY(QList<fw::MeetingCardValue> untimedMeetings READ untimedMeetings NOTIFY changed)
public:
    // Asleep, the week grid waits for the page; the texts are worked out when read.
    SchedulePageModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                      PageStart start = PageStart::Awake);

    // The page is about to be built: brings the week grid up to date.
    void wake() { m_grid.wake(); }

    ScheduleReviewModel* review() { return &m_review; }
    WeekGridModel* grid() { return &m_grid; }
    bool showsWeek() const;
    QString weekLabel() const;
    bool weekLoading() const;
    QString rangeNote() const;
    SchedulePageTexts texts() const;
    bool importEnabled() const;
    bool hasConfirmedSchedule() const;
    QString message() const;
    QString savedNotice() const;
    QList<MeetingCardValue> untimedMeetings() const;

    Q_INVOKABLE void importSchedule();
    Q_INVOKABLE void addManually();
    Q_INVOKABLE void editSchedule();
    // Moves the shown week by whole weeks (-1 back, +1 forward) and loads it.
    Q_INVOKABLE void shiftWeek(int weeks);
    Q_INVOKABLE void showCurrentWeek();
    // Opens a meeting without a known time as a class session whose
    // requirements nobody verified.
    Q_INVOKABLE void openUntimedMeeting(int index);

Q_SIGNALS:
    void changed();

private:
    void setSaved(bool saved);

    WhistleStore& m_store;
    bool m_saved = false;
    ScheduleReviewModel m_review;
    WeekGridModel m_grid;
};

} // namespace fw
