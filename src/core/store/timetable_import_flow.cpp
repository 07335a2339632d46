#include "timetable_import_flow.h"

#include "core/bilingual_text.h"
#include "core/platform_error.h"
#include "core/schedule_error_domain.h"
#include "meeting_drafts.h"
#include "platform/clock.h"
#include "platform/read_error.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "timetable_import.h"
#include "whistle_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <optional>

namespace fw {
namespace {

// What the background read of a chosen file takes along: no store field is
// read off the main thread.
struct ScheduleParseJob {
    QString path;
    Json courses;
    Json canvas;
    PersonalContextRunner runner;
    std::function<ReadResult<ScheduleFileReading>(const QString&, ScheduleReadMode)> read;
    QString nativeReader;
};

// What the read of a chosen file ends with: the meetings and a sentence to
// add to the review's message, or nothing when the file could not be read or
// parsed.
struct ScheduleParseResult {
    std::optional<JsonList> meetings;
    QString extra;
};

ReadResult<Json> parseLines(const ScheduleParseJob& job, const JsonList& lines)
{
    return job.runner.run(
        Json{{"operation", "parse"}, {"lines", Json(lines)}, {"courses", job.courses}, {"canvas", job.canvas}});
}

// The parsed meetings, or the message that the import failed with.
struct ParsedMeetings {
    std::optional<JsonList> meetings;
    QString failure;
};

// The file reader's own refusals (too large, an unreadable, locked or
// longer PDF, an unreadable picture, a read that took too long or held too
// much) say what to do about them, and a file that is not there (the
// desktop's dialog named one that was moved or deleted since) or that the
// student may not read says so; any other failure of the read or the parse
// gets the general message. The refusal is kept as the flow's own sentences
// are, and translated when shown. The file is not named: its name, in
// whatever language, in a kept sentence would leave that sentence
// untranslatable.
ParsedMeetings failedRead(const ReadError& error)
{
    if (error.domain == scheduleErrorDomain && error.code != personalContextFailedCode)
        return {std::nullopt, scheduleFailureMessage(error)};
    if (error.domain == fileReadErrorDomain && error.code == fileReadNoSuchFileCode) {
        const ReadError missing
            = ReadError::worded(fileReadErrorDomain, fileReadNoSuchFileCode, FileErrorWording::noSuchFile);
        return {std::nullopt, scheduleFailureMessage(missing)};
    }
    if (error.domain == fileReadErrorDomain && error.code == fileReadNoPermissionCode)
        return {std::nullopt, scheduleFailureMessage(noPermissionReadError())};
    return {std::nullopt, ScheduleMessages::parseFailed};
}

ParsedMeetings parsedMeetings(const ScheduleParseJob& job)
{
    const ParsedMeetings failed{std::nullopt, ScheduleMessages::parseFailed};
    if (!job.read)
        return failed;
    const ReadResult<ScheduleFileReading> lines = job.read(job.path, ScheduleReadMode::TextLayerWhereUsable);
    if (!lines)
        return failedRead(lines.error());
    const ReadResult<Json> reply = parseLines(job, lines.value().items);
    if (!reply)
        return failed;
    JsonList meetings = dictionaryArrayValue(reply.value(), "meetings");
    // A PDF may carry a text layer that yields nothing: its pages are read
    // once more from their pictures. The pages without a usable layer were
    // recognised already and would read the same again, so only the others
    // are; a PDF with none of them (a scan) is not read again at all, and a
    // picture never is.
    if (meetings.empty() && isSchedulePdfPath(job.path) && !lines.value().textLayerPages.isEmpty()) {
        const ReadResult<ScheduleFileReading> again = job.read(job.path, ScheduleReadMode::RecogniseTextLayerPages);
        if (!again)
            return failedRead(again.error());
        const ReadResult<Json> second = parseLines(job, withPagesReadAgain(lines.value(), again.value()));
        if (!second)
            return failed;
        meetings = dictionaryArrayValue(second.value(), "meetings");
    }
    return {std::move(meetings), QString()};
}

// The parsed meetings with their locations checked against Canvas. A reply
// without a list of meetings is no better than a failed check: the parsed
// meetings stay rather than vanish.
ScheduleParseResult enrichedMeetings(const ScheduleParseJob& job, JsonList meetings)
{
    ScheduleParseResult result;
    const ReadResult<Json> enrich = job.runner.run(Json{{"operation", "enrich_locations"},
                                                        {"meetings", Json(meetings)},
                                                        {"native_reader", job.nativeReader.toStdString()}});
    const Json* enriched = enrich ? member(enrich.value(), "meetings") : nullptr;
    const std::optional<JsonList> enrichedList = enriched ? lenientDocumentList(*enriched) : std::nullopt;
    if (!enrichedList) {
        result.extra = ScheduleMessages::locationCheckFailed;
    } else {
        meetings = *enrichedList;
        if (!dictionaryArrayValue(enrich.value(), "warnings").empty())
            result.extra = ScheduleMessages::someSourcesUnreachable;
    }
    result.meetings = std::move(meetings);
    return result;
}

// The confirmed timetable once it is saved as personal_schedule.json, or why
// it is not.
ReadResult<Json> savedConfirmation(const Json& confirmation, const QString& path)
{
    const QByteArray bytes = personalScheduleBytes(confirmation);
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

TimetableImport::TimetableImport(WhistleStore& store, QObject* parent) : QObject(parent), m_store(store) {}

bool TimetableImport::refusedReadOnly()
{
    // Read-only browsing never changes the personal timetable; the schedule
    // page says so instead.
    if (m_store.dailyWritesEnabled())
        return false;
    m_store.setScheduleMessage(ScheduleMessages::readOnly);
    return true;
}

void TimetableImport::chooseScheduleFile()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (refusedReadOnly())
        return;
    const FileChooser& choose = m_store.services().chooseFile;
    if (!choose || m_state.importingSchedule)
        return;
    const FileChooserRequest request{
        scheduleChooserMessage(),
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("pdf")},
        false,
        scheduleChooserTitle()};
    QPointer<TimetableImport> self(this);
    choose(request, [self](const std::optional<QString>& path) {
        if (self && path && !path->isEmpty())
            self->startScheduleParse(*path);
    });
}

void TimetableImport::startScheduleParse(const QString& path)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (refusedReadOnly())
        return;
    if (m_state.importingSchedule)
        return;
    setImportingSchedule(true);
    m_store.setScheduleMessage(std::nullopt);
    ScheduleParseJob job{path,
                         courseDocuments(m_store.courses()),
                         m_store.canvasSections(),
                         m_store.personalContextRunner(),
                         m_store.services().readScheduleFile,
                         QCoreApplication::applicationFilePath()};
    QPointer<TimetableImport> self(this);
    runOnGlobalQueue([job = std::move(job), self] {
        ParsedMeetings parsed = parsedMeetings(job);
        if (!parsed.meetings) {
            runOnMainThread([self, failure = parsed.failure] {
                if (self)
                    self->failScheduleParse(failure);
            });
            return;
        }
        runOnMainThread([self] {
            if (self)
                self->m_store.setScheduleMessage(ScheduleMessages::checkingLocations);
        });
        ScheduleParseResult result = enrichedMeetings(job, std::move(*parsed.meetings));
        runOnMainThread([self, result = std::move(result), path = job.path] {
            if (self)
                self->applyScheduleParse(*result.meetings, path, result.extra);
        });
    });
}

