/*
 * Turns a course's grade record, a JSON document, into display text in the interface language,
 * taking the grades as already calculated. courseGradesContent assembles the section: it calls
 * separate builders for the coverage notice, the overview and the external platform groups, then
 * adds the classification counts, missing information, explanation, schemes and categories.
 * Whether current_performance is present steers several parts together: the overview panel, the
 * extra explanation sentences and the categories' contribution lines. Absent data generally leaves
 * a text empty or selects a wording that says the value is unknown, so that it is not mistaken for
 * a score of zero.
 */
#include "course_grades_content.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/display_text.h"
#include "grade_texts.h"
#include "ui/main/sources/coverage_texts.h"
#include "ui/main/sources/external_platform_texts.h"

#include <cmath>

namespace fw {
namespace {

const QString kDot = QStringLiteral(" · ");

// A missing or non-object value becomes an empty object, so callers can read nested keys from the
// result without a null check. The result is returned by value and does not point into the
// document.
Json objectMember(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && value->is_object() ? *value : Json::object();
}

// An absent list and an empty one look the same to callers, which only test isEmpty().
QStringList stringsOf(const Json& document, std::string_view key)
{
    return stringArrayValue(document, key).value_or(QStringList());
}

// The count of mapping review entries and automatically classified items.
qint64 reviewCount(const Json& course)
{
    return static_cast<qint64>(dictionaryArrayValue(course, "mapping_review").size());
}

qint64 classifiedCount(const Json& course)
{
    // When strictIntValue finds no usable integer the count is 0, so the classification line can
    // still be written.
    return strictIntValue(member(objectMember(course, "counts"), "automatically_classified_graded")).value_or(0);
}

// Gives the parts that categories, rules and schemes share. The note starts empty and the link has
// no spoken name yet; courseGradesContent then replaces the link with a named one and, for
// schemes, fills in the note.
GradeSourceBlock sourceBlock(const QString& title, const Json& record)
{
    return {.title = title, .sourceText = stringValue(record, "source_text"), .link = gradeLink(record), .note = {}};
}

// The parts of a screen-reader name that say something, joined by " · ":
// a part the record leaves empty leaves no empty place between dots, and a
// part that repeats the one before it (a platform whose page is titled with
// its own name) is said once.
QString spokenName(const QStringList& parts)
{
    // Parts are trimmed before they are compared, so {"View source", "Canvas", " Canvas ",
    // "Biology"} becomes "View source · Canvas · Biology". Only neighbours are compared: a repeat
    // further along is kept.
    QStringList said;
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty() && (said.isEmpty() || said.constLast() != trimmed))
            said.append(trimmed);
    }
    return said.join(kDot);
}

// Characters of a rule's source text that its link's name repeats: enough
// to tell two rules apart, not a paragraph read out before every link.
constexpr int kSpokenRuleLimit = 80;

// A source link of one part of the section (a category, a rule, a
// platform): the explanation lists several that cite one syllabus, so each
// says which part it is the source of, and the course.
GradeLink namedGradeLink(const Json& record, const QString& component, const QString& courseName)
{
    GradeLink link = gradeLink(record);
    // An empty address means there is nothing to open, so no name is built. Callers append the
    // result without checking, which means their lists can hold links with an empty url.
    if (link.url.isEmpty())
        return link;
    QString source = stringValue(record, "source_title");
    if (source.isEmpty())
        source = QStringLiteral("Canvas");
    link.name = spokenName({bilingualText(u"查看来源", u"View source"), component, source, courseName});
    return link;
}

} // namespace

// The address has to be accepted by gradeLinkURL; otherwise a default GradeLink comes back, and
// its empty url is the sign that there is no link. A record without a source title is labelled as
// Canvas.
GradeLink gradeLink(const Json& document)
{
    const auto url = gradeLinkURL(stringValue(document, "source_url"));
    if (!url)
        return {};
    QString title = stringValue(document, "source_title");
    if (title.isEmpty())
        title = QStringLiteral("Canvas");
    return GradeLink{.title = bilingualText(u"查看来源 · ", u"View source · ") + title, .url = url->toString(QUrl::FullyEncoded)};
}

