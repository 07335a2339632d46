/*
 * Presents the locally kept Beta usage record as texts and rows, and exports it as an HTML page.
 * The getters read the record through usage() when asked, and the single signal changed tells the
 * view to ask again after a change of record, language or minute. An export runs from
 * exportSummary, which asks for a path, to startExport, which reads the record on the usage queue,
 * words the page on the main thread and writes it on a global queue. m_exporting is set for that
 * whole chain and keeps a second export from starting.
 */
#include "beta_usage_model.h"

#include "view_values.h"

#include "core/bilingual_text.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/native_path.h"
#include "platform/secure_file.h"
#include "platform/serial_queue.h"
#include "product/beta_usage_store.h"
#include "product/beta_usage_summary.h"

#include <QDir>
#include <QStandardPaths>

namespace fw {
namespace {

// The Chinese text of each outcome is also its key: m_exportMessage stores it, and
// exportMessageText finds the pair by comparing with it.
constexpr char16_t kExported[] = u"已导出本地 HTML。由你自行发送，不会自动上传。";
constexpr char16_t kExportFailed[] = u"导出失败，请重试；原统计未删除。";

// Translating when read, not when stored, lets a message already on show follow a change of
// language. A text that matches neither constant is returned as it is.
QString exportMessageText(const QString& message)
{
    if (message == QStringView(kExported))
        return bilingualText(kExported, u"Local HTML exported. You decide whether to share it; nothing is uploaded automatically.");
    if (message == QStringView(kExportFailed))
        return bilingualText(kExportFailed, u"Export failed. Try again; original statistics are retained.");
    return message;
}

QString completeText()
{
    return bilingualText(u"7 天测试已完成，可以导出摘要。", u"The 7-day test is complete. You can export the summary.");
}

} // namespace

BetaUsageModel::BetaUsageModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&language, &UILanguagePreference::currentChanged, this, &BetaUsageModel::changed);
    // A store without such a record has nothing to watch; language and clock still lead to
    // changed.
    if (LockedBetaUsageStore* record = usage()) {
        connect(record, &LockedBetaUsageStore::snapshotChanged, this, &BetaUsageModel::changed);
        connect(record, &LockedBetaUsageStore::unavailableChanged, this, &BetaUsageModel::changed);
    }
    // The day of the test and the completion follow the clock.
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { Q_EMIT changed(); });
}

// The save panel, a member, tells a waiting export that nothing was chosen.
BetaUsageModel::~BetaUsageModel() = default;

// Null both when the store has no usage object and when that object is of another type, so callers
// test the result before using it.
LockedBetaUsageStore* BetaUsageModel::usage() const
{
    return dynamic_cast<LockedBetaUsageStore*>(m_store.usage());
}

bool BetaUsageModel::available() const
{
    return usage() != nullptr;
}

bool BetaUsageModel::hasSnapshot() const
{
    // True also means that usage() is not null, which is why other methods dereference the
    // snapshot after this check alone.
    return usage() && usage()->snapshot().has_value();
}

bool BetaUsageModel::unavailable() const
{
    return usage() && usage()->unavailable();
}

bool BetaUsageModel::complete() const
{
    // Worked out from the current time at each call, so the test can become complete without the
    // record changing.
    return hasSnapshot() && BetaUsageSummary(*usage()->snapshot(), m_store.clock().now()).complete();
}

bool BetaUsageModel::exportEnabled() const
{
    // hasSnapshot() has to come before the participant check, which dereferences the snapshot.
    // While an export runs, this is false.
    return !m_exporting && hasSnapshot() && usage()->snapshot()->participantID.has_value() && !unavailable();
}

