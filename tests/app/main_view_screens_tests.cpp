// Renders the main window over the demo school, every page in both
// languages at the default and the minimum window size, into
// <build>/screenshots for a reviewer to look at.
#include "app/first_run/first_run_view_model.h"
#include "app/qml_engine_setup.h"
#include "app/shell/shell_model.h"
#include "core/store_fixture.h"
#include "core/ui_language_preference.h"
#include "support/test_paths.h"
#include "ui/main/views/expanded_course_model.h"
#include "ui/main/views/main_view.h"
#include "ui/today/preferences/today_preferences.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)
Q_IMPORT_QML_PLUGIN(Fernwhistle_MainPlugin)

namespace fw::test {
namespace {

class MainViewScreens : public StoreTest {};

TEST_F(MainViewScreens, EveryPageInBothLanguages)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    QTemporaryDir settingsDir;
    QSettings settings(settingsDir.filePath("prefs.ini"), QSettings::IniFormat);
    UILanguagePreference preference(&settings);
    UILanguagePreference::setSharedForTesting(&preference);
    TodayPreferences todayPreferences(std::nullopt, &settings);
    TodayPreferences::setSharedForTesting(&todayPreferences);

    auto store = makeStore();
    waitForIdle(*store);
    ASSERT_FALSE(store->setupNeeded());
    ASSERT_FALSE(store->main().isEmpty() && store->upcoming().isEmpty());

    ShellModel shell(*store, preference, true);
    MainView mainView(*store, preference, true);
    FirstRunViewModel firstRun(*store, preference);
    QQmlApplicationEngine engine;
    configureQmlEngine(engine);
    engine.setInitialProperties({{"shell", QVariant::fromValue(&shell)}, {"mainView", QVariant::fromValue(&mainView)},
                                 {"firstRun", QVariant::fromValue(&firstRun)}});
    engine.load(QUrl("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml"));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    window->show();

    const QString dir = buildBundleDir() + "/../screenshots";
    QDir().mkpath(dir);
    const auto shoot = [&](const QString& name, const QString& suffix) {
        for (const QSize size : {QSize(1040, 800), QSize(700, 500)}) {
            window->resize(size);
            QTest::qWait(30);
            const QImage image = window->grabWindow();
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(image.save(QStringLiteral("%1/main-%2-%3%4.png")
                                       .arg(dir, name, suffix, size.width() == 700 ? "-small" : "")));
        }
    };
    const char* names[] = {"today", "courses", "schedule", "activity", "settings"};
    const QDateTime today = store->selectedDate();
    for (const auto language : {UILanguage::Chinese, UILanguage::English}) {
        preference.select(language);
        const QString suffix = language == UILanguage::Chinese ? "zh" : "en";
        for (int page = 0; page < 5; ++page) {
            mainView.frame()->selectPage(page);
            shoot(QString::fromLatin1(names[page]), suffix);
        }
        // The whole Today page at once, for a reviewer to read every section.
        mainView.frame()->selectPage(0);
        window->resize(1040, 5200);
        QTest::qWait(30);
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral("%1/main-today-%2-tall.png").arg(dir, suffix)));

