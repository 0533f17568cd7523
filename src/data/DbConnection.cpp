#include "data/DbConnection.h"

#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <ibase.h>
#include <utility>
#include <algorithm>

namespace {

QString rawEngineText(const QSqlError& error)
{
    // The driver text repeats the database text; the database text is the engine's own.
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

QString engineText(const QSqlError& error)
{
    return GermanEngineText(rawEngineText(error));
}

// The embedded engine keeps its lock files in one directory for all users of the machine
// (/tmp/firebird), created with the rights of whoever came first; everyone else is then
// refused, and whoever made it can plant links there that the engine follows. A directory of
// the user's own avoids both. It must be set before the engine starts; a caller who set
// FIREBIRD_LOCK chose it on purpose. Returns the refusal, empty when all is well.
QString useOwnEngineLockDirectory()
{
#ifdef Q_OS_UNIX
    static const QString refusal = [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return QString();
        QString error;
        const QString dir = Paths::privateDir(QStringLiteral("firebird"), &error);
        if (!dir.isEmpty())
            qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
        return error;
    }();
    return refusal;
#else
    return {};
#endif
}

QString hostPath(const ConnectionParams& p)
{
    return p.server.isEmpty() ? p.databaseFile : p.server + QLatin1Char(':') + p.databaseFile;
}

} // namespace

DbError::DbError(const QString& message, const QString& statement, const QString& engineText)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_engineText(engineText)
{
}

QString GermanEngineText(const QString& engine)
{
    const auto has = [&](const char* words) { return engine.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("free disk space exhausted") || has("No space left on device") || has("There is not enough space on the disk"))
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei; die Datenbank konnte nicht schreiben. Bitte schaffen "
                              "Sie Platz und wiederholen Sie den Vorgang.");
    if (has("database already opened") || has("already opened by") || has("is in use") || has("lock time-out"))
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte beenden Sie es und wiederholen "
                              "Sie den Vorgang.");
    if (has("gds_$send failed") || has("gds_$receive failed") || has("connection lost") || has("Error writing data to the connection")
        || has("Error reading data from the connection") || has("connection shutdown"))
        return QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen. Bitte starten Sie Velto neu und wiederholen Sie den "
                              "Vorgang.");
    if (has("update conflicts with concurrent update") || has("concurrent transaction number") || has("deadlock")
        || has("lock conflict"))
        return QStringLiteral("Ein anderer PC hat diese Daten gerade geändert oder bearbeitet sie noch. Ihre Eingaben sind nicht "
                              "gespeichert, aber noch da: bitte speichern Sie in einem Augenblick erneut.");
    if (has("Column unknown")) {
        // The engine names the column right after the words (on the next line or the same).
        static const QRegularExpression named(QStringLiteral("Column unknown[\\s-]*([A-Za-z0-9_$.\"]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const QString column = named.match(engine).captured(1);
        return QStringLiteral("Die Datenbank kennt die Spalte ") + (column.isEmpty() ? QString() : column + QLatin1Char(' '))
               + QStringLiteral("nicht: die Datei hat einen älteren oder fremden Aufbau. Bitte starten Sie Velto einmal mit ihr, "
                                "damit der Aufbau erneuert wird.");
    }
    return engine;
}

bool EngineSaysInUse(const QString& engine)
{
    for (const char* words : {"incompatible with current", "lock time-out", "is in use", "being used by another process",
                              "Device or resource busy", "already opened by", "von einem anderen Programm benutzt"})
        if (engine.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

bool EngineSaysConflict(const QString& engine)
{
    for (const char* words : {"update conflicts with concurrent update", "concurrent transaction number", "deadlock", "lock conflict",
                              "Ein anderer PC hat diese Daten gerade"})
        if (engine.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

QString OpenFailureText(const QString& databaseFile, const QString& engineText)
{
    const auto has = [&](const char* words) { return engineText.contains(QLatin1String(words), Qt::CaseInsensitive); };
    const QString file = QStringLiteral("Die Datenbank ") + databaseFile;
    QString sentence;
    // Said to Velto at its start and to velto-admin while Velto runs: the sentence is all a
    // person needs here, the engine's words about locks and engine instances add nothing.
    if (EngineSaysInUse(engineText))
        return file + QStringLiteral(" wird gerade von einem anderen Programm benutzt (etwa von Velto, auch unter einem "
                                     "anderen Benutzer, einem Firebird-Server oder einer Datensicherung). Bitte beenden Sie "
                                     "dieses Programm und versuchen Sie es dann erneut.");
    if (has("Permission denied") || has("Access is denied") || has("read-only") || has("Operation not permitted"))
        sentence = file + QStringLiteral(" darf von Ihrem Benutzerkonto nicht gelesen oder geschrieben werden. Bitte lassen "
                                         "Sie sich Lese- und Schreibrechte für die Datei und ihr Verzeichnis geben.");
    else if (has("No such file") || has("cannot find the file") || has("cannot find the path"))
        sentence = file + QStringLiteral(" wurde nicht gefunden. Bitte prüfen Sie den Datenpfad in den Einstellungen.");
    else if (has("not a valid database") || has("unsupported on-disk structure") || has("wrong ODS"))
        sentence = file + QStringLiteral(" ist keine Velto-Datenbank oder stammt von einer anderen Firebird-Version. Bitte "
                                         "ersetzen Sie sie durch eine Datensicherung oder eine gelieferte Datenbank.");
    else if (has("wrong type") || has("corrupt") || has("consistency check") || has("checksum") || has("read\" operation")
             || has("short read") || has("end of file"))
        sentence = file + QStringLiteral(" ist beschädigt und kann nicht geöffnet werden. Bitte spielen Sie unter "
                                         "\"Dienste\" die letzte Datensicherung zurück oder wenden Sie sich an die "
                                         "Hauptgeschäftsstelle.");
    else if (has("user name and password are not defined") || has("login"))
        sentence = file + QStringLiteral(" hat Benutzername oder Kennwort abgelehnt. Bitte prüfen Sie die Einstellungen "
                                         "DBUser und DBPassword.");
    if (sentence.isEmpty())
        return engineText;
    return sentence + QStringLiteral("\n\n") + engineText;
}

ConnectionParams ConnectionParams::fromSettings(const Settings& settings, const QString& databaseFile)
{
    ConnectionParams p;
    p.databaseFile = databaseFile;
    p.server = settings.value(Settings::DBServer).trimmed();
    p.user = settings.valueOrDefault(Settings::DBUser);
    p.password = settings.valueOrDefault(Settings::DBPassword);
    return p;
}

ConnectionParams ConnectionParams::fromArgument(const Settings& settings, const QString& argument)
{
    static const QRegularExpression onServer(QStringLiteral("^([A-Za-z0-9][A-Za-z0-9.-]+(?:/[0-9]{1,5})?):(.+)$"));
    const QRegularExpressionMatch m = onServer.match(argument.trimmed());
    if (!m.hasMatch())
        return fromSettings(settings, QDir().absoluteFilePath(argument));
    ConnectionParams p = fromSettings(settings, m.captured(2));
    p.server = m.captured(1);
    return p;
}

QString ConnectionParams::display() const
{
    return hostPath(*this);
}

DbConnection::DbConnection(const QString& connectionName)
{
    // Qt keeps connections by name process-wide; a serial keeps two objects of one name (an old
    // data module being replaced by a new one) from closing each other's connection.
    static int serial = 0;
    m_name = connectionName + QLatin1Char('#') + QString::number(++serial);
}

DbConnection::~DbConnection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::open(const ConnectionParams& params)
{
    if (const QString refusal = useOwnEngineLockDirectory(); !refusal.isEmpty() && params.server.isEmpty())
        throw DbError(refusal);
    close();
    m_params = params;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    if (!db.isValid())
        throw DbError(QStringLiteral("Der Datenbanktreiber QIBASE ist nicht installiert."));
    // An embedded open takes the plain path; the server splits host and port itself.
    if (params.server.isEmpty()) {
        db.setHostName(QString());
        db.setDatabaseName(params.databaseFile);
    } else {
        const QStringList hp = params.server.split(QLatin1Char('/'));
        db.setHostName(hp.value(0));
        db.setPort(hp.size() > 1 ? hp.value(1).toInt() : -1);
        db.setDatabaseName(params.databaseFile);
    }
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        // Its own sentences for the common causes; the engine's words below them as they came.
        const QString engine = rawEngineText(db.lastError());
        if (engine.isEmpty())
            throw DbError(QStringLiteral("Die Datenbank ") + hostPath(params) + QStringLiteral(" kann nicht geöffnet werden."));
        throw DbError(OpenFailureText(hostPath(params), engine), {}, engine);
    }
    m_inTransaction = false;
}

void DbConnection::takeOver(DbConnection& other)
{
    if (&other == this)
        return;
    close();
    QSqlDatabase::removeDatabase(m_name);
    // The other keeps the old name, under which nothing is registered now.
    std::swap(m_name, other.m_name);
    m_params = other.m_params;
    m_inTransaction = std::exchange(other.m_inTransaction, false);
    m_wrote = std::exchange(other.m_wrote, false);
    // Whatever was read through either before is of another transaction.
    m_transactionEnds = std::max(m_transactionEnds, other.m_transactionEnds) + 1;
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen()) {
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    m_inTransaction = false;
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::ensureTransaction()
{
    m_sinceUse.start();
    if (m_inTransaction)
        return;
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DbError(engineText(db.lastError()));
    m_inTransaction = true;
}

void DbConnection::commit()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = database();
    ++m_transactionEnds;
    // The driver drops its transaction handle before it knows whether the engine took the
    // commit: a refused commit (a unique index over duplicates is only checked then) would
    // leave the transaction alive, holding its row locks until the program ends. Committed as
    // a statement, the handle stays valid until the engine has answered.
    QString refused;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("COMMIT")))
            refused = engineText(q.lastError());
    }
    m_inTransaction = false;
    m_wrote = false;
    if (!refused.isEmpty()) {
        db.rollback();
        throw DbError(refused);
    }
    // The engine has ended the transaction; this only lets the driver forget its handle.
    db.commit();
    if (m_afterCommit)
        m_afterCommit();
}

void DbConnection::commitWork()
{
    if (m_wrote)
        commit();
}

void DbConnection::endReading(qint64 idleMs)
{
    if (idleMs > 0 && m_sinceUse.isValid() && m_sinceUse.elapsed() < idleMs)
        return;
    // A transaction without changes ends the same by rollback as by commit, and a rollback runs
    // no after-commit step.
    if (m_inTransaction && !m_wrote && m_guards == 0)
        rollback();
}

void DbConnection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_wrote = false;
    ++m_transactionEnds;
    database().rollback();
}

