#include "app/SingleInstance.h"

#include "platform/Paths.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Lock and socket live in a directory of the user's own, named after the numeric user id: a
// name from $USER can be planted by another user in a shared folder, and an empty $USER would
// make all users share one lock.
QString instancePath(const QString& key, const QString& suffix)
{
#ifdef Q_OS_UNIX
    const QString id = QString::number(getuid());
    QString dir = Paths::privateDir(QStringLiteral("instance"));
    if (dir.isEmpty())
        dir = QDir::tempPath(); // a planted lock there can at worst keep this start from running
    return dir + QLatin1Char('/') + key + QLatin1Char('-') + id + suffix;
#else
    const QString user = QString::fromLocal8Bit(qgetenv("USERNAME"));
    return suffix == QLatin1String(".lock") ? QDir::temp().filePath(key + QLatin1Char('-') + user + suffix) : key + QLatin1Char('-') + user;
#endif
}

QString socketName(const QString& key)
{
    return instancePath(key, QStringLiteral(".socket"));
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

void SingleInstance::requestActivation()
{
    QLocalSocket socket;
    socket.connectToServer(socketName(m_key));
    if (socket.waitForConnected(1000)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(100))
        return false;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(socketName(m_key));
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(socketName(m_key));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("raise"))
                    Q_EMIT activationRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

QString SingleInstance::lockFilePath() const
{
    return instancePath(m_key, QStringLiteral(".lock"));
}
