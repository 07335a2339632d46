// The Settings page's platform buttons and the task source coverage notice
// over a live store: every platform button reaches the connection
// controller with its record, the buttons that lead to a login window are
// offered only by a controller that opens one, and the coverage notice
// follows the sync details and the minute timer.
#include "core/language_fixture.h"
#include "support/shortest_run.h"
#include "core/store_fixture.h"
#include "core/display_text.h"
#include "ui/main/views/external_platforms_model.h"
#include "ui/main/views/source_map_model.h"
#include "ui/main/views/task_coverage_model.h"
#include "ui/today/model/source_risks.h"
#include "ui/today/model/today_projection.h"

#include <QElapsedTimer>

#include <functional>
#include <limits>

namespace fw::test {
namespace {

class SourcesModels : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        language = pinnedLanguage(UILanguage::English);
        UILanguagePreference::setSharedForTesting(language.get());
    }
    void TearDown() override
    {
        store.reset();
        UILanguagePreference::setSharedForTesting(nullptr);
    }

    // The demo school with these connections in its registry (the store
    // reads only a registry of the school's owner).
    void openWithRegistry(const Json& connections)
    {
        if (!QFile::exists(project.filePath(QStringLiteral("data/school_state.json")))) {
            ASSERT_EQ(runStandIn().exitStatus, 0);
        }
        Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
        registry["connections"] = connections;
        project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
        store = makeStore();
        waitForIdle(*store);
    }

    // Each button as "block/row/index title"; the header's row is -1.
    static QStringList buttons(ExternalPlatformsModel& model)
    {
        QStringList found;
        ExternalPlatformEntries& entries = *model.entries();
        for (int i = 0; i < entries.rowCount(); ++i) {
            const QModelIndex entry = entries.index(i);
            const int block = entries.data(entry, ExternalPlatformEntries::BlockRole).toInt();
            const int row = entries.data(entry, ExternalPlatformEntries::RowRole).toInt();
            const auto shown = entries.data(entry, ExternalPlatformEntries::ButtonsRole).value<QList<ExternalButtonValue>>();
            for (const ExternalButtonValue& button : shown)
                found.append(QStringLiteral("%1/%2/%3 %4").arg(block).arg(row).arg(button.index).arg(button.title));
        }
        return found;
    }

