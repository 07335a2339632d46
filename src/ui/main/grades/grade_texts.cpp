/*
 * Turns the raw numbers, statuses and Chinese labels of a grade document into display text.
 * Numbers are read through doubleValue, whose empty result lets the text functions tell a missing
 * number from a real 0 and choose a placeholder. Labels take a separate path: an exact table, then
 * ordered rewrite rules, then a marked fallback that shows the original. The language setting is
 * consulted when a text is made, so texts already built do not follow a later change of language.
 */
#include "grade_texts.h"

#include "core/bilingual_text.h"
#include "core/regex_search.h"
#include "core/ui_language_preference.h"
#include "ui/main/link_rules.h"
#include "core/number_text.h"

#include <array>
#include <charconv>
#include <utility>

namespace fw {
namespace {

bool englishInterface()
{
    return UILanguagePreference::shared().current() == UILanguage::English;
}

// Serves both tables below. In the rewrite rules, chinese holds a regular expression and english a
// template with $1 and $2, not plain texts.
struct LabelPair {
    const char16_t* chinese;
    const char16_t* english;
};

// Looked up by the whole label, exactly.
constexpr std::array<LabelPair, 27> kGradeLabels{{
    {u"已评分", u"Graded"},
    {u"已评分 · 0 分", u"Graded · zero points"},
    {u"缺交 · 未擅自计 0", u"Missing · not automatically counted as zero"},
    {u"缺交 · 大纲明确规定计 0", u"Missing · counted as zero under explicit syllabus policy"},
    {u"已提交 · 待评分", u"Submitted · awaiting grading"},
    {u"未提交 · 未计 0", u"Not submitted · not counted as zero"},
    {u"尚未截止", u"Not due yet"},
    {u"已豁免", u"Excused"},
    {u"不计入", u"Excluded"},
    {u"成绩未提供 / 未发布", u"Score unavailable / unpublished"},
    {u"成绩不可访问", u"Grades inaccessible"},
    {u"重新提交 · 待复评", u"Resubmitted · awaiting regrade"},
    {u"成绩数据需核验", u"Grade data needs verification"},
    {u"尚未到期", u"Not due yet"},
    {u"需要外部平台核验", u"External verification required"},
    {u"Canvas 尚未提供分数", u"Canvas has no score yet"},
    {u"尚未评分", u"Not graded yet"},
    {u"部分成绩或评分规则尚待核验；以下已公布分数仍可查看。",
     u"Some scores or grading rules need verification. Published scores remain available below."},
    {u"目前尚无可用于课程汇总的完整成绩。", u"Complete grades for a course summary are not available yet."},
    {u"同一类别的条件规则存在冲突，未自行选择。",
     u"Conditional rules conflict within this category; none was selected automatically."},
    {u"相同规则已有处理，未重复应用。", u"This rule was already handled and was not applied twice."},
    {u"所需成绩已齐全且条件成立；原始 Canvas 分数保留。",
     u"All required scores are available and the condition is met. Original Canvas scores are retained."},
    {u"所需成绩已齐全，替代条件未成立，保留原成绩。",
     u"All required scores are available; the replacement condition is not met. Original scores are retained."},
    {u"仅按已确认的自动转移条件转移权重，未预测期末成绩。",
     u"Weight is transferred only under verified conditions. Final scores are not predicted."},
    {u"本课程有多套评分方案；分别保留，最终按课程规则决定，未提前选优。",
     u"This course has several grading schemes. Each is retained; course rules determine the final choice without "
     u"choosing the best in advance."},
    {u"当前表现 = 已计入基础总评百分点 ÷ 已评分基础权重 × 100；Bonus 单独列示，不缩减剩余基础权重。",
     u"Current performance = included base course percentage points ÷ graded base weight × 100. Bonus credit is "
     u"separate and does not reduce remaining base weight."},
    {u"待 Drop / 替代规则最终确定前，不将暂计贡献称为已锁定最终成绩。",
     u"Provisional contributions are not treated as secured final grades until drop and replacement rules are "
     u"settled."},
}};

// Tried in order; the first whose pattern matches rewrites every match.
constexpr std::array<LabelPair, 14> kRewriteRules{{
    {u"^计分 · 占总评 ([0-9.]+)%$", u"Graded · $1% of the course total"},
    {u"^计分 · (.+) 组占总评 ([0-9.]+)%$", u"Graded · $1 category is $2% of the course total"},
    {u"^计分 · 评分结构待确认$", u"Graded · grading structure unverified"},
    {u"^本项实际贡献取决于课程评分规则$", u"This item's contribution depends on course grading rules"},
    {u"^([0-9]+) 项已出分$", u"$1 published items"},
    {u"^([0-9]+) / ([0-9]+) 已出分$", u"$1 / $2 published"},
    {u"^去掉([0-9]+)项最低分$", u"Drop the lowest $1 items"},
    {u"^去掉([0-9]+)项最高分$", u"Drop the highest $1 items"},
    {u"^去掉最低的 ([0-9.]+)%$", u"Drop the lowest $1%"},
    {u"^最终将采用 (.+)；当前仅 ([0-9]+) 项已评分，未提前筛选。$", u"Final rule: $1. Graded so far: $2; no early selection."},
    {u"^已在完整成绩集合上采用 (.+)。$", u"Applied $1 to the complete grade set."},
    {u"^(.+)：Canvas 尚未提供分数。$", u"$1: Canvas has no score yet."},
    {u"^(.+)：标记缺交，但没有最终分数；未擅自计 0。$", u"$1: marked missing with no final score; not automatically counted as zero."},
    {u"^(.+)：需核验是否有未同步成绩。$", u"$1: check for unsynced grades."},
}};

// The template with $1 and $2 replaced by the match's groups, as matched.
QString filledTemplate(const QString& text, const RegexMatch& match, QStringView pattern)
{
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Only $1 and $2 are placeholders; any other character, a lone $ included, is copied as it
        // is. In "$1%" the group is followed by a literal percent sign. The length check keeps a $
        // at the end from reading past the template.
        if (pattern.at(i) == u'$' && i + 1 < pattern.size() && (pattern.at(i + 1) == u'1' || pattern.at(i + 1) == u'2')) {
            result += matchGroupText(text, match, pattern.at(i + 1).digitValue());
            ++i;
        } else {
            result += pattern.at(i);
        }
    }
    return result;
}

bool holdsChinese(const QString& text)
{
    // One character from U+4E00 to U+9FFF is enough. Chinese punctuation such as "。" lies outside
    // this range and does not count by itself.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

} // namespace

std::optional<double> doubleValue(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value)
        return std::nullopt;
    // is_number() is false for a JSON boolean, so without this branch true and false would read as
    // missing.
    if (value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    if (!value->is_number())
        return std::nullopt;
    return value->get<double>();
}

QString englishGradeLabel(const QString& label)
{
    if (!englishInterface())
        return label;
    for (const LabelPair& pair : kGradeLabels) {
        if (label == QStringView(pair.chinese))
            return QString::fromUtf16(pair.english);
    }
    // Reached only when the whole label is not in the table, so a label with an extra space also
    // lands here. "去掉2项最低分" matches the lowest-items rule and becomes "Drop the lowest 2 items".
    for (const LabelPair& rule : kRewriteRules) {
        const QString pattern = QString::fromUtf16(rule.chinese);
        const RegexSearch search = regexSearch(pattern, label);
        // A search that did not complete counts as no match, and the next rule is tried.
        if (!search.complete() || search.matches.empty())
            continue;
        QString result;
        int position = 0;
        // Copies the text between matches unchanged and replaces each match. The patterns are
        // anchored at both ends, so a match normally spans the whole label and the copied parts
        // are empty.
        for (const RegexMatch& match : search.matches) {
            const RegexRange whole = match.group(0);
            result += label.mid(position, whole.start - position);
            result += filledTemplate(label, match, QStringView(rule.english));
            position = whole.end();
        }
        return result + label.mid(position);
    }
    if (holdsChinese(label))
        return QStringLiteral("Recorded explanation (original text): ") + label;
    return label;
}

// Expects a value already on the percent scale: 85 gives "85.0%", and a fraction is not multiplied
// by 100. The result is rounded, so 66.666 gives "66.7%". A number too long for the buffer gives
// an empty text.
QString oneDecimalPercentText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return {};
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return QString::fromLatin1(buffer, result.ptr - buffer) + u'%';
}

