/*
 * Turns a category, a description and optional diagnostics into the feedback JSON. The caller
 * first takes the origin and, if wanted, the snapshot, then hands both to buildFeedbackDocument,
 * which copies the snapshot in unchanged. Reduction therefore happens earlier, source by source:
 * states, families and health codes outside the fixed lists become a fixed word, and identities
 * become keyed digests. One category table feeds the picker labels, the translations and the keys.
 */
#include "feedback_document.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/regex_search.h"
#include "core/store/whistle_store.h"
#include "feedback_redaction.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "core/translated_label.h"
#include "core/academic_sources.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSet>
#include <QSysInfo>

#include <array>

namespace fw {
namespace {

// The stored text is what callers pass around and what the document carries; the other two are
// looked up from it.
struct Category {
    QStringView stored;
    QStringView english;
    QStringView key;
};

// Row order is the order feedbackCategories returns. The count 9 is repeated in
// feedbackCategoryLabel, whose loop runs over this table, so a new row needs both counts raised or
// the loop writes past its array.
constexpr std::array<Category, 9> kCategories{{
    {u"漏了任务", u"Missing task", u"missing_task"},
    {u"截止日期错误", u"Incorrect deadline", u"deadline"},
    {u"完成/提交状态错误", u"Completion / submission state", u"completion"},
    {u"计分信息错误", u"Grading information", u"grading"},
    {u"课程/课表问题", u"Course / schedule", u"schedule"},
    {u"登录/同步问题", u"Login / sync", u"connection"},
    {u"外部平台问题", u"External platform", u"external"},
    {u"UI/体验", u"UI / experience", u"experience"},
    {u"其他", u"Other", u"other"},
}};

// The words are in lower case because feedbackSourceSummary lowers a state before looking it up;
// an entry with a capital would never match.
const QSet<QString>& acceptedStates()
{
    static const QSet<QString> states{
        QStringLiteral("covered"), QStringLiteral("covered_by_fallback"), QStringLiteral("covered_by_generic_reader"),
        QStringLiteral("connected"), QStringLiteral("discovered"), QStringLiteral("not_connected"),
        QStringLiteral("not_published"), QStringLiteral("known_not_connected"), QStringLiteral("connected_but_partial"),
        QStringLiteral("authentication_required"), QStringLiteral("auth_required"), QStringLiteral("expired"),
        QStringLiteral("consent_required"), QStringLiteral("unsupported"), QStringLiteral("unknown"),
        QStringLiteral("stale"), QStringLiteral("unresolved"), QStringLiteral("partial"),
        QStringLiteral("not_applicable"), QStringLiteral("error"), QStringLiteral("unavailable")};
    return states;
}

QString sourceFamily(const QString& source)
{
    static const QStringList families{
        QStringLiteral("Canvas"),     QStringLiteral("Gradescope"), QStringLiteral("WeBWorK"),
        QStringLiteral("Mathmatize"), QStringLiteral("Piazza"),     QStringLiteral("Crowdmark"),
        QStringLiteral("MarkUs"),     QStringLiteral("Git"),        QStringLiteral("SignUpGenius"),
        QStringLiteral("TeamUp")};
    // The first family found anywhere in the text wins, whatever its case, so list order matters
    // when a text names two. Only the family's own spelling is returned: "canvas quizzes" gives
    // "Canvas".
    for (const QString& family : families) {
        if (source.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QStringLiteral("其他学业来源");
}

// The Z in the format is literal text, so the conversion to UTC must come first: 16:00:05 at five
// hours behind UTC is written as 21:00:05Z.
QString utcSeconds(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

const QStringList& feedbackCategories()
{
    static const QStringList labels = [] {
        QStringList list;
        for (const Category& category : kCategories)
            list.append(category.stored.toString());
        return list;
    }();
    return labels;
}

QString feedbackCategoryLabel(const QString& category)
{
    static const std::array<LabelTranslation, 9> table = [] {
        std::array<LabelTranslation, 9> pairs;
        for (std::size_t i = 0; i < kCategories.size(); ++i)
            pairs[i] = {kCategories[i].stored, kCategories[i].english};
        return pairs;
    }();
    return translatedLabel(category, table);
}

QString feedbackCategoryKey(const QString& category)
{
    // Matches the stored label only; the English label of a category would fall through to
    // "other".
    for (const Category& entry : kCategories) {
        if (entry.stored == category)
            return entry.key.toString();
    }
    return QStringLiteral("other");
}

QString hourBucket(const QDateTime& date)
{
    // Minutes and seconds are literal zeros, so the hour is cut, not rounded: 21:47:10 UTC gives
    // 21:00:00Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH':00:00Z'"));
}

Json feedbackSourceSummary(const Json& source, const QString& salt)
{
    const QString code = stringValue(source, "course_code");
    const QString platform = stringValue(source, "source");
    Json summary = Json::object();
    // The whole code must fit the pattern. One letter outside ASCII or a 33rd character replaces
    // all of it with "omitted", never a shortened part.
    const bool plainCode = matchesWholeText(QStringLiteral("[A-Za-z0-9 ._-]{1,32}"), code);
    summary["course"] = (plainCode ? code : QStringLiteral("omitted")).toStdString();
    // The bars keep the parts apart: without them "AB" with "C" and "A" with "BC" would give one
    // identity. Changing the order or the separator changes every reference, so later reports
    // would no longer match earlier ones.
    const QByteArray identity = (code + QLatin1Char('|') + platform + QLatin1Char('|') + stringValue(source, "source_id")).toUtf8();
    const QByteArray digest = QMessageAuthenticationCode::hash(identity, salt.toUtf8(), QCryptographicHash::Sha256);
    // Keeps 12 of the 32 digest bytes, written as 24 hexadecimal digits.
    summary["source_reference"] = QString::fromLatin1(digest.left(12).toHex()).toStdString();
    summary["source_family"] = sourceFamily(platform).toStdString();
    for (const char* key : {"task_state", "grade_state", "connection_state"}) {
        const QString state = stringValue(source, key).toLower();
        summary[key] = (acceptedStates().contains(state) ? state : QStringLiteral("unknown")).toStdString();
    }
    for (const char* key : {"last_successful_check", "last_verified_at", "last_checked_at"}) {
        const QString text = stringValue(source, key);
        if (text.isEmpty())
            continue;
        // The time is parsed and written anew, so the source's own text never reaches the summary.
        // An empty or unreadable time leaves its key out.
        if (const std::optional<QDateTime> date = parseISODate(text))
            summary[key] = utcSeconds(*date).toStdString();
    }
    return summary;
}

Json feedbackDiagnosticSnapshot(const WhistleStore& store, const QString& salt)
{
    // Compared as written, unlike the source states: a code in lower case would be reported as
    // UNKNOWN.
    static const QStringList healthCodes{QStringLiteral("SYNCING"), QStringLiteral("READY"),
                                         QStringLiteral("READY_WITH_LIMITATIONS"), QStringLiteral("HEALTHY"),
                                         QStringLiteral("PARTIAL"), QStringLiteral("STALE"),
                                         QStringLiteral("OFFLINE"), QStringLiteral("ERROR")};
    const SyncPresentation& sync = *store.syncPresentation();
    const Json* coverage = member(sync.details(), "task_source_coverage");
    Json sources = Json::array();
    // Coverage that is absent or not an object is replaced with an empty object, so the source
    // lookup still gets an object to read.
    for (const Json& source : allAcademicSources(coverage && coverage->is_object() ? *coverage : Json::object()))
        sources.push_back(feedbackSourceSummary(source, salt));
    const QString code = sync.syncStateCode();
    Json snapshot = Json::object();
    snapshot["sources"] = std::move(sources);
    snapshot["sync_health"] = (healthCodes.contains(code) ? code : QStringLiteral("UNKNOWN")).toStdString();
    // Records only that the data could not be read, as a fixed code; the error itself stays out of
    // the report.
    snapshot["recent_errors"] = store.dataError() ? Json::array({"local_snapshot_unavailable"}) : Json::array();
    snapshot["performance"] = Json{{"snapshot_build_count", store.snapshotBuildCount()},
                                   {"snapshot_apply_count", store.snapshotApplyCount()}};
    return snapshot;
}

FeedbackOrigin currentFeedbackOrigin()
{
    const QString version = Bundle::infoString("CFBundleShortVersionString");
    const QString build = Bundle::infoString("CFBundleVersion");
    // The values fill FeedbackOrigin by position, so their order must follow its fields: version,
    // build, system, now.
    return {version.isEmpty() ? QStringLiteral("development") : version,
            build.isEmpty() ? QStringLiteral("unknown") : build, QSysInfo::prettyProductName(),
            Clock::current().now()};
}

Json buildFeedbackDocument(const QString& category, const QString& description, const Json* diagnostics,
                           const FeedbackOrigin& origin)
{
    Json document = Json::object();
    document["schema"] = "feedback-1";
    document["product"] = "Fernwhistle Beta";
    document["version"] = origin.version.toStdString();
    document["build"] = origin.build.toStdString();
    // The key keeps the name the report format was first given.
    document["macOS"] = origin.system.toStdString();
    document["timestamp"] = utcSeconds(origin.now).toStdString();
    document["category"] = (feedbackCategories().contains(category) ? category : QStringLiteral("其他")).toStdString();
    // Only the description is redacted here. Diagnostics go in as given, so they must already be
    // reduced, as feedbackDiagnosticSnapshot does.
    document["description"] = redactFeedbackText(description).toStdString();
    if (diagnostics)
        document["diagnostics"] = *diagnostics;
    return document;
}

} // namespace fw