QSqlQuery DbConnection::exec(const QString& sql)
{
    ensureTransaction();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(engineText(q.lastError()), sql);
    m_wrote = m_wrote || !q.isSelect();
    return q;
}

QSqlQuery DbConnection::prepare(const QString& sql)
{
    ensureTransaction();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(engineText(q.lastError()), sql);
    return q;
}

void DbConnection::execPrepared(QSqlQuery& query, const QVariantList& values)
{
    ensureTransaction();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DbError(engineText(query.lastError()), query.lastQuery());
    m_wrote = m_wrote || !query.isSelect();
}

QVariant DbConnection::scalar(const QString& sql)
{
    QSqlQuery q = exec(sql);
    if (!q.next())
        return {};
    return q.value(0);
}

bool DbConnection::exists(const QString& sql)
{
    QSqlQuery q = exec(sql);
    return q.next();
}

void DbConnection::createDatabase(const ConnectionParams& params)
{
    if (const QString refusal = useOwnEngineLockDirectory(); !refusal.isEmpty() && params.server.isEmpty())
        throw DbError(refusal);
    auto quoted = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + quoted(hostPath(params)) + QStringLiteral(" USER ")
                            + quoted(params.user) + QStringLiteral(" PASSWORD ") + quoted(params.password)
                            + QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8"))
                               .toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw DbError(EngineStatusText(status));
    isc_detach_database(status, &db);
}

