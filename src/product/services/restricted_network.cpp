/*
 * Performs HTTP exchanges bounded in size and time. Manager and request are both set to do without
 * cookies, caches and redirects; the exchange then follows one reply through its signals, judging
 * headers, gathering data and building the result in finish. A refusal goes through cancel, which
 * marks the exchange and aborts the reply, so refused and completed replies end in the same step.
 * Once m_reply is null the exchange is over and later calls have no effect.
 */
#include "product/services/restricted_network.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>

namespace fw {
namespace {

// Keeps no cookie and offers none.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

constexpr int kStallTimeoutMs = 3000;

} // namespace

std::unique_ptr<QNetworkAccessManager> makeRestrictedNetworkAccess()
{
    auto access = std::make_unique<QNetworkAccessManager>();
    access->setCookieJar(new NoCookieJar(access.get()));
    access->setCache(nullptr);
    access->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    access->setAutoDeleteReplies(true);
    return access;
}

QNetworkRequest restrictedRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Counts only time without transfer, so an answer that trickles in steadily passes it; the
    // exchange's resourceTimeout bounds the whole.
    request.setTransferTimeout(kStallTimeoutMs);
    return request;
}

RestrictedExchange::RestrictedExchange(QNetworkReply* reply, qsizetype byteLimit, Clock& clock,
                                       std::chrono::milliseconds resourceTimeout, Accept accept,
                                       std::function<void(RestrictedResponse)> done)
    : m_reply(reply), m_byteLimit(byteLimit), m_accept(std::move(accept)), m_done(std::move(done))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &RestrictedExchange::checkHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &RestrictedExchange::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &RestrictedExchange::finish);
    // TLS problems are never waved through: the reply then fails.
    QPointer<RestrictedExchange> self(this);
    m_timeout = clock.schedule(resourceTimeout, false, [self] {
        if (self)
            self->cancel();
    });
}

RestrictedExchange::~RestrictedExchange()
{
    m_done = nullptr;
    if (m_reply) {
        // Disconnected before abort, because abort emits finished and finish would otherwise run
        // on an object being destroyed.
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
    }
}

void RestrictedExchange::cancel()
{
    // Set before abort: finished is emitted from inside that call, and finish reads this flag.
    m_refused = true;
    // A reply that already failed ends by itself; aborting it again would
    // report a second error.
    if (m_reply && m_reply->isRunning() && m_reply->error() == QNetworkReply::NoError)
        m_reply->abort();
}

void RestrictedExchange::checkHeaders()
{
    if (!m_reply || m_refused)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_byteLimit) {
        cancel();
        return;
    }
    if (m_accept && !m_accept(*m_reply))
        cancel();
}

void RestrictedExchange::readAvailable()
{
    if (!m_reply || m_refused)
        return;
    const QByteArray chunk = m_reply->readAll();
    // With a limit of 10 and 6 bytes held, a chunk of 4 is kept and one of 5 refuses the answer.
    // This also bounds answers that announce no length.
    if (m_buffer.size() + chunk.size() > m_byteLimit) {
        cancel();
        return;
    }
    m_buffer += chunk;
}

void RestrictedExchange::finish()
{
    if (!m_reply)
        return;
    // Collects data that arrived with the end. An overflow here only sets m_refused, since the
    // reply no longer runs, so the flag is read again below.
    if (!m_refused)
        readAvailable();
    RestrictedResponse response;
    response.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status outside 2xx is an HTTP answer too; only a failure of the
    // exchange itself (and every refusal of ours) counts as a transport error.
    const QNetworkReply::NetworkError error = m_reply->error();
    // A 404 passes with its body, its error lying in the content range. A 401 fails, and so does a
    // connection dropped after a 200, whose error lies below ContentAccessDenied.
    const bool httpAnswer = response.status > 0
        && (error == QNetworkReply::NoError || (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::AuthenticationRequiredError && error != QNetworkReply::ProxyAuthenticationRequiredError));
    response.transportError = m_refused || !httpAnswer;
    if (!response.transportError)
        response.body = m_buffer;
    m_timeout.reset();
    // The exchange is closed before the callback, which is moved to a local, so done may destroy
    // this object: no member is touched after the call.
    m_reply->disconnect(this);
    m_reply = nullptr;
    if (auto done = std::move(m_done))
        done(std::move(response));
}

} // namespace fw
