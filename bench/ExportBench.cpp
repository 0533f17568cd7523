/*
 * Times the head-office export of one trial against reading the same rows raw. insertTrial writes
 * one event and 1000 registrations into the program's connection and commits them.
 * exportThousandRegistrations then takes the median of nine runs of loading the export data,
 * checking it and writing the file. The baseline prepares the export select on the raw connection
 * and reads every value of every row once. The trial is inserted before both timings, so both read
 * the same rows.
 */
#include "ExportBench.h"

#include "data/BoundSql.h"
#include "data/dbForm.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

constexpr int Runs = 9;
// Event key of the bench trial: the inserted event, its registrations and both export paths are
// bound to it.
constexpr int kEvent = 990001;
constexpr int kRegistrations = 1000;

// A judged trial over dogs and persons of the register, five levels, results in every section.
void insertTrial(DbConnection& db)
{
    execBound(db, QStringLiteral("insert into VERANST (VERANSTID, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERART, RICHTERA, RICHTERB, RICHTERC)"
                                 " values (?, 'OG', 9, 901, 'Bank', ?, ?, 5, 0, 0, 0)"),
              {kEvent, QDate(2026, 10, 17), QDate(2026, 10, 18)});
    QList<int> dogs, persons;
    QSqlQuery d = execBound(db, QStringLiteral("select first 1000 lfnr from HUND where lfnr > 0 order by lfnr"), {});
    while (d.next())
        dogs << d.value(0).toInt();
    QSqlQuery a = execBound(db, QStringLiteral("select first 300 adnr from ADR where adnr > 10 order by adnr"), {});
    while (a.next())
        persons << a.value(0).toInt();
    const QStringList levels = {QStringLiteral("BH"), QStringLiteral("IGP1"), QStringLiteral("IGP2"), QStringLiteral("IGP3"), QStringLiteral("FH1")};
    QSqlQuery ins = db.prepare(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, ANWES, EIGENTID, MITEIGID, HFUEHRID,"
                                              " PKTA, NOTEA, PKTB, NOTEB, PKTC, NOTEC, PKTTOT, NOTETOT, BESTAND, TSB, LPRNOTE)"
                                              " values (?, ?, ?, ?, ?, 'J', ?, 0, ?, 85, 'G', 90, 'SG', 96, 'V', 271, 'SG', 2, 'a ', '')"));
    // Registrations take dogs and persons in turns. With 300 persons, registration 301 gets owner
    // persons.at(1) and handler persons.at(2107 % 300), which is persons.at(7). MEID counts up
    // from 1990000000 and the catalogue number from 1.
    for (int i = 0; i < kRegistrations; ++i)
        db.execPrepared(ins, {1990000000 + i, kEvent, dogs.at(i % dogs.size()), levels.at(i % levels.size()), i + 1,
                              persons.at(i % persons.size()), persons.at((i * 7) % persons.size())});
    // Committed, so the raw connection used by the baseline also sees the trial.
    db.commit();
}

} // namespace

BenchResult exportThousandRegistrations(TdbForm& db, DbConnection& raw)
{
    insertTrial(db.db1());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("QZVeltoPrf_Exp.txt"));
    BenchResult r;
    r.oursMs = medianMs(Runs, [&] {
        const ExportData data = LoadExportData(db.db1(), ExportArt::Pruefung, kEvent);
        CheckExportData(db.db1(), data);
        WriteExportFile(file, WriteQZExport(data));
        // Each run ends with a commit, so the next run does not read inside a transaction the
        // previous one left open.
        db.db1().commit();
    });
    r.baseMs = medianMs(Runs, [&] {
        QSqlQuery q(raw.database());
        // Forward-only, with each value read once, so the baseline costs only the driver's
        // fetching.
        q.setForwardOnly(true);
        q.prepare(ExportSelect(ExportArt::Pruefung));
        q.addBindValue(kEvent);
        q.exec();
        const int cols = q.record().count();
        while (q.next())
            for (int col = 0; col < cols; ++col)
                q.value(col);
    });
    return r;
}
