/*
 * Builds the sentences, alert, metadata and file bytes that the timetable flow shows or saves. A
 * worded failure goes through scheduleFailureMessage, which returns its Chinese text and files the
 * pair in one process-wide map; scheduleFailureSentences later copies that map out. The meeting
 * count relies on the confirmation check, so an unconfirmed timetable counts as having nothing to
 * lose. Apart from that map, no state is kept here.
 */
#include "timetable_import.h"

#include "core/bilingual_text.h"
#include "core/platform_error.h"

#include <QFileInfo>

#include <map>
#include <mutex>

namespace fw {

namespace {

// The program's failure sentences met so far, Chinese to English: a few
// fixed sentences, since the flow's failures are the program's own few.
struct FailureSentences {
    std::mutex mutex;
    // Keyed by the Chinese sentence, so a failure met twice stays one entry and its latest English
    // wins.
    std::map<QString, QString> english;
};

FailureSentences& failureSentences()
{
    static FailureSentences sentences;
    return sentences;
}

} // namespace

QString scheduleFailureMessage(const ReadError& error)
{
    const std::optional<ErrorWording> wording = programWording(error);
    // Without a wording of the program's own, the description passes through unchanged and nothing
    // is remembered.
    if (!wording)
        return error.description;
    FailureSentences& sentences = failureSentences();
    // The flow calls this from its background read as well as from the main thread, so the map
    // must not be touched without the lock.
    const std::lock_guard lock(sentences.mutex);
    sentences.english.insert_or_assign(wording->chinese, wording->english);
    return wording->chinese;
}

std::vector<std::pair<QString, QString>> scheduleFailureSentences()
{
    FailureSentences& sentences = failureSentences();
    const std::lock_guard lock(sentences.mutex);
    // The copy is complete before the lock is released, so callers can walk it while new failures
    // are added.
    return {sentences.english.begin(), sentences.english.end()};
}

QString scheduleChooserMessage()
{
    return bilingualText(QStringLiteral("仅在这台电脑解析，不上传图片或 PDF。导入后请核对并确认。"),
                         QStringLiteral("Parsed only on this computer. Images and PDFs are not uploaded. Review and "
                                        "confirm after import."));
}

QString scheduleChooserTitle()
{
    return bilingualText(QStringLiteral("导入课表"), QStringLiteral("Import schedule"));
}

bool hasConfirmedSchedule(const Json& personalSchedule)
{
    const Json* meetings = member(personalSchedule, "meetings");
    return strictBoolValue(member(personalSchedule, "confirmed_by_user")) && meetings && meetings->is_array()
        && !meetings->empty();
}

qsizetype confirmedMeetingCount(const Json& personalSchedule)
{
    // Three meetings in an unconfirmed timetable still count as 0, so replacing them raises no
    // question.
    if (!hasConfirmedSchedule(personalSchedule))
        return 0;
    return static_cast<qsizetype>(dictionaryArrayRef(personalSchedule, "meetings").size());
}

ConfirmationAlert emptyingScheduleAlert(qsizetype savedMeetings)
{
    const QString count = QString::number(savedMeetings);
    const bool one = savedMeetings == 1;
    return ConfirmationAlert{
        bilingualText(QStringLiteral("清空已保存的课表？"), QStringLiteral("Empty your saved schedule?")),
        bilingualText(QStringLiteral("确认后将清空已保存的 ") + count + QStringLiteral(" 节课，且无法撤销；本次确认不会保存任何课程。"),
                      QStringLiteral("Confirming will remove your ") + count
                          + (one ? QStringLiteral(" saved class. This cannot be undone, and no class would be saved "
                                                  "in its place.")
                                 : QStringLiteral(" saved classes. This cannot be undone, and no classes would be "
                                                  "saved in their place."))),
        bilingualText(QStringLiteral("清空课表"), QStringLiteral("Empty schedule")),
        bilingualText(QStringLiteral("保留原课表"), QStringLiteral("Keep saved schedule"))};
}

bool isSchedulePdfPath(const QString& path)
{
    // Only the text after the last dot counts: "week.1.PDF" is a PDF, whatever the file holds.
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

Json importedScheduleSource(const QString& path, const QDateTime& now)
{
    // Being in UTC makes the ISO text end in "Z": 09:05:07.842 at +08:00 is written as 01:05:07Z.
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
        // Throws when a string is not valid UTF-8; the empty result then makes the flow report a
        // failed save instead of writing the file.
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

} // namespace fw
