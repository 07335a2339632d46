#pragma once

#include "assessment_list_model.h"
#include "core/store/schedule_values.h"
#include "day_task_list_model.h"
#include "task_coverage_model.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// The date bar of the Today page (week steps, date field, back to today,
// the strip of the selected week) and the academic day view of a selected
// day other than today: banner, classes, tasks and assessments from the
// local records. The only state it changes is the store's selected date,
// class session and task.
class DayViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DayViewModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(QString previousWeekLabel READ previousWeekLabel NOTIFY textsChanged)
    Q_PROPERTY(QString nextWeekLabel READ nextWeekLabel NOTIFY textsChanged)
    Q_PROPERTY(QString dateFieldLabel READ dateFieldLabel NOTIFY textsChanged)
    Q_PROPERTY(QString backToTodayLabel READ backToTodayLabel NOTIFY textsChanged)
    // The selected day as the date field writes it ("2026-09-14").
    Q_PROPERTY(QString dateText READ dateText NOTIFY textsChanged)
    // The week strip: [{top, bottom, selected, accessibility}], Monday first.
    Q_PROPERTY(QVariantList weekStrip READ weekStrip NOTIFY textsChanged)
    Q_PROPERTY(QString banner READ banner NOTIFY textsChanged)
    Q_PROPERTY(QString classesTitle READ classesTitle NOTIFY textsChanged)
    Q_PROPERTY(QString noClassesNote READ noClassesNote NOTIFY textsChanged)
    // The day's classes: [{heading, timeLine, note, prepLine, button}].
    Q_PROPERTY(QVariantList classes READ classes NOTIFY textsChanged)
    Q_PROPERTY(QString tasksTitle READ tasksTitle NOTIFY textsChanged)
    Q_PROPERTY(QString noTasksNote READ noTasksNote NOTIFY textsChanged)
    Q_PROPERTY(QString assessmentsTitle READ assessmentsTitle NOTIFY textsChanged)
    Q_PROPERTY(fw::DayTaskListModel* tasks READ tasks CONSTANT)
    Q_PROPERTY(fw::AssessmentListModel* assessments READ assessments CONSTANT)
    // The task source coverage notice of every course, under the banner.
    Q_PROPERTY(fw::TaskCoverageModel* coverage READ coverage CONSTANT)
public:
    DayViewModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr);
    ~DayViewModel() override;

    QString previousWeekLabel() const;
    QString nextWeekLabel() const;
    QString dateFieldLabel() const;
    QString backToTodayLabel() const;
    QString dateText() const;
    QVariantList weekStrip() const;
    QString banner() const;
    QString classesTitle() const;
    QString noClassesNote() const;
    QVariantList classes() const;
    QString tasksTitle() const;
    QString noTasksNote() const;
    QString assessmentsTitle() const;
    DayTaskListModel* tasks() { return &m_tasks; }
    AssessmentListModel* assessments() { return &m_assessments; }
    TaskCoverageModel* coverage() { return &m_coverage; }

    // Moves the selection by whole weeks (-1 back, +1 forward).
    Q_INVOKABLE void stepWeek(int weeks);
    // Selects a day of the week strip.
    Q_INVOKABLE void selectDay(int index);
    Q_INVOKABLE void backToToday();
    // The date field's pick ("yyyy-MM-dd"): written straight into the
    // selected date, keeping the previous value's time of day. False when the
    // text is not a date.
    Q_INVOKABLE bool pickDate(const QString& text);
    Q_INVOKABLE void openClass(int index);

Q_SIGNALS:
    void textsChanged();

private:
    void reload();
    void refreshTexts();

    WhistleStore& m_store;
    DayTaskListModel m_tasks;
    AssessmentListModel m_assessments;
    TaskCoverageModel m_coverage;
    QList<ClassOccurrence> m_classes;
    // "Today" in the strip and the past-day wording change at midnight.
    std::unique_ptr<ClockTimer> m_minuteTimer;
    // The strip as last worked out, until the next textsChanged.
    mutable std::optional<QVariantList> m_weekStrip;
};

} // namespace fw
