/*
 * Drives the main window with clicks and keys and hands each surface to the caller's check as a
 * WalkStop while it is on screen. The steps repeat: act, wait until a named item shows, let the
 * window settle, then call checks.shown; sheetStop adds the closing with Escape. A window that
 * does not come, or a row or button that is not found, ends the walk with a DrivenFailure. Clock,
 * file chooser, feed and receiver are in place before the window that uses them opens, and a feed
 * or receiver made current is withdrawn before its object is destroyed.
 */
#include "support/page_and_sheet_walk.h"

#include "support/document_fixtures.h"
#include "support/loopback_deployment.h"
#include "support/loopback_http_server.h"

#include "app/help/fernwhistle_help.h"
#include "app/product/fernwhistle_beta_summary.h"
#include "app/product/fernwhistle_feedback.h"
#include "product/feedback_receiver.h"
#include "product/feedback_redaction.h"
#include "product/services/announcements/product_announcements.h"
#include "product/services/telemetry/product_telemetry_client.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/product/product_announcement_window.h"
#include "ui/main/views/today_page_model.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace fw::test {

// The receiver becomes current before the feedback window opens over it. Moving the unique_ptr
// leaves the object where it is, so the raw pointer handed to setCurrent stays valid. On a second
// call the new receiver is current before the assignment destroys the old one.
QQuickWindow* PageAndSheetWalkTest::openFeedbackAsInTheBetaBuild()
{
    auto receiver = std::make_unique<ProductTelemetryClient>(
        project.filePath(QStringLiteral("data/product_telemetry")), loopbackDeployment(QStringLiteral("http://127.0.0.1:9/")),
        QStringLiteral("1.2.3"), QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
    FeedbackReceiver::setCurrent(receiver.get());
    m_betaReceiver = std::move(receiver);
    return openFeedback();
}

// The base class tears down first, while the receiver still exists. The current pointer is then
// cleared before the object goes, so it can't dangle in the next test. For a test that made no
// beta receiver the reset does nothing.
void PageAndSheetWalkTest::TearDown()
{
    DrivenWindowTest::TearDown();
    FeedbackReceiver::setCurrent(nullptr);
    m_betaReceiver.reset();
}

// Two languages times seven setups give 14 cases, the Chinese ones first. The setups are listed by
// hand, so a new SurfaceSetup value gets no test until it is added here.
std::vector<SurfaceWalk> everySurfaceWalk()
{
    std::vector<SurfaceWalk> walks;
    for (const UILanguage language : {UILanguage::Chinese, UILanguage::English}) {
        for (const SurfaceSetup setup :
             {SurfaceSetup::FirstRun, SurfaceSetup::Announcements, SurfaceSetup::Feedback, SurfaceSetup::Grades,
              SurfaceSetup::TimetableReview, SurfaceSetup::ManualEntry, SurfaceSetup::OpenFile})
            walks.push_back({language, setup});
    }
    return walks;
}

// GoogleTest needs a distinct name for each case, made of letters, digits and underscores.
// {English, Grades} gives "Grades_English"; the language suffix keeps it apart from
// "Grades_Chinese". A setup without a case here would be named by its suffix alone.
std::string surfaceWalkName(const ::testing::TestParamInfo<SurfaceWalk>& info)
{
    std::string setup;
    switch (info.param.setup) {
    case SurfaceSetup::FirstRun: setup = "FirstRun"; break;
    case SurfaceSetup::Announcements: setup = "Announcements"; break;
    case SurfaceSetup::Feedback: setup = "Feedback"; break;
    case SurfaceSetup::Grades: setup = "Grades"; break;
    case SurfaceSetup::TimetableReview: setup = "TimetableReview"; break;
    case SurfaceSetup::ManualEntry: setup = "ManualEntry"; break;
    case SurfaceSetup::OpenFile: setup = "OpenFile"; break;
    }
    return setup + (info.param.language == UILanguage::Chinese ? "_Chinese" : "_English");
}

QQuickWindow* PageAndSheetWalkTest::waitForWindow(const std::function<QQuickWindow*()>& get, const QString& what)
{
    // The getter is asked again at each poll because it can return null until the window has been
    // made. qWaitFor keeps events running meanwhile, so the window can open and show; 60000
    // milliseconds are the minute named in the message.
    if (!QTest::qWaitFor([&] { return get() && get()->isVisible(); }, 60000))
        throw DrivenFailure("waited a minute in vain for " + what.toStdString());
    return get();
}

// One sheet from opening to closing: the opener is clicked in the main window, and the item named
// by inside stands for the sheet both while waiting and in the stop. The sheet is closed again on
// return, so the caller can go straight on to the next control.
void PageAndSheetWalkTest::sheetStop(const WalkChecks& checks, QQuickItem* opener, const QString& inside,
                                     const QString& name, const std::function<bool()>& ready)
{
    click(opener);
    // An empty ready counts as ready. A given one is asked only once the inside item shows, for
    // sheets that fill in after they open.
    waitUntil([&] { return isShown(inside) && (!ready || ready()); }, name);
    settle();
    const WalkStop stop{WalkStop::Kind::Sheet, name, inside, window};
    // The check runs before Escape, as it has to see the open sheet. It is called without a test
    // for an empty function, so WalkChecks must always carry shown, while sheetClosed may be left
    // out.
    checks.shown(stop);
    pressKey(Qt::Key_Escape);
    // Waiting for the sheet to go keeps the next click from landing on it, and lets sheetClosed
    // look at the window without it.
    waitUntil([&] { return !isShown(inside); }, name + QStringLiteral(" closed"));
    if (checks.sheetClosed)
        checks.sheetClosed(stop);
}

void PageAndSheetWalkTest::walkEveryPageAndSheet(UILanguage language, const WalkChecks& checks)
{
    // 09:30 in Shanghai: Monday's lecture is still to come.
    clock.setNow(QDateTime(QDate(2026, 9, 14), QTime(1, 30), QTimeZone::utc()));
    // The clock is set before the window opens, so its first view of the day is already the
    // morning of the walk. The UTC time of 01:30 is 09:30 at Shanghai's eight hours ahead.
    openSyncedWindow(language, Json{{"timetable", true}});
    // Each word serves twice: "today" finds the row "sidebarRow-today" and is the name of the
    // stop.
    for (const char* page : {"today", "courses", "schedule", "activity", "settings"}) {
        click(QStringLiteral("sidebarRow-") + QLatin1String(page));
        settle();
        checks.shown({WalkStop::Kind::Page, QLatin1String(page), {}, window});
    }

    // The feed's rows are told apart by what they print, not by their object names. The label has
    // to match the interface's wording in the walk's language, or no row is found.
    click(QStringLiteral("sidebarRow-activity"));
    const QString linksToTask = language == UILanguage::Chinese ? QStringLiteral("查看任务详情")
                                                                : QStringLiteral("View task details");
    QQuickItem* row = nullptr;
    // The first matching row from the top of the list wins; once it is set, later candidates are
    // not read.
    for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("activityRow-"))) {
        if (!row && visibleText(candidate).contains(linksToTask))
            row = candidate;
    }
    // Without this the null row would reach click as the opener. The message says what the
    // fixture's feed lacked.
    if (!row)
        throw DrivenFailure("no feed row links to a task");
    sheetStop(checks, row, QStringLiteral("taskDetailSheet"), QStringLiteral("task-detail"));

    click(QStringLiteral("sidebarRow-today"));
    waitUntil([&] { return isShown(QStringLiteral("fusion-next-class")); }, QStringLiteral("the next class"));
    // find runs before sheetStop is entered, so the wait above must already have seen the item.
    sheetStop(checks, find(QStringLiteral("fusion-next-class")), QStringLiteral("classSessionSheet"),
              QStringLiteral("class-session"));
    sheetStop(checks, find(QStringLiteral("fusion-customize-layout")), QStringLiteral("fusion-layout-editor"),
              QStringLiteral("today-layout"));
    // The detailed state is set on the page's model rather than through a control. The assessment
    // row is waited for afterwards, as both the changed page's check and the assessment sheet
    // below depend on it.
    parts.mainView->todayPage()->setDetailed(true);
    waitUntil([&] { return isShown(QStringLiteral("fusion-exam-0")); }, QStringLiteral("the first assessment row"));
    checks.shown({WalkStop::Kind::ChangedPage, QStringLiteral("today-detailed"), {}, window});
    sheetStop(checks, find(QStringLiteral("fusion-exam-0")), QStringLiteral("fusion-assessment-sheet"),
              QStringLiteral("assessment"));

    click(QStringLiteral("sidebarRow-settings"));
    sheetStop(checks, find(QStringLiteral("headerSyncStatusLabel")), QStringLiteral("syncDetailsTitle"),
              QStringLiteral("sync-details"));
    // The toggle is looked up inside the sources group, so a disclosureToggle in another group
    // can't be taken by mistake. The report launcher is the sign that the group has unfolded.
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("coverageReportLauncher")); }, QStringLiteral("the report launcher"));
    checks.shown({WalkStop::Kind::ChangedPage, QStringLiteral("settings-sources-open"), {}, window});
    // The sheet reads the saved report after it opens.
    sheetStop(checks, find(QStringLiteral("coverageReportLauncher")), QStringLiteral("coverageReportSheet"),
              QStringLiteral("coverage-report"), [&] { return isShown(QStringLiteral("coverageReportSummary")); });

    // From here on the stops are windows of their own, so each stop carries that window instead of
    // the main one. The guide comes first because the usage summary is opened by a button in it.
    click(QStringLiteral("sidebarHelpButton"));
    QQuickWindow* guide = waitForWindow([] { return FernwhistleHelp::shared().window(); }, QStringLiteral("the guide"));
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("guide"), {}, guide});
    // The guide is passed to find, since the button is not in the main window.
    click(find(QStringLiteral("helpBetaSummaryButton"), guide));
    QQuickWindow* summary =
        waitForWindow([] { return FernwhistleBetaSummary::shared().window(); }, QStringLiteral("the usage summary"));
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("usage-summary"), {}, summary});
    summary->close();
    guide->close();

    // Feedback comes last because its receiver stays current until TearDown; none of the stops
    // before it run with that receiver in place.
    QQuickWindow* feedback = openFeedbackAsInTheBetaBuild();
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("feedback"), {}, feedback});
    feedback->close();
}

