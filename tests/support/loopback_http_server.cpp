/*
 * Accepts connections on a loopback port, gathers bytes until a whole request is there, records
 * it, asks the handler for an answer, then writes that and closes. Each new connection goes to
 * serve(), which keeps a buffer of its own for it, and parseRequest() decides on every read
 * whether the handler may run yet. HttpAnswer builds the raw bytes beforehand. All of it is driven
 * by signals, so the server's thread must run its event loop.
 */
#include "support/loopback_http_server.h"

#include <QTcpSocket>
#include <stdexcept>

namespace fw::test {
namespace {

QByteArray statusLine(int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
}

// Parses one request from the bytes received so far; false while more are
// needed.
bool parseRequest(const QByteArray& received, HttpRequest& request)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, so the request is then complete at the blank
    // line. With `end` at 50 and a length of 10, 64 bytes are needed.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (received.size() < end + 4 + length)
        return false;
    request.body = received.mid(end + 4, length);
    return true;
}

} // namespace

HttpAnswer HttpAnswer::of(int status, const QByteArray& body, const QByteArray& contentType,
                          const QList<QByteArray>& extraHeaders)
{
    QByteArray raw = statusLine(status);
    if (!contentType.isEmpty())
        raw += "Content-Type: " + contentType + "\r\n";
    for (const QByteArray& header : extraHeaders)
        raw += header + "\r\n";
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return {raw, false};
}

HttpAnswer HttpAnswer::streamed(int status, const QByteArray& body, const QByteArray& contentType)
{
    return {statusLine(status) + "Content-Type: " + contentType + "\r\nConnection: close\r\n\r\n" + body, false};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the loopback test server could not listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString LoopbackHttpServer::url(const QString& path) const
{
    // The path goes in last, so a "%20" in it is not taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        HttpRequest request;
        if (!parseRequest(*received, request))
            return;
        received->clear();
        // One request per connection: a client that tries to reuse it
        // finds it closed and connects again.
        socket->disconnect(this);
        // Recorded before the handler runs, so the handler already finds this request in
        // requests().
        m_requests.append(request);
        const HttpAnswer answer = m_handler ? m_handler(request) : HttpAnswer::of(404, QByteArray());
        if (!answer.drop)
            socket->write(answer.raw);
        // Closes once the pending bytes are written; a dropped answer has none, so the client sees
        // a bare close.
        socket->disconnectFromHost();
    });
}

} // namespace fw::test
