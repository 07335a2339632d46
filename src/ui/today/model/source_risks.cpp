#include "source_risks.h"

#include "core/academic_sources.h"
#include "core/bilingual_text.h"
#include "core/class_occurrences.h"
#include "today_projection.h"

#include <QHash>

#include <array>

namespace fw {
namespace {

struct StateLine {
    const char* state;
    const char16_t* chinese;
    const char* singular;
    const char* plural;
};

constexpr std::array<StateLine, 5> kStateLines{{
    {"disconnected", u"个来源未连接", "source not connected", "sources not connected"},
    {"login", u"个来源需要恢复登录", "source needs sign-in", "sources need sign-in"},
    {"failed", u"个来源检查失败", "source check failed", "source checks failed"},
    {"stale", u"个来源记录已过期", "source has stale records", "sources have stale records"},
    {"unknown", u"个来源待核验", "source unverified", "sources unverified"},
}};

QString countLine(qsizetype count, const QString& chinese, const QString& singular, const QString& plural)
{
    return bilingualText(QString::number(count) + chinese, countPhrase(count, singular, plural));
}

} // namespace

QString sourceRiskState(const Json& source)
{
    const QString task = stringValue(source, "task_state");
    const QString connection = stringValue(source, "connection_state");
    if (task == QStringLiteral("error") || task == QStringLiteral("unavailable") || task == QStringLiteral("failed"))
        return QStringLiteral("failed");
    if (connection == QStringLiteral("error") || connection == QStringLiteral("failed"))
        return QStringLiteral("failed");
    if (authenticationFailureStates().contains(task) || authenticationFailureStates().contains(connection))
        return QStringLiteral("login");
    if (task == QStringLiteral("not_connected") || task == QStringLiteral("known_not_connected")
        || connection == QStringLiteral("not_connected"))
        return QStringLiteral("disconnected");
    if (task == QStringLiteral("stale") || connection == QStringLiteral("stale"))
        return QStringLiteral("stale");
    return QStringLiteral("unknown");
}


QString sourceRiskMessage(const Json& source)
{
    const QString state = sourceRiskState(source);
    if (state == QStringLiteral("failed"))
        return bilingualText(QStringLiteral("检查未成功，保留上次记录；近期内容尚未核验。"),
                             QStringLiteral("The check failed. Saved records are retained; recent content is unverified."));
    if (state == QStringLiteral("login"))
        return bilingualText(QStringLiteral("登录状态已失效或需要本人确认；已保存记录仍保留。"),
                             QStringLiteral("Sign-in expired or needs your confirmation. Saved records are retained."));
    if (state == QStringLiteral("disconnected"))
        return bilingualText(QStringLiteral("此来源未连接；只在此处发布的内容尚未覆盖。"),
                             QStringLiteral("This source is not connected. Content published only here is not covered."));
    if (state == QStringLiteral("stale"))
        return bilingualText(QStringLiteral("来源记录已过期；最近变更尚未核实。"),
                             QStringLiteral("Source records are stale. Recent changes are unverified."));
    return bilingualText(QStringLiteral("此来源的近期内容尚未完整核验；保留已保存记录。"),
                         QStringLiteral("Recent content from this source is not fully verified. Saved records are retained."));
}

QStringList riskLines(const FusionTodayProjection& projection)
{
    QStringList lines;
    qsizetype uncertain = 0;
    qsizetype conflicts = 0;
    for (const TaskItem& task : projection.tasks()) {
        if (!projection.isUncertainTask(task))
            continue;
        ++uncertain;
        if (strictBoolValue(task.data, "due_date_conflict"))
            ++conflicts;
    }
    const qsizetype toConfirm = uncertain - conflicts + projection.uncertainAssessments().size();
    if (toConfirm > 0)
        lines << countLine(toConfirm, QStringLiteral(" 项待确认"), QStringLiteral("item to confirm"),
                           QStringLiteral("items to confirm"));
    if (conflicts > 0)
        lines << countLine(conflicts, QStringLiteral(" 项截止冲突"), QStringLiteral("deadline conflict"),
                           QStringLiteral("deadline conflicts"));
    const FirstValueSnapshot& focus = projection.focus();
    // Each gap's state worked out once: there can be many thousand.
    QHash<QString, qsizetype> gapsByState;
    for (const CoverageGap& gap : focus.gaps)
        ++gapsByState[sourceRiskState(gap.source())];
    for (const StateLine& line : kStateLines) {
        const qsizetype count = gapsByState.value(QString::fromLatin1(line.state));
        if (count > 0)
            lines << countLine(count, u' ' + QString::fromUtf16(line.chinese), QString::fromLatin1(line.singular),
                               QString::fromLatin1(line.plural));
    }
    if (isUnusableSyncState(projection.inputs().syncStateCode))
        lines << projection.inputs().syncHeadline;
    if (!focus.complete && focus.gaps.empty())
        lines << bilingualText(QStringLiteral("来源覆盖尚未完整核验"), QStringLiteral("Source coverage is not fully verified"));
    const Json* unknown = member(projection.coverage(), "unknown_source_count");
    if (unknown && unknown->is_number_integer() && unknown->get<std::int64_t>() >= 1) {
        const QString count = QString::number(unknown->get<std::int64_t>());
        lines << bilingualText(count + QStringLiteral(" 个来源用途待识别"), count + QStringLiteral(" source purposes unidentified"));
    }
    if (!projection.hasConfirmedSchedule())
        lines << bilingualText(QStringLiteral("个人课表尚未确认"), QStringLiteral("Personal schedule unconfirmed"));
    qsizetype unverifiedClasses = 0;
    for (const ClassOccurrence& occurrence : projection.classes()) {
        const Json record = classSessionRecord(occurrence);
        if (strictBoolValue(record, "requirements_unverified") || strictBoolValue(record, "needs_user_confirmation"))
            ++unverifiedClasses;
    }
    if (unverifiedClasses > 0)
        lines << countLine(unverifiedClasses, QStringLiteral(" 节课堂要求待核验"),
                           QStringLiteral("class has unverified requirements"),
                           QStringLiteral("classes have unverified requirements"));
    return lines;
}

} // namespace fw
