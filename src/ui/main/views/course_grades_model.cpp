#include "course_grades_model.h"

#include "view_values.h"

#include "core/store/sync_presentation.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/courses/link_actions.h"
#include "ui/main/grades/course_grades_content.h"

namespace fw {

CourseGradesModel::CourseGradesModel(WhistleStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    for (auto signal : {&WhistleStore::busyChanged, &WhistleStore::savingGradeMappingChanged})
        connect(&store, signal, this, &CourseGradesModel::refresh);
    connect(store.syncPresentation(), &SyncPresentation::detailsChanged, this, &CourseGradesModel::refresh);
    connect(&UILanguagePreference::shared(), &UILanguagePreference::currentChanged, this, &CourseGradesModel::refresh);
    refresh();
}

namespace {

// The course a grade document is of; none for a document that names none.
std::optional<std::int64_t> gradeCourseID(const std::optional<Json>& course)
{
    return course ? strictIntValue(member(*course, "course_id")) : std::nullopt;
}

} // namespace

void CourseGradesModel::setCourse(const std::optional<Json>& course, const QString& courseName)
{
    if (course == m_course && courseName == m_courseName) {
        refresh();
        return;
    }
    const bool sameCourse = course && m_course && gradeCourseID(course) == gradeCourseID(m_course);
    m_course = course;
    m_courseName = courseName;
    // Another document: a note would stand under another link.
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
    // Only the student opens or closes the explanation: a sync that writes
    // the same course's grades again leaves it as they left it.
    if (m_explanation && !sameCourse) {
        m_explanation = false;
        Q_EMIT explanationChanged();
    }
    refresh();
}

void CourseGradesModel::refresh()
{
    // Without a course the section is hidden; its content is that of an
    // empty document, so every value the view binds to exists.
    CourseGradesContent content =
        displayValue(courseGradesContent(m_course.value_or(Json::object()), m_store.syncPresentation()->details(),
                                         {m_store.busy(), m_store.savingGradeMapping()}, m_store.clock(), m_courseName));
    // The same content again (a sync that changed nothing here) leaves the
    // section's rows as they are rather than building them afresh.
    if (content == m_content)
        return;
    m_content = std::move(content);
    Q_EMIT contentChanged();
}

void CourseGradesModel::openLink(const QString& url, const QString& place)
{
    openSourceLink(m_unopenedLink.opener(this, place, [this] { Q_EMIT unopenedLinkChanged(); }),
                   QUrl(url, QUrl::StrictMode));
}

void CourseGradesModel::toggleExplanation()
{
    m_explanation = !m_explanation;
    Q_EMIT explanationChanged();
}

void CourseGradesModel::openReview()
{
    if (!m_course || m_review || m_store.busy() || m_store.savingGradeMapping())
        return;
    m_store.setGradeMappingError(std::nullopt);
    m_review = new GradeMappingReviewModel(m_store, *m_course, this);
    connect(m_review, &GradeMappingReviewModel::closed, this, &CourseGradesModel::closeReview);
    Q_EMIT reviewChanged();
}

void CourseGradesModel::closeReview()
{
    if (!m_review)
        return;
    m_review->deleteLater();
    m_review = nullptr;
    Q_EMIT reviewChanged();
}

} // namespace fw
