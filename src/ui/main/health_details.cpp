/*
 * Gathers the texts of the sync details popover from a SyncPresentation and its status document.
 * healthDetailsTexts fills the sections from top to bottom, sorting issues into core and
 * additional ones and wording each through healthIssueRow. Sections without rows keep empty
 * headings. The raw source_health data goes last, as formatted JSON.
 */
#include "health_details.h"

#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "core/store/sync_presentation.h"
#include "service_response_text.h"
#include "sources/coverage_texts.h"

namespace fw {
namespace {

// Decodes the literals as UTF-8, so this source must stay saved in that encoding for the Chinese
// to come out right.
QString text(const char* chinese, const char* english)
{
    return bilingualText(QString::fromUtf8(chinese), QString::fromUtf8(english));
}

bool isCoreIssue(const Json& issue)
{
    return strictBoolValue(member(issue, "core"));
}

} // namespace

HealthIssueRow healthIssueRow(const Json& issue)
{
    HealthIssueRow row;
    row.line = QStringLiteral("• ") + displayText(stringValue(issue, "label"));
    const auto count = strictIntValue(member(issue, "course_count"));
    // A count below one, or none at all, leaves the label alone; a count of 3 adds "：3 门课程" in
    // Chinese.
    if (count && *count >= 1)
        row.line += bilingualText(QStringLiteral("：%1 门课程").arg(*count),
                                  QStringLiteral(": ") + countPhrase(*count, QStringLiteral("course"), QStringLiteral("courses")));
    row.detail = displayText(stringValue(issue, "detail"));
    return row;
}

QString healthTechnicalText(const Json& details)
{
    const Json* health = member(details, "source_health");
    // Anything other than an object is shown as {}, so the section still has text.
    const Json value = health && health->is_object() ? *health : Json::object();
    // nlohmann's objects keep their keys sorted. Text that is not UTF-8
    // cannot be written out.
    try {
        // By default dump throws type_error on invalid UTF-8. Catching it here costs only the
        // technical text, and the rest of the popover is still built.
        return QString::fromStdString(value.dump(2));
    } catch (const Json::type_error&) {
        return text("暂无诊断信息", "No diagnostic information");
    }
}

HealthDetailsTexts healthDetailsTexts(const SyncPresentation& sync)
{
    HealthDetailsTexts texts;
    texts.title = text("同步详情", "Sync details");
    texts.helpLabel = text("同步与来源核验帮助", "Sync and source verification help");
    // Only level 3 brings the sync headline here; lower levels get the sentence that core data is
    // current, with source problems left to the lists below.
    texts.stateSentence = sync.syncAttentionLevel() == 3
        ? sync.currentSyncHeadline()
        : text("Canvas 核心数据正常。来源核验情况单独列示。",
               "Core Canvas data is current. Source verification is listed separately.");
    if (sync.localError())
        texts.localError = displayText(serviceResponseText(*sync.localError()));
    texts.availabilityHeading = sync.isSyncReady() ? text("核心数据", "Core data") : text("当前仍可使用", "Still available");

    // The popover lists each list's first rows only, each line cut for
    // display: a status document of megabytes stays readable at once.
    const Json& details = sync.details();
    for (const QString& line : displayRows(stringArrayValue(details, "available").value_or(QStringList())))
        texts.availableLines.append(QStringLiteral("• ") + displayText(line));
    if (const Json* issues = member(details, "issues"); issues && issues->is_array()) {
        for (const Json& issue : *issues) {
            if (!issue.is_object())
                continue;
            QList<HealthIssueRow>& rows = isCoreIssue(issue) ? texts.coreIssues : texts.additionalIssues;
            // The limit holds for each list separately and the loop goes on once one is full, so a
            // long run of additional issues cannot crowd out core ones that come later.
            if (rows.size() < kDisplayRowLimit)
                rows.append(healthIssueRow(issue));
        }
    }
    if (!texts.coreIssues.isEmpty())
        texts.coreIssuesHeading = text("待核验的信息", "Information to verify");
    // Heading, note and footer are set together, and stay empty when there is no additional issue
    // to explain.
    if (!texts.additionalIssues.isEmpty()) {
        texts.additionalHeading = text("增强数据", "Additional data");
        texts.additionalNote = text("部分增强来源尚未连接，或受学校权限与接口可用性限制",
                                    "Some additional sources are unconnected or limited by school permissions and "
                                    "service availability.");
        texts.additionalFooter = text("已同步的数据仍可正常使用。", "Previously synced records remain available.");
    }
    texts.technicalTitle = text("查看技术详情（原始文本）", "Technical details (original text)");
    // The cut happens here, with four times the usual text limit, because formatted JSON runs much
    // longer than a line; healthTechnicalText itself returns the full text.
    texts.technicalText = displayText(healthTechnicalText(details), kDisplayTextLimit * 4);
    return texts;
}

} // namespace fw