BetaUsageTexts BetaUsageModel::texts() const
{
    // The fixed wording is filled in first, because headings, notes and the not-started text are
    // needed even when there is no snapshot.
    BetaUsageTexts texts{
        .sectionTitle = bilingualText(u"Beta 测试", u"Beta test"),
        .viewButton = bilingualText(u"查看使用摘要", u"View usage summary"),
        .localNote = bilingualText(u"仅在本机统计，无账号、无自动上传。", u"Statistics stay on this computer; no account or automatic upload."),
        .windowTitle = bilingualText(u"7 天 Beta 使用摘要", u"7-day Beta usage summary"),
        .heading = bilingualText(u"Fernwhistle 内部测试", u"Fernwhistle internal test"),
        .unavailable = bilingualText(u"使用摘要暂时无法读取；原记录已保留。请通过反馈问题说明情况。",
              u"The usage summary cannot be read. Original records are retained. Report this through feedback."),
        .notStarted = bilingualText(u"尚未开始。连接成功并进入有效 Today 后，会自动开始记录。",
              u"Not started. Recording starts after connection succeeds and a reliable Today view is available."),
        .completeText = completeText(),
        .exportButton = m_exporting ? bilingualText(u"正在导出…", u"Exporting…") : bilingualText(u"导出 7 天摘要", u"Export 7-day summary"),
        .exportMessage = exportMessageText(m_exportMessage),
        .privacyNote = bilingualText(u"所有数据仅保存在这台电脑，不会自动上传。摘要不包含课程内容、成绩、Token、密码或网站登录信息。",
              u"All data stays on this computer with no automatic upload. The summary excludes course content, grades, "
              u"tokens, passwords, and website sign-in information."),
        .questionsTitle = bilingualText(u"测试结束后，可告诉开发者三个问题", u"After the test, you can tell the developer about three things"),
        .questions = bilingualText(u"1. 你还需要自己检查哪些学校网站？\n2. Fernwhistle 有没有漏掉或显示错误的重要任务？\n3. 下周如果还能继续用，你愿不愿意继续？",
              u"1. Which school websites do you still need to check yourself?\n2. Did Fernwhistle miss or misrepresent "
              u"any important task?\n3. If available next week, would you keep using it?"),
        .noResponse = bilingualText(u"无需填写。具体问题仍可从“反馈问题”单独报告。",
              u"No response is required. Specific issues can still be reported through feedback."),
        // The participant's own lines come from the snapshot, below.
        .sectionStatus = {},
        .participantLine = {},
        .progressLine = {},
        .datesLine = {},
    };
    // Without a snapshot the four lines about the participant stay empty.
    if (!hasSnapshot())
        return texts;
    // One summary, taken at one moment, serves all the lines below, so day, completion and dates
    // agree even when read around midnight.
    const BetaUsageSummary summary(*usage()->snapshot(), m_store.clock().now());
    const BetaUsageState& state = summary.state();
    const QString day = QString::number(summary.dayNumber());
    const QString startDay = state.startDay.value_or(QString());
    // On day 3 the English line begins "Day 3 / 7 · started " and ends with the start day. Before
    // the start neither value is used.
    texts.sectionStatus = (summary.notStarted()
                     ? bilingualText(u"首次同步并获得可靠信息后自动开始", u"Starts automatically after the first sync provides reliable information")
                     : bilingualText(QStringLiteral("第 ") + day + QStringLiteral(" / 7 天 · 开始日期 ") + startDay,
                                     QStringLiteral("Day ") + day + QStringLiteral(" / 7 · started ") + startDay));
    texts.participantLine = (bilingualText(u"参与者：", u"Participant: ") + summary.participantText());
    texts.progressLine = (summary.complete() ? completeText()
                                    : bilingualText(u"当前统计截至今天。7 天后会停止统计。",
                                           u"Statistics cover up to today and stop after 7 days."));
    // The dates line is shown before the start too, so a missing start day reads "Pending" here,
    // where startDay above is left empty.
    const QString start = state.startDay.value_or(bilingualText(u"待定", u"Pending"));
    texts.datesLine = (bilingualText(QStringLiteral("开始：") + start + QStringLiteral("   结束：") + summary.endDayText(),
                               QStringLiteral("Started: ") + start + QStringLiteral("   Ends: ") + summary.endDayText()));
    return texts;
}

