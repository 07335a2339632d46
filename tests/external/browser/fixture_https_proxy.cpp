#include "fixture_https_proxy.h"

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace fw::test {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Status";
    }
}

void writeResponse(QTcpSocket* socket, const FixtureResponse& response)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\nConnection: close\r\n";
    for (const QByteArray& line : response.extraHeaders)
        reply += line + "\r\n";
    reply += "\r\n" + response.body;
    socket->write(reply);
    socket->disconnectFromHost();
}

} // namespace

FixtureHttpsProxy::FixtureHttpsProxy(const QStringList& hosts, Handler handler)
    : m_hosts(hosts), m_handler(std::move(handler))
{
    QStringList names;
    for (const QString& host : hosts)
        names << QStringLiteral("DNS:") + host;
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = m_dir.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=fixture"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + names.join(QLatin1Char(',')), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), certificate});
    openssl.waitForFinished(60000);
    if (openssl.exitCode() == 0) {
        m_certificatePem = readAll(certificate);
        m_keyPem = readAll(key);
    }
    listen(QHostAddress::LocalHost);
}

QString FixtureHttpsProxy::proxyAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void FixtureHttpsProxy::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(QSslCertificate(m_certificatePem));
    socket->setPrivateKey(QSslKey(m_keyPem, QSsl::Rsa));
    // A server socket would ask for an optional client certificate unless
    // told not to; most platforms ask for none.
    socket->setPeerVerifyMode(asksForClientCertificate ? QSslSocket::QueryPeer : QSslSocket::VerifyNone);
    auto buffer = std::make_shared<QByteArray>();
    auto host = std::make_shared<QString>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer, host] {
        *buffer += socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (!socket->isEncrypted() && first.value(0) == "CONNECT") {
            *host = QString::fromLatin1(first.value(1).split(':').value(0));
            buffer->clear();
            if (refusedHosts.contains(*host)) {
                // The tunnel opens and closes at once: the browser meets a
                // connection that fails, with no answer of the server's.
                ++refusedConnections;
                socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
                socket->flush();
                socket->abort();
                return;
            }
            // The reply is queued on the plain socket ahead of the handshake.
            // Waiting for it to be written here would run a nested read that
            // hands the client's first TLS record to this handler as text,
            // and the handshake would then wait for it for ever.
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            socket->startServerEncryption();
            return;
        }
        FixtureRequest request;
        request.host = *host;
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length").toInt();
        if (buffer->size() < end + 4 + length)
            return;
        request.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        requests.push_back(request);
        const FixtureResponse response = m_handler(request);
        if (response.held)
            m_held.push_back(Held{request.path, socket});
        if (!response.answer || response.held)
            return;
        writeResponse(socket, response);
    });
}

bool FixtureHttpsProxy::release(const QByteArray& path, const FixtureResponse& response)
{
    bool released = false;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        if (it->socket) {
            writeResponse(it->socket, response);
            released = true;
        }
        it = m_held.erase(it);
    }
    return released;
}

int FixtureHttpsProxy::requestCount(const QByteArray& method, const QByteArray& path) const
{
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const FixtureRequest& r) {
        return r.method == method && r.path == path;
    }));
}

} // namespace fw::test
