/*
 * Runs the live-result HTTP service. LimitedTcpServer accepts the TCP connections, limits them,
 * and hands them to the QAbstractHttpServer base. The base's handleRequest routes each GET or HEAD
 * path to a LivePages builder and answers through respond(), which adds fixed headers. Nothing is
 * served until start() succeeds; stop() closes the listener, aborts open sockets and deletes the
 * TCP server, and the destructor calls it. After every request the database transaction is rolled
 * back, and a DbError turns into the unavailable page with status 503.
 */
#include "web/LiveServer.h"

#include "data/DbConnection.h"
#include "platform/Clock.h"
#include "web/LivePages.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Accepts a bounded number of connections, closes one that sends more than a request may hold
// or lingers past the time limit: a phone at the ring needs one small GET, anything else is
// not ours to serve.
class LimitedTcpServer : public QTcpServer {
public:
    explicit LimitedTcpServer(QObject* parent) : QTcpServer(parent) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        // A descriptor that cannot be adopted is dropped without counting it.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Over the limit, the adopted socket is aborted at once and never counted.
        if (m_open >= LiveServer::kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_open;
        // Counting down on destruction covers every way a socket ends: a disconnect, a later
        // deleteLater, or deletion together with this server in stop().
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Connected before the HTTP server's own reader, so the bytes are seen before it takes them.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // The running total is kept on the socket and summed over its whole life, so
            // keep-alive requests add up. More than 16384 bytes in all aborts the connection.
            const qint64 received = socket->property("veltoReceived").toLongLong() + socket->bytesAvailable();
            socket->setProperty("veltoReceived", received);
            if (received > LiveServer::kMaxRequestBytes)
                socket->abort();
        });
        // The timer runs from acceptance, not from the last byte, so any connection still open
        // after kRequestTimeoutMs is aborted. As a child of the socket, the timer is deleted with
        // it.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, &QTcpSocket::abort);
        timer->start(LiveServer::kRequestTimeoutMs);
        addPendingConnection(socket);
    }

private:
    int m_open = 0;
};

void respond(QHttpServerResponder& responder, const QHttpServerRequest& request, const QByteArray& body,
             QHttpServerResponder::StatusCode status)
{
    // The policy refuses every source except inline styles, which are all the pages use.
    const QHttpServerResponder::HeaderList headers{{"Content-Type", "text/html; charset=utf-8"},
                                                   {"Cache-Control", "no-store"},
                                                   {"X-Content-Type-Options", "nosniff"},
                                                   {"Referrer-Policy", "no-referrer"},
                                                   {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"}};
    // HEAD: the same status and headers, no body.
    responder.write(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : body, headers, status);
}

} // namespace

QString LiveUrl(const QHostAddress& address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                                                                              : address.toString();
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/');
}

LiveServer::LiveServer(DbConnection& db, std::function<QDate()> today, QObject* parent)
    : QAbstractHttpServer(parent), m_db(db), m_today(std::move(today))
{
}

LiveServer::~LiveServer()
{
    stop();
}

bool LiveServer::start(const QHostAddress& address, quint16 port, QString* error)
{
    // Stopping first releases any previous listener, so calling start() again restarts on the new
    // address.
    stop();
    // Parented to this server, so it is deleted with it even without stop().
    auto* tcp = new LimitedTcpServer(this);
    if (!tcp->listen(address, port)) {
        if (error)
            *error = QStringLiteral("Die Live-Ergebnisse können unter ") + LiveUrl(address, port)
                     + QStringLiteral(" nicht angeboten werden: ")
                     + (tcp->serverError() == QAbstractSocket::AddressInUseError
                            ? QStringLiteral("Der Port wird schon von einem anderen Programm benutzt.")
                            : tcp->serverError() == QAbstractSocket::SocketAddressNotAvailableError
                                  ? QStringLiteral("Diese Adresse gehört nicht zu diesem PC.")
                                  : tcp->errorString());
        delete tcp;
        return false;
    }
    // Only a server that is listening gets bound. On failure m_tcp stays null, so isRunning() is
    // false and port() is 0.
    bind(tcp);
    m_tcp = tcp;
    return true;
}

void LiveServer::stop()
{
    if (!m_tcp)
        return;
    m_tcp->close();
    // Sockets are children of the TCP server (see incomingConnection), so this finds every open
    // one.
    const auto sockets = m_tcp->findChildren<QTcpSocket*>();
    for (QTcpSocket* s : sockets)
        s->abort();
    // m_tcp is a QPointer and becomes null through this delete, which the later calls test for.
    delete m_tcp;
}

bool LiveServer::isRunning() const
{
    return m_tcp && m_tcp->isListening();
}

quint16 LiveServer::port() const
{
    // When start() was given port 0, this returns the port actually chosen.
    return m_tcp ? m_tcp->serverPort() : 0;
}

QHostAddress LiveServer::address() const
{
    return m_tcp ? m_tcp->serverAddress() : QHostAddress();
}

QString LiveServer::url() const
{
    return LiveUrl(address(), port());
}

bool LiveServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    // Any other method gets 405, with an Allow header and no body.
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        responder.write(QByteArray(), {{"Allow", "GET, HEAD"}}, QHttpServerResponder::StatusCode::MethodNotAllowed);
        return true;
    }
    // At most nine digits, so the captured id always fits in an int.
    static const QRegularExpression event(QStringLiteral("^/(pruefung|schau)/([0-9]{1,9})$"));
    const QString path = request.url().path();
    std::optional<QByteArray> body;
    try {
        if (path == QLatin1String("/")) {
            // With no today function, the clock's day is used.
            body = LivePages::index(m_db, m_today ? m_today() : Clock::today());
        } else if (const QRegularExpressionMatch m = event.match(path); m.hasMatch()) {
            const int id = m.captured(2).toInt();
            // A path that matches neither route leaves body empty, which gives 404 below.
            body = m.captured(1) == QLatin1String("pruefung") ? LivePages::trial(m_db, id) : LivePages::show(m_db, id);
        }
        // Read only: ending the transaction lets the next request see the latest saves.
        m_db.rollback();
    } catch (const DbError&) {
        // A failing rollback is ignored so that the 503 page is still sent.
        try {
            m_db.rollback();
        } catch (const DbError&) {
        }
        respond(responder, request, LivePages::unavailable(), QHttpServerResponder::StatusCode::ServiceUnavailable);
        return true;
    }
    if (body)
        respond(responder, request, *body, QHttpServerResponder::StatusCode::Ok);
    else
        respond(responder, request, LivePages::notFound(), QHttpServerResponder::StatusCode::NotFound);
    // true in every case, because each request gets its answer here.
    return true;
}

void LiveServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // Answers with the same 404 page that an unknown path gets.
    respond(responder, request, LivePages::notFound(), QHttpServerResponder::StatusCode::NotFound);
}
