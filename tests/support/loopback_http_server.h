#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 that a test starts itself: it records
// every request and answers each with whatever the test's handler returns,
// including answers no well-behaved server gives (a dropped connection, a
// body far beyond the announced size, a redirect).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

namespace fw::test {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

struct HttpAnswer {
    QByteArray raw;     // written as is
    bool drop = false;  // close the connection without answering

    // A complete answer with a Content-Length.
    static HttpAnswer of(int status, const QByteArray& body, const QByteArray& contentType = "application/json",
                         const QList<QByteArray>& extraHeaders = {});
    // Headers without a length, then the body, then the connection closes.
    static HttpAnswer streamed(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    static HttpAnswer dropped() { return {QByteArray(), true}; }
};

class LoopbackHttpServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    explicit LoopbackHttpServer(Handler handler = {});

    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path = QString()) const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<HttpRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<HttpRequest> m_requests;
};

} // namespace fw::test
