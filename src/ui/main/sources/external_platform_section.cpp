/*
 * Turns the external connections document into the texts and buttons of the platform section.
 * externalPlatformSection groups the records by platform, notes whether any record of a platform
 * is connected, and then builds one block per platform with a row for each record. Grouping has to
 * finish before the rows are built, because a row's state line can depend on other records of its
 * platform. A Gradescope platform with an automatic connection moves its main buttons from the
 * rows to the block header. Nothing is changed or opened here; the buttons only name actions.
 */
#include "external_platform_section.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "external_platform_texts.h"
#include "ui/main/link_rules.h"
#include "ui/main/service_response_text.h"

#include <map>

namespace fw {
namespace {

const QString kGradescope = QStringLiteral("Gradescope");
const QString kWeBWorK = QStringLiteral("WeBWorK");

// platformConnected: some record of the platform is connected.
ToneText stateLine(const Json& record, const QString& platform, bool platformConnected)
{
    // The first line that applies wins. A Gradescope record without an automatic connection of its
    // own shows its course match as soon as some record of the platform is connected. After that,
    // a login notice comes before the course context, and the plain state label is the last
    // resort.
    if (platform == kGradescope && !lenientBoolValue(record, "automatic_connection") && platformConnected)
        return {platformConnectedMatchText(record), Tone::Secondary};
    if (const auto notice = externalLoginNoticeText(record))
        return {*notice, Tone::Secondary};
    if (const auto context = genericCourseContextText(record))
        return {*context, Tone::Secondary};
    return {connectionStateLabel(record, platform == kGradescope),
            stringValue(record, "state") == u"connected" ? Tone::Green : Tone::Secondary};
}

// Builds one record's row. Buttons keep the order in which they are appended, so moving a block
// below also moves its button. platformConnected affects only the state line, and
// gradescopeAutomatic only which buttons are added.
ExternalConnectionRow connectionRow(const Json& record, const QString& platform, bool platformConnected,
                                    bool gradescopeAutomatic, bool busy, const Clock& clock)
{
    ExternalConnectionRow row;
    row.record = record;
    row.heading = stringValue(record, "course_code");
    row.stateLine = stateLine(record, platform, platformConnected);
    row.failureReason = connectionFailureReasonText(record).value_or(QString());

    QString verified = stringValue(record, "last_sync_at");
    // The observation time stands in only when no sync time is recorded. If the chosen text does
    // not parse as a date, no verification line is set.
    if (verified.isEmpty())
        verified = stringValue(record, "observed_at");
    if (const auto date = parseDate(verified))
        row.lastVerified = bilingualText(u"最近核验：", u"Last verified: ")
            + relativeDayTimeText(*date, UILanguagePreference::shared(), clock);

    const JsonList items = dictionaryArrayValue(record, "items");
    // Five items of which three have a published score read "Detected 5 items · 3 grades posted";
    // for WeBWorK the same record says "sets".
    const auto posted = std::count_if(items.begin(), items.end(), [](const Json& item) { return lenientBoolValue(item, "score_published"); });
    const bool webwork = platform == kWeBWorK;
    const QString n = QString::number(items.size());
    const QString m = QString::number(posted);
    row.readCounts = bilingualText(QStringLiteral("已检测 ") + n + QLatin1Char(' ') + (webwork ? QStringLiteral("个题集") : QStringLiteral("项"))
                                       + QStringLiteral(" · 已出分 ") + m + QStringLiteral(" 项"),
                                   QStringLiteral("Detected ") + n + QLatin1Char(' ') + (webwork ? QStringLiteral("sets") : QStringLiteral("items"))
                                       + QStringLiteral(" · ") + m + QStringLiteral(" grades posted"));

    if (stringValue(record, "reader_kind") == u"generic") {
        // A stored password credential decides the branch. Without one, the row mentions a
        // retained sign-in only if the browser identity is persistent, and it offers nothing to
        // forget. With one, the forget button is added even when the saved sign-in is blocked and
        // awaits confirmation.
        if (stringValue(record, "password_credential_id").isEmpty()) {
            if (lenientBoolValue(objectValue(record, "browser_identity"), "persistent"))
                row.savedSignIn = bilingualText(u"本机登录状态已保留 · 未保存密码", u"Sign-in retained on this computer · no password saved");
        } else {
            const Json* saved = member(record, "saved_login");
            row.savedSignIn = saved && saved->is_object() && lenientBoolValue(*saved, "attempt_blocked")
                ? bilingualText(u"保存的登录需要本人确认", u"Saved sign-in needs your confirmation")
                : bilingualText(u"登录已保存", u"Sign-in saved");
            row.buttons.append({ExternalAction::ForgetSignIn, bilingualText(u"忘记登录信息", u"Forget saved sign-in")});
        }
    }

    if (webwork) {
        qsizetype open = 0;
        qsizetype notOpen = 0;
        for (const Json& item : items) {
            const QString status = stringValue(item, "status");
            // Each comparison adds 0 or 1. A status outside these four counts on neither side, so
            // the two numbers can add up to less than the number of sets.
            open += status == u"open" || status == u"in_progress";
            notOpen += status == u"not_open" || status == u"not_yet_open";
        }
        row.itemStatus = bilingualText(
            QStringLiteral("进行中 %1 · 未开放 %2 · 进行中的分数不计入课程成绩").arg(open).arg(notOpen),
            QStringLiteral("In progress %1 · Not open %2 · in-progress scores are excluded from course grades").arg(open).arg(notOpen));
    }

    // Rows under a Gradescope automatic connection rely on the header's buttons.
    if (!gradescopeAutomatic) {
        // Each button needs its own piece of data: an entry address to connect, an automatic
        // connection to check, a stored credential to disconnect.
        if (!stringValue(record, "entry_url").isEmpty())
            row.buttons.append({ExternalAction::Connect, connectButtonTitle(record)});
        if (freshConnectionAvailable(record))
            row.buttons.append({ExternalAction::FreshConnection, bilingualText(u"全新连接（保留历史）", u"Fresh connection (keep history)")});
        if (lenientBoolValue(record, "automatic_connection"))
            row.buttons.append({ExternalAction::Check, bilingualText(u"检查任务与成绩", u"Check tasks and grades")});
        if (!stringValue(record, "credential_id").isEmpty())
            row.buttons.append({ExternalAction::Disconnect, bilingualText(u"断开", u"Disconnect")});
    }
    // This lies outside the condition above, so rows under an automatic Gradescope connection keep
    // their View button. It appears only when the source address yields an https link.
    row.viewUrl = httpsLinkURL(stringValue(record, "source_url"));
    if (row.viewUrl)
        row.buttons.append({ExternalAction::View, bilingualText(u"查看", u"View")});
    // Import is offered on every row, and it is the only button here that takes busy into account.
    row.buttons.append({ExternalAction::ImportGrades, bilingualText(u"导入个人成绩 CSV", u"Import personal grades CSV"), !busy});

    const JsonList candidates = dictionaryArrayValue(record, "manual_candidates");
    if (!candidates.empty()) {
        const QString k = QString::number(candidates.size());
        row.candidatesTitle = bilingualText(QStringLiteral("导入候选 · ") + k + QStringLiteral(" 项 · 未核验，不计入总评"),
                                            QStringLiteral("Imported candidates · ") + k
                                                + QStringLiteral(" items · unverified, excluded from the overall grade"));
        for (const Json& candidate : candidates)
            row.candidates.append(manualCandidateText(candidate));
    }
    // Shown only when the record has neither an entry address nor an external course; either one
    // is enough to leave the note out.
    if (stringValue(record, "entry_url").isEmpty() && stringValue(record, "external_course").isEmpty())
        row.matchingNote = bilingualText(u"将尝试从本人平台课程列表匹配；无法确认时仍可手动导入。",
                               u"Course matching uses your platform course list. Manual import remains available when a match cannot be confirmed.");
    return row;
}

} // namespace

QString externalCheckRunningText()
{
    return bilingualText(u"正在检查来源…", u"Checking sources…");
}

ExternalPlatformSection externalPlatformSection(const Json& document, const std::optional<QString>& message, bool busy,
                                               const Clock& clock)
{
    ExternalPlatformSection section;
    section.title = bilingualText(u"外部任务与成绩平台", u"External task and grade platforms");
    section.intro = bilingualText(u"通过官方入口在 Fernwhistle 中登录。连接保存在本机；外部成绩独立低频检查，不影响 Canvas 快速同步。",
                        u"Sign in through official entries in Fernwhistle. Connections are kept on this computer; external grades are checked separately at a lower frequency.");
    const JsonList connections = dictionaryArrayValue(document, "connections");
    // Code point order after canonical normalisation: upper case before
    // lower case, the empty name first. The records of each platform are
    // gathered in one pass, so thousands of connections (or of platforms)
    // cost no more than reading them.
    struct Platform {
        JsonList rows;
        bool connected = false;
    };
    std::map<std::pair<std::u16string, std::u16string>, Platform> platforms;
    for (const Json& record : connections) {
        const QString name = stringValue(record, "source_platform");
        // The normalised name sorts and the name as written tells platforms apart, so two
        // spellings of an accented letter sort together yet form separate blocks. The second half
        // of the key is also the name shown.
        Platform& platform = platforms[{name.normalized(QString::NormalizationForm_C).toStdU16String(), name.toStdU16String()}];
        platform.rows.push_back(record);
        // Once true it stays true, so one connected record is enough whatever its position.
        platform.connected = platform.connected || stringValue(record, "state") == u"connected";
    }
    for (const auto& [key, platform] : platforms) {
        ExternalPlatformBlock block;
        block.name = QString::fromStdU16String(key.second);
        const JsonList& rows = platform.rows;
        const auto automatic = std::find_if(rows.begin(), rows.end(), [](const Json& r) { return lenientBoolValue(r, "automatic_connection"); });
        // Both parts are needed. Another platform with an automatic connection gets no header
        // buttons and keeps the full set on its rows.
        const bool gradescopeAutomatic = block.name == kGradescope && automatic != rows.end();
        if (gradescopeAutomatic) {
            // The first automatic record speaks for the whole platform: summary, colour and
            // failure reason come from it.
            block.automaticRecord = *automatic;
            block.summary = ToneText{platformConnectionSummaryText(*automatic),
                                     stringValue(*automatic, "state") == u"connected" ? Tone::Green : Tone::Secondary};
            block.failureReason = connectionFailureReasonText(*automatic).value_or(QString());
            block.headerButtons.append({ExternalAction::PlatformCheck, bilingualText(u"检查成绩与课程匹配", u"Check grades and course matches")});
            // Reconnecting needs an entry address, which the automatic record may lack, so the
            // first record with one is used and kept separately. If no record has one, the button
            // is left out.
            const auto entry = std::find_if(rows.begin(), rows.end(), [](const Json& r) { return !stringValue(r, "entry_url").isEmpty(); });
            if (entry != rows.end()) {
                block.reconnectRecord = *entry;
                block.headerButtons.append({ExternalAction::PlatformReconnect, bilingualText(u"重新连接", u"Reconnect")});
            }
            block.headerButtons.append({ExternalAction::PlatformDisconnect, bilingualText(u"断开平台", u"Disconnect platform")});
        }
        block.rows.reserve(qsizetype(rows.size()));
        for (const Json& record : rows)
            block.rows.append(connectionRow(record, block.name, platform.connected, gradescopeAutomatic, busy, clock));
        section.blocks.append(std::move(block));
    }
    if (connections.empty())
        section.emptyText = bilingualText(u"当前尚未发现 Gradescope / WeBWorK 入口。完整同步会检查已识别的课程来源。",
                                u"No Gradescope / WeBWorK entry has been discovered. Full sync checks identified course sources.");
    // Set whether or not there are connections, so a service message can appear together with the
    // empty text.
    if (message)
        section.message = serviceResponseText(*message);
    return section;
}

} // namespace fw
