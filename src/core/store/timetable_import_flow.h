#pragma once

// The timetable import: choose a file, read it on a worker, let the
// personal-context module parse it and check locations against Canvas, put
// the meetings up for review, let the student edit the drafts, recheck on
// request, and on confirmation let the module review and confirm them and
// save the result as personal_schedule.json. The flow reads the store's
// documents and publishes the confirmed timetable and the schedule page's
// message through it; the drafts under review are its own.

#include "core/json_document.h"
#include "personal_context.h"
#include "platform/read_error.h"
#include "published_property.h"
#include "schedule_values.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace fw {

class WhistleStore;

class TimetableImport : public QObject {
    Q_OBJECT

    // The meetings under review, each with an "id".
    FW_PUBLISHED(fw::MeetingDraftList, scheduleDraft, setScheduleDraft)
    // Where the meetings under review came from (file, method, time).
    FW_PUBLISHED(fw::Json, scheduleSource, setScheduleSource)
    FW_PUBLISHED(bool, reviewingSchedule, setReviewingSchedule)
    // A chosen file is being read and parsed.
    FW_PUBLISHED(bool, importingSchedule, setImportingSchedule)
    // A recheck or confirmation is with the personal-context module.
    FW_PUBLISHED(bool, scheduleRequestRunning, setScheduleRequestRunning)

public:
    // Main thread; lives as long as the store it reads and publishes through.
    explicit TimetableImport(WhistleStore& store, QObject* parent = nullptr);

    // The file is read and every exchange with the engine runs on a worker,
    // so the window stays responsive; results come back to the main thread.
    void chooseScheduleFile();
    void startScheduleParse(const QString& path);
    // Opens the review with one empty meeting, or with the confirmed ones.
    void addManualMeeting(bool startEmpty);
    // {"operation", "courses", "canvas", "meetings", "source"} of now.
    Json personalContextRequest(const QString& operation) const;
    void rematchScheduleDraft();
    // Reviews, confirms and saves the drafts as personal_schedule.json; on
    // success closes the review, loads and, with startSync, starts a sync.
    // A confirmation that would leave none of the saved timetable's
    // meetings asks the store's alert first; kept, nothing is written and
    // the review stays open.
    void confirmSchedule(bool startSync);
    void cancelScheduleReview();

    // The review sheet's edits: each finds its draft by id and does nothing
    // when none has it.
    Json draftRecord(const QString& id) const;
    void editDraftField(const QString& id, const QString& key, const QString& text);
    void editDraftDateRange(const QString& id, const QString& key, const QString& text);
    void selectDraftCourse(const QString& id, std::int64_t courseID);
    void setDraftWeekday(const QString& id, int day);
    void setDraftSectionResolution(const QString& id, bool confirmed);
    void removeDraft(const QString& id);
    // Appends an empty meeting added by hand.
    void appendManualDraft();

Q_SIGNALS:
    // A confirmation wrote personal_schedule.json and closed the review.
    void scheduleSaved();

private:
    // True, with the read-only message shown, when the project may not be
    // written.
    bool refusedReadOnly();

    struct State {
        MeetingDraftList scheduleDraft;
        Json scheduleSource = Json::object();
        bool reviewingSchedule = false;
        bool importingSchedule = false;
        bool scheduleRequestRunning = false;
        // The question before emptying the saved timetable that is open
        // now (0: none), numbered so that a late answer to an earlier one
        // changes nothing.
        std::uint64_t openQuestion = 0;
        std::uint64_t questionsAsked = 0;
    };

    void applyScheduleParse(const JsonList& meetings, const QString& path, const QString& extra);
    void failScheduleParse(const QString& message);
    void replaceDraftRecord(const QString& id, const std::function<Json(Json)>& edit);
    void confirmReviewedSchedule(const ReadResult<Json>& review, const PersonalContextRunner& runner, bool startSync);
    // Saves the module's confirmation, after asking when it would leave
    // none of the saved timetable's meetings.
    void saveOrAskFirst(const Json& confirmation, bool startSync);
    void saveConfirmation(const Json& confirmation, bool startSync);
    void keepConfirmedSchedule();
    void failScheduleConfirmation(const ReadError& error);
    void failScheduleRecheck(const ReadError& error);
    void finishScheduleConfirmation(const Json& confirmation, bool startSync);

    WhistleStore& m_store;
    State m_state;
};

} // namespace fw
