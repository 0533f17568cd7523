/*
 * Tests how a club's own data is taken from an earlier database into a freshly delivered one
 * through TransferOwnData, and the text distance used to match changed addresses. Each takeover
 * slot opens two test databases as the connections earlier and target, seeds rows through the one
 * and run helpers, and commits. It then runs the transfer and reads the target back: new keys from
 * ABGLEICH, translated references in the event and registration tables, and the lines and counts
 * in TransferReport. The scenarios cover renumbered own keys, merged register addresses, erased
 * addresses, rows refused by added check constraints, a repeated run, an older layout, and a
 * failing step whose writes are undone.
 */
#include "builder/DemoOwnAddresses.h"
#include "data/BoundSql.h"
#include "data/DataTransfer.h"
#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"
#include "masterdata/Privacy.h"
#include "support/ClubSeason.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Binds the values positionally to the ? markers and returns the first column of the first row.
// Callers use it both for single values and for lists built with the list() aggregate.
QVariant one(DbConnection& db, const QString& sql, const QVariantList& values = {})
{
    return scalarBound(db, sql, values);
}

// Executes without reading a result and without committing; each slot commits before the transfer
// reads the data.
void run(DbConnection& db, const QString& sql, const QVariantList& values = {})
{
    execBound(db, sql, values);
}

// A register address with no office at all: one the user may have changed.
int plainRegisterAddress(DbConnection& db, int after)
{
    // Returns the smallest address key above after that has no office row. Passing the previous
    // result as after yields a new, distinct address on each call. With no such row, min gives
    // null and toInt gives 0.
    return one(db, QStringLiteral("select min(ADNR) from ADR a where ADNR > ? and not exists (select 1 from AMTSTR s where s.ADNR = a.ADNR)"),
               {after})
        .toInt();
}

void insertAddress(DbConnection& db, int key, const QString& name, const QString& street, int stat, const QString& memo = {})
{
    // Only the key, surname, street, memo and status vary; every other column gets a fixed value,
    // so tests find such rows again by surname.
    run(db, QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                           "values (?, 1, 0, '', ?, 'Vera', 'D', '34117', 'Kassel', ?, '3', ?, ?)"),
        {key, name, street, memo, stat});
}

