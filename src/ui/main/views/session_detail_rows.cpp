/*
 * Turns the JSON of a class session into display values: the full row list for the detail sheet, a
 * short highlights card, and the course's source rules tied to no class. The sheet's list is flat,
 * so its order is the layout: a block is a divider row, a heading row and then its content rows.
 * Small builders fill one row each, and the append helpers add whole blocks to the caller's list.
 * Wording is chosen while a value is built, so after a language switch the values have to be built
 * again.
 */
#include "session_detail_rows.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/class_occurrences.h"
#include "core/date_texts.h"
#include "core/session_items.h"
#include "core/ui_language_preference.h"
#include "ui/main/schedule/session_texts.h"
#include "ui/main/courses/session_labels.h"
#include "ui/main/link_rules.h"
#include "ui/main/settings/shared_view_helpers.h"
#include "ui/main/views/session_wording.h"
#include "ui/main/grades/grading_significance.h"

#include <QSet>

#include <algorithm>

namespace fw {
namespace {

// Fields that a builder leaves alone keep the struct's defaults, size 12 and tone "secondary",
// even on kinds that have no use for them. The kind must be plain Latin-1 text.
SessionDetailRow row(const char* kind)
{
    SessionDetailRow value;
    value.kind = QString::fromLatin1(kind);
    return value;
}

SessionDetailRow heading(const QString& text, int size)
{
    SessionDetailRow value = row("heading");
    value.text = text;
    value.size = size;
    return value;
}

SessionDetailRow notice(const QString& text, const char* tone, int size)
{
    SessionDetailRow value = row("notice");
    value.text = text;
    value.tone = QString::fromLatin1(tone);
    value.size = size;
    return value;
}

SessionDetailRow link(const QString& text, const QString& url)
{
    SessionDetailRow value = row("link");
    value.text = text;
    value.url = url;
    return value;
}

// Gives at most two badges, the item's origin first and then how binding it is. A course pattern
// wins over the standing requirement badge, so an item with type "course_pattern", specific false
// and required "required" gets "Course plan · not confirmed for this class" and "Required". Only
// an explicit boolean false counts as not specific; a missing or differently typed field adds no
// badge.
QStringList itemBadges(const Json& item)
{
    QStringList badges;
    if (stringValue(item, "intelligence_type") == u"course_pattern")
        badges << bilingualText(QStringLiteral("课程计划 · 非本节确认"),
                                QStringLiteral("Course plan · not confirmed for this class"));
    else if (const Json* specific = member(item, "specific"); specific && specific->is_boolean() && !specific->get<bool>())
        badges << bilingualText(QStringLiteral("常设要求"), QStringLiteral("Standing requirement"));
    const QString required = stringValue(item, "required");
    if (required == u"required")
        badges << bilingualText(QStringLiteral("必需"), QStringLiteral("Required"));
    if (required == u"recommended")
        badges << bilingualText(QStringLiteral("建议"), QStringLiteral("Recommended"));
    return badges;
}

// The pattern and the locale must change together, or the weekday and month names would not suit
// the order of the parts. In English a Monday, 3 March reads "Mon, Mar 3". The calendar's time
// zone is passed along because the day can differ from the one on the student's computer.
QString dateLine(const QDateTime& start, const AcademicCalendar& calendar)
{
    const bool chinese = UILanguagePreference::shared().isChinese();
    return cachedDateText(start, chinese ? QStringLiteral("M月d日 EEE") : QStringLiteral("EEE, MMM d"),
                          calendar.timeZone(), chinese ? QStringLiteral("zh_CN") : QStringLiteral("en_US"));
}

SessionDetailRow headerRow(const Json& session, const AcademicCalendar& calendar)
{
    SessionDetailRow header = row("header");
    header.courseCode = stringValue(session, "course_code");
    header.typeAndSection = sessionTypeLabel(session) + QStringLiteral(" · ") + stringValue(session, "section");
    if (strictBoolValue(session, "requirements_unverified"))
        header.unverified = bilingualText(QStringLiteral("按你确认的课表显示；课堂要求尚未核验，不代表没有准备事项。"),
                                    QStringLiteral("Based on your confirmed schedule. Class requirements are "
                                                   "unverified; preparation may still be required."));
    const auto start = parseDate(stringValue(session, "start_at"));
    const auto end = parseDate(stringValue(session, "end_at"));
    // Both ends must parse. If either fails, the date, the time and also the place stay empty,
    // because the place is joined to the end of the time text.
    if (start && end) {
        header.date = dateLine(*start, calendar);
        header.time = clockTimeText(*start, calendar) + QStringLiteral("–") + clockTimeText(*end, calendar)
            + QStringLiteral(" · ") + sessionLocationText(session);
    }
    for (const Json& allocation : dictionaryArrayValue(session, "personal_allocations"))
        header.allocations << stringValue(allocation, "allocation_name");
    header.pills = sessionIndicatorPills(session, 2);
    if (strictBoolValue(session, "stale"))
        header.stale = bilingualText(QStringLiteral("本次暂未更新，以下保留上次同步信息，请核验来源。"),
                                    QStringLiteral("Not updated this time. The last synced information is "
                                                   "retained below; review the sources."));
    return header;
}

void appendItems(QList<SessionDetailRow>& rows, const JsonList& items, const JsonList& platforms)
{
    for (const Json& item : items)
        rows.append(sessionItemRow(item, platforms));
}

// Each block tests its list before adding the divider and heading, so an empty block leaves no
// trace in the sheet. The order of the blocks here is the order on screen.
void appendItemBlocks(QList<SessionDetailRow>& rows, const Json& session, const JsonList& platforms)
{
    const SessionDetailRow divider = row("divider");
    const JsonList prep = sessionSectionItems(session, QStringLiteral("prep"));
    const JsonList classroom = sessionSectionItems(session, QStringLiteral("classroom"));
    if (!prep.empty()) {
        rows << divider << heading(bilingualText(QStringLiteral("课前准备"), QStringLiteral("Class preparation")), 16);
        appendItems(rows, prep, platforms);
    }
    if (!classroom.empty()) {
        rows << divider << heading(bilingualText(QStringLiteral("这节课"), QStringLiteral("This class")), 16);
        appendItems(rows, classroom, platforms);
    }
    const JsonList notes = coursePatternNotes(session);
    if (!notes.empty()) {
        // Course-pattern notes share the "This class" heading with the classroom items. They bring
        // their own only when there are no such items, so a session with just one note gives a
        // divider, a heading and an item.
        if (classroom.empty())
            rows << divider << heading(bilingualText(QStringLiteral("这节课"), QStringLiteral("This class")), 15);
        appendItems(rows, notes, platforms);
    }
    // Duplicates are dropped before the test and the loop, so both work on the same list.
    const JsonList graded = uniqueItemsByID(sessionItems(session, "graded_items"));
    if (!graded.empty()) {
        rows << divider << heading(bilingualText(QStringLiteral("计分信息"), QStringLiteral("Grading information")), 16);
        for (const Json& item : graded) {
            // The short form of the grading significance view, in the interface language.
            const GradingSignificanceValue significance = gradingSignificanceValue(item, false);
            // The summary is the first line, and the supporting lines follow in their given order.
            const QStringList lines = QStringList{significance.summary} + significance.supportingLines;
            SessionDetailRow grading = row("grading");
            grading.title = gradingItemTitle(item);
            grading.lines = lines;
            rows << grading;
        }
    }
    const JsonList needs = sessionSectionItems(session, QStringLiteral("needs"));
    if (!needs.empty()) {
        rows << divider
             << heading(bilingualText(QStringLiteral("需要携带 / 软件"), QStringLiteral("Materials / software to bring")), 15);
        appendItems(rows, needs, platforms);
    }
}

// Links the documents that explain what the tools named in the preparation items are for. A
// document whose address is already among the references is left out, since the sheet has just
// listed it; the comparison is on the exact address text.
void appendToolLinks(QList<SessionDetailRow>& rows, const Json& session, const JsonList& platforms, const JsonList& references)
{
    QSet<QString> referenced;
    for (const Json& reference : references)
        referenced.insert(stringValue(reference, "url"));
    JsonList evidence;
    for (const Json& item : sessionSectionItems(session, QStringLiteral("prep"))) {
        if (const auto tool = toolForItem(item, platforms)) {
            for (const Json& document : tool->evidence) {
                if (!referenced.contains(stringValue(document, "source_url")))
                    evidence.push_back(document);
            }
        }
    }
    // The limit of two counts documents, before their addresses are checked. With three documents,
    // the third is not looked at even if one of the first two has no usable https address.
    for (std::size_t i = 0; i < evidence.size() && i < 2; ++i) {
        if (const auto url = httpsLinkURL(stringValue(evidence[i], "source_url")))
            rows << link(bilingualText(QStringLiteral("工具用途 · "), QStringLiteral("Tool purpose · "))
                             + stringValue(evidence[i], "source_title") + QStringLiteral(" ↗"),
                         url->toString());
    }
}

} // namespace

// The labels keep their order and the rest are cut off. The limit is tested before adding, so zero
// or a negative number gives an empty list.
QStringList sessionIndicatorPills(const Json& session, int limit)
{
    QStringList pills;
    for (const QString& label : sessionIndicatorLabels(session)) {
        if (pills.size() >= limit)
            break;
        pills << englishSessionLabel(label);
    }
    return pills;
}

SessionDetailRow sessionItemRow(const Json& item, const JsonList& platforms)
{
    const auto source = httpsLinkURL(stringValue(item, "source_url"));
    SessionDetailRow value = row("item");
    value.title = sessionItemText(item, platforms);
    value.detail = sessionItemDetail(item, platforms);
    value.badges = itemBadges(item);
    // Link text and address are set together or not at all, so a row without a usable https source
    // has no label for a dead link.
    if (source) {
        value.linkText = bilingualText(QStringLiteral("查看来源 ↗"), QStringLiteral("View source ↗"));
        value.linkURL = source->toString();
    }
    value.evidence = stringValue(item, "description");
    // Offered only over a quotation: an empty disclosure suggests evidence
    // that the records do not hold.
    if (!value.evidence.isEmpty())
        value.evidenceLabel = bilingualText(QStringLiteral("原文依据"), QStringLiteral("Original evidence"));
    return value;
}

// Builds the compact card from the same section lists as the full sheet, cut to a few lines each.
// A session with only course-pattern notes still gives a card, with a note and no sections.
SessionHighlights sessionHighlights(const Json& session, const JsonList& platforms)
{
    JsonList prep = sessionSectionItems(session, QStringLiteral("prep"));
    const JsonList classroom = sessionSectionItems(session, QStringLiteral("classroom"));
    const JsonList needs = sessionSectionItems(session, QStringLiteral("needs"));
    const JsonList notes = coursePatternNotes(session);
    if (prep.empty() && classroom.empty() && needs.empty() && notes.empty())
        return {};
    const auto rank = [](const Json& item) {
        const QString type = stringValue(item, "type");
        return type == u"quiz" ? 0 : type == u"software" ? 1 : 2;
    };
    // Sorting has to come before the cut to three rows, so that quizzes and software are not the
    // ones dropped. It is stable to keep the session's order within a rank: reading, software,
    // quiz A, quiz B becomes quiz A, quiz B, software, and the reading falls off.
    std::stable_sort(prep.begin(), prep.end(), [&](const Json& a, const Json& b) { return rank(a) < rank(b); });
    SessionHighlights value;
    // The limit is a maximum; a shorter list shows all its items, and an empty one adds no
    // section, so no heading stands alone.
    const auto addSection = [&](const QString& title, const JsonList& items, std::size_t limit) {
        if (items.empty())
            return;
        QStringList rows;
        for (std::size_t i = 0; i < items.size() && i < limit; ++i)
            rows << QStringLiteral("• ") + sessionItemText(items[i], platforms);
        value.sections.append(SessionHighlightSection{.heading = title, .rows = rows});
    };
    addSection(bilingualText(QStringLiteral("课前"), QStringLiteral("Before class")), prep, 3);
    addSection(bilingualText(QStringLiteral("课堂"), QStringLiteral("In class")), classroom, 2);
    addSection(bilingualText(QStringLiteral("需要携带 / 软件"), QStringLiteral("Materials / software to bring")), needs, 1);
    // Only the first note is used, its title and detail parted by a line break.
    if (!notes.empty())
        value.note =
            stringValue(notes.front(), "action_title") + QLatin1Char('\n') + stringValue(notes.front(), "action_detail");
    return value;
}

// With no rules the value is returned before the title and note are filled, so an empty result
// carries no stray heading. Otherwise each rule gives one row, in the given order.
UnmappedSources unmappedSourcesValue(const Json& document, std::optional<std::int64_t> courseID)
{
    const JsonList rules = unmappedSessionRules(document, courseID);
    if (rules.empty())
        return {};
    UnmappedSources value;
    value.title = bilingualText(QStringLiteral("来源说明 · 课次与完成待核验"),
                                QStringLiteral("Source details · class occurrence and completion unverified"));
    value.note = bilingualText(QStringLiteral("以下说明的具体课次与当前有效性尚未核验；个人完成情况待核验。"),
                               QStringLiteral("Specific class occurrences and current validity are "
                                              "unverified; personal completion is also unverified."));
    for (const Json& rule : rules) {
        const auto source = httpsLinkURL(stringValue(rule, "source_url"));
        UnmappedSourceRule row;
        row.title = stringValue(rule, "title");
        row.text = stringValue(rule, "source_text");
        // This caution and the stale one below are independent, so a rule can carry both, one or
        // neither.
        if (stringValue(rule, "intelligence_type") == u"source_only")
            row.sourceOnly = bilingualText(QStringLiteral("原文日期的时区、提交入口和个人完成情况待核验。"),
                                           QStringLiteral("The source date's time zone, submission entry, and personal "
                                                          "completion are unverified."));
        if (strictBoolValue(rule, "source_stale"))
            row.stale = bilingualText(QStringLiteral("保存来源 · 当前有效性待核验"),
                                      QStringLiteral("Saved source · current validity unverified"));
        if (source) {
            row.linkText = bilingualText(QStringLiteral("查看来源 ↗"), QStringLiteral("View source ↗"));
            row.linkURL = source->toString();
        }
        value.rules.append(row);
    }
    return value;
}

// Puts the sheet together from top to bottom. The result is not empty even for a bare session, as
// the header and the sources block are added without a condition.
QList<SessionDetailRow> classSessionDetailRows(const Json& session, const JsonList& platforms,
                                               const AcademicCalendar& calendar)
{
    QList<SessionDetailRow> rows{headerRow(session, calendar)};
    // Cancelling removes only the item blocks. The confirmation notice, the changes and the
    // sources still follow, so the student can see why and where it was announced.
    if (stringValue(session, "status") != u"cancelled")
        appendItemBlocks(rows, session, platforms);
    if (strictBoolValue(session, "needs_user_confirmation"))
        rows << notice(bilingualText(QStringLiteral("部分课堂安排需要确认，请查看原始来源。"),
                                     QStringLiteral("Some class arrangements need review. Check the original sources.")),
                       "orange", 12);
    for (const Json& change : dictionaryArrayValue(session, "changes")) {
        const QString reason = stringValue(change, "reason");
        // A given reason is shown as recorded, without translation; only the fallback follows the
        // interface language.
        rows << notice(reason.isEmpty() ? bilingualText(QStringLiteral("课堂安排已有明确更新，请查看来源。"),
                                                        QStringLiteral("Class arrangements have a confirmed update. "
                                                                       "Review the sources."))
                                        : reason,
                       "secondary", 12);
        // Added straight after its own change's notice, because in a flat list position alone ties
        // the two together.
        if (const auto url = httpsLinkURL(stringValue(objectValue(change, "source"), "url")))
            rows << link(bilingualText(QStringLiteral("查看安排来源 ↗"), QStringLiteral("View arrangement source ↗")),
                         url->toString());
    }
    // Read once and used twice: for the list of sources and for leaving repeated addresses out of
    // the tool links.
    const JsonList references = sessionSourceReferences(session);
    rows << row("divider") << heading(bilingualText(QStringLiteral("来源"), QStringLiteral("Sources")), 15)
         << notice(bilingualText(QStringLiteral("仅显示来源明确的课堂安排；未显示不代表没有课堂要求。"),
                                 QStringLiteral("Only source-backed arrangements are shown. Missing entries do "
                                                "not mean no class requirements.")),
                   "secondary", 11);
    for (const Json& reference : references) {
        const TitleLinkOrText title = titleLinkOrText(reference);
        // A reference without an address still gets its row, with an empty url, so its title is
        // not lost.
        rows << link(title.text, title.url ? title.url->toString() : QString());
    }
    // Comes last because these links continue the sources block and add no heading of their own.
    appendToolLinks(rows, session, platforms, references);
    return rows;
}

} // namespace fw
