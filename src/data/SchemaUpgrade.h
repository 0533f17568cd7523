#pragma once

#include <QString>
#include <QStringList>

class DbConnection;
class Prompter;

// Brings a database file of any earlier layout up to today's, by steps that each ask the
// catalog first and are therefore safe to run at every start.

// Catalog questions.
bool TableExists(DbConnection& db, const QString& table);
bool ColumnExists(DbConnection& db, const QString& table, const QString& column);
// Whether the table has a primary key, whatever its name.
bool PrimaryKeyExists(DbConnection& db, const QString& table);

// What an upgrade did, one line per change, for velto-admin and the log of a test.
using UpgradeLog = QStringList;

// The twenty steps with the reference seeds in between. Throws DbError at the first step
// that fails (the steps before it stay committed); only the judge-office step reports its own
// error through the prompter and goes on.
void DBerweitern(DbConnection& db, Prompter& prompter, UpgradeLog* log = nullptr);

// Empties the key map of the data transfer (creates it when missing). Throws DbError.
// Emptied with CommitWithNext, the emptying waits for the caller's next commit (a start that
// writes its version row right after commits both at once); a table made or mended is
// committed at once all the same.
enum class AbgleichCommit { Now, WithNext };
void RebuildAbgleich(DbConnection& db, AbgleichCommit when = AbgleichCommit::Now);

// Mends references to rows that no longer exist and folds transient row states. Throws DbError.
void ReferenceRepair(DbConnection& db);

// The database version: TEXT of the VPLAUS row 'A'/'VERSION', "0" without one.
QString DatabaseVersion(DbConnection& db);
// Whether the database is a reduced ("LITE") one.
bool IsReducedDatabase(DbConnection& db);
// The trial-level setting: only current levels are offered unless the PRST row says "0".
bool ReadPruefStufenAktuell(DbConnection& db);
