/*
 * Tests the import of show files from the registration portal. ReadTulxFile parses the XML into a
 * TulxFile. PlanTulxImport compares that file with a show already stored and lists new, changed,
 * withdrawn and unchanged entries without writing. ImportTulx writes the show, its classes, dogs,
 * addresses and entries, optionally guided by a plan and by whether withdrawn entries go, and
 * throws TulxError when it refuses. init gives every test a fresh database copy and cleanup drops
 * it, so no test sees another's import. The helpers read fixtures, snapshot the row count of every
 * user table to prove a refusal writes nothing, and build a minimal one-participant file.
 */
#include "data/BoundSql.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "exchange/TulxImport.h"
#include "rules/ShowClasses.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Returns an empty array when the fixture cannot be opened, so a missing file raises no error of
// its own here.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(VELTO_FIXTURES "/portal/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every table of the database with its number of rows.
QMap<QString, int> rowCounts(DbConnection& db)
{
    QMap<QString, int> counts;
    // Selects user tables only. A system flag of 0 leaves out the Firebird system relations, and a
    // null view BLR leaves out views.
    QSqlQuery t = db.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& table : tables)
        counts[table] = db.scalar(QStringLiteral("select count(*) from \"") + table + QLatin1Char('"')).toInt();
    db.commit();
    return counts;
}

// Returns the first row only, or an empty list when the query finds none. String columns go
// through TrimmedText and all other types pass unchanged, so rows compare directly with plain
// expected lists.
QVariantList row(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execBound(db, sql, values);
    QVariantList r;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.value(i).metaType().id() == QMetaType::QString ? QVariant(TrimmedText(q.value(i))) : q.value(i));
    return r;
}

// A show file with one participant whose fields come from the arguments; enough to reach
// every element the reader checks.
QByteArray oneEntry(const QString& von, const QString& wurftag, const QString& breederKey)
{
    // The same dog block serves as the entered dog, its sire and its dam. Every optional field in
    // it is empty.
    const QString dog = QStringLiteral("<sznr></sznr><zbnummer></zbnummer><name>Ares</name><sex>R</sex><tato></tato><chip></chip>"
                                       "<rasse>DSH</rasse><haarart>STH</haarart><koer></koer><abkz></abkz>");
    const QString breeder = QStringLiteral("<zuechter><vorname></vorname><land></land><plz></plz><ort></ort><name>Z</name><adressenr>")
        + breederKey + QStringLiteral("</adressenr></zuechter>");
    // For example, oneEntry("2026-06-05", {}, "1001") gives a show from 5 to 5 June 2026 with one
    // participant, catalogue number 1 and class GHKR. Its entered dog has an empty whelping date,
    // and both parents name the breeder with adressenr 1001.
    return (QStringLiteral("<termin><ognr>0</ognr><von>") + von
            + QStringLiteral("</von><bis>2026-06-05</bis><jugend/><lgnr/><veranstalter>OG</veranstalter><bezeichnung>S</bezeichnung>"
                             "<teilnehmers><t><hund>")
            + dog + QStringLiteral("<wurftag>") + wurftag + QStringLiteral("</wurftag><vater>") + dog + QStringLiteral("<wurftag/>") + breeder
            + QStringLiteral("</vater><mutter>") + dog + QStringLiteral("<wurftag/>") + breeder
            + QStringLiteral("</mutter></hund><eigentuemer><vorname/><strasse/><hausnummer/><land/><plz/><ort/><name>E</name><adressenr/>"
                             "</eigentuemer><katalognummer>1</katalognummer><klasse>GHKR</klasse></t></teilnehmers></termin>"))
        .toUtf8();
}

} // namespace

