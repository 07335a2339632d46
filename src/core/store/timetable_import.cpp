#include "timetable_import.h"

#include "core/bilingual_text.h"
#include "core/platform_error.h"
#include "meeting_drafts.h"
#include "platform/clock.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "whistle_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace fw {

QString scheduleChooserMessage()
{
    return bilingualText(QStringLiteral("仅在这台电脑解析，不上传图片或 PDF。导入后请核对并确认。"),
                         QStringLiteral("Parsed only on this computer. Images and PDFs are not uploaded. Review and "
                                        "confirm after import."));
}

bool hasConfirmedSchedule(const Json& personalSchedule)
{
    const Json* meetings = member(personalSchedule, "meetings");
    return strictBoolValue(member(personalSchedule, "confirmed_by_user")) && meetings && meetings->is_array()
        && !meetings->empty();
}

bool isSchedulePdfPath(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

Json importedScheduleSource(const QString& path, const QDateTime& now)
{
    QDateTime utc = now.toUTC();
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return Json{{"filename", QFileInfo(path).fileName().toStdString()},
                {"method", isSchedulePdfPath(path) ? "local_pdfkit_vision" : "local_vision"},
                {"imported_at", utc.toString(Qt::ISODate).toStdString()}};
}

QByteArray personalScheduleBytes(const Json& schedule)
{
    std::string text;
    try {
        text = schedule.dump(2);
    } catch (const Json::exception&) {
        return {};
    }
    // A "/" can only stand inside a string of JSON text, so escaping every
    // one escapes exactly the slashes of the strings.
    QByteArray bytes = QByteArray::fromStdString(text);
    bytes.replace("/", "\\/");
    return bytes;
}

namespace {

// What the background read of a chosen file takes along: no store field is
// read off the main thread.
struct ScheduleParseJob {
    QString path;
    Json courses;
    Json canvas;
    PersonalContextRunner runner;
    std::function<ReadResult<JsonList>(const QString&, int)> read;
    QString nativeReader;
};

ReadResult<Json> parseLines(const ScheduleParseJob& job, const JsonList& lines)
{
    return job.runner.run(
        Json{{"operation", "parse"}, {"lines", Json(lines)}, {"courses", job.courses}, {"canvas", job.canvas}});
}

// The parsed meetings, or nothing when the file could not be read or parsed.
std::optional<JsonList> parsedMeetings(const ScheduleParseJob& job)
{
    if (!job.read)
        return std::nullopt;
    const ReadResult<JsonList> lines = job.read(job.path, 0);
    if (!lines)
        return std::nullopt;
    const ReadResult<Json> reply = parseLines(job, lines.value());
    if (!reply)
        return std::nullopt;
    JsonList meetings = dictionaryArrayValue(reply.value(), "meetings");
    // A scanned PDF may carry a text layer that yields nothing: read every
    // page from its picture once more. A picture is not read again.
    if (meetings.empty() && isSchedulePdfPath(job.path)) {
        const ReadResult<JsonList> again = job.read(job.path, 1);
        if (!again)
            return std::nullopt;
        const ReadResult<Json> second = parseLines(job, again.value());
        if (!second)
            return std::nullopt;
        meetings = dictionaryArrayValue(second.value(), "meetings");
    }
    return meetings;
}

void parseAndMatchSchedule(const ScheduleParseJob& job, const QPointer<WhistleStore>& store)
{
    const std::optional<JsonList> parsed = parsedMeetings(job);
    if (!parsed) {
        runOnMainThread([store] {
            if (store)
                store->failScheduleParse();
        });
        return;
    }
    runOnMainThread([store] {
        if (store)
            store->setScheduleMessage(ScheduleMessages::checkingLocations);
    });
    JsonList meetings = *parsed;
    QString extra;
    const ReadResult<Json> enrich = job.runner.run(Json{{"operation", "enrich_locations"},
                                                        {"meetings", Json(meetings)},
                                                        {"native_reader", job.nativeReader.toStdString()}});
    // A reply without a list of meetings is no better than a failed check:
    // the parsed meetings stay rather than vanish.
    const Json* enriched = enrich ? member(enrich.value(), "meetings") : nullptr;
    const std::optional<JsonList> enrichedMeetings = enriched ? lenientDocumentList(*enriched) : std::nullopt;
    if (!enrichedMeetings) {
        extra = ScheduleMessages::locationCheckFailed;
    } else {
        meetings = *enrichedMeetings;
        if (!dictionaryArrayValue(enrich.value(), "warnings").empty())
            extra = ScheduleMessages::someSourcesUnreachable;
    }
    runOnMainThread([store, meetings = std::move(meetings), path = job.path, extra] {
        if (store)
            store->applyScheduleParse(meetings, path, extra);
    });
}

// The confirmed timetable once it is saved as personal_schedule.json, or why
// it is not: the module's failure or the save's.
ReadResult<Json> savedConfirmation(ReadResult<Json> confirmation, const QString& path)
{
    if (!confirmation)
        return confirmation;
    const QByteArray bytes = personalScheduleBytes(confirmation.value());
    if (bytes.isEmpty() || !writeFileAtomically(path, bytes))
        return fileNotSavedError(QFileInfo(path).fileName());
    return confirmation;
}

Json courseDocuments(const CourseList& courses)
{
    Json documents = Json::array();
    for (const CourseItem& course : courses)
        documents.push_back(course.data);
    return documents;
}

} // namespace

void WhistleStore::chooseScheduleFile()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!dailyWritesEnabled()) {
        setScheduleMessage(ScheduleMessages::readOnly);
        return;
    }
    if (!m_services.chooseFile || m_state.importingSchedule)
        return;
    const FileChooserRequest request{
        scheduleChooserMessage(),
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("pdf")},
        false};
    QPointer<WhistleStore> self(this);
    m_services.chooseFile(request, [self](const std::optional<QString>& path) {
        if (self && path && !path->isEmpty())
            self->startScheduleParse(*path);
    });
}