// Every row of a select as one text, in the select's order.
QStringList rowsOf(DbConnection& db, const QString& sql)
{
    // Cells are joined with '|', and a null cell becomes empty text, so null and '' compare equal.
    // Rows keep the select's order, which is why every check query orders them.
    QStringList rows;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// An earlier database and a freshly delivered one, both open, the key map emptied as at a start.
struct Takeover {
    TestDatabase earlierCopy;
    TestDatabase deliveredCopy;
    // The connections are declared after the copies, so they are constructed after them and
    // destroyed before them.
    DbConnection earlier{QStringLiteral("earlier")};
    DbConnection target{QStringLiteral("target")};
    // Only the earlier copy takes a layout argument; the delivered copy always uses the default
    // layout.
    explicit Takeover(TestDatabase::Layout earlierLayout = TestDatabase::Current) : earlierCopy(earlierLayout)
    {
        earlier.open(earlierCopy.params());
        target.open(deliveredCopy.params());
        // Runs before any slot seeds data, so every ABGLEICH row read later was written by the
        // transfer itself.
        RebuildAbgleich(target);
    }
};

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The distance ignores case and surrounding blanks and treats ß as ss. It then counts
    // single-character substitutions, insertions and deletions. So two changed letters give 2, one
    // extra or missing character gives 1, and an empty text against three letters gives 3.
    void addressDistance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::newRow("case and blanks aside") << " Hauptstraße " << "HAUPTSTRASSE" << 0;
        QTest::newRow("equal") << "Am Anger" << "am anger" << 0;
        QTest::newRow("one changed") << "Am Anger" << "Am Angar" << 1;
        QTest::newRow("two changed") << "Am Anger" << "Im Angar" << 2;
        QTest::newRow("one extra at the end") << "Anger" << "Angers" << 1;
        QTest::newRow("one missing at the start") << "Anger" << "nger" << 1;
        QTest::newRow("empty against text") << "" << "abc" << 3;
    }
    void addressDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        // Runs once per row of addressDistance_data.
        QCOMPARE(AddressTextDistance(a, b), distance);
    }

    // One earlier database with everything a club's year leaves behind, carried into a freshly
    // delivered one; every row and every reference is checked afterwards.
    void clubYearIsCarriedOver()
    {
        Takeover takeover;
        DbConnection& earlier = takeover.earlier;
        DbConnection& target = takeover.target;

        // Local groups: an own one and a foreign one.
        const int maxOg = SelectMax(target, QStringLiteral("OG"), QStringLiteral("OG"));
        // Both bounds are read from the delivery before any seeding. The own group's earlier key,
        // maxOg + 50, lies above every delivered group. minOg is capped at 0, so a delivery
        // without negative keys counts from zero.
        const int minOg = std::min(SelectMin(target, QStringLiteral("OG"), QStringLiteral("OG")), 0);
        run(earlier, QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (?, 3, 'Eigene OG', 1, 2)"), {maxOg + 50});
        run(earlier, QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (-3, 3, 'Fremde OG', 1, 2)"));
        // Either way the delivery now holds a group at -3 or below, so the earlier file's foreign
        // group at -3 cannot keep its key.
        if (minOg > -3) // the delivery already uses -3 for another group
            run(target, QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (-3, 3, 'Andere fremde OG', 1, 2)"));
        // Read again after that insert; the foreign group is expected just below it, at
        // targetMinOg - 1.
        const int targetMinOg = std::min(SelectMin(target, QStringLiteral("OG"), QStringLiteral("OG")), 0);

        // Addresses: a register address the user changed, matched with one character off in the
        // delivery; one with two characters off; a judge; an own address five above the first
        // own key.
        const int r1 = plainRegisterAddress(target, 10);
        // Chained lookups give distinct register addresses without offices; the judge below is a
        // third one.
        const int r2 = plainRegisterAddress(target, r1);
        // The club gave both addresses status 5 in the earlier file. Afterwards r1 keeps its key
        // and merges the memos, while r2 arrives as a new own address with status 2.
        for (int k : {r1, r2})
            run(earlier, QStringLiteral("update ADR set STR = 'Lindenweg', HNR = '12', MEMO = 'vom Verein', STAT = 5 where ADNR = ?"), {k});
        run(target, QStringLiteral("update ADR set STR = 'Lindenwag', HNR = '12', MEMO = 'Register' where ADNR = ?"), {r1});
        run(target, QStringLiteral("update ADR set STR = 'Lindanwag', HNR = '12' where ADNR = ?"), {r2});
        // r1's membership is replaced by one without a member number, in the own group. Afterwards
        // its number is expected to be r1's key, and its group the renumbered own group.
        run(earlier, QStringLiteral("delete from MTG where ADNR = ?"), {r1});
        run(earlier, QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (?, 'SV', null, ?, 3, 2)"), {r1, maxOg + 50});
        // The target's entries for r1 are later expected to equal the earlier file's, with this
        // text present once.
        run(earlier, QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (?, 1, 1, '0561 12345', 1, 2)"), {r1});
        const int judge = plainRegisterAddress(target, r2);
        // An office row in the delivery means the judge is no longer a plain address. The club's
        // changes to it in the earlier file are then expected not to arrive, so its delivered memo
        // and status 1 stay.
        run(target, QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (?, 320, '', 1)"), {judge});
        run(earlier, QStringLiteral("update ADR set MEMO = 'vom Verein', STAT = 5 where ADNR = ?"), {judge});
        const QString judgeMemo = one(target, QStringLiteral("select coalesce(MEMO, '') from ADR where ADNR = ?"), {judge}).toString();
        // The transfer is expected to renumber this key to 1000000001, directly after r2.
        const int own = 1000000005;
        insertAddress(earlier, own, QStringLiteral("Eigenbrodt"), QStringLiteral("Am Anger"), 2, QStringLiteral("eigene"));
        // A membership in the foreign group -3, which must follow that group to its new key.
        run(earlier, QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (?, 'SV', '77', -3, 3, 2)"), {own});

        // Dogs: an own dog whose sire is only in the earlier file, an own dog that the register
        // now holds under its studbook number.
        const int sire = 1000000003;
        // The sire has status 1 and parent keys that match no dog here. The child names it as PAPA
        // and names the own address as ZADR, so both references need translating.
        const int child = 1000000010;
        const int known = 1000000020;
        run(earlier, QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT, HAAR) values (?, 'SZ 9000001', 'Arko vom Eigenhof', 'R', 9999999, 8888888, 0, 1, 'STH')"),
            {sire});
        run(earlier, QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT, HAAR) values (?, '', 'Bella vom Eigenhof', 'H', ?, 8888888, ?, 2, 'STH')"),
            {child, sire, own});
        // The lowest-keyed dog with a studbook number. The earlier file's dog with the same number
        // is expected to map onto this row instead of being inserted.
        const QVariant registerDog = one(target, QStringLiteral("select min(LFNR) from HUND where ZBNR is not null and ZBNR <> ''"));
        const QString studbook = one(target, QStringLiteral("select ZBNR from HUND where LFNR = ?"), {registerDog}).toString();
        run(earlier, QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT, HAAR) values (?, ?, 'Gefunden', 'R', 9999999, 8888888, 0, 2, '')"),
            {known, studbook});

        // The season: events and registrations referring to all of them.
        run(earlier, QStringLiteral("insert into VERANST (VERANSTID, VTYP, OGNR, \"START\", VERLEITER, RICHTERA, RICHTERB, PRBH, PRSK) values (7001, 'P', ?, '10.10.2026', ?, ?, ?, 1, null)"),
            {maxOg + 50, r1, own, judge});
        // The event above uses the own group, r1 as leader, the own address and the judge as
        // judges, and a null PRSK, which is expected as 0 afterwards. Registration 1 uses the
        // child, the own owner, r2 as handler and the foreign group. Registration 2 uses the known
        // dog and r1.
        run(earlier, QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, EIGENTID, HFUEHRID, HFUEHROG, LPRNOTE, TSB) values (1, 7001, ?, 'BH', ?, ?, -3, '', '')"),
            {child, own, r2});
        run(earlier, QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, EIGENTID, LPRNOTE, TSB) values (2, 7001, ?, 'BH', ?, '', '')"), {known, r1});
        // A show, a class judged by the own address, an entry of the sire and an expert test in
        // the foreign group, so each later table has references to translate.
        run(earlier, QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, OGNR, VERLEITER) values (7002, 'Zuchtschau', 'S', ?, ?)"), {maxOg + 50, own});
        run(earlier, QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID) values (9001, 1, 7002, 'GHKR', ?)"), {own});
        run(earlier, QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, EIGENTID, HALTERID, MEMO) values (1, 7002, ?, 'GHK-Rüden', ?, ?, '')"),
            {sire, own, r2});
        run(earlier, QStringLiteral("insert into SACHKUNDE (SKID, VERANID, HFUEHRID, HFUEHROG) values (1, 7001, ?, -3)"), {own});
        // Both sides are committed, so the seeded rows form the starting state that the transfer
        // reads and changes.
        earlier.commit();
        target.commit();

        TransferReport report;
        QStringList status;
        // Every slot passes 0 as the third argument. The callback receives one status text per
        // step: nine here, the first for local groups and the last for expert tests. The failure
        // text is printed if the call returns false.
        QVERIFY2(TransferOwnData(target, earlier, 0, [&](const QString& s) { status << s; }, report), qPrintable(report.failure));
        QCOMPARE(status.size(), 9);
        QCOMPARE(status.first(), QStringLiteral("Ortsgruppen werden übernommen..."));
        QCOMPARE(status.last(), QStringLiteral("Sachkunde werde übernommen..."));
        // Every seeded row must be taken over; any skipped rows are printed.
        QVERIFY2(report.skippedRows.isEmpty(), qPrintable(report.skippedRows.join(QLatin1Char('\n'))));

        // Reads the new key that the transfer recorded for a table, key column and old key.
        // Without such a row the result is an invalid QVariant.
        auto mapped = [&](const QString& tn, const QString& keyName, int old) {
            return one(target, QStringLiteral("select KEYNEU from ABGLEICH where TN = ? and KEYNAME = ? and KEYALT = ?"), {tn, keyName, old});
        };
        // Groups: the own one above the delivery's largest key with status 0; the foreign one
        // below the smallest, and its members follow it.
        const int ownOg = maxOg + 1;
        // Own groups are renumbered from just above the delivery's largest key, so maxOg + 50
        // becomes maxOg + 1.
        QCOMPARE(mapped(QStringLiteral("OG"), QStringLiteral("OG"), maxOg + 50).toInt(), ownOg);
        QCOMPARE(one(target, QStringLiteral("select STAT from OG where OG = ?"), {ownOg}).toInt(), 0);
        // Found by name because its key is what is under test.
        const int foreignOg = one(target, QStringLiteral("select OG from OG where BEZ = 'Fremde OG'")).toInt();
        QCOMPARE(foreignOg, targetMinOg - 1);

        // Addresses.
        QCOMPARE(mapped(QStringLiteral("ADR"), QStringLiteral("ADNR"), r2).toInt(), 1000000000);
        // New own keys are handed out upward from 1000000000. r2, no longer matched, gets the
        // first key and keeps status 2, and the own address gets the next.
        QCOMPARE(mapped(QStringLiteral("ADR"), QStringLiteral("ADNR"), own).toInt(), 1000000001);
        QCOMPARE(one(target, QStringLiteral("select STAT from ADR where ADNR = ?"), {1000000000}).toInt(), 2);
        // r1 was matched, so it keeps its delivered key and takes the club's status 5. Its memo
        // carries the club's text first, then a carriage return, then the register's.
        QCOMPARE(one(target, QStringLiteral("select STAT from ADR where ADNR = ?"), {r1}).toInt(), 5);
        QCOMPARE(one(target, QStringLiteral("select MEMO from ADR where ADNR = ?"), {r1}).toString(), QStringLiteral("vom Verein\rRegister"));
        QCOMPARE(one(target, QStringLiteral("select MTNR || '/' || OGNR from MTG where ADNR = ?"), {r1}).toString(),
                 QStringLiteral("%1/%2").arg(r1).arg(ownOg));
        // Comparing the aggregated lists from both files shows that the communication entries
        // arrived without being doubled.
        QCOMPARE(one(target, QStringLiteral("select list(TXT, '|') from COM where ADNR = ?"), {r1}),
                 one(earlier, QStringLiteral("select list(TXT, '|') from COM where ADNR = ?"), {r1}));
        QCOMPARE(one(target, QStringLiteral("select count(*) from COM where ADNR = ? and TXT = '0561 12345'"), {r1}).toInt(), 1);
        // Concatenating memo and status shows that the judge kept the delivered memo and status 1.
        QCOMPARE(one(target, QStringLiteral("select coalesce(MEMO, '') || STAT from ADR where ADNR = ?"), {judge}).toString(), judgeMemo + QStringLiteral("1"));
        QCOMPARE(one(target, QStringLiteral("select MTNR || '/' || OGNR from MTG where ADNR = 1000000001")).toString(),
                 QStringLiteral("77/%1").arg(foreignOg));

        // Dogs: the sire came along first, the child refers to it, the known dog is the register's.
        const int newSire = mapped(QStringLiteral("HUND"), QStringLiteral("LFNR"), sire).toInt();
        // Dogs get own keys from 1000000000 in the same way, the sire first, so the child's PAPA
        // can point at the sire's new key. The child's breeder becomes the own address's new key,
        // and its coat is kept.
        const int newChild = mapped(QStringLiteral("HUND"), QStringLiteral("LFNR"), child).toInt();
        QCOMPARE(newSire, 1000000000);
        QCOMPARE(newChild, 1000000001);
        QCOMPARE(one(target, QStringLiteral("select PAPA || '/' || ZADR || '/' || HAAR from HUND where LFNR = ?"), {newChild}).toString(),
                 QStringLiteral("%1/1000000001/STH").arg(newSire));
        // Compared as QVariant: the known dog maps to the register's key, and no row under its
        // earlier name was inserted.
        QCOMPARE(mapped(QStringLiteral("HUND"), QStringLiteral("LFNR"), known), QVariant(registerDog.toInt()));
        QCOMPARE(one(target, QStringLiteral("select count(*) from HUND where NAME = 'Gefunden'")).toInt(), 0);

        // The season with its references translated.
        QCOMPARE(one(target, QStringLiteral("select OGNR || '/' || VERLEITER || '/' || RICHTERA || '/' || RICHTERB || '/' || PRSK from VERANST where VERANSTID = 7001"))
                     .toString(),
                 QStringLiteral("%1/%2/1000000001/%3/0").arg(ownOg).arg(r1).arg(judge));
        // The handler group is the moved foreign group. A null part would make an SQL
        // concatenation null, so each expected text here also shows that every column arrived
        // non-null.
        QCOMPARE(one(target, QStringLiteral("select HUNDID || '/' || EIGENTID || '/' || HFUEHRID || '/' || HFUEHROG from MELDERG where MEID = 1")).toString(),
                 QStringLiteral("%1/1000000001/1000000000/%2").arg(newChild).arg(foreignOg));
        QCOMPARE(one(target, QStringLiteral("select HUNDID || '/' || EIGENTID from MELDERG where MEID = 2")).toString(),
                 QStringLiteral("%1/%2").arg(registerDog.toInt()).arg(r1));
        QCOMPARE(one(target, QStringLiteral("select OGNR || '/' || VERLEITER from SCHAU where VERANSTID = 7002")).toString(),
                 QStringLiteral("%1/1000000001").arg(ownOg));
        QCOMPARE(one(target, QStringLiteral("select RICHTERID from SCHAUKLASSE where SKID = 9001")).toInt(), 1000000001);
        QCOMPARE(one(target, QStringLiteral("select HUNDID || '/' || EIGENTID || '/' || HALTERID from SCHAUMELD where SMID = 1")).toString(),
                 QStringLiteral("%1/1000000001/1000000000").arg(newSire));
        QCOMPARE(one(target, QStringLiteral("select HFUEHRID || '/' || HFUEHROG from SACHKUNDE where SKID = 1")).toString(),
                 QStringLiteral("1000000001/%1").arg(foreignOg));

        // Nothing was written into the earlier file.
        QCOMPARE(one(earlier, QStringLiteral("select STAT from HUND where LFNR = ?"), {child}).toInt(), 2);
    }

    // The demo club's season taken over into a freshly delivered register: every own row and
    // every reference is there afterwards, compared by what it refers to (names), not by keys.
    void demoSeasonIsCarriedOver()
    {
        // The same setup as above: an earlier and a delivered copy, with the key map emptied.
        Takeover takeover;
        DbConnection& earlier = takeover.earlier;
        DbConnection& target = takeover.target;
        // Seeds the demo club's season into the earlier file only.
        AddClubSeason(earlier);
        TransferReport report;
        QVERIFY2(TransferOwnData(target, earlier, 0, [](const QString&) {}, report), qPrintable(report.failure));
        QVERIFY2(report.skippedRows.isEmpty(), qPrintable(report.skippedRows.join(QLatin1Char('\n'))));

        // Joins an address under alias %1 on the key in column %2. A check then reads the
        // referenced person's surname, which survives renumbering where the key does not.
        const QString person = QStringLiteral(" left join ADR %1 on %1.ADNR = %2 ");
        // Every check orders its rows and reaches references through joins, so the two files'
        // results compare as plain lists of texts.
        const QStringList checks = {
            // Keys too: the own local group (address 2) and the own addresses keep theirs.
            QStringLiteral("select ADNR, NNAM, VNAM, ORT, STR, MEMO, STAT from ADR where STAT in (2, 6) order by ADNR"),
            QStringLiteral("select h.NAME, h.ZBNR, h.STAT, p.NAME, m.NAME, z.NNAM from HUND h left join HUND p on p.LFNR = h.PAPA "
                           "left join HUND m on m.LFNR = h.MAMA left join ADR z on z.ADNR = h.ZADR where h.STAT in (2, 6) order by h.NAME"),
            QStringLiteral("select OG, BEZ from OG where STAT in (2, 6) order by BEZ"),
            QStringLiteral("select v.VERANSTID, v.\"START\", v.VERORT, v.MEMO, o.BEZ, a.NNAM, b.NNAM, c.NNAM, l.NNAM, s.NNAM from VERANST v "
                           "left join OG o on o.OG = v.OGNR")
                + person.arg(QStringLiteral("a"), QStringLiteral("v.RICHTERA")) + person.arg(QStringLiteral("b"), QStringLiteral("v.RICHTERB"))
                + person.arg(QStringLiteral("c"), QStringLiteral("v.RICHTERC")) + person.arg(QStringLiteral("l"), QStringLiteral("v.VERLEITER"))
                + person.arg(QStringLiteral("s"), QStringLiteral("v.SIDBEAUF")) + QStringLiteral(" order by 1"),
            QStringLiteral("select r.MEID, r.VERANID, r.PRSTUFE, r.KATNR, r.PKTTOT, r.NOTETOT, r.BESTAND, h.NAME, e.NNAM, f.NNAM, o.BEZ from MELDERG r "
                           "left join HUND h on h.LFNR = r.HUNDID left join OG o on o.OG = r.HFUEHROG")
                + person.arg(QStringLiteral("e"), QStringLiteral("r.EIGENTID")) + person.arg(QStringLiteral("f"), QStringLiteral("r.HFUEHRID"))
                + QStringLiteral(" order by 1, 2"),
            QStringLiteral("select v.VERANSTID, v.VERANBEZ, v.\"START\", l.NNAM from SCHAU v") + person.arg(QStringLiteral("l"), QStringLiteral("v.VERLEITER"))
                + QStringLiteral(" order by 1"),
            QStringLiteral("select k.SKID, k.VERANID, k.VPLAUSTEXT, k.KATALOFFSET, r.NNAM from SCHAUKLASSE k")
                + person.arg(QStringLiteral("r"), QStringLiteral("k.RICHTERID")) + QStringLiteral(" order by 1"),
            QStringLiteral("select m.SMID, m.VERANID, m.KLASSE, m.KATNR, m.PLATZ, m.NOTE, h.NAME, e.NNAM, f.NNAM, t.NNAM from SCHAUMELD m "
                           "left join HUND h on h.LFNR = m.HUNDID")
                + person.arg(QStringLiteral("e"), QStringLiteral("m.EIGENTID")) + person.arg(QStringLiteral("f"), QStringLiteral("m.HFUEHRID"))
                + person.arg(QStringLiteral("t"), QStringLiteral("m.HALTERID")) + QStringLiteral(" order by 1"),
            QStringLiteral("select s.SKID, s.VERANID, s.EINGDAT, s.MELDGEB, s.ANWES, s.JUGENDL, s.BESTAND, o.BEZ, f.NNAM from SACHKUNDE s "
                           "left join OG o on o.OG = s.HFUEHROG")
                + person.arg(QStringLiteral("f"), QStringLiteral("s.HFUEHRID")) + QStringLiteral(" order by 1")};
        // Each check runs unchanged against both files.
        for (const QString& sql : checks) {
            const QStringList before = rowsOf(earlier, sql);
            // The demo club has no own dogs or groups of its own making; its season is all there.
            QVERIFY2(!before.isEmpty() || !sql.contains(QLatin1String("VERAN")), qPrintable(sql));
            // Identical row lists mean every own row and every reference arrived. A translated key
            // that pointed at another row would show a different name.
            QCOMPARE(rowsOf(target, sql), before);
        }
    }

    // An own address erased in the earlier year arrives erased: neutral texts, no communication
    // entries, its registrations and membership with it; the other own addresses as they were.
    void erasedAddressIsCarriedAsErased()
    {
        Takeover takeover;
        DbConnection& earlier = takeover.earlier;
        DbConnection& target = takeover.target;
        AddClubSeason(earlier);
        // Adds own addresses on top of the season, so that one of them can be erased.
        GenerateDemoOwnAddresses(earlier);
        earlier.commit();
        // Found by surname among the generated own addresses. AnonymiseAddresses is expected to
        // return an empty text on success.
        const int erased = one(earlier, QStringLiteral("select ADNR from ADR where NNAM = 'Hartwig'")).toInt();
        QCOMPARE(AnonymiseAddresses(earlier, {erased}), QString());
        // A register participant the club had changed and then erased.
        const int changed = one(earlier, QStringLiteral("select first 1 HFUEHRID from MELDERG where VERANID = 2 and HFUEHRID < 1000000000 "
                                                         "and HFUEHRID <> (select min(HFUEHRID) from MELDERG where VERANID = 2)")).toInt();
        // The handler picked above is a register address of event 2 (key below 1000000000), other
        // than that event's smallest handler key. Its delivered surname is kept for the final
        // check.
        const QString registerName = one(earlier, QStringLiteral("select NNAM from ADR where ADNR = ?"), {changed}).toString();
        // Changing it as the club (status 5, a memo) before erasing it makes it travel as one of
        // the club's own addresses.
        run(earlier, QStringLiteral("update ADR set STAT = 5, MEMO = 'Vereinsnotiz' where ADNR = ?"), {changed});
        QCOMPARE(AnonymiseAddresses(earlier, {changed}), QString());
        const QString registrationsOfChanged = QStringLiteral("select r.MEID, a.NNAM, a.VNAM, a.STR, a.MEMO, "
                                                              "(select count(*) from COM c where c.ADNR = a.ADNR) from MELDERG r "
                                                              "join ADR a on a.ADNR = r.HFUEHRID where r.MEID in (select MEID from MELDERG where "
                                                              "HFUEHRID = %1) order by r.MEID").arg(changed);
        // The registrations this person handles, with the handler's texts and communication count,
        // read before the transfer.
        const QStringList changedBefore = rowsOf(earlier, registrationsOfChanged);
        // After erasing, the first row shows the neutral surname, empty first name, street and
        // memo, and no communication entries.
        QVERIFY(!changedBefore.isEmpty() && changedBefore.first().contains(QStringLiteral("|Anonymisiert||||0")));
        // Own addresses are those keyed from 1000000000 up. Each row adds its communication count,
        // its member numbers and how many registrations name it as owner or handler.
        const QString own = QStringLiteral("select a.NNAM, a.VNAM, a.STR, trim(a.HNR), trim(a.PLZ), a.ORT, a.MEMO, a.TINR, a.STAT, "
                                           "(select count(*) from COM c where c.ADNR = a.ADNR), (select list(MTNR) from MTG m where m.ADNR = a.ADNR), "
                                           "(select count(*) from MELDERG r where r.EIGENTID = a.ADNR or r.HFUEHRID = a.ADNR) "
                                           "from ADR a where a.ADNR >= 1000000000 order by a.ADNR");
        const QStringList before = rowsOf(earlier, own);
        QCOMPARE(before.size(), 3);
        // The erased address sorts first. It already has neutral or empty texts, status 6 and no
        // communication entries, but keeps its membership and two registrations.
        QVERIFY2(before.first().startsWith(QStringLiteral("Anonymisiert|||||||0|6|0|2026-0117|2")), qPrintable(before.first()));

        TransferReport report;
        QVERIFY2(TransferOwnData(target, earlier, 0, [](const QString&) {}, report), qPrintable(report.failure));
        QVERIFY2(report.skippedRows.isEmpty(), qPrintable(report.skippedRows.join(QLatin1Char('\n'))));
        const QStringList carried = rowsOf(target, own);
        // Rows are compared as whole texts without ADNR. Each earlier own address must therefore
        // arrive with identical texts and counts, even if its key changes.
        for (const QString& row : before)
            QVERIFY2(carried.contains(row), qPrintable(row + QStringLiteral(" in ") + carried.join(QLatin1Char('\n'))));
        QCOMPARE(carried.size(), before.size() + 1); // the changed register address, as an own one
        // The changed register address: its registrations keep the erased person; the register's
        // own row is the head office's and stays as delivered.
        const QStringList changedAfter = rowsOf(target, QStringLiteral("select r.MEID, a.NNAM, a.VNAM, a.STR, a.MEMO, "
                                                                       "(select count(*) from COM c where c.ADNR = a.ADNR) from MELDERG r "
                                                                       "join ADR a on a.ADNR = r.HFUEHRID where r.MEID in (")
                                                            + QStringList(changedBefore).replaceInStrings(QRegularExpression(QStringLiteral("\\|.*")), QString()).join(QLatin1Char(','))
                                                            + QStringLiteral(") order by r.MEID"));
        // The id list is made from changedBefore by cutting each row at its first '|', leaving the
        // MEID values joined by commas. A copy is used because replaceInStrings works in place.
        // The same registrations must still show the erased person.
        QCOMPARE(changedAfter, changedBefore);
        // The delivered row under the changed key keeps the register's surname and status 1.
        QCOMPARE(one(target, QStringLiteral("select NNAM || '/' || STAT from ADR where ADNR = ?"), {changed}).toString(), registerName + QStringLiteral("/1"));
        // Neither the erased person's names nor their communication texts may appear anywhere in
        // the target.
        QCOMPARE(one(target, QStringLiteral("select count(*) from ADR where NNAM = 'Hartwig' or VNAM = 'Lena'")).toInt(), 0);
        QCOMPARE(one(target, QStringLiteral("select count(*) from COM where TXT containing 'hartwig' or TXT = '05656 91823'")).toInt(), 0);
    }

    // Rows the new database refuses or that earlier deliveries mishandled: every own row is kept
    // or listed, none lands on another row's key, and the takeover still goes through.
    void refusedAndReservedRows()
    {
        Takeover takeover;
        DbConnection& earlier = takeover.earlier;
        DbConnection& target = takeover.target;
        // The club's own local group under its reserved key, with a membership.
        run(earlier, QStringLiteral("update or insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                                    "values (2, 0, 0, '', 'OG Lindenhof', '', '', '', '', '', '', 'OG Lindenhof', 2) matching (ADNR)"));
        // The delivery refuses a membership, and an address by its name.
        target.exec(QStringLiteral("alter table MTG add constraint CK_TEST_VERB check (VERB <> 'XX')"));
        // With these constraints, inserting a membership with VERB XX or an address with this
        // surname fails in the delivery, so the transfer meets rows it must refuse.
        target.exec(QStringLiteral("alter table ADR add constraint CK_TEST_NNAM check (NNAM <> 'Abgelehnt')"));
        // Committed so that the constraints are in force before the transfer copies anything.
        target.commit();
        // Three own addresses: one the delivery refuses, one with a refused and an accepted
        // membership, and one whose status is set to null below.
        insertAddress(earlier, 1000000001, QStringLiteral("Abgelehnt"), QStringLiteral("Am Anger"), 2);
        insertAddress(earlier, 1000000003, QStringLiteral("Später"), QStringLiteral("Am Anger"), 2);
        insertAddress(earlier, 1000000004, QStringLiteral("Ohnestatus"), QStringLiteral("Am Anger"), 2);
        run(earlier, QStringLiteral("update ADR set STAT = null where ADNR = 1000000004"));
        run(earlier, QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (1000000003, 'XX', '1', 0, 3, 2)"));
        run(earlier, QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (1000000003, 'SV', '2', 0, 3, 2)"));
        // A register address the club changed, whose memo and the register's are too long together.
        const int r1 = plainRegisterAddress(target, 10);
        // A club memo of 200 characters against the register's 100.
        const QString clubMemo(200, QLatin1Char('c'));
        run(earlier, QStringLiteral("update ADR set MEMO = ?, STAT = 5 where ADNR = ?"), {clubMemo, r1});
        run(target, QStringLiteral("update ADR set MEMO = ? where ADNR = ?"), {QString(100, QLatin1Char('r')), r1});
        // Own dogs: one the registration takes part with, one as its companion dog.
        run(earlier, QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT) values (1000000007, '', 'Arko vom Eigenhof', 'R', 9999999, 8888888, 0, 2)"));
        // Both dogs are own keys that the transfer must renumber and translate in the
        // registrations.
        run(earlier, QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, PAPA, MAMA, ZADR, STAT) values (1000000009, '', 'Bella vom Eigenhof', 'H', 9999999, 8888888, 0, 2)"));
        // Registrations: one of the refused person, one whose companion dog and previous judge
        // have new keys.
        const QString meld = QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, HFUEHRID, EIGENTID, BEIHID, LPRRICHT, LPRNOTE, TSB) "
                                            "values (?, 1, 1000000007, 'BH', ?, ?, ?, ?, ?, '', '')");
        // The meld parameters bind, in order, MEID, KATNR, HFUEHRID, EIGENTID, BEIHID and
        // LPRRICHT. Registration 9001 names the refused address as handler and owner, and gives 0
        // for the companion dog and the previous judge.
        run(earlier, meld, {9001, 1, 1000000001, 1000000001, 0, 0});
        // Registration 9002 names the carried address, the second own dog as companion dog, and
        // the address without status as previous judge; all three get new keys.
        run(earlier, meld, {9002, 2, 1000000003, 1000000003, 1000000009, 1000000004});
        earlier.commit();

        TransferReport report;
        QVERIFY2(TransferOwnData(target, earlier, 0, [](const QString&) {}, report), qPrintable(report.failure));
        // The joined report lines hold the refused rows and step summaries checked below.
        const QString lines = report.lines().join(QLatin1Char('\n'));
        // Address 2 keeps its key and is the club's.
        QCOMPARE(one(target, QStringLiteral("select MEMO || '/' || STAT from ADR where ADNR = 2")).toString(), QStringLiteral("OG Lindenhof/2"));
        // The refused address and membership are listed, the other membership is there.
        QVERIFY2(lines.contains(QStringLiteral("ADR 1000000001")), qPrintable(lines));
        // Listed by table and old key.
        QVERIFY2(lines.contains(QStringLiteral("MTG 1000000003")), qPrintable(lines));
        // Found by surname because its key was reassigned.
        const int later = one(target, QStringLiteral("select ADNR from ADR where NNAM = 'Später'")).toInt();
        QVERIFY(later >= 1000000000);
        QVERIFY(later != 1000000001); // the refused key is given to nobody
        // Only the accepted membership arrived.
        QCOMPARE(one(target, QStringLiteral("select list(VERB) from MTG where ADNR = ?"), {later}).toString(), QStringLiteral("SV"));
        // The registration of the refused person points at nobody else, and says so.
        QVERIFY(one(target, QStringLiteral("select count(*) from ADR where ADNR = (select HFUEHRID from MELDERG where MEID = 9001)")).toInt() == 0);
        // Its handler key points at no address, and the report names the registration, the column
        // and the old key.
        QVERIFY2(lines.contains(QStringLiteral("MELDERG 9001: HFUEHRID 1000000001")), qPrintable(lines));
        QVERIFY2(!lines.contains(QStringLiteral("Meldungen werden übernommen... MELDERG: 2 übernommen, 0 vorhanden, 2 mit neuem Schlüssel oder Verweis, 0 abgelehnt\n")),
                 qPrintable(lines));
        // The address without status is carried; companion dog and previous judge follow the map.
        const int noStatus = one(target, QStringLiteral("select ADNR from ADR where NNAM = 'Ohnestatus'")).toInt();
        // A null status does not stop the address from being carried over as an own one.
        QVERIFY(noStatus >= 1000000000);
        const int bella = one(target, QStringLiteral("select LFNR from HUND where NAME = 'Bella vom Eigenhof'")).toInt();
        // BEIHID and LPRRICHT are translated through the same key map as HFUEHRID.
        QCOMPARE(one(target, QStringLiteral("select BEIHID || '/' || LPRRICHT || '/' || HFUEHRID from MELDERG where MEID = 9002")).toString(),
                 QStringLiteral("%1/%2/%3").arg(bella).arg(noStatus).arg(later));
        // The joined memo is cut to the column, the club's text first, and the address is the club's.
        const QString memo = one(target, QStringLiteral("select MEMO from ADR where ADNR = ?"), {r1}).toString();
        // Joining gives 200 + 1 + 100 = 301 characters. The column takes 250, so 249 are kept and
        // the last character is the ellipsis U+2026.
        QCOMPARE(memo.size(), 250);
        QVERIFY(memo.startsWith(clubMemo + QLatin1Char('\r') + QLatin1Char('r')));
        QCOMPARE(memo.right(1), QString(QChar(0x2026)));
        // Status 5 comes from the club's row.
        QCOMPARE(one(target, QStringLiteral("select STAT from ADR where ADNR = ?"), {r1}).toInt(), 5);

        // The same earlier file a second time: said, and nothing written.
        const int addresses = one(target, QStringLiteral("select count(*) from ADR")).toInt();
        // Counts taken before the repeated run, to show that it writes nothing.
        const int memberships = one(target, QStringLiteral("select count(*) from MTG")).toInt();
        TransferReport again;
        QVERIFY(TransferOwnData(target, earlier, 0, [](const QString&) {}, again));
        // The repeat still returns true but is marked as already done, and its lines say the file
        // was taken over before.
        QVERIFY(again.alreadyDone);
        QVERIFY(again.lines().join(QLatin1Char(' ')).contains(QStringLiteral("schon übernommen")));
        QCOMPARE(one(target, QStringLiteral("select count(*) from ADR")).toInt(), addresses);
        QCOMPARE(one(target, QStringLiteral("select count(*) from MTG")).toInt(), memberships);
    }

    // An earlier year's layout: no coat, no expert test, no newer event columns.
    void olderLayoutIsCarriedOver()
    {
        // The older earlier copy seeds an owner and a dog that the checks below find by name.
        Takeover takeover(TestDatabase::Older);
        DbConnection& earlier = takeover.earlier;
        DbConnection& target = takeover.target;
        // The older layout has no expert-test table at all.
        QVERIFY(!TableExists(earlier, QStringLiteral("SACHKUNDE")));
        TransferReport report;
        QVERIFY2(TransferOwnData(target, earlier, 0, [](const QString&) {}, report), qPrintable(report.failure));
        QVERIFY2(report.skippedRows.isEmpty(), qPrintable(report.skippedRows.join(QLatin1Char('\n'))));
        // All nine steps still appear; the expert-test step copies nothing because its table is
        // missing.
        QCOMPARE(report.steps.size(), 9);
        QCOMPARE(report.steps.last().copied, 0);
        const int ownerKey = one(target, QStringLiteral("select ADNR from ADR where NNAM = 'Eigenbrodt'")).toInt();
        const int dogKey = one(target, QStringLiteral("select LFNR from HUND where NAME = 'Quirin vom Eigenhof'")).toInt();
        QVERIFY(ownerKey >= 1000000000);
        // coalesce would turn a null into the text null, so the empty part shows RH1ART arrived as
        // an empty string. TSB is expected as a.
        QCOMPARE(one(target, QStringLiteral("select HUNDID || '/' || EIGENTID || '/' || coalesce(RH1ART, 'null') || '/' || TSB from MELDERG where MEID = 1 and VERANID = 1"))
                     .toString(),
                 QStringLiteral("%1/%2//a").arg(dogKey).arg(ownerKey));
        // PRSK arrives as 0 and VERSTECKP as empty text; a null in either would have made the
        // whole concatenation null.
        QCOMPARE(one(target, QStringLiteral("select VERLEITER || '/' || PRSK || '/' || VERSTECKP from VERANST where VERANSTID = 1")).toString(),
                 QStringLiteral("%1/0/").arg(ownerKey));
        // With no coat in the older layout, the dog's HAAR arrives empty.
        QCOMPARE(one(target, QStringLiteral("select HAAR from HUND where LFNR = ?"), {dogKey}).toString(), QString());
    }

    // A step that cannot go on stops the transfer, names the step and the row, and leaves the
    // delivered database as it was delivered.
    void failedStepLeavesTheDeliveryUntouched()
    {
        // Built without Takeover, so the delivered key map can be replaced before the transfer
        // runs.
        TestDatabase earlierCopy;
        TestDatabase deliveredCopy;
        DbConnection earlier(QStringLiteral("earlier"));
        earlier.open(earlierCopy.params());
        // The own group gives the group step something to write, so the counts below show that
        // those writes are undone too.
        run(earlier, QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (990, 3, 'Eigene OG', 1, 2)"));
        insertAddress(earlier, 1000000005, QStringLiteral("Eigenbrodt"), QStringLiteral("Am Anger"), 2);
        earlier.commit();
        DbConnection target(QStringLiteral("target"));
        target.open(deliveredCopy.params());
        // A key map whose key-name column is too narrow for "ADNR": the address step cannot
        // record its keys.
        target.exec(QStringLiteral("drop table ABGLEICH"));
        // The drop is committed before a table of the same name is created.
        target.commit();
        // KEYNAME holds two characters while the address step writes ADNR, which has four, so
        // recording the first address key fails.
        target.exec(QStringLiteral("create table ABGLEICH (ID integer not null primary key, TN varchar(20), KEYNAME varchar(2), "
                                   "KEYALT integer, KEYNEU integer, STAT smallint, FEHLER varchar(20))"));
        target.commit();
        const int addresses = one(target, QStringLiteral("select count(*) from ADR")).toInt();
        const int groups = one(target, QStringLiteral("select count(*) from OG")).toInt();
        TransferReport report;
        // The call returns false, and failure names the step and the row.
        QVERIFY(!TransferOwnData(target, earlier, 0, [](const QString&) {}, report));
        QVERIFY2(report.failure.contains(QStringLiteral("Adressen werden übernommen...")), qPrintable(report.failure));
        QVERIFY2(report.failure.contains(QStringLiteral("ADR 1000000005")), qPrintable(report.failure));
        QCOMPARE(one(target, QStringLiteral("select count(*) from ADR")).toInt(), addresses);
        // Group and key-map counts show that the group step's writes, made before the failure,
        // were rolled back as well.
        QCOMPARE(one(target, QStringLiteral("select count(*) from OG")).toInt(), groups);
        QCOMPARE(one(target, QStringLiteral("select count(*) from ABGLEICH")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