QList<BetaUsageRow> BetaUsageModel::rows() const
{
    QList<BetaUsageRow> rows;
    if (!hasSnapshot())
        return rows;
    for (const BetaUsageSummaryRow& row : BetaUsageSummary(*usage()->snapshot(), m_store.clock().now()).rows())
        rows.append(BetaUsageRow{.label = row.label, .value = row.value});
    return displayValue(rows);
}

void BetaUsageModel::showSummary()
{
    Q_EMIT summaryRequested();
}

void BetaUsageModel::refresh()
{
    if (LockedBetaUsageStore* record = usage())
        record->refresh();
}

void BetaUsageModel::exportSummary(QWindow* from)
{
    // The snapshot is needed already for the proposed file name, which contains the participant's
    // text.
    if (m_exporting || !hasSnapshot())
        return;
    const QString proposed = QStringLiteral("Fernwhistle_Beta_Summary_")
        + BetaUsageSummary(*usage()->snapshot(), m_store.clock().now()).participantText() + QStringLiteral(".html");
    const QString title = bilingualText(u"导出 7 天使用摘要", u"Export 7-day usage summary");
    // The answer arrives through a callback, by which time the model may be gone; the QPointer
    // then turns the answer into nothing.
    askSavePath(m_savePanel, chooseSaveFile, {title, proposed, {QStringLiteral("html")}}, from,
                [self = QPointer<BetaUsageModel>(this)](const QString& path) {
                    if (self)
                        self->startExport(path);
                });
}

void BetaUsageModel::startExport(const QString& destination)
{
    LockedBetaUsageStore* record = usage();
    // Tested again because time has passed since the panel was opened: another export may have
    // begun or the record may no longer be there.
    if (m_exporting || !record)
        return;
    // Set before the signal, so that a view reading on changed already finds the "Exporting…"
    // label and exportEnabled false.
    m_exporting = true;
    Q_EMIT changed();
    // Taken as a copy on the main thread, so the queued work needs neither the record object nor
    // the model to read the files.
    const BetaUsageFiles files = record->files();
    QPointer<BetaUsageModel> self(this);
    // Both outcomes end here, on the main thread. The flag is cleared and the message set before
    // changed is emitted, so the view sees them together; after a successful write the record is
    // refreshed as well.
    const auto finish = [self](bool written) {
        if (!self)
            return;
        self->m_exporting = false;
        self->m_exportMessage = QString::fromUtf16(written ? kExported : kExportFailed);
        Q_EMIT self->changed();
        if (written)
            self->refresh();
    };
    // Read behind every usage update queued before; the record is only read.
    // The page is worded on the main thread, in the language of that moment.
    betaUsageQueue().async([self, files, destination, finish] {
        const BetaUsageResult read = lockedRead(files, false, true);
        // A failed read and a record without a state both become nullopt, and both end as a failed
        // export.
        const std::optional<BetaUsageState> state = read ? read.value() : std::nullopt;
        // The queue only carries self along; it is tested and used back on the main thread, where
        // the model lives.
        runOnMainThread([self, state, destination, finish] {
            if (!self)
                return;
            // Ends before the destination is touched, so a file already there stays as it was.
            if (!state) {
                finish(false);
                return;
            }
            // The finished bytes depend on neither the model nor the language, so they can be
            // handed to another thread.
            const QByteArray page = betaSummaryHTML(BetaUsageSummary(*state, self->m_store.clock().now())).toUtf8();
            // Writing away from the main thread keeps a slow disk from blocking the interface. The
            // write does not depend on the model: if that is destroyed meanwhile, the file is
            // still written and finish does nothing.
            runOnGlobalQueue([page, destination, finish] {
                const bool written = writeFileAtomically(destination, page);
                runOnMainThread([finish, written] { finish(written); });
            });
        });
    });
}

} // namespace fw