void WhistleStore::startScheduleParse(const QString& path)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!dailyWritesEnabled()) {
        setScheduleMessage(ScheduleMessages::readOnly);
        return;
    }
    if (m_state.importingSchedule)
        return;
    setImportingSchedule(true);
    setScheduleMessage(std::nullopt);
    ScheduleParseJob job{path,
                         courseDocuments(m_state.courses),
                         m_state.canvasSections,
                         personalContextRunner(),
                         m_services.readScheduleFile,
                         QCoreApplication::applicationFilePath()};
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([job = std::move(job), self] { parseAndMatchSchedule(job, self); });
}

void WhistleStore::failScheduleParse()
{
    setImportingSchedule(false);
    setScheduleMessage(ScheduleMessages::parseFailed);
}

void WhistleStore::applyScheduleParse(const JsonList& meetings, const QString& path, const QString& extra)
{
    setImportingSchedule(false);
    setScheduleDraft(meetingDrafts(meetings));
    setScheduleSource(importedScheduleSource(path, clock().now()));
    setScheduleMessage(meetings.empty() ? ScheduleMessages::nothingRecognised : ScheduleMessages::review + extra);
    setReviewingSchedule(true);
}

void WhistleStore::addManualMeeting(bool startEmpty)
{
    if (!dailyWritesEnabled()) {
        setScheduleMessage(ScheduleMessages::readOnly);
        return;
    }
    if (startEmpty)
        setScheduleDraft({MeetingDraft{ensureMeetingID(Json{{"source", "manual"}})}});
    else
        setScheduleDraft(meetingDrafts(dictionaryArrayValue(m_state.personalSchedule, "meetings")));
    const Json* metadata = member(m_state.personalSchedule, "source_metadata");
    setScheduleSource(metadata && metadata->is_object() ? *metadata : Json{{"method", "manual"}});
    setScheduleMessage(std::nullopt);
    setReviewingSchedule(true);
}

