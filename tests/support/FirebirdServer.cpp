#include "support/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kPackaged = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

// A port nobody listens on at the moment, on loopback.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A child that outlives a crashed test would keep the port and the files: it gets a signal
// when the test's thread that started it goes.
void endWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

FirebirdServer::FirebirdServer()
{
    if (!installed()) {
        m_error = QStringLiteral("no Firebird server installed");
        return;
    }
    // Letters and digits only: the statement that sets it quotes it.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (int i = 0; i < 20; ++i)
        m_password += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    start();
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

bool FirebirdServer::installed()
{
    return QFileInfo(kServerProgram).isExecutable() && QFileInfo(kIsql).isExecutable() && QFileInfo::exists(kPackaged);
}

bool FirebirdServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString FirebirdServer::server() const
{
    return QStringLiteral("127.0.0.1/") + QString::number(m_port);
}

QString FirebirdServer::dbArgument(const QString& file) const
{
    return server() + QLatin1Char(':') + file;
}

ConnectionParams FirebirdServer::params(const QString& file) const
{
    ConnectionParams p;
    p.server = server();
    p.databaseFile = file;
    p.user = QStringLiteral("SYSDBA");
    p.password = m_password;
    return p;
}

QString FirebirdServer::dataDir() const
{
    return m_root.path() + QStringLiteral("/data/");
}

bool FirebirdServer::start()
{
    const QDir root(m_root.path());
    if (!m_root.isValid() || !root.mkpath(QStringLiteral("lock")) || !root.mkpath(QStringLiteral("tmp")) || !root.mkpath(QStringLiteral("data"))) {
        m_error = QStringLiteral("no root directory");
        return false;
    }
    for (const char* part : {"firebird.msg", "intl", "lib", "plugins", "plugins.conf", "UDF"})
        QFile::link(kPackaged + QLatin1Char('/') + QLatin1String(part), root.filePath(QLatin1String(part)));
    m_port = freeLoopbackPort();
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (m_port == 0 || !conf.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("no port or no configuration");
        return false;
    }
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\nServerMode = Super\n")
                   .arg(QString::number(m_port), root.filePath(QStringLiteral("security3.fdb")))
                   .toUtf8());
    conf.close();
    if (!createSecurityDatabase())
        return false;

    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root.filePath(QStringLiteral("tmp")));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(*m_process);
    // Without -p: with it, the server would listen on every address, whatever the configuration says.
    m_process->start(kServerProgram, {});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("server does not start: ") + m_process->errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (accepts(m_port))
            return true;
        if (m_process->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("server does not listen: ") + QString::fromLocal8Bit(m_process->readAll());
    stop();
    return false;
}

bool FirebirdServer::createSecurityDatabase()
{
    // Embedded, with the server's configuration: the account is made in the file that is its
    // security database. The password goes through standard input, never an argument.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.path() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_root.path() + QStringLiteral("/tmp"));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(isql);
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!isql.waitForStarted(10000)) {
        m_error = QStringLiteral("isql does not start");
        return false;
    }
    isql.write(QStringLiteral("create database '%1';\ncreate user SYSDBA password '%2';\ncommit;\nquit;\n")
                   .arg(m_root.path() + QStringLiteral("/security3.fdb"), m_password)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0 || !QFileInfo::exists(m_root.path() + QStringLiteral("/security3.fdb"))) {
        m_error = QStringLiteral("no security database: ") + QString::fromLocal8Bit(isql.readAll());
        isql.kill();
        isql.waitForFinished(5000);
        return false;
    }
    return true;
}

bool FirebirdServer::stop()
{
    if (!m_process)
        return true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    const bool gone = m_process->state() == QProcess::NotRunning;
    m_process.reset();
    return gone;
}