// The notice is the default and is withheld only when the course is found in the coverage list
// with a confidence of exactly COMPLETE. A course that is not listed, or an entry with any other
// or no confidence, therefore counts as not fully covered.
QString gradeCoverageNotice(const Json& syncDetails, std::optional<std::int64_t> courseID)
{
    // Read in place: the status may list many thousand courses.
    const Json* entry = nullptr;
    for (const Json& course : dictionaryArrayRef(taskSourceCoverage(syncDetails), "courses")) {
        if (strictIntValue(member(course, "course_id")) == courseID) {
            entry = &course;
            break;
        }
    }
    if (entry && stringValue(*entry, "grade_coverage_confidence") == u"COMPLETE")
        return {};
    return bilingualText(u"部分成绩来源尚未覆盖或完整核验；已知分数仍展示在下方。",
               u"Some grade sources are not covered or fully verified. Known scores remain visible below.");
}

// The status is matched exactly against the table. Some codes are synonyms with the same text,
// such as unsubmitted and not_submitted, so a change of wording has to be made in both rows. An
// empty or unknown code reads as unverified instead of being fitted to the nearest state.
QString externalStateLabel(const QString& status)
{
    struct State {
        const char16_t* status;
        const char16_t* chinese;
        const char16_t* english;
    };
    static constexpr State states[] = {
        {u"in_progress", u"进行中，未计入已评分成绩", u"In progress; excluded from graded performance"},
        {u"not_yet_open", u"尚未开放，不计 0 分", u"Not open yet; not counted as zero"},
        {u"not_open", u"尚未开放", u"Not open yet"},
        {u"closed", u"已关闭；最终成绩仍需核验", u"Closed; final grade still unverified"},
        {u"unsubmitted", u"未提交，未擅自计 0", u"Not submitted; not automatically counted as zero"},
        {u"not_submitted", u"未提交，未擅自计 0", u"Not submitted; not automatically counted as zero"},
        {u"submitted", u"已提交待评分", u"Submitted; awaiting grading"},
        {u"unpublished_grade", u"成绩未发布", u"Grade unpublished"},
        {u"submitted_ungraded", u"已提交待评分", u"Submitted; awaiting grading"},
        {u"graded", u"已发布", u"Published"},
        {u"excused", u"已豁免", u"Excused"},
    };
    for (const State& state : states) {
        if (status == QStringView(state.status))
            return bilingualText(state.chinese, state.english);
    }
    return bilingualText(u"状态需核验", u"State unverified");
}

// The caller passes dropped because the list of excluded items belongs to the category, not to the
// item. The other markers are read from the item itself. Markers accumulate in a fixed order, so a
// late item that was also dropped shows its base label, then the late text, then the dropped text.
GradeItemValue gradeItemRow(const Json& item, bool dropped)
{
    QString status = stringValue(item, "status") == u"score_unavailable"
        ? bilingualText(u"Canvas 尚未提供分数", u"Canvas has no score yet")
        : englishGradeLabel(stringValue(item, "status_label"));
    if (strictBoolValue(item, "late"))
        status += bilingualText(u" · 迟交（不重复扣分）", u" · late (no duplicate penalty)");
    if (dropped)
        status += bilingualText(u" · 已按规则 Drop", u" · dropped by rule");
    if (strictBoolValue(item, "transferred"))
        status += bilingualText(u" · 权重已转移", u" · weight transferred");

    QString adjusted;
    const auto effective = doubleValue(item, "effective_score");
    const auto score = doubleValue(item, "score");
    // The adjusted line appears when the effective score differs from the original or when there
    // is no original. A score of 80 with an effective score of 85 produces it, while 80 and 80
    // does not. The original score keeps its own field, so the adjustment never overwrites it.
    if (effective && (!score || *score != *effective))
        adjusted = bilingualText(u"规则调整后：%1 分（Canvas 原分保留）", u"After rule adjustment: %1 points (original Canvas score retained)")
                       .arg(gradeNumberText(*effective));

    GradeItemValue row{.title = stringValue(item, "title"),
                       .score = itemScoreText(item),
                       .percent = itemPercentText(item).value_or(QString()),
                       .status = status,
                       .adjusted = adjusted,
                       .evidenceTitle = {},
                       .evidence = {}};
    for (const Json& entry : dictionaryArrayValue(item, "mapping_evidence"))
        row.evidence.append(GradingMatchValue{stringValue(entry, "label"), gradeLink(entry)});
    // The heading depends on the evidence, so an assessment category without any evidence is not
    // shown.
    if (!row.evidence.isEmpty()) {
        row.evidenceTitle = bilingualText(u"分类依据", u"Category evidence");
        if (const QString category = stringValue(item, "assessment_category"); !category.isEmpty())
            row.evidenceTitle += kDot + category;
    }
    return row;
}

