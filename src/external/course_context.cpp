#include "course_context.h"

#include "browser_identity.h"
#include "connection_rules.h"
#include "official_launch_receipt.h"
#include "platform_rules.h"

#include "core/academic_dates.h"
#include "core/exact_seconds.h"
#include "core/regex_search.h"
#include "platform/clock.h"

#include <QSet>

namespace fw {
namespace {

const QStringList kBlockingVerdicts{QStringLiteral("AUTH_REQUIRED"), QStringLiteral("MFA_REQUIRED"),
                                    QStringLiteral("CAPTCHA_REQUIRED"), QStringLiteral("CONSENT_REQUIRED"),
                                    QStringLiteral("LAUNCH_EXPIRED")};

Json result(const char* name)
{
    return Json{{"result", name}};
}

QSet<QString> allMatches(const QString& pattern, const QString& text)
{
    QSet<QString> found;
    for (const RegexMatch& match : regexMatches(pattern, text))
        found.insert(matchGroupText(text, match, 0));
    return found;
}

QSet<QString> seasonsIn(const QString& text)
{
    QSet<QString> found;
    const QString lower = text.toLower();
    for (const char* season : {"fall", "winter", "spring", "summer"}) {
        if (lower.contains(QLatin1String(season)))
            found.insert(QLatin1String(season));
    }
    return found;
}

std::optional<std::int64_t> integerOnly(const Json& document, std::string_view key)
{
    return strictIntValue(member(document, key));
}

QStringList textList(const Json& document, std::string_view key)
{
    QStringList texts;
    const Json* value = member(document, key);
    if (!value || !value->is_array())
        return texts;
    for (const Json& entry : *value) {
        if (entry.is_string())
            texts.push_back(QString::fromStdString(entry.get<std::string>()));
    }
    return texts;
}

} // namespace

QString normalizedCourseCode(const QString& text)
{
    const auto matches = regexMatches(QStringLiteral("[A-Za-z]{2,6}\\s*[0-9]{3}(?![0-9])"), text);
    if (matches.empty())
        return {};
    QString code = matchGroupText(text, matches.front(), 0);
    QString compact;
    for (const QChar c : code) {
        if (!c.isSpace())
            compact += c;
    }
    return compact.toUpper();
}

Json courseContextScope(const Json& connection)
{
    return dictionaryValue(connection, "course_context_scope");
}

std::optional<QUrl> stableReferenceURL(const QString& text, const Json& connection)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty() || url.toString(QUrl::FullyEncoded).size() > 600 || text.size() > 600)
        return std::nullopt;
    const auto origin = httpsOrigin(text);
    if (!origin || *origin != stringValue(connection, "allowed_origin"))
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QLatin1String("/"))
        return std::nullopt;
    if (!isSafePlatformPath(url))
        return std::nullopt;
    if (matchesPattern(QStringLiteral("(?:^|[/_-])(?:auth|oauth|saml|sso|login|logout|callback|token|session|nonce|"
                                      "state|instructor|admin|attempt|quiz|assessment|new|edit)(?:$|[/_-])"),
                       path, RegexCaseInsensitive))
        return std::nullopt;
    if (matchesPattern(QStringLiteral("[A-Za-z0-9_-]{80,}"), path))
        return std::nullopt;
    return url;
}

QStringList stableReferenceURLs(const JsonList& rows, const Json& connection)
{
    QStringList texts;
    for (const Json& row : rows) {
        if (const auto url = stableReferenceURL(stringValue(row, "reference"), connection))
            texts.push_back(url->toString(QUrl::FullyEncoded));
    }
    return texts;
}

JsonList rowsWithCourseCode(const JsonList& rows, const QString& code)
{
    JsonList kept;
    for (const Json& row : rows) {
        if (textList(row, "course_codes").contains(code))
            kept.push_back(row);
    }
    return kept;
}

bool academicTermsConflict(const QString& text, const QString& term)
{
    const QString yearPattern = QStringLiteral("20[0-9]{2}");
    const QSet<QString> textYears = allMatches(yearPattern, text);
    const QSet<QString> termYears = allMatches(yearPattern, term);
    if (!textYears.isEmpty() && !termYears.isEmpty() && !textYears.intersects(termYears))
        return true;
    const QSet<QString> textSeasons = seasonsIn(text);
    const QSet<QString> termSeasons = seasonsIn(term);
    return !textSeasons.isEmpty() && !termSeasons.isEmpty() && !textSeasons.intersects(termSeasons);
}

JsonList rowsMatchingContextReference(const JsonList& rows, const Json& receipt, const Json& connection)
{
    const QString reference = stringValue(receipt, "context_reference");
    const QString term = stringValue(courseContextScope(connection), "academic_term");
    JsonList kept;
    for (const Json& row : rows) {
        if (stringValue(row, "reference") == reference && strictBoolValue(member(row, "safe_link"))
            && !academicTermsConflict(stringValue(row, "label"), term))
            kept.push_back(row);
    }
    return kept;
}

std::optional<QString> courseContextReceiptKey(const Json& connection)
{
    const std::optional<QString> connectionID = genericReaderConnectionID(connection);
    if (!connectionID)
        return std::nullopt;
    const QString& id = *connectionID;
    const Json scope = courseContextScope(connection);
    const QString institution = stringValue(scope, "institution");
    const QString term = stringValue(scope, "academic_term");
    if (institution.isEmpty() || term.isEmpty())
        return std::nullopt;
    if (normalizedCourseCode(stringValue(connection, "course_code")).isEmpty())
        return std::nullopt;
    const auto courseID = integerOnly(connection, "course_id");
    if (integerOnly(scope, "course_id") != courseID)
        return std::nullopt;
    const QString contractID = stringValue(officialLaunchContract(connection), "id");
    if (contractID.isEmpty())
        return std::nullopt;
    const QStringList parts{id,
                            QString::number(courseID.value_or(0)),
                            institution,
                            term,
                            contractID,
                            stringValue(connection, "allowed_origin"),
                            academicProfileIdentifierText(connection)};
    return sha256Hex(parts.join(QLatin1Char('|')).toUtf8());
}

