#include "courses_page_model.h"

#include "view_values.h"

#include "core/store/requirement_read_refresh.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/main_pages.h"

#include <QtQml/qqmlextensionplugin.h>

// The requirement views' module, which the page loads by its file: every
// program that shows the Courses page links it with this model.
Q_IMPORT_QML_PLUGIN(Fernwhistle_RequirementsPlugin)
#include "ui/main/courses/course_store_inputs.h"

namespace fw {

CoursesPageModel::CoursesPageModel(WhistleStore& store, UILanguagePreference& language, bool studentBuild,
                                   QObject* parent, PageStart start)
    : QObject(parent), m_store(store), m_studentBuild(studentBuild), m_sleep(start), m_cards(store, this)
{
    for (auto signal :
         {&WhistleStore::coursesChanged, &WhistleStore::expandedChanged, &WhistleStore::gradeCoursesChanged,
          &WhistleStore::assessmentsChanged, &WhistleStore::tasksChanged, &WhistleStore::classSessionsChanged,
          &WhistleStore::personalScheduleChanged, &WhistleStore::courseIntelligenceChanged,
          &WhistleStore::configChanged, &WhistleStore::completionSavingChanged,
          &WhistleStore::completionErrorChanged, &WhistleStore::hiddenCoursesChanged})
        connect(&m_store, signal, this, &CoursesPageModel::reload);
    for (auto signal : {&WhistleStore::requirementRefreshRunningChanged,
                        &WhistleStore::requirementRefreshMessageChanged, &WhistleStore::isolatedRequirementsChanged})
        connect(&m_store, signal, this, &CoursesPageModel::reloadRefreshControls);
    connect(&m_store, &WhistleStore::isolatedRequirementsChanged, this, &CoursesPageModel::reloadRequirements);
    connect(&language, &UILanguagePreference::currentChanged, this, &CoursesPageModel::reload);
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { reload(); });
    reload();
}

CoursesPageModel::~CoursesPageModel() = default;

void CoursesPageModel::wake()
{
    if (m_sleep.wake())
        reload();
}

void CoursesPageModel::reload()
{
    if (m_sleep.putOff())
        return;
    m_cards.reload();
    const CoursesPageTexts page = coursesPageTexts(m_store, {}, m_store.clock());
    m_emptyTitle = page.emptyState ? page.emptyState->title : QString();
    m_emptyDetail = page.emptyState ? page.emptyState->detail : QString();
    const bool candidates = m_store.requirementCandidatesEnabled();
    m_showsRequirementBlock = showsRequirementBlockAbovePage(Page::Courses, candidates, m_studentBuild);
    m_showsCourseSources = showsCourseSourcesGroup(Page::Courses, candidates, m_studentBuild);
    m_courseSourcesTitle = courseSourcesGroupTitle();
    // The free function: the getter of the same name would read the member back.
    m_courseSourcesNote = fw::courseSourcesNote();
    reloadRequirements();
    reloadRefreshControls();
}

void CoursesPageModel::reloadRequirements()
{
    if (m_sleep.putOff())
        return;
    // Built once per published document and again when the day its texts
    // are worded against moves on; the section model skips a document it
    // already shows for that day.
    m_requirements.setDocument(m_store.isolatedRequirements(), m_studentBuild, m_store.clock().now());
}

void CoursesPageModel::reloadRefreshControls()
{
    if (m_sleep.putOff())
        return;
    m_refreshControls = {};
    m_showsRefreshControls = false;
    // Only internal builds offer the refresh, and only with a profile.
    const auto profile = m_studentBuild ? std::nullopt : readIsolatedRefreshProfile(m_store.project());
    if (profile) {
        m_refreshControls = displayValue(
            requirementRefreshControls(m_store.project(), profile, requirementRefreshState(m_store)));
        m_showsRefreshControls = true;
    }
    Q_EMIT textsChanged();
}

void CoursesPageModel::setRefreshAllowed(bool allowed)
{
    m_store.setConnectionReadAllowed(allowed);
    // The store refuses while a refresh runs; the switch shows what it kept.
    reloadRefreshControls();
}

void CoursesPageModel::refreshBoundSource()
{
    m_store.startRequirementReadRefresh(false);
}

void CoursesPageModel::rollBackDisplay()
{
    m_store.startRequirementReadRefresh(true);
}

} // namespace fw
