/*
 * Tests the program's start: a StartupSequence built from Settings, a status callback and a
 * transfer function is run, and its result, its status texts and the files left in the data
 * directory are checked. The scenarios cover a missing install directory, a first start, a
 * packaged first start, update scripts, the version row in ABGLEICH, taking over a delivered
 * VELTOU.FDB and the renames around it, and recovery after a broken or interrupted takeover.
 * Further tests cover VersionNumber, RunFirstActivation, TMainForm's first activation and the
 * SingleInstance lock. Before each test, init clears the recorded status texts and fixes the
 * clock, so the dated file names the sequence writes can be compared literally.
 */
#include "app/FirstActivation.h"
#include "app/MainForm.h"
#include "app/ProgramInfo.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "data/ProgramState.h"
#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLockFile>
#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

namespace {

// A marker row tells the databases apart after the renames.
void mark(const QString& file, const QString& marker)
{
    // Writes the marker into POS1ZEIT of the TAGPOS row with POSID 99, and markerOf reads that
    // same row back, so both must use the same id and column. The commit makes the marker visible
    // to the startup's own connection and to later checks.
    DbConnection db(QStringLiteral("mark"));
    ConnectionParams p;
    p.databaseFile = file;
    p.password = QStringLiteral("plumbtide");
    db.open(p);
    db.exec(QStringLiteral("insert into TAGPOS (POSID, POS1ZEIT) values (99, '%1')").arg(marker));
    db.commit();
}

// Opens its own connection on the given file, so it can be used after the sequence has renamed the
// files, to tell which database now has which name.
QString markerOf(const QString& file)
{
    DbConnection db(QStringLiteral("marker"));
    ConnectionParams p;
    p.databaseFile = file;
    p.password = QStringLiteral("plumbtide");
    db.open(p);
    return db.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString();
}

// A delivered database, marked "neu", next to the user's.
bool deliver(const TestDatabase& copy)
{
    // VELTOU.FDB in the data directory is the delivered database that the start takes over.
    // QFile::copy does not overwrite, so this returns false if such a file already exists or the
    // copy fails.
    const QString file = copy.dataDir() + QStringLiteral("VELTOU.FDB");
    if (!QFile::copy(TestDatabase::templateFile(), file))
        return false;
    // Owner read and write are set before mark opens the file to write its "neu" row.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    mark(file, QStringLiteral("neu"));
    return true;
}

// The settings of an installation whose data directory is the copy's.
void installedOn(Settings& settings, const TestDatabase& copy)
{
    // A non-empty Install_Dir keeps the start from stopping the way missingInstallDirStopsTheStart
    // shows, and DBPath sends the start to the copy's database.
    settings.setValue(Settings::Install_Dir, QStringLiteral("/opt/velto"));
    settings.setValue(Settings::DBPath, copy.dataDir());
}

// An update script in the copy's data directory.
QString placeScript(const TestDatabase& copy, const QByteArray& content)
{
    // Script statements are separated by '|'. As the tests use them, a VERSION line opens a block
    // and COMMIT closes it. The path is returned even if the file could not be opened.
    QFile script(copy.dataDir() + QStringLiteral("Update.sql"));
    if (script.open(QIODevice::WriteOnly))
        script.write(content);
    return script.fileName();
}

QStringList fdbFiles(const QString& dir)
{
    // Only *.FDB files are listed, sorted by name, so they can be compared against fixed lists.
    // Report and tips files are left out.
    QStringList files = QDir(dir).entryList({QStringLiteral("*.FDB")}, QDir::Files, QDir::Name);
    return files;
}

} // namespace

// Each private slot is one test case. QtTest calls init before each one.
class TestStartup : public QObject {
    Q_OBJECT
private:
    // The status texts the sequence under test reports, in the order it reports them.
    QStringList m_status;
    StartupSequence::Status recorder()
    {
        // The callback captures this, so the test object must outlive every sequence it is given
        // to.
        return [this](const QString& s) { m_status << s; };
    }

private Q_SLOTS:
    void init()
    {
        m_status.clear();
        // The fixed time is what the sequence writes into renamed and report file names: day,
        // month and year together, then hours, minutes and seconds, as in
        // VELTOOG_<ddMMyyyy>_<hhmmss>.FDB, Uebernahme_<ddMMyyyy>.txt and
        // VELTOU_fehlerhaft_<ddMMyyyy>.FDB.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(17, 5, 9)));
    }

