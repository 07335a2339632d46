/*
 * Builds display cards from saved platform observations. platformObservationCard reads the record
 * and its nested observation, then has platformObservationDetails assemble each entry from the
 * line functions. The record supplies producer and freshness, the entry its title, status and
 * dates, so both are passed down. Freshness changes the wording of the availability and provenance
 * lines.
 */
#include "platform_observations.h"

#include "source_links.h"

namespace fw {

bool isNativeReaderObservation(const Json& record)
{
    return knownText(record, "producer") == QStringLiteral("NATIVE_EXTERNAL_READER");
}

// read_fresh alone does not count: a record from another producer is worded as saved even with the
// flag true.
bool isFreshNativeReaderObservation(const Json& record)
{
    return isNativeReaderObservation(record) && strictBoolValue(record, "read_fresh");
}

QString observationAvailabilityLine(const Json& record, const Json& entry)
{
    // The page's own availability text wins over the status; with neither known, the line says the
    // state is unknown.
    const QString prefix = isFreshNativeReaderObservation(record) ? QStringLiteral("页面显示：") : QStringLiteral("保存的页面显示：");
    return prefix
           + knownText(entry, "availability_text").value_or(knownText(entry, "status").value_or(QStringLiteral("状态未知")));
}

// The value "May 3" with label "截止原文" and zone "UTC" becomes "截止原文：May 3（UTC）". No values, no
// lines.
QStringList observationDateLineTexts(const QStringList& values, const QString& label, const QString& timezone)
{
    QStringList lines;
    for (const QString& value : values)
        lines << label + QStringLiteral("：") + value + QStringLiteral("（") + timezone + QStringLiteral("）");
    return lines;
}

QStringList observationDateLines(const Json& entry)
{
    QStringList lines;
    for (const Json& evidence : recordList(entry, "date_evidence")) {
        const auto field = knownText(evidence, "field");
        // Stays in force for a missing or unlisted field, so such dates are still shown, without a
        // claim about their role.
        QString label = QStringLiteral("日期原文");
        if (field == QStringLiteral("due_at"))
            label = QStringLiteral("截止原文");
        else if (field == QStringLiteral("open_at"))
            label = QStringLiteral("开放原文");
        else if (field == QStringLiteral("close_at"))
            label = QStringLiteral("关闭原文");
        const QString zone = knownText(evidence, "timezone").value_or(QStringLiteral("时区未知"));
        lines << observationDateLineTexts(textList(evidence, "values"), label, zone);
    }
    return lines;
}

QString observationProvenanceLine(const Json& record)
{
    if (isFreshNativeReaderObservation(record))
        return QStringLiteral("原生来源观察");
    // Reached only for records that are not fresh, so the fresh test has to come first.
    if (isNativeReaderObservation(record))
        return QStringLiteral("保存的原生来源观察 · 需重新核对");
    return QStringLiteral("离线样例 · 不是当前课程观察");
}

PlatformObservationEntry platformObservationDetails(const Json& entry, const Json& record)
{
    return {knownText(entry, "title").value_or(QStringLiteral("平台条目")), observationAvailabilityLine(record, entry),
            observationDateLines(entry), observationProvenanceLine(record)};
}

PlatformObservationCard platformObservationCard(const RequirementViewRow& row)
{
    const Json& record = row.item;
    const Json observation = objectValue(record, "observation");
    PlatformObservationCard card;
    card.id = row.id;
    card.courseTitle = knownText(observation, "course_title").value_or(QStringLiteral("课程来源暂不可用"));
    card.observedLine = QStringLiteral("观察时间：") + knownText(record, "observed_at").value_or(QStringLiteral("未成功读取"));
    // A failed read leaves entries empty and the note and link unset; title and time line are
    // already filled with their fallbacks.
    if (observation.empty()) {
        card.readFailure = QStringLiteral("此次读取失败，来源状态仍未知。");
        return card;
    }
    for (const Json& entry : recordList(observation, "rows"))
        card.entries.push_back(platformObservationDetails(entry, record));
    card.unlistedNote = QStringLiteral("未列出的后续项目：外部入口和完成状态仍未核实。");
    card.link = officialSourceURL(observation);
    return card;
}

} // namespace fw
