#include "saved_review_texts.h"

#include "coverage_texts.h"
#include "display_grouping.h"
#include "source_links.h"
#include "student_facing.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/number_text.h"
#include "core/ui_language_preference.h"
#include "requirements/analysis/native_date_rows.h"

#include <QSet>

namespace fw {

namespace {

QString trimmedHorizontally(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && horizontal(text.at(start)))
        ++start;
    while (end > start && horizontal(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString nativeRoleLabel(const std::optional<QString>& role)
{
    if (role == QStringLiteral("SOURCE_OPEN_DATE"))
        return QStringLiteral("平台记录开放：");
    if (role == QStringLiteral("SOURCE_DUE_DATE"))
        return QStringLiteral("平台记录截止：");
    if (role == QStringLiteral("SOURCE_CLOSE_DATE"))
        return QStringLiteral("平台记录关闭：");
    return QStringLiteral("平台记录：");
}

// The text is a string whose trimmed form is neither empty nor "UNKNOWN".
bool hasKnownString(const Json& row, std::string_view key)
{
    return knownText(row, key).has_value();
}

// The platform's general description of a value: texts as written, a
// number as the platform describes it (3.0 is the page 3), nothing for a
// missing one.
QString describedValue(const Json* value)
{
    if (!value || value->is_null())
        return QString();
    if (value->is_string())
        return toQString(value->get<std::string>());
    if (value->is_number())
        return describedNumberText(*value);
    return toQString(value->dump());
}

bool allFourFalse(const Json& record)
{
    for (const std::string_view key :
         {"individual_weight_distributed", "formal_task_permission", "canonical_permission", "field_recovery_permission"})
        if (!strictFalseValue(record, key))
            return false;
    return true;
}

bool ownersPresentAndEmpty(const Json& record)
{
    const auto owners = stringArrayValue(record, "owner_member_ids");
    return owners && owners->isEmpty();
}

} // namespace

QString readTimeText(const QString& line, bool studentFacing, const UILanguagePreference& preference)
{
    if (!studentFacing)
        return line;
    const qsizetype colon = line.indexOf(QChar(0xFF1A));
    if (colon >= 0)
        if (const auto date = parseDate(trimmedHorizontally(line.mid(colon + 1))))
            return bilingualText(QStringLiteral("上次读取 "), QStringLiteral("Last read "), preference)
                   + formatAcademicDate(*date, QTimeZone::systemTimeZone(), QStringLiteral("stamp"), preference);
    if (line.contains(QStringLiteral("未知")))
        return bilingualText(QStringLiteral("读取时间尚待确认"), QStringLiteral("Read time unverified"), preference);
    return line;
}

QString readTimeText(const QString& line)
{
    return readTimeText(line, isStudentFacingBuild(), UILanguagePreference::shared());
}

QString savedReviewReadLine(const Json& row)
{
    const QString prefix = knownText(row, "clock_basis") == QStringLiteral("SNAPSHOT_CAPTURE")
                               ? QStringLiteral("保存快照（逐页读取时间未知）：")
                               : QStringLiteral("来源读取：");
    return prefix + knownText(row, "observed_at").value_or(QStringLiteral("未知"))
           + (strictBoolValue(row, "fresh") ? QString() : QStringLiteral(" · 当前新鲜度未确认"));
}

QString sourceDateRowText(const Json& element)
{
    QStringList parts{knownText(element, "column").value_or(QStringLiteral("日期")) + QStringLiteral("：")
                      + knownText(element, "raw").value_or(QStringLiteral("日期待核对"))};
    if (const auto local = knownText(element, "local_time"))
        parts << QStringLiteral("当地时间 ") + *local;
    parts << QStringLiteral("年份/时区按原文核对；未生成待办截止");
    return parts.join(QStringLiteral(" · "));
}

QString nativeDateRowText(const Json& element, const QTimeZone& timezone)
{
    return nativeRoleLabel(knownText(element, "role")) + knownOrEmpty(element, "local_date") + QLatin1Char(' ')
           + knownOrEmpty(element, "local_time") + QStringLiteral("（") + QString::fromUtf8(timezone.id())
           + QStringLiteral("）");
}

SavedReviewCard savedReviewCard(const Json& row, const QTimeZone& timezone, bool courseContext, bool studentFacing,
                                const UILanguagePreference& preference)
{
    SavedReviewCard card;
    if (!courseContext)
        card.title = knownText(row, "title").value_or(QStringLiteral("官方来源记录"));
    else if (const auto heading = knownText(objectValue(row, "location"), "heading"))
        card.chapterHeading = QStringLiteral("来源章节：") + *heading;
    if (knownText(row, "submission_state") == QStringLiteral("SUBMITTED")) {
        card.statusLine = QStringLiteral("平台保存记录：已提交");
        card.statusTone = SavedReviewStatusTone::Submitted;
    } else if (knownText(row, "source_type") == QStringLiteral("personal_platform_record")) {
        card.statusLine = QStringLiteral("个人平台记录原文 · 注册、豁免与提交分别核对");
    } else {
        card.statusLine = QStringLiteral("保存的官方原文 · 当前完成情况未核实");
    }
    card.excerpt = knownText(row, "excerpt").value_or(QStringLiteral("原文暂不可用"));
    for (const Json& element : recordList(row, "source_date_rows"))
        card.sourceDateRows << sourceDateRowText(element);
    for (const Json& element : nativeDateRows(row, timezone))
        card.nativeDateRows << nativeDateRowText(element, timezone);
    card.readLine = readTimeText(savedReviewReadLine(row), studentFacing, preference);
    if (courseContext && !studentFacing) {
        card.versionLine = QStringLiteral("来源版本：") + knownText(row, "source_version").value_or(QStringLiteral("UNKNOWN"));
        card.readStatusLine = QStringLiteral("来源读取状态：") + knownText(row, "read_status").value_or(QStringLiteral("UNKNOWN"));
    }
    card.link = officialSourceURL(row);
    return card;
}

SavedReviewCard savedReviewCard(const Json& row, const QTimeZone& timezone, bool courseContext)
{
    return savedReviewCard(row, timezone, courseContext, isStudentFacingBuild(), UILanguagePreference::shared());
}

std::vector<Json> automaticSourceReviewGroups(const JsonList& rows)
{
    std::vector<Json> groups;
    std::vector<QStringList> identities;
    const QStringList identityKeys{QStringLiteral("course_id"), QStringLiteral("source_id"),
                                   QStringLiteral("source_version"), QStringLiteral("evidence_id")};
    for (const Json& row : rows) {
        const Json* personal = member(row, "personal_state");
        if (knownText(row, "kind") != QStringLiteral("AUTOMATIC_OFFICIAL_SOURCE")
            || !strictFalseValue(row, "formal_task_permission") || !personal || !personal->is_string()
            || personal->get<std::string>() != "UNKNOWN"
            || knownText(row, "projection_origin") != QStringLiteral("AUTOMATIC_ALL_LOCATED_BLOCKS"))
            continue;
        bool complete = true;
        for (const std::string_view key :
             {"id", "course_id", "source_id", "source_version", "evidence_id", "location_id", "excerpt"})
            complete = complete && hasKnownString(row, key);
        if (!complete)
            continue;
        const QStringList identity = requiredKnownTexts(row, identityKeys);
        std::size_t index = 0;
        if (const auto found = firstIndexOfStringList(identity, identities)) {
            index = static_cast<std::size_t>(*found);
        } else {
            identities.push_back(identity);
            Json group = Json::object();
            group["id"] = "course-source-" + knownOrEmpty(row, "id").toStdString();
            group["course_id"] = identity[0].toStdString();
            group["source_id"] = identity[1].toStdString();
            group["source_version"] = identity[2].toStdString();
            group["evidence_id"] = identity[3].toStdString();
            group["title"] = knownText(row, "title")
                                 .value_or(knownText(row, "name").value_or(QStringLiteral("课程官方来源")))
                                 .toStdString();
            group["chapters"] = Json::array();
            group["personal_applicability"] = "UNKNOWN";
            group["formal_task_permission"] = false;
            group["canonical_permission"] = false;
            index = groups.size();
            groups.push_back(std::move(group));
        }
        const Json location = objectValue(row, "location");
        const QStringList locationKey{knownOrEmpty(location, "heading"), describedValue(member(location, "page")),
                                      knownOrEmpty(location, "section")};
        Json& chapters = groups[index]["chapters"];
        const bool sameChapter = !chapters.empty() && textList(chapters.back(), "location_key") == locationKey;
        if (!sameChapter) {
            Json chapter = Json::object();
            chapter["id"] = "course-chapter-" + knownOrEmpty(row, "id").toStdString();
            chapter["heading"] = locationKey[0].toStdString();
            chapter["location_key"] = Json::array(
                {locationKey[0].toStdString(), locationKey[1].toStdString(), locationKey[2].toStdString()});
            chapter["scope_note"] = "适用范围与例外请按原文核对；个人适用情况 UNKNOWN。";
            chapter["rows"] = Json::array();
            chapters.push_back(std::move(chapter));
        }
        chapters.back()["rows"].push_back(row);
    }
    return groups;
}

JsonList eligibleCourseRuleContexts(const JsonList& contexts, const QSet<QString>& courseIds)
{
    JsonList kept;
    for (const Json& context : contexts) {
        if (stringValue(context, "scope") != QLatin1String("COURSE_SOURCE_CONTEXT")
            || !courseIds.contains(stringValue(context, "course_id")) || !ownersPresentAndEmpty(context)
            || !allFourFalse(context))
            continue;
        const Json* attributesValue = member(context, "attributes");
        const auto attributes = attributesValue ? lenientDocumentList(*attributesValue) : std::nullopt;
        if (!attributes || attributes->empty())
            continue;
        const bool attributesPass = std::all_of(attributes->begin(), attributes->end(), [&](const Json& attribute) {
            return stringValue(attribute, "kind") == QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT")
                   && stringValue(attribute, "scope") == QLatin1String("COURSE_SOURCE_CONTEXT")
                   && stringValue(attribute, "course_id") == stringValue(context, "course_id")
                   && ownersPresentAndEmpty(attribute) && allFourFalse(attribute);
        });
        if (attributesPass)
            kept.push_back(context);
    }
    return kept;
}

JsonList sharedRuleCourseContexts(const Json& document)
{
    const Json review = objectValue(document, "validated_shared_rule_review");
    QSet<QString> courses;
    for (const Json& item : recordList(document, "items"))
        courses.insert(stringValue(item, "course_id"));
    if (stringValue(review, "source_coverage") != QLatin1String("PARTIAL") || !strictFalseValue(review, "formal_task_permission"))
        return {};
    return eligibleCourseRuleContexts(recordList(review, "course_contexts"), courses);
}

} // namespace fw
