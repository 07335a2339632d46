#include "offline_check.h"

#include "first_run/canvas_connection.h"
#include "shell/view_snapshot.h"

#include "core/config_file.h"
#include "core/json_document.h"
#include "core/project_documents.h"
#include "core/project_home.h"
#include "core/store/whistle_store.h"
#include "platform/bundle.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "requirements/documents/requirement_document_builder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace fw {
namespace {

int renderOfflineCheck(const ProgramArguments& arguments, const OfflineCheckSetup& setup);

} // namespace

std::variant<OfflineCheckSetup, OfflineCheckRefusal>
prepareOfflineCheck(const ProgramArguments& arguments, const QProcessEnvironment& environment, const QString& defaultFolder)
{
    const OfflineCheckRefusal refuse{kOfflineEnvironmentRequired};
    const QStringList& all = arguments.all();
    if (all.size() != 3 || all.at(1) != QStringLiteral("--student-offline-check"))
        return refuse;
    if (environment.value(QStringLiteral("FERNWHISTLE_TESTING")) != QStringLiteral("1")
        || environment.value(QStringLiteral("FERNWHISTLE_READ_ONLY")) != QStringLiteral("1")
        || !environment.contains(QStringLiteral("FERNWHISTLE_HOME")))
        return refuse;

    const QString home = environment.value(QStringLiteral("FERNWHISTLE_HOME"));
    if (!home.startsWith(QLatin1Char('/')))
        return refuse;
    // No symbolic link, "..", "." or trailing "/" anywhere on the way.
    const QFileInfo info(home);
    if (!info.exists() || info.canonicalFilePath() != home)
        return refuse;
    if (home == defaultFolder)
        return refuse;

    const Json config = readJSONDocument(documentURL(home, QStringLiteral("config.json")), FileKind::ConfigDocument).value_or(Json::object());
    if (!config.empty()) {
        const Json* fixture = member(config, "distribution_fixture");
        const bool lockedDown = fixture && fixture->is_boolean() && fixture->get<bool>()
            && strictFalseValue(config, "daily_writes_enabled") && strictFalseValue(config, "auto_sync_enabled")
            && strictFalseValue(config, "notifications_enabled") && strictFalseValue(config, "allow_new_model_calls")
            && strictFalseValue(config, "allow_connection_read");
        if (!lockedDown)
            return OfflineCheckRefusal{kOfflineLiveProfileRefused};
    }

    const QString output = all.at(2);
    // Folders made for the pictures of student data are private; a folder
    // the caller already has keeps its mode.
    if (!createMissingPrivateFolders(output))
        return OfflineCheckRefusal{""};
    return OfflineCheckSetup{home, output};
}

int runStudentOfflineCheck(const ProgramArguments& arguments)
{
    const auto prepared = prepareOfflineCheck(arguments, QProcessEnvironment::systemEnvironment(), defaultProjectFolder());
    if (const auto* refusal = std::get_if<OfflineCheckRefusal>(&prepared)) {
        std::fputs(refusal->message, stderr);
        std::fflush(stderr);
        return 64;
    }
    // No window is ever shown: the pages are rendered off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char programName[] = "Fernwhistle";
    char* argv[] = {programName, nullptr};
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Fernwhistle"));
    // The store is gone when the check returns; what it queued lands while
    // the application still exists.
    return finishQueuedWork(renderOfflineCheck(arguments, std::get<OfflineCheckSetup>(prepared)));
}

namespace {

int renderOfflineCheck(const ProgramArguments& arguments, const OfflineCheckSetup& setup)
{
    StoreServices services;
    services.arguments = arguments.all();
    services.requirements = makeRequirementDocumentBuilder();
    WhistleStore store(services);

    bool loaded = false;
    store.startLoad([&loaded] { loaded = true; });
    QElapsedTimer waited;
    waited.start();
    while (!loaded && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!loaded || store.dailyWritesEnabled() || store.automaticEnabled() || store.usage() != nullptr
        || !store.setupToken().isEmpty())
        return 1;

    ViewSnapshotRenderer renderer(store);
    if (!renderer.isValid())
        return 1;
    const QDir output(setup.outputFolder);
    Json pages = Json::array();
    if (store.setupNeeded()) {
        if (!store.courses().isEmpty() || !store.tasks().isEmpty() || !store.main().isEmpty())
            return 1;
        // Both a malformed address and a well-formed one without a token must
        // stop before any engine run, with a message.
        for (const QString& origin : {QStringLiteral("not a valid origin"), QString::fromLatin1(kOfflineFixtureOrigin)}) {
            store.setSetupURL(origin);
            connectCanvas(store);
            if (!store.setupMessage() || store.connecting())
                return 1;
        }
        store.setSetupURL(QString());
        store.setSetupMessage(std::nullopt);
        if (!renderer.render(output.filePath(QStringLiteral("setup.png")), QSize(1040, 850)))
            return 1;
    } else {
        if (store.dataError() || store.generation().isEmpty() || store.courses().isEmpty())
            return 1;
        for (const Page page : allPages) {
            store.setPage(page);
            const QString title = pageTitle(page);
            if (!renderer.render(output.filePath(title + QStringLiteral(".png")), QSize(1040, 850)))
                return 1;
            pages.push_back(title.toStdString());
        }
        if (!renderer.render(output.filePath(QStringLiteral("small-window.png")), QSize(700, 540)))
            return 1;
    }

    const Json info = Bundle::infoDictionary();
    Json result = {
        {"version", stdStringValue(info, "CFBundleShortVersionString")},
        {"build", stdStringValue(info, "CFBundleVersion")},
        {"setup_needed", store.setupNeeded()},
        {"course_count", store.courses().size()},
        {"task_count", store.tasks().size()},
        {"pages", pages},
        {"writes_enabled", store.dailyWritesEnabled()},
        {"automatic_enabled", store.automaticEnabled()},
        {"scope", "offline synthetic profile; no connection or model action invoked"},
    };
    if (!writeFileAtomically(output.filePath(QStringLiteral("native-result.json")), configFileBytes(result)))
        return 1;
    std::fputs("STUDENT_OFFLINE_NATIVE_CHECK_PASS\n", stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace
} // namespace fw