bool isUsableCourseContextReceipt(const Json& receipt, const Json& connection, const QDateTime& now)
{
    const auto key = courseContextReceiptKey(connection);
    if (!key || *key != stringValue(receipt, "scope_key"))
        return false;
    const Json* schema = member(receipt, "schema_version");
    if (!schema || !schema->is_number_integer() || strictIntValue(schema) != 1)
        return false;
    if (stringValue(receipt, "state") != QLatin1String("VERIFIED"))
        return false;
    if (stringValue(receipt, "source_id") != stringValue(connection, "id"))
        return false;
    if (stringValue(receipt, "verified_course_code") != normalizedCourseCode(stringValue(connection, "course_code")))
        return false;
    if (!stableReferenceURL(stringValue(receipt, "context_reference"), connection))
        return false;
    const auto verified = parseDate(stringValue(receipt, "last_verified_at"));
    if (!verified || *verified > now.addSecs(60) || secondsBetween(*verified, now) > 2592000)
        return false;
    const Json* count = member(receipt, "stable_observation_count");
    return count && count->is_number_integer() && strictIntValue(count).value_or(0) >= 2;
}

Json resolveCourseContext(const Json& probe, const Json& connection, const Json& storedReceipt,
                          bool officialLaunchObserved)
{
    const QString auth = stringValue(probe, "auth");
    if (kBlockingVerdicts.contains(auth))
        return Json{{"result", auth.toStdString()}};
    if (strictBoolValue(member(probe, "unsafe_context")))
        return result("UNSAFE");
    const QString code = normalizedCourseCode(stringValue(connection, "course_code"));
    if (stringValue(probe, "page_kind") == QLatin1String("COURSE_DIRECTORY")) {
        const JsonList rows = rowsWithCourseCode(dictionaryArrayValue(probe, "course_links"), code);
        const QStringList references = stableReferenceURLs(rows, connection);
        if (QSet<QString>(references.begin(), references.end()).size() >= 2)
            return result("AMBIGUOUS");
        if (!isUsableCourseContextReceipt(storedReceipt, connection, Clock::current().now())) {
            if (rows.empty() && strictBoolValue(member(probe, "list_complete")))
                return result("COURSE_NOT_FOUND");
            return result("COURSE_LIST");
        }
        const JsonList matches = rowsMatchingContextReference(rows, storedReceipt, connection);
        QSet<QString> distinct;
        for (const Json& match : matches)
            distinct.insert(stringValue(match, "reference"));
        if (distinct.size() == 1)
            return Json{{"result", "SELECT_VERIFIED_COURSE"}, {"reference", stdStringValue(matches.front(), "reference")}};
        return Json{{"result", "PROBE_VERIFIED_REFERENCE"},
                    {"reference", stdStringValue(storedReceipt, "context_reference")}};
    }
    const QStringList visible = textList(probe, "visible_course_codes");
    if (visible.contains(code) && visible.size() >= 2)
        return result("AMBIGUOUS");
    if (!visible.isEmpty() && !visible.contains(code))
        return result("COURSE_MISMATCH");
    if (strictBoolValue(member(probe, "reference_has_transient")))
        return result("FAILED");
    if (visible != QStringList{code})
        return result("FAILED");
    QString label;
    bool found = false;
    for (const QString& candidate : textList(probe, "course_labels")) {
        if (normalizedCourseCode(candidate) == code) {
            label = candidate;
            found = true;
            break;
        }
    }
    if (!found)
        return result("FAILED");
    if (academicTermsConflict(label, stringValue(courseContextScope(connection), "academic_term")))
        return result("FAILED");
    if (!stableReferenceURL(stringValue(probe, "reference"), connection))
        return result("FAILED");
    if (auth == QLatin1String("VALID") || officialLaunchObserved)
        return Json{{"result", "VERIFIED_COURSE_CONTEXT"},
                    {"label", label.toStdString()},
                    {"reference", stdStringValue(probe, "reference")}};
    return result("OFFICIAL_RELAUNCH_REQUIRED");
}

QString courseContextAuthState(const QString& auth, bool requiresCanvasSession, bool officialLaunchObserved)
{
    if (kBlockingVerdicts.contains(auth))
        return QStringLiteral("UNVERIFIED");
    if (auth == QLatin1String("VALID") || officialLaunchObserved)
        return QStringLiteral("VALID");
    if (requiresCanvasSession)
        return QStringLiteral("UNVERIFIED");
    return QStringLiteral("PUBLIC_RESOURCE");
}

std::optional<QString> platformRouteReference(const std::optional<QUrl>& address, const Json& connection)
{
    if (!address)
        return std::nullopt;
    const QString text = address->toString(QUrl::FullyEncoded);
    if (!stableReferenceURL(text, connection))
        return std::nullopt;
    const QString code = normalizedCourseCode(stringValue(connection, "course_code"));
    const QString path = address->path(QUrl::FullyDecoded);
    if (!code.isEmpty() && path.toUpper().contains(code))
        return text;
    if (matchesPattern(QStringLiteral("^/(?:student/)?courses/?$"), path))
        return text;
    return std::nullopt;
}

} // namespace fw