void TimetableImport::failScheduleParse(const QString& message)
{
    setImportingSchedule(false);
    m_store.setScheduleMessage(message);
}

void TimetableImport::applyScheduleParse(const JsonList& meetings, const QString& path, const QString& extra)
{
    setImportingSchedule(false);
    setScheduleDraft(meetingDrafts(meetings));
    setScheduleSource(importedScheduleSource(path, m_store.clock().now()));
    m_store.setScheduleMessage(meetings.empty() ? ScheduleMessages::nothingRecognised : ScheduleMessages::review + extra);
    setReviewingSchedule(true);
}

void TimetableImport::addManualMeeting(bool startEmpty)
{
    if (refusedReadOnly())
        return;
    const Json& personalSchedule = m_store.personalSchedule();
    if (startEmpty)
        setScheduleDraft({MeetingDraft{ensureMeetingID(Json{{"source", "manual"}})}});
    else
        setScheduleDraft(meetingDrafts(dictionaryArrayValue(personalSchedule, "meetings")));
    const Json* metadata = member(personalSchedule, "source_metadata");
    setScheduleSource(metadata && metadata->is_object() ? *metadata : Json{{"method", "manual"}});
    m_store.setScheduleMessage(std::nullopt);
    setReviewingSchedule(true);
}

Json TimetableImport::personalContextRequest(const QString& operation) const
{
    return Json{{"operation", operation.toStdString()},
                {"courses", courseDocuments(m_store.courses())},
                {"canvas", m_store.canvasSections()},
                {"meetings", Json(draftRecords(m_state.scheduleDraft))},
                {"source", m_state.scheduleSource}};
}

