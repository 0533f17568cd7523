/*
 * Measures two jobs on the register file, each against a baseline: carrying a club's own data from
 * an earlier database into a fresh copy of the register with TransferOwnData, against plainCopy's
 * row-by-row insert, and backup plus restore through BackupDatabaseToFile and RestoreDatabase,
 * against the gbak tool. Both entry points first close the caller's TdbForm and DbConnection. They
 * then work on copies in a temporary directory and reopen both on the original file before
 * returning, so later benches find them connected. addClubYear builds the earlier database once
 * per transfer bench, and each timed run starts from a fresh copy of the register.
 */
#include "TransferBench.h"

#include "data/BoundSql.h"
#include "data/DataTransfer.h"
#include "data/DatabaseBackup.h"
#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Own rows take keys from 1000000000 upward, so the 2000 own addresses are 1000000000 to
// 1000001999 and own dog i is 1000000000 + i.
constexpr int OwnAddresses = 2000;
constexpr int OwnDogs = 3000;
constexpr int Events = 50;
constexpr int Registrations = 5000;

// Only the file and the password are set; the connection passed as like is not read.
ConnectionParams paramsFor(const DbConnection& like, const QString& file)
{
    ConnectionParams p;
    p.databaseFile = file;
    p.password = QStringLiteral("plumbtide");
    Q_UNUSED(like);
    return p;
}

// The earlier database: the register with a club's year in it. Own dogs descend from each
// other and from register dogs; events and registrations refer to own and register rows.
void addClubYear(DbConnection& db)
{
    // Register keys are drawn as 1 + n % this value, so they stay between 1 and the largest key;
    // registration m = 4, for example, takes dog 1 + 124 % registerDogs.
    const int registerDogs = SelectMax(db, QStringLiteral("HUND"), QStringLiteral("LFNR"));
    const int registerAddresses = SelectMax(db, QStringLiteral("ADR"), QStringLiteral("ADNR"));
    QSqlQuery adr = db.prepare(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                                              "values (?, 1, 0, '', ?, 'Eva', 'D', '34117', 'Kassel', 'Am Anger', ?, '', 2)"));
    QSqlQuery mtg = db.prepare(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (?, 'SV', ?, 301, 3, 2)"));
    QSqlQuery com = db.prepare(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (?, 1, 1, ?, 1, 2)"));
    // Each own address gets one MTG row with member number 50000 + i and one COM row, both under
    // the address's key.
    for (int i = 0; i < OwnAddresses; ++i) {
        const int k = 1000000000 + i;
        db.execPrepared(adr, {k, QStringLiteral("Eigen%1").arg(i), QString::number(i % 200)});
        db.execPrepared(mtg, {k, QString::number(50000 + i)});
        db.execPrepared(com, {k, QStringLiteral("0561 %1").arg(i)});
    }
    // A tenth of the register addresses changed by the club.
    execBound(db, QStringLiteral("update ADR set MEMO = 'geändert', STAT = 5 where ADNR between 11 and ?"), {11 + OwnAddresses / 10});
    QSqlQuery dog = db.prepare(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT, HAAR) values (?, ?, ?, ?, ?, ?, ?, 2, 'STH')"));
    for (int i = 0; i < OwnDogs; ++i) {
        const int k = 1000000000 + i;
        // Dogs from 100 on descend from the first hundred own dogs (i = 150 gives 1050 % 100 = 50,
        // so sire 1000000050); the first hundred descend from register dogs (i = 2 gives 1 + 26).
        // The owner cycles through the own addresses (i = 2500 gives 1000000500).
        const int sire = i >= 100 ? 1000000000 + (i * 7) % 100 : 1 + (i * 13) % registerDogs;
        db.execPrepared(dog, {k, QStringLiteral("EIG %1").arg(i), QStringLiteral("Eigenhund %1").arg(i), i % 2 ? QStringLiteral("H") : QStringLiteral("R"),
                              sire, 8888888, 1000000000 + i % OwnAddresses});
    }
    QSqlQuery ev = db.prepare(QStringLiteral("insert into VERANST (VERANSTID, VTYP, OGNR, \"START\", VERLEITER, RICHTERA, PRBH) values (?, 'P', 301, '10.10.2026', ?, ?, 1)"));
    // Event e is led by own address 1000000000 + e and judged by register address 11 + e.
    for (int e = 1; e <= Events; ++e)
        db.execPrepared(ev, {e, 1000000000 + e, 11 + e});
    QSqlQuery reg = db.prepare(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, EIGENTID, HFUEHRID, LPRNOTE, TSB) "
                                              "values (?, ?, ?, 'BH', ?, ?, ?, '', '')"));
    for (int m = 1; m <= Registrations; ++m) {
        // Odd registrations take an own dog (m = 3001 gives 1000000001) and even ones a register
        // dog. The event key 1 + m % 50 stays within the 50 events, the owner is an own address,
        // and the handler is a register address.
        const int dogKey = m % 2 ? 1000000000 + m % OwnDogs : 1 + (m * 31) % registerDogs;
        db.execPrepared(reg, {m, 1 + m % Events, dogKey, m, 1000000000 + m % OwnAddresses, 1 + (m * 17) % registerAddresses});
    }
    // All rows of the club's year go in under one commit.
    db.commit();
}