// Runs exactly one setup. There is no default, so a SurfaceSetup without a case here would return
// with no stop shown and no check run.
void PageAndSheetWalkTest::walkSurfacesOf(const SurfaceWalk& walk, const WalkChecks& checks)
{
    switch (walk.setup) {
    case SurfaceSetup::FirstRun: walkFirstRun(walk.language, checks); break;
    case SurfaceSetup::Announcements: walkAnnouncements(walk.language, checks); break;
    case SurfaceSetup::Feedback: walkFeedback(walk.language, checks); break;
    case SurfaceSetup::Grades: walkGrades(walk.language, checks); break;
    case SurfaceSetup::TimetableReview: walkTimetableReview(walk.language, checks); break;
    case SurfaceSetup::ManualEntry: walkManualEntry(walk.language, checks); break;
    case SurfaceSetup::OpenFile: walkOpenFile(walk.language, checks); break;
    }
}

// The language is not handed to the window but chosen on screen: the chooser is the first stop,
// and the argument decides which of its two buttons is clicked. The first-run form then appears in
// that choice.
void PageAndSheetWalkTest::walkFirstRun(UILanguage language, const WalkChecks& checks)
{
    project.writeConfig({{"product_name", "Fernwhistle"}});
    openWindow(std::nullopt);
    waitUntil([&] { return isShown(QStringLiteral("firstLanguageView")); }, QStringLiteral("the language chooser"));
    settle();
    checks.shown({WalkStop::Kind::Page, QStringLiteral("first-language"), {}, window});
    click(language == UILanguage::Chinese ? QStringLiteral("chooseChinese") : QStringLiteral("chooseEnglish"));
    waitUntil([&] { return isShown(QStringLiteral("firstRunScreen")); }, QStringLiteral("the first-run form"));
    settle();
    checks.shown({WalkStop::Kind::Page, QStringLiteral("first-run"), {}, window});
}