    // With only DBPath set and no package directory, run stops at the very first check with the
    // install-directory message, and ok stays false.
    void missingInstallDirStopsTheStart()
    {
        TestDatabase copy;
        Settings settings;
        settings.setValue(Settings::DBPath, copy.dataDir());
        // The arguments are the settings, the status callback and the function that copies data
        // from an earlier database into a delivered one.
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY(!out.ok);
        QCOMPARE(out.failure, QStringLiteral("Installationsverzeichnis von VELTO wurde in der Registry nicht gefunden !"));
    }

    // Without DBPath, the data directory is derived from XDG_DATA_HOME plus "Velto-B/". The test
    // points that variable at the copy's directory, so the derived folder lands inside it.
    void firstStartFindsAndCreatesTheDataDirectory()
    {
        TestDatabase copy;
        Settings settings;
        settings.setValue(Settings::Install_Dir, QStringLiteral("/opt/velto"));
        qputenv("XDG_DATA_HOME", copy.dataDir().toLocal8Bit());
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        // Unset right after run so that no later test derives its data directory from this copy.
        qunsetenv("XDG_DATA_HOME");
        // The folder is made, but holds no database yet.
        QCOMPARE(out.dataDir, copy.dataDir() + QStringLiteral("Velto-B/"));
        QVERIFY(QDir(out.dataDir).exists());
        // The folder now exists but holds no VELTO.FDB, so the start fails at the database check
        // with the full path in the message.
        QVERIFY(!out.ok);
        QCOMPARE(out.failure, QStringLiteral("Die Datenbank - ") + out.dataDir + QStringLiteral("VELTO.FDB wurde nicht gefunden !"));
        // Default settings are written even though this start failed, so they are set before the
        // database check.
        QCOMPARE(settings.value(Settings::SCHAUSort), QStringLiteral("KLASSE"));
        QCOMPARE(settings.value(Settings::PAGERechts), QStringLiteral("0,7"));
        QCOMPARE(m_status.first(), QStringLiteral("Verzeichnisse werden geprüft..."));
        QVERIFY(m_status.contains(QStringLiteral("VELTO-Datenbank wird geprüft...")));
    }

    // A package is its own installer: without Install_Dir the first start makes the data
    // directory and gives the user a copy of the package's database and tips, only the user's
    // to read; later starts keep the user's file.
    void packagedFirstStartPlacesTheDeliveredDatabase()
    {
        TestDatabase copy;
        QTemporaryDir package;
        const QString pkg = package.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(TestDatabase::templateFile(), pkg + QStringLiteral("VELTO.FDB")));
        // The package file is also readable by others. The check after the first run shows that
        // the user's copy keeps only owner read and write.
        QFile(pkg + QStringLiteral("VELTO.FDB")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QFile tips(pkg + QStringLiteral("Tipps.txt"));
        QVERIFY(tips.open(QIODevice::WriteOnly));
        tips.write("Tipp\n");
        tips.close();
        Settings settings;
        // This folder does not exist yet, so the sequence has to create it before placing the
        // package's database there.
        const QString data = copy.dataDir() + QStringLiteral("neu/");
        settings.setValue(Settings::DBPath, data);
        {
            StartupSequence s(settings, recorder(), TransferData);
            s.setPackageDir(pkg);
            const auto out = s.run();
            QVERIFY2(out.ok, qPrintable(out.failure));
            QCOMPARE(out.databaseFile, data + QStringLiteral("VELTO.FDB"));
        }
        // ReadUser and WriteUser describe the current user, who is also the owner here, so they
        // are masked out and only owner and other bits are compared.
        QCOMPARE(QFile(data + QStringLiteral("VELTO.FDB")).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("Tipps.txt")));
        QCOMPARE(fdbFiles(data), QStringList{QStringLiteral("VELTO.FDB")});
        // A packaged start does not write an Install_Dir.
        QVERIFY(settings.value(Settings::Install_Dir).isEmpty());