// The plainest copy of the same own rows: read, insert, no look-ups, no key map.
void plainCopy(DbConnection& source, DbConnection& target)
{
    // The filters pick out addClubYear's rows: own rows carry STAT 2, and the changed register
    // addresses STAT 5. VERANST and MELDERG are copied whole.
    const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("ADR"), QStringLiteral("stat = 2 or stat = 5")}, {QStringLiteral("MTG"), QStringLiteral("stat = 2")},
        {QStringLiteral("COM"), QStringLiteral("stat = 2")},            {QStringLiteral("HUND"), QStringLiteral("stat = 2")},
        {QStringLiteral("VERANST"), QStringLiteral("1 = 1")},           {QStringLiteral("MELDERG"), QStringLiteral("1 = 1")}};
    for (const auto& [table, where] : tables) {
        QSqlQuery q = source.exec(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + where);
        QSqlQuery insert;
        bool prepared = false;
        while (q.next()) {
            const QSqlRecord r = q.record();
            // The statement is built from the first row's fields, so a table with no matching rows
            // prepares nothing and inserts nothing.
            if (!prepared) {
                QStringList cols, marks;
                for (int i = 0; i < r.count(); ++i) {
                    // The quoted names match the target's columns exactly as the source reports
                    // them.
                    cols << QLatin1Char('"') + r.fieldName(i) + QLatin1Char('"');
                    marks << QStringLiteral("?");
                }
                // The register's changed rows are there already under their keys: they go in as
                // updates ("update or insert" by primary key); tables without one take inserts.
                const bool keyed = table != QLatin1String("MTG") && table != QLatin1String("COM");
                insert = target.prepare((keyed ? QStringLiteral("update or insert into ") : QStringLiteral("insert into ")) + table
                                        + QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                        + marks.join(QLatin1Char(',')) + QStringLiteral(")"));
                prepared = true;
            }
            QVariantList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.value(i);
            // Each row is one execution, with its values in source column order, which is the
            // order of the prepared column list.
            target.execPrepared(insert, values);
        }
    }
    // One commit covers all six tables.
    target.commit();
}

// QFile::copy does not overwrite an existing file, so the old target is removed first and each
// copy replaces it.
bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