void PageAndSheetWalkTest::walkAnnouncements(UILanguage language, const WalkChecks& checks)
{
    // A notice and an important update, both for this version.
    Json items = Json::array();
    // Builds the items "notice1" and "update1". The id is also part of the card's object name,
    // "announcementCard-update1", which the walk waits for below.
    for (const char* kind : {"notice", "update"}) {
        const std::string id = std::string(kind) + "1";
        Json item = {{"id", id}, {"kind", kind}, {"importance", "important"},
                     {"title", {{"zh-Hans", "中文标题 " + id}, {"en", "English title " + id}}},
                     {"body", {{"zh-Hans", "中文正文"}, {"en", "English body"}}},
                     {"published_at", "2026-09-10T00:00:00Z"}, {"expires_at", "2026-10-01T00:00:00Z"},
                     {"min_version", "0.0.1"}};
        // Only the update carries a version, a download and a checksum. Its 9.9.9 is above the
        // client's 1.0.0, so it counts as newer, and the checksum has the 64 hex digits of a
        // SHA-256.
        if (item["kind"] == "update") {
            item["update_version"] = "9.9.9";
            item["download_url"] = "https://downloads.example.org/fernwhistle-9.9.9.tar.gz";
            item["sha256"] = std::string(64, 'c');
        }
        items.push_back(item);
    }
    const QByteArray feed = QByteArray::fromStdString(Json{{"schema", 1}, {"items", items}}.dump());
    LoopbackHttpServer server;
    // The handler keeps its own copy of the feed and gives it for any path asked.
    server.setHandler([feed](const HttpRequest&) { return HttpAnswer::of(200, feed); });
    AnnouncementDeployment deployment;
    deployment.source_url = server.url(QStringLiteral("/feed.json"));
    // Names the same host as the update's download link above; the two have to be changed
    // together.
    deployment.download_hosts = {QStringLiteral("downloads.example.org")};
    deployment.enabled = true;
    deployment.localFixture = true;
    ProductAnnouncements client(deployment, project.filePath(QStringLiteral("data/product_announcements")),
                                QStringLiteral("1.0.0"), 1, clock, [] { return 0.0; }, false);
    ProductAnnouncements::setCurrent(&client);
    // Declared after the client and the server, so it runs before either is destroyed, also when a
    // DrivenFailure leaves the function early. The windows close first, while the client is still
    // current, and then the pointer is cleared. The announcements window may not exist yet, hence
    // the test for null.
    const auto undo = qScopeGuard([&] {
        if (QQuickWindow* announcements = ProductAnnouncementWindow::shared().window())
            announcements->close();
        closeWindow();
        ProductAnnouncements::setCurrent(nullptr);
    });

    openSyncedWindow(language);
    client.checkNow(true);
    waitUntil([&] { return !client.checking(); }, QStringLiteral("the announcement check"));
    // A check that ends in another state would leave the later wait for a card to run out;
    // throwing here names the state instead.
    if (client.status() != QStringLiteral("ready"))
        throw DrivenFailure("the announcement check ended " + client.status().toStdString());
    click(QStringLiteral("sidebarRow-settings"));
    click(QStringLiteral("announcementsSettingsButton"));
    QQuickWindow* announcements =
        waitForWindow([] { return ProductAnnouncementWindow::shared().window(); }, QStringLiteral("the announcements"));
    waitUntil([&] { return isShown(QStringLiteral("announcementCard-update1"), announcements); },
              QStringLiteral("the update's card"));
    settle();
    checks.shown({WalkStop::Kind::Window, QStringLiteral("announcements"), {}, announcements});
    // Closed before the alert is asked for, so that the alert stands alone over the main window.
    announcements->close();

    // The update is offered over the main window while the program is active.
    window->requestActivate();
    waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, QStringLiteral("an active program"));
    ProductAnnouncementWindow::shared().presentImportantAnnouncement(&client, window);
    // The alert is not closed by the walk: it stays until the guard closes the window, and
    // sheetClosed is not called for it.
    waitUntil([&] { return isShown(QStringLiteral("announcementAlertTitle")); }, QStringLiteral("the update alert"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("announcement-alert"), QStringLiteral("announcementAlertTitle"), window});
}

