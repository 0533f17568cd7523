#pragma once

#include <QAbstractHttpServer>
#include <QDate>
#include <QHostAddress>
#include <QPointer>
#include <functional>

class DbConnection;
class QTcpServer;

// Serves the live results read-only on the club's own network. GET and HEAD only, built-in
// pages only (never a file from disk), limits on connections, request size and time. The
// pages are read through a connection of the caller's that this server uses alone: its
// transaction is ended after every request, so every page shows what was saved last.
class LiveServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 32;
    static constexpr qint64 kMaxRequestBytes = 16 * 1024;
    static constexpr int kRequestTimeoutMs = 10000;

    // today: the day the index counts its 30 days from; empty: the clock's today.
    explicit LiveServer(DbConnection& db, std::function<QDate()> today = {}, QObject* parent = nullptr);
    ~LiveServer() override;

    // Binds to address:port (0: a free port). Returns false with a German reason.
    bool start(const QHostAddress& address, quint16 port, QString* error);
    void stop();
    bool isRunning() const;
    quint16 port() const;
    QHostAddress address() const;
    // "http://address:port/"
    QString url() const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    DbConnection& m_db;
    std::function<QDate()> m_today;
    QPointer<QTcpServer> m_tcp;
};

// Ends an address of the form "http://192.168.1.20:8080/" for the bind address: an IPv6
// address in brackets.
QString LiveUrl(const QHostAddress& address, quint16 port);
