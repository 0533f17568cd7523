/*
 * Times importing a registration-portal XML file of 1000 participants against inserting the same
 * number of rows plainly. Keys of register dogs and breeders are read first. portalFile builds the
 * XML from them with dogBlock and addressBlock, and the result is written to a temporary file.
 * ImportTulxFile is timed on that file. insertPlain then uses the counts the last import reported
 * to insert as many rows into the same tables on the raw connection. The import must run first,
 * because the baseline's row numbers come from its counts.
 */
#include "PortalBench.h"

#include "data/BoundSql.h"
#include "data/dbForm.h"
#include "exchange/TulxImport.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace {

constexpr int Runs = 5;
constexpr int kParticipants = 1000;
// Show classes handed out in turns by participant index: participant 9 gets kKlassen.at(1).
const QStringList kKlassen = {QStringLiteral("GHKR"), QStringLiteral("GHKH"), QStringLiteral("JHKR"), QStringLiteral("JHKH"),
                              QStringLiteral("JKR"),  QStringLiteral("JKH"),  QStringLiteral("AKR"),  QStringLiteral("AKH")};

// Collects the first column of every row as an int; a statement with no rows gives an empty list.
QList<int> keys(DbConnection& db, const QString& sql)
{
    QList<int> list;
    QSqlQuery q = execBound(db, sql, {});
    while (q.next())
        list << q.value(0).toInt();
    return list;
}

// Register keys the file draws on: dogs for participants and parents, breeders for breeders given
// by key.
struct Register {
    QList<int> dogs, breeders;
};

// Opens the element but leaves it open, so the caller can add a breeder inside it and must close
// it itself. The tattoo number and chip number come from sznr. For "12345", tato is "T12345" and
// chip is "27609810" followed by "0012345". An empty sznr gives an empty zbnummer, tato "T" and a
// chip padded with seven zeros.
void dogBlock(QXmlStreamWriter& w, const QString& tag, const QString& sznr, const QString& name, const QString& sex, const QString& wurftag)
{
    w.writeStartElement(tag);
    w.writeTextElement(QStringLiteral("sznr"), sznr);
    w.writeTextElement(QStringLiteral("zbnummer"), sznr.isEmpty() ? QString() : QStringLiteral("SZ ") + sznr);
    w.writeTextElement(QStringLiteral("name"), name);
    w.writeTextElement(QStringLiteral("sex"), sex);
    w.writeTextElement(QStringLiteral("tato"), QStringLiteral("T") + sznr.right(5));
    w.writeTextElement(QStringLiteral("chip"), QStringLiteral("27609810") + sznr.rightJustified(7, QLatin1Char('0')));
    w.writeTextElement(QStringLiteral("rasse"), QStringLiteral("DSH"));
    w.writeTextElement(QStringLiteral("haarart"), QStringLiteral("STH"));
    w.writeTextElement(QStringLiteral("koer"), QString());
    w.writeTextElement(QStringLiteral("abkz"), QStringLiteral("a normal"));
    w.writeTextElement(QStringLiteral("wurftag"), wurftag);
}

// Unlike dogBlock, this closes its own element. Only persons get a street and a house number.
void addressBlock(QXmlStreamWriter& w, const QString& tag, const QString& name, const QString& adressenr, bool person)
{
    w.writeStartElement(tag);
    w.writeTextElement(QStringLiteral("vorname"), QStringLiteral("Vorname"));
    if (person) {
        w.writeTextElement(QStringLiteral("strasse"), QStringLiteral("Hauptstraße"));
        w.writeTextElement(QStringLiteral("hausnummer"), QStringLiteral("12"));
    }
    w.writeTextElement(QStringLiteral("land"), QStringLiteral("D"));
    w.writeTextElement(QStringLiteral("plz"), QStringLiteral("24937"));
    w.writeTextElement(QStringLiteral("ort"), QStringLiteral("Flensburg"));
    w.writeTextElement(QStringLiteral("name"), name);
    w.writeTextElement(QStringLiteral("adressenr"), adressenr);
    w.writeEndElement();
}