void PageAndSheetWalkTest::walkFeedback(UILanguage language, const WalkChecks& checks)
{
    // A home of the walk's own, whose documents folder the save sheet lists.
    QTemporaryDir home;
    // Makes the folder "reports", which the save sheet must list later as "saveFileEntry-reports".
    // The variables below point the program at this home before the window opens, and are put back
    // before the folder is deleted.
    QDir().mkpath(home.filePath(QStringLiteral("Documents/reports")));
    const ScopedEnv homeVariable("HOME", home.path().toUtf8());
    const ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest&) { return HttpAnswer::of(500, QByteArray()); });
    ProductTelemetryClient client(project.filePath(QStringLiteral("data/product_telemetry")),
                                  loopbackDeployment(server.url(), LoopbackFeedback::On), QStringLiteral("1.2.3"),
                                  QStringLiteral("45"), true, clock, redactOutgoingFeedbackText);
    FeedbackReceiver::setCurrent(&client);
    // The form outlives its window, as it does for a student.
    FeedbackModel* model = FernwhistleFeedback::shared().model();
    // The model is shared by the whole process, so text or a preview left by one walk would show
    // in the next. It is cleared both before the window opens and after it closes.
    const auto clearForm = [model] {
        model->setDescription(QString());
        model->setIncludeDiagnostics(false);
        model->setMessage(QString());
        model->dismissPreview();
    };
    clearForm();
    // Being declared last, this runs first on the way out, while the client, the server and the
    // home folder still exist, and also after a failure.
    const auto undo = qScopeGuard([&] {
        FeedbackReceiver::setCurrent(nullptr);
        closeWindow();
        clearForm();
    });

    openSyncedWindow(language);
    QQuickWindow* feedback = openFeedback();
    click(find(QStringLiteral("feedbackDescription"), feedback));
    typeText(QStringLiteral("The due time looks an hour off."), feedback);
    QQuickItem* preview = find(QStringLiteral("feedbackPreviewButton"), feedback);
    // A click on a disabled button would do nothing, so the walk waits for the typed description
    // to have taken effect.
    waitUntil([&] { return preview->isEnabled(); }, QStringLiteral("the preview button enabled"));
    click(preview);
    waitUntil([&] { return isShown(QStringLiteral("feedbackReviewText"), feedback); }, QStringLiteral("the review sheet"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("feedback-review"), QStringLiteral("feedbackReviewSheet"), feedback});
    // Closed with its own button rather than Escape, so this sheet does not go through sheetStop
    // and sheetClosed is not called.
    click(find(QStringLiteral("feedbackReviewClose"), feedback));
    waitUntil([&] { return !isShown(QStringLiteral("feedbackReviewText"), feedback); }, QStringLiteral("the review closed"));

    // No save dialog of the desktop's answers: the window's own sheet shows.
    click(find(QStringLiteral("feedbackExportButton"), feedback));
    // Seeing the folder made above proves that the list has loaded and that it shows the walk's
    // own home.
    waitUntil([&] { return isShown(QStringLiteral("saveFileEntry-reports"), feedback); },
              QStringLiteral("the save sheet's folder list"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("feedback-save"), QStringLiteral("saveFileSheet"), feedback});
    click(find(QStringLiteral("saveFileCancel"), feedback));
    waitUntil([&] { return !isShown(QStringLiteral("saveFileSheet"), feedback); }, QStringLiteral("the save sheet closed"));
}

