#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <stdexcept>

class Settings;

// A statement or connection the engine refused. what() and message() carry the engine's own
// text, which is what the user gets to see.
class DbError : public std::runtime_error {
public:
    // engineText: the engine's own words when message() puts a sentence of ours before them.
    DbError(const QString& message, const QString& statement = {}, const QString& engineText = {});
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    QString engineText() const { return m_engineText.isEmpty() ? m_message : m_engineText; }

private:
    QString m_message;
    QString m_statement;
    QString m_engineText;
};

// The engine's words in German where it says something a user can act on (a full disk, a file
// another program holds, a broken connection, a column an older layout lacks); else as they are.
QString GermanEngineText(const QString& engine);
// Whether the engine refused a file because another program (or engine) holds it open; its own
// words or ours for them.
bool EngineSaysInUse(const QString& engine);
// Whether the engine refused a write because another connection (another PC) changed or locks
// the same row since this transaction began; its own words or ours for them.
bool EngineSaysConflict(const QString& engine);
// What the user reads when a database file cannot be opened: for the common causes (file in
// use, not a database, damaged, no rights, missing, wrong password) a German sentence saying
// what to do, with the engine's text below it; otherwise the engine's text alone.
QString OpenFailureText(const QString& databaseFile, const QString& engineText);

// Where and as whom to connect. An empty server opens the file embedded, in-process.
struct ConnectionParams {
    QString databaseFile;
    QString server; // "host" or "host/port"; empty: embedded
    QString user = QStringLiteral("sysdba");
    QString password;

    static ConnectionParams fromSettings(const Settings& settings, const QString& databaseFile);
    // A database as a person names it on a command line: "HOST[/PORT]:PATH" is the file PATH as
    // that server sees it; anything else is a file of this computer (made absolute), opened as
    // the settings say. A single letter before the colon is a Windows drive, not a host.
    static ConnectionParams fromArgument(const Settings& settings, const QString& argument);
    // Where the database is, for messages: "HOST[/PORT]:PATH" or the file.
    QString display() const;
};

// One connection to a Firebird database with its one transaction. Every statement runs in
// that transaction; it starts by itself before the first statement after a commit, and
// stays open until commit() or rollback().
class DbConnection {
public:
    // connectionName must be unique in the process.
    explicit DbConnection(const QString& connectionName);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Throws DbError with the engine's message when the file cannot be opened.
    void open(const ConnectionParams& params);
    // Takes over the other's connection as it is (the other is left closed): a second
    // attachment to a file costs nearly what the first one did.
    void takeOver(DbConnection& other);
    void close();
    bool isOpen() const;
    QString databaseFile() const { return m_params.databaseFile; }
    const ConnectionParams& params() const { return m_params; }
    QString connectionName() const { return m_name; }
    QSqlDatabase database() const;

    // Runs a statement; throws DbError on failure. For a select, the returned query is
    // positioned before the first row.
    QSqlQuery exec(const QString& sql);
    // Prepares a statement with "?" placeholders for bound values.
    QSqlQuery prepare(const QString& sql);
    // Executes a prepared statement with these values; throws DbError on failure.
    void execPrepared(QSqlQuery& query, const QVariantList& values);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql);
    // Whether a select returns at least one row.
    bool exists(const QString& sql);

    void ensureTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // Counts the ends of transactions: a cursor opened before the count changed is closed.
    quint64 transactionEnds() const { return m_transactionEnds; }
    // Throws DbError when the engine refuses the commit; the transaction is then rolled back,
    // nothing of it stays locked, and the connection goes on with a fresh one.
    void commit();
    // Commits when the transaction wrote something (a statement other than a select ran);
    // one that only read goes on into the next step: committing it would only cost a write to
    // disk. For a run of steps that each commit their work, as at every start.
    void commitWork();
    void rollback();
    // Ends a transaction that only read, so that the next statement sees what other PCs saved
    // meanwhile and no old snapshot is kept open on a server; one that wrote, or one a
    // TransactionGuard holds, goes on. Cursors of the ended one are closed (grids read again).
    // idleMs: only when no statement ran for that long (a loop still reading is left alone).
    void endReading(qint64 idleMs = 0);
    // Runs after every commit the engine accepted: tests stop an upgrade there, as a crash would.
    void setAfterCommit(std::function<void()> hook) { m_afterCommit = std::move(hook); }

    // Creates an empty database file (page size 16 KiB, character set UTF8). Throws DbError.
    static void createDatabase(const ConnectionParams& params);
    // Deletes a database through the engine (the way to a server's file); throws DbError.
    static void dropDatabase(const ConnectionParams& params);

private:
    QString m_name;
    ConnectionParams m_params;
    bool m_inTransaction = false;
    bool m_wrote = false;
    quint64 m_transactionEnds = 0;
    int m_guards = 0;
    QElapsedTimer m_sinceUse;
    std::function<void()> m_afterCommit;
    friend class TransactionGuard;
};

// The engine's words for a status vector of its client library (ISC_STATUS*).
QString EngineStatusText(const intptr_t* statusVector);
// Gives the embedded engine the user's own lock directory before its first use; the refusal
// in German when that directory cannot be trusted, else empty.
QString PrepareEmbeddedEngine();

// Ends the engine (the embedded engine's threads, a service's thread) once every connection is
// closed. A process that exits with them still running unloads the engine's library under
// their feet and can die by a signal after its work was done. The program and every command
// of velto-admin keep an EngineLifetime for their whole run; it ends the engine last.
void ShutdownEngine();
class EngineLifetime {
public:
    EngineLifetime() = default;
    ~EngineLifetime() { ShutdownEngine(); }
    EngineLifetime(const EngineLifetime&) = delete;
    EngineLifetime& operator=(const EngineLifetime&) = delete;
};

// Runs a write that opens its own transaction (a TransactionGuard) again, in a fresh
// transaction, when the engine reports a conflict with another PC's write: the fresh one sees
// that write. The last refusal is thrown after a few tries.
void RetryOnConflict(DbConnection& connection, const std::function<void()>& write);

// Rolls the connection's transaction back when it goes out of scope uncommitted: several
// statements that must take effect together, or not at all. A transaction that had only read
// before is ended first: what is written is checked against what is saved now, not against an
// older snapshot.
class TransactionGuard {
public:
    explicit TransactionGuard(DbConnection& connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();

private:
    DbConnection& m_connection;
    bool m_done = false;
};
