/*
 * Searches the cached Canvas data for the access code stated beside a connection's platform
 * address. The search ends early when writes are off or the reader is not generic. Otherwise it
 * gathers the course's assignments and the items under the cache's sources, keeps those from
 * official pages that mention the address, and collects the codes they state. One distinct code
 * gives a result; none or several give nothing. The session seed runs this search and carries a
 * code only when there is one.
 */
#include "platform_entry_discovery.h"

#include "core/project_documents.h"
#include "platform/bounded_file.h"
#include "core/write_gate.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace fw {
namespace {

constexpr qsizetype kLargestCanvasCache = 30'000'000;

QString itemText(const Json& item)
{
    return stringValue(item, "description") + u' ' + stringValue(item, "message") + u' ' + stringValue(item, "body");
}

} // namespace

std::optional<Json> platformEntryFromCanvasCache(const Json& connection, const ExternalRuntime& runtime)
{
    if (!dailyWritesEnabled(runtime.project) || stringValue(connection, "reader_kind") != u"generic")
        return std::nullopt;
    // The engine's cache: a regular file below 30,000,000 bytes. The bounded
    // reader's largest engine-file kind stops any read near that size.
    const BoundedRead read =
        readBoundedFile(QDir(runtime.project).filePath(QStringLiteral("cache/fast_cache.json")), FileKind::ScheduleFile);
    if (!read || read.bytes().size() >= kLargestCanvasCache)
        return std::nullopt;
    const std::optional<Json> cache = parseJsonObject(read.bytes());
    if (!cache)
        return std::nullopt;
    const Json* grades = member(*cache, "raw_grades");
    if (!grades || !grades->is_object())
        return std::nullopt;
    const Json* courseIDValue = member(connection, "course_id");
    // A missing or unusable course id becomes 0, so the lookup below asks for the key "0".
    const std::int64_t courseID = courseIDValue ? strictIntValue(courseIDValue).value_or(0) : 0;
    const Json* course = member(*grades, std::to_string(courseID));
    if (!course || !course->is_object())
        return std::nullopt;

    // Without an official context this set stays empty, and each candidate below is skipped.
    QSet<QString> officialPages;
    if (const Json* context = member(connection, "official_context"); context && context->is_array()) {
        for (const Json& page : *context)
            if (page.is_object())
                officialPages.insert(stringValue(page, "source_url"));
    }
    const QString entry = stringValue(connection, "platform_entry_url");

    JsonList candidates;
    if (const Json* assignments = member(*course, "assignments"); assignments && assignments->is_array())
        for (const Json& item : *assignments)
            if (item.is_object())
                candidates.push_back(item);
    // These items are gathered whatever their course; the official page check below narrows them.
    if (const Json* sources = member(*cache, "sources"); sources && sources->is_object())
        for (const Json& group : *sources)
            if (group.is_object())
                for (const Json& item : group)
                    if (item.is_object())
                        candidates.push_back(item);

    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression code(QStringLiteral(R"(access\s+code\s*:\s*([A-Za-z0-9_-]{4,64}))"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A set, so one code repeated in two items counts once, while "ab-12" and "AB-12" count as
    // two.
    QSet<QString> found;
    for (const Json& item : candidates) {
        if (!officialPages.contains(stringValue(item, "html_url")))
            continue;
        QString text = itemText(item);
        // Checked before the tags go, because an address inside a link's href would vanish with
        // its tag. The empty test is needed, as contains() is true for empty text.
        if (entry.isEmpty() || !text.contains(entry))
            continue;
        // A space for each tag keeps words apart, so a bold "Access code:" followed by plain
        // "ab-12" still matches and gives "ab-12".
        text.replace(tag, QStringLiteral(" "));
        const QRegularExpressionMatch match = code.match(text);
        if (match.hasMatch())
            found.insert(match.captured(1));
    }
    if (found.size() != 1)
        return std::nullopt;
    return Json{{"origin", stdStringValue(connection, "allowed_origin")}, {"code", found.begin()->toStdString()}};
}

Json genericEntrySeed(const Json& connection, const ExternalRuntime& runtime)
{
    Json seed{{"url", stdStringValue(connection, "entry_url")}, {"cookies", Json::array()}};
    if (std::optional<Json> challenge = platformEntryFromCanvasCache(connection, runtime))
        seed["access_challenge"] = std::move(*challenge);
    return seed;
}

} // namespace fw
