/*
 * Decides how far the known task sources can be relied on and puts the answer into words.
 * taskCoverageSummary takes the coverage document out of the sync details, checks its expiry,
 * picks the records of one course or of all, counts the sources still pending and from these fills
 * the title, the course entries and the notices. The steps in between pass pointers into the
 * caller's JSON, so that document must stay alive and unchanged while they are in use. The label
 * functions at the end stand apart and turn stored codes into interface text.
 */
#include "coverage_texts.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "core/label_table.h"

namespace fw {

// A count of 1 with "source unverified" and "sources unverified" gives "1 source unverified"; 0
// gives "0 sources unverified".
QString countPhrase(qint64 count, const QString& singular, const QString& plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

bool isVerifiedTaskState(const QString& state)
{
    return state == u"covered" || state == u"covered_by_fallback" || state == u"covered_by_generic_reader";
}

// The pointers refer to elements inside the record, so they dangle once the record is destroyed or
// its source array changes. Do not pass a temporary.
std::vector<const Json*> taskRelevantSources(const Json& record)
{
    std::vector<const Json*> relevant;
    for (const Json& source : dictionaryArrayRef(record, "academic_sources")) {
        if (strictBoolValue(member(source, "task_relevant")))
            relevant.push_back(&source);
    }
    return relevant;
}

bool isTaskCoverageComplete(const std::optional<Json>& record, bool fresh, int attentionLevel)
{
    if (!record || !fresh || attentionLevel > 2)
        return false;
    if (stringValue(*record, "task_coverage_confidence") != u"COMPLETE")
        return false;
    const std::vector<const Json*> relevant = taskRelevantSources(*record);
    // std::all_of is true for an empty range, so without this test a course with no task-relevant
    // source would count as complete.
    if (relevant.empty())
        return false;
    return std::all_of(relevant.begin(), relevant.end(),
                       [](const Json* source) { return isVerifiedTaskState(stringValue(*source, "task_state")); });
}

// The result is a reference into the details, or to one shared empty object. That object is static
// so the reference stays valid after the return.
const Json& taskSourceCoverage(const Json& details)
{
    static const Json none = Json::object();
    const Json* coverage = member(details, "task_source_coverage");
    return coverage && coverage->is_object() ? *coverage : none;
}

bool isCoverageFresh(const Json& coverage, const QDateTime& now)
{
    // Absent or unparseable counts as the distant past: expired.
    const std::optional<QDateTime> validUntil = parseDate(stringValue(coverage, "valid_until"));
    // The instant of expiry itself still counts as fresh: valid until 10:00 holds at 10:00 and has
    // lapsed one second later.
    return validUntil && !(*validUntil < now);
}

QString coverageSourceName(const Json& source)
{
    const QString name = stringValue(source, "display_name");
    return name.isEmpty() ? stringValue(source, "source") : name;
}

namespace {

// What remains of the relevant sources once the verified ones are taken out. A source in state
// "stale", or in a state unknown here, stays pending.
std::vector<const Json*> pendingSources(const Json& record)
{
    std::vector<const Json*> pending;
    for (const Json* source : taskRelevantSources(record)) {
        if (!isVerifiedTaskState(stringValue(*source, "task_state")))
            pending.push_back(source);
    }
    return pending;
}

// The first condition that holds picks the title, so the most urgent fact hides the others: with 2
// sources needing attention and 5 unverified, only the 2 are mentioned. The count of unidentified
// sources is used only for all courses, and coverageComplete only for a single one.
QString disclosureTitle(std::optional<std::int64_t> courseID, qsizetype attentionCount, qsizetype unverifiedCount,
                        std::int64_t unknownCount, bool coverageComplete)
{
    if (attentionCount >= 1) {
        const QString n = QString::number(attentionCount);
        return bilingualText(n + QStringLiteral(" 个重要来源需要确认 · 查看"),
                             countPhrase(attentionCount, QStringLiteral("important source needs review · view"),
                                         QStringLiteral("important sources need review · view")));
    }
    if (!courseID) {
        if (unverifiedCount >= 1)
            return bilingualText(QStringLiteral("还有 ") + QString::number(unverifiedCount)
                                     + QStringLiteral(" 个任务来源待核验 · 查看"),
                                 countPhrase(unverifiedCount, QStringLiteral("task source remains unverified · view"),
                                             QStringLiteral("task sources remain unverified · view")));
        if (unknownCount >= 1)
            return bilingualText(QString::number(unknownCount) + QStringLiteral(" 个来源用途待识别 · 查看"),
                                 QString::number(unknownCount) + QStringLiteral(" source purposes unidentified · view"));
        return bilingualText(QStringLiteral("任务来源等待核验 · 查看"), QStringLiteral("Task sources await verification · view"));
    }
    // Pending sources are tested before completeness, so the verified title cannot appear while
    // any record of the course still has one.
    if (unverifiedCount >= 1)
        return bilingualText(QString::number(unverifiedCount) + QStringLiteral(" 个来源待核验"),
                             countPhrase(unverifiedCount, QStringLiteral("source unverified"),
                                         QStringLiteral("sources unverified")));
    if (coverageComplete)
        return bilingualText(QStringLiteral("任务来源已核验"), QStringLiteral("Task sources verified"));
    return bilingualText(QStringLiteral("任务来源等待核验"), QStringLiteral("Task sources await verification"));
}

// The course's coverage records, or every course's, read in place: the
// status may list many thousand courses, and the summary is made on every
// change of the sync.
std::vector<const Json*> recordsForCourseID(const Json& coverage, std::optional<std::int64_t> courseID)
{
    std::vector<const Json*> rows;
    for (const Json& record : dictionaryArrayRef(coverage, "courses")) {
        // Without a course id every record matches. With one, a record whose own id is missing or
        // not an integer compares as an empty optional and is left out.
        if (!courseID || strictIntValue(member(record, "course_id")) == courseID)
            rows.push_back(&record);
    }
    return rows;
}

} // namespace

// Everything but the counts and the first course record is read in place. An empty task list gets
// its title and detail whichever path follows, since those are set before the early return.
TaskCoverageSummary taskCoverageSummary(const Json& details, std::optional<std::int64_t> courseID, bool empty,
                                        bool syncReady, int attentionLevel, qsizetype attentionCount,
                                        const QDateTime& now)
{
    const Json& coverage = taskSourceCoverage(details);
    const bool fresh = isCoverageFresh(coverage, now);
    // All three must hold: the document has not expired, it declares itself COMPLETE, and the sync
    // is ready. The strongest statements below, that nothing is required today and that all known
    // sources are verified, depend on this value.
    const bool headerComplete = fresh && stringValue(coverage, "task_coverage_confidence") == u"COMPLETE" && syncReady;
    const std::vector<const Json*> rows = recordsForCourseID(coverage, courseID);
    // Judged from the first matching record and used only when a course was asked for. No record
    // gives nullopt, which is never complete.
    const bool coverageComplete = isTaskCoverageComplete(
        rows.empty() ? std::nullopt : std::optional<Json>(*rows.front()), fresh, attentionLevel);
    // Counted over all matching records, not just the ones shown, so the number in the title stays
    // right when the course list is cut short. Two courses with 2 and 3 pending sources give 5.
    qsizetype unverifiedCount = 0;
    for (const Json* record : rows)
        unverifiedCount += static_cast<qsizetype>(pendingSources(*record).size());
    // This is the document's own total; the loop below reads a field of the same name from each
    // course record. A missing or mistyped total counts as 0.
    const std::int64_t unknownCount = strictIntValue(member(coverage, "unknown_source_count")).value_or(0);

    TaskCoverageSummary summary;
    if (empty) {
        // The wording about today is used only when the header is complete; otherwise the title
        // limits itself to the sources verified so far.
        summary.emptyTitle = headerComplete
            ? bilingualText(QStringLiteral("今天目前没有必须处理的事项"), QStringLiteral("No currently required tasks today"))
            : bilingualText(QStringLiteral("当前已核验来源中没有必须处理的事项"),
                            QStringLiteral("No required tasks in currently verified sources"));
        summary.emptyDetail = bilingualText(QStringLiteral("结论限于当前已知来源，未来任务列在下方。"),
                                            QStringLiteral("This only covers currently known sources. Future tasks are listed below."));
    }
    // Ends here with no title, courses or expiry notice. The last could not apply anyway, because
    // headerComplete already requires a fresh document.
    if (!courseID && headerComplete) {
        summary.verifiedLine = bilingualText(QStringLiteral("任务来源已全部核验（当前已知）"),
                                             QStringLiteral("All currently known task sources verified"));
        return summary;
    }
    summary.disclosureTitle = disclosureTitle(courseID, attentionCount, unverifiedCount, unknownCount, coverageComplete);
    summary.disclosureTone = attentionCount >= 1 ? Tone::Orange : Tone::Secondary;
    // The limit is compared with the entries built so far, so a course skipped below takes up no
    // place.
    for (const Json* row : rows) {
        // A view lays out the first courses only; a status of many thousand
        // courses would otherwise build them all for every task list.
        if (summary.courses.size() >= kDisplayRowLimit)
            break;
        const Json& record = *row;
        // A single course lists all its task-relevant sources, verified ones included, while the
        // list for all courses shows only what is pending. With one source "covered" and one
        // "stale", the first shows both and the second only the stale one.
        const std::vector<const Json*> shown = courseID ? taskRelevantSources(record) : pendingSources(record);
        const bool newSources = strictIntValue(member(record, "unknown_source_count")).value_or(0) >= 1;
        // Across all courses, one with nothing pending and no new sources is left out. A single
        // requested course keeps its entry even then.
        if (!courseID && pendingSources(record).empty() && !newSources)
            continue;
        TaskCoverageSummary::CourseEntry entry;
        entry.courseCode = stringValue(record, "course_code");
        // The name falls back to the source's key when it has no display name. The source document
        // is copied into the line, so the summary does not depend on the details staying alive.
        for (const Json* source : shown)
            entry.sources.append({coverageSourceName(*source), stringValue(*source, "reason"), *source});
        if (newSources)
            entry.newSourcesNotice = bilingualText(QStringLiteral("有新来源待识别；学业来源详情见设置。"),
                                                   QStringLiteral("New sources need identification. Review academic sources in Settings."));
        summary.courses.append(entry);
    }
    // The notice is added beside the courses and does not replace them, so an expired check still
    // shows what was known.
    if (!fresh)
        summary.expiryNotice = bilingualText(QStringLiteral("最近核验已过期，等待同步更新。已知任务仍保留。"),
                                             QStringLiteral("Verification has expired and awaits a fresh sync. Known tasks are retained."));
    return summary;
}

namespace {

// The course's task or grade coverage confidence.
constexpr LabelEntry kConfidences[] = {
    {u"COMPLETE", u"完整（当前已知来源）", u"Complete for currently known sources"},
    {u"PARTIAL", u"部分", u"Partial"},
};

// A source's connection or coverage "state".
constexpr LabelEntry kSourceStates[] = {
    {u"covered", u"已核验", u"Verified"},
    {u"covered_by_generic_reader", u"已核验", u"Verified"},
    {u"covered_by_fallback", u"已有替代来源", u"Covered by an alternative source"},
    {u"connected", u"已连接", u"Connected"},
    {u"connected_but_partial", u"已连接 · 部分信息待核验", u"Connected · some information unverified"},
    {u"not_connected", u"待连接", u"Not connected"},
    {u"unsupported", u"尚未覆盖", u"Not covered yet"},
    {u"not_published", u"本课程尚未发布或不可见", u"Not published or visible for this course"},
    {u"authentication_required", u"需要恢复连接", u"Reconnect required"},
    {u"consent_required", u"需要本人确认条款", u"Your consent is required"},
    {u"course_context_required", u"已登录 · 课程内容尚未确认", u"Signed in · course content unverified"},
    {u"unresolved", u"当前无法自动核验", u"Cannot verify automatically"},
    {u"stale", u"等待更新", u"Awaiting an update"},
    {u"unavailable", u"暂不可用", u"Unavailable"},
    {u"connecting", u"正在连接", u"Connecting"},
    {u"not_applicable", u"本课程不使用", u"Not used by this course"},
    {u"unknown", u"待识别", u"Needs identification"},
};

} // namespace

QString confidenceLabel(const QString& value)
{
    // "UNKNOWN", any other value and an absent one all read as unverified.
    return labelFor(kConfidences, value).value_or(bilingualText(QStringLiteral("待核验"), QStringLiteral("Unverified")));
}

// A state missing from the table reads as merely discovered, so a new state never passes for
// verified or connected.
QString sourceStateLabel(const QString& value)
{
    return labelFor(kSourceStates, value).value_or(bilingualText(QStringLiteral("已发现"), QStringLiteral("Discovered")));
}

// Matching is exact and case-sensitive, and the first entry wins if a key occurs twice. The result
// has the same length and order as the input, with repeated texts kept.
QStringList substituteFromTable(const QStringList& texts, const QList<QPair<QString, QString>>& table)
{
    QStringList result;
    for (const QString& text : texts) {
        auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == text; });
        result.append(found == table.end() ? text : found->second);
    }
    return result;
}

