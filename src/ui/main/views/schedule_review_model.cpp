/*
 * Backs the review sheet, in which drafts of meetings are checked before they replace the saved
 * timetable. The drafts and the open, running and message states belong to the store and its
 * import; this model reads them on demand and forwards their signals as openChanged and
 * stateChanged. It keeps only the worded texts and the list model over the drafts, and refreshes
 * both on a language change. Actions go straight to the import, with cancel() and confirm() first
 * checking that the state allows them.
 */
#include "schedule_review_model.h"

#include "core/bilingual_text.h"
#include "core/store/whistle_store.h"
#include "core/store/timetable_import_flow.h"
#include "core/ui_language_preference.h"
#include "ui/main/schedule/schedule_message_text.h"

namespace fw {
namespace {

ScheduleReviewTexts reviewTexts()
{
    // Takes both wordings as plain literals, which keeps the table below to one line per text. The
    // conversions read up to the terminating null, so the arguments must be null-terminated.
    const auto text = [](const char16_t* chinese, const char* english) {
        return bilingualText(QString::fromUtf16(chinese), QString::fromUtf8(english));
    };
    ScheduleReviewTexts texts;
    texts.title = text(u"确认你的课表", "Confirm your schedule");
    texts.instructions = text(u"确认前不会覆盖原课表。未知字段可留空；没有时间的项目不用于“下一节课”。未设置日期范围的课程会每周重复，请留意假期和停课。",
                               "Your saved schedule stays unchanged until confirmation. Leave unknown fields blank. Untimed entries "
                               "are excluded from Next class. Classes without date ranges repeat weekly; check holidays and "
                               "cancellations.");
    texts.addEntry = text(u"添加一项", "Add an entry");
    texts.recheck = text(u"重新检查匹配", "Recheck matches");
    texts.cancel = text(u"取消", "Cancel");
    texts.confirm = text(u"确认课表", "Confirm schedule");
    texts.courseLabel = text(u"Canvas 课程", "Canvas course");
    texts.deleteLabel = text(u"删除", "Delete");
    texts.coursePlaceholder = text(u"课程代码", "Course code");
    texts.courseNamePlaceholder = text(u"课程名称（可留空）", "Course name (optional)");
    texts.typeLabel = text(u"类型", "Type");
    texts.sectionPlaceholder = text(u"Section，例如 LEC0101", "Section, for example LEC0101");
    texts.weekdayLabel = text(u"星期", "Weekday");
    texts.startPlaceholder = text(u"开始 14:00", "Starts 14:00");
    texts.endPlaceholder = text(u"结束 15:00", "Ends 15:00");
    texts.locationPlaceholder = text(u"地点", "Location");
    texts.startDatePlaceholder = text(u"开始日期 YYYY-MM-DD（可留空）", "Start date YYYY-MM-DD (optional)");
    texts.endDatePlaceholder = text(u"结束日期 YYYY-MM-DD（可留空）", "End date YYYY-MM-DD (optional)");
    // The captions repeat the placeholders' names without the examples and hints: "Section, for
    // example LEC0101" becomes "Section".
    texts.courseCaption = text(u"课程代码", "Course code");
    texts.courseNameCaption = text(u"课程名称", "Course name");
    texts.sectionCaption = text(u"Section", "Section");
    texts.startCaption = text(u"开始", "Start");
    texts.endCaption = text(u"结束", "End");
    texts.locationCaption = text(u"地点", "Location");
    texts.startDateCaption = text(u"开始日期", "Start date");
    texts.endDateCaption = text(u"结束日期", "End date");
    return texts;
}

} // namespace

ScheduleReviewModel::ScheduleReviewModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store), m_drafts(store, this), m_texts(reviewTexts())
{
    TimetableImport& timetable = m_store.timetableImport();
    // Opening and closing have their own signal; the other states share stateChanged, on which the
    // message and the buttons' availability are read again.
    connect(&timetable, &TimetableImport::reviewingScheduleChanged, this, &ScheduleReviewModel::openChanged);
    connect(&timetable, &TimetableImport::scheduleRequestRunningChanged, this, &ScheduleReviewModel::stateChanged);
    for (auto signal : {&WhistleStore::scheduleMessageChanged, &WhistleStore::busyChanged})
        connect(&m_store, signal, this, &ScheduleReviewModel::stateChanged);
    connect(&language, &UILanguagePreference::currentChanged, this, &ScheduleReviewModel::languageChanged);
    // One new manual meeting at the end is the student's new entry; the
    // rows an import, a recheck or the confirmed timetable bring are not.
    connect(&m_drafts, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Reads the store's list and not the model's rows, so the new draft has to be in that list
        // by the time the row is announced.
        const MeetingDraftList& drafts = m_store.timetableImport().scheduleDraft();
        // With 3 drafts, an appended one arrives as first = last = 3 and the size is 4, so 3
        // matches and entryAdded(3) goes out if its source is "manual". Five rows from an import
        // arrive as 0 to 4 and fail the first test. The size test also comes before at(last),
        // which keeps the index in range.
        if (first == last && last == drafts.size() - 1
            && stringValue(drafts.at(last).data, "source") == QStringLiteral("manual"))
            Q_EMIT entryAdded(last);
    });
}

bool ScheduleReviewModel::isOpen() const
{
    return m_store.timetableImport().reviewingSchedule();
}

QString ScheduleReviewModel::message() const
{
    const OptionalText& message = m_store.scheduleMessage();
    return message ? scheduleMessageText(*message) : QString();
}

bool ScheduleReviewModel::exchangeRunning() const
{
    return m_store.timetableImport().scheduleRequestRunning();
}

bool ScheduleReviewModel::canConfirm() const
{
    // Both the store's own work and a running timetable request block a confirmation; the
    // constructor listens to both, so the button follows either.
    return !m_store.busy() && !m_store.timetableImport().scheduleRequestRunning();
}

void ScheduleReviewModel::addEntry()
{
    // entryAdded is not sent from here: it follows from the rowsInserted handler once the list has
    // grown.
    m_store.timetableImport().appendManualDraft();
}

void ScheduleReviewModel::recheck()
{
    m_store.timetableImport().rematchScheduleDraft();
}

void ScheduleReviewModel::cancel()
{
    // Ignored while a request runs, so the drafts are not dropped under it. Unlike confirming,
    // cancelling does not wait for the store's other work.
    if (!m_store.timetableImport().scheduleRequestRunning())
        m_store.timetableImport().cancelScheduleReview();
}

void ScheduleReviewModel::confirm()
{
    // Checked again here, since the state may have changed between the sheet's last update and the
    // press.
    if (canConfirm())
        m_store.timetableImport().confirmSchedule(true);
}

void ScheduleReviewModel::languageChanged()
{
    // The texts are replaced before the signal, or listeners would read the old language again.
    // stateChanged follows because message() is worded on reading, and the draft rows are
    // refreshed for the texts they show.
    m_texts = reviewTexts();
    Q_EMIT textsChanged();
    Q_EMIT stateChanged();
    m_drafts.refreshAll();
}

} // namespace fw
