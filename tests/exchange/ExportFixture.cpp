/*
 * Fills a database with one trial (kTrial) and one show (kShow), together with the addresses,
 * membership and dogs they refer to, and reads expected export files back as bytes. Both readers
 * return an empty QByteArray when the file cannot be opened, so a missing fixture arrives as empty
 * data; goldenFiles checks for that. insertEvents runs every insert through execBound on the given
 * connection and commits once at the end. Keys are grouped by table: addresses 19000000xx, dogs
 * 19000001xx, trial registrations 19000002xx and show registrations 19000003xx.
 */
#include "ExportFixture.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"

#include <QDate>
#include <QFile>
#include <QVariant>

QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(VELTO_FIXTURES "/export/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void insertEvents(DbConnection& db)
{
    auto run = [&db](const char* sql, const QVariantList& values) { execBound(db, QString::fromUtf8(sql), values); };
    // Takes twelve bound values; MEMO is always an empty string.
    const char* adr = "insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                      " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)";
    run(adr, {1900000001, 1, 1, QVariant(), QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("D"), QStringLiteral("35390"),
              QStringLiteral("Gießen"), QStringLiteral("Lindenweg"), QStringLiteral("3a"), 2});
    run(adr, {1900000002, 2, 0, QStringLiteral("Hundefreunde e.V."), QStringLiteral("Schäfer"), QStringLiteral("Eva"), QStringLiteral("D"),
              QStringLiteral("60311"), QStringLiteral("Frankfurt"), QStringLiteral("Am Bach"), QStringLiteral("12"), 6});
    run(adr, {1900000010, 1, 0, QVariant(), QStringLiteral("Richter"), QStringLiteral("Karl"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2});
    run(adr, {1900000011, 1, 0, QVariant(), QStringLiteral("Ober"), QStringLiteral("Otto"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2});
    // Only address 1900000001 gets a membership, under VERB "QZ" with number "4711"; the other
    // addresses have none.
    run("insert into MTG (ADNR, VERB, MTNR, STAT) values (?, ?, ?, 2)", {1900000001, QStringLiteral("QZ"), QStringLiteral("4711")});

    const char* hund = "insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, STAT, HAAR)"
                       " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?)";
    // Dog 1900000101 has parents 1900000103 and 1900000104, both inserted below. The sire of
    // 1900000102, 9999999, is not among the dogs inserted here. Dog 1900000105 has no sire and
    // mother key 0.
    run(hund, {1900000101, QStringLiteral("SZ 2400001"), QStringLiteral("Aron vom Lindenhof"), QStringLiteral("R"), QVariant(),
               QStringLiteral("276000000000001"), QStringLiteral("DSH"), QVariant(), QStringLiteral("IGP1"), QDate(2022, 3, 5), 1900000103,
               1900000104, 1900000001, QStringLiteral("st")});
    run(hund, {1900000102, QStringLiteral("SZ 2400002"), QStringLiteral("Bella vom Lindenhof"), QStringLiteral("H"), QStringLiteral("AB12"),
               QVariant(), QStringLiteral("DSH"), QStringLiteral("1"), QVariant(), QDate(2021, 5, 6), 9999999, 1900000104, 1900000002,
               QStringLiteral("lsth")});
    run(hund, {1900000105, QVariant(), QStringLiteral("Cäsar"), QVariant(), QVariant(), QStringLiteral("276000000000005"), QVariant(), QVariant(),
               QVariant(), QVariant(), QVariant(), 0, 0, QString()});
    run(hund, {1900000103, QVariant(), QStringLiteral("Tasso vom Wald"), QStringLiteral("R"), QVariant(), QVariant(), QVariant(), QVariant(),
               QStringLiteral("IGP3"), QVariant(), QVariant(), QVariant(), 0, QString()});
    run(hund, {1900000104, QVariant(), QStringLiteral("Asta vom Feld"), QStringLiteral("H"), QVariant(), QVariant(), QVariant(), QVariant(),
               QVariant(), QVariant(), QVariant(), QVariant(), 0, QString()});

    // The trial runs on 17 and 18 October 2026 with judges 1900000010 as A and 1900000011 as C;
    // RICHTERB is 0.
    run("insert into VERANST (VERANSTID, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERART, RICHTERA, RICHTERB, RICHTERC, ANTRNR)"
        " values (?, 'LG', 9, 901, ?, ?, ?, 5, ?, 0, ?, 'A-123')",
        {kTrial, QStringLiteral("Gießen"), QDate(2026, 10, 17), QDate(2026, 10, 18), 1900000010, 1900000011});
    // Takes twenty-one bound values; LPRNOTE is always empty.
    const char* meld = "insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, ANWES, EIGENTID, MITEIGID, HFUEHRID, UNBEF, AUSFALL,"
                       " PKTA, NOTEA, PKTB, NOTEB, PKTC, NOTEC, PKTTOT, NOTETOT, BESTAND, TSB, LPRNOTE)"
                       " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')";
    // A null QVariant, bound wherever a column stays empty.
    const QVariant n;
    // The one judged registration: 85 + 90 + 96 = 271. Owner and handler are 1900000001 and the
    // co-owner is 1900000002. The TSB value "a " keeps its trailing blank.
    run(meld, {1900000201, kTrial, 1900000101, QStringLiteral("IGP1"), 2, QStringLiteral("J"), 1900000001, 1900000002, 1900000001, n, n, 85,
               QStringLiteral("G"), 90, QStringLiteral("SG"), 96, QStringLiteral("V"), 271, QStringLiteral("SG"), 2, QStringLiteral("a ")});
    // Dog 1900000105 is registered absent, with neither a catalog number nor any result.
    run(meld, {1900000202, kTrial, 1900000105, QStringLiteral("IGP1"), n, QStringLiteral("N"), 1900000002, 0, 1900000002, n, n, n, n, n, n, n,
               n, n, n, n, QString()});
    // The RH1-FL registration has a fractional A score of 95.5 and no C section.
    run(meld, {1900000203, kTrial, 1900000102, QStringLiteral("RH1-FL"), 1, QStringLiteral("J"), 1900000002, 0, 1900000001,
               QStringLiteral("N"), 0, 95.5, QStringLiteral("SG"), 80, QStringLiteral("G"), n, n, 176, QStringLiteral("G"), 2, QString()});
    // Dog 1900000101 appears a second time, with catalog number 3 and no level.
    run(meld, {1900000204, kTrial, 1900000101, n, 3, QStringLiteral("J"), 1900000001, 0, 1900000001, n, n, n, n, n, n, n, n, n, n, n, QString()});

    run("insert into SCHAU (VERANSTID, VERANBEZ, LGNR, OGNR, OGNAME, \"START\", ENDE, VERART) values (?, 'Herbstschau', 9, 901, ?, ?, ?, 3)",
        {kShow, QStringLiteral("Gießen"), QDate(2026, 11, 7), QDate(2026, 11, 8)});
    // Every show registration is present ('J') with an empty MEMO.
    const char* smeld = "insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, ANWES, EIGENTID, MITEIGID, HFUEHRID, HALTERID, NOTE, MEMO)"
                        " values (?, ?, ?, ?, ?, ?, 'J', ?, ?, ?, ?, ?, '')";
    // Two dogs in GHK-Rüden, one placed 1 and one unplaced, and one dog in VK-Hündinnen, also
    // placed 1, so place 1 occurs in two classes.
    run(smeld, {1900000301, kShow, 1900000101, QStringLiteral("GHK-Rüden"), 10, 1, 1900000001, 0, 1900000001, 1900000002, QStringLiteral("V")});
    run(smeld, {1900000302, kShow, 1900000105, QStringLiteral("GHK-Rüden"), 11, n, 1900000002, 0, 1900000002, 0, QStringLiteral("SG")});
    run(smeld, {1900000303, kShow, 1900000102, QStringLiteral("VK-Hündinnen"), 20, 1, 1900000002, 1900000001, 1900000002, 0, QStringLiteral("V")});
    db.commit();
}