// Combines two levels of the record: weight, contribution and items come from the category itself,
// while averages, captions and rule texts come mostly from its visibility object. allowTotals
// tells whether the course has a calculated performance; without one, the category does not state
// its share of the total.
GradeCategoryContent gradeCategoryValue(const Json& category, bool allowTotals)
{
    const Json visibility = objectMember(category, "visibility");
    const std::optional<std::int64_t> graded = strictIntValue(member(visibility, "graded_item_count"));

    QString weight;
    // The value is tested before it is formatted, so a category without a weight shows no weight
    // text at all, not even the prefix.
    if (doubleValue(category, "category_weight"))
        weight = (strictBoolValue(category, "bonus") ? bilingualText(u"额外分 ", u"Bonus ") : bilingualText(u"课程总评 ", u"Course total "))
            + percentText(category, "category_weight");
    // A missing count and a count of zero are treated alike: the caption is the status label and
    // the category starts collapsed. With one or more graded items the caption describes data
    // coverage and the category starts expanded.
    const QString caption = graded && *graded > 0
        ? englishGradeLabel(stringValue(visibility, "coverage_label")) + bilingualText(u" · 数据覆盖", u" · data coverage")
        : englishGradeLabel(stringValue(visibility, "status_label"));

    GradeCategoryContent value;
    value.name = stringValue(category, "name");
    value.weight = weight;
    value.caption = caption;
    value.startsExpanded = graded && *graded > 0;
    // The raw average covers published items only, so the note that it is not the final category
    // grade is set together with it. Keep the two paired if this condition changes.
    if (doubleValue(visibility, "raw_average")) {
        value.performance = bilingualText(u"当前已知：", u"Currently known: ") + categoryPointsText(visibility)
            + kDot + percentText(visibility, "raw_average");
        value.performanceNote = bilingualText(u"这是已公布项目的表现，不是该类别最终成绩。",
                                                       u"This reflects published items, not the final category grade.");
    }
    if (const QString rule = englishGradeLabel(stringValue(visibility, "rule_label")); !rule.isEmpty()) {
        value.rule = bilingualText(u"最终规则：", u"Final rule: ") + rule;
        value.ruleNote = englishGradeLabel(stringValue(visibility, "rule_note"));
    }
    // Both conditions are needed: an effective average alone does not show that the rule was
    // applied to the full set. This figure stands beside the raw average above and does not
    // replace it.
    if (strictBoolValue(visibility, "rule_applied") && doubleValue(category, "effective_average"))
        value.afterRule = bilingualText(u"完整集合筛选后：", u"After full-set selection: ")
            + percentText(category, "effective_average");
    // A provisional category states no contribution even when the course has a performance,
    // because the text says the amount is currently included in the total.
    if (allowTotals && !strictBoolValue(category, "provisional") && doubleValue(category, "weighted_contribution"))
        value.contribution = bilingualText(u"当前计入总评：", u"Currently included in the course total: ")
            + percentText(category, "weighted_contribution");
    const QStringList platforms = stringsOf(visibility, "external_platforms");
    // References are read only when a platform is named, since the links belong to the sentence
    // that lists the platforms.
    if (!platforms.isEmpty()) {
        value.external = bilingualText(u"需要外部平台核验：", u"External verification required: ")
            + platforms.join(kDot);
        for (const Json& reference : dictionaryArrayValue(visibility, "external_source_references"))
            value.externalLinks.append(gradeLink(reference));
    }
    // Excluded items are matched by id and stay in the list, marked as dropped, so the student can
    // still see the score that the rule left out.
    QStringList excluded = stringsOf(category, "excluded_item_ids");
    for (const Json& item : dictionaryArrayValue(category, "items"))
        value.items.append(gradeItemRow(item, excluded.contains(stringValue(item, "id"))));
    if (value.items.isEmpty())
        value.noItems =
            bilingualText(u"Canvas 暂无对应的已公布分数；不表示 0 分，也不推断该项目是否已发生。",
                u"No corresponding published Canvas score. This does not mean zero or establish whether the item has "
                u"occurred.");
    return value;
}