void TimetableImport::rematchScheduleDraft()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_state.scheduleRequestRunning)
        return;
    setScheduleRequestRunning(true);
    QPointer<TimetableImport> self(this);
    runOnGlobalQueue([self, runner = m_store.personalContextRunner(),
                      request = personalContextRequest(QStringLiteral("review"))] {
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
            self->m_store.setScheduleMessage(ScheduleMessages::rechecked);
        });
    });
}

void TimetableImport::confirmSchedule(bool startSync)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (refusedReadOnly())
        return;
    if (m_state.scheduleRequestRunning)
        return;
    setScheduleRequestRunning(true);
    QPointer<TimetableImport> self(this);
    runOnGlobalQueue([self, startSync, runner = m_store.personalContextRunner(),
                      request = personalContextRequest(QStringLiteral("review"))] {
        const ReadResult<Json> review = runner.run(request);
        runOnMainThread([self, startSync, runner, review] {
            if (self)
                self->confirmReviewedSchedule(review, runner, startSync);
        });
    });
}

void TimetableImport::confirmReviewedSchedule(const ReadResult<Json>& review, const PersonalContextRunner& runner,
                                              bool startSync)
{
    if (!review) {
        failScheduleConfirmation(review.error());
        return;
    }
    // The confirmation carries the drafts as the engine reviewed them.
    setScheduleDraft(meetingDrafts(dictionaryArrayValue(review.value(), "meetings")));
    QPointer<TimetableImport> self(this);
    runOnGlobalQueue([self, startSync, runner, request = personalContextRequest(QStringLiteral("confirm"))] {
        // Decided by the outcome alone: a module that fails without a word
        // has failed all the same.
        ReadResult<Json> confirmation = runner.run(request);
        runOnMainThread([self, startSync, confirmation = std::move(confirmation)] {
            if (!self)
                return;
            if (!confirmation) {
                self->failScheduleConfirmation(confirmation.error());
                return;
            }
            self->saveOrAskFirst(confirmation.value(), startSync);
        });
    });
}

void TimetableImport::saveOrAskFirst(const Json& confirmation, bool startSync)
{
    // Whatever left nothing to save (an import that recognised no class,
    // every entry deleted, a module that dropped them all), the saved
    // meetings would be gone for good: the student says so first, and
    // keeping them is the answer that needs nothing but Return.
    const Json saved = m_store.personalSchedule();
    const qsizetype meetings = confirmedMeetingCount(saved);
    if (meetings == 0 || confirmedMeetingCount(confirmation) > 0) {
        saveConfirmation(confirmation, startSync);
        return;
    }
    const std::uint64_t question = ++m_state.questionsAsked;
    m_state.openQuestion = question;
    QPointer<TimetableImport> self(this);
    const ConfirmationAnswer answer = [self, question, saved, confirmation, startSync](bool empty) {
        // A question the review left behind (it was cancelled) answers nothing.
        if (!self || self->m_state.openQuestion != question)
            return;
        self->m_state.openQuestion = 0;
        if (!empty) {
            self->keepConfirmedSchedule();
        } else if (self->refusedReadOnly()) {
            // The project became read-only while the question was open.
            self->setScheduleRequestRunning(false);
        } else if (self->m_store.personalSchedule() != saved) {
            // The saved timetable changed while the question was open: the
            // answer was about the one it replaced.
            self->saveOrAskFirst(confirmation, startSync);
        } else {
            self->saveConfirmation(confirmation, startSync);
        }
    };
    // Without an alert to ask with, nothing is emptied.
    const ConfirmationPresenter& ask = m_store.services().confirm;
    if (ask)
        ask(emptyingScheduleAlert(meetings), answer);
    else
        answer(false);
}

