#pragma once

// The platforms and the school's Canvas pages for browser tests: a loopback
// proxy that answers CONNECT for any host and then serves that host itself
// over TLS with a certificate made for the test (the web store is told to
// accept it for the fixture hosts only). Every request is logged.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>

namespace fw::test {

struct FixtureRequest {
    QString host;
    QByteArray method;
    QByteArray path; // with the query
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

struct FixtureResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<QByteArray> extraHeaders; // whole header lines
    QByteArray body;
    bool answer = true; // false: keep the connection open and never answer
    bool held = false;  // keep the connection open until the test releases the path
};

class FixtureHttpsProxy : public QTcpServer {
public:
    using Handler = std::function<FixtureResponse(const FixtureRequest&)>;

    // Makes a certificate for the hosts and listens on 127.0.0.1.
    FixtureHttpsProxy(const QStringList& hosts, Handler handler);

    bool ready() const { return !m_certificatePem.isEmpty() && isListening(); }
    QString proxyAddress() const;
    const QByteArray& certificatePem() const { return m_certificatePem; }
    const QStringList& hosts() const { return m_hosts; }
    QList<FixtureRequest> requests;
    // How many logged requests had this method and path.
    int requestCount(const QByteArray& method, const QByteArray& path) const;
    // Some sign-in servers ask for an optional client certificate.
    bool asksForClientCertificate = false;
    // Hosts the proxy cannot reach: their connections are closed at once,
    // as a refused connection is, and counted.
    QStringList refusedHosts;
    int refusedConnections = 0;
    // Answers the held requests for the path (FixtureResponse::held);
    // false when none is held.
    bool release(const QByteArray& path, const FixtureResponse& response);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Held {
        QByteArray path;
        QPointer<QTcpSocket> socket;
    };
    QList<Held> m_held;
    QStringList m_hosts;
    Handler m_handler;
    QTemporaryDir m_dir;
    QByteArray m_certificatePem;
    QByteArray m_keyPem;
};

} // namespace fw::test
