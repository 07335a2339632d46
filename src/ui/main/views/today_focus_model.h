#pragma once

#include "assessment_list_model.h"
#include "core/store/schedule_values.h"
#include "page_sleep.h"
#include "task_card_list_model.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace fw {

class ClockTimer;
class UILanguagePreference;
class WhistleStore;

// A class of today with open preparation or class requirements.
struct ClassRequirementValue {
    Q_GADGET
    QML_VALUE_TYPE(classRequirement)
    Q_PROPERTY(QString courseCode MEMBER courseCode)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString button MEMBER button)
public:
    QString courseCode;
    QString line;
    QString button;
    bool operator==(const ClassRequirementValue&) const = default;
};

// The Today page host: whether the page shows today's focus list or the
// academic day view of another selected day, the history notice, and the
// focus list itself (tasks due today with today's class requirements, what
// was completed today, head-start suggestions, what comes next and the next
// assessments), rebuilt every minute.
class TodayFocusModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TodayFocusModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(bool showsDayView READ showsDayView NOTIFY textsChanged)
    Q_PROPERTY(QString historyNotice READ historyNotice NOTIFY textsChanged)
    Q_PROPERTY(QString completionError READ completionError NOTIFY textsChanged)
    Q_PROPERTY(fw::TaskCardListModel* dueToday READ dueToday CONSTANT)
    Q_PROPERTY(fw::TaskCardListModel* completedToday READ completedToday CONSTANT)
    Q_PROPERTY(fw::TaskCardListModel* startEarly READ startEarly CONSTANT)
    Q_PROPERTY(fw::TaskCardListModel* comingUp READ comingUp CONSTANT)
    Q_PROPERTY(fw::AssessmentListModel* assessments READ assessments CONSTANT)
    Q_PROPERTY(QString dueTodayTitle READ dueTodayTitle NOTIFY textsChanged)
    Q_PROPERTY(int dueTodayCount READ dueTodayCount NOTIFY textsChanged)
    Q_PROPERTY(QString dueTodayEmpty READ dueTodayEmpty NOTIFY textsChanged)
    // Today's class sessions with open requirements.
    Q_PROPERTY(QList<fw::ClassRequirementValue> classRequirements READ classRequirements NOTIFY textsChanged)
    Q_PROPERTY(QString completedTodayLabel READ completedTodayLabel NOTIFY textsChanged)
    Q_PROPERTY(QString startEarlyTitle READ startEarlyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString comingUpTitle READ comingUpTitle NOTIFY textsChanged)
    Q_PROPERTY(QString comingUpEmpty READ comingUpEmpty NOTIFY textsChanged)
    Q_PROPERTY(QString assessmentsTitle READ assessmentsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString assessmentWarning READ assessmentWarning NOTIFY textsChanged)
    Q_PROPERTY(QString assessmentsEmptyTitle READ assessmentsEmptyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString assessmentsEmptyDetail READ assessmentsEmptyDetail NOTIFY textsChanged)
public:
    TodayFocusModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                    PageStart start = PageStart::Awake);
    ~TodayFocusModel() override;

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    bool showsDayView() const;
    QString historyNotice() const;
    QString completionError() const;
    TaskCardListModel* dueToday() { return &m_dueToday; }
    TaskCardListModel* completedToday() { return &m_completedToday; }
    TaskCardListModel* startEarly() { return &m_startEarly; }
    TaskCardListModel* comingUp() { return &m_comingUp; }
    AssessmentListModel* assessments() { return &m_assessments; }
    QString dueTodayTitle() const;
    int dueTodayCount() const;
    QString dueTodayEmpty() const;
    QList<ClassRequirementValue> classRequirements() const;
    QString completedTodayLabel() const;
    QString startEarlyTitle() const;
    QString comingUpTitle() const;
    QString comingUpEmpty() const;
    QString assessmentsTitle() const;
    QString assessmentWarning() const;
    QString assessmentsEmptyTitle() const;
    QString assessmentsEmptyDetail() const;

    // Opens the class session sheet on a row of classRequirements.
    Q_INVOKABLE void openSession(int index);

Q_SIGNALS:
    void textsChanged();

private:
    void reload();
    void refreshTexts();

    WhistleStore& m_store;
    PageSleep m_sleep;
    TaskCardListModel m_dueToday;
    TaskCardListModel m_completedToday;
    TaskCardListModel m_startEarly;
    TaskCardListModel m_comingUp;
    AssessmentListModel m_assessments;
    QList<SessionSelection> m_sessions;
    int m_upcomingAssessmentCount = 0;
    // The focus list follows the present minute: what counts as completed
    // today, which class is still to come.
    std::unique_ptr<ClockTimer> m_minuteTimer;
};

} // namespace fw
