#pragma once

#include "data/DbConnection.h"

#include <QString>
#include <QStringList>
#include <functional>

class Prompter;
class Settings;

// Backup and restore through the engine's own services (the service manager of this computer,
// embedded when no server is set). The backup file is the engine's standard ".fbk". Both throw
// DbError with the engine's words; the verbose lines the engine writes are read and dropped.
void BackupDatabase(const ConnectionParams& database, const QString& backupFile);
// Restores into params.databaseFile, which must not exist unless replace is set.
void RestoreDatabase(const ConnectionParams& database, const QString& backupFile, bool replace);

// The backup written beside the target first and renamed when complete: a backup cut short
// never takes the name of a good one. Throws DbError.
void BackupDatabaseToFile(const ConnectionParams& database, const QString& backupFile);

// Every backup gets a checksum file beside it (its name + ".sha256", in the form sha256sum
// writes and checks), so that a backup damaged later is refused before a restore.
QString BackupChecksumFile(const QString& backupFile);

// The backup a person named: the file itself when it exists, else the file of that name whose
// suffix differs only in case ("VELTO.FBK" written by an earlier program, "VELTO.fbk" by
// this one); else the name with the suffix ".fbk".
QString FindBackupFile(const QString& chosen);
enum class BackupChecksum { Matches, Missing, Mismatch };
BackupChecksum VerifyBackupChecksum(const QString& backupFile);

// The folder a backup is proposed in: the folder of the last backup (DBSichPath), else the
// data directory setting, else the public documents folder (its "Velto-B" when there); when
// none of them exists, the directory of the database. With a trailing separator.
QString BackupFolder(const Settings& settings, const QString& databaseFile);

// Writes the "VERSION" row of the key map as every start does (program version, 1, 1, the
// user's locale id and short date format) under the key given; the caller commits.
void WriteVersionRow(DbConnection& db, int id, const QString& programVersion);

// The program version a database was last started with (the "VERSION" row of the key map);
// empty when it has none.
QString BackupVersion(DbConnection& db);

// The whole restore of the program's database from a backup, so that a failed or refused
// restore leaves the database exactly as it was: the backup goes into a new file next to the
// database, which is checked (it opens, is a Velto database, its version, its row counts) and
// brought up to today's layout; only then does it take the database's place. The database
// before the restore stays next to it as "VELTO_vor_Ruecksicherung.FDB"; a delivered
// "VELTOU.FDB" waiting for its takeover is never touched.
struct RestoreRequest {
    ConnectionParams database;  // the database to replace (user, password and server as for the connection)
    QString backupFile;
    QString programVersion;     // the version backups must carry to be restored without asking
    // Asked when the versions differ; true restores all the same.
    std::function<bool()> acceptOtherVersion;
    // Called right before the file is replaced: the program closes its connection there.
    std::function<void()> beforeReplace;
    Prompter* prompter = nullptr; // for the layout upgrade of the restored file
    // Told what the user should know while the restore goes on (German, one sentence each).
    std::function<void(const QString&)> note;
};

struct RestoreOutcome {
    enum Result { Restored, Refused, Failed } result = Failed;
    QString message;        // German, for the user
    QString safetyCopy;     // where the database before the restore now is
    QStringList rowCounts;  // "TABLE: n" of the restored database
};

RestoreOutcome RestoreIntoDatabase(const RestoreRequest& request);

// For tests: called after each step of a backup or a restore that renames or removes a file.
// A test throws from it to stop the run there, as a kill would.
void SetFileStepHook(std::function<void()> hook);

// File names next to the database.
inline const QString kRestoreStagingName = QStringLiteral("VELTO_Ruecksicherung.FDB");
inline const QString kRestoreSafetyName = QStringLiteral("VELTO_vor_Ruecksicherung.FDB");
