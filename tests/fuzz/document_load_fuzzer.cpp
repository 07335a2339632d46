// A load of the project's documents as the load queue runs it: a scratch
// store filled from a small demo project (the stand-in engine's documents,
// trimmed) in which one document is replaced by the input, then the week
// grid the load prebuilds and the sync status read into the status views. The input's first line names the document
// ("data/school_state.json", "config.json", "logs/scan_history.jsonl", ...);
// the rest is its content. No engine runs: the store finds no bundle.

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/project_documents.h"
#include "core/store/schedule_view_model.h"
#include "core/store/sync_presentation.h"
#include "core/store/whistle_store.h"
#include "fuzz_check.h"
#include "platform/bundle.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <map>

namespace {

// The demo project the input is written into, copied once per process.
struct DemoProject {
    QTemporaryDir folder;
    QTemporaryDir emptyBundle;
    std::map<QString, QByteArray> documents; // relative path -> original bytes

    DemoProject()
    {
        FW_FUZZ_CHECK(folder.isValid() && emptyBundle.isValid());
        // No Resources folder: the store runs no engine and reads no Info.plist.
        fw::Bundle::overrideRootForTesting(emptyBundle.path());
        const QDir source(QStringLiteral(FW_FUZZ_DEMO_PROJECT));
        QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            FW_FUZZ_CHECK(file.open(QIODevice::ReadOnly));
            const QString relative = source.relativeFilePath(path);
            documents[relative] = file.readAll();
            write(relative, documents[relative]);
        }
        FW_FUZZ_CHECK(documents.count(QStringLiteral("data/school_state.json")) == 1);
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = folder.path() + QLatin1Char('/') + relative;
        FW_FUZZ_CHECK(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        FW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FW_FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    // Also names that the demo lacks but the load reads.
    bool isDocument(const QString& relative) const
    {
        return documents.count(relative) == 1 || relative == QLatin1String("data/personal_schedule.json");
    }

    void restore(const QString& relative) const
    {
        const auto original = documents.find(relative);
        if (original != documents.end())
            write(relative, original->second);
        else
            QFile::remove(folder.path() + QLatin1Char('/') + relative);
    }
};

DemoProject& demoProject()
{
    static DemoProject project;
    return project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0)
        return 0;
    const QString name = QString::fromUtf8(bytes.left(newline));
    DemoProject& project = demoProject();
    if (!project.isDocument(name))
        return 0;
    project.write(name, bytes.mid(newline + 1));

    // The demo's semester is dated around this moment.
    static fw::test::FakeClock clock(QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc()),
                                     QTimeZone("Asia/Shanghai"));
    fw::StoreServices services;
    services.arguments = QStringList{QStringLiteral("Fernwhistle")};
    services.clock = &clock;
    {
        const auto store = fw::WhistleStore::initSnapshotStore(project.folder.path(), QString(), services);
        store->applyDocuments();
        if (!store->dataError() && !store->generation().isEmpty()) {
            (void)fw::buildScheduleModels(store->visibleMeetings(), store->confirmedClassSessions(), clock.now(),
                                          fw::AcademicCalendar::forClock(clock));
        }
        // The sync status as the store applies it after reading it on the load queue.
        if (const auto status = fw::readJSONDocument(store->documentURL(QStringLiteral("sync_status.json")))) {
            fw::SyncPresentation& presentation = *store->syncPresentation();
            presentation.setLastSuccess(fw::parseDate(fw::stringValue(*status, "last_success_at")));
            presentation.setHealth(fw::stringValue(*status, "health"));
            presentation.setDetails(*status);
            (void)presentation.currentSyncHeadline();
            (void)presentation.syncStatusColor();
        }
    }
    project.restore(name);
    return 0;
}
