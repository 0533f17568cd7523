#include "data/BoundSql.h"
#include "data/DatabaseBackup.h"
#include "support/ClubSeason.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Every table with every row, as sorted text: two databases with equal contents give equal maps.
QMap<QString, QStringList> contents(const ConnectionParams& params)
{
    DbConnection db(QStringLiteral("contents"));
    db.open(params);
    QStringList tables;
    QSqlQuery t = db.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null"));
    while (t.next())
        tables << t.value(0).toString();
    QMap<QString, QStringList> all;
    for (const QString& table : tables) {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("select * from \"") + table + QStringLiteral("\""));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        all.insert(table, rows);
    }
    return all;
}

void setMarker(const ConnectionParams& params, const QString& version, const QString& marker)
{
    DbConnection db(QStringLiteral("marker"));
    db.open(params);
    execBound(db, QStringLiteral("delete from ABGLEICH where TN = 'VERSION'"), {});
    execBound(db, QStringLiteral("insert into ABGLEICH (ID, TN, KEYNAME, KEYALT, KEYNEU) values (0, 'VERSION', ?, 1, 1)"), {version});
    execBound(db, QStringLiteral("update or insert into TAGPOS (POSID, POS1ZEIT) values (99, ?) matching (POSID)"), {marker});
    db.commit();
}

QString markerOf(const ConnectionParams& params)
{
    DbConnection db(QStringLiteral("marker"));
    db.open(params);
    return db.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString();
}