QString gradeNumberText(double value)
{
    return shortestNumberText(value);
}

QString percentText(const Json& document, std::string_view key)
{
    // Tests whether a number is present, not its value: a stored 0 reads "0.0%".
    if (const auto value = doubleValue(document, key))
        return oneDecimalPercentText(*value);
    return bilingualText(QStringLiteral("待确认"), QStringLiteral("Needs review"));
}

bool isGradedStatus(const Json& item)
{
    const QString status = stringValue(item, "status");
    return status == u"graded" || status == u"graded_zero";
}

QString itemScoreText(const Json& item)
{
    const auto score = doubleValue(item, "score");
    const auto possible = doubleValue(item, "points_possible");
    // A score under any other status is held back even when the document carries one. A graded
    // zero still reads "0 / 20".
    if (!isGradedStatus(item) || !score || !possible)
        return QStringLiteral("—");
    return gradeNumberText(*score) + QStringLiteral(" / ") + gradeNumberText(*possible);
}

std::optional<QString> itemPercentText(const Json& item)
{
    const auto score = doubleValue(item, "score");
    const auto possible = doubleValue(item, "points_possible");
    // A maximum of 0 or less has no percentage, and the check also prevents a division by zero.
    // Nothing caps the result: 17 of 20 gives "85.0%", 22 of 20 gives "110.0%".
    if (!isGradedStatus(item) || !score || !possible || *possible <= 0)
        return std::nullopt;
    return oneDecimalPercentText(*score / *possible * 100);
}

