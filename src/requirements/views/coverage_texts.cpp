/*
 * Words how far course sources and the links found in them have been read. Link records are first
 * grouped by course and address, and the summary counts groups, not records. Course entries are
 * mapped from state to label, counted by label and joined into one line, or turned into a card
 * each. Anything not positively marked as read or checked is worded as open or UNKNOWN.
 */
#include "coverage_texts.h"

#include "source_links.h"

#include <algorithm>

namespace fw {

// Both values are needed: a body that was read but has only PARTIAL coverage still needs a check.
bool linkedBodyNeedsCheck(const Json& record)
{
    return !(stringValue(record, "state") == QLatin1String("READ_CURRENT_BODY")
             && stringValue(record, "body_coverage") == QLatin1String("CHECKED"));
}

// A linear search that returns the first match. The index is also used for a second vector kept in
// the same order.
std::optional<qsizetype> firstIndexOfStringList(const QStringList& key, const std::vector<QStringList>& lists)
{
    for (std::size_t index = 0; index < lists.size(); ++index)
        if (lists[index] == key)
            return static_cast<qsizetype>(index);
    return std::nullopt;
}

// Groups keep the order in which their first record appears. With records A (course C, link L), B
// (no link) and C (course C, link L), the first group holds A and C and the second holds B, with
// the ids linked-coverage-0 and linked-coverage-1.
std::vector<Json> linkedCoverageGroups(const JsonList& records)
{
    std::vector<Json> groups;
    std::vector<QStringList> keys;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const Json& record = records[position];
        const QString url = stringValue(record, "linked_url");
        const QString course = stringValue(record, "course_id");
        // An address without a course, or the reverse, is not enough to call two records the same
        // target.
        const bool bound = !url.isEmpty() && !course.isEmpty() && url != QLatin1String("UNKNOWN")
                           && course != QLatin1String("UNKNOWN");
        // The position makes the key of an unbound record unique, so records with an unclear
        // target are never merged with each other.
        const QStringList key = bound ? QStringList{QStringLiteral("target"), course, url}
                                      : QStringList{QStringLiteral("unbound"), QString::number(position)};
        if (const auto found = firstIndexOfStringList(key, keys)) {
            // The later record is only appended; the group keeps the id and title of its first
            // one.
            groups[static_cast<std::size_t>(*found)]["records"].push_back(record);
            continue;
        }
        // Keys and groups must grow together, since an index found in one is used in the other.
        keys.push_back(key);
        Json group = Json::object();
        group["id"] = "linked-coverage-" + std::to_string(position);
        group["course_id"] = course.toStdString();
        group["linked_url"] = url.toStdString();
        group["title"] = knownText(record, "link_label").value_or(QStringLiteral("来源链接")).toStdString();
        group["records"] = Json::array({record});
        groups.push_back(std::move(group));
    }
    return groups;
}

QString linkedCoverageSummary(const JsonList& records)
{
    const std::vector<Json> groups = linkedCoverageGroups(records);
    // One record in need of a check makes its whole group unverified. Three links, one of them
    // with a read and an unread record and the others fully checked, count as 3 links and 1
    // unverified.
    const auto unverified = std::count_if(groups.begin(), groups.end(), [](const Json& group) {
        const JsonList members = recordList(group, "records");
        return std::any_of(members.begin(), members.end(), linkedBodyNeedsCheck);
    });
    return QStringLiteral("相关来源链接：") + QString::number(groups.size()) + QStringLiteral(" 个 · ")
           + QString::number(unverified) + QStringLiteral(" 个正文仍未核实（UNKNOWN）。保存的已读记录不代表完整课程覆盖。");
}

// For the state READ_CURRENT_BODY with PARTIAL coverage the line is "正文状态待核实 · UNKNOWN ·
// READ_CURRENT_BODY · 正文覆盖 PARTIAL": the wording is cautious, yet the raw values stay visible.
QString linkedRecordStatusLine(const Json& record)
{
    const bool needsCheck = linkedBodyNeedsCheck(record);
    const QString state = stringValue(record, "state");
    const QString coverage = stringValue(record, "body_coverage");
    QString line = state == QLatin1String("UNREAD_LINKED_BODY")
                       ? QStringLiteral("正文未读取")
                       : (needsCheck ? QStringLiteral("正文状态待核实") : QStringLiteral("保存正文已读取"));
    line += QStringLiteral(" · ");
    if (needsCheck)
        line += QStringLiteral("UNKNOWN · ");
    line += state.isEmpty() ? QStringLiteral("读取状态 UNKNOWN") : state;
    line += QStringLiteral(" · 正文覆盖 ") + (coverage.isEmpty() ? QStringLiteral("UNKNOWN") : coverage);
    return line;
}

