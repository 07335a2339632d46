/*
 * Turns an assessment's JSON document into the finished texts and links of its card. Small
 * functions each word one fact, so other views can use them alone, and assessmentCardTexts calls
 * them and adds the badges, warnings and links that need only a line or two. Optional results stay
 * unset when the document lacks a usable value, while place, scope and course weight get a wording
 * that says they are unknown. Language comes from the shared preference and the current time from
 * the clock passed in, so the texts have to be built again when either moves on.
 */
#include "assessment_wording.h"

#include "calendar_days.h"
#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/time_texts.h"
#include "link_rules.h"
#include "core/number_text.h"

namespace fw {
namespace {

// Flags of the card count only when they hold the boolean true.
QString storeDate(const QDateTime& date, const QString& pattern, const Clock& clock)
{
    // The dates this code formats itself all pass through here, which keeps them on one language
    // preference and one clock.
    return formatDate(date, pattern, QString(), UILanguagePreference::shared(), clock);
}

// Expects an object, which the caller has checked. Heading and note are filled in every time, so
// the block warns that it is old even when neither time nor place can be read.
HistoricalArrangementTexts historicalArrangement(const Json& logistics, const Clock& clock)
{
    HistoricalArrangementTexts texts;
    texts.heading = bilingualText(QStringLiteral("上次核验安排 · 本次未重新核验"),
                                  QStringLiteral("Last verified arrangement · not reverified this time"));
    // The end is read only once the start has parsed, so an end alone gives no time line. From
    // 14:00 to 16:00 on 5 March reads "3月5日 14:00–16:00" in Chinese; the end shows no date of its
    // own, even if it falls on another day.
    if (const auto start = parseDate(stringValue(logistics, "start_at"))) {
        QString line = storeDate(*start, QStringLiteral("M月d日 HH:mm"), clock);
        // "HH:mm" has no English form, so the end stays in 24-hour time.
        if (const auto end = parseDate(stringValue(logistics, "end_at")))
            line += QStringLiteral("–") + storeDate(*end, QStringLiteral("HH:mm"), clock);
        texts.time = line;
    }
    const QString location = stringValue(logistics, "location_name");
    if (!location.isEmpty())
        texts.location = bilingualText(QStringLiteral("历史地点："), QStringLiteral("Historical location: ")) + location;
    texts.note = bilingualText(QStringLiteral("请核对官方来源；这不代表官方撤回安排。"),
                               QStringLiteral("Review official sources; this does not mean the arrangement was withdrawn."));
    return texts;
}

QList<AssessmentLink> scopeEvidenceRows(const Json& assessment, const Clock& clock)
{
    QList<AssessmentLink> rows;
    // The rows keep the order of the evidence. A source "canvas" updated on 5 March becomes
    // "来源：Canvas · 3月5日"; without a parsable date the label ends after the source.
    for (const Json& evidence : dictionaryArrayValue(assessment, "exam_scope_evidence")) {
        QString label = bilingualText(QStringLiteral("来源："), QStringLiteral("Source: "))
            + capitalizedWords(stringValue(evidence, "source"));
        if (const auto updated = parseDate(stringValue(evidence, "updated_at")))
            label += QStringLiteral(" · ") + storeDate(*updated, QStringLiteral("M月d日"), clock);
        // A row whose address is not an https URL is kept as plain text, so the source is still
        // named.
        rows.append({label, httpsLinkURL(stringValue(evidence, "url"))});
    }
    return rows;
}

} // namespace

QString examLocationText(const Json& assessment)
{
    const QString location = stringValue(assessment, "location_name");
    if (!location.isEmpty())
        return location;
    return bilingualText(QStringLiteral("地点待公布"), QStringLiteral("Location to be announced"));
}

QString examScopeText(const Json& assessment)
{
    // A scope text wins over the flag below: once a scope is given, a leftover "not yet announced"
    // no longer matters.
    const QString scope = stringValue(assessment, "exam_scope_text");
    if (!scope.isEmpty())
        return scope;
    if (strictBoolValue(assessment, "scope_not_yet_announced"))
        return bilingualText(QStringLiteral("大纲说明：考试范围稍后公布"),
                             QStringLiteral("The syllabus says assessment scope will be announced later"));
    return bilingualText(QStringLiteral("Canvas 未提供，请向老师/TA确认"),
                         QStringLiteral("Canvas has no scope information; check with the instructor or TA"));
}

std::optional<QUrl> sourceURL(const Json& document)
{
    return httpsLinkURL(stringValue(document, "source_url"));
}

std::optional<QString> pointsText(const Json& assessment)
{
    const auto points = strictNumberValue(assessment, "points_possible");
    // This tests for a missing number, not for zero: 0 points still gives a text.
    if (!points)
        return std::nullopt;
    const QString number = shortestNumberText(*points);
    return bilingualText(number + QStringLiteral(" 分"), number + QStringLiteral(" points"));
}

std::optional<QString> courseWeightText(const Json& assessment)
{
    const auto weight = strictNumberValue(assessment, "course_weight");
    if (!weight)
        return std::nullopt;
    const QString prefix = strictBoolValue(assessment, "course_weight_is_estimate")
        ? bilingualText(QStringLiteral("预计占比：约 "), QStringLiteral("Estimated course weight: about "))
        : bilingualText(QStringLiteral("课程占比："), QStringLiteral("Course weight: "));
    // The weight is taken as a percentage already and is not scaled: 15 gives "15%", and 0.15
    // would give "0.15%".
    return prefix + shortestNumberText(*weight) + QStringLiteral("%");
}

std::optional<QString> prefixedDateText(const std::optional<QDateTime>& date, const QString& pattern,
                                        const QString& prefix, const Clock& clock)
{
    if (!date)
        return std::nullopt;
    // The prefix is written as given, so the caller has to pass it in the interface language.
    return prefix + storeDate(*date, pattern, clock);
}

QString capitalizedWords(const QString& text)
{
    // Splitting at single spaces keeps the empty parts between repeated spaces, and the join puts
    // them back, so the spacing survives. Capitals inside a word do not: "PDF file" becomes "Pdf
    // File".
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

std::optional<ToneText> daysLeftBadge(const Json& assessment, const Clock& clock)
{
    const auto start = parseDate(stringValue(assessment, "start_at"));
    if (!start)
        return std::nullopt;
    // Calendar days are counted, not spans of 24 hours: at 23:00, an assessment at 01:00 the next
    // morning is 1 day away.
    const qint64 days = calendarDaysBetween(clock.now(), *start, AcademicCalendar::forClock(clock));
    const ToneText todayBadge{bilingualText(QStringLiteral("今天"), QStringLiteral("Today")), Tone::Red};
    if (days <= 0)
        return todayBadge;
    const QString number = QString::number(days);
    // Zero and negative counts have returned above, so the count is at least 1 here: 1 is red, 2
    // to 7 orange, 8 and more secondary.
    const Tone tone = days == 1 ? Tone::Red : days <= 7 ? Tone::Orange : Tone::Secondary;
    return ToneText{bilingualText(QStringLiteral("还有 ") + number + QStringLiteral(" 天"),
                                  number + QStringLiteral(" days remaining")),
                    tone};
}

// Fills the card from top to bottom. An optional field left unset means the document gave nothing
// for that line, so a new line should keep to the same convention.
AssessmentCardTexts assessmentCardTexts(const Json& assessment, const Clock& clock)
{
    AssessmentCardTexts texts;
    texts.courseCode = stringValue(assessment, "course_code");
    if (strictBoolValue(assessment, "needs_user_confirmation"))
        texts.needsReviewBadge = bilingualText(QStringLiteral("需确认"), QStringLiteral("Needs review"));
    texts.title = stringValue(assessment, "title");
    texts.time = assessmentTimeText(assessment, UILanguagePreference::shared(), clock);
    texts.location = examLocationText(assessment);
    const QString address = stringValue(assessment, "location_address");
    if (!address.isEmpty())
        texts.address = address;
    // The object check also turns away a JSON null, so the block is built only from something
    // whose keys can be read.
    if (const Json* logistics = member(assessment, "historical_page_logistics"); logistics && logistics->is_object())
        texts.historical = historicalArrangement(*logistics, clock);

    texts.pointsBadge = pointsText(assessment);
    // There are three outcomes: true and false each get a badge of their own, and a missing or
    // non-boolean value gets none, so "not graded" is never assumed.
    if (const Json* graded = member(assessment, "is_graded"); graded && graded->is_boolean())
        texts.gradingBadge = graded->get<bool>()
            ? bilingualText(QStringLiteral("Canvas 计分"), QStringLiteral("Graded in Canvas"))
            : bilingualText(QStringLiteral("Canvas 不评分"), QStringLiteral("Not graded in Canvas"));
    texts.daysLeft = daysLeftBadge(assessment, clock);
    texts.courseWeight = courseWeightText(assessment);
    const QString group = stringValue(assessment, "assignment_group_name");
    if (!group.isEmpty()) {
        QString suffix;
        const auto groupWeight = strictNumberValue(assessment, "assignment_group_weight");
        // The percentage appears only when the document says group weights apply and gives a
        // number. Group "Homework" with weight 20 reads "Grading group: Homework · 20%", otherwise
        // just "Grading group: Homework".
        if (strictBoolValue(assessment, "assignment_group_weight_applies") && groupWeight)
            suffix = QStringLiteral(" · ") + shortestNumberText(*groupWeight) + QStringLiteral("%");
        texts.gradingGroup = bilingualText(QStringLiteral("所属评分组："), QStringLiteral("Grading group: ")) + group + suffix;
    }
    // Exactly one of courseWeight and courseWeightMissing is set, so the card has one weight line
    // and not both.
    if (!texts.courseWeight)
        texts.courseWeightMissing = bilingualText(QStringLiteral("课程占比：暂未识别"), QStringLiteral("Course weight unidentified"));
    if (strictBoolValue(assessment, "canvas_omitted_from_final_grade"))
        texts.omittedFromTotal = bilingualText(
            QStringLiteral("Canvas 标记不计入总分；课程实际计分规则需确认。"),
            QStringLiteral("Canvas excludes this from the total; actual course grading rules need verification."));
    // At most the first two reasons are shown, one to a line; a third is dropped without a sign,
    // so their order in the document matters.
    if (const auto reasons = stringArrayValue(assessment, "confirmation_reasons"); reasons && !reasons->isEmpty())
        texts.confirmationReasons = reasons->mid(0, 2).join(u'\n');
    if (strictBoolValue(assessment, "conflict_detected"))
        texts.conflictWarning = bilingualText(QStringLiteral("官方来源的考试安排存在冲突，请核对来源"),
                                              QStringLiteral("Official assessment arrangements conflict. Review the sources."));
    if (const Json* syllabus = member(assessment, "course_intelligence_source"); syllabus && syllabus->is_object()) {
        // Unlike an evidence row, this link has no plain text form: without an https URL it is
        // left out altogether.
        if (const auto url = httpsLinkURL(stringValue(*syllabus, "url")))
            texts.syllabusLink = AssessmentLink{bilingualText(QStringLiteral("来自课程大纲 ↗"), QStringLiteral("From the syllabus ↗")), url};
    }

    texts.scopeTitle = bilingualText(QStringLiteral("考试范围"), QStringLiteral("Assessment scope"));
    if (strictBoolValue(assessment, "exam_scope_conflict"))
        texts.scopeConflict = bilingualText(QStringLiteral("考试范围信息存在冲突，请向老师/TA确认"),
                                            QStringLiteral("Assessment scope conflicts. Check with the instructor or TA."));
    // The scope is filled in even when a conflict was found above; the warning stands beside it
    // and does not replace it.
    texts.scope = examScopeText(assessment);
    texts.scopeEvidence = scopeEvidenceRows(assessment, clock);

    texts.source = capitalizedWords(stringValue(assessment, "source"));
    // The source name above stays when there is no usable URL; only the link is dropped.
    if (const auto url = sourceURL(assessment))
        texts.sourceLink = AssessmentLink{bilingualText(QStringLiteral("查看详情 ↗"), QStringLiteral("View details ↗")), url};
    return texts;
}

} // namespace fw
