#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DbConnection;
class Settings;

// Everything between the start of the program and the creation of its windows: directories,
// database location, the takeover of a delivered database, the update script, the transfer of
// the user's own rows and the bookkeeping of the start. Widget-free: the start-up window only
// shows the status texts it reports.
class StartupSequence {
public:
    using Status = std::function<void(const QString&)>;
    // Copies the user's own rows from the earlier database into the delivered one; false when
    // that failed. Reports its own status texts; what the user must read afterwards (rows the
    // new database refused) goes into notices.
    using Transfer = std::function<bool(DbConnection& database, DbConnection& earlier, const Status& status, QStringList& notices)>;

    struct Outcome {
        bool ok = false;
        QString failure; // the status text that ended the start
        QString dataDir; // with trailing "/"
        QString databaseFile;
        QString databaseVersion;
        bool reducedDatabase = false;
        // Things the user must know although the start went on (a delivered file that could
        // not be taken over, an update script that was not run), in German.
        QStringList notices;
    };

    StartupSequence(Settings& settings, Status status, Transfer transfer);
    ~StartupSequence();

    // The folder of a package the program came in (Paths::packageDir()): it stands in for
    // Install_Dir, and its VELTO.FDB and Tipps.txt become the user's at the first start.
    void setPackageDir(const QString& dir) { m_packageDir = dir; }

    // Steps 1 to 4. Never throws for a failure it knows; the caller shows the closing message.
    Outcome run();

    // The start's connection, still open after a run that went well (else null), for the
    // program to take over: a second attachment would cost nearly what the first one did.
    DbConnection* connection() { return m_database.get(); }

    static QString timestamp();

private:
    bool fail(const QString& text);
    bool checkDirectories();
    bool checkDatabaseLocation();
    bool takeOverDeliveredDatabase();
    bool placePackagedDatabase();
    bool openDatabase();
    bool restoreAfterFailedTakeover();
    // After a transfer that failed: the delivery as VELTOU_fehlerhaft_<date>.FDB, the user's
    // file back under its name, and a notice that says so.
    bool setAsideDelivered();
    // VELTO.FDB (the delivery) to deliveredAs, VELTOOG.FDB back to VELTO.FDB.
    bool putBackEarlier(const QString& deliveredAs);
    QString takeoverFailure(const QString& sentence) const;
    void runUpdateScript(DbConnection& database);
    QString updateScriptPath() const;

    Settings& m_settings;
    // Whether the database is on a Firebird server (DBPath is then the server's path).
    bool onServer() const;

    QString m_packageDir;
    Status m_status;
    Transfer m_transfer;
    Outcome m_out;
    QString m_transferStatus;
    std::unique_ptr<DbConnection> m_database;
};

// The transfer of the user's own rows from an earlier database.
// Writes the report "Uebernahme_<date>.txt" next to the database.
bool TransferData(DbConnection& database, DbConnection& earlier, const StartupSequence::Status& status, QStringList& notices);

// Version registration: a version's digits without the dots, read as one number (0 when that
// is not a number).
qint64 VersionNumber(const QString& version);
