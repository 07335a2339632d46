#pragma once

// The narrow HTTP transport of the product services. Feed and receiver are
// outside this program, so their answers are hostile input: no cookie is
// stored or sent, nothing is cached, no credential is offered (an
// authentication request fails the request), a redirection is never
// followed, TLS certificates get the platform's ordinary verification, a
// request that stalls for 3 seconds or lasts 5 in all is abandoned, and a
// body is read only up to a fixed size.

#include "platform/clock.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

// A network access manager with a cookie jar that keeps nothing and no
// cache; its replies are deleted when they finish.
std::unique_ptr<QNetworkAccessManager> makeRestrictedNetworkAccess();

// A request for the URL that loads and keeps no cookies, bypasses every
// cache, refuses redirections (the redirect response ends the request) and
// gives up after 3 seconds without data.
QNetworkRequest restrictedRequest(const QUrl& url);

// How a finished exchange ended.
struct RestrictedResponse {
    bool transportError = true; // no complete HTTP answer (refused, dropped, cancelled, timed out)
    int status = 0;             // the HTTP status, 0 without an HTTP answer
    QByteArray body;
};

// Watches one reply: aborts it when the answer announces or streams more
// than `byteLimit` bytes, when `accept` refuses its status and headers, or
// when `resourceTimeout` passes on the clock; then calls `done` once, on the
// reply's thread. Destroying the exchange aborts the reply without calling
// `done`.
class RestrictedExchange : public QObject {
    Q_OBJECT
public:
    using Accept = std::function<bool(QNetworkReply&)>;
    RestrictedExchange(QNetworkReply* reply, qsizetype byteLimit, Clock& clock,
                       std::chrono::milliseconds resourceTimeout, Accept accept,
                       std::function<void(RestrictedResponse)> done);
    ~RestrictedExchange() override;

    void cancel();

private:
    void checkHeaders();
    void readAvailable();
    void finish();

    QPointer<QNetworkReply> m_reply;
    qsizetype m_byteLimit;
    Accept m_accept;
    std::function<void(RestrictedResponse)> m_done;
    std::unique_ptr<ClockTimer> m_timeout;
    QByteArray m_buffer;
    bool m_refused = false;
};

} // namespace fw
