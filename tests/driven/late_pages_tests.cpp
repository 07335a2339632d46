// A page the student has not opened yet is not built, and its view models
// do not follow the store until it is. When the student opens it after the
// documents, the language and the time have moved on, it must show exactly
// what it shows when it was opened at start and followed every change.
// Each case runs the same story twice over the same saved project: once
// with every page opened first, once with the pages opened only at the end.
#include "support/document_damages.h"
#include "support/driven_window.h"
#include "support/reload_retry.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <chrono>

namespace fw::test {
namespace {

struct LateCase {
    UILanguage language;
    bool student;
};

// The sidebar pages, and the student build's Today page on another day,
// whose focus list and day view share the internal build's page.
const QStringList kPages = {QStringLiteral("courses"), QStringLiteral("schedule"), QStringLiteral("activity"),
                            QStringLiteral("settings"), QStringLiteral("otherDay")};

class LatePages : public DrivenWindowTest, public ::testing::WithParamInterface<LateCase> {
protected:
    LatePages() { studentFacing = GetParam().student; }

    UILanguage otherLanguage() const
    {
        return GetParam().language == UILanguage::Chinese ? UILanguage::English : UILanguage::Chinese;
    }

    // Shows the page; the Today page on a Wednesday stands for "otherDay"
    // (the fake clock's day is a Monday, the strip's first cell).
    void show(const QString& page)
    {
        if (page == QStringLiteral("otherDay")) {
            click(QStringLiteral("sidebarRow-today"));
            waitUntil([&] { return isShown(QStringLiteral("todayPage")); }, QStringLiteral("the Today page"));
            // The student page keeps its date bar in a collapsed group.
            if (!isShown(QStringLiteral("weekStripDay-2")))
                click(findIn(find(QStringLiteral("fusion-dates")), QStringLiteral("disclosureToggle")));
            click(QStringLiteral("weekStripDay-2"));
        } else {
            click(QStringLiteral("sidebarRow-") + page);
            waitUntil([&] { return isShown(page + QStringLiteral("Page")); }, page + QStringLiteral("Page"));
        }
        settle();
    }

    QString shownText(const QString& page) const
    {
        return visibleText(page == QStringLiteral("otherDay") ? QStringLiteral("todayPage") : page + QStringLiteral("Page"));
    }

    // Lets every sync and load the store started, and what follows from
    // them, end; a load that met the sync's writes arms a retry on the
    // clock, which moves for that retry only.
    void quiet()
    {
        do {
            waitUntil([&] { return !store->hasSyncProcess(); }, QStringLiteral("the store's own sync"));
            waitForIdle(*store);
            settle();
        } while (fireArmedReloadRetry(clock) || store->loading() || store->hasSyncProcess());
    }

    // Opens the window on the saved project in the other language,
    // optionally opens every page and comes back to today, then changes
    // what the pages show: time passes, so that the store's own sync brings
    // the demo school's next day and the minute timers tick, and the
    // language becomes the case's. Returns what each page then shows.
    QMap<QString, QString> runStory(bool openPagesFirst)
    {
        clock.setNow(m_start);
        // The store's own syncs are stamped with the fake clock's start,
        // so both runs of the story write the same documents.
        useStoreScenario(Json{{"timetable", true}});
        openWindow(otherLanguage());
        if (openPagesFirst) {
            for (const QString& page : kPages) {
                show(page);
                if (page == QStringLiteral("courses"))
                    m_coursesAtStart = shownText(page);
            }
            click(QStringLiteral("weekStripDay-0"));
            click(QStringLiteral("sidebarRow-today"));
            settle();
        }

        // The automatic sync three seconds after the start.
        clock.advance(std::chrono::seconds(5));
        quiet();
        languagePreference().select(GetParam().language);
        clock.advance(std::chrono::minutes(2));
        quiet();

        QMap<QString, QString> shown;
        for (const QString& page : kPages) {
            show(page);
            shown.insert(page, shownText(page));
        }
        closeWindow();
        return shown;
    }

    QDateTime m_start;
    QString m_coursesAtStart;
};

TEST_P(LatePages, APageOpenedAfterChangesShowsWhatAPageOpenedAtStartShows)
{
    // The demo school as it stood the day before.
    const EngineResult sync = runStandIn(Json{{"timetable", true}, {"today", "2026-09-13"},
                                              {"now", clock.now().toUTC().toString(Qt::ISODate).toStdString()}});
    ASSERT_EQ(sync.exitStatus, 0) << sync.output.toStdString();
    m_start = clock.now();
    QTemporaryDir saved;
    ASSERT_TRUE(saved.isValid());
    copyFolderTree(project.path(), saved.path());

    const QMap<QString, QString> openedFirst = runStory(true);

    ASSERT_TRUE(QDir(project.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(project.path()));
    copyFolderTree(saved.path(), project.path());
    const QMap<QString, QString> openedLate = runStory(false);

    for (const QString& page : kPages) {
        EXPECT_FALSE(openedLate.value(page).isEmpty()) << page.toStdString();
        EXPECT_EQ(openedLate.value(page).toStdString(), openedFirst.value(page).toStdString()) << page.toStdString();
    }
    // The story changed what the pages show: the next day's grades reached
    // the Courses page, in the case's language.
    const QString gradeLine = GetParam().language == UILanguage::Chinese ? QStringLiteral("当前表现 86.8%")
                                                                         : QStringLiteral("Current performance 86.8%");
    EXPECT_FALSE(m_coursesAtStart.contains(QStringLiteral("86.8%")));
    EXPECT_TRUE(openedLate.value(QStringLiteral("courses")).contains(gradeLine));
}

INSTANTIATE_TEST_SUITE_P(BothBuildsAndLanguages, LatePages,
                         ::testing::Values(LateCase{UILanguage::Chinese, true}, LateCase{UILanguage::English, true},
                                           LateCase{UILanguage::Chinese, false}, LateCase{UILanguage::English, false}),
                         [](const auto& info) {
                             return std::string(info.param.student ? "Student" : "Internal")
                                 + (info.param.language == UILanguage::Chinese ? "Chinese" : "English");
                         });

} // namespace
} // namespace fw::test