QString sourcePurposeText(const Json& source)
{
    // Built on each call because the labels follow the interface language; a static table would
    // keep the language of its first use.
    const QList<QPair<QString, QString>> table = {
        {QStringLiteral("TASK_CRITICAL"), bilingualText(QStringLiteral("任务与提交"), QStringLiteral("Tasks and submission"))},
        {QStringLiteral("GRADE_SOURCE"), bilingualText(QStringLiteral("成绩"), QStringLiteral("Grades"))},
        {QStringLiteral("COMMUNICATION"), bilingualText(QStringLiteral("讨论与交流"), QStringLiteral("Discussion"))},
        {QStringLiteral("CONTENT_SOURCE"), bilingualText(QStringLiteral("课程资料"), QStringLiteral("Course content"))},
        {QStringLiteral("ENRICHMENT"), bilingualText(QStringLiteral("辅助信息"), QStringLiteral("Supporting information"))},
        {QStringLiteral("UNKNOWN"), bilingualText(QStringLiteral("用途待识别"), QStringLiteral("Purpose unidentified"))},
    };
    // If "types" cannot be read as a list of strings, the result is an empty text. The types
    // "GRADE_SOURCE" and "LAB" give "Grades · LAB" in English.
    const QStringList types = stringArrayValue(source, "types").value_or(QStringList());
    return substituteFromTable(types, table).join(QStringLiteral(" · "));
}

} // namespace fw