// Half the dogs come from the register, sires and dams always; a third of the breeders are
// known by key; every owner brings a membership number, some entries a co-owner, handler or keeper.
QByteArray portalFile(const Register& reg)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("termin"));
    w.writeTextElement(QStringLiteral("ognr"), QStringLiteral("0"));
    w.writeTextElement(QStringLiteral("von"), QStringLiteral("05.06.2026"));
    w.writeTextElement(QStringLiteral("bis"), QStringLiteral("2026-06-06"));
    w.writeTextElement(QStringLiteral("jugend"), QStringLiteral("j"));
    w.writeTextElement(QStringLiteral("lgnr"), QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("veranstalter"), QStringLiteral("LG"));
    w.writeTextElement(QStringLiteral("bezeichnung"), QStringLiteral("Landesgruppenschau"));
    w.writeStartElement(QStringLiteral("teilnehmers"));
    for (int i = 0; i < kParticipants; ++i) {
        // Only n divisible by 3 gives a breeder key. Participant 0 has a keyed breeder for the
        // sire, with none for the dam or the dog. Participant 4 has only the dam's breeder keyed,
        // through breeder(5)? No: breeder(5) is empty, so participant 4 has only the dog's breeder
        // keyed, through breeder(6).
        const auto breeder = [&](int n) {
            return n % 3 == 0 ? QString::number(reg.breeders.at(n % reg.breeders.size())) : QString();
        };
        w.writeStartElement(QStringLiteral("teilnehmer"));
        // Even participants carry a register key; odd ones have none and come in as new dogs.
        // Every participant with i % 4 == 1 also has no whelping date.
        const QString sznr = i % 2 == 0 ? QString::number(reg.dogs.at(i % reg.dogs.size())) : QString();
        dogBlock(w, QStringLiteral("hund"), sznr, QStringLiteral("Hund ") + QString::number(i), i % 2 ? QStringLiteral("H") : QStringLiteral("R"),
                 i % 4 == 1 ? QString() : QStringLiteral("2023-04-01"));
        // The sire always comes from the register. With 3000 dogs, participant 2 gets
        // reg.dogs.at(15).
        dogBlock(w, QStringLiteral("vater"), QString::number(reg.dogs.at((i * 7 + 1) % reg.dogs.size())), QStringLiteral("Vater"),
                 QStringLiteral("R"), QStringLiteral("01.02.2018"));
        addressBlock(w, QStringLiteral("zuechter"), QStringLiteral("Zucht V"), breeder(i), false);
        // Closes the sire's element after its breeder.
        w.writeEndElement();
        dogBlock(w, QStringLiteral("mutter"), QString::number(reg.dogs.at((i * 11 + 2) % reg.dogs.size())), QStringLiteral("Mutter"),
                 QStringLiteral("H"), QString());
        addressBlock(w, QStringLiteral("zuechter"), QStringLiteral("Zucht M"), breeder(i + 1), false);
        // Closes the dam's element after its breeder.
        w.writeEndElement();
        // The dog's own breeder goes inside the still-open hund element, and only for even
        // participants.
        if (i % 2 == 0)
            addressBlock(w, QStringLiteral("zuechter"), QStringLiteral("Zucht"), breeder(i + 2), false);
        w.writeEndElement(); // hund
        // Every owner gets a membership number "M" plus the index.
        addressBlock(w, QStringLiteral("eigentuemer"), QStringLiteral("Eigner"), QStringLiteral("M") + QString::number(i), true);
        // Participant 0, and every 60th after it, gets a co-owner, a handler and a keeper
        // together.
        if (i % 4 == 0)
            addressBlock(w, QStringLiteral("miteigentuemer"), QStringLiteral("Mit"), QString(), true);
        if (i % 3 == 0)
            addressBlock(w, QStringLiteral("hundefuehrer"), QStringLiteral("Führer"), QString(), true);
        if (i % 5 == 0)
            addressBlock(w, QStringLiteral("halter"), QStringLiteral("Halter"), QString(), true);
        w.writeTextElement(QStringLiteral("katalognummer"), QString::number(i + 1));
        w.writeTextElement(QStringLiteral("klasse"), kKlassen.at(i % kKlassen.size()));
        w.writeEndElement();
    }
    // Also closes the termin and teilnehmers elements that are still open.
    w.writeEndDocument();
    return xml;
}

