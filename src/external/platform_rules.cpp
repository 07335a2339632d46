/*
 * Decides which addresses belong to a connection's platform and puts together the scripts run on
 * its pages. The address checks build on each other: the origin is settled first, then the course
 * path or, for a generic connection, the absence of action words. The restore script is made only
 * for a page that passes those checks. Scripts come from templates whose placeholder words are
 * replaced by text; those naming the practice hosts are kept and rebuilt when the host list
 * changes.
 */
#include "platform_rules.h"

#include "connection_rules.h"
#include "platform_hosts.h"
#include "script_templates.h"

#include "core/regex_search.h"

#include <QMutex>
#include <QStringDecoder>
#include <QUuid>

namespace fw {
namespace {

bool isHttpsWithHost(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userName().isEmpty()
        && url.password().isEmpty() && !url.host().isEmpty();
}

// QUrl lower-cases the scheme; the rules compare the scheme as written.
bool writtenHttps(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).startsWith(QLatin1String("https:"));
}

QString host(const QUrl& url)
{
    return url.host(QUrl::FullyDecoded).toLower();
}

QString percentDecoded(const QByteArray& encoded, bool* ok)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is turned into a QString, so the text must be
    // stored before the error flag is read.
    QString text = decoder.decode(bytes);
    *ok = !decoder.hasError();
    return text;
}

// The result is also a valid JavaScript array literal, such as ["a","b"], so it can replace a
// placeholder in a script directly.
QString jsonArrayText(const QStringList& texts)
{
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return QString::fromStdString(array.dump());
}

} // namespace

Json dictionaryValue(const Json& document, std::string_view key)
{
    return objectValue(document, key);
}

bool isAllowedPlatformOrigin(const QUrl& url, const Json& connection)
{
    if (!isHttpsWithHost(url) || !writtenHttps(url))
        return false;
    if (stringValue(connection, "reader_kind") == QLatin1String("generic")) {
        const auto origin = httpsOrigin(url.toString(QUrl::FullyEncoded));
        return origin && *origin == stringValue(connection, "allowed_origin");
    }
    const QString platform = stringValue(connection, "source_platform");
    // The lists are matched whole, so a subdomain that is not listed is refused.
    if (platform == QLatin1String("Gradescope"))
        return platformHosts().gradescope.contains(host(url));
    if (platform == QLatin1String("Mathmatize"))
        return platformHosts().practice.contains(host(url));
    for (const Json& reference : dictionaryArrayValue(connection, "source_references")) {
        const QUrl tool(stringValue(reference, "external_tool_url"), QUrl::StrictMode);
        if (tool.isValid() && !tool.host().isEmpty() && host(tool) == host(url))
            return true;
    }
    return false;
}

bool isSafePlatformPath(const QUrl& url)
{
    bool ok = false;
    // Decoding comes before the match, so an action word written with percent escapes is still
    // seen. The question mark keeps the path's last word apart from the query's first.
    QString text = percentDecoded(url.path(QUrl::FullyEncoded).toUtf8() + '?'
                                      + url.query(QUrl::FullyEncoded).toUtf8(),
                                  &ok);
    if (!ok)
        text = url.path(QUrl::FullyDecoded);
    // A word counts only between separators or at an end: "/course_start" and "?action=delete" are
    // refused, while "/starter" passes because "start" runs on into another letter.
    return !matchesPattern(
        QStringLiteral("(^|[/_?&= -])(submit|delete|edit|register|enroll|join|accept|book|reserve|start|attempt|"
                       "reset|logout|instructor|admin)($|[/_?&= -])"),
        text, RegexCaseInsensitive);
}

