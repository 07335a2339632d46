#pragma once

#include "core/store/schedule_values.h"
#include "page_sleep.h"
#include "today_classes_values.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// "Today's classes" on the Today page while a confirmed timetable exists:
// the count of classes to come or running, the focus card of the next or
// running class, the timeline of the later ones, the cancelled classes as
// lines, the ended ones in a collapsed group, or an empty state. Rebuilt
// every 30 seconds; choosing any class selects its class session record.
class TodayClassesModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TodayClassesModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // Every text empty without a focus class.
    Q_PROPERTY(fw::TodayClassFocus focus READ focus NOTIFY changed)
    Q_PROPERTY(QList<fw::TodayLaterClass> timeline READ timeline NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)
    Q_PROPERTY(QStringList cancelled READ cancelled NOTIFY changed)
    Q_PROPERTY(QString endedLabel READ endedLabel NOTIFY changed)
    Q_PROPERTY(QStringList ended READ ended NOTIFY changed)
public:
    TodayClassesModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                      PageStart start = PageStart::Awake);
    ~TodayClassesModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    bool shown() const;
    QString title() const;
    QString countText() const;
    TodayClassFocus focus() const;
    QList<TodayLaterClass> timeline() const;
    QString emptyTitle() const;
    QString emptyDetail() const;
    QStringList cancelled() const;
    QString endedLabel() const;
    QStringList ended() const;

    Q_INVOKABLE void selectFocus();
    // Rows of the timeline (the remaining classes after the focus class),
    // the cancelled lines and the ended group.
    Q_INVOKABLE void selectTimeline(int index);
    Q_INVOKABLE void selectCancelled(int index);
    Q_INVOKABLE void selectEnded(int index);

Q_SIGNALS:
    void changed();

private:
    void reload();
    void select(const QList<ClassOccurrence>& list, qsizetype index);

    WhistleStore& m_store;
    PageSleep m_sleep;
    QDateTime m_now;
    QList<ClassOccurrence> m_dayClasses;
    QList<ClassOccurrence> m_remaining;
    QList<ClassOccurrence> m_cancelled;
    QList<ClassOccurrence> m_ended;
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace fw