// The overview has two forms. With a current performance the panel shows that figure and the
// weights behind it; without one it says the total cannot be calculated reliably and gives the
// reason. The known categories, the sources to complete, the bonus and the Canvas line are worked
// out in both forms.
GradeOverview gradeOverviewValue(const Json& course)
{
    const bool unavailable = stringValue(course, "grades_access") == u"unavailable";
    const Json partial = partialVisibility(course);
    const std::optional<double> performance = doubleValue(course, "current_performance");
    GradeOverview value;
    value.readState = unavailable ? bilingualText(u"Canvas 成绩", u"Canvas grades") : bilingualText(u"目前已同步", u"Currently synced");
    const qint64 published = publishedItemCount(course);
    // When access is unavailable the count is not shown, because a number here would suggest that
    // the grades had been read. Otherwise the English text uses countPhrase to choose between
    // singular and plural.
    value.gradedItems = unavailable
        ? bilingualText(u"本次成绩暂不可访问", u"Grades unavailable in this read")
        : bilingualText(QString::number(published) + QStringLiteral(" 项"),
                        countPhrase(published, QStringLiteral("graded item"), QStringLiteral("graded items")));

    // These figures do not depend on the course performance, so partial results remain visible
    // while the total cannot be calculated. The footnote below is added only if at least one
    // category was listed.
    for (const Json& record : dictionaryArrayValue(partial, "known_categories"))
        value.known.append(
            GradeFigure{stringValue(record, "name"), categoryPointsText(record) + kDot + percentText(record, "raw_average")});
    if (!value.known.isEmpty()) {
        value.knownTitle = bilingualText(u"当前已知表现", u"Currently known performance");
        value.knownFootnote = bilingualText(u"仅代表已公布项目，不是该类别最终成绩，也不是课程总评。",
                                                     u"Only published items are represented. This is neither the final "
                                                     u"category grade nor the course total.");
    }

    value.panelTitle = performance
        ? bilingualText(u"Fernwhistle · 当前课程表现", u"Fernwhistle · current course performance")
        : bilingualText(u"课程总评", u"Course total");
    value.panelValue = performance ? percentText(course, "current_performance")
                                                      : bilingualText(u"暂无法可靠计算", u"Cannot calculate reliably yet");
    value.panelLarge = performance.has_value();

    if (performance) {
        const std::pair<std::string_view, QString> keys[] = {
            {"currently_graded_weight", bilingualText(u"已评分权重", u"Graded weight")},
            {"secured_course_contribution", bilingualText(u"已获得总评", u"Secured course contribution")},
            {"remaining_weight", bilingualText(u"剩余未评分", u"Remaining ungraded weight")},
        };
        for (const auto& [key, label] : keys) {
            // Each weight is optional on its own: if only remaining_weight is missing, the other
            // two figures still appear, in the order of the table.
            if (doubleValue(course, key))
                value.figures.append(GradeFigure{label, percentText(course, key)});
        }
    } else {
        value.overviewReason = englishGradeLabel(stringValue(partial, "overview_reason"));
    }

    if (const QStringList names = stringsOf(partial, "external_platform_names"); !names.isEmpty())
        value.sourcesToComplete = bilingualText(u"成绩来源待补全：", u"Grade sources to complete: ") + names.join(kDot)
            + bilingualText(u"（需外部平台核验）", u" (external verification required)");
    // Without a performance there is no figure for this note to qualify, so being provisional is
    // not enough.
    if (strictBoolValue(course, "provisional") && performance)
        value.provisionalNote =
            bilingualText(u"当前表现为暂计；最终 Drop / 替代规则尚未全部确定，不代表已锁定的最终成绩。",
                u"Current performance is provisional. Final drop and replacement rules are not fully resolved; the final "
                u"grade is not fixed.");

    // A missing bonus weight and a weight of zero or less both leave out the whole bonus block,
    // including its note.
    if (const auto bonus = doubleValue(course, "bonus_weight"); bonus && *bonus > 0) {
        value.bonusLine = bilingualText(u"基础总评 ", u"Base course weight ") + percentText(course, "base_weight")
            + bilingualText(u" · 额外 Bonus 上限 ", u" · bonus cap ") + percentText(course, "bonus_weight");
        // Unknown allocation takes precedence: even if bonus_earned is present, it is not shown
        // while it is unclear where the bonus belongs.
        if (strictBoolValue(course, "bonus_allocation_unknown"))
            value.bonusNote = bilingualText(u"额外分归属尚未明确，未把含 Bonus 的总权重归一化。",
                                                     u"Bonus allocation is unclear. Total weight including bonus is not normalized.");
        else if (doubleValue(course, "bonus_earned"))
            value.bonusNote = bilingualText(u"已获得 Bonus：", u"Bonus earned: ") + percentText(course, "bonus_earned")
                + bilingualText(u"（单列，不减少基础剩余权重）", u" (listed separately; does not reduce remaining base weight)");
    }

    const Json canvas = objectMember(course, "official_canvas");
    const JsonList values = dictionaryArrayValue(canvas, "values");
    const QString status = stringValue(canvas, "status");
    // The flag stays true only in the two branches below that show a real Canvas score or grade.
    // The branches that merely explain an absence clear it.
    bool primary = true;
    QString canvasLine;
    // The order of these branches matters. A numeric score wins whatever the status says; a
    // displayed grade is tried next and needs the status to be available; the last two cases
    // separate Canvas refusing access from Canvas offering no usable summary.
    if (const auto score = doubleValue(canvas, "current_score")) {
        canvasLine = bilingualText(u"Canvas 显示成绩：", u"Canvas displayed score: ") + oneDecimalPercentText(*score);
        // Small gaps are not reported as a difference: 91.20 against 91.24 stays silent, while
        // 91.20 against 91.30 adds the note. The comparison also needs a calculated performance.
        if (performance && std::fabs(*performance - *score) > 0.05)
            value.canvasDiffers = bilingualText(u"Canvas 与课程大纲计算方式可能不同，请查看计算依据。",
                                                         u"Canvas and syllabus calculations may differ. Review the calculation evidence.");
    } else if (status == u"available" && !values.empty() && !stringValue(values.front(), "current_grade").isEmpty()) {
        canvasLine = bilingualText(u"Canvas 显示等级：", u"Canvas displayed grade: ") + stringValue(values.front(), "current_grade");
    } else if (status == u"unavailable") {
        primary = false;
        canvasLine = bilingualText(u"Canvas 汇总成绩暂不可访问；未将其当作 0 分。",
                         u"Canvas summary grades are unavailable; they are not treated as zero.");
    } else {
        primary = false;
        canvasLine = bilingualText(u"Canvas 未提供可用的课程汇总分；这不表示 0 分。",
                         u"Canvas provides no usable course summary score; this does not mean zero.");
    }
    value.canvasLine = canvasLine;
    value.canvasPrimary = primary;
    return value;
}