    // Presses the button with that title, naming it in the failure.
    static void press(ExternalPlatformsModel& model, const QString& title, int block, int row)
    {
        for (const QString& entry : buttons(model)) {
            const QString prefix = QStringLiteral("%1/%2/").arg(block).arg(row);
            if (entry.startsWith(prefix) && entry.section(' ', 1) == title) {
                model.press(block, row, entry.mid(prefix.size()).section(' ', 0, 0).toInt());
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString() << " in " << block << "/" << row;
    }

    std::unique_ptr<UILanguagePreference> language;
    std::unique_ptr<WhistleStore> store;
};

const Json kRegistry = Json::array({
    Json{{"id", "gs-auto"}, {"source_platform", "Gradescope"}, {"automatic_connection", true}, {"state", "connected"},
         {"credential_id", "gs-main"}},
    Json{{"id", "gs-101"}, {"source_platform", "Gradescope"}, {"state", "expired"}, {"credential_id", "gs-main"},
         {"entry_url", "https://gradescope.example/courses/101"}},
    Json{{"id", "pz-1"}, {"source_platform", "Piazza"}, {"reader_kind", "generic"}, {"state", "authorization_required"},
         {"credential_id", "pz-main"}, {"password_credential_id", "password.0E8D2A9C-1111-4222-8333-944455556666"},
         {"entry_url", "https://piazza.example/class/1"}},
    Json{{"id", "ww-1"}, {"source_platform", "WeBWorK"}, {"state", "connected"}, {"credential_id", "ww-main"},
         {"entry_url", "https://webwork.example/1"}},
});

TEST_F(SourcesModels, WithoutLoginWindowsOnlyTheButtonsThatNeedNoneAreOffered)
{
    openWithRegistry(kRegistry);
    ExternalPlatformsModel model(*store, *language);
    const QString all = buttons(model).join('\n');
    for (const char* offered : {"Check grades and course matches", "Disconnect platform", "Forget saved sign-in",
                                "Disconnect", "Import personal grades CSV"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(offered))) << offered << "\n" << all.toStdString();
    for (const char* withheld : {"Reconnect", "Continue sign-in", "Connect / sign in again", "Fresh connection (keep history)"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(withheld))) << withheld << "\n" << all.toStdString();

    // Blocks in code-point order: Gradescope, Piazza, WeBWorK.
    press(model, QStringLiteral("Disconnect platform"), 0, -1);
    press(model, QStringLiteral("Forget saved sign-in"), 1, 0);
    press(model, QStringLiteral("Disconnect"), 2, 0);
    press(model, QStringLiteral("Check grades and course matches"), 0, -1);
    EXPECT_EQ(controllerLog->actions, QStringList({"disconnect gs-auto", "forget pz-1", "disconnect ww-1"}));
    EXPECT_EQ(controllerLog->checkedIds, QStringList({"gs-auto"}));
}

TEST_F(SourcesModels, AControllerWithLoginWindowsGetsEveryConnectButton)
{
    controllerLog->opensLoginWindows = true;
    openWithRegistry(kRegistry);
    ExternalPlatformsModel model(*store, *language);
    // The header's Reconnect uses the first Gradescope record with an entry.
    press(model, QStringLiteral("Reconnect"), 0, -1);
    // A generic reader prepares; any other reader opens its connection.
    press(model, QStringLiteral("Connect / sign in again"), 1, 0);
    press(model, QStringLiteral("Fresh connection (keep history)"), 1, 0);
    press(model, QStringLiteral("Reconnect"), 2, 0);
    EXPECT_EQ(controllerLog->actions, QStringList({"open gs-101 0", "prepare pz-1", "fresh pz-1", "open ww-1 0"}));
    // Gradescope rows rely on the header's buttons.
    for (const QString& entry : buttons(model))
        EXPECT_FALSE(entry.startsWith("0/0/") && !entry.endsWith("Import personal grades CSV")) << entry.toStdString();
}

// A reload that brings back the same connections keeps the rows (a press
// or the keyboard focus on a row survives it) and only their texts change;
// a connection added or gone rebuilds the list.
TEST_F(SourcesModels, AReloadKeepsTheRowsWhileTheSameConnectionsComeBack)
{
    openWithRegistry(kRegistry);
    ExternalPlatformsModel model(*store, *language);
    ExternalPlatformEntries& entries = *model.entries();
    int resets = 0;
    int changes = 0;
    QObject::connect(&entries, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&entries, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    auto states = [&] {
        QStringList found;
        for (int i = 0; i < entries.rowCount(); ++i)
            found.append(entries.data(entries.index(i), ExternalPlatformEntries::StateRole).toString());
        return found;
    };
    const QStringList before = states();

    Json changed = kRegistry;
    changed[3]["state"] = "expired";
    Json registry = project.readJson(QStringLiteral("data/external_grade_state.json"));
    registry["connections"] = changed;
    project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
    loadAndWait(*store);
    EXPECT_EQ(resets, 0);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(entries.rowCount(), before.size());
    EXPECT_NE(states().last(), before.last());

    changed.push_back(Json{{"id", "ww-2"}, {"source_platform", "WeBWorK"}, {"state", "connected"}, {"credential_id", "ww-main"}});
    registry["connections"] = changed;
    project.writeDocument(QStringLiteral("external_grade_state.json"), registry);
    loadAndWait(*store);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(entries.rowCount(), before.size() + 1);
}

// An engine may record tens of thousands of connections: the section is
// one list of headers and rows that a list view builds only in part, in
// platform order, with each text cut for display and at most a bounded
// number of candidates listed (the group's title still gives them all).
TEST_F(SourcesModels, ThousandsOfConnectionsMakeOneListWithTextsCutForDisplay)
{
    Json candidates = Json::array();
    for (int i = 0; i < 500; ++i)
        candidates.push_back(Json{{"title", "Quiz " + std::to_string(i)}, {"external_score", 1}, {"points_possible", 2}});
    Json registry = Json::array();
    for (int i = 0; i < 18'933; ++i) {
        Json record = kRegistry[std::size_t(i) % kRegistry.size()];
        record["id"] = record.value("id", std::string()) + "-" + std::to_string(i);
        record["course_code"] = i == 5 ? std::string(5000, 'M') : "COURSE " + std::to_string(i);
        if (i == 7)
            record["manual_candidates"] = candidates;
        registry.push_back(record);
    }
    openWithRegistry(registry);
    ExternalPlatformsModel model(*store, *language);
    ExternalPlatformEntries& entries = *model.entries();
    // Gradescope, Piazza and WeBWorK, each header followed by its rows.
    ASSERT_EQ(entries.rowCount(), 3 + 18'933);
    EXPECT_EQ(entries.property("count").toInt(), entries.rowCount());
    QStringList headers;
    for (int i = 0; i < entries.rowCount(); ++i) {
        const QModelIndex entry = entries.index(i);
        if (entries.data(entry, ExternalPlatformEntries::RowRole).toInt() < 0)
            headers.append(entries.data(entry, ExternalPlatformEntries::NameRole).toString());
        const QString heading = entries.data(entry, ExternalPlatformEntries::HeadingRole).toString();
        if (heading.startsWith(QStringLiteral("MMM"))) {
            EXPECT_EQ(heading, QString(kDisplayTextLimit, u'M') + QChar(0x2026));
        }
        const QString title = entries.data(entry, ExternalPlatformEntries::CandidatesTitleRole).toString();
        if (!title.isEmpty()) {
            EXPECT_TRUE(title.contains(QStringLiteral("500"))) << title.toStdString();
            EXPECT_EQ(entries.data(entry, ExternalPlatformEntries::CandidatesRole).toStringList().size(), kDisplayRowLimit);
        }
    }
    EXPECT_EQ(headers, QStringList({"Gradescope", "Piazza", "WeBWorK"}));
    // The last row is still reached, and its buttons act on its record.
    press(model, QStringLiteral("Disconnect"), 2, 18'933 / 4 - 1);
    EXPECT_EQ(controllerLog->actions, QStringList({"disconnect ww-1-18931"}));
}

TEST_F(SourcesModels, SourceMapConnectionButtonsOnlyForUnadaptedExternalSourcesWithAnEntry)
{
    auto sourceWith = [](const char* id, const Json& extra) {
        Json source{{"id", id}, {"source", id}, {"external", true}, {"entry_url", "https://piazza.example/class/1"}};
        source.update(extra);
        return source;
    };
    const Json details{{"task_source_coverage",
                        Json{{"courses", Json::array({Json{{"course_id", 7}, {"course_code", "MATH 101"},
                                                           {"academic_sources",
                                                            Json::array({sourceWith("pz-1", {{"adapter_available", false}}),
                                                                         sourceWith("adapter-absent", Json::object()),
                                                                         sourceWith("adapted", {{"adapter_available", true}}),
                                                                         sourceWith("no-entry", {{"adapter_available", false},
                                                                                                 {"entry_url", ""}})})}}})}}}};
    auto titles = [](const SourceMapModel& map) {
        QStringList found;
        for (const SourceMapSourceRow& source : map.map().courses.at(0).sources)
            found.append(source.connectTitle + "|" + source.freshTitle);
        return found;
    };
    // A controller that cannot open a login window is offered no button.
    openWithRegistry(kRegistry);
    store->syncPresentation()->setDetails(details);
    {
        SourceMapModel map(*store, *language);
        EXPECT_EQ(titles(map), QStringList({"|", "|", "|", "|"}));
        map.connectSource(0, 0);
        EXPECT_TRUE(controllerLog->actions.isEmpty());
    }
    store.reset();
    controllerLog->opensLoginWindows = true;
    openWithRegistry(kRegistry);
    store->syncPresentation()->setDetails(details);
    SourceMapModel map(*store, *language);
    EXPECT_EQ(titles(map), QStringList({"Connect / check this source|Fresh connection (keep history)", "|", "|", "|"}));
    map.connectSource(0, 0);
    map.freshSource(0, 0);
    map.connectSource(0, 1); // no buttons there: nothing
    EXPECT_EQ(controllerLog->actions, QStringList({"prepare pz-1", "fresh pz-1"}));
}

TEST_F(SourcesModels, CoverageNoticeFollowsTheDetailsAndExpiresOnTheMinuteTimer)
{
    // A command-line store: no automatic sync when the clock moves on.
    store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--coverage-test")});
    waitForIdle(*store);
    const QDateTime now = clock.now();
    const Json source{{"task_relevant", true}, {"task_state", "not_connected"}, {"display_name", "Piazza"},
                      {"reason", "Weekly questions are posted there."}};
    store->syncPresentation()->setLocalError(std::nullopt);
    store->syncPresentation()->setHealth(QStringLiteral("READY"));
    store->syncPresentation()->setLastSuccess(now);
    Json details{{"task_source_coverage",
                  Json{{"valid_until", now.addSecs(90).toUTC().toString(Qt::ISODate).toStdString()},
                       {"task_coverage_confidence", "PARTIAL"},
                       {"courses", Json::array({Json{{"course_id", 7}, {"course_code", "MATH 101"},
                                                     {"academic_sources", Json::array({source})}}})}}}};
    store->syncPresentation()->setDetails(details);
    TaskCoverageModel all(*store, *language, std::nullopt, true, nullptr);
    TaskCoverageModel course(*store, *language, 7, false, nullptr);
    TaskCoverageModel other(*store, *language, 8, false, nullptr);
    EXPECT_EQ(all.coverage().emptyTitle, "No required tasks in currently verified sources");
    EXPECT_EQ(all.coverage().disclosureTitle, "1 task source remains unverified · view");
    EXPECT_EQ(course.coverage().disclosureTitle, "1 source unverified");
    EXPECT_EQ(course.coverage().emptyTitle, "");
    EXPECT_EQ(other.coverage().disclosureTitle, "Task sources await verification");
    const QList<TaskCoverageCourse> courses = all.coverage().courses;
    ASSERT_EQ(courses.size(), 1);
    EXPECT_EQ(courses[0].code, "MATH 101");
    ASSERT_FALSE(courses[0].sources.isEmpty());
    EXPECT_EQ(courses[0].sources[0].reason, "Weekly questions are posted there.");
    EXPECT_EQ(all.coverage().expiryNotice, "");

    // A verified, complete and fresh coverage: the check-mark line alone.
    Json complete = details;
    complete["task_source_coverage"]["valid_until"] = now.addDays(1).toUTC().toString(Qt::ISODate).toStdString();
    complete["task_source_coverage"]["task_coverage_confidence"] = "COMPLETE";
    complete["task_source_coverage"]["courses"][0]["academic_sources"][0]["task_state"] = "covered";
    store->syncPresentation()->setDetails(complete);
    ASSERT_TRUE(store->syncPresentation()->isSyncReady()) << store->syncPresentation()->syncStateCode().toStdString();
    EXPECT_EQ(all.coverage().verifiedLine, "All currently known task sources verified");
    EXPECT_EQ(all.coverage().disclosureTitle, "");
    EXPECT_EQ(all.coverage().emptyTitle, "No currently required tasks today");

    // Two minutes later the coverage has expired without a new sync.
    store->syncPresentation()->setDetails(details);
    clock.advance(std::chrono::minutes(2));
    EXPECT_EQ(all.coverage().expiryNotice,
              "Verification has expired and awaits a fresh sync. Known tasks are retained.");
}

// A sync status whose coverage lists 14,000 courses (inside the status
// document's size cap), each with a Canvas page and an external platform
// awaiting a check, is read in place by every page built from it: Today's
// projection and its risk lines, the Settings source map, and the task
// coverage notices of the Today list and of a course card. Each once cost
// several copies of the document (the status copied into Today's inputs,
// every source row copied and copied again per risk state, every course
// built where the view lays out its first rows); now each costs less than
// parsing the document once, measured here on the same machine.
TEST_F(SourcesModels, AGrownCoverageIsReadInPlaceByEveryPage)
{
    store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--coverage-test")});
    waitForIdle(*store);
    const QDateTime now = clock.now();
    const auto iso = [](const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODate).toStdString(); };
    Json courses = Json::array();
    for (int i = 0; i < 14000; ++i) {
        const std::string id = std::to_string(41000 + i);
        const Json evidence{{"quote", "Homework is submitted on the platform named in the syllabus."},
                            {"source_title", "Syllabus"},
                            {"source_url", "https://canvas.demo.edu/courses/" + id + "/assignments/syllabus"}};
        courses.push_back(Json{
            {"course_id", 41000 + i},
            {"course_code", "COURSE " + id},
            {"task_coverage_confidence", "PARTIAL"},
            {"academic_sources",
             {{{"id", "canvas-" + id}, {"source", "canvas"}, {"display_name", "Canvas"}, {"external", false},
               {"task_relevant", true}, {"task_state", "covered"}, {"state", "covered"},
               {"connection_state", "connected"}, {"last_checked_at", iso(now.addSecs(-3600))},
               {"reason", "Canvas assignments, quizzes and calendar read"}, {"evidence", {evidence}},
               {"source_capabilities", {{"display", {{{"label", "Assignments"}, {"value", "read"}}}}}},
               {"types", {"TASK_CRITICAL", "GRADE_SOURCE"}}},
              {{"id", "webwork-" + id}, {"source", "WeBWorK"}, {"display_name", "WeBWorK"}, {"external", true},
               {"task_relevant", true}, {"task_state", "stale"}, {"state", "connected"},
               {"connection_state", "connected"}, {"last_checked_at", iso(now.addSecs(-7200))},
               {"entry_url", "https://webwork.demo.edu/courses/" + id}, {"mentioned_due_dates", {"2026-09-17"}},
               {"reason", "External platform tasks awaiting a check"}, {"evidence", {evidence}},
               {"safe_fallback", {{"url", "https://webwork.demo.edu/courses/" + id}}},
               {"types", {"TASK_CRITICAL"}}}}}});
    }
    const Json status{{"health", "READY"},
                      {"last_success_at", iso(now.addSecs(-3600))},
                      {"task_source_coverage",
                       {{"valid_until", iso(now.addSecs(-60))},
                        {"task_coverage_confidence", "PARTIAL"},
                        {"courses", courses}}}};
    const QByteArray bytes = QByteArray::fromStdString(status.dump());
    const qint64 parse = shortestRun([&] { EXPECT_TRUE(parseJsonValue(bytes).has_value()); });

    // A status an hour old: the coverage is not current, so every row is a
    // source still to check.
    SyncPresentation& sync = *store->syncPresentation();
    sync.setLocalError(std::nullopt);
    sync.setHealth(QStringLiteral("READY"));
    sync.setLastSuccess(now.addSecs(-3600));
    sync.setDetails(status);

    qsizetype gaps = 0;
    QStringList risks;
    const qint64 today = shortestRun([&] {
        const FusionTodayProjection projection(todayStoreInputs(*store), now);
        gaps = static_cast<qsizetype>(projection.focus().gaps.size());
        risks = riskLines(projection);
    });
    EXPECT_EQ(gaps, 28000);
    EXPECT_TRUE(risks.contains("14000 sources have stale records")) << risks.join(" | ").toStdString();

    std::unique_ptr<SourceMapModel> map;
    const qint64 sourceMap = shortestRun([&] { map = std::make_unique<SourceMapModel>(*store, *language); });
    ASSERT_EQ(map->map().courses.size(), kDisplayRowLimit);
    EXPECT_EQ(map->map().courses.at(0).sources.size(), 2);

    std::unique_ptr<TaskCoverageModel> all;
    const qint64 allCoverage
        = shortestRun([&] { all = std::make_unique<TaskCoverageModel>(*store, *language, std::nullopt, true, nullptr); });
    EXPECT_EQ(all->coverage().disclosureTitle, "14000 task sources remain unverified · view");
    EXPECT_EQ(all->coverage().courses.size(), kDisplayRowLimit);
    std::unique_ptr<TaskCoverageModel> course;
    const qint64 courseCoverage
        = shortestRun([&] { course = std::make_unique<TaskCoverageModel>(*store, *language, 41007, false, nullptr); });
    EXPECT_EQ(course->coverage().disclosureTitle, "1 source unverified");

    const auto ms = [](qint64 ns) { return static_cast<int>(ns / 1000000); };
    RecordProperty("parse ms", ms(parse));
    for (const auto& [name, took] : {std::pair{"Today", today}, std::pair{"source map", sourceMap},
                                     std::pair{"all courses' coverage", allCoverage},
                                     std::pair{"a course's coverage", courseCoverage}}) {
        RecordProperty(std::string(name) + " ms", ms(took));
        EXPECT_LE(took, parse) << name << " took " << ms(took) << " ms, one parse of the status " << ms(parse) << " ms";
    }
}

} // namespace
} // namespace fw::test
