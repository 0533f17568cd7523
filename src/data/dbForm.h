#pragma once

#include "data/DbConnection.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

// The data module: the program's one connection db1 with its one transaction tr1, the shared
// statements and the key allocation. Created last at start-up and kept until the program
// ends; every window reads and writes through it.
class TdbForm : public QObject {
    Q_OBJECT
public:
    // The kinds of new keys AllocateId hands out.
    enum IdKind {
        IdHund = 1,
        IdAdresse = 2,
        IdMitglied = 3,
        IdTagPos = 4,
        IdVeranst = 5,
        IdMeldung = 6,
        IdSchau = 7,
        IdSchauKlasse = 8,
        IdSchauMeldung = 9,
        IdFremdeOG = 10,
        IdSachkunde = 11,
        IdAbgleich = 12,
    };

    // Locally created addresses, dogs and memberships get keys from here upwards, far above
    // the register's keys.
    static constexpr int FirstLocalKey = 1000000000;

    explicit TdbForm(QObject* parent = nullptr);
    ~TdbForm() override;

    // The instance the program runs with; null before start-up created it.
    static TdbForm* instance();

    // Connects db1; throws DbError with the engine's message.
    void connectTo(const ConnectionParams& params);
    void disconnect();
    DbConnection& db1() { return m_db1; }

    // Runs a statement in tr1; throws DbError.
    QSqlQuery exec(const QString& sql) { return m_db1.exec(sql); }
    QVariant scalar(const QString& sql) { return m_db1.scalar(sql); }
    // Opens a named dataset: runs the select and records how long it took in the
    // access-time list (except for the datasets that never did).
    QSqlQuery openDataset(const QString& datasetName, const QString& sql);
    // Commits tr1 (grids notice it and read on with a fresh cursor).
    void commit();
    // Ends a tr1 that only read, every `intervalMs` while `idle` says nothing waits on it (no
    // question open in the middle of an operation): a PC left alone shows what other PCs saved
    // at the next read, and keeps no old snapshot open on the server all day.
    void endReadingWhenIdle(int intervalMs, std::function<bool()> idle);

    // The key for a new row of the kind, from the kind's sequence: a key once handed out is
    // never handed out again, also not to another PC on the same database.
    int AllocateId(IdKind kind);

private:
    DbConnection m_db1;
};

// Key allocation on any connection (the data module's, or a tool's). The key comes from the
// kind's sequence and lies above every key of the table that is in use (rows an older program
// or a file wrote with keys of their own move the sequence past them). On a file whose layout
// lacks the sequences (not yet upgraded) the highest key in use + 1.
int AllocateId(DbConnection& connection, TdbForm::IdKind kind);
// Moves the kind's sequence so that no key up to this one (down to it, for foreign groups) is
// handed out: a key a file brings along and that is written later in the same transaction.
void ReserveKeysUpTo(DbConnection& connection, TdbForm::IdKind kind, int key);
// Creates the sequences the layout lacks and sets every sequence above the highest key in use.
// Only ever moves a sequence forward, so two PCs may run it at the same time. Commits.
void SyncKeySequences(DbConnection& connection, QStringList* log = nullptr);
// The name of the kind's sequence.
QString KeySequenceName(TdbForm::IdKind kind);

// The data module of the running program.
inline TdbForm* dbForm()
{
    return TdbForm::instance();
}

// The largest / smallest value of a column, or 0 when either name is empty or the value is
// null or 0. Used on the start-up connections.
int SelectMax(DbConnection& connection, const QString& table, const QString& column);
int SelectMin(DbConnection& connection, const QString& table, const QString& column);

// Whether a dataset's opening is recorded in the access-time list.
bool RecordsAccessTime(const QString& datasetName);