// Steps from the current option to the wanted one, one key press each. From 0 to 2 it presses Down
// twice and the second loop does nothing; from 3 to 1 it presses Up twice. When the option is
// already picked no key is sent and the wait passes at once.
void PageAndSheetWalkTest::pick(const QString& picker, int option)
{
    QQuickItem* box = find(picker + QStringLiteral("Box"));
    // Key presses go to the item with the focus, so the box must hold it before the first step.
    box->forceActiveFocus();
    const int current = box->property("currentIndex").toInt();
    for (int step = current; step < option; ++step)
        pressKey(Qt::Key_Down);
    for (int step = current; step > option; --step)
        pressKey(Qt::Key_Up);
    waitUntil([&] { return box->property("currentIndex").toInt() == option; }, picker + QStringLiteral(" picked"));
}

void PageAndSheetWalkTest::walkGrades(UILanguage language, const WalkChecks& checks)
{
    // Finds both the course card, by object name, and the course's connection in Settings, by its
    // printed text.
    const QString course = QStringLiteral("MATH 221");
    const QString csv = project.filePath(QStringLiteral("my-scores.csv"));
    QFile scores(csv);
    // write returns -1 on failure. The two data rows become the two pickers of the review,
    // numbered from 0.
    if (!scores.open(QIODevice::WriteOnly) || scores.write("title,score,points_possible\nQuiz A 测验,8,10\nQuiz B,9.5,10\n") < 0)
        throw DrivenFailure("could not write " + csv.toStdString());
    // Closing flushes the text to disk before the import reads the file.
    scores.close();
    // Answers the import's request at once with the CSV. The path is captured by value, as the
    // chooser outlives this function's locals.
    fileChooser = [csv](const FileChooserRequest&, FileChooserAnswer answer) { answer(csv); };
    useStoreScenario();
    openSyncedWindow(language);

    // The category confirmation, from the course's grades.
    click(QStringLiteral("sidebarRow-courses"));
    const QString card = QStringLiteral("courseCard-") + course;
    waitUntil([&] { return isShown(card); }, QStringLiteral("the course card"));
    click(findIn(find(card), QStringLiteral("courseToggle")));
    waitUntil([&] { return isShown(QStringLiteral("courseGrades")); }, QStringLiteral("the course's grades"));
    sheetStop(checks, findIn(find(card), QStringLiteral("confirmGradeCategories")), QStringLiteral("gradeMappingReview"),
              QStringLiteral("grade-mapping"));

    // The student's own scores, imported on the course's connection in
    // Settings and given their categories.
    click(QStringLiteral("sidebarRow-settings"));
    waitUntil([&] { return isShown(QStringLiteral("settingsPage")); }, QStringLiteral("the Settings page"));
    click(findIn(find(QStringLiteral("sourcesGroup")), QStringLiteral("disclosureToggle")));
    QQuickItem* row = nullptr;
    // The rows can appear some time after the group unfolds, so the search is repeated until one
    // names the course. The row found is kept for the button search below.
    waitUntil([&] {
        for (QQuickItem* candidate : findShownWithPrefix(QStringLiteral("externalConnection-"))) {
            if (visibleText(candidate).contains(course))
                row = candidate;
        }
        return row != nullptr;
    }, QStringLiteral("the course's connection"));
    const QString importLabel = language == UILanguage::Chinese ? QStringLiteral("导入个人成绩 CSV")
                                                                : QStringLiteral("Import personal grades CSV");
    QQuickItem* import = nullptr;
    // Other buttons share this prefix, so the right one must lie inside the course's row and print
    // exactly the import label.
    for (QQuickItem* button : findShownWithPrefix(QStringLiteral("externalButton-"))) {
        if (row->isAncestorOf(button) && visibleText(button) == importLabel)
            import = button;
    }
    if (!import)
        throw DrivenFailure("no import button on the course's connection");
    click(import);
    waitUntil([&] { return isShown(QStringLiteral("manualExternalReview")); }, QStringLiteral("the imported scores' review"));
    // The two scores get different options, 1 and 2. The save button is waited for but not
    // clicked: the stop shows the completed review, still unsaved.
    pick(QStringLiteral("manualReviewPicker-0"), 1);
    pick(QStringLiteral("manualReviewPicker-1"), 2);
    waitUntil([&] { return find(QStringLiteral("manualReviewSave"))->isEnabled(); }, QStringLiteral("the save button enabled"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("manual-score-review"), QStringLiteral("manualExternalReview"), window});
}