void TimetableImport::saveConfirmation(const Json& confirmation, bool startSync)
{
    QPointer<TimetableImport> self(this);
    runOnGlobalQueue([self, startSync, confirmation,
                      path = m_store.documentURL(QStringLiteral("personal_schedule.json"))] {
        ReadResult<Json> saved = savedConfirmation(confirmation, path);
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

void TimetableImport::keepConfirmedSchedule()
{
    setScheduleRequestRunning(false);
    m_store.setScheduleMessage(ScheduleMessages::scheduleKept);
}

void TimetableImport::failScheduleConfirmation(const ReadError& error)
{
    setScheduleRequestRunning(false);
    m_store.setScheduleMessage(scheduleFailureMessage(error));
}

void TimetableImport::failScheduleRecheck(const ReadError& error)
{
    const QString failure = scheduleFailureMessage(error);
    const QString shown = m_store.scheduleMessage().value_or(QString());
    // A module that failed without a word of its own takes nothing away: what
    // the sheet said still holds, followed once by the sentence that the
    // recheck failed, however often it is pressed.
    if (!error.description.isEmpty() || shown.isEmpty()) {
        m_store.setScheduleMessage(failure);
    } else if (!shown.endsWith(failure)) {
        m_store.setScheduleMessage(shown + bilingualText(QString(), QStringLiteral(" ")) + failure);
    }
}

void TimetableImport::finishScheduleConfirmation(const Json& confirmation, bool startSync)
{
    setScheduleRequestRunning(false);
    m_store.setPersonalSchedule(confirmation);
    setReviewingSchedule(false);
    m_store.setScheduleMessage(std::nullopt);
    Q_EMIT scheduleSaved();
    m_store.startLoad();
    if (startSync)
        m_store.startEngineSync(false, false, QStringLiteral("app"));
}

void TimetableImport::cancelScheduleReview()
{
    // A question still open about this review's confirmation goes with it.
    if (m_state.openQuestion != 0) {
        m_state.openQuestion = 0;
        setScheduleRequestRunning(false);
    }
    setReviewingSchedule(false);
    m_store.setScheduleMessage(std::nullopt);
}

// The review sheet's edits: each finds its draft by id, changes that one
// record and writes it back in place, so observers see one change per edit
// and the list order never changes but by removal.

Json TimetableImport::draftRecord(const QString& id) const
{
    const auto index = draftIndex(m_state.scheduleDraft, id);
    return index ? m_state.scheduleDraft.at(*index).data : Json::object();
}

void TimetableImport::replaceDraftRecord(const QString& id, const std::function<Json(Json)>& edit)
{
    const auto index = draftIndex(m_state.scheduleDraft, id);
    if (!index)
        return; // the draft was removed meanwhile: the edit is dropped
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts[*index].data = edit(drafts.at(*index).data);
    setScheduleDraft(drafts);
}

void TimetableImport::editDraftField(const QString& id, const QString& key, const QString& text)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftField(std::move(record), key.toStdString(), text); });
}

void TimetableImport::editDraftDateRange(const QString& id, const QString& key, const QString& text)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftDateRange(std::move(record), key.toStdString(), text); });
}

void TimetableImport::selectDraftCourse(const QString& id, std::int64_t courseID)
{
    replaceDraftRecord(id, [&](Json record) { return selectedDraftCourse(std::move(record), courseID, m_store.courses()); });
}

void TimetableImport::setDraftWeekday(const QString& id, int day)
{
    replaceDraftRecord(id, [&](Json record) { return editedDraftWeekday(std::move(record), day); });
}

void TimetableImport::setDraftSectionResolution(const QString& id, bool confirmed)
{
    replaceDraftRecord(id, [&](Json record) { return editedSectionResolution(std::move(record), confirmed); });
}

void TimetableImport::removeDraft(const QString& id)
{
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts.removeIf([&](const MeetingDraft& draft) { return draft.id() == id; });
    setScheduleDraft(drafts);
}

void TimetableImport::appendManualDraft()
{
    MeetingDraftList drafts = m_state.scheduleDraft;
    drafts.append(MeetingDraft{ensureMeetingID(Json{{"source", "manual"}})});
    setScheduleDraft(drafts);
}

} // namespace fw
