/*
 * Builds the strings and evidence pages of the coverage report from diagnostic records, without
 * changing them. Small label functions translate levels, states and source types, and the line
 * builders join their results with names, times and counts. Evidence is cut into ready-made pages,
 * so the view only has to switch between them. The functions keep no state apart from two constant
 * lookup tables, each built on its first call.
 */
#include "coverage_report_texts.h"

#include "core/bilingual_text.h"
#include "ui/main/link_rules.h"

#include <QHash>

namespace fw::coverage_report {
namespace {

// QString::number ignores the locale, so 1200 is written "1200" without a group separator.
QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

// Levels are compared exactly, so other capitalization also falls through to the last label.
QString coverageLevelLabel(const QString& level)
{
    if (level == u"COMPLETE")
        return QStringLiteral("完整（当前已知来源）");
    if (level == u"PARTIAL")
        return QStringLiteral("部分");
    return QStringLiteral("待核验");
}

QString sourceStateLabel(const QString& state)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("covered"), QStringLiteral("已覆盖")},
        {QStringLiteral("covered_by_generic_reader"), QStringLiteral("已监控")},
        {QStringLiteral("covered_by_fallback"), QStringLiteral("已有替代来源")},
        {QStringLiteral("not_connected"), QStringLiteral("待连接")},
        {QStringLiteral("unsupported"), QStringLiteral("尚未覆盖")},
        {QStringLiteral("not_published"), QStringLiteral("尚未发布或不可见")},
        {QStringLiteral("authentication_required"), QStringLiteral("需要恢复连接")},
        {QStringLiteral("stale"), QStringLiteral("等待更新")},
        {QStringLiteral("unknown"), QStringLiteral("待核验")},
        {QStringLiteral("not_applicable"), QStringLiteral("不适用")},
        {QStringLiteral("connected_but_partial"), QStringLiteral("部分信息待核验")},
    };
    // The state is also passed as the default value, which is how an unlisted one comes back
    // unchanged.
    return labels.value(state, state);
}

QString sourceTypesLabel(const QStringList& types)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("TASK_CRITICAL"), QStringLiteral("任务与提交")},
        {QStringLiteral("GRADE_SOURCE"), QStringLiteral("成绩")},
        {QStringLiteral("COMMUNICATION"), QStringLiteral("讨论与交流")},
        {QStringLiteral("CONTENT_SOURCE"), QStringLiteral("课程资料")},
        {QStringLiteral("ENRICHMENT"), QStringLiteral("辅助信息")},
        {QStringLiteral("UNKNOWN"), QStringLiteral("用途待识别")},
    };
    QStringList labelled;
    for (const QString& type : types)
        labelled.append(labels.value(type, type));
    // For example, GRADE_SOURCE followed by an unlisted "X" gives "成绩 · X"; the order is kept, and
    // an empty list gives an empty string.
    return labelled.join(QStringLiteral(" · "));
}

QString launcherLabel()
{
    return bilingualText(QStringLiteral("诊断 · 来源覆盖报告（原始文本）"),
                         QStringLiteral("Technical coverage report (original text)"));
}

QString sheetTitle()
{
    return bilingualText(QStringLiteral("来源覆盖报告 · 技术原始文本"),
                         QStringLiteral("Coverage report · original technical text"));
}

QString closeLabel()
{
    return bilingualText(QStringLiteral("关闭"), QStringLiteral("Close"));
}

QString summaryLine(const CoverageDiagnosticSnapshot& snapshot)
{
    return number(snapshot.courses.size()) + QStringLiteral(" 门课程 · 最近核验：") + snapshot.checkedAt;
}

QString courseLabel(const CoverageDiagnosticCourse& course)
{
    // A course with task coverage PARTIAL reads as its name followed by " · 任务覆盖：部分".
    return course.name + QStringLiteral(" · 任务覆盖：") + coverageLevelLabel(course.taskCoverage);
}

QString gradeCoverageLine(const CoverageDiagnosticCourse& course)
{
    return QStringLiteral("成绩覆盖：") + coverageLevelLabel(course.gradeCoverage);
}

QString sourceHeading(const CoverageDiagnosticSource& source)
{
    return source.name + QStringLiteral(" · ") + sourceStateLabel(source.state);
}

QString lastCheckedLine(const CoverageDiagnosticSource& source)
{
    return source.lastCheckedAt.isEmpty() ? QString() : QStringLiteral("最近核验：") + source.lastCheckedAt;
}

QString detailDisclosureLabel(const CoverageDiagnosticSource& source)
{
    // The number is the source's own evidenceCount; no evidence list is counted here.
    return QStringLiteral("查看技术详情 · ") + number(source.evidenceCount) + QStringLiteral(" 条依据");
}

QStringList fieldLines(const CoverageDiagnosticDetail& detail)
{
    QStringList lines;
    // One line per field in the record's order, without dropping empty values.
    for (const CoverageDiagnosticDetail::Field& field : detail.fields)
        lines.append(field.name + QStringLiteral("：") + field.value);
    return lines;
}

QString fallbackLine(const CoverageDiagnosticDetail& detail)
{
    return detail.fallback.isEmpty() ? QString() : QStringLiteral("Fallback：") + detail.fallback;
}

// Also decides the linked flag in evidencePages, so a change to this rule reaches both the flag
// and the address.
std::optional<QUrl> evidenceLinkURL(const QString& address)
{
    return httpsLinkWithoutUserURL(address);
}

QList<EvidencePage> evidencePages(const CoverageDiagnosticDetail& detail)
{
    const qsizetype count = detail.evidence.size();
    QList<EvidencePage> pages;
    // The test page == 0 lets the first page through even when count is 0. With 12 items, pages 0,
    // 1 and 2 are built, and the loop ends at page 3 because 15 is not below 12.
    for (qsizetype page = 0; page == 0 || page * kEvidencePerPage < count; ++page) {
        EvidencePage shown;
        const qsizetype first = page * kEvidencePerPage;
        // Clips the last page: with 12 items, page 2 runs from index 10 up to but not including
        // 12.
        const qsizetype end = std::min(count, first + kEvidencePerPage);
        for (qsizetype i = first; i < end; ++i) {
            const CoverageDiagnosticDetail::Evidence& item = detail.evidence[i];
            // Only the yes or no is stored; the page does not carry the URL itself.
            shown.items.append({item.sourceTitle + QStringLiteral(" · ") + item.kind, item.quote,
                                evidenceLinkURL(item.sourceUrl).has_value()});
        }
        // The first index is zero-based, hence the + 1, while the exclusive end already equals the
        // last item's number: indexes 10 to 11 read "11–12". The total comes from evidenceTotal,
        // not from the length of the list paged here.
        shown.pagerText = QStringLiteral("依据 ") + number(first + 1) + QStringLiteral("–") + number(end)
            + QStringLiteral(" / ") + number(detail.evidenceTotal);
        shown.previousEnabled = page > 0;
        // False on the last page and on the single empty page, where end and count are equal.
        shown.nextEnabled = end < count;
        pages.append(shown);
    }
    return pages;
}

} // namespace fw::coverage_report