void PageAndSheetWalkTest::walkTimetableReview(UILanguage language, const WalkChecks& checks)
{
    const QString pdf = project.filePath(QStringLiteral("timetable.pdf"));
    if (!writeTimetablePdf(pdf))
        throw DrivenFailure("could not write " + pdf.toStdString());
    // Stands in for the desktop's file dialog, so the import button leads straight to the review
    // of this PDF.
    fileChooser = [pdf](const FileChooserRequest&, const FileChooserAnswer& answer) { answer(pdf); };
    openSyncedWindow(language);
    click(QStringLiteral("sidebarRow-schedule"));
    waitUntil([&] { return isShown(QStringLiteral("scheduleImportButton")); }, QStringLiteral("the Schedule page"));
    click(QStringLiteral("scheduleImportButton"));
    // The card is awaited rather than the sheet alone, so that the check sees an entry read from
    // the PDF.
    waitUntil([&] { return isShown(QStringLiteral("draftCard")); }, QStringLiteral("the review sheet's card"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("timetable-review"), QStringLiteral("scheduleReviewContent"), window});
}

void PageAndSheetWalkTest::walkManualEntry(UILanguage language, const WalkChecks& checks)
{
    openSyncedWindow(language, Json{{"timetable", true}});
    // Made small before the sheet opens, so the entry is laid out at this size from the start.
    window->resize(700, 500);
    useStoreScenario();
    click(QStringLiteral("sidebarRow-schedule"));
    waitUntil([&] { return isShown(QStringLiteral("scheduleAddManuallyButton")); }, QStringLiteral("the Schedule page"));
    click(QStringLiteral("scheduleAddManuallyButton"));
    // The new, empty entry takes the keyboard in its first field.
    waitUntil([&] {
        // Several entries can have a field of this name, so each is asked for the focus; the one
        // that has it is the new entry.
        for (QQuickItem* field : findAll(QStringLiteral("draftCoursePickerBox"))) {
            if (field->hasActiveFocus())
                return true;
        }
        return false;
    }, QStringLiteral("the new entry ready to type"));
    settle();
    checks.shown({WalkStop::Kind::Sheet, QStringLiteral("manual-entry"), QStringLiteral("draftList"), window});
}

void PageAndSheetWalkTest::walkOpenFile(UILanguage language, const WalkChecks& checks)
{
    // Without a file chooser of the store's, the window's own open dialog
    // answers the import.
    openSyncedWindow(language);
    window->resize(1000, 800);
    click(QStringLiteral("sidebarRow-schedule"));
    waitUntil([&] { return isShown(QStringLiteral("scheduleImportButton")); }, QStringLiteral("the Schedule page"));
    // No file is chosen: Escape dismisses the dialog and nothing is imported.
    sheetStop(checks, find(QStringLiteral("scheduleImportButton")), QStringLiteral("openFileSheet"), QStringLiteral("open-file"));
}

} // namespace fw::test