void DbConnection::dropDatabase(const ConnectionParams& params)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    for (const auto& [tag, value] : {std::pair{isc_dpb_user_name, params.user}, std::pair{isc_dpb_password, params.password}}) {
        const QByteArray bytes = value.toUtf8();
        dpb.append(char(tag));
        dpb.append(char(bytes.size()));
        dpb.append(bytes);
    }
    const QByteArray name = hostPath(params).toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()))
        throw DbError(EngineStatusText(status));
    if (isc_drop_database(status, &db)) {
        const QString text = EngineStatusText(status);
        isc_detach_database(status, &db);
        throw DbError(text);
    }
}

QString EngineStatusText(const intptr_t* statusVector)
{
    char buffer[1024];
    const ISC_STATUS* vector = statusVector;
    QString message;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QString::fromLocal8Bit(buffer);
    }
    return message;
}

void ShutdownEngine()
{
    // Qt keeps no attachment of ours open at this point; the engine waits for its own threads.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

QString PrepareEmbeddedEngine()
{
    return useOwnEngineLockDirectory();
}

void RetryOnConflict(DbConnection& connection, const std::function<void()>& write)
{
    for (int attempt = 1;; ++attempt) {
        try {
            write();
            return;
        } catch (const DbError& e) {
            if (attempt >= 5 || !EngineSaysConflict(e.engineText()))
                throw;
            connection.rollback();
        }
    }
}

TransactionGuard::TransactionGuard(DbConnection& connection) : m_connection(connection)
{
    m_connection.endReading();
    m_connection.ensureTransaction();
    ++m_connection.m_guards;
}

TransactionGuard::~TransactionGuard()
{
    --m_connection.m_guards;
    if (!m_done)
        m_connection.rollback();
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}