// Produces one group for each external source, in record order, and keeps a source even when it
// has no items. The clock supplies the time zone in which the last verification is written.
QList<ExternalGradeGroup> externalGradeGroups(const Json& course, const Clock& clock)
{
    const std::optional<std::int64_t> courseID = strictIntValue(member(course, "course_id"));
    const QString courseKey = courseID ? QString::number(*courseID) : QString();
    QList<ExternalGradeGroup> groups;
    for (const Json& source : dictionaryArrayValue(course, "external_grade_sources")) {
        const QString platform = stringValue(source, "source_platform");
        const JsonList items = dictionaryArrayValue(source, "items");
        qint64 published = 0;
        QList<ExternalGradeItem> rows;
        for (const Json& item : items) {
            // The comparison adds 1 or 0, so only items with the exact status graded count as
            // published. With five items of which three are graded, the count line reads "Read 5
            // items · 3 published".
            published += stringValue(item, "status") == u"graded";
            const Json* mapping = member(item, "mapping");
            // The null and type tests must come before the confidence is read, because an item may
            // have no mapping. Any confidence other than HIGH leaves the category line empty, so
            // an uncertain match is not presented as settled.
            const bool highMapping = mapping && mapping->is_object() && stringValue(*mapping, "confidence") == u"HIGH";
            rows.append(ExternalGradeItem{
                .title = stringValue(item, "title"),
                .scoreAndState = platformScoreText(item) + kDot + externalStateLabel(stringValue(item, "status")),
                .importLine = stringValue(item, "verification") == u"manual_import"
                    ? bilingualText(u"来源：本人手动导入 · 非平台自动核验",
                                    u"Source: your manual import · not automatically verified by the platform")
                    : QString(),
                .categoryLine =
                    highMapping ? bilingualText(u"分类：", u"Category: ") + stringValue(*mapping, "category_name") : QString()});
        }
        const std::optional<QDateTime> observed = parseDate(stringValue(source, "observed_at"));
        const QString n = QString::number(items.size());
        const QString m = QString::number(published);
        ExternalGradeGroup group;
        // The current size of the list serves as the position of this source, so the key has to be
        // built before the group is appended. For course 42 the second source, on platform P, gets
        // "externalGrades/42/1/P". Two sources on one platform thus keep separate keys, but a
        // change in their order changes the keys.
        group.expansionKey = QStringLiteral("externalGrades/") + courseKey + u'/' + QString::number(groups.size())
            + u'/' + platform;
        group.title = platform + kDot + englishGradeLabel(stringValue(source, "status_label"));
        group.note = englishGradeLabel(stringValue(source, "note"));
        if (observed)
            group.lastVerified = bilingualText(u"最近核验：", u"Last verified: ")
                + formatAcademicDate(*observed, clock.timeZone(), QStringLiteral("date")) + u' '
                + formatAcademicDate(*observed, clock.timeZone(), QStringLiteral("time"));
        group.countLine = bilingualText(QStringLiteral("读取 ") + n + QStringLiteral(" 项 · 已发布 ") + m + QStringLiteral(" 项"),
                                        QStringLiteral("Read ") + n + QStringLiteral(" items · ") + m + QStringLiteral(" published"));
        group.items = rows;
        // If the entry address is not accepted, visit keeps its default value and the group is
        // still added.
        if (const auto url = gradeLinkURL(stringValue(source, "entry_url")))
            group.visit = GradeLink{
                .title = bilingualText(u"到 ", u"Visit ") + platform + bilingualText(u" 核对最新成绩", u" to check the latest grades"),
                .url = url->toString(QUrl::FullyEncoded)};
        groups.append(group);
    }
    return groups;
}

