#include "course_card_list_model.h"

#include "display_rows.h"
#include "kept_rows.h"

#include "core/display_text.h"

#include "ui/main/grades/grade_texts.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "expanded_course_model.h"
#include "task_coverage_model.h"
#include "ui/main/courses/course_store_inputs.h"
#include "view_values.h"

#include <algorithm>

namespace fw {
namespace {

QVariantMap cardValues(const CourseCardTexts& card)
{
    const auto next = card.nextAssessment;
    return {{QStringLiteral("courseCode"), card.id},
            {QStringLiteral("shortCode"), card.shortCode},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("accessibilityLabel"), card.accessibilityLabel},
            {QStringLiteral("expanded"), card.expanded},
            {QStringLiteral("chevron"), card.expanded ? QStringLiteral("pan-up-symbolic") : QStringLiteral("pan-down-symbolic")},
            {QStringLiteral("resourceHint"), card.resourceHint.value_or(QString())},
            {QStringLiteral("hideButton"), card.hideButton},
            {QStringLiteral("hideAccessibilityLabel"), card.hideAccessibilityLabel},
            {QStringLiteral("hideTooltip"), card.hideTooltip},
            {QStringLiteral("gradeSummary"), card.gradeSummary.value_or(QString())},
            {QStringLiteral("nextTaskTitle"), card.nextTaskTitle.value_or(QString())},
            {QStringLiteral("nextTaskTime"), card.nextTaskTime ? card.nextTaskTime->text : QString()},
            {QStringLiteral("nextTaskTimeTone"),
             toneName(card.nextTaskTime ? card.nextTaskTime->tone : Tone::Secondary)},
            {QStringLiteral("summaryLine"), card.summaryLine.value_or(QString())},
            {QStringLiteral("badges"), card.badges},
            {QStringLiteral("nextAssessmentTitle"), next ? next->title : QString()},
            {QStringLiteral("nextAssessmentTime"), next ? next->timeAndPlace : QString()},
            {QStringLiteral("nextAssessmentWeight"), next ? next->weight.value_or(QString()) : QString()}};
}

// A course by identity: its id and Canvas id, not its changing fields.
QString courseKey(const CourseItem& course)
{
    return course.id() + u'\n' + QString::number(intValue(course.data, "canvas_course_id").value_or(-1));
}

} // namespace

CourseCardListModel::CourseCardListModel(WhistleStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
}

CourseCardListModel::~CourseCardListModel() = default;

int CourseCardListModel::rowCount(const QModelIndex& parent) const
{
    return displayRowCount(parent, m_rows.size());
}

QVariant CourseCardListModel::data(const QModelIndex& index, int role) const
{
    // The expanded card's models, not display rows.
    if ((role == ContentRole || role == CoverageRole)
        && checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        const int row = index.row();
        if (role == ContentRole)
            return QVariant::fromValue<QObject*>(row < m_content.size() ? m_content.at(row) : nullptr);
        return QVariant::fromValue<QObject*>(row < m_coverage.size() ? m_coverage.at(row) : nullptr);
    }
    return displayRowValue(*this, m_rows, index, role, CourseCodeRole);
}

QHash<int, QByteArray> CourseCardListModel::roleNames() const
{
    return {{CourseCodeRole, "courseCode"},
            {ShortCodeRole, "shortCode"},
            {TitleRole, "title"},
            {AccessibilityLabelRole, "accessibilityLabel"},
            {ExpandedRole, "expanded"},
            {ChevronRole, "chevron"},
            {ResourceHintRole, "resourceHint"},
            {HideButtonRole, "hideButton"},
            {HideAccessibilityLabelRole, "hideAccessibilityLabel"},
            {HideTooltipRole, "hideTooltip"},
            {GradeSummaryRole, "gradeSummary"},
            {NextTaskTitleRole, "nextTaskTitle"},
            {NextTaskTimeRole, "nextTaskTime"},
            {NextTaskTimeToneRole, "nextTaskTimeTone"},
            {SummaryLineRole, "summaryLine"},
            {BadgesRole, "badges"},
            {NextAssessmentTitleRole, "nextAssessmentTitle"},
            {NextAssessmentTimeRole, "nextAssessmentTime"},
            {NextAssessmentWeightRole, "nextAssessmentWeight"},
            {ContentRole, "expandedContent"},
            {CoverageRole, "coverage"}};
}

void CourseCardListModel::reload()
{
    const Clock& clock = m_store.clock();
    const CoursesPageTexts page = coursesPageTexts(m_store, gradeSummaryText, clock);
    const QList<CourseItem> courses = visibleCourses(
        m_store.courses(), [this](std::optional<std::int64_t> id) { return m_store.isCourseHidden(id); });

    QList<QVariantMap> rows;
    for (const CourseCardTexts& card : page.cards)
        rows.append(cardValues(card));

    // The same cards with newer texts (each sync writes the courses again)
    // change in place: rebuilt, every open card would lose its place and
    // the page would jump under the reader.
    const bool sameCards = sameItems(courses, m_courses, courseKey);
    if (!sameCards)
        beginResetModel();
    m_courses = courses;
    m_rows = rows;
    m_content.clear();
    m_coverage.clear();
    for (qsizetype row = 0; row < m_courses.size() && row < m_rows.size(); ++row) {
        // Every card has its content object, so a view never holds a null
        // one; only an expanded card's content is filled and kept current.
        const CourseItem& course = m_courses.at(row);
        const QString key = courseKey(course);
        ExpandedCourseModel*& content = m_contentByCourse[key];
        if (!content)
            content = new ExpandedCourseModel(m_store, this);
        m_content.append(content);
        // The course's own coverage notice, kept with the card like its content.
        TaskCoverageModel*& coverage = m_coverageByCourse[key];
        if (!coverage)
            coverage = new TaskCoverageModel(m_store, UILanguagePreference::shared(),
                                             intValue(course.data, "canvas_course_id"), false, this);
        m_coverage.append(coverage);
        if (m_rows.at(row).value(QStringLiteral("expanded")).toBool())
            content->update(m_courses.at(row));
    }
    if (!sameCards) {
        endResetModel();
        Q_EMIT countChanged();
    } else if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }
}

void CourseCardListModel::toggleExpansion(int row)
{
    if (row >= 0 && row < m_courses.size())
        toggleCourseExpansion(m_store, stringValue(m_courses.at(row).data, "course_code"));
}

void CourseCardListModel::toggleExpansionAfterClick(int row)
{
    if (row < 0 || row >= m_courses.size())
        return;
    // The toggle rebuilds this card's content and the rows around it; done
    // inside the click handler, that would delete objects the click is still
    // being delivered through. The course is named now, while the row still
    // means it, and toggled once the click has returned.
    const QString courseCode = stringValue(m_courses.at(row).data, "course_code");
    QMetaObject::invokeMethod(
        this, [this, courseCode] { toggleCourseExpansion(m_store, courseCode); }, Qt::QueuedConnection);
}

void CourseCardListModel::hideCourse(int row)
{
    if (row >= 0 && row < m_courses.size())
        fw::hideCourse(m_store, m_courses.at(row));
}

} // namespace fw
