/*
 * Derives the texts, notes, rules and sources shown for a class session from its JSON. Titles and
 * details share one path: toolForItem picks a single named course tool, toolToOpen checks that it
 * is to be opened before class, and sessionItemText and sessionItemDetail use the tool wording
 * only if both succeed, falling back to the item's own fields otherwise. The list functions filter
 * or merge arrays and keep the first of any repeats, so input order decides which copy survives.
 * Nothing is stored between calls.
 */
#include "session_texts.h"

#include "core/bilingual_text.h"
#include "core/regex_search.h"
#include "core/schedule_week.h"
#include "core/session_items.h"
#include "ui/main/courses/session_labels.h"

#include <QSet>

namespace fw {
namespace {

// Compared as a value with the tool's studentAction, not shown to the student; if the two wordings
// drift apart, toolToOpen finds nothing.
const QString openBeforeClass = QStringLiteral("课前打开");

// The tool when the item says to open it right before class ("open" and
// white space before the tool's name).
std::optional<ExternalToolDisplay> toolToOpen(const Json& item, const JsonList& platforms)
{
    auto tool = toolForItem(item, platforms);
    if (!tool || tool->studentAction != openBeforeClass)
        return std::nullopt;
    // The name is escaped so that characters such as "+" or "." in it match literally. The word
    // boundary keeps "reopen" from counting as "open", but nothing bounds the end of the name, so
    // a longer word starting with it matches too.
    const QString pattern = QStringLiteral("\\bopen\\s+") + regexEscapedLiteral(tool->platformName);
    if (!matchesPattern(pattern, stringValue(item, "description"), RegexCaseInsensitive))
        return std::nullopt;
    return tool;
}

QString kindTitle(const Json& item)
{
    const QString type = stringValue(item, "type");
    struct Title {
        const char* type;
        const char16_t* chinese;
        const char* english;
    };
    // Several types may share a title. The English column is read as Latin-1, so it must stay
    // within that character set.
    static const Title titles[] = {
        {"reading", u"完成指定阅读", "Complete the assigned reading"},
        {"exercise", u"完成指定练习", "Complete the assigned exercises"},
        {"worksheet", u"完成 Worksheet", "Complete the worksheet"},
        {"video", u"观看指定视频", "Watch the assigned video"},
        {"software", u"完成软件准备", "Prepare the required software"},
        {"setup", u"完成软件准备", "Prepare the required software"},
        {"equipment", u"准备课程要求的物品", "Bring the required materials"},
        {"materials", u"准备课程要求的物品", "Bring the required materials"},
        {"attendance", u"按时到课并参与", "Attend on time and participate"},
        {"submission", u"完成并提交课程要求", "Complete and submit the required work"},
        {"activity", u"参与课堂活动", "Participate in the class activity"},
        {"presentation", u"准备课堂展示", "Prepare the class presentation"},
    };
    // A quiz is kept out of the table because its title depends on a second field, not on the type
    // alone.
    if (type == u"quiz") {
        return strictBoolValue(item, "due_before_session")
            ? bilingualText(QStringLiteral("完成课前 Quiz"), QStringLiteral("Complete the pre-class quiz"))
            : bilingualText(QStringLiteral("参加课堂 Quiz"), QStringLiteral("Take part in the class quiz"));
    }
    for (const Title& title : titles) {
        if (type == QLatin1String(title.type))
            return bilingualText(QString::fromUtf16(title.chinese), QString::fromLatin1(title.english));
    }
    // An empty type or one the table does not know ends here with a neutral title.
    return bilingualText(QStringLiteral("查看本节课的要求"), QStringLiteral("Review this class's requirements"));
}

} // namespace

std::optional<ExternalToolDisplay> toolForItem(const Json& item, const JsonList& platforms)
{
    const QString description = stringValue(item, "description");
    std::optional<ExternalToolDisplay> found;
    int matches = 0;
    for (const Json& platform : platforms) {
        ExternalToolDisplay tool = inferToolPurpose(platform);
        // The empty-name test is needed because every description contains the empty string. Tools
        // without a category are passed over here, which lets sessionItemText read the category
        // without a further check.
        if (tool.platformName.isEmpty() || !tool.displayCategory
            || !description.contains(tool.platformName, Qt::CaseInsensitive))
            continue;
        // Counting goes on after the first hit so that an ambiguous description is noticed. One
        // platform listed twice counts as two, and so do two platforms when one's name is part of
        // the other's.
        ++matches;
        found = std::move(tool);
    }
    return matches == 1 ? found : std::nullopt;
}

QString sessionItemText(const Json& item, const JsonList& platforms)
{
    if (const auto tool = toolToOpen(item, platforms))
        return bilingualText(QStringLiteral("打开"), QStringLiteral("Open ")) + englishSessionLabel(*tool->displayCategory)
            + QLatin1Char(' ') + tool->platformName;
    const QString title = stringValue(item, "action_title");
    return title.isEmpty() ? kindTitle(item) : title;
}

QString sessionItemDetail(const Json& item, const JsonList& platforms)
{
    // The same test as in sessionItemText, so the opening hint appears exactly when the title is
    // the tool's.
    if (!toolToOpen(item, platforms))
        return stringValue(item, "action_detail");
    const QString description = stringValue(item, "description");
    QString hint = bilingualText(QStringLiteral("在上课前打开。"), QStringLiteral("Open before class."));
    if (matchesPattern(QStringLiteral("before lecture\\b"), description, RegexCaseInsensitive))
        hint = bilingualText(QStringLiteral("在 Lecture 开始前打开。"), QStringLiteral("Open before the lecture starts."));
    if (matchesPattern(QStringLiteral("second device\\b"), description, RegexCaseInsensitive))
        hint += bilingualText(QStringLiteral("建议使用第二台设备。"), QStringLiteral("A second device is recommended."));
    return hint;
}

QString gradingItemTitle(const Json& item)
{
    const QString category = stringValue(item, "assessment_category");
    // Only the comparison ignores case; any other category is returned in the spelling the item
    // has.
    if (category.toLower() == u"pre-class quizzes")
        return QStringLiteral("Pre-class Quizzes");
    if (!category.isEmpty())
        return category;
    // With no platforms no tool can be found, so the heading is the action title or the title of
    // the kind.
    return sessionItemText(item, {});
}

JsonList coursePatternNotes(const Json& session)
{
    JsonList notes;
    if (stringValue(session, "status") == u"cancelled")
        return notes;
    for (const Json& note : dictionaryArrayValue(session, "notes")) {
        const QString confidence = stringValue(note, "confidence");
        if (stringValue(note, "intelligence_type") == u"course_pattern" && strictFalseValue(note, "occurrence_confirmed")
            && (confidence == u"high" || confidence == u"medium"))
            notes.push_back(note);
    }
    return notes;
}

JsonList unmappedSessionRules(const Json& document, std::optional<std::int64_t> courseID)
{
    JsonList rules;
    // Without this return, the comparison below would find two empty optionals equal and let
    // through rules that have no course id.
    if (!courseID)
        return rules;
    QSet<QString> seen;
    for (const Json& rule : dictionaryArrayValue(document, "unmapped_rules")) {
        const QString text = stringValue(rule, "source_text");
        if (strictIntValue(member(rule, "course_id")) != courseID || text.isEmpty())
            continue;
        // The line breaks keep neighbouring fields apart: "ab" with "c" and "a" with "bc" would
        // otherwise give the same key.
        const QString key = stringValue(rule, "source_url") + QLatin1Char('\n') + stringValue(rule, "title")
            + QLatin1Char('\n') + text;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        rules.push_back(rule);
    }
    return rules;
}

JsonList sessionSourceReferences(const Json& session)
{
    // The session's own references go in first, so they win over an item's copy of the same source
    // when repeats are dropped.
    JsonList references = dictionaryArrayValue(session, "source_references");
    for (const char* key : {"pre_class_items", "in_class_items", "attendance", "equipment", "materials", "software",
                            "notes"}) {
        for (const Json& item : dictionaryArrayValue(session, key)) {
            // The loop runs over a temporary list, so its elements can be moved out while the
            // session stays as it is.
            for (Json& source : dictionaryArrayValue(item, "supporting_sources"))
                references.push_back(std::move(source));
        }
    }
    JsonList unique;
    QSet<QString> seen;
    for (Json& reference : references) {
        const QString url = stringValue(reference, "url");
        // References with neither url nor title share the empty key, so only the first of them is
        // kept.
        const QString key = url.isEmpty() ? stringValue(reference, "title") : url;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.push_back(std::move(reference));
    }
    return unique;
}

std::optional<int> timeLineMinute(const QDateTime& date, const QDateTime& day, int lower, int upper,
                                  const AcademicCalendar& calendar)
{
    const int minute = minuteOfDay(date, calendar);
    // The day is checked as well as the range, since the minute alone would fit any column. With
    // bounds 480 and 1200, 08:30 gives 510, while 20:01 gives 1201 and so no line.
    if (!calendar.isSameDay(date, day) || minute < lower || minute > upper)
        return std::nullopt;
    return minute;
}

} // namespace fw