// Of the arguments besides the course, syncDetails feeds only the coverage notice, flags only the
// state of the confirm button, clock only the external groups, and courseName only the spoken
// names.
CourseGradesContent courseGradesContent(const Json& course, const Json& syncDetails, const CourseGradeFlags& flags,
                                        const Clock& clock, const QString& courseName)
{
    CourseGradesContent content;
    content.heading = bilingualText(u"成绩", u"Grades");
    content.coverageNotice = gradeCoverageNotice(syncDetails, strictIntValue(member(course, "course_id")));
    content.overview = gradeOverviewValue(course);
    // Every open course has this panel: its name says whose performance it is.
    content.overview.panelName =
        spokenName({content.overview.panelTitle + u' ' + content.overview.panelValue, courseName});
    content.external = externalGradeGroups(course, clock);

    const qint64 n = classifiedCount(course);
    const qint64 m = reviewCount(course);
    content.classification =
        bilingualText(QStringLiteral("已自动分类：%1 项 · 需要确认：%2 项").arg(n).arg(m),
                      QStringLiteral("Automatically classified: %1 · needs review: %2").arg(n).arg(m));
    // With nothing to review, both the button and the message about missing categories stay empty.
    if (m > 0) {
        const JsonList categories = dictionaryArrayValue(course, "categories");
        // One category that needs no confirmation is enough to offer the button. For an empty list
        // any_of returns false, so a course without categories gets the message about reviewing
        // the syllabus.
        const bool offered = std::any_of(categories.begin(), categories.end(), [](const Json& category) {
            return !strictBoolValue(category, "needs_user_confirmation");
        });
        if (offered) {
            content.confirmButton =
                bilingualText(QStringLiteral("确认成绩分类 · %1 项").arg(m),
                              QStringLiteral("Confirm grade categories · ") + countPhrase(m, QStringLiteral("item"), QStringLiteral("items")));
            // While other work or a mapping save is running, the button keeps its text and is only
            // disabled.
            content.confirmEnabled = !flags.busy && !flags.savingGradeMapping;
        } else {
            content.noReliableCategories =
                bilingualText(u"未识别可靠评分类别，请先核验课程大纲。", u"No reliable grading categories identified. Review the syllabus first.");
        }
    }

    const Json partial = partialVisibility(course);
    for (const Json& entry : dictionaryArrayValue(partial, "missing_information")) {
        const QString text = englishGradeLabel(stringValue(entry, "text"));
        // The entry's own link comes first, followed by its further references. All of them carry
        // the same text as their component, which ties each link to this bullet when it is read
        // aloud.
        GradeMissingEntry missing{QStringLiteral("• ") + text, {namedGradeLink(entry, text, courseName)}};
        for (const Json& reference : dictionaryArrayValue(entry, "source_references"))
            missing.links.append(namedGradeLink(reference, text, courseName));
        content.missing.append(missing);
    }
    if (!content.missing.isEmpty()) {
        content.missingTitle = bilingualText(u"课程总评还缺哪些信息？", u"What is missing from the course total?");
        content.missingFooter =
            bilingualText(u"尚未到期、尚未评分的未来项目会单独列在成绩构成中，不当作数据错误。",
                u"Future items that are not due or graded are listed separately, not treated as data errors.");
    }

    const bool hasPerformance = doubleValue(course, "current_performance").has_value();
    content.explanationTitle = bilingualText(u"怎么算出来的？", u"How is this calculated?");
    QStringList sentences{
        bilingualText(u"成绩来源：Canvas 已公布分数，以及注明来源的已核验外部已发布分数。评分结构：Course Syllabus。",
            u"Scores come from published Canvas grades and verified, published external grades with source attribution. "
            u"Grading structure comes from the course syllabus."),
        bilingualText(u"类别已知表现 = 已公布分数合计 ÷ 对应满分合计。只表示已出分部分，不是课程总评。",
            u"Known category performance = total published points earned ÷ their total possible points. This covers only "
            u"published scores, not the course total."),
        bilingualText(u"分类依据可在单项中查看：Canvas 分组、Module、项目说明和大纲。迟交不重复扣分；未评分不当作 0。",
            u"Item evidence includes Canvas groups, modules, instructions, and the syllabus. Late penalties are not applied "
            u"twice; ungraded items are not zero."),
    };
    // These two sentences explain a calculated total, so they are added only when there is one.
    // The general sentences above apply either way.
    if (hasPerformance) {
        sentences.append(englishGradeLabel(stringValue(course, "formula")));
        sentences.append(englishGradeLabel(stringValue(course, "contribution_note")));
    }
    content.explanation = sentences;
    const JsonList categories = dictionaryArrayValue(course, "categories");
    for (const Json& category : categories) {
        GradeSourceBlock block = sourceBlock(stringValue(category, "name") + kDot + percentText(category, "category_weight"), category);
        // Replaces the link that sourceBlock made, which has no spoken name, with one naming the
        // category and the course.
        block.link = namedGradeLink(category, stringValue(category, "name"), courseName);
        content.explanationBlocks.append(block);
    }
    for (const Json& rule : dictionaryArrayValue(course, "conditional_rules")) {
        GradeSourceBlock block = sourceBlock(englishGradeLabel(stringValue(rule, "note")), rule);
        // The link is the source of the rule as its source states it; the
        // engine's note may only say how the rule was handled ("This rule was
        // already handled…"), which names no rule.
        const QString stated = block.sourceText.trimmed();
        // A rule without source text falls back to the block's title, so its link still has
        // something to tell it apart. Blank source text counts as none because it was trimmed
        // first.
        block.link = namedGradeLink(rule, stated.isEmpty() ? block.title : displayText(stated, kSpokenRuleLimit), courseName);
        content.explanationBlocks.append(block);
    }
    for (const Json& platform : dictionaryArrayValue(course, "external_platforms"))
        content.explanationBlocks.append(GradeSourceBlock{
            .title = stringValue(platform, "platform_name")
                + bilingualText(u"：需核验未同步的外部成绩。", u": unsynced external grades need verification."),
            .sourceText = {},
            .link = namedGradeLink(platform, stringValue(platform, "platform_name"), courseName),
            .note = {}});

    const JsonList schemes = dictionaryArrayValue(course, "schemes");
    for (const Json& scheme : schemes) {
        // The performance of a scheme sits in its result object. If that object is missing,
        // objectMember supplies an empty one, so the lookup in it does not touch a null pointer.
        GradeSourceBlock block = sourceBlock(stringValue(scheme, "name") + kDot + percentText(objectMember(scheme, "result"), "current_performance"), scheme);
        block.link = namedGradeLink(scheme, stringValue(scheme, "name"), courseName);
        block.note = englishGradeLabel(stringValue(scheme, "note"));
        content.schemes.append(block);
    }
    // The note comments on the list of schemes, so it is left out when that list is empty, even if
    // the record contains one.
    content.schemeNote = schemes.empty() ? QString() : englishGradeLabel(stringValue(course, "scheme_note"));

    const std::optional<std::int64_t> courseID = strictIntValue(member(course, "course_id"));
    for (const Json& category : categories) {
        // Passing hasPerformance keeps the categories in step with the overview: none states a
        // share of a total that the panel says cannot be calculated. For course 42, a category
        // with id 7 named Homework gets the key "gradeCategory/42/7/Homework"; it contains no
        // position, so reordering the categories does not affect it.
        GradeCategoryContent value = gradeCategoryValue(category, hasPerformance);
        // The category by identity, so it opens as the student left it
        // when a reload rebuilds the card.
        value.expansionKey = QStringLiteral("gradeCategory/") + (courseID ? QString::number(*courseID) : QString())
            + u'/' + stringValue(category, "id") + u'/' + stringValue(category, "name");
        content.categories.append(value);
    }
    content.breakdownTitle = categories.empty() ? QString() : bilingualText(u"成绩构成", u"Grade breakdown");

    // Picks up the items that no category claims, leaving out those with the status excluded. They
    // are passed as not dropped because the exclusion lists are kept by categories and these items
    // have none.
    for (const Json& item : dictionaryArrayValue(course, "items")) {
        if (stringValue(item, "category_id").isEmpty() && stringValue(item, "status") != u"excluded")
            content.uncategorized.append(gradeItemRow(item, false));
    }
    // The count is taken from the rows actually added, after filtering, so the heading matches the
    // list below it.
    content.uncategorizedTitle = content.uncategorized.isEmpty()
        ? QString()
        : bilingualText(u"未分类 / 待评分项目 · ", u"Uncategorized / ungraded items · ")
            + QString::number(content.uncategorized.size());
    return content;
}

} // namespace fw