        // The Detailed Today layout with every module, the layout editor and
        // an assessment's record over the page.
        TodayPageModel* todayPage = mainView.todayPage();
        todayPage->setDetailed(true);
        todayPage->setModuleVisible(QStringLiteral("agenda"), true);
        todayPage->toggleRisk();
        shoot(QStringLiteral("today-detailed"), suffix);
        window->resize(1040, 5200);
        QTest::qWait(30);
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral("%1/main-today-detailed-%2-tall.png").arg(dir, suffix)));
        todayPage->openEditor();
        shoot(QStringLiteral("today-layout-editor"), suffix);
        todayPage->closeEditor();
        todayPage->selectAssessment(0);
        shoot(QStringLiteral("today-assessment"), suffix);
        todayPage->closeAssessment();
        todayPage->toggleRisk();
        todayPage->resetLayout();
        todayPage->setDetailed(false);

        // The task detail sheet over the Today page, opened by selecting a task.
        const TaskItem task = store->main().isEmpty() ? store->upcoming().constFirst() : store->main().constFirst();
        store->setSelectedTask(task);
        ASSERT_TRUE(mainView.taskDetail()->isOpen());
        shoot(QStringLiteral("task-detail"), suffix);
        store->setSelectedTask(std::nullopt);
        ASSERT_FALSE(mainView.taskDetail()->isOpen());

        // A task carrying every kind of fact the sheet shows (an identity of
        // its own, so the sheet does not prefer the listed copy).
        Json rich = task.data;
        rich.update(Json{
            {"external_task_id", "gradescope-lab-7"},
            {"official_requirement_reason", "Listed on the official course schedule for week 3"},
            {"due_date_conflict", true},
            {"due_date_sources", Json::array({Json{{"source", "Gradescope"}, {"due_at", "2026-09-15T15:59:00Z"}},
                                              Json{{"source", "Canvas"}, {"due_at", "2026-09-15T16:59:00Z"}}})},
            {"external_progress", Json{{"completed", 3}, {"total", 5}}},
            {"official_instructions", Json::array({Json{{"text", "Submit one PDF per group."},
                                                        {"observed_at", "2026-09-01T08:00:00Z"},
                                                        {"source_url", "https://canvas.demo.edu/x"}}})},
            {"last_seen_at", "2026-09-14T08:00:00Z"},
            {"due_changes", Json::array({Json{{"from", "9月14日 23:59"}, {"to", "9月15日 23:59"}}})},
            {"completion_method", "gradescope_submission"},
            {"academic_evidence", Json::array({Json{{"text", "Assignment page lists a required submission."},
                                                    {"source_url", "https://canvas.demo.edu/y"},
                                                    {"page_title", "Lab 7"}}})}});
        store->setSelectedTask(TaskItem{rich});
        shoot(QStringLiteral("task-detail-rich"), suffix);
        store->setSelectedTask(std::nullopt);

        // The undo bar of a task just marked complete.
        store->showCompletionToast(task);
        ASSERT_TRUE(mainView.snackbar()->visible());
        shoot(QStringLiteral("snackbar"), suffix);
        store->setCompletionToast(std::nullopt);

        // The academic day view of tomorrow and of yesterday, tomorrow with
        // one class of a confirmed timetable.
        const Json schedule = store->personalSchedule();
        const int tomorrowWeekday = today.addDays(1).toTimeZone(QTimeZone("Asia/Shanghai")).date().dayOfWeek();
        store->setPersonalSchedule(Json{
            {"confirmed_by_user", true},
            {"meetings", Json::array({Json{{"id", "demo-lecture"}, {"course_code", "MATH 221"},
                                           {"meeting_type", "lecture"}, {"day_of_week", tomorrowWeekday},
                                           {"start_time", "9:00"}, {"end_time", "10:30"}, {"location", "Room 101"},
                                           {"confirmed_by_user", true}}})}});
        for (const int offset : {1, -1}) {
            store->setSelectedDate(today.addDays(offset));
            ASSERT_TRUE(mainView.today()->showsDayView());
            shoot(QStringLiteral("day%1").arg(offset > 0 ? "-next" : "-previous"), suffix);
        }
        store->setSelectedDate(today);
        store->setPersonalSchedule(schedule);

        // An expanded course with its course structure, whole, then with
        // every disclosure of the page opened.
        CourseCardListModel* cards = mainView.courses()->cards();
        const QHash<int, QByteArray> roles = cards->roleNames();
        int structured = -1;
        for (int row = 0; row < cards->rowCount() && structured < 0; ++row) {
            cards->toggleExpansion(row);
            auto* content = qobject_cast<ExpandedCourseModel*>(
                cards->data(cards->index(row), roles.key("expandedContent")).value<QObject*>());
            if (content && content->hasStructure())
                structured = row;
            else
                cards->toggleExpansion(row);
        }
        ASSERT_GE(structured, 0);
        mainView.frame()->selectPage(1);
        shoot(QStringLiteral("courses-expanded"), suffix);
        window->resize(1040, 5200);
        QTest::qWait(30);
        EXPECT_TRUE(window->grabWindow().save(QStringLiteral("%1/main-courses-expanded-%2-tall.png").arg(dir, suffix)));
        // Delegates are visual children only, so the walk follows childItems.
        const auto allItems = [](QQuickItem* root) {
            QList<QQuickItem*> items{root};
            for (qsizetype i = 0; i < items.size(); ++i)
                items.append(items.at(i)->childItems());
            return items;
        };
        for (QQuickItem* item : allItems(window->contentItem())) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith("DisclosureGroup") && item->isVisible())
                item->setProperty("expanded", true);
        }
        // The panel itself, page by page, at the default window size.
        window->resize(1040, 800);
        QTest::qWait(30);
        QQuickItem* panel = nullptr;
        QQuickItem* flickable = nullptr;
        for (QQuickItem* item : allItems(window->contentItem())) {
            const QString type = QString::fromLatin1(item->metaObject()->className());
            if (!panel && type.startsWith("CourseStructureView") && item->isVisible())
                panel = item;
            if (!flickable && item->objectName() == u"coursesPage")
                flickable = item->property("contentItem").value<QQuickItem*>();
        }
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(flickable, nullptr);
        auto* content = flickable->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        const qreal top = panel->mapToItem(content, QPointF(0, 0)).y() - 20;
        for (int part = 0; part < 3; ++part) {
            flickable->setProperty("contentY", top + part * 660);
            QTest::qWait(30);
            EXPECT_TRUE(window->grabWindow().save(
                QStringLiteral("%1/main-course-structure-%2-%3.png").arg(dir, suffix).arg(part + 1)));
        }
        flickable->setProperty("contentY", 0);
        cards->toggleExpansion(structured);
    }
    // The internal Settings layout of builds without the student flag.
    {
        MainView internalView(*store, preference, false);
        QQmlApplicationEngine internalEngine;
        configureQmlEngine(internalEngine);
        internalEngine.setInitialProperties(
            {{"shell", QVariant::fromValue(&shell)}, {"mainView", QVariant::fromValue(&internalView)},
             {"firstRun", QVariant::fromValue(&firstRun)}});
        internalEngine.load(QUrl("qrc:/qt/qml/Fernwhistle/App/qml/Main.qml"));
        ASSERT_FALSE(internalEngine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(internalEngine.rootObjects().constFirst());
        ASSERT_NE(window, nullptr);
        window->show();
        internalView.frame()->selectPage(4);
        for (const auto language : {UILanguage::Chinese, UILanguage::English}) {
            preference.select(language);
            shoot(QStringLiteral("settings-internal"), language == UILanguage::Chinese ? "zh" : "en");
        }
    }
    UILanguagePreference::setSharedForTesting(nullptr);
    TodayPreferences::setSharedForTesting(nullptr);
}

} // namespace
} // namespace fw::test