// The rows one import writes, inserted plainly: precomputed keys, no look-ups, no parsing.
void insertPlain(DbConnection& db, const TulxImportResult& counts, int& next)
{
    // All rows of one run go into one transaction, committed at the end.
    TransactionGuard tx(db);
    // next is the first key of this run's show. It then gives a key to every row, and it persists
    // across runs, so each run continues where the last one stopped and no key repeats.
    const int show = next++;
    execBound(db, QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
                                 " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH) values (?, 'Landesgruppenschau', 'S', 'LG', 1, 0, '',"
                                 " ?, ?, '', '', 1, 0, 0, 1, 0)"),
              {show, QDate(2026, 6, 5), QDate(2026, 6, 6)});
    QSqlQuery kl = db.prepare(QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR, TYP,"
                                             " AKTIVE) values (?, ?, ?, 'Klasse', 0, ?, 0, 'S', '1')"));
    // One class per class the import counted, with catalogue offsets 100, 200, and so on.
    for (int i = 1; i <= counts.klassen; ++i)
        db.execPrepared(kl, {next++, i, show, i * 100});
    QSqlQuery hund = db.prepare(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, HAAR,"
                                               " STAT) values (?, 'SZ 1', 'Hund', 'R', 'T1', '276098100000001', 'DSH', '', 'a normal', ?, 0, 0, 0,"
                                               " 'STH', 1)"));
    // One dog row for each dog the import created or changed.
    for (int i = 0; i < counts.hundeNeu + counts.hundeGeaendert; ++i)
        db.execPrepared(hund, {next++, QDate(2023, 4, 1)});
    QSqlQuery adr = db.prepare(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                                              " values (?, 0, 0, '', 'Eigner', 'Vorname', 'D', '24937', 'Flensburg', 'Hauptstraße', '12', '', 1)"));
    QSqlQuery mtg = db.prepare(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, VON, BIS, GEBDAT, OGNR, LGNR, STAT) values (?, '', 'M1', NULL,"
                                              " NULL, NULL, 0, 0, 1)"));
    for (int i = 0; i < counts.adressenNeu + counts.adressenGeaendert; ++i) {
        const int key = next++;
        db.execPrepared(adr, {key});
        // Only the first counts.meldungen addresses also get a membership row.
        if (i < counts.meldungen)
            db.execPrepared(mtg, {key});
    }
    QSqlQuery meld = db.prepare(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, EINGDAT, MELDGEB, BEZ, ANWES,"
                                               " EIGENTID, MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO)"
                                               " values (?, ?, 0, 'Klasse', ?, 0, NULL, 0, 0, 'N', 0, 0, 0, 0, 0, '', '')"));
    // One registration per reported registration, numbered from 1 in the catalogue.
    for (int i = 0; i < counts.meldungen; ++i)
        db.execPrepared(meld, {next++, show, i + 1});
    tx.commit();
}

} // namespace

BenchResult portalImportThousand(TdbForm& db, DbConnection& raw)
{
    Register reg;
    // Keys below 900000000 keep the baseline's rows, keyed from 1900000000, out of the lists the
    // file is built from.
    reg.dogs = keys(db.db1(), QStringLiteral("select first 3000 LFNR from HUND where STAT = 1 and LFNR < 900000000 order by LFNR"));
    reg.breeders = keys(db.db1(), QStringLiteral("select first 1000 ADNR from ADR where ADNR > 10 and STAT = 1 and ADNR < 900000000 order by ADNR"));
    db.db1().commit();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("meldeportal.xml"));
    {
        QFile f(file);
        // A file that cannot be opened or written ends the bench, because the import would have
        // nothing to read.
        if (!f.open(QIODevice::WriteOnly) || f.write(portalFile(reg)) < 0)
            qFatal("cannot write the portal file");
    }
    // The file kept for timing the headless command with it: VELTO_KEEP_PORTAL=FILE.
    if (qEnvironmentVariableIsSet("VELTO_KEEP_PORTAL"))
        QFile::copy(file, qEnvironmentVariable("VELTO_KEEP_PORTAL"));
    TulxImportResult counts;
    BenchResult r;
    // counts holds the result of the last run, and that result sizes the baseline.
    r.oursMs = medianMs(Runs, [&] { counts = ImportTulxFile(db.db1(), file); });
    // Keys of their own, far from the import's, and plain register rows (status 1), so that the
    // baseline's rows never move the import's next key.
    int next = 1900000000;
    r.baseMs = medianMs(Runs, [&] { insertPlain(raw, counts, next); });
    return r;
}
