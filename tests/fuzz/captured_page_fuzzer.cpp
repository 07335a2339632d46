// A saved official page read again: the first line of the input is the
// page's URL, the rest its bytes. Titles, link records and the resolution
// of every link target must hold their shapes whatever the page says.

#include "fuzz_check.h"
#include "requirements/analysis/captured_page_links.h"
#include "requirements/analysis/url_resolution.h"
#include "requirements/reviews/canonical_json.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString baseURL = QString::fromUtf8(lineEnd < 0 ? input : input.left(lineEnd));
    const QByteArray html = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);
    const fw::Json page{{"source_url", baseURL.toStdString()},
                        {"html", QString::fromUtf8(html).toStdString()},
                        {"document_title", "Receipt title"}};

    if (const std::optional<QStringList> titles = fw::capturedPageTitles(page))
        FW_FUZZ_CHECK(!titles->isEmpty());

    if (const std::optional<fw::JsonList> links = fw::capturedPageLinkRecords(page)) {
        for (const fw::Json& link : *links) {
            const QString href = fw::stringValue(link, "href");
            FW_FUZZ_CHECK(href.startsWith(QLatin1String("https:")) || href.startsWith(QLatin1String("http:")));
            FW_FUZZ_CHECK(fw::stringValue(link, "href_target_sha256") == fw::dataSHA256Hex(href.toUtf8()));
            FW_FUZZ_CHECK(fw::stringValue(link, "text") == fw::stringValue(link, "text").simplified());
            // A resolved target reads back as an absolute URI.
            const std::optional<fw::UriReference> reread = fw::parseUriReference(href);
            FW_FUZZ_CHECK(reread && reread->scheme);
        }
    }

    // Every line of the page as a reference against the URL: resolution
    // either refuses it or gives an absolute URI with no dot segments left.
    for (const QByteArray& line : html.split('\n')) {
        const std::optional<fw::UriReference> target = fw::resolvedUriReference(QString::fromUtf8(line), baseURL);
        if (!target)
            continue;
        FW_FUZZ_CHECK(target->scheme.has_value());
        FW_FUZZ_CHECK(fw::removedDotSegments(target->path) == target->path || !target->path.startsWith(QLatin1Char('/')));
    }
    return 0;
}