Json WhistleStore::personalContextRequest(const QString& operation) const
{
    return Json{{"operation", operation.toStdString()},
                {"courses", courseDocuments(m_state.courses)},
                {"canvas", m_state.canvasSections},
                {"meetings", Json(draftRecords(m_state.scheduleDraft))},
                {"source", m_state.scheduleSource}};
}

void WhistleStore::rematchScheduleDraft()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_state.scheduleRequestRunning)
        return;
    setScheduleRequestRunning(true);
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, runner = personalContextRunner(), request = personalContextRequest(QStringLiteral("review"))] {
        const ReadResult<Json> reply = runner.run(request);
        runOnMainThread([self, reply] {
            if (!self)
                return;
            self->setScheduleRequestRunning(false);
            if (!reply) {
                self->failScheduleRecheck(reply.error());
                return;
            }
            self->setScheduleDraft(meetingDrafts(dictionaryArrayValue(reply.value(), "meetings")));
            self->setScheduleMessage(ScheduleMessages::rechecked);
        });
    });
}

void WhistleStore::confirmSchedule(bool startSync)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!dailyWritesEnabled()) {
        setScheduleMessage(ScheduleMessages::readOnly);
        return;
    }
    if (m_state.scheduleRequestRunning)
        return;
    setScheduleRequestRunning(true);
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, startSync, runner = personalContextRunner(),
                      request = personalContextRequest(QStringLiteral("review"))] {
        const ReadResult<Json> review = runner.run(request);
        runOnMainThread([self, startSync, runner, review] {
            if (self)
                self->confirmReviewedSchedule(review, runner, startSync);
        });
    });
}

void WhistleStore::confirmReviewedSchedule(const ReadResult<Json>& review, const PersonalContextRunner& runner,
                                           bool startSync)
{
    if (!review) {
        failScheduleConfirmation(review.error());
        return;
    }
    // The confirmation carries the drafts as the engine reviewed them.
    setScheduleDraft(meetingDrafts(dictionaryArrayValue(review.value(), "meetings")));
    QPointer<WhistleStore> self(this);
    runOnGlobalQueue([self, startSync, runner, request = personalContextRequest(QStringLiteral("confirm")),
                      path = documentURL(QStringLiteral("personal_schedule.json"))] {
        // Decided by the outcome alone: a module that fails without a word
        // has failed all the same.
        ReadResult<Json> saved = savedConfirmation(runner.run(request), path);
        runOnMainThread([self, startSync, saved = std::move(saved)] {
            if (!self)
                return;
            if (!saved) {
                self->failScheduleConfirmation(saved.error());
                return;
            }
            self->finishScheduleConfirmation(saved.value(), startSync);
        });
    });
}

void WhistleStore::failScheduleConfirmation(const ReadError& error)
{
    setScheduleRequestRunning(false);
    setScheduleMessage(localizedDescription(error));
}

void WhistleStore::failScheduleRecheck(const ReadError& error)
{
    const QString failure = localizedDescription(error);
    const QString shown = m_state.scheduleMessage.value_or(QString());
    // A module that failed without a word of its own takes nothing away: what
    // the sheet said still holds, followed once by the sentence that the
    // recheck failed, however often it is pressed.
    if (!error.description.isEmpty() || shown.isEmpty()) {
        setScheduleMessage(failure);
    } else if (!shown.endsWith(failure)) {
        setScheduleMessage(shown + bilingualText(QString(), QStringLiteral(" ")) + failure);
    }
}

void WhistleStore::finishScheduleConfirmation(const Json& confirmation, bool startSync)
{
    setScheduleRequestRunning(false);
    setPersonalSchedule(confirmation);
    setReviewingSchedule(false);
    setScheduleMessage(std::nullopt);
    startLoad();
    if (startSync)
        startEngineSync(false, false, QStringLiteral("app"));
}

void WhistleStore::cancelScheduleReview()
{
    setReviewingSchedule(false);
    setScheduleMessage(std::nullopt);
}

} // namespace fw