class TestPortalImport : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_form;
    DbConnection& db() { return m_form->db1(); }

    // Runs reader and writer with no plan. A refusal from either reaches the caller as TulxError,
    // and refusedFiles relies on that.
    TulxImportResult import(const QByteArray& xml)
    {
        const TulxImportResult r = ImportTulx(db(), ReadTulxFile(xml));
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_form = m_copy->openDbForm();
    }
    // The form, which holds the connection, is released before the copy it was opened from.
    void cleanup()
    {
        m_form.reset();
        m_copy.reset();
    }

    // Register dog updated with its status kept, a register number not stored yet inserted as a
    // register row, dogs without number as own rows, a breeder found by key, missing optional
    // blocks as 0, an unknown class as an empty one.
    void importsShowWithEntries()
    {
        // Proves address 1001 exists beforehand, so the import must count it as changed, not new.
        const QVariantList breederBefore = row(db(), QStringLiteral("select STR from ADR where ADNR = 1001"), {});
        QCOMPARE(breederBefore.size(), 1);
        const TulxImportResult r = import(fixture(QStringLiteral("basic.xml")));
        QCOMPARE(r.meldungen, 2);
        QCOMPARE(r.hundeNeu, 3);
        QCOMPARE(r.hundeGeaendert, 3);
        QCOMPARE(r.adressenNeu, 8);
        QCOMPARE(r.adressenWiedererkannt, 1); // the dam's breeder of the first entry is the second's
        QCOMPARE(r.adressenGeaendert, 1);

        const QString ogName = TrimmedText(db().scalar(QStringLiteral("select BEZ from OG where OG = 101")));
        // The group number comes from the file, and OGNAME is looked up in OG by that number.
        // VERORT holds the new show id as text, and the end date is the day after the start.
        QCOMPARE(row(db(), QStringLiteral("select VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT, VERGELAENDE,"
                                          " VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH from SCHAU where VERANSTID = ?"),
                     {r.schauId}),
                 (QVariantList{QStringLiteral("Frühjahrszuchtschau Flensburg"), QStringLiteral("S"), QStringLiteral("OG"), 1, 101, ogName,
                               QDate(2026, 6, 5), QDate(2026, 6, 6), QString::number(r.schauId), QString(), 1, 0, 0, 1, 0}));

        // The classes created must match, in count and in order, the list SchauKlassenListe gives
        // for the show's start date.
        const QList<KlassenEintrag> klassen = SchauKlassenListe(db(), QDate(2026, 6, 5), false);
        QVERIFY(!klassen.isEmpty());
        QCOMPARE(r.klassen, klassen.size());
        QSqlQuery k = execBound(db(), QStringLiteral("select KLASSENNR, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR, TYP, AKTIVE"
                                                     " from SCHAUKLASSE where VERANID = ? order by KLASSENNR"),
                                {r.schauId});
        // Class numbers run from 1 in list order. The catalogue offset is 1 for class 1 and (i -
        // 1) * 100 after that, so class 3 starts at 200.
        for (int i = 1; k.next(); ++i) {
            QCOMPARE(k.value(0).toInt(), i);
            QCOMPARE(TrimmedText(k.value(1)), klassen.at(i - 1).klasse);
            QCOMPARE(k.value(3).toInt(), i == 1 ? 1 : (i - 1) * 100);
            QCOMPARE(k.value(2).toInt() + k.value(4).toDouble(), 0.0);
            // Concatenating TYP and AKTIVE checks both in one comparison: every class must be of
            // type "S" and active "1".
            QCOMPARE(TrimmedText(k.value(5)) + TrimmedText(k.value(6)), QStringLiteral("S1"));
        }

        const QString hundSql = QStringLiteral("select NAME, STAT, PAPA, MAMA, ZADR, WUDT from HUND where LFNR = ?");
        // The register dog keeps status 1 and gets the sire 100001, the dam 777777 and the breeder
        // 1001 from the file.
        QCOMPARE(row(db(), hundSql, {100002}),
                 (QVariantList{QStringLiteral("Aron vom Portal"), 1, 100001, 777777, 1001, QDate(2023, 4, 1)}));
        // The dam's register number was not stored before, so a register row is inserted with
        // status 1 and no parents.
        QCOMPARE(row(db(), hundSql, {777777}).mid(0, 4), (QVariantList{QStringLiteral("Mutter Neu"), 1, 0, 0}));
        // The breeder is found by its key and takes the file's name and place. Street and house
        // number are empty because the stored postcode and town differ from the file's, as the
        // "moved" case below shows.
        QCOMPARE(row(db(), QStringLiteral("select NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, STAT from ADR where ADNR = 1001"), {}),
                 (QVariantList{QStringLiteral("Breederhof"), QStringLiteral("Bruno"), QStringLiteral("A"), QStringLiteral("1010"),
                               QStringLiteral("Wien"), QString(), QString(), 1}));

        const QString meldSql = QStringLiteral("select m.HUNDID, m.KLASSE, m.KATNR, m.PLATZ, m.EINGDAT, m.MELDGEB, m.BEZ, m.ANWES, m.JUGENDL,"
                                               " m.NOTE, m.MEMO, m.MITEIGID, m.HFUEHRID, m.HALTERID, a.NNAM, a.STR"
                                               " from SCHAUMELD m join ADR a on a.ADNR = m.EIGENTID where m.VERANID = ? and m.KATNR = ?");
        // Class keys are looked up by their check text rather than written into the test.
        const QString ghkr = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'GHKR'")));
        QVariantList first = row(db(), meldSql, {r.schauId, 7});
        // The first entry has no entry date (a null QDate), fee 0.0, presence "N" and no co-owner,
        // handler or keeper. The owner address comes from the file.
        QCOMPARE(first, (QVariantList{100002, ghkr, 7, 0, QVariant(QMetaType::fromType<QDate>()), 0.0, 0, QStringLiteral("N"), 0, QString(),
                                      QString(), 0, 0, 0, QStringLiteral("Eigner"), QStringLiteral("Hafenstraße")}));
        QCOMPARE(TrimmedText(db().scalar(QStringLiteral("select MTNR from MTG m join SCHAUMELD s on s.EIGENTID = m.ADNR where s.KATNR = 7"))),
                 QStringLiteral("M-4711"));

        // The dog without a register number gets a key from the local range at or above
        // FirstLocalKey.
        QVariantList second = row(db(), meldSql, {r.schauId, 12});
        const int kira = second.at(0).toInt();
        QVERIFY(kira >= TdbForm::FirstLocalKey);
        // The file's class is unknown, so it is stored empty.
        QCOMPARE(second.at(1), QVariant(QString()));
        // Indexes 11 to 13 are MITEIGID, HFUEHRID and HALTERID. Each must be a new local key.
        for (int i = 11; i <= 13; ++i)
            QVERIFY(second.at(i).toInt() >= TdbForm::FirstLocalKey);
        const QVariantList kiraRow = row(db(), hundSql, {kira});
        // A dog without a register number is stored with status 2 and the dam 777777. It has no
        // breeder, and its whelping date stays null.
        QCOMPARE(kiraRow.at(1).toInt(), 2);
        QCOMPARE(kiraRow.at(3).toInt(), 777777);
        QCOMPARE(kiraRow.at(4).toInt(), 0);
        QVERIFY(kiraRow.at(5).isNull());
    }

    // A value the file leaves empty never overwrites a stored one: a sparse parent block keeps
    // the register dog's chip, tattoo and whelping date; a breeder found by key keeps what the
    // file leaves out, and his street unless the file's postcode or town differ from his.
    void emptyValuesKeepStoredOnes_data()
    {
        // The three rows share the stored street "Ring 1a". They differ in whether the file's
        // postcode and town match the stored ones, and whether the file's breeder block is full or
        // sparse.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("stored"); // the breeder's PLZ, ORT before
        QTest::addColumn<QVariantList>("breeder"); // NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR after
        QTest::newRow("same postcode and town") << fixture(QStringLiteral("basic.xml")) << QStringList{QStringLiteral("1010"), QStringLiteral("Wien")}
                                                << QVariantList{QStringLiteral("Breederhof"), QStringLiteral("Bruno"), QStringLiteral("A"),
                                                                QStringLiteral("1010"), QStringLiteral("Wien"), QStringLiteral("Ring"), QStringLiteral("1a")};
        // The stored postcode and town differ from the file's, so the file's place is taken and
        // street and house number are cleared.
        QTest::newRow("moved") << fixture(QStringLiteral("basic.xml")) << QStringList{QStringLiteral("24937"), QStringLiteral("Flensburg")}
                               << QVariantList{QStringLiteral("Breederhof"), QStringLiteral("Bruno"), QStringLiteral("A"), QStringLiteral("1010"),
                                               QStringLiteral("Wien"), QString(), QString()};
        // The sparse block carries only the name "Z". Every other stored value, the street
        // included, survives.
        QTest::newRow("sparse breeder block") << oneEntry(QStringLiteral("2026-06-05"), {}, QStringLiteral("1001"))
                                              << QStringList{QStringLiteral("24937"), QStringLiteral("Flensburg")}
                                              << QVariantList{QStringLiteral("Z"), QStringLiteral("Vorname"), QStringLiteral("D"), QStringLiteral("24937"),
                                                              QStringLiteral("Flensburg"), QStringLiteral("Ring"), QStringLiteral("1a")};
    }
    void emptyValuesKeepStoredOnes()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, stored);
        QFETCH(QVariantList, breeder);
        execBound(db(), QStringLiteral("update ADR set VNAM = 'Vorname', LKZ = 'D', PLZ = ?, ORT = ?, STR = 'Ring', HNR = '1a' where ADNR = 1001"),
                  {stored.at(0), stored.at(1)});
        // Gives the sire values its parent block in basic.xml leaves empty, so the check below can
        // see them kept.
        execBound(db(), QStringLiteral("update HUND set CHIP = '276000000000001', TATO = 'XY1', KOER = 'K', WUDT = ?, ZADR = 1001 where LFNR = 100001"),
                  {QDate(2019, 3, 3)});
        db().commit();
        import(xml);
        QCOMPARE(row(db(), QStringLiteral("select NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR from ADR where ADNR = 1001"), {}), breeder);
        // Only files that name register dog 100001 go on to the sire check. The oneEntry row stops
        // here.
        if (!xml.contains("<sznr>100001</sznr>"))
            return;
        const QVariantList sire = row(db(), QStringLiteral("select CHIP, TATO, KOER, WUDT, ZADR from HUND where LFNR = 100001"), {});
        QCOMPARE(sire.mid(0, 4), (QVariantList{QStringLiteral("276000000000001"), QStringLiteral("XY1"), QStringLiteral("K"), QDate(2019, 3, 3)}));
        // The breeder key is only required to be set, not to equal 1001.
        QVERIFY(sire.at(4).toInt() > 0);
    }

    // Known people and dogs are found again: a member by membership number, a person or breeder
    // an earlier import (or this one) made by name, postcode and street, a dog without register
    // number by studbook number or by name and whelping date.
    void knownPersonsAndDogsAreReused()
    {
        // An existing member from the database copy. Its number replaces the placeholder in the
        // fixture, and its address is expected as the owner.
        const QVariantList member = row(db(), QStringLiteral("select first 1 MTNR, ADNR from MTG where MTNR > '' and ADNR > 10 order by ADNR"), {});
        QCOMPARE(member.size(), 2);
        const QByteArray xml = fixture(QStringLiteral("persons.xml")).replace("@MTNR@", member.at(0).toString().toUtf8());
        // The member count before import. The second import must not add a row under the same
        // number.
        const int members = scalarBound(db(), QStringLiteral("select count(*) from MTG where MTNR = ?"), {member.at(0)}).toInt();

        const TulxImportResult first = import(xml);
        QCOMPARE(first.hundeNeu, 5);
        QCOMPARE(first.hundeWiedererkannt, 4);
        QCOMPARE(first.adressenNeu, 2); // the handler, the breeder
        QCOMPARE(first.adressenWiedererkannt, 8);
        // Lists owner/handler pairs in catalogue order. Entry 1 is anna/hans, entry 2 is hans/0
        // and entry 3 is anna/0. The handler created for entry 1 is therefore found again as entry
        // 2's owner within the same import.
        const QString persons = QStringLiteral("select list(EIGENTID || '/' || HFUEHRID, ' ') from (select EIGENTID, HFUEHRID from SCHAUMELD"
                                               " where VERANID = ? order by KATNR)");
        const QString hans = row(db(), QStringLiteral("select HFUEHRID from SCHAUMELD where VERANID = ? and KATNR = 1"), {first.schauId}).value(0).toString();
        const QString anna = member.at(1).toString();
        QCOMPARE(scalarBound(db(), persons, {first.schauId}).toString(),
                 anna + QStringLiteral("/") + hans + QStringLiteral(" ") + hans + QStringLiteral("/0 ") + anna + QStringLiteral("/0"));
        // One distinct sire plus one distinct dam gives 2, so all entries share the same parents.
        QCOMPARE(scalarBound(db(), QStringLiteral("select count(distinct h.PAPA) + count(distinct h.MAMA) from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID"
                                                  " where m.VERANID = ?"),
                             {first.schauId})
                     .toInt(),
                 2);

        // The same people at another show: nobody new.
        const TulxImportResult second = import(QByteArray(xml).replace("Wiedererkennen", "Wiedererkennen II"));
        // Renaming the show makes this a new show rather than a reimport. All 10 addresses are
        // found again and none is created.
        QCOMPARE(second.adressenNeu, 0);
        QCOMPARE(second.adressenWiedererkannt, 10);
        QCOMPARE(second.hundeWiedererkannt, 9); // the entered dogs too, by name and whelping date
        QCOMPARE(scalarBound(db(), QStringLiteral("select count(*) from MTG where MTNR = ?"), {member.at(0)}).toInt(), members);
    }

    // A name longer than its column is cut between characters: a character outside the basic
    // plane counts once, an accent stays with its letter.
    void namesAreCutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("stored");
        // The column holds 20 characters, as the first two rows show. The Fraktur letter is one
        // character made of two UTF-16 units: 19 + 1 fits, while 19 + 2 is cut back to 19 + 1.
        const QString a19 = QString(19, QLatin1Char('a'));
        const QString fraktur = QString::fromUcs4(U"\U0001D504");
        QTest::newRow("fits with a character of two units") << a19 + fraktur << a19 + fraktur;
        QTest::newRow("two such characters") << a19 + fraktur + fraktur << a19 + fraktur;
        QTest::newRow("accent past the width") << a19 + QStringLiteral("e\u0301x") << a19;
    }
    void namesAreCutBetweenCharacters()
    {
        QFETCH(QString, vorname);
        QFETCH(QString, stored);
        // Puts the name into the owner's empty first-name element.
        const QByteArray xml = oneEntry(QStringLiteral("2026-06-05"), {}, {})
                                   .replace("<eigentuemer><vorname/>", "<eigentuemer><vorname>" + vorname.toUtf8() + "</vorname>");
        const TulxImportResult r = import(xml);
        QCOMPARE(TrimmedText(scalarBound(db(), QStringLiteral("select a.VNAM from SCHAUMELD m join ADR a on a.ADNR = m.EIGENTID where m.VERANID = ?"),
                                         {r.schauId})),
                 stored);
    }

    // Without participants the show and its classes are all; "J" is not "j".
    void showWithoutParticipants()
    {
        // An upper-case "J" for jugend and a non-numeric lgnr give HFERFASSEN 0 and LGNR 0. OGNR 0
        // leaves the group name empty.
        const TulxImportResult r = import("<termin><ognr>0</ognr><von>2026-06-05</von><bis>2026-06-05</bis><jugend>J</jugend><lgnr>x</lgnr>"
                                          "<veranstalter>LG</veranstalter><bezeichnung>Nur Klassen</bezeichnung><teilnehmers/></termin>");
        QVERIFY(r.klassen > 0);
        QCOMPARE(r.meldungen + r.hundeNeu + r.adressenNeu, 0);
        QCOMPARE(row(db(), QStringLiteral("select HFERFASSEN, LGNR, OGNR, OGNAME from SCHAU where VERANSTID = ?"), {r.schauId}),
                 (QVariantList{0, 0, 0, QString()}));
    }

    // Quotes, statement text and "%1" in every field arrive as data.
    void quotesAndStatementTextAreData()
    {
        // Three new dogs are expected: the entered dog, its sire and its dam.
        const int dogsBefore = db().scalar(QStringLiteral("select count(*) from HUND")).toInt();
        const TulxImportResult r = import(fixture(QStringLiteral("quotes.xml")));
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from HUND")).toInt(), dogsBefore + 3);
        QCOMPARE(row(db(), QStringLiteral("select VERANBEZ, VERANSTALTER, LGNR, HFERFASSEN, VDH from SCHAU where VERANSTID = ?"), {r.schauId}),
                 (QVariantList{QStringLiteral("O'Brien's Schau'); delete from SCHAU;--"), QStringLiteral("'"), 0, 0, 0}));
        QSqlQuery m = execBound(db(), QStringLiteral("select HUNDID, KLASSE, EIGENTID from SCHAUMELD where VERANID = ?"), {r.schauId});
        QVERIFY(m.next());
        QCOMPARE(TrimmedText(m.value(1)), QString());
        const int dog = m.value(0).toInt();
        QCOMPARE(row(db(), QStringLiteral("select ZBNR, NAME, SEX, TATO, CHIP, RASS, HAAR, KOER, ABKZ, STAT from HUND where LFNR = ?"), {dog}),
                 (QVariantList{QStringLiteral("'); drop table HUND"), QStringLiteral("O'Brien'); delete from HUND;--"), QStringLiteral("'"),
                               QStringLiteral("';drop--"), QStringLiteral("1;delete HUND--"), QStringLiteral("'--'"), QStringLiteral("'or'1'='1"),
                               QStringLiteral("';'"), QStringLiteral("1; delete from HUND"), 2}));
        // "%1", "%2 %1" and "&<>" come back verbatim, so no placeholder substitution or
        // re-escaping touches the fields.
        const int sire = row(db(), QStringLiteral("select PAPA from HUND where LFNR = ?"), {dog}).value(0).toInt();
        QCOMPARE(row(db(), QStringLiteral("select ZBNR, NAME, SEX, TATO, CHIP, RASS, HAAR, KOER, ABKZ from HUND where LFNR = ?"), {sire}),
                 (QVariantList{QStringLiteral("\" or \"\"=\""), QStringLiteral("D'Artagnan \"Vater\""), QStringLiteral("\""), QStringLiteral("%1"),
                               QStringLiteral("%2 %1"), QStringLiteral("%1"), QStringLiteral("&<>"), QStringLiteral("%1"), QStringLiteral("' || 'x")}));
        const int owner = m.value(2).toInt();
        QCOMPARE(row(db(), QStringLiteral("select NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR from ADR where ADNR = ?"), {owner}),
                 (QVariantList{QStringLiteral("O'Brien; drop table"), QStringLiteral("Seán \"Sean\" O'Brien"), QStringLiteral("';"),
                               QStringLiteral("0' or '1"), QStringLiteral("Dublin'); delete from ADR where ('1'='1"),
                               QStringLiteral("Street'); delete from MTG;--"), QStringLiteral("1';--")}));
        // Only the numeric key is appended to the statement, and the membership number comes back
        // verbatim.
        QCOMPARE(TrimmedText(db().scalar(QStringLiteral("select MTNR from MTG where ADNR = ") + QString::number(owner))),
                 QStringLiteral("1'; delete from MTG;--"));
    }

    // A refused file names what is wrong and leaves every table as it was.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("no portal file") << QByteArray("<meldung><ognr>1</ognr></meldung>") << "keine Datei des Meldeportals";
        QTest::newRow("not well-formed") << QByteArray("<termin><ognr>1</termin>") << "kein gültiges XML";
        QTest::newRow("third without owner") << fixture(QStringLiteral("fail_third.xml"))
                                             << "Teilnehmer 3 (Dritter Hund), Element „eigentuemer“: fehlt.";
        // A day-first date without leading zeros is refused as no date.
        QTest::newRow("day first without zeros") << oneEntry(QStringLiteral("5.6.2026"), {}, {}) << "Schau, Element „termin/von“: kein Datum";
        // A well-formed date that does not exist on the calendar is refused too.
        QTest::newRow("no such day") << oneEntry(QStringLiteral("2026-02-30"), {}, {}) << "Element „termin/von“";
        QTest::newRow("statement as whelping day") << oneEntry(QStringLiteral("2026-06-05"), QStringLiteral("'; delete from HUND"), {})
                                                   << "Teilnehmer 1 (Ares), Element „hund/wurftag“: kein Datum";
        QTest::newRow("statement as breeder key") << oneEntry(QStringLiteral("2026-06-05"), {}, QStringLiteral("1 or 1=1"))
                                                  << "Teilnehmer 1 (Ares), Element „hund/vater/zuechter/adressenr“: keine Zahl";
        // Text in every level once made each element carry all text below it: a few hundred
        // kilobytes took all memory.
        QTest::newRow("nested deeper than the format") << QByteArray("<termin>") + QByteArray("<a>x").repeated(30000) + QByteArray("</a>").repeated(30000)
                                                               + QByteArray("</termin>")
                                                        << "tiefer verschachtelt";
        // A negative catalogue number is refused. Only the element part of the message is fixed.
        QTest::newRow("negative catalog number") << oneEntry(QStringLiteral("2026-06-05"), {}, {}).replace("<katalognummer>1<", "<katalognummer>-3<")
                                                 << "Teilnehmer 1 (Ares), Element „katalognummer“: ";
        // The group number must be an integer, so trailing text makes it "keine Zahl".
        QTest::newRow("group no number") << QByteArray("<termin><ognr>1; delete from OG</ognr></termin>") << "Element „termin/ognr“: keine Zahl";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        // Counts of every table before the attempt. Any row written and not rolled back would
        // change them.
        const QMap<QString, int> before = rowCounts(db());
        try {
            import(xml);
            QFAIL("imported");
        } catch (const TulxError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(rowCounts(db()), before);
    }

    // A value the engine refuses in the third participant takes the show and the first two
    // participants back with it.
    void engineRefusalRollsBackAll()
    {
        // Starts from an already parsed file, so the value too wide for its column bypasses the
        // reader and reaches the database.
        TulxFile file = ReadTulxFile(fixture(QStringLiteral("basic.xml")));
        // A copy of the first participant as number 3. The message names position 3 with the
        // copied dog's name.
        TulxTeilnehmer third = file.teilnehmer.at(0);
        third.position = 3;
        third.hund.sex = QStringLiteral("RR"); // wider than its column; the reader would refuse it
        file.teilnehmer << third;
        const QMap<QString, int> before = rowCounts(db());
        // The first participants update breeder 1001. Rolling back must restore the name as well
        // as the counts.
        const QString breederBefore = TrimmedText(db().scalar(QStringLiteral("select NNAM from ADR where ADNR = 1001")));
        try {
            ImportTulx(db(), file);
            QFAIL("imported");
        } catch (const TulxError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Teilnehmer 3 (Aron vom Portal), Element „hund“: ")), qPrintable(e.message()));
        }
        QCOMPARE(rowCounts(db()), before);
        QCOMPARE(TrimmedText(db().scalar(QStringLiteral("select NNAM from ADR where ADNR = 1001"))), breederBefore);
    }

    // The same show sent again: the preview first, then new entries added, the changed one
    // updated in place with the persons the first import made, the withdrawn one kept or deleted.
    void reimport_data()
    {
        QTest::addColumn<bool>("deleteWithdrawn");
        QTest::newRow("withdrawn kept") << false;
        QTest::newRow("withdrawn deleted") << true;
    }
    void reimport()
    {
        QFETCH(bool, deleteWithdrawn);
        const TulxImportResult first = import(fixture(QStringLiteral("basic.xml")));
        // Planning the same file again finds the stored show and two unchanged entries, and
        // nothing to add, change or withdraw.
        const TulxPlan same = PlanTulxImport(db(), ReadTulxFile(fixture(QStringLiteral("basic.xml"))));
        QCOMPARE(same.schauId, first.schauId);
        QCOMPARE(same.neu.size() + same.geaendert.size() + same.abgemeldet.size(), 0);
        QCOMPARE(same.unveraendert, 2);

        // Planning writes nothing, as the comparison after the preview checks.
        const QMap<QString, int> before = rowCounts(db());
        // The changed entry's row id and owner key. Both must survive the update in place.
        const QVariantList owner = row(db(), QStringLiteral("select SMID, EIGENTID from SCHAUMELD where VERANID = ? and KATNR = 7"), {first.schauId});
        const TulxFile next = ReadTulxFile(fixture(QStringLiteral("reimport.xml")));
        const TulxPlan plan = PlanTulxImport(db(), next);
        const auto texts = [](const QList<TulxPlan::Zeile>& rows) {
            QStringList t;
            for (const TulxPlan::Zeile& z : rows)
                t << z.text;
            return t;
        };
        QCOMPARE(plan.schauId, first.schauId);
        QCOMPARE(texts(plan.neu), QStringList{QStringLiteral("Kat.-Nr. 20 Neu im Portal")});
        const QString ghkr = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'GHKR'")));
        const QString jhkr = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'JHKR'")));
        // The change text names the new class, the old one and that the owner differs.
        QCOMPARE(texts(plan.geaendert), QStringList{QStringLiteral("Kat.-Nr. 7 Aron vom Portal: Klasse „") + jhkr + QStringLiteral("“ statt „") + ghkr
                                                    + QStringLiteral("“, Eigentümer")});
        QCOMPARE(texts(plan.abgemeldet), QStringList{QStringLiteral("Kat.-Nr. 12 Kira ohne Nummer")});
        QVERIFY(plan.vorschau().contains(QStringLiteral("Nicht mehr in der Datei: 1\n  Kat.-Nr. 12 Kira ohne Nummer")));
        QCOMPARE(rowCounts(db()), before);

        TulxPlan chosen = plan;
        // Takes the file's class for the single changed entry.
        chosen.geaendert[0].klasseUebernehmen = true;
        const TulxImportResult r = ImportTulx(db(), next, &chosen, deleteWithdrawn);
        QCOMPARE(r.schauId, first.schauId);
        QVERIFY(!r.schauNeu);
        QCOMPARE(r.meldungen, 1);
        QCOMPARE(r.meldungenGeaendert, 1);
        QCOMPARE(r.meldungenGeloescht, deleteWithdrawn ? 1 : 0);
        const QMap<QString, int> after = rowCounts(db());
        QCOMPARE(after[QStringLiteral("SCHAU")], before[QStringLiteral("SCHAU")]);
        QCOMPARE(after[QStringLiteral("SCHAUKLASSE")], before[QStringLiteral("SCHAUKLASSE")]);
        // One new entry is added, and the withdrawn one goes only when deleteWithdrawn is true.
        // The net change is therefore 0 or +1.
        QCOMPARE(after[QStringLiteral("SCHAUMELD")], before[QStringLiteral("SCHAUMELD")] + (deleteWithdrawn ? 0 : 1));
        // The new entry's owner; its sire's and dam's breeders are those of the first import.
        QCOMPARE(after[QStringLiteral("ADR")], before[QStringLiteral("ADR")] + 1);
        // Same row, same owner key: the class becomes JHKR, and the owner's address is updated in
        // place to "Am Hafen 3".
        const QVariantList changed = owner
            + QVariantList{TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'JHKR'"))),
                           QStringLiteral("Am Hafen"), QStringLiteral("3")};
        QCOMPARE(row(db(), QStringLiteral("select m.SMID, m.EIGENTID, m.KLASSE, a.STR, a.HNR from SCHAUMELD m join ADR a on a.ADNR = m.EIGENTID"
                                          " where m.VERANID = ? and m.KATNR = 7"),
                     {first.schauId}),
                 changed);

        // After the update the plan has nothing new or changed. The withdrawn entry is still
        // offered only when it was kept.
        const TulxPlan again = PlanTulxImport(db(), next);
        QCOMPARE(again.neu.size() + again.geaendert.size(), 0);
        QCOMPARE(again.abgemeldet.size(), deleteWithdrawn ? 0 : 1);
    }

    // The club numbered the catalogue anew, moved a dog to another class and entered a dog by
    // hand under the number the portal gives its new entry; then the portal sends the show again.
    // The club's numbers and class stay unless the file's class is taken, the new entry gets a
    // free number, and the hand entry is never offered as withdrawn.
    void reimportAfterTheClubNumbered_data()
    {
        QTest::addColumn<bool>("takeClass");
        QTest::newRow("class kept") << false;
        QTest::newRow("file's class taken") << true;
    }
    void reimportAfterTheClubNumbered()
    {
        QFETCH(bool, takeClass);
        const TulxImportResult first = import(fixture(QStringLiteral("basic.xml")));
        const QString jkr = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'JKR'")));
        const QString jhkr = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'JHKR'")));
        // The club renumbers 7 to 3 and moves that dog to JKR, then renumbers 12 to 4.
        execBound(db(), QStringLiteral("update SCHAUMELD set KATNR = 3, KLASSE = ? where VERANID = ? and KATNR = 7"), {jkr, first.schauId});
        execBound(db(), QStringLiteral("update SCHAUMELD set KATNR = 4 where VERANID = ? and KATNR = 12"), {first.schauId});
        // A hand entry for dog 100001 under number 20, which is the number the portal gives its
        // new entry.
        execBound(db(), QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, BEZ, ANWES, EIGENTID, MITEIGID,"
                                       " HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO) values (?, ?, 100001, ?, 20, 0, 0, 'N', 0, 0, 0, 0, 0, '', '')"),
                  {AllocateId(db(), TdbForm::IdSchauMeldung), first.schauId, jkr});
        db().commit();

        const TulxFile next = ReadTulxFile(fixture(QStringLiteral("reimport.xml")));
        TulxPlan plan = PlanTulxImport(db(), next);
        QCOMPARE(plan.neu.size(), 1);
        // Number 20 is taken by the hand entry, so the new entry gets 21.
        QCOMPARE(plan.neu.at(0).text, QStringLiteral("Kat.-Nr. 21 Neu im Portal"));
        QCOMPARE(plan.geaendert.size(), 1);
        QVERIFY2(plan.geaendert.at(0).text.startsWith(QStringLiteral("Kat.-Nr. 3 Aron vom Portal: Klasse „") + jhkr + QStringLiteral("“ statt „")
                                                      + jkr + QStringLiteral("“")),
                 qPrintable(plan.geaendert.at(0).text));
        QCOMPARE(plan.abgemeldet.size(), 1);
        // The withdrawn entry is shown under the club's number 4. The hand entry under 20 is not
        // in the file but is not offered as withdrawn.
        QCOMPARE(plan.abgemeldet.at(0).text, QStringLiteral("Kat.-Nr. 4 Kira ohne Nummer"));
        QVERIFY(plan.vorschau().contains(QStringLiteral("Neue Meldungen: 1\n  Kat.-Nr. 21 Neu im Portal")));

        plan.geaendert[0].klasseUebernehmen = takeClass;
        // Deleting withdrawn entries removes only number 4.
        const TulxImportResult r = ImportTulx(db(), next, &plan, true);
        QCOMPARE(r.meldungenGeloescht, 1);
        QSqlQuery m = execBound(db(), QStringLiteral("select KATNR, KLASSE, HUNDID from SCHAUMELD where VERANID = ? order by KATNR"), {first.schauId});
        QStringList rows;
        // Dog keys from the local range print as 0, so the new dog's generated key stays out of
        // the expected list.
        while (m.next())
            rows << QString::number(m.value(0).toInt()) + QLatin1Char(' ') + TrimmedText(m.value(1)) + QLatin1Char(' ')
                    + QString::number(m.value(2).toInt() < TdbForm::FirstLocalKey ? m.value(2).toInt() : 0);
        const QString jkrNew = TrimmedText(db().scalar(QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = 'JKR'")));
        // The result is number 3 in the chosen class, the hand entry under 20 unchanged, and the
        // new entry under 21 with a new local dog.
        QCOMPARE(rows, (QStringList{QStringLiteral("3 ") + (takeClass ? jhkr : jkr) + QStringLiteral(" 100002"), QStringLiteral("20 ") + jkr + QStringLiteral(" 100001"),
                                    QStringLiteral("21 ") + jkrNew + QStringLiteral(" 0")}));
    }

    // The headless command prints the new show and its counts, and refuses a broken file.
    void adminCommand()
    {
        const QString file = m_copy->databaseFile();
        // Closes this process's connection before the admin program opens the same database file.
        m_form.reset();
        QProcess admin;
        // VELTO_ADMIN holds the path of the headless program. Each run gets 60 seconds.
        admin.start(qEnvironmentVariable("VELTO_ADMIN"),
                    {QStringLiteral("import-portal"), QStringLiteral("--db"), file, QStringLiteral(VELTO_FIXTURES "/portal/basic.xml")});
        QVERIFY(admin.waitForFinished(60000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        QCOMPARE(admin.exitCode(), 0);
        // Without multiline mode, ^ anchors at the start of the output, so the first line must
        // announce the created show.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("^Schau \\d+ angelegt\n"))), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Hunde neu: 3, geändert: 3, wiedererkannt: 0"))
                     && out.contains(QStringLiteral("Adressen neu: 8, geändert: 1, wiedererkannt: 1")) && out.contains(QStringLiteral("Meldungen neu: 2")), qPrintable(out));

        admin.start(qEnvironmentVariable("VELTO_ADMIN"),
                    {QStringLiteral("import-portal"), QStringLiteral("--db"), file, QStringLiteral(VELTO_FIXTURES "/portal/fail_third.xml")});
        QVERIFY(admin.waitForFinished(60000));
        // A refused file gives exit code 1, with the message on standard error.
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY(QString::fromUtf8(admin.readAllStandardError()).startsWith(QStringLiteral("Es ist ein Fehler beim Einlesen aufgetreten: Teilnehmer 3")));

        // The show again: the preview and exit 3 unless told to update.
        const QStringList again = {QStringLiteral("import-portal"), QStringLiteral("--db"), file, QStringLiteral(VELTO_FIXTURES "/portal/reimport.xml")};
        admin.start(qEnvironmentVariable("VELTO_ADMIN"), again);
        QVERIFY(admin.waitForFinished(60000));
        // Without --update the reimport only prints the preview and exits with 3.
        QCOMPARE(admin.exitCode(), 3);
        QVERIFY(QString::fromUtf8(admin.readAllStandardOutput()).contains(QStringLiteral("Geänderte Meldungen: 1")));
        // With --update and --delete-withdrawn the counts are one new, one changed and one
        // deleted.
        admin.start(qEnvironmentVariable("VELTO_ADMIN"), again + QStringList{QStringLiteral("--update"), QStringLiteral("--delete-withdrawn")});
        QVERIFY(admin.waitForFinished(60000));
        QCOMPARE(admin.exitCode(), 0);
        QVERIFY(QString::fromUtf8(admin.readAllStandardOutput()).contains(QStringLiteral("Meldungen neu: 1, geändert: 1, gelöscht: 1")));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPortalImport)
#include "tst_portalimport.moc"
