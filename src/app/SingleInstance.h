#pragma once

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

// Lets only one copy of the program run per user. The first copy holds a lock file and
// listens on a local socket; a second copy finds the lock taken and asks the first, over the
// socket, to bring its window to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the lock and the socket ("Velto"; tests use their own).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy.
    bool acquire();
    // A second copy asks the first to come to the front.
    void requestActivation();
    // Where the lock lives: a directory of the user's own, the numeric user id in the name.
    QString lockFilePath() const;

Q_SIGNALS:
    // Another copy was started and asks this one to come to the front.
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
