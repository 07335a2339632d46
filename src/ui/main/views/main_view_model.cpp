/*
 * Feeds the window frame by computing its texts from the store, the clock and the language each
 * time QML reads them, keeping no copies. A change in the store or language, or a timer tick,
 * emits one shared textsChanged, which makes QML read them all again. Page picks go through
 * selectPage, which settles the day, switches the store's page, records the visit and may start a
 * background check. The quick check and help only emit signals for their owner to act on.
 */
#include "main_view_model.h"

#include "core/academic_calendar.h"
#include "core/bundle_flag.h"
#include "core/store/week_loading.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/courses/course_rows.h"
#include "ui/main/header_wording.h"
#include "ui/main/known_messages.h"
#include "ui/main/main_pages.h"
#include "symbol_icons.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// Every view of the program lays out with the layouts module: every program
// that shows the views links its plugin with this model.
Q_IMPORT_QML_PLUGIN(Fernwhistle_LayoutsPlugin)

namespace fw {

MainViewModel::MainViewModel(WhistleStore& store, UILanguagePreference& language, bool studentBuild, QObject* parent)
    : QObject(parent), m_store(store), m_language(language), m_studentBuild(studentBuild),
      m_syncLabel(store, language, this)
{
    // A text read from a store property not connected below would change on screen only at the
    // next tick or unrelated signal.
    const auto changed = [this] { Q_EMIT textsChanged(); };
    connect(&m_language, &UILanguagePreference::currentChanged, this, changed);
    for (auto signal : {&WhistleStore::busyChanged, &WhistleStore::fullSyncRunningChanged, &WhistleStore::errorChanged,
                        &WhistleStore::dataErrorChanged, &WhistleStore::justSyncedChanged, &WhistleStore::lastSyncChanged,
                        &WhistleStore::selectedDateChanged, &WhistleStore::coursesChanged, &WhistleStore::configChanged,
                        &WhistleStore::isolatedRequirementsChanged, &WhistleStore::hiddenCoursesChanged})
        connect(&m_store, signal, this, changed);
    connect(&m_store, &WhistleStore::pageChanged, this, [this] {
        Q_EMIT currentPageChanged();
        Q_EMIT textsChanged();
        // Page changes that did not start in selectPage are recorded here as no interaction;
        // selectPage records its own.
        if (!m_selectingPage)
            recordPageUsage(false);
    });
    // Ticking every 30 seconds keeps a text that turns over by the minute at most about half a
    // minute behind.
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(30), true, changed);
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
MainViewModel::~MainViewModel() = default;

QStringList MainViewModel::pageTitles() const
{
    QStringList titles;
    // Titles, keys and icons all walk allPages, so entry i of each list is the page that
    // selectPage(i) opens.
    for (const Page page : allPages)
        titles.append(pageDisplayTitle(page));
    return titles;
}

QStringList MainViewModel::pageKeys() const
{
    QStringList keys;
    for (const Page page : allPages)
        keys.append(pageUsageKey(page));
    return keys;
}

QStringList MainViewModel::pageIcons() const
{
    QStringList icons;
    for (const Page page : allPages)
        icons.append(symbolIconName(sidebarRowSymbol(page, m_studentBuild)));
    return icons;
}

QString MainViewModel::helpIcon() const
{
    return symbolIconName(QStringLiteral("questionmark.circle"));
}

QString MainViewModel::layoutIcon() const
{
    return symbolIconName(QStringLiteral("square.grid.2x2"));
}

QString MainViewModel::announcementsIcon() const
{
    return symbolIconName(QStringLiteral("megaphone"));
}

int MainViewModel::currentPage() const
{
    // This is the enum's value, while selectPage takes a position in allPages. The two mean the
    // same page only as long as allPages follows the enum's order and the values start at 0.
    return static_cast<int>(m_store.page());
}

void MainViewModel::selectPage(int index)
{
    if (index < 0 || index >= static_cast<int>(allPages.size()))
        return;
    const Page page = allPages.at(static_cast<std::size_t>(index));
    // The Today row is named for the day: picking it brings the current day
    // back, whichever day the date strip was left on.
    if (page == Page::Today) {
        const Clock& clock = m_store.clock();
        // The date is moved before setPage, so the day is asked for before the page change is
        // announced. When the current day is already selected, nothing is requested again.
        if (!AcademicCalendar::forClock(clock).isToday(m_store.selectedDate(), clock.now()))
            m_store.weekLoading().selectDate(clock.now());
    }
    // While the flag is set, the pageChanged handler still redraws but skips its own recording.
    // Without it, one pick would be recorded twice, first as no interaction. The call after
    // setPage does not depend on the signal, so it also runs when the page already shown is picked
    // again.
    m_selectingPage = true;
    m_store.setPage(page);
    m_selectingPage = false;
    recordPageUsage(true);
    // The pages that show external platform results ask for a fresh
    // background look at the saved connections, also when picked again.
    if (page == Page::Today || page == Page::Courses)
        m_store.externalController().startBackgroundCheck(std::nullopt, false, {});
}

void MainViewModel::recordPageUsage(bool interaction)
{
    PageUsageState state;
    state.applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    state.generation = m_store.generation();
    state.hasDataError = m_store.dataError().has_value();
    state.setupNeeded = m_store.setupNeeded();
    // The usage record can be absent. The pointer is used unchecked further down, so
    // recordsPageUsage has to refuse a state in which this is false.
    state.hasUsageStore = m_store.usage() != nullptr;
    if (!recordsPageUsage(state))
        return;
    const Clock& clock = m_store.clock();
    m_store.usage()->recordVisiblePage(pageUsageKey(m_store.page()), interaction, clock.now(),
                                       AcademicCalendar::forClock(clock));
}

QString MainViewModel::brandName() const
{
    return headerProductName(m_studentBuild, stringValue(m_store.config(), "product_name"));
}

bool MainViewModel::studentTodayHeader() const
{
    return usesStudentTodayHeader(m_store.page(), m_store.selectedDate(), m_studentBuild, m_store.clock());
}

bool MainViewModel::studentTodayPage() const
{
    // The selected day plays no part here, whereas studentTodayHeader also passes the day and the
    // clock to its rule; the two answers can therefore differ.
    return m_studentBuild && m_store.page() == Page::Today;
}

QString MainViewModel::headerTitle() const
{
    // headerSubtitle branches on the same test, so the title and the subtitle change to the
    // student wording together.
    if (studentTodayHeader())
        return studentTodayTitle();
    return pageHeaderTitle(m_store.page(), m_store.selectedDate(), brandName(), m_store.clock());
}

QString MainViewModel::headerSubtitle() const
{
    if (studentTodayHeader())
        return studentTodayDateText(m_store.selectedDate(), m_store.clock());
    return pageSubtitle(m_store.page(), subtitleState(), m_store.clock());
}

QString MainViewModel::longestHeaderSubtitle() const
{
    QString longest;
    for (const Page page : {Page::Today, Page::Courses, Page::Schedule, Page::Activity, Page::Settings}) {
        const QString subtitle = pageSubtitle(page, subtitleState(), m_store.clock());
        // Length is counted in UTF-16 units, not in drawn width, and a tie keeps the earlier page:
        // for lengths 12, 18, 18, 9 and 15 the Courses subtitle is returned.
        if (subtitle.size() > longest.size())
            longest = subtitle;
    }
    return longest;
}

PageSubtitleState MainViewModel::subtitleState() const
{
    PageSubtitleState state;
    state.selectedDate = m_store.selectedDate();
    // The courses the page shows: a course hidden just now leaves the count
    // with its card.
    state.courseCount = static_cast<int>(
        visibleCourses(m_store.courses(), [this](std::optional<std::int64_t> id) { return m_store.isCourseHidden(id); })
            .size());
    state.requirementCandidatesEnabled = m_store.requirementCandidatesEnabled();
    state.isolatedRequirements = m_store.isolatedRequirements();
    return state;
}

// The fw:: prefix is needed because the members hide the free functions of the same name; without
// it, quickCheckTooltip() would call itself without end.
bool MainViewModel::quickCheckEnabled() const { return fw::quickCheckEnabled(m_store.busy()); }
QString MainViewModel::quickCheckTooltip() const { return fw::quickCheckTooltip(); }
QString MainViewModel::quickCheckAccessibleName() const { return quickCheckAccessibilityLabel(); }
QString MainViewModel::helpLabel() const { return helpButtonLabel(); }
QString MainViewModel::helpAccessibleName() const { return helpButtonAccessibilityLabel(); }

QString MainViewModel::readOnlyNotice() const
{
    return readOnlyNoticeText(m_store.dailyWritesEnabled(), bundleFlag("FernwhistleSyntheticPreview"), m_studentBuild)
        .value_or(QString());
}

QString MainViewModel::errorText() const
{
    // When there is no error to show, the missing label becomes an empty text before the message
    // lookup.
    return knownMessageText(errorLabelText(m_store.error(), m_store.dataError()).value_or(QString()));
}

void MainViewModel::quickCheck()
{
    // QML can invoke this whatever the button shows, so the busy state is tested again at the
    // moment of the call.
    if (quickCheckEnabled())
        Q_EMIT quickCheckRequested();
}

void MainViewModel::showHelp() { Q_EMIT helpRequested(); }

} // namespace fw