QByteArray digest(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A backup of a database in mid-season, restored into another place, holds every table as
    // it was; the engine's own gbak reads the file too.
    void backupAndRestoreGiveTheSameDatabase()
    {
        TestDatabase original;
        {
            DbConnection db(QStringLiteral("season"));
            db.open(original.params());
            AddClubSeason(db);
        }
        setMarker(original.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("alt"));
        const QString backup = original.dataDir() + QStringLiteral("VELTO.fbk");
        BackupDatabaseToFile(original.params(), backup);
        QVERIFY(QFileInfo(backup).size() > 0);
        QVERIFY(!QFile::exists(backup + QStringLiteral(".part")));
#ifdef Q_OS_UNIX
        // The members' addresses are in it: readable by the user only, the checksum file too.
        for (const QString& file : {backup, BackupChecksumFile(backup)})
            QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
#endif

        TestDatabase other;
        RestoreRequest request;
        request.database = other.params();
        request.backupFile = backup;
        request.programVersion = QStringLiteral("2026.1.0.0");
        const RestoreOutcome outcome = RestoreIntoDatabase(request);
        QVERIFY2(outcome.result == RestoreOutcome::Restored, qPrintable(outcome.message));
        QCOMPARE(outcome.message, QStringLiteral("Die Datenbank wurde rückgesichert"));
        const auto before = contents(original.params());
        const auto after = contents(other.params());
        QCOMPARE(after.keys(), before.keys());
        for (const QString& table : before.keys())
            QCOMPARE(after.value(table), before.value(table));

        const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
        QVERIFY2(!gbak.isEmpty(), "gbak (firebird3.0-utils) is needed to read the backup");
        QProcess p;
        p.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("sysdba"), backup, other.dataDir() + QStringLiteral("GBAK.FDB")});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        ConnectionParams byGbak = other.params();
        byGbak.databaseFile = other.dataDir() + QStringLiteral("GBAK.FDB");
        QCOMPARE(markerOf(byGbak), QStringLiteral("alt"));
    }

    // A restore never loses the database: refused, failed or accepted, the database is either
    // as it was or the backup's, and a delivery waiting for its takeover stays untouched.
    void restoreKeepsTheDatabaseSafe_data()
    {
        QTest::addColumn<QString>("backupVersion");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("brokenBackup");
        QTest::addColumn<int>("result");
        QTest::newRow("same version") << "2026.1.0.0" << false << false << int(RestoreOutcome::Restored);
        QTest::newRow("other version refused") << "2025.9.0.0" << false << false << int(RestoreOutcome::Refused);
        QTest::newRow("other version accepted") << "2025.9.0.0" << true << false << int(RestoreOutcome::Restored);
        QTest::newRow("no version row, refused") << "" << false << false << int(RestoreOutcome::Refused);
        QTest::newRow("not a backup") << "2026.1.0.0" << true << true << int(RestoreOutcome::Failed);
    }
    void restoreKeepsTheDatabaseSafe()
    {
        QFETCH(QString, backupVersion);
        QFETCH(bool, accept);
        QFETCH(bool, brokenBackup);
        QFETCH(int, result);
        TestDatabase copy;
        setMarker(copy.params(), backupVersion, QStringLiteral("ges"));
        const QString backup = copy.dataDir() + QStringLiteral("VELTO.fbk");
        BackupDatabaseToFile(copy.params(), backup);
        if (brokenBackup) {
            QFile f(backup);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("keine Sicherung");
        }
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("akt"));
        const QString waiting = copy.dataDir() + QStringLiteral("VELTOU.FDB");
        QVERIFY(QFile::copy(TestDatabase::templateFile(), waiting));
        const QByteArray waitingDigest = digest(waiting);
        const QByteArray databaseDigest = digest(copy.databaseFile());

        int asked = 0;
        RestoreRequest request;
        request.database = copy.params();
        request.backupFile = backup;
        request.programVersion = QStringLiteral("2026.1.0.0");
        request.acceptOtherVersion = [&] {
            ++asked;
            return accept;
        };
        const RestoreOutcome outcome = RestoreIntoDatabase(request);
        QCOMPARE(int(outcome.result), result);
        QCOMPARE(asked, !brokenBackup && backupVersion != request.programVersion ? 1 : 0);
        QCOMPARE(digest(waiting), waitingDigest);
        QVERIFY(!QFile::exists(copy.dataDir() + kRestoreStagingName));
        if (result == RestoreOutcome::Restored) {
            QCOMPARE(markerOf(copy.params()), QStringLiteral("ges"));
            ConnectionParams safety = copy.params();
            safety.databaseFile = outcome.safetyCopy;
            QCOMPARE(markerOf(safety), QStringLiteral("akt"));
        } else {
            QCOMPARE(digest(copy.databaseFile()), databaseDigest);
            QVERIFY(!QFile::exists(copy.dataDir() + kRestoreSafetyName));
            if (result == RestoreOutcome::Refused && backupVersion.isEmpty())
                QCOMPARE(outcome.message, QStringLiteral("Die Datensicherung wurde nicht eingespielt !\rSie stammt von einer Datenbank, die nie "
                                                         "mit Velto geöffnet wurde, und trägt deshalb keine Programmversion."));
            else if (result == RestoreOutcome::Refused)
                QCOMPARE(outcome.message, QStringLiteral("Die Datensicherung wurde nicht eingespielt !\rDatensicherungen können nur mit der "
                                                         "gleichen Version, mit der sie erstellt wurden, zurückgesichert werden."));
            else
                QVERIFY2(outcome.message.contains(QStringLiteral("Ihre Datenbank ist unverändert.")), qPrintable(outcome.message));
        }
    }

    // A restore never pulls the file away from under a connection that holds it, whether that
    // connection lives in this process or the program runs while velto-admin restores.
    void restoreRefusesWhileTheDatabaseIsHeld_data()
    {
        QTest::addColumn<bool>("byAdmin");
        QTest::newRow("connection of this process") << false;
        QTest::newRow("velto-admin restore while held") << true;
    }
    void restoreRefusesWhileTheDatabaseIsHeld()
    {
        QFETCH(bool, byAdmin);
        TestDatabase copy;
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("ges"));
        const QString backup = copy.dataDir() + QStringLiteral("VELTO.fbk");
        BackupDatabaseToFile(copy.params(), backup);
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("akt"));
        {
            DbConnection holder(QStringLiteral("holder"));
            holder.open(copy.params());
            QCOMPARE(holder.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString(), QStringLiteral("akt"));
            if (byAdmin) {
                const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
                if (admin.isEmpty())
                    QSKIP("VELTO_ADMIN not set");
                QProcess p;
                p.start(admin, {QStringLiteral("restore"), backup, QStringLiteral("--db"), copy.databaseFile(), QStringLiteral("--force")});
                QVERIFY(p.waitForFinished(120000));
                QCOMPARE(p.exitStatus(), QProcess::NormalExit);
                QCOMPARE(p.exitCode(), 1);
                QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("von einem anderen Programm benutzt")),
                         "the refusal names the cause");
            } else {
                RestoreRequest request;
                request.database = copy.params();
                request.backupFile = backup;
                request.programVersion = QStringLiteral("2026.1.0.0");
                const RestoreOutcome outcome = RestoreIntoDatabase(request);
                QCOMPARE(int(outcome.result), int(RestoreOutcome::Failed));
                QVERIFY2(outcome.message.contains(QStringLiteral("von einem anderen Programm benutzt")), qPrintable(outcome.message));
            }
            // What the holder saves lands in the database, not in a copy set aside.
            execBound(holder, QStringLiteral("update TAGPOS set POS1ZEIT = 'spaet' where POSID = 99"), {});
            holder.commit();
        }
        QCOMPARE(markerOf(copy.params()), QStringLiteral("spaet"));
        QVERIFY(!QFile::exists(copy.dataDir() + kRestoreSafetyName));
        QVERIFY(!QFile::exists(copy.dataDir() + kRestoreStagingName));
    }

    // A run stopped between any two of its file steps (as a kill would stop it) leaves the
    // database under its name and the last good backup under its own: the next run finishes.
    void aStopBetweenTheStepsLosesNoFile_data()
    {
        QTest::addColumn<bool>("restoring");
        QTest::newRow("backup over an earlier backup") << false;
        QTest::newRow("restore over the database") << true;
    }
    void aStopBetweenTheStepsLosesNoFile()
    {
        QFETCH(bool, restoring);
        struct Stop {};
        for (int stopAt = 1;; ++stopAt) {
            TestDatabase copy;
            setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("alt"));
            const QString backup = copy.dataDir() + QStringLiteral("VELTO.fbk");
            BackupDatabaseToFile(copy.params(), backup);
            setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("neu"));
            RestoreRequest request;
            request.database = copy.params();
            request.backupFile = backup;
            request.programVersion = QStringLiteral("2026.1.0.0");

            int steps = 0;
            SetFileStepHook([&] {
                if (++steps == stopAt)
                    throw Stop{};
            });
            bool stopped = false;
            try {
                if (restoring)
                    QCOMPARE(int(RestoreIntoDatabase(request).result), int(RestoreOutcome::Restored));
                else
                    BackupDatabaseToFile(copy.params(), backup);
            } catch (const Stop&) {
                stopped = true;
            }
            SetFileStepHook({});
            const QString where = QStringLiteral("stopped at step %1").arg(stopAt);

            QVERIFY2(QFile::exists(copy.databaseFile()), qPrintable(where));
            const QString marker = markerOf(copy.params());
            QVERIFY2(marker == QStringLiteral("alt") || marker == QStringLiteral("neu"), qPrintable(where));
            QVERIFY2(QFile::exists(backup), qPrintable(where));
            // The backup under its name is a good one: the next restore takes it.
            TestDatabase other;
            request.database = other.params();
            const RestoreOutcome outcome = RestoreIntoDatabase(request);
            QVERIFY2(outcome.result == RestoreOutcome::Restored, qPrintable(where + QLatin1Char(' ') + outcome.message));
            const QString restored = markerOf(other.params());
            QVERIFY2(restored == QStringLiteral("alt") || (!restoring && restored == QStringLiteral("neu")), qPrintable(where));
            if (!stopped)
                break;
        }
    }

    // A backup damaged after it was written (one byte changed anywhere) is refused before the
    // engine reads it, and the database stays; an older backup without a checksum beside it is
    // restored after a note that says so.
    void damagedBackupIsRefused_data()
    {
        QTest::addColumn<double>("where");     // position of the changed byte, as a part of the size
        QTest::addColumn<bool>("withChecksum");
        QTest::newRow("first byte") << 0.0 << true;
        QTest::newRow("in the header") << 0.001 << true;
        QTest::newRow("a quarter in") << 0.25 << true;
        QTest::newRow("middle") << 0.5 << true;
        QTest::newRow("three quarters in") << 0.75 << true;
        QTest::newRow("last byte") << 1.0 << true;
        QTest::newRow("older backup without checksum") << -1.0 << false;
    }
    void damagedBackupIsRefused()
    {
        QFETCH(double, where);
        QFETCH(bool, withChecksum);
        TestDatabase copy;
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("ges"));
        const QString backup = copy.dataDir() + QStringLiteral("VELTO.fbk");
        BackupDatabaseToFile(copy.params(), backup);
        QCOMPARE(VerifyBackupChecksum(backup), BackupChecksum::Matches);
        if (!withChecksum)
            QVERIFY(QFile::remove(BackupChecksumFile(backup)));
        if (where >= 0) {
            QFile f(backup);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 at = qMin(f.size() - 1, qint64(where * f.size()));
            QVERIFY(f.seek(at));
            char byte = 0;
            QVERIFY(f.getChar(&byte));
            QVERIFY(f.seek(at));
            QVERIFY(f.putChar(char(byte ^ 0x5a)));
        }
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("akt"));
        const QByteArray databaseDigest = digest(copy.databaseFile());

        QStringList notes;
        RestoreRequest request;
        request.database = copy.params();
        request.backupFile = backup;
        request.programVersion = QStringLiteral("2026.1.0.0");
        request.note = [&](const QString& text) { notes << text; };
        const RestoreOutcome outcome = RestoreIntoDatabase(request);
        if (withChecksum) {
            QCOMPARE(int(outcome.result), int(RestoreOutcome::Failed));
            QVERIFY2(outcome.message.contains(QStringLiteral("beschädigt")), qPrintable(outcome.message));
            QCOMPARE(digest(copy.databaseFile()), databaseDigest);
            QVERIFY(notes.isEmpty());
        } else {
            QVERIFY2(outcome.result == RestoreOutcome::Restored, qPrintable(outcome.message));
            QCOMPARE(markerOf(copy.params()), QStringLiteral("ges"));
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().contains(QStringLiteral("keine Prüfsumme")), qPrintable(notes.first()));
        }
    }

    // A file that is no backup at all is refused in German, the database left as it was.
    void noBackupAtAllIsRefusedInGerman()
    {
        TestDatabase copy;
        const QString file = copy.dataDir() + QStringLiteral("Brief.fbk");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Liebe Mitglieder, die Schau beginnt um 9 Uhr.\n").repeated(200));
        f.close();
        const QByteArray databaseDigest = digest(copy.databaseFile());
        RestoreRequest request;
        request.database = copy.params();
        request.backupFile = file;
        request.programVersion = QStringLiteral("2026.1.0.0");
        request.note = [](const QString&) {};
        const RestoreOutcome outcome = RestoreIntoDatabase(request);
        QCOMPARE(int(outcome.result), int(RestoreOutcome::Failed));
        QVERIFY2(outcome.message.contains(QStringLiteral("ist keine Datensicherung")), qPrintable(outcome.message));
        QVERIFY2(!outcome.message.contains(QStringLiteral("expected")), qPrintable(outcome.message));
        QCOMPARE(digest(copy.databaseFile()), databaseDigest);
    }

    // Every run ends the engine before it exits: the engine's threads must not run on while
    // the process unloads it, which ended one run in a few by a signal after its work was done.
    // An empty database keeps the runs short; two run at a time.
    void backupRunsNeverEndBySignal()
    {
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        TestDatabase copy;
        ConnectionParams empty = copy.params();
        for (int i = 0; i < 2; ++i) {
            empty.databaseFile = copy.dataDir() + QStringLiteral("LEER%1.FDB").arg(i);
            DbConnection::createDatabase(empty);
        }
        for (int run = 0; run < 30; run += 2) {
            QProcess p[2];
            for (int i = 0; i < 2; ++i)
                p[i].start(admin, {QStringLiteral("backup"), QStringLiteral("--db"), copy.dataDir() + QStringLiteral("LEER%1.FDB").arg(i),
                                   copy.dataDir() + QStringLiteral("LEER%1.fbk").arg(i)});
            for (int i = 0; i < 2; ++i) {
                QVERIFY(p[i].waitForFinished(60000));
                const QString which = QStringLiteral("run %1: ").arg(run + i + 1) + QString::fromUtf8(p[i].readAllStandardOutput() + p[i].readAllStandardError());
                QVERIFY2(p[i].exitStatus() == QProcess::NormalExit, qPrintable(which));
                QVERIFY2(p[i].exitCode() == 0, qPrintable(which));
            }
        }
    }

    // velto-admin upgrade leaves the version row a start leaves: its backup restores without
    // --force. A backup of a file that neither the program nor an upgrade ever opened carries
    // no version; the restore says just that and takes it with --force.
    void adminRestoreOfUpgradedAndNeverOpenedFiles_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("upgraded by velto-admin") << true;
        QTest::newRow("never opened by the program") << false;
    }
    void adminRestoreOfUpgradedAndNeverOpenedFiles()
    {
        QFETCH(bool, upgraded);
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        auto run = [&](const QStringList& args, QString* errors = nullptr) {
            QProcess p;
            p.start(admin, args);
            if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
                return -1;
            if (errors)
                *errors = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        TestDatabase copy;
        setMarker(copy.params(), QStringLiteral("2026.1.0.0"), QStringLiteral("ges"));
        {
            DbConnection db(QStringLiteral("never opened"));
            db.open(copy.params());
            execBound(db, QStringLiteral("delete from ABGLEICH"), {});
            db.commit();
        }
        if (upgraded) {
            QCOMPARE(run({QStringLiteral("upgrade"), copy.databaseFile()}), 0);
            DbConnection db(QStringLiteral("upgraded"));
            db.open(copy.params());
            QVERIFY(!BackupVersion(db).isEmpty());
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from ABGLEICH where TN = 'VERSION'")).toInt(), 1);
        }
        const QString backup = copy.dataDir() + QStringLiteral("VELTO.fbk");
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--db"), copy.databaseFile(), backup}), 0);
        TestDatabase other;
        const QStringList restore{QStringLiteral("restore"), backup, QStringLiteral("--db"), other.databaseFile()};
        QString errors;
        if (upgraded) {
            QCOMPARE(run(restore, &errors), 0);
        } else {
            QCOMPARE(run(restore, &errors), 1);
            QVERIFY2(errors.contains(QStringLiteral("nie mit Velto geöffnet")) && errors.contains(QStringLiteral("--force"))
                         && !errors.contains(QStringLiteral("gleichen Version")),
                     qPrintable(errors));
            QCOMPARE(run(restore + QStringList{QStringLiteral("--force")}), 0);
        }
        QCOMPARE(markerOf(other.params()), QStringLiteral("ges"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
