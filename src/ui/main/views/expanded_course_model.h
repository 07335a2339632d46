#pragma once

#include "assessment_list_model.h"
#include "course_grades_model.h"
#include "core/course_item.h"
#include "core/task_item.h"
#include "course_structure_value.h"
#include "expanded_course_values.h"
#include "session_detail_values.h"
#include "task_card_list_model.h"
#include "unopened_link_texts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fw {

class WhistleStore;

// What an expanded course card adds: upcoming classes of the confirmed
// timetable, the course structure panel, the open task rows with their
// completion controls, the official schedule section with the completed
// records, and the exams with the entries of unconfirmed applicability.
// Rebuilt from the store by the card list; every text is display-ready.
class ExpandedCourseModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExpandedCourseModel)
    QML_UNCREATABLE("Created by the course list")
    // Where a link was pressed that no browser opened ("" while none):
    // "task-" or "schedule-" / "history-" and the row's position, or the
    // view's own key of a source link; and what shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(bool hasGradeCourse READ hasGradeCourse NOTIFY textsChanged)
    // The course's class-session source rules tied to no class (no rules when none).
    Q_PROPERTY(fw::UnmappedSources unmappedSources READ unmappedSources NOTIFY textsChanged)
    // The course's grade section (empty without a grade course).
    Q_PROPERTY(fw::CourseGradesModel* grades READ grades CONSTANT)
    Q_PROPERTY(QString upcomingTitle READ upcomingTitle NOTIFY textsChanged)
    Q_PROPERTY(QList<fw::UpcomingClassRow> upcomingClasses READ upcomingClasses NOTIFY textsChanged)
    Q_PROPERTY(bool hasStructure READ hasStructure NOTIFY textsChanged)
    // The course structure panel; all empty without a structure document.
    Q_PROPERTY(fw::CourseStructureValue structure READ structure NOTIFY textsChanged)
    Q_PROPERTY(QList<fw::CourseTaskRowValue> taskRows READ taskRows NOTIFY textsChanged)
    Q_PROPERTY(fw::OfficialScheduleValue official READ official NOTIFY textsChanged)
    Q_PROPERTY(fw::TaskCardListModel* completed READ completed CONSTANT)
    Q_PROPERTY(QString assessmentsTitle READ assessmentsTitle NOTIFY textsChanged)
    Q_PROPERTY(fw::AssessmentListModel* assessments READ assessments CONSTANT)
    Q_PROPERTY(QString noAssessmentsNote READ noAssessmentsNote NOTIFY textsChanged)
    // Empty without unconfirmed entries.
    Q_PROPERTY(fw::UnconfirmedEntries unconfirmed READ unconfirmed NOTIFY textsChanged)
public:
    ExpandedCourseModel(WhistleStore& store, QObject* parent = nullptr);

    // Re-reads the course's content from the store.
    void update(const CourseItem& course);

    bool hasGradeCourse() const { return m_hasGradeCourse; }
    UnmappedSources unmappedSources() const { return m_unmappedSources; }
    CourseGradesModel* grades() { return &m_grades; }
    QString upcomingTitle() const { return m_upcomingTitle; }
    QList<UpcomingClassRow> upcomingClasses() const { return m_upcomingClasses; }
    bool hasStructure() const { return m_hasStructure; }
    CourseStructureValue structure() const { return m_structure; }
    QList<CourseTaskRowValue> taskRows() const { return m_taskRows; }
    OfficialScheduleValue official() const { return m_official; }
    TaskCardListModel* completed() { return &m_completed; }
    QString assessmentsTitle() const { return m_assessmentsTitle; }
    AssessmentListModel* assessments() { return &m_assessments; }
    QString noAssessmentsNote() const { return m_noAssessmentsNote; }
    UnconfirmedEntries unconfirmed() const { return m_unconfirmed; }

    // An upcoming class: opens the class session sheet.
    Q_INVOKABLE void selectSession(int index);
    // A task row's "View" (its Canvas page), "Task details" and completion choice.
    Q_INVOKABLE void openTask(int index);
    Q_INVOKABLE void openTaskDetails(int index);
    Q_INVOKABLE void applyTaskAction(int index, const QString& action);
    // An official entry's "View official schedule"; "Details" of an entry in its window.
    Q_INVOKABLE void openOfficialSchedule(bool historical, int index);
    Q_INVOKABLE void openOfficialDetails(int index);
    // A source or evidence link of the course structure panel or of a rule
    // no class confirms (https only), pressed at `place` (the view's key).
    Q_INVOKABLE void openSourceLink(const QString& url, const QString& place);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void textsChanged();

private:
    // How the link pressed at `place` opens.
    OpenPage opener(const QString& place);

    WhistleStore& m_store;
    TaskCardListModel m_completed;
    AssessmentListModel m_assessments;
    CourseGradesModel m_grades;
    bool m_hasGradeCourse = false;
    UnmappedSources m_unmappedSources;
    QString m_upcomingTitle;
    QList<UpcomingClassRow> m_upcomingClasses;
    QList<Json> m_sessions;
    bool m_hasStructure = false;
    CourseStructureValue m_structure;
    QList<CourseTaskRowValue> m_taskRows;
    QList<TaskItem> m_ordinary;
    QList<std::optional<QUrl>> m_taskURLs;
    OfficialScheduleValue m_official;
    QList<TaskItem> m_pending;
    QList<std::optional<QUrl>> m_pendingURLs;
    QList<std::optional<QUrl>> m_historicalURLs;
    QString m_assessmentsTitle;
    QString m_noAssessmentsNote;
    UnconfirmedEntries m_unconfirmed;
};

} // namespace fw
