/*
 * Picks the items of a class session that count and derives its sections and grid labels from
 * them. sessionItems filters one array, sessionSectionItems joins several filtered arrays into a
 * section, and sessionIndicatorLabels asks for all three sections to choose its labels. The
 * cancelled check and the confidence rule sit in sessionItems, so each section inherits them.
 */
#include "session_items.h"

#include "regex_search.h"


#include <QSet>

#include <algorithm>
#include <memory>

namespace fw {
namespace {

bool isCancelled(const Json& session)
{
    return stringValue(session, "status") == QStringLiteral("cancelled");
}

bool isDueBeforeSession(const Json& item)
{
    return strictBoolValue(member(item, "due_before_session"));
}

bool hasType(const JsonList& items, const char* type)
{
    return std::any_of(items.begin(), items.end(),
                       [type](const Json& item) { return stdStringValue(item, "type") == type; });
}

void append(JsonList& to, const JsonList& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

JsonList sessionItems(const Json& session, std::string_view key)
{
    if (isCancelled(session))
        return {};
    JsonList counted;
    for (const Json& item : dictionaryArrayValue(session, key)) {
        if (stdStringValue(item, "confidence") == "high" && !strictBoolValue(member(item, "needs_user_confirmation")))
            counted.push_back(item);
    }
    return counted;
}

JsonList sessionSectionItems(const Json& session, const QString& section)
{
    JsonList items;
    // Software is split by "due_before_session": an item flagged true belongs to "prep", any other
    // to "needs", so each one falls in exactly one of the two.
    const JsonList software = sessionItems(session, "software");
    if (section == QStringLiteral("prep")) {
        append(items, sessionItems(session, "pre_class_items"));
        for (const Json& item : software) {
            if (isDueBeforeSession(item))
                items.push_back(item);
        }
    } else if (section == QStringLiteral("classroom")) {
        append(items, sessionItems(session, "in_class_items"));
        append(items, sessionItems(session, "attendance"));
    } else if (section == QStringLiteral("needs")) {
        append(items, sessionItems(session, "equipment"));
        append(items, sessionItems(session, "materials"));
        for (const Json& item : software) {
            if (!isDueBeforeSession(item))
                items.push_back(item);
        }
    }
    // Repeats are removed after the joining, so an id listed under both equipment and materials
    // stays once, as the equipment entry, which was appended first.
    return uniqueItemsByID(items);
}

JsonList uniqueItemsByID(const JsonList& items)
{
    QSet<QString> seen;
    JsonList unique;
    for (const Json& item : items) {
        const QString id = stringValue(item, "id");
        if (seen.contains(id))
            continue;
        seen.insert(id);
        unique.push_back(item);
    }
    return unique;
}

QStringList sessionIndicatorLabels(const Json& session)
{
    // Stored labels win even over the cancelled check and are not cut to two. One entry that is
    // not a string discards the stored list as a whole, and the labels are computed instead.
    if (const Json* stored = member(session, "_display_indicators"); stored && stored->is_array()) {
        QStringList labels;
        bool allTexts = true;
        for (const Json& label : *stored) {
            if (!label.is_string()) {
                allTexts = false;
                break;
            }
            labels.append(QString::fromStdString(label.get<std::string>()));
        }
        if (allTexts)
            return labels;
    }
    // The sections of a cancelled session are empty, but "changes" is read without that check, so
    // returning here keeps an update label from appearing.
    if (isCancelled(session))
        return {QStringLiteral("已取消")};

    const JsonList prep = sessionSectionItems(session, QStringLiteral("prep"));
    const JsonList classroom = sessionSectionItems(session, QStringLiteral("classroom"));
    const JsonList needs = sessionSectionItems(session, QStringLiteral("needs"));
    // The order of the appends is the priority, since only the first two survive: with changes, a
    // classroom quiz and prep items, "需准备" is cut.
    QStringList labels;
    if (!dictionaryArrayValue(session, "changes").empty())
        labels.append(QStringLiteral("安排更新"));
    if (hasType(classroom, "quiz"))
        labels.append(QStringLiteral("课堂 Quiz"));
    if (hasType(prep, "quiz"))
        labels.append(QStringLiteral("课前 Quiz"));
    if (hasType(classroom, "worksheet"))
        labels.append(QStringLiteral("Worksheet"));
    if (!prep.empty())
        labels.append(QStringLiteral("需准备"));
    const bool hasQuizOrWorksheet = labels.contains(QStringLiteral("课前 Quiz"))
        || labels.contains(QStringLiteral("课堂 Quiz")) || labels.contains(QStringLiteral("Worksheet"));
    if (!hasQuizOrWorksheet && !sessionItems(session, "graded_items").empty())
        labels.append(QStringLiteral("参与计分"));
    if (!needs.empty())
        labels.append(QStringLiteral("需设备"));
    return labels.mid(0, 2);
}

// The pattern is anchored at the start and takes as many digits as it may: "MATH10105" gives
// "MATH1010", while "A 1010" has too few letters and comes back whole.
QString courseCodePrefix(const QString& code)
{
    // ICU's \d, as the pattern was written for: any decimal digit.
    const std::vector<RegexMatch> matches = regexMatches(QStringLiteral("^[A-Za-z]{2,8}[ -]?\\d{2,4}"), code);
    if (matches.empty())
        return code;
    return matchGroupText(code, matches.front(), 0);
}

} // namespace fw