QStringList linkedRecordLines(const Json& record)
{
    struct Line {
        std::string_view key;
        const char16_t* label;
        // A mandatory line is written as UNKNOWN when its value is empty; an optional one is left
        // out.
        bool mandatory;
    };
    static constexpr Line table[] = {
        {"link_label", u"链接原标注", false},       {"source_id", u"来源", true},
        {"parent_source_url", u"引用页面", true},   {"parent_version", u"来源版本", true},
        {"parent_observed_at", u"保存读取时间", true}, {"linked_source_id", u"链接正文来源", false},
        {"linked_version", u"链接正文版本", false}, {"linked_evidence_id", u"链接正文证据", false},
    };
    // The status comes first, followed by the table's lines in table order.
    QStringList lines{linkedRecordStatusLine(record)};
    for (const Line& line : table) {
        const QString value = stringValue(record, line.key);
        if (!value.isEmpty())
            lines << QString::fromUtf16(line.label) + QStringLiteral("：") + value;
        else if (line.mandatory)
            lines << QString::fromUtf16(line.label) + QStringLiteral("：UNKNOWN");
    }
    const QStringList locations = textList(record, "location_ids");
    if (!locations.isEmpty())
        lines << QStringLiteral("引用位置：") + locations.join(QStringLiteral(" · "));
    return lines;
}

// An empty or unrecognised state counts as not yet checked, so a new state never looks better
// covered than it is.
QString coverageStateLabel(const QString& state)
{
    if (state == QLatin1String("CHECKED"))
        return QStringLiteral("已查（保存来源）");
    if (state == QLatin1String("PARTIAL"))
        return QStringLiteral("部分覆盖");
    if (state == QLatin1String("INACCESSIBLE"))
        return QStringLiteral("上次无法访问");
    if (state == QLatin1String("STALE"))
        return QStringLiteral("检查已过期");
    return QStringLiteral("尚未检查");
}

QStringList coverageCountTexts(const QMap<QString, std::vector<RequirementViewRow>>& groups)
{
    QStringList texts;
    // The map is ordered by label, so this order is by label too; the caller sorts the finished
    // texts again.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        texts << QString::number(it.value().size()) + QStringLiteral(" 门") + it.key();
    return texts;
}

// Grouping is by label, so different unrecognised states are counted together. Ten CHECKED courses
// and two PARTIAL ones give "10 门已查（保存来源） · 2 门部分覆盖". Labels without courses do not appear, and no
// entries give an empty text.
QString courseCoverageSummary(const std::vector<RequirementViewRow>& entries)
{
    QMap<QString, std::vector<RequirementViewRow>> groups;
    for (const RequirementViewRow& entry : entries)
        groups[coverageStateLabel(knownOrEmpty(entry.item, "state"))].push_back(entry);
    QStringList texts = coverageCountTexts(groups);
    // Plain code point order, so "10 门" sorts before "2 门".
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return texts.join(QStringLiteral(" · "));
}

// A group of an unbound record may have no known course, which is then shown as UNKNOWN.
QString linkedCoverageGroupHeading(const Json& group)
{
    return stringValue(group, "title") + QStringLiteral(" · 课程 ")
           + knownText(group, "course_id").value_or(QStringLiteral("UNKNOWN"));
}

QString linkedCoverageGroupAddress(const Json& group)
{
    return knownText(group, "linked_url").value_or(QStringLiteral("链接地址 UNKNOWN"));
}

// Each missing value has its own visible fallback, and the link stays unset without an official
// address.
CourseCoverageCard courseCoverageCard(const RequirementViewRow& entry)
{
    const Json& item = entry.item;
    CourseCoverageCard card;
    card.id = entry.id;
    card.courseCode = knownText(item, "course_code").value_or(QStringLiteral("课程待确认"));
    card.stateLabel = coverageStateLabel(knownOrEmpty(item, "state"));
    card.summary = knownText(item, "summary").value_or(QStringLiteral("部分课程来源尚未核实。"));
    QStringList surfaces;
    // Surfaces use the same state labels as the course, so the two can be compared directly.
    // Without surfaces the joined line is empty.
    for (const Json& surface : recordList(item, "surfaces"))
        surfaces << knownText(surface, "label").value_or(QStringLiteral("来源")) + QStringLiteral("：")
                        + coverageStateLabel(knownOrEmpty(surface, "state"));
    card.surfacesLine = surfaces.join(QStringLiteral(" · "));
    card.link = officialSourceURL(item);
    return card;
}

QString courseCoverageHeading(const std::vector<RequirementViewRow>& entries)
{
    // Counts the rows passed in; entries that share a course code are not merged.
    return QStringLiteral("课程来源覆盖 · %1 门课程").arg(entries.size());
}

QString disclosureAccessibilityLabel(const QString& title, const QString& context)
{
    // Without a context the separator is left out as well, so the label does not end in a dangling
    // dot.
    return context.isEmpty() ? title : title + QStringLiteral(" · ") + context;
}

} // namespace fw