        // Marking the user's file "eigen" lets the second run prove that the package's database
        // was not copied over it again.
        mark(data + QStringLiteral("VELTO.FDB"), QStringLiteral("eigen"));
        StartupSequence again(settings, recorder(), TransferData);
        again.setPackageDir(pkg);
        QVERIFY(again.run().ok);
        QCOMPARE(markerOf(data + QStringLiteral("VELTO.FDB")), QStringLiteral("eigen"));
    }

    // An update script in the data directory is applied, its last VERSION becomes databaseVersion,
    // and the script is deleted once it has run.
    void ordinaryStartRunsTheScriptAndRegisters()
    {
        TestDatabase copy;
        Settings settings;
        installedOn(settings, copy);
        const QString script = placeScript(copy, "VERSION 2030.01|insert into TAGPOS (POSID, POS1TAG) values (1, 'Sa')|COMMIT|");

        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        QCOMPARE(out.databaseVersion, QStringLiteral("2030.01"));
        QVERIFY(!out.reducedDatabase);
        QVERIFY(!QFile::exists(script));
        // The exact list pins both the five steps and their order.
        QCOMPARE(m_status, (QStringList{QStringLiteral("Verzeichnisse werden geprüft..."), QStringLiteral("VELTO-Datenbank wird geprüft..."),
                                        QStringLiteral("Versionen werden verglichen..."), QStringLiteral("Update-Script läuft..."),
                                        QStringLiteral("DB-Version wird geschrieben...")}));

        auto db = copy.openDbForm();
        // After a successful start, ABGLEICH holds exactly one row: TN is VERSION and KEYNAME is
        // the program version. Only the sum of KEYALT and KEYNEU is pinned (2), not how it is
        // split between them.
        QSqlQuery q = db->exec(QStringLiteral("select ID, TN, KEYNAME, KEYALT, KEYNEU from ABGLEICH"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("VERSION"));
        QCOMPARE(q.value(2).toString(), ProgramInfo::version());
        QCOMPARE(q.value(3).toInt() + q.value(4).toInt(), 2);
        QVERIFY(!q.next());
        // The script's insert was committed into the user's database.
        QCOMPARE(db->scalar(QStringLiteral("select POS1TAG from TAGPOS where POSID = 1")).toString(), QStringLiteral("Sa"));
    }

    // Without a script the emptied key map waits for the version row's commit, and the program
    // takes over the start's open connection.
    void startWithoutScriptCommitsTheKeyMapAndHandsOverItsConnection()
    {
        TestDatabase copy;
        Settings settings;
        installedOn(settings, copy);
        {
            // The block closes this connection before the start opens the database.
            auto db = copy.openDbForm();
            db->exec(QStringLiteral("insert into ABGLEICH (ID, TN, KEYNAME, KEYALT, KEYNEU) values (7, 'HUND', 'LFNR', 1, 2)"));
            db->commit();
        }
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        // The sequence keeps its connection open after run, so the program can adopt it.
        QVERIFY(s.connection() && s.connection()->isOpen());

        TdbForm program;
        // takeOver moves the open connection: the sequence's connection reports closed afterwards,
        // and the form's db1 is open.
        program.db1().takeOver(*s.connection());
        QVERIFY(!s.connection()->isOpen());
        QVERIFY(program.db1().isOpen());
        QCOMPARE(program.scalar(QStringLiteral("select TN from ABGLEICH")).toString(), QStringLiteral("VERSION"));

        // Committed: another connection sees the same.
        auto other = copy.openDbForm();
        // A count of 1 from a separate connection shows that the earlier HUND row was removed and
        // the VERSION row was committed.
        QCOMPARE(other->scalar(QStringLiteral("select count(*) from ABGLEICH")).toInt(), 1);
        QCOMPARE(other->scalar(QStringLiteral("select TN from ABGLEICH")).toString(), QStringLiteral("VERSION"));
    }

    // The first block commits two rows with the same POS1TAG together with a unique index over
    // that column. Its refused commit drops the whole block: neither row 1 nor row 2 survives. The
    // second block still applies and sets the version.
    void refusedCommitInTheScriptDoesNotStopTheStart()
    {
        TestDatabase copy;
        Settings settings;
        installedOn(settings, copy);
        // A unique index over duplicate rows is refused only when the block commits.
        const QString script = placeScript(copy, "VERSION 2030.01|insert into TAGPOS (POSID, POS1TAG) values (1, 'Sa')|insert into TAGPOS (POSID, POS1TAG) values (2, 'Sa')|"
                     "create unique index TAGPOSU on TAGPOS (POS1TAG)|COMMIT|VERSION 2030.02|insert into TAGPOS (POSID, POS1TAG) values (3, 'So')|COMMIT|");
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        QCOMPARE(out.databaseVersion, QStringLiteral("2030.02"));
        // A refusal inside a committed block produces no notice, and the script is still deleted.
        QVERIFY(out.notices.isEmpty());
        QVERIFY(!QFile::exists(script));
        auto db = copy.openDbForm();
        // list is Firebird's aggregate that joins the values with commas. "3" alone shows that
        // only the second block's row exists.
        QCOMPARE(db->scalar(QStringLiteral("select list(POSID) from TAGPOS")).toString(), QStringLiteral("3"));
    }

    // A VERSION line the sequence refuses stops the script. The file stays for a later start, one
    // notice quotes the refused text, and that text does not become the database version.
    void refusedScriptIsKeptAndTheStartGoesOn()
    {
        TestDatabase copy;
        Settings settings;
        installedOn(settings, copy);
        const QString script = placeScript(copy, "VERSION 2030.01 neu|insert into TAGPOS (POSID) values (1)|");
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        QVERIFY(QFile::exists(script));
        QCOMPARE(out.notices.size(), 1);
        QVERIFY(out.notices.first().contains(QStringLiteral("\"2030.01 neu\"")));
        QVERIFY(out.databaseVersion != QStringLiteral("2030.01 neu"));
    }

    void brokenDeliveredFileLeavesTheUsersDatabaseInUse_data()
    {
        // Each row writes a delivered file that is not a usable database: either 0 bytes, or the
        // first 65536 bytes of the template.
        QTest::addColumn<int>("size"); // bytes of a real database kept; 0: empty file
        QTest::newRow("empty") << 0;
        QTest::newRow("cut short") << 65536;
    }
    // A delivered file the engine cannot open never reaches the transfer, both files keep their
    // names, and the user's database stays in use.
    void brokenDeliveredFileLeavesTheUsersDatabaseInUse()
    {
        QFETCH(int, size);
        TestDatabase copy;
        mark(copy.databaseFile(), QStringLiteral("alt"));
        QFile whole(TestDatabase::templateFile());
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile delivered(copy.dataDir() + QStringLiteral("VELTOU.FDB"));
        QVERIFY(delivered.open(QIODevice::WriteOnly));
        delivered.write(whole.read(size));
        delivered.close();
        Settings settings;
        installedOn(settings, copy);

        bool transferred = false;
        // The lambda only records whether the sequence calls the transfer at all, and claims
        // success if it does.
        StartupSequence s(settings, recorder(), [&](DbConnection&, DbConnection&, const StartupSequence::Status&, QStringList&) {
            transferred = true;
            return true;
        });
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        QVERIFY(!transferred);
        QCOMPARE(fdbFiles(copy.dataDir()), (QStringList{QStringLiteral("VELTO.FDB"), QStringLiteral("VELTOU.FDB")}));
        QCOMPARE(markerOf(copy.databaseFile()), QStringLiteral("alt"));
        QCOMPARE(out.notices.size(), 1);
        const QString notice = out.notices.first();
        // The notice names the delivered file by its full path and asks the user to remove or
        // replace it.
        QVERIFY2(notice.contains(copy.dataDir() + QStringLiteral("VELTOU.FDB")), qPrintable(notice));
        QVERIFY(notice.contains(QStringLiteral("Bitte entfernen Sie die Datei VELTOU.FDB oder ersetzen Sie sie")));
        QVERIFY(notice.count(QLatin1Char('\n')) >= 3); // the engine's reason stands between our sentences
    }

    // A successful takeover: the delivered file becomes VELTO.FDB, and the user's earlier file is
    // kept under VELTOOG_ plus the fixed date and time.
    void takeoverOfADeliveredDatabase()
    {
        TestDatabase copy;
        mark(copy.databaseFile(), QStringLiteral("alt"));
        QVERIFY(deliver(copy));
        Settings settings;
        installedOn(settings, copy);

        bool transferred = false;
        // The transfer receives the delivered database first and the user's earlier database
        // second. The markers check that order: "neu" in db, "alt" in earlier.
        StartupSequence s(settings, recorder(), [&](DbConnection& db, DbConnection& earlier, const StartupSequence::Status&, QStringList&) {
            transferred = earlier.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString() == QLatin1String("alt")
                          && db.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString() == QLatin1String("neu");
            return true;
        });
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        QVERIFY(transferred);
        // No VELTOU.FDB is left over. The earlier file's new name comes from the clock fixed in
        // init.
        QCOMPARE(fdbFiles(copy.dataDir()), (QStringList{QStringLiteral("VELTO.FDB"), QStringLiteral("VELTOOG_12122026_170509.FDB")}));
        QCOMPARE(markerOf(copy.databaseFile()), QStringLiteral("neu"));
        QCOMPARE(markerOf(copy.dataDir() + QStringLiteral("VELTOOG_12122026_170509.FDB")), QStringLiteral("alt"));
        QVERIFY(m_status.contains(QStringLiteral("Download-Datei wird gestartet...")));
    }

    // A row the new database refuses is skipped, and the user reads about it: at the end of the
    // start and in the report next to the database.
    void takeoverReportsRefusedRows()
    {
        TestDatabase copy;
        DbConnection earlier(QStringLiteral("earlier"));
        earlier.open(copy.params());
        earlier.exec(QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT) values (9001, 1, 7002, 'GHKR')"));
        earlier.commit();
        earlier.close();
        QVERIFY(deliver(copy));
        {
            DbConnection delivered(QStringLiteral("delivered"));
            // The delivered file is opened directly with the sysdba user to plant the conflicting
            // row before the start.
            delivered.open(ConnectionParams{copy.dataDir() + QStringLiteral("VELTOU.FDB"), {}, QStringLiteral("sysdba"), QStringLiteral("plumbtide")});
            delivered.exec(QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT) values (9001, 2, 1, 'GHKH')"));
            delivered.commit();
        }
        Settings settings;
        installedOn(settings, copy);
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        // Report name: the data directory plus Uebernahme_ and the fixed date, without a time.
        const QString report = copy.dataDir() + QStringLiteral("Uebernahme_12122026.txt");
        // A summary in plain words, then the name the earlier file is kept under.
        QCOMPARE(out.notices.size(), 2);
        QVERIFY2(out.notices.first().contains(QStringLiteral("1 Zeilen nicht übernommen")), qPrintable(out.notices.first()));
        QVERIFY2(out.notices.first().contains(report), qPrintable(out.notices.first()));
        QVERIFY2(out.notices.first().contains(QStringLiteral("\nSchauklassen: 0 übernommen, 0 schon vorhanden, 1 abgelehnt")), qPrintable(out.notices.first()));
        // "im Schritt" appears only in the text for an aborted transfer, so its absence shows that
        // this transfer ran to the end.
        QVERIFY(!out.notices.first().contains(QStringLiteral("im Schritt")));
        QCOMPARE(out.notices.last(), QStringLiteral("Ihre bisherige Datenbank bleibt als %1VELTOOG_12122026_170509.FDB erhalten.").arg(copy.dataDir()));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // The report lists the refused row under the step that was running when it was refused,
        // with table and key.
        QVERIFY2(written.contains(QStringLiteral("Schauklassen werden übernommen... SCHAUKLASSE 9001: ")), qPrintable(written));
        // The version row follows the key-map rows of the transfer.
        DbConnection db(QStringLiteral("check"));
        db.open(copy.params());
        // Exactly one VERSION row, even though the transfer also wrote key-map rows.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ABGLEICH where TN = 'VERSION'")).toInt(), 1);
    }

    // A delivery the transfer fails on is set aside (never deleted) and the start goes on with
    // the user's database; a user's file the engine cannot open leaves the names as they were.
    void failedTakeover_data()
    {
        // One row runs a failing transfer. The other replaces the user's file with bytes the
        // engine cannot open.
        QTest::addColumn<bool>("brokenEarlierFile");
        QTest::newRow("transfer fails") << false;
        QTest::newRow("earlier file cannot be opened") << true;
    }
    void failedTakeover()
    {
        QFETCH(bool, brokenEarlierFile);
        TestDatabase copy;
        // The old file is removed first, so the later write leaves nothing of the database behind.
        if (brokenEarlierFile) {
            QFile::remove(copy.databaseFile());
            QFile f(copy.databaseFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Firebird");
        } else {
            mark(copy.databaseFile(), QStringLiteral("alt"));
        }
        QVERIFY(deliver(copy));
        Settings settings;
        installedOn(settings, copy);

        // The transfer reports a step text through the status callback and then fails. The
        // sequence has to carry that step into its notice.
        StartupSequence s(settings, recorder(), [](DbConnection&, DbConnection&, const StartupSequence::Status& status, QStringList&) {
            status(QStringLiteral("Die Übernahme ist im Schritt \"Adressen werden übernommen...\" abgebrochen"));
            return false;
        });
        const auto out = s.run();
        if (brokenEarlierFile) {
            // When the earlier file cannot be opened, the start fails and both files keep their
            // names. The delivered file still holds "neu", so nothing was moved or lost.
            QVERIFY(!out.ok);
            QCOMPARE(fdbFiles(copy.dataDir()), (QStringList{QStringLiteral("VELTO.FDB"), QStringLiteral("VELTOU.FDB")}));
            QCOMPARE(markerOf(copy.dataDir() + QStringLiteral("VELTOU.FDB")), QStringLiteral("neu"));
            return;
        }
        QVERIFY2(out.ok, qPrintable(out.failure));
        // A failed delivery is renamed to VELTOU_fehlerhaft_ plus the fixed date and kept, not
        // deleted.
        const QString aside = QStringLiteral("VELTOU_fehlerhaft_12122026.FDB");
        QCOMPARE(fdbFiles(copy.dataDir()), (QStringList{QStringLiteral("VELTO.FDB"), aside}));
        QCOMPARE(markerOf(copy.databaseFile()), QStringLiteral("alt"));
        QCOMPARE(markerOf(copy.dataDir() + aside), QStringLiteral("neu"));
        QCOMPARE(out.notices.size(), 1);
        // The notice names the path the delivery was set aside under, and the last step the
        // transfer reported.
        QVERIFY2(out.notices.first().contains(copy.dataDir() + aside + QStringLiteral(" zur Seite gelegt")), qPrintable(out.notices.first()));
        QVERIFY2(out.notices.first().contains(QStringLiteral("Adressen werden übernommen...")), qPrintable(out.notices.first()));
        // The next start is an ordinary one on the user's database.
        m_status.clear();
        StartupSequence again(settings, recorder(), TransferData);
        const auto next = again.run();
        QVERIFY2(next.ok, qPrintable(next.failure));
        // With VELTOU.FDB set aside, the next start finds nothing to take over and reports
        // nothing.
        QVERIFY(next.notices.isEmpty());
        QCOMPARE(markerOf(copy.databaseFile()), QStringLiteral("alt"));
    }

    // A start stopped after the transfer's commit and before its renames: the next start finds
    // the takeover done, changes nothing and finishes the renames.
    void takeoverStoppedBeforeItsRenamesIsNotRunTwice()
    {
        TestDatabase copy;
        mark(copy.databaseFile(), QStringLiteral("alt"));
        {
            DbConnection earlier(QStringLiteral("earlier"));
            earlier.open(copy.params());
            // A row only the earlier file has. Its count of 1 at the end shows that the transfer
            // was not run a second time.
            earlier.exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                                        "values (1000000005, 1, 0, '', 'Eigenbrodt', 'Vera', 'D', '34117', 'Kassel', 'Am Anger', '3', '', 2)"));
            earlier.commit();
        }
        QVERIFY(deliver(copy));
        const QString dir = copy.dataDir();
        {
            DbConnection earlier(QStringLiteral("earlier"));
            earlier.open(copy.params());
            DbConnection delivered(QStringLiteral("delivered"));
            delivered.open(ConnectionParams{dir + QStringLiteral("VELTOU.FDB"), {}, QStringLiteral("sysdba"), QStringLiteral("plumbtide")});
            QStringList notices;
            QVERIFY(TransferData(delivered, earlier, [](const QString&) {}, notices));
        }
        // As the kill left the files: the transfer committed, the earlier file not yet renamed.
        QVERIFY(QFile::rename(dir + QStringLiteral("VELTO.FDB"), dir + QStringLiteral("VELTOOG.FDB")));
        QVERIFY(QFile::rename(dir + QStringLiteral("VELTOU.FDB"), dir + QStringLiteral("VELTO.FDB")));
        Settings settings;
        installedOn(settings, copy);
        StartupSequence s(settings, recorder(), TransferData);
        const auto out = s.run();
        QVERIFY2(out.ok, qPrintable(out.failure));
        // The sequence recognises the finished transfer. It only renames the leftover VELTOOG.FDB
        // to the dated name and reports that the data were already taken over.
        QVERIFY(m_status.contains(QStringLiteral("Die Daten dieser Datenbank wurden schon übernommen.")));
        QCOMPARE(fdbFiles(dir), (QStringList{QStringLiteral("VELTO.FDB"), QStringLiteral("VELTOOG_12122026_170509.FDB")}));
        DbConnection db(QStringLiteral("check"));
        db.open(copy.params());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ADR where NNAM = 'Eigenbrodt'")).toInt(), 1);
        QCOMPARE(markerOf(copy.databaseFile()), QStringLiteral("neu"));
    }

    void leftoverEarlierDatabaseIsKept()
    {
        // A VELTOOG.FDB that a failed restore left behind holds the user's data: never deleted.
        TestDatabase copy;
        // The leftover VELTOOG.FDB and a fresh delivery are both present before the start.
        QVERIFY(QFile::copy(copy.databaseFile(), copy.dataDir() + QStringLiteral("VELTOOG.FDB")));
        QVERIFY(QFile::copy(TestDatabase::templateFile(), copy.dataDir() + QStringLiteral("VELTOU.FDB")));
        for (const char* f : {"VELTOOG.FDB", "VELTOU.FDB"})
            QFile(copy.dataDir() + QLatin1String(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Settings settings;
        installedOn(settings, copy);
        StartupSequence s(settings, recorder(), TransferData);
        QVERIFY(s.run().ok);
        // The leftover and the earlier file from this takeover both receive the same dated name.
        // One of them gets "_alt" appended, so neither is overwritten.
        QCOMPARE(fdbFiles(copy.dataDir()), (QStringList{QStringLiteral("VELTO.FDB"), QStringLiteral("VELTOOG_12122026_170509.FDB"),
                                                        QStringLiteral("VELTOOG_12122026_170509_alt.FDB")}));
    }

    void versionNumbers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("number");
        // The expected numbers are the parts' digits written one after another: 2020, 13, 0, 1
        // gives 20201301, and 2020, 9, 0, 0 gives 2020900.
        QTest::newRow("program") << "2020.13.0.1" << qint64(20201301);
        QTest::newRow("shorter") << "2020.9.0.0" << qint64(2020900);
        QTest::newRow("fewer digits") << "2021.1.0.0" << qint64(2021100);
        // An empty text, or a part that is not a number, yields 0.
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a number") << "2021.x" << qint64(0);
    }
    void versionNumbers()
    {
        QFETCH(QString, version);
        QFETCH(qint64, number);
        QCOMPARE(VersionNumber(version), number);
    }

    void versionRegistration_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<int>("result");
        // Columns: the version in Settings beforehand, the program's version, the version expected
        // afterwards, and RunFirstActivation's result.
        QTest::newRow("nothing registered") << "" << "2020.13.0.1" << "2020.13.0.1" << int(FirstActivationResult::Done);
        QTest::newRow("older registered") << "2020.9.0.0" << "2020.13.0.1" << "2020.13.0.1" << int(FirstActivationResult::Done);
        // Seven digits against eight: the digits decide, not the meaning.
        QTest::newRow("fewer digits count as older") << "2021.1.0.0" << "2020.13.0.1" << "2020.13.0.1" << int(FirstActivationResult::Done);
        // A registered version whose number is higher than the program's stays in Settings, the
        // result is NewerRegistered, and the user sees a prompt.
        QTest::newRow("newer registered") << "2030.13.0.1" << "2020.13.0.1" << "2030.13.0.1" << int(FirstActivationResult::NewerRegistered);
    }
    void versionRegistration()
    {
        QFETCH(QString, registered);
        QFETCH(QString, program);
        QFETCH(QString, afterwards);
        QFETCH(int, result);
        // The Older fixture lacks the SACHKUNDE table. Its presence afterwards shows that the
        // schema upgrade ran.
        TestDatabase copy(TestDatabase::Older);
        Settings settings;
        if (!registered.isEmpty())
            settings.setValue(Settings::Version, registered);
        RecordingPrompter prompter;
        auto db = copy.openDbForm();
        // Set to true beforehand, so that false afterwards proves RunFirstActivation read the flag
        // from the database.
        programState().bPruefStufenAktuell = true;
        // The program version is passed in, so each row can test a comparison without depending on
        // ProgramInfo.
        QCOMPARE(int(RunFirstActivation(db->db1(), settings, prompter, program)), result);
        QCOMPARE(settings.value(Settings::Version), afterwards);
        QCOMPARE(programState().bPruefStufenAktuell, false); // the older fixture's PRST row says 0
        // The upgrade ran in every case, also before the refusal.
        QVERIFY(TableExists(db->db1(), QStringLiteral("SACHKUNDE")));
        if (result == int(FirstActivationResult::NewerRegistered))
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Sie haben bereits eine neuere VELTO Version registriert - bitte neues Programm verwenden.")});
        else
            QVERIFY(prompter.log().isEmpty());
    }

    void failedUpgradeIsTriedAgainAtTheNextActivation()
    {
        TestDatabase copy;
        Settings settings;
        RecordingPrompter prompter;
        // Keeps the recording prompter in use while the scope lives, so the form's prompt lands in
        // prompter.log().
        ScopedPrompter scope(&prompter);
        auto db = copy.openDbForm();
        // A coat table too narrow for the codes makes its refill fail.
        db->exec(QStringLiteral("drop table HAARART"));
        // HAARKZ has room for only one character, so the upgrade's refill of this table fails.
        db->exec(QStringLiteral("create table HAARART (HAARID integer not null, HAARKZ varchar(1), BEZ varchar(40))"));
        db->commit();
        TMainForm form(settings, false);
        // FirstActivate still returns true after the failed upgrade, but the activation stays
        // pending and one prompt is shown.
        QVERIFY(form.FirstActivate());
        QVERIFY(form.firstActivationPending());
        QCOMPARE(prompter.log().size(), 1);
        // Once the narrow table is gone, the next activation's upgrade succeeds and clears the
        // pending state.
        db->exec(QStringLiteral("drop table HAARART"));
        db->commit();
        QVERIFY(form.FirstActivate());
        QVERIFY(!form.firstActivationPending());
        // After a completed activation, the title carries the program version and the status text
        // is empty.
        QCOMPARE(form.windowTitle(), QStringLiteral("VELTO - Prüfungs- und Schauverwaltung, Version ") + ProgramInfo::version());
        QVERIFY(form.statusText().isEmpty());
        // The second constructor argument makes a LITE form, whose title ends in " LITE".
        TMainForm lite(settings, true);
        QVERIFY(lite.windowTitle().endsWith(QStringLiteral(" LITE")));
    }

    // The lock is the user's own: $USER plays no part, and a lock planted in the shared
    // temporary folder under the old name does not keep the program from starting.
    void singleInstanceLockIsTheUsersOwn()
    {
        // The key includes the process id, so parallel test runs use different locks.
        const QString key = QStringLiteral("VeltoPlanted%1").arg(QCoreApplication::applicationPid());
        const QByteArray user = qgetenv("USER");
        qputenv("USER", "x");
        // The planted lock sits in the shared temporary folder under a name built from the key and
        // $USER. The test holds it, yet acquire must still succeed.
        QLockFile planted(QDir::temp().filePath(key + QStringLiteral("-x.lock")));
        // A timeout of 0 tries only once and returns at once.
        QVERIFY(planted.tryLock(0));
        SingleInstance first(key);
        const QString path = first.lockFilePath();
        QVERIFY(first.acquire());
        qputenv("USER", "");
        // With a different USER the path stays the same, so $USER does not enter the lock's path.
        QCOMPARE(SingleInstance(key).lockFilePath(), path);
        // USER is restored before the path checks, so a failed check does not leave it changed.
        qputenv("USER", user);
        // The lock name ends in the numeric user id from getuid, and the file is not placed
        // directly in the temporary folder.
        QVERIFY(path.endsWith(QLatin1Char('-') + QString::number(getuid()) + QStringLiteral(".lock")));
        QVERIFY(!path.startsWith(QDir::tempPath() + QLatin1Char('/')));
    }

    // While the first instance holds the lock, a second one with the same key fails to acquire and
    // asks the first to come forward.
    void secondCopyAsksTheFirstToComeForward()
    {
        const QString key = QStringLiteral("VeltoTest%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(key);
        QVERIFY(first.acquire());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);
        SingleInstance second(key);
        QVERIFY(!second.acquire());
        second.requestActivation();
        // wait runs the event loop for up to 3000 ms until the first instance emits
        // activationRequested.
        QVERIFY(spy.wait(3000));
    }
};

// QTEST_MAIN supplies main. The moc include is needed because TestStartup is declared with
// Q_OBJECT inside this .cpp.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
