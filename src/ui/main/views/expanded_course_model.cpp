/*
 * Turns one course's records from the store into the values its expanded card shows, and carries
 * out the presses made on that card. update() words the whole card in one pass and, beside the
 * shown rows, keeps lists of sessions, tasks and addresses in the same order. The view hands back
 * only a row's position, and the press methods look it up in those lists, then change the store or
 * open a link. Positions therefore hold only for the rows of the latest update(). A link that did
 * not open leaves a note, which update() withdraws once the links differ.
 */
#include "expanded_course_model.h"

#include "core/store/whistle_store.h"
#include "core/session_items.h"
#include "core/task_ordering.h"
#include "course_structure_value.h"
#include "session_detail_rows.h"
#include "session_wording.h"
#include "ui/main/courses/course_rows.h"
#include "ui/main/courses/course_store_inputs.h"
#include "ui/main/courses/link_actions.h"
#include "ui/main/courses/session_labels.h"
#include "ui/main/store_inputs.h"
#include "view_values.h"

#include <tuple>

namespace fw {
namespace {

OfficialEntryRow officialRowValue(const OfficialRequirementRowTexts& row)
{
    // The row carries only the texts, with "" for an absent one. Its address stays out of it:
    // update() stores that separately at the same position.
    return displayValue(OfficialEntryRow{.id = row.id,
                                          .title = row.title,
                                          .time = row.time,
                                          .reason = row.reason,
                                          .scheduleLink = row.scheduleLink.value_or(QString()),
                                          .detailsButton = row.detailsButton.value_or(QString())});
}

} // namespace

// The store is held by reference, so it must outlive this object. The card's own values stay empty
// until the first update().
ExpandedCourseModel::ExpandedCourseModel(WhistleStore& store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_completed(QString(), true, store, this),
      m_assessments(store.clock(), this),
      m_grades(store, this)
{
}

void ExpandedCourseModel::update(const CourseItem& course)
{
    const auto links = [this] {
        return std::tuple(m_unmappedSources, m_structure, m_taskURLs, m_pendingURLs, m_historicalURLs);
    };
    // The tuple holds copies, so the old links survive the rewriting below and can be compared
    // with the new ones at the end.
    const auto linksBefore = links();
    const Clock& clock = m_store.clock();
    const ExpandedCourseTexts texts = expandedCourseTexts(m_store, course, timetableSessionWording(), clock);

    m_hasGradeCourse = texts.gradeCourse.has_value();
    m_unmappedSources = unmappedSourcesValue(m_store.classSessions(), strictIntValue(member(course.data, "canvas_course_id")));
    m_unmappedSources.title = displayText(m_unmappedSources.title);
    m_unmappedSources.note = displayText(m_unmappedSources.note);
    m_unmappedSources.rules = displayValue(m_unmappedSources.rules);
    // Passed on even when there is no grade course, so the grade section hears of that too.
    m_grades.setCourse(texts.gradeCourse, stringValue(course.data, "course_code"));
    m_upcomingTitle = texts.upcomingTitle.value_or(QString());
    m_upcomingClasses.clear();
    m_sessions.clear();
    for (const UpcomingClassRowTexts& row : texts.upcomingClasses) {
        // Added in step with the shown row, so the position given to selectSession() finds the
        // same class.
        m_sessions.append(row.session);
        // The session's indicator row, at most two labels in the interface language.
        QStringList indicators;
        for (const QString& label : sessionIndicatorLabels(row.session).mid(0, 2))
            indicators.append(englishSessionLabel(label));
        UpcomingClassRow value{.typeAndSection = row.typeAndSection,
                               .startAndLocation = row.startAndLocation.value_or(QString()),
                               .indicators = indicators};
        QStringList lines{value.typeAndSection, value.startAndLocation};
        lines.append(indicators);
        // Empty parts go before joining, or the name would hold a stray separator: with no start
        // and location and one indicator, two parts remain with a single dot between them.
        lines.removeAll(QString());
        value.accessibleName = lines.join(QStringLiteral(" · "));
        m_upcomingClasses.append(value);
    }
    m_upcomingClasses = displayValue(m_upcomingClasses);
    m_hasStructure = texts.courseStructure.has_value();
    // The optional is read only when it holds a document; otherwise a default value clears the
    // structure left by an earlier update.
    m_structure = m_hasStructure ? displayValue(courseStructureValue(courseStructureTexts(*texts.courseStructure)))
                                 : CourseStructureValue{};

    // The rows are worded from the same split the texts were built from, so
    // a row's index names its task.
    const CourseTaskSplit split = splitCourseTasks(openCourseTasks(m_store.tasks(), course.data, clock));
    m_ordinary = split.ordinary;
    m_pending = split.pending;
    m_taskRows.clear();
    m_taskURLs.clear();
    // Stops at the shorter list, so both at() calls stay in range: five texts and three tasks give
    // three rows. An absent address is still appended, which keeps later positions aligned.
    for (qsizetype i = 0; i < texts.taskRows.size() && i < m_ordinary.size(); ++i) {
        const CourseTaskRowTexts& row = texts.taskRows.at(i);
        m_taskURLs.append(row.viewURL);
        CourseTaskRowValue value{.id = row.id,
                                 .title = row.title,
                                 .viewButton = row.viewButton.value_or(QString()),
                                 .timeAndSource = row.timeAndSource,
                                 .detailsButton = row.detailsButton,
                                 .controls = {}};
        value = displayValue(value);
        // Set after the row's own texts are cut, since the nested controls are cut separately.
        value.controls = displayValue(completionControlsValue(completionControlsModel(m_ordinary.at(i), m_store)));
        m_taskRows.append(value);
    }
    // Only the shown rows are shortened, from the end; the longer task and address lists still
    // match them by position.
    m_taskRows = displayRows(m_taskRows);

    const OfficialScheduleSectionTexts& official = texts.officialSchedule;
    QList<OfficialEntryRow> inWindow;
    m_pendingURLs.clear();
    for (const OfficialRequirementRowTexts& row : official.inWindowRows) {
        inWindow.append(officialRowValue(row));
        // Appended even when absent, so a row without a link does not shift the addresses of those
        // after it.
        m_pendingURLs.append(row.scheduleURL);
    }
    QList<OfficialEntryRow> historical;
    m_historicalURLs.clear();
    for (const OfficialRequirementRowTexts& row : official.historicalRows) {
        historical.append(officialRowValue(row));
        m_historicalURLs.append(row.scheduleURL);
    }
    m_official = displayValue(OfficialScheduleValue{.inWindowTitle = official.inWindowTitle.value_or(QString()),
                                                     .inWindowRows = displayRows(inWindow),
                                                     .historicalLabel = official.historicalLabel.value_or(QString()),
                                                     .historicalRows = displayRows(historical),
                                                     .emptyListNote = official.emptyListNote.value_or(QString()),
                                                     .completedLabel = official.completedLabel.value_or(QString())});
    m_completed.setTasks(official.completedRecords);
    m_completed.refreshTexts();

    m_assessmentsTitle = texts.assessmentsTitle;
    m_assessments.setAssessments(texts.assessmentCards);
    m_assessments.refreshTexts();
    m_noAssessmentsNote = texts.noAssessmentsNote.value_or(QString());
    m_unconfirmed = texts.unconfirmed ? displayValue(UnconfirmedEntries{.label = texts.unconfirmed->label,
                                                                         .titles = texts.unconfirmed->titles,
                                                                         .note = texts.unconfirmed->note})
                                      : UnconfirmedEntries{};
    // Sent after the members are filled, so a binding that rereads on this signal finds values of
    // one and the same update.
    Q_EMIT textsChanged();
    // Links that moved or went: a note would stand under another link.
    if (links() != linksBefore && m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

OpenPage ExpandedCourseModel::opener(const QString& place)
{
    // The link properties notify through this object's signal, so the callback passes a change of
    // the note on to the view.
    return m_unopenedLink.opener(this, place, [this] { Q_EMIT unopenedLinkChanged(); });
}

void ExpandedCourseModel::selectSession(int index)
{
    // A position outside the list, such as -1, is ignored.
    if (index >= 0 && index < m_sessions.size())
        m_store.setSelectedSession(SessionSelection{m_sessions.at(index)});
}

void ExpandedCourseModel::openTask(int index)
{
    // The range is tested before at(), and the address must be present before it is dereferenced.
    // The third row gives the place "task-2".
    if (index >= 0 && index < m_taskURLs.size() && m_taskURLs.at(index))
        openCanvasLink(opener(QStringLiteral("task-%1").arg(index)), *m_taskURLs.at(index));
}

void ExpandedCourseModel::openTaskDetails(int index)
{
    if (index >= 0 && index < m_ordinary.size())
        m_store.setSelectedTask(m_ordinary.at(index));
}

void ExpandedCourseModel::applyTaskAction(int index, const QString& action)
{
    // Acts on the task as copied at the last update().
    if (index >= 0 && index < m_ordinary.size())
        m_store.applyCompletionAction(m_ordinary.at(index).data, action);
}

void ExpandedCourseModel::openOfficialSchedule(bool historical, int index)
{
    // The flag picks both the list and the key's prefix, so the first rows of the two lists stay
    // apart as "history-0" and "schedule-0".
    const QList<std::optional<QUrl>>& urls = historical ? m_historicalURLs : m_pendingURLs;
    if (index >= 0 && index < urls.size() && urls.at(index))
        openCanvasLink(opener((historical ? QStringLiteral("history-%1") : QStringLiteral("schedule-%1")).arg(index)),
                       *urls.at(index));
}

void ExpandedCourseModel::openOfficialDetails(int index)
{
    if (index >= 0 && index < m_pending.size())
        m_store.setSelectedTask(m_pending.at(index));
}

void ExpandedCourseModel::openSourceLink(const QString& url, const QString& place)
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // namespace's function.
    fw::openSourceLink(opener(place), QUrl(url));
}

} // namespace fw
