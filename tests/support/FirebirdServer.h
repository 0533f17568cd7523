#pragma once

#include "data/DbConnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A Firebird server of the test's own, on loopback only: its own root directory with its own
// configuration and security database, started as a child of the test and stopped with it
// (also when the test dies: the child is told to end with its parent). Never the machine's
// service, and never listening on another address.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Whether the machine has the server program at all (else the test skips).
    static bool installed();

    bool isRunning() const;
    // Why it does not run.
    QString error() const { return m_error; }
    // "127.0.0.1/port", as the setting DBServer takes it.
    QString server() const;
    // HOST/PORT:PATH, as velto-admin's --db takes it.
    QString dbArgument(const QString& file) const;
    ConnectionParams params(const QString& file) const;
    QString password() const { return m_password; }
    // A directory for the databases the server opens.
    QString dataDir() const;
    // Ends the server and waits for it; true when it is gone.
    bool stop();

private:
    bool start();
    bool createSecurityDatabase();

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_process;
    QString m_password;
    int m_port = 0;
    QString m_error;
};