bool isConnectionPlatformPage(const QUrl& url, const Json& connection)
{
    if (!isAllowedPlatformOrigin(url, connection))
        return false;
    if (stringValue(connection, "reader_kind") == QLatin1String("generic"))
        return isSafePlatformPath(url);
    const QString course = stringValue(connection, "external_course");
    // With no course recorded, each page on the allowed origin counts as the connection's.
    if (course.isEmpty())
        return true;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString platform = stringValue(connection, "source_platform");
    if (platform == QLatin1String("Mathmatize"))
        return path == QStringLiteral("/c/") + course || path == QStringLiteral("/c/") + course + QLatin1Char('/');
    if (platform == QLatin1String("Gradescope"))
        return path == QStringLiteral("/courses/") + course
            || path == QStringLiteral("/courses/") + course + QLatin1Char('/');
    // Other platforms take the WeBWorK layout. The slash after the prefix matters: for course
    // "math1", "/webwork2/math1/hw" passes but "/webwork2/math10" does not.
    const QString prefix = QStringLiteral("/webwork2/") + course;
    return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

bool isPermittedPopupURL(const std::optional<QUrl>& url)
{
    if (!url || url->isEmpty() || url->toString() == QLatin1String("about:blank"))
        return true;
    return isHttpsWithHost(*url) && writtenHttps(*url);
}

namespace {

// A script that names the practice hosts, built again only when the
// configured host list changes: the hosts are configuration.
class PracticeHostScript {
public:
    // A plain function pointer, so a lambda passed here cannot capture anything; the hosts reach
    // it as its argument.
    explicit PracticeHostScript(QString (*build)(const QString& hostsJson)) : m_build(build) {}

    QString current()
    {
        // The lock covers the comparison and the rebuild, so two threads cannot leave a script
        // paired with another host list.
        const QMutexLocker lock(&m_mutex);
        const QStringList hosts = platformHosts().practice;
        if (m_script.isEmpty() || m_builtFor != hosts) {
            m_script = m_build(jsonArrayText(hosts));
            m_builtFor = hosts;
        }
        return m_script;
    }

private:
    QString (*m_build)(const QString&);
    QMutex m_mutex;
    QStringList m_builtFor;
    QString m_script;
};

} // namespace

QString sessionCaptureScript()
{
    // The hosts go in last, so their placeholder is also filled where it stands inside the
    // inserted sanitizer.
    static PracticeHostScript script([](const QString& hosts) {
        return scriptTemplate(ScriptTemplate::SessionCapture)
            .replace(QLatin1String("SANITIZE"), scriptTemplate(ScriptTemplate::AuthRecordSanitizer))
            .replace(QLatin1String("PRACTICE_HOSTS"), hosts);
    });
    return script.current();
}

QString gradeReaderScript()
{
    // Both inner readers go in before the hosts, so a host placeholder inside either of them is
    // filled too.
    static PracticeHostScript script([](const QString& hosts) {
        return scriptTemplate(ScriptTemplate::GradeReader)
            .replace(QLatin1String("READ_WW_OVERVIEW"), scriptTemplate(ScriptTemplate::WebworkOverviewRows))
            .replace(QLatin1String("READ_MATHMATIZE"), scriptTemplate(ScriptTemplate::PracticeClassReader))
            .replace(QLatin1String("PRACTICE_HOSTS"), hosts);
    });
    return script.current();
}

QString studentReaderScript(const Json& connection)
{
    if (stringValue(connection, "reader_kind") == QLatin1String("generic"))
        return scriptTemplate(ScriptTemplate::StudentPageReader);
    return gradeReaderScript();
}

QString webworkOverviewFetchScript()
{
    return scriptTemplate(ScriptTemplate::WebworkOverviewFetch)
        .replace(QLatin1String("OVERVIEW"), scriptTemplate(ScriptTemplate::WebworkOverviewRows));
}

std::optional<QString> sessionRestoreScript(const Json& record, const QUrl& pageURL, const Json& connection)
{
    if (stringValue(connection, "source_platform") != QLatin1String("Mathmatize"))
        return std::nullopt;
    if (!isConnectionPlatformPage(pageURL, connection))
        return std::nullopt;
    const Json* version = member(record, "version");
    if (!version || !version->is_number_integer() || strictIntValue(version) != 1)
        return std::nullopt;
    // The record must come from this very host: one captured on the www host is not restored on
    // the bare domain, though both are listed.
    if (stringValue(record, "origin") != QStringLiteral("https://") + host(pageURL))
        return std::nullopt;
    std::string payload;
    // dump() throws when a string in the record is not valid UTF-8; such a record is not restored.
    try {
        payload = record.dump();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The limit counts bytes of the serialized record: 65,536 still passes, 65,537 does not.
    if (payload.size() > 65536)
        return std::nullopt;
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QString script = scriptTemplate(ScriptTemplate::SessionRestore);
    script.replace(QLatin1String("SANITIZE"), scriptTemplate(ScriptTemplate::AuthRecordSanitizer));
    script.replace(QLatin1String("NONCE"), nonce);
    // The payload goes in last, so a stored value that happens to contain "SANITIZE" or "NONCE" is
    // not rewritten by the replacements above.
    script.replace(QLatin1String("PAYLOAD"), QString::fromStdString(payload));
    return script;
}

} // namespace fw