QString categoryPointsText(const Json& record)
{
    const auto earned = doubleValue(record, "earned_points");
    const auto possible = doubleValue(record, "possible_points");
    if (!earned || !possible)
        return bilingualText(QStringLiteral("尚无已公布分数"), QStringLiteral("No published scores yet"));
    return gradeNumberText(*earned) + QStringLiteral(" / ") + gradeNumberText(*possible);
}

// Returns a copy, and an empty object in place of a missing or mistyped value, so callers can look
// up keys without a check of their own.
Json partialVisibility(const Json& course)
{
    const Json* value = member(course, "partial_visibility");
    return value && value->is_object() ? *value : Json::object();
}

qint64 publishedItemCount(const Json& course)
{
    // member() points into the temporary copy from partialVisibility, which lives only to the end
    // of this expression, so the pointer must not be stored. A stored count of 0 is still a count
    // and skips the counting below.
    if (const auto count = strictIntValue(member(partialVisibility(course), "graded_item_count")))
        return *count;
    qint64 count = 0;
    for (const Json& item : dictionaryArrayValue(course, "items"))
        count += isGradedStatus(item);
    return count;
}

// The order of the checks decides the line. A known performance comes first, even 0, unless
// confidence is "low"; then inaccessible grades; then the number of published items. A performance
// of 87.5 with a graded weight of 40 reads "Current performance 87.5% · graded 40.0%". With low
// confidence and three published items the line is "Grades: 3 published items".
QString gradeSummaryText(const Json& course)
{
    if (doubleValue(course, "current_performance") && stringValue(course, "calculation_confidence") != u"low")
        return bilingualText(QStringLiteral("当前表现 "), QStringLiteral("Current performance "))
            + percentText(course, "current_performance")
            + bilingualText(QStringLiteral(" · 已评分 "), QStringLiteral(" · graded "))
            + percentText(course, "currently_graded_weight");
    if (stringValue(course, "grades_access") == u"unavailable")
        return bilingualText(QStringLiteral("成绩暂不可访问"), QStringLiteral("Grades unavailable"));
    const qint64 count = publishedItemCount(course);
    // Also catches a negative count stored in the document.
    if (count < 1)
        return bilingualText(QStringLiteral("尚无已同步的成绩"), QStringLiteral("No synced grades yet"));
    const QString n = QString::number(count);
    return bilingualText(QStringLiteral("成绩：") + n + QStringLiteral(" 项已出分"),
                         QStringLiteral("Grades: ") + n + QStringLiteral(" published items"));
}

// The rule itself lives in link_rules.h, so a change there also changes which grade links are
// shown.
std::optional<QUrl> gradeLinkURL(const QString& text)
{
    return httpsLinkWithoutUserURL(text);
}

} // namespace fw
