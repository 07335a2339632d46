#pragma once

#include "assessment_list_model.h"
#include "core/store/schedule_values.h"
#include "day_task_list_model.h"
#include "task_coverage_model.h"

#include <QObject>
#include <QList>
#include <QString>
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
// A day of the week strip; accessibility is the whole date a screen reader
// says.
struct DayStripCell {
    Q_GADGET
    QML_VALUE_TYPE(dayStripCell)
    Q_PROPERTY(QString top MEMBER top)
    Q_PROPERTY(QString bottom MEMBER bottom)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString accessibility MEMBER accessibility)
public:
    QString top;
    QString bottom;
    bool selected = false;
    QString accessibility;
    bool operator==(const DayStripCell&) const = default;
};

// A class of the chosen day; prepLine is empty without a preparation.
struct DayClassValue {
    Q_GADGET
    QML_VALUE_TYPE(dayClass)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString timeLine MEMBER timeLine)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString prepLine MEMBER prepLine)
    Q_PROPERTY(QString button MEMBER button)
public:
    QString heading;
    QString timeLine;
    QString note;
    QString prepLine;
    QString button;
    bool operator==(const DayClassValue&) const = default;
};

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
    // The week strip, Monday first.
    Q_PROPERTY(QList<fw::DayStripCell> weekStrip READ weekStrip NOTIFY textsChanged)
    Q_PROPERTY(QString banner READ banner NOTIFY textsChanged)
    Q_PROPERTY(QString classesTitle READ classesTitle NOTIFY textsChanged)
    Q_PROPERTY(QString noClassesNote READ noClassesNote NOTIFY textsChanged)
    Q_PROPERTY(QList<fw::DayClassValue> classes READ classes NOTIFY textsChanged)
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
    QList<DayStripCell> weekStrip() const;
    QString banner() const;
    QString classesTitle() const;
    QString noClassesNote() const;
    QList<DayClassValue> classes() const;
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
    mutable std::optional<QList<DayStripCell>> m_weekStrip;
};

} // namespace fw