BenchResult transferOwnData(TdbForm& db, DbConnection& raw)
{
    // Both connections are closed before copying, so the file is copied while nothing has it open.
    const QString file = raw.databaseFile();
    const ConnectionParams params = paramsFor(raw, file);
    db.disconnect();
    raw.close();
    QTemporaryDir dir;
    const QString earlierFile = dir.filePath(QStringLiteral("EARLIER.FDB"));
    const QString targetFile = dir.filePath(QStringLiteral("NEW.FDB"));
    // The earlier database is built once; every run reads from it unchanged.
    if (!copyFile(file, earlierFile))
        qFatal("cannot copy the register");
    {
        // This connection closes at the end of the block, before the runs open the same file
        // again.
        DbConnection earlier(QStringLiteral("earlier"));
        earlier.open(paramsFor(raw, earlierFile));
        addClubYear(earlier);
    }
    // Each side of each run starts from a fresh copy of the register, so neither sees rows the
    // other wrote.
    auto fresh = [&] {
        if (!copyFile(file, targetFile))
            qFatal("cannot copy the register");
    };
    // With three runs, the sorted middle entry, index 1, is the median.
    constexpr int Runs = 3;
    std::vector<double> ours, base;
    for (int run = 0; run < Runs; ++run) {
        fresh();
        {
            DbConnection earlier(QStringLiteral("earlier"));
            earlier.open(paramsFor(raw, earlierFile));
            DbConnection target(QStringLiteral("target"));
            target.open(paramsFor(raw, targetFile));
            // Runs before the timer starts, so it is not part of the measured time.
            RebuildAbgleich(target);
            QElapsedTimer t;
            t.start();
            TransferReport report;
            // A failed transfer stops the whole bench with the report's failure text.
            if (!TransferOwnData(target, earlier, 0, [](const QString&) {}, report))
                qFatal("transfer failed: %s", qPrintable(report.failure));
            ours.push_back(t.nsecsElapsed() / 1e6);
            // The report is printed on the first run only, so the output shows it once.
            if (run == 0)
                for (const QString& line : report.lines())
                    std::fprintf(stderr, "  %s\n", qPrintable(line));
        }
        fresh();
        {
            DbConnection earlier(QStringLiteral("earlier"));
            earlier.open(paramsFor(raw, earlierFile));
            DbConnection target(QStringLiteral("target"));
            target.open(paramsFor(raw, targetFile));
            QElapsedTimer t;
            t.start();
            // The baseline gets no RebuildAbgleich and no report; it only reads and writes the
            // rows.
            plainCopy(earlier, target);
            base.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(base.begin(), base.end());
    db.connectTo(params);
    raw.open(params);
    // Returns the median of three runs for each side.
    return {ours[Runs / 2], base[Runs / 2]};
}

BenchResult backupRestore300k(TdbForm& db, DbConnection& raw)
{
    const QString file = raw.databaseFile();
    const ConnectionParams params = paramsFor(raw, file);
    db.disconnect();
    raw.close();
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    // Without gbak there is no baseline, and the bench stops instead of reporting one side alone.
    if (gbak.isEmpty())
        qFatal("gbak (firebird3.0-utils) is needed as the yardstick");
    QTemporaryDir dir;
    const QString ourBackup = dir.filePath(QStringLiteral("ours.fbk"));
    const QString ourRestore = dir.filePath(QStringLiteral("OURS.FDB"));
    const QString theirBackup = dir.filePath(QStringLiteral("gbak.fbk"));
    const QString theirRestore = dir.filePath(QStringLiteral("GBAK.FDB"));
    BenchResult r;
    // medianMs with a count of 1 times a single run, so each figure is one backup plus one
    // restore.
    r.oursMs = medianMs(1, [&] {
        // The restore target is removed first, so the restore always writes a new file.
        QFile::remove(ourRestore);
        BackupDatabaseToFile(params, ourBackup);
        RestoreDatabase(paramsFor(raw, ourRestore), ourBackup, false);
    });
    auto runGbak = [&](const QStringList& args) {
        QProcess p;
        p.start(gbak, args);
        // waitForFinished(-1) waits without a time limit; a crash or a non-zero exit stops the
        // bench with gbak's error output.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            qFatal("gbak failed: %s", p.readAllStandardError().constData());
    };
    r.baseMs = medianMs(1, [&] {
        // Both files are removed first, since gbak -c creates the restored database anew.
        QFile::remove(theirBackup);
        QFile::remove(theirRestore);
        runGbak({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("sysdba"), file, theirBackup});
        runGbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("sysdba"), QStringLiteral("-buffers"), QStringLiteral("3000"),
                 theirBackup, theirRestore});
    });
    // Reconnects the caller's objects to the original file, which neither side changed.
    db.connectTo(params);
    raw.open(params);
    return r;
}
