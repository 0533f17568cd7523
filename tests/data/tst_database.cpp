/*
 * Qt Test cases for the database layer, each run against a fresh copy of a template database:
 * init() makes a TestDatabase copy and opens a TdbForm on it, and cleanup() closes the form before
 * deleting the copy. The cases check table column orders and indices, key allocation per kind, how
 * a database argument splits into server and file, the SQL literal and search helpers,
 * transactions and refused commits, the German texts made from engine errors, and the block-wise
 * loading of SqlGridModel. Cases that start the admin tool as a separate process need the
 * VELTO_ADMIN environment variable and are skipped without it.
 */
#include "data/AccessTimeLog.h"
#include "data/DbConnection.h"
#include "data/DisplayFields.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/Statements.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Reads the table's column names from the engine catalog in their stored position order. Each name
// is trimmed because the catalog column can carry trailing blanks, and the table name goes in as a
// text literal through SqlText. An unknown table yields an empty list.
QStringList columnsOf(TdbForm& db, const QString& table)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = %1 "
                                         "order by rdb$field_position")
                              .arg(SqlText(table)));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// Splits a space-separated list into words; SkipEmptyParts drops the empty pieces that double or
// trailing spaces would give, so "ZBNR SEX" gives exactly {"ZBNR", "SEX"}.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, so no case sees rows or
// sequences another case changed.
class TestDatabaseLayer : public QObject {
    Q_OBJECT
private:
    // Owns the copied database file; it must outlive m_db, which holds a connection to that file.
    std::unique_ptr<TestDatabase> m_copy;
    // The form opened on m_copy; it is replaced inside commitAndRollback to prove committed work
    // survives a new connection.
    std::unique_ptr<TdbForm> m_db;

private Q_SLOTS:
    // Fails early with a hint when the template is absent, then checks that TdbForm::instance() is
    // the form just opened, so code that reaches the database through the instance works on this
    // copy.
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY2(m_copy->isValid(), "template database missing: run the tests through ctest");
        m_db = m_copy->openDbForm();
        QCOMPARE(TdbForm::instance(), m_db.get());
    }
    // The form is reset first so its connection is closed before the copy it points at is deleted.
    void cleanup()
    {
        m_db.reset();
        m_copy.reset();
    }

    // Statements that insert without a column list depend on these exact orders.
    void columnOrders_data()
    {
        // Each row gives a table and its expected columns in catalog order; the check compares
        // whole lists, so an added, dropped or moved column fails.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("VERANST") << "VERANST" << words(
            "VERANSTID VTYP VERANSTALTER LGNR OGNR OGNAME START ENDE VERORT VERGELAENDE VERART VERLEITER SIDBEAUF "
            "RICHTERA RICHTERB RICHTERC RICHTERZUS FAEHRTENL SCHUTZDH ZAHLART BANK BLZ KONTONR ANTRNR BEGTAG1 ENDTAG1 "
            "BEGTAG2 ENDTAG2 BEGTAG3 ENDTAG3 MEMO PRSCHHA PRIP PRFH PRIPO PRFPR PRAD PRBH PRRTP PRGH1 PRRH23 PROBBEG "
            "PROB123 PRAGL PRAGM PRAGS PRAGSEN PRJUL PRJUM PRJUS PRWH PRWPO PRDP PRHGH PRANDERE PRSK VERSTECKP PRHIT "
            "PRHWT PRIHT PRIAD PRIGPZTP PRIGPV PRIFHV PRIBGH PRRH3 PRSGP123 PRZAP");
        QTest::newRow("MELDERG") << "MELDERG" << words(
            "MEID VERANID HUNDID PRSTUFE KATNR LOSNR EINGDAT MELDGEB BEZ ANWES BEIHID EIGENTID MITEIGID HFUEHRID "
            "JUGENDL LPRDAT LPRORT LPRRICHT LPRART LPRPKTE LPRNOTE LPRBEST LPRBB HPFLVERS VERSICH VERSNR UNBEF AUSFALL "
            "PKTA NOTEA TAGA ZEITA PKTB NOTEB TAGB ZEITB PKTC NOTEC TAGC ZEITC PKTTOT NOTETOT BESTAND TSB PLATZSORT "
            "HFUEHROG RH1ART");
        QTest::newRow("SCHAU") << "SCHAU" << words(
            "VERANSTID VERANBEZ VTYP VERANSTALTER LGNR OGNR OGNAME START ENDE VERORT VERGELAENDE VERART VERLEITER "
            "SIDBEAUF HFERFASSEN VDH");
        QTest::newRow("SCHAUKLASSE") << "SCHAUKLASSE" << words("SKID KLASSENNR VERANID VPLAUSTEXT RICHTERID KATALOFFSET GEBUEHR TYP AKTIVE");
        QTest::newRow("SCHAUMELD") << "SCHAUMELD" << words(
            "SMID VERANID HUNDID KLASSE KATNR PLATZ EINGDAT MELDGEB BEZ ANWES EIGENTID MITEIGID HFUEHRID JUGENDL "
            "HALTERID NOTE MEMO PORTAL");
        QTest::newRow("ADR") << "ADR" << words("ADNR ANNR TINR INST NNAM VNAM LKZ PLZ ORT STR HNR MEMO STAT");
        QTest::newRow("MTG") << "MTG" << words("ADNR VERB MTNR VON BIS GEBDAT OGNR LGNR STAT");
        QTest::newRow("AMTSTR") << "AMTSTR" << words("ADNR AMT BER VON BIS STAT");
        QTest::newRow("COM") << "COM" << words("ADNR TYP LFN TXT PUB STAT");
        QTest::newRow("OG") << "OG" << words("OG LG BEZ AKT STAT");
        QTest::newRow("TAGPOS") << "TAGPOS" << words("POSID POS1TAG POS1ZEIT POS2TAG POS2ZEIT POS3TAG POS3ZEIT");
        QTest::newRow("VERART") << "VERART" << words("VERARTID BEZ");
        QTest::newRow("VERB") << "VERB" << words("ABK BEZ AKTIV");
        QTest::newRow("HAARART") << "HAARART" << words("HAARID HAARKZ BEZ");
        QTest::newRow("HUND") << "HUND" << words("LFNR ZBNR NAME SEX TATO CHIP RASS KOER ABKZ WUDT PAPA MAMA ZADR STAT HAAR");
        QTest::newRow("SACHKUNDE") << "SACHKUNDE" << words("SKID PRSTUFE VERANID HFUEHRID HFUEHROG EINGDAT MELDGEB BEZ ANWES JUGENDL BESTAND");
        QTest::newRow("KLASSENBEZ") << "KLASSENBEZ" << words("KLASSE_ID VPLAUSTEXT KLASSE BEZ");
        QTest::newRow("VPLAUS") << "VPLAUS" << words("TYP KLASSE KEYS TEXT VON BIS");
        QTest::newRow("ABGLEICH") << "ABGLEICH" << words("ID TN KEYNAME KEYALT KEYNEU STAT FEHLER");
    }
    void columnOrders()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QCOMPARE(columnsOf(*m_db, table), columns);

        // An insert without a column list takes exactly that many values: the key first, text
        // for the columns that refuse null, null elsewhere.
        QSqlQuery notNull = m_db->exec(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = %1 "
                                                      "and rdb$null_flag = 1").arg(SqlText(table)));
        // Collects the columns declared NOT NULL, which must get a value in the insert built
        // below.
        QStringList required;
        while (notNull.next())
            required << notNull.value(0).toString().trimmed();
        QStringList values;
        // For OG (columns OG LG BEZ AKT STAT) this gives 777 for the key and then '1' or null for
        // each of the four others, depending on whether the column refuses null. VERB and VPLAUS
        // get the text key 'X' instead of 777.
        for (int i = 0; i < columns.size(); ++i)
            values << (i == 0 ? (table == QLatin1String("VERB") || table == QLatin1String("VPLAUS") ? QStringLiteral("'X'") : QStringLiteral("777"))
                              : required.contains(columns.at(i)) ? QStringLiteral("'1'") : QStringLiteral("null"));
        // Must succeed: one value per listed column, in that order.
        m_db->exec(QStringLiteral("insert into %1 values (%2)").arg(table, values.join(QLatin1Char(','))));
        // One value more than the table has columns, so the same insert must now be refused; both
        // steps together pin the column count exactly.
        values << QStringLiteral("null");
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->exec(QStringLiteral("insert into %1 values (%2)").arg(table, values.join(QLatin1Char(',')))));
    }

    // Each expected index must exist by name; a failure reports the missing name through QVERIFY2.
    void indicesExist()
    {
        const QStringList expected = words("HNAMI ZBNRI TATOI CHIPI MTGADNRI TITABK TYPKLASSEKEYSI SCHAUIDI SCHIDHUNDIDI "
                                           "SCHIDKLASSEI PK_SCHAUART KLNRVERANIDI PRUEFIDI PRUEFIDHUNDIDI PK_HAARART_1 "
                                           "PK_SACHKUNDE_1 PK_ABGLEICH_1");
        for (const QString& index : expected)
            QVERIFY2(m_db->db1().exists(QStringLiteral("select 1 from rdb$indices where rdb$index_name = %1").arg(SqlText(index))),
                     qPrintable(index));
        // The segments of ZBNRI in their position order must be ZBNR and then SEX, so it is a
        // compound index and its column order matters.
        QSqlQuery q = m_db->exec(QStringLiteral("select s.rdb$field_name from rdb$index_segments s where s.rdb$index_name = 'ZBNRI' "
                                                "order by s.rdb$field_position"));
        QStringList segs;
        while (q.next())
            segs << q.value(0).toString().trimmed();
        QCOMPARE(segs, words("ZBNR SEX"));
    }

    void allocateIdOnEmptyTables_data()
    {
        // The kind is carried as int and cast back to TdbForm::IdKind in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        // Own register rows start at 1000000000, event kinds start at 1, and foreign groups count
        // downwards from -1.
        QTest::newRow("dog") << int(TdbForm::IdHund) << 1000000000;
        QTest::newRow("address") << int(TdbForm::IdAdresse) << 1000000000;
        QTest::newRow("membership") << int(TdbForm::IdMitglied) << 1000000000;
        QTest::newRow("time plan") << int(TdbForm::IdTagPos) << 1;
        QTest::newRow("trial") << int(TdbForm::IdVeranst) << 1;
        QTest::newRow("registration") << int(TdbForm::IdMeldung) << 1;
        QTest::newRow("show") << int(TdbForm::IdSchau) << 1;
        QTest::newRow("show class") << int(TdbForm::IdSchauKlasse) << 1;
        QTest::newRow("show registration") << int(TdbForm::IdSchauMeldung) << 1;
        QTest::newRow("foreign group") << int(TdbForm::IdFremdeOG) << -1;
    }
    void allocateIdOnEmptyTables()
    {
        // The delivered register holds no own rows, no events and only positive groups.
        QFETCH(int, kind);
        QFETCH(int, expected);
        // On the untouched template each kind yields its starting value.
        QCOMPARE(m_db->AllocateId(TdbForm::IdKind(kind)), expected);
    }

    void allocateIdBoundaries()
    {
        TdbForm& db = *m_db;
        // Own rows count, register rows never do.
        db.exec(QStringLiteral("insert into HUND (LFNR, NAME, STAT) values (1000000000, 'Erster', 2)"));
        // One own row at 1000000000 moves the next key to 1000000001.
        QCOMPARE(db.AllocateId(TdbForm::IdHund), 1000000001);
        db.exec(QStringLiteral("insert into HUND (LFNR, NAME, STAT) values (1000000007, 'Geändert', 6)"));
        // The gap between 1000000001 and 1000000007 is not filled: the highest key plus one,
        // 1000000008, comes next.
        QCOMPARE(db.AllocateId(TdbForm::IdHund), 1000000008);

        // Own rows below the local range (the own local group at 2, rows an older version
        // numbered from 11) never lead to a reserved key nor to one the register may hold.
        db.exec(QStringLiteral("insert into ADR (ADNR, NNAM, STAT) values (2, '', 2)"));
        db.exec(QStringLiteral("insert into ADR (ADNR, NNAM, STAT) values (5, 'Fünf', 6)"));
        // Rows at 2 and 5 lie below 1000000000, so the first key of the local range is still
        // returned.
        QCOMPARE(db.AllocateId(TdbForm::IdAdresse), 1000000000);
        // A key once handed out is not handed out again, even when its row was never written.
        db.exec(QStringLiteral("insert into ADR (ADNR, NNAM, STAT) values (11, 'Elf', 2)"));
        // 1000000000 was handed out at the previous step without a row, so after a row at 11 the
        // next key is 1000000001, not 1000000000 again.
        QCOMPARE(db.AllocateId(TdbForm::IdAdresse), 1000000001);
        db.exec(QStringLiteral("insert into ADR (ADNR, NNAM, STAT) values (1000000005, 'Neu', 2)"));
        // A row at 1000000005 jumps the next key to 1000000006.
        QCOMPARE(db.AllocateId(TdbForm::IdAdresse), 1000000006);

        db.exec(QStringLiteral("insert into MTG (ADNR, STAT) values (1000000003, 2)"));
        // A membership row inserted with 1000000003 makes the next membership key 1000000004.
        QCOMPARE(db.AllocateId(TdbForm::IdMitglied), 1000000004);

        db.exec(QStringLiteral("insert into SCHAUMELD (SMID, MEMO) values (41, '')"));
        // Event-kind keys follow their highest row: 41 gives 42.
        QCOMPARE(db.AllocateId(TdbForm::IdSchauMeldung), 42);

        // Foreign groups count down from the lowest.
        db.exec(QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (-3, 0, 'Fremd', 0, 2)"));
        // The lowest foreign group is -3, so the next one is -4.
        QCOMPARE(db.AllocateId(TdbForm::IdFremdeOG), -4);
    }

    // A row another program wrote with its own key, and a sequence the layout lacks: the keys
    // still go past every key in use; the upgrade creates the sequences above them.
    void allocateIdWithoutSequence()
    {
        TdbForm& db = *m_db;
        db.exec(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ) values (77, 'Alt')"));
        // The row is committed before the sequence is dropped, and the drop is committed before
        // allocating, so allocation runs on a layout without G_SCHAU.
        db.commit();
        db.exec(QStringLiteral("drop sequence G_SCHAU"));
        db.commit();
        // Without a sequence the key is the highest key in use plus one: 77 gives 78.
        QCOMPARE(db.AllocateId(TdbForm::IdSchau), 78);
        QCOMPARE(db.AllocateId(TdbForm::IdSchau), 78); // nothing written, nothing taken
        QStringList log;
        // Creates each missing key sequence and writes one line per created sequence into the log;
        // here exactly G_SCHAU is created.
        SyncKeySequences(db.db1(), &log);
        QCOMPARE(log, QStringList{QStringLiteral("Schlüsselfolge G_SCHAU angelegt")});
        // With the sequence in place allocation takes keys: the first call still gives 78, the
        // next 79.
        QCOMPARE(db.AllocateId(TdbForm::IdSchau), 78);
        QCOMPARE(db.AllocateId(TdbForm::IdSchau), 79);
        // A file's key ahead of the sequence.
        ReserveKeysUpTo(db.db1(), TdbForm::IdSchau, 90);
        QCOMPARE(db.AllocateId(TdbForm::IdSchau), 91);
    }

    void databaseArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("file");
        // Relative file arguments are expected to resolve against the current directory; the
        // trailing slash lets the rows append the relative part.
        const QString here = QDir::currentPath() + QLatin1Char('/');
        QTest::newRow("host and port") << "127.0.0.1/3051:/srv/velto/VELTO.FDB" << "127.0.0.1/3051" << "/srv/velto/VELTO.FDB";
        QTest::newRow("host") << "vereinspc:/srv/velto/VELTO.FDB" << "vereinspc" << "/srv/velto/VELTO.FDB";
        QTest::newRow("windows path on a server") << "vereinspc:C:/Velto/VELTO.FDB" << "vereinspc" << "C:/Velto/VELTO.FDB";
        // A single letter before the colon is taken as a Windows drive, not a host, so the server
        // stays empty and the whole argument is the file.
        QTest::newRow("drive letter is no host") << "C:/Velto/VELTO.FDB" << "" << QDir().absoluteFilePath("C:/Velto/VELTO.FDB");
        QTest::newRow("absolute file") << "/daten/VELTO.FDB" << "" << "/daten/VELTO.FDB";
        QTest::newRow("relative file") << "daten/VELTO.FDB" << "" << here + "daten/VELTO.FDB";
        // "./a:b.fdb" has no server part; the colon stays inside the file name.
        QTest::newRow("colon in a file name") << "./a:b.fdb" << "" << here + "a:b.fdb";
    }
    void databaseArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, server);
        QFETCH(QString, file);
        Settings settings;
        const ConnectionParams p = ConnectionParams::fromArgument(settings, argument);
        QCOMPARE(p.server, server);
        // Both sides go through cleanPath, so "./" segments or doubled slashes do not make equal
        // paths differ.
        QCOMPARE(QDir::cleanPath(p.databaseFile), QDir::cleanPath(file));
    }

    void selectMaxAndMin()
    {
        DbConnection& c = m_db->db1();
        QVERIFY(SelectMax(c, QStringLiteral("HUND"), QStringLiteral("LFNR")) > 100000);
        QCOMPARE(SelectMin(c, QStringLiteral("ADR"), QStringLiteral("ADNR")), 0); // the empty address
        // The max over an empty table is null and comes back as 0.
        QCOMPARE(SelectMax(c, QStringLiteral("VERANST"), QStringLiteral("VERANSTID")), 0); // null
        // An empty table or column name gives 0.
        QCOMPARE(SelectMax(c, QString(), QStringLiteral("LFNR")), 0);
        QCOMPARE(SelectMin(c, QStringLiteral("HUND"), QString()), 0);
        // A table name carrying further statement text is refused with DbError rather than run.
        QVERIFY_THROWS_EXCEPTION(DbError, SelectMax(c, QStringLiteral("HUND h; drop"), QStringLiteral("LFNR")));
    }

    void literalsAsTheEngineReadsThem()
    {
        TdbForm& db = *m_db;
        db.exec(QStringLiteral("insert into VERANST (VERANSTID, \"START\", BEGTAG1, OGNAME) values (1, %1, %2, %3)")
                    .arg(SqlDate(QDate(2021, 3, 5)), SqlTime(QTime(9, 5)), SqlText(QStringLiteral("O'Neill-Gruppe Jürgen Weiß"))));
        db.exec(QStringLiteral("insert into MELDERG (MEID, MELDGEB, LPRNOTE, TSB, EINGDAT) values (1, %1, '', '', %2)")
                    .arg(SqlNumber(QStringLiteral("12,50 EUR")), SqlDate(QDate())));
        QSqlQuery q = db.exec(QStringLiteral("select \"START\", BEGTAG1, OGNAME from VERANST where VERANSTID = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2021, 3, 5));
        QCOMPARE(q.value(1).toTime(), QTime(9, 5));
        QCOMPARE(q.value(2).toString(), QStringLiteral("O'Neill-Gruppe Jürgen Weiß"));
        q = db.exec(QStringLiteral("select MELDGEB, EINGDAT from MELDERG where MEID = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 12.5);
        QVERIFY(q.value(1).isNull());
        // Only the first comma becomes a point; the engine refuses the rest.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("update MELDERG set MELDGEB = %1 where MEID = 1").arg(SqlNumber(QStringLiteral("1.234,5")))));
    }

    void searchPatterns()
    {
        TdbForm& db = *m_db;
        // Values in ADR's column order; the surname is written with a doubled quote and must read
        // back as O'Brien.
        db.exec(QStringLiteral("insert into ADR values (1000000000, 1, 0, '', 'O''Brien', 'Sean', 'IRL', '', 'Münster', '', '', '', 2)"));
        auto count = [&](const QString& condition) {
            return db.scalar(QStringLiteral("select count(*) from ADR a where ") + condition).toInt();
        };
        // The third argument is false for a case-sensitive match and true for one that ignores
        // case.
        QCOMPARE(count(SqlLikeCondition(QStringLiteral("a.nnam"), QStringLiteral("O'Brien"), false)), 1);
        // The surname search sees case, the town search does not, umlauts included.
        QCOMPARE(count(SqlLikeCondition(QStringLiteral("a.nnam"), QStringLiteral("o'brien"), false)), 0);
        QVERIFY(count(SqlLikeCondition(QStringLiteral("a.ort"), QStringLiteral("mün"), true)) >= 1);
        // The leading asterisk lets the pattern match inside the name, so both Münster and
        // Neumünster must count, and "ÜNSTE" must match lower-case letters.
        QCOMPARE(count(SqlLikeCondition(QStringLiteral("a.ort"), QStringLiteral("*ÜNSTE"), true)),
                 count(QStringLiteral("(a.ort in ('Münster', 'Neumünster'))")));
    }

    void commitAndRollback()
    {
        TdbForm& db = *m_db;
        db.exec(QStringLiteral("insert into TAGPOS values (1, 'Sa', '08:00', '', '', '', '')"));
        // Row 1 is committed before the guards, so only the guarded inserts are in question.
        db.commit();
        {
            // The guard leaves its scope without commit(), which must undo the insert of row 2.
            TransactionGuard guard(db.db1());
            db.exec(QStringLiteral("insert into TAGPOS values (2, 'So', '09:00', '', '', '', '')"));
            // No commit: a failure half-way through leaves nothing behind.
        }
        // Only row 1 remains.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from TAGPOS")).toInt(), 1);
        {
            TransactionGuard guard(db.db1());
            db.exec(QStringLiteral("insert into TAGPOS values (3, 'So', '10:00', '', '', '', '')"));
            // An explicit commit() keeps row 3 when the guard goes out of scope.
            guard.commit();
        }
        // Committed work survives a new connection.
        m_db.reset();
        m_db = m_copy->openDbForm();
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from TAGPOS")).toInt(), 2);
    }

    void refusedCommitLeavesNoLockedRows()
    {
        TdbForm& db = *m_db;
        db.exec(QStringLiteral("insert into TAGPOS (POSID, POS1TAG) values (1, 'Sa')"));
        db.exec(QStringLiteral("insert into TAGPOS (POSID, POS1TAG) values (2, 'Sa')"));
        db.commit();
        // The engine checks a unique index over duplicate rows only when the transaction commits.
        db.exec(QStringLiteral("update TAGPOS set POS1ZEIT = '08:00' where POSID = 1"));
        // Both rows hold 'Sa' in POS1TAG, so this unique index cannot hold, and the pending update
        // on row 1 rides in the same transaction.
        db.exec(QStringLiteral("create unique index TAGPOSTAGU on TAGPOS (POS1TAG)"));
        // The commit must throw and also end the transaction, as the next check shows, rather than
        // leave it open with the row locked.
        QVERIFY_THROWS_EXCEPTION(DbError, db.commit());
        QVERIFY(!db.db1().inTransaction());
        // The next save of the same row goes through, and the refused work is gone.
        db.exec(QStringLiteral("update TAGPOS set POS1ZEIT = '09:00' where POSID = 1"));
        db.commit();
        // A second connection on the same file sees only committed state: POS1ZEIT 09:00 and no
        // TAGPOSTAGU index.
        DbConnection other(QStringLiteral("other"));
        other.open(m_copy->params());
        QCOMPARE(other.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 1")).toString(), QStringLiteral("09:00"));
        QVERIFY(!other.exists(QStringLiteral("select * from rdb$indices where rdb$index_name = 'TAGPOSTAGU'")));
        // An ordinary commit still commits.
        db.exec(QStringLiteral("update TAGPOS set POS1ZEIT = '10:00' where POSID = 2"));
        db.commit();
        // The other connection ends its transaction so that its next read is not held to what it
        // saw before and can show the 10:00 just committed.
        other.commit();
        QCOMPARE(other.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 2")).toString(), QStringLiteral("10:00"));
    }

    void failedStatementCarriesEngineMessage()
    {
        try {
            m_db->exec(QStringLiteral("select * from GIBTESNICHT"));
            QFAIL("no error");
        } catch (const DbError& e) {
            // The error text names the missing table and is printed on failure.
            QVERIFY2(e.message().contains(QStringLiteral("GIBTESNICHT")), qPrintable(e.message()));
        }
        // The connection is still usable afterwards.
        QVERIFY(m_db->scalar(QStringLiteral("select count(*) from LAND")).toInt() > 0);
    }

    void missingFileIsReportedNotCreated()
    {
        ConnectionParams p = m_copy->params();
        // A file name that does not exist in the copy's data directory.
        p.databaseFile = m_copy->dataDir() + QStringLiteral("FEHLT.FDB");
        DbConnection c(QStringLiteral("missing"));
        // Opening must fail, and the check below shows no empty database was created in its place.
        QVERIFY_THROWS_EXCEPTION(DbError, c.open(p));
        QVERIFY(!QFile::exists(p.databaseFile));
    }

    // A file the engine cannot open is named, with what to do in German and the engine's words below.
    void openFailuresSayWhatToDo_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file; "-": the test's database without rights
        QTest::addColumn<QString>("sentence");
        // QByteArray("\0", 0) is empty but not null, so a file of zero bytes is written; the null
        // QByteArray() of the "missing" row writes no file.
        QTest::newRow("empty file") << QByteArray("\0", 0) << "ist beschädigt";
        QTest::newRow("not a database") << QByteArray(4096, 'x') << "ist keine Velto-Datenbank";
        QTest::newRow("missing") << QByteArray() << "wurde nicht gefunden";
    }
    void openFailuresSayWhatToDo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sentence);
        ConnectionParams p = m_copy->params();
        p.databaseFile = m_copy->dataDir() + QStringLiteral("KAPUTT.FDB");
        // Only a null content leaves the file absent.
        if (!content.isNull()) {
            QFile f(p.databaseFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        DbConnection c(QStringLiteral("broken"));
        try {
            c.open(p);
            QFAIL("opened");
        } catch (const DbError& e) {
            // The message starts with the file's path, carries the expected sentence and ends with
            // a blank line followed by the engine's own text.
            QVERIFY2(e.message().startsWith(QStringLiteral("Die Datenbank ") + p.databaseFile), qPrintable(e.message()));
            QVERIFY2(e.message().contains(sentence), qPrintable(e.message()));
            QVERIFY(e.message().endsWith(QStringLiteral("\n\n") + e.engineText()));
        }
    }

    // The embedded engine's lock files: in a directory of the user's own, never in one that
    // someone else made first (a fresh process, as the engine reads the setting once).
    void engineLockDirectoryIsTheUsersOwn()
    {
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        // Needs the admin tool's path from the environment; without it the case is skipped.
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        TestDatabase copy;
        QTemporaryDir runtime;
        // The temporary runtime directory is made owner-only, like a per-user runtime directory.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // FIREBIRD_LOCK is removed so the tool picks the lock directory itself, under
        // XDG_RUNTIME_DIR set on the next line.
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(admin, {QStringLiteral("upgrade"), copy.databaseFile()});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QString lockDir = runtime.path() + QStringLiteral("/velto/firebird");
        // The mask 0x7077 keeps Qt's owner, group and other permission bits and drops the user
        // bits; the lock directory must grant read, write and execute to the owner alone.
        QCOMPARE(QFile::permissions(lockDir) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A non-empty directory shows the engine really placed its lock files there.
        QVERIFY(!QDir(lockDir).isEmpty());

        // Open to everyone: refused with a German message that names it; the file is not touched.
        QFile::setPermissions(lockDir, QFileDevice::Permissions(0x7777));
        p.start(admin, {QStringLiteral("upgrade"), copy.databaseFile()});
        QVERIFY(p.waitForFinished(120000));
        // The tool must refuse with exit code 1 and name the directory on stderr.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Das Verzeichnis ") + lockDir));
    }

    void openFailureTexts_data()
    {
        // Each row pairs an engine text with a sentence the German message must contain; an empty
        // sentence means the text must come back unchanged.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("other engine instance") << "Database already opened with engine instance, incompatible with current" << "von einem anderen Programm benutzt";
        QTest::newRow("lock") << "lock time-out on wait transaction" << "von einem anderen Programm benutzt";
        QTest::newRow("rights") << "I/O error during \"open\" operation for file \"/x/VELTO.FDB\"\n-Error while trying to open file\n-Permission denied" << "Lese- und Schreibrechte";
        QTest::newRow("corrupt") << "page 0 is of wrong type (expected index root, found database header)" << "ist beschädigt";
        QTest::newRow("newer engine") << "unsupported on-disk structure for file /x/VELTO.FDB; found 13.0, support 12.0" << "anderen Firebird-Version";
        QTest::newRow("password") << "Your user name and password are not defined. Ask your database administrator to set up a Firebird login." << "DBPassword";
        QTest::newRow("unknown stays as it is") << "connection rejected by remote interface" << "";
    }
    void openFailureTexts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sentence);
        // Turns the engine's text for a failed open of the given path into the message a user
        // sees.
        const QString text = OpenFailureText(QStringLiteral("/x/VELTO.FDB"), engine);
        if (sentence.isEmpty()) {
            QCOMPARE(text, engine);
        } else {
            QVERIFY2(text.startsWith(QStringLiteral("Die Datenbank /x/VELTO.FDB ")) && text.contains(sentence), qPrintable(text));
            // A file in use is said in German alone; the other causes keep the engine's words below.
            if (EngineSaysInUse(engine))
                QVERIFY2(!text.contains(QStringLiteral("engine")) && !text.contains(QStringLiteral("lock")), qPrintable(text));
            else
                QVERIFY(text.endsWith(QStringLiteral("\n\n") + engine));
        }
    }

    void gridModelSortsAndCalculates()
    {
        // The log is cleared so the single line counted below comes from this model's open.
        AccessTimeLog::instance().clear();
        SqlGridModel model(*m_db, QStringLiteral("q2"));
        // The tester checks the model's signals and indexes for consistency during the whole case
        // and reports through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStatement(Statements::q2 + QStringLiteral(" and ") + SqlLikeCondition(QStringLiteral("h.name"), QStringLiteral("A"), false));
        // The calculated column is appended after the statement's columns, which is why the column
        // count is the record's count plus one.
        model.addCalculatedColumn(QStringLiteral("Züchter"), [](const QSqlRecord& r) {
            return Zuechter(r.value(QStringLiteral("INST")), r.value(QStringLiteral("VNAM")), r.value(QStringLiteral("NNAM")));
        });
        model.open();
        QVERIFY(model.rowCount() > 0);
        QCOMPARE(model.columnCount(), model.record().count() + 1);
        QCOMPARE(AccessTimeLog::instance().lines().size(), 1);
        // The logged line ends with the name given when the model was built.
        QVERIFY(AccessTimeLog::instance().lines().first().endsWith(QStringLiteral("TB/Query \"q2\"")));

        const int nameColumn = model.record().indexOf(QStringLiteral("NAME"));
        // The first sort on a column is ascending; sorting the same column again switches to
        // descending.
        model.sort(nameColumn);
        QCOMPARE(model.currentSort().descending, false);
        const QString first = model.data(model.index(0, nameColumn)).toString();
        model.sort(nameColumn);
        QCOMPARE(model.currentSort().descending, true);
        // Descending order must put a name at the top that sorts at or after the ascending first
        // name.
        QVERIFY(model.data(model.index(0, nameColumn)).toString() >= first);
        // The search condition on names starting with "A" still holds after sorting.
        QVERIFY(model.data(model.index(0, nameColumn)).toString().startsWith(QLatin1Char('A')));

        // A row whose breeder has a name shows it.
        bool named = false;
        // Scans the calculated last column until one row shows a breeder name.
        for (int r = 0; r < model.rowCount() && !named; ++r)
            named = !model.data(model.index(r, model.columnCount() - 1)).toString().isEmpty();
        QVERIFY(named);
    }

    void gridKeepsLoadingAfterACommit()
    {
        // A commit closes the open cursor; the grid must still reach the last row.
        SqlGridModel model(*m_db, QStringLiteral("HundTb"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setStatement(QStringLiteral("select LFNR, NAME from HUND"));
        model.setSortColumn({QStringLiteral("LFNR"), false});
        model.open();
        // Opening reads only the first block of FirstBlockSize rows and leaves more to fetch.
        QCOMPARE(model.rowCount(), SqlGridModel::FirstBlockSize);
        QVERIFY(model.canFetchMore());
        // A no-op update gives the following commit work to commit while the grid's cursor is
        // open.
        m_db->exec(QStringLiteral("update HUND set ABKZ = ABKZ where LFNR = 100001"));
        m_db->commit();
        while (model.canFetchMore())
            model.fetchMore();
        // HUND holds 400 rows in the template, and all of them must arrive after the commit.
        QCOMPARE(model.rowCount(), 400);
        // The rest arrives in exactly two blocks: the first inserted at FirstBlockSize, the second
        // at FirstBlockSize + BlockSize.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.first().at(1).toInt(), SqlGridModel::FirstBlockSize);
        QCOMPARE(inserted.last().at(1).toInt(), SqlGridModel::FirstBlockSize + SqlGridModel::BlockSize);
        // Strictly rising keys together with the count of 400 show that no row was repeated or
        // skipped across the commit.
        for (int r = 1; r < model.rowCount(); ++r)
            QVERIFY(model.value(r, QStringLiteral("LFNR")).toInt() > model.value(r - 1, QStringLiteral("LFNR")).toInt());
    }

    // The first screen is read limited to it; scrolling reads on past it. Around the screen's
    // size, for a statement limiting its rows itself and for a union (which cannot be limited as
    // a whole), with a commit before the scrolling or not.
    void gridScrollsFromTheFirstScreenToTheEnd_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("commitFirst");
        const int screen = SqlGridModel::FirstBlockSize;
        // HUND's keys run from 100001 with no gaps, so upTo(n) selects exactly n rows; upTo(30)
        // gives 30.
        const auto upTo = [](int n) { return QStringLiteral("select LFNR, NAME from HUND where LFNR <= ") + QString::number(100000 + n); };
        const QString byKey = QStringLiteral(" order by LFNR");
        // 30 rows up to 100030 plus the rows 100371 to 100400 give the 60 rows the union rows
        // expect.
        const QString twoParts = upTo(30) + QStringLiteral(" union all select LFNR, NAME from HUND where LFNR > 100370 order by 1");
        QTest::newRow("one screen") << upTo(screen) + byKey << screen << false;
        QTest::newRow("one row more") << upTo(screen + 1) + byKey << screen + 1 << false;
        QTest::newRow("many") << upTo(300) + byKey << 300 << false;
        QTest::newRow("many, commit") << upTo(300) + byKey << 300 << true;
        // The statement limits itself to 45 rows, fewer than the first screen, so nothing is left
        // to fetch.
        QTest::newRow("own first") << QStringLiteral("select first 45 LFNR, NAME from HUND order by LFNR") << 45 << true;
        QTest::newRow("union") << twoParts << 60 << false;
        QTest::newRow("union, commit") << twoParts << 60 << true;
    }
    void gridScrollsFromTheFirstScreenToTheEnd()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(bool, commitFirst);
        // Preconditions for the row counts computed above: keys start at 100001 and there are 400
        // rows.
        QCOMPARE(m_db->scalar(QStringLiteral("select min(LFNR) from HUND")).toInt(), 100001);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from HUND")).toInt(), 400);
        SqlGridModel model(*m_db, QStringLiteral("HundTb"));
        model.setStatement(sql);
        model.open();
        // The first read holds the whole result when it fits one screen, otherwise exactly one
        // screen.
        QCOMPARE(model.rowCount(), std::min(rows, SqlGridModel::FirstBlockSize));
        // Whether there is more is known at once: the status bar counts a complete list itself.
        QCOMPARE(model.canFetchMore(), rows > SqlGridModel::FirstBlockSize);
        if (commitFirst) {
            m_db->exec(QStringLiteral("update HUND set ABKZ = ABKZ where LFNR = 100001"));
            m_db->commit();
        }
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), rows);
        for (int r = 1; r < model.rowCount(); ++r)
            QVERIFY(model.value(r, QStringLiteral("LFNR")).toInt() > model.value(r - 1, QStringLiteral("LFNR")).toInt());
    }

    // Searching again runs the statement kept from the last search with the new values, also
    // after the transaction it was prepared in has ended.
    void gridSearchesAgainWithOtherValues()
    {
        SqlGridModel model(*m_db, QStringLiteral("q2"));
        const QString sql = QStringLiteral("select LFNR, NAME from HUND where LFNR between ? and ?");
        // Sets the statement with bound values, sorts by key, opens, fetches to the end and
        // returns the keys in order.
        const auto search = [&](int from, int to) {
            model.setStatement(sql, {from, to});
            model.setSortColumn({QStringLiteral("LFNR"), false});
            model.open();
            while (model.canFetchMore())
                model.fetchMore();
            QList<int> keys;
            for (int r = 0; r < model.rowCount(); ++r)
                keys << model.value(r, QStringLiteral("LFNR")).toInt();
            return keys;
        };
        QCOMPARE(search(100001, 100003), (QList<int>{100001, 100002, 100003}));
        QCOMPARE(search(100010, 100011), (QList<int>{100010, 100011}));
        // The range 100001 to 100100 holds 100 keys, more than one screen, so this also exercises
        // fetchMore.
        QCOMPARE(search(100001, 100100).size(), 100);
        // Ends the transaction the statement ran in before the next search.
        m_db->commit();
        QCOMPARE(search(100005, 100006), (QList<int>{100005, 100006}));
        // A rollback before searching must work as well as the commit above.
        m_db->db1().rollback();
        QCOMPARE(search(100007, 100007), (QList<int>{100007}));
        // A refused statement reaches the caller; the next search works again.
        model.setStatement(QStringLiteral("select LFNR, NOSUCHCOLUMN from HUND"));
        QVERIFY_THROWS_EXCEPTION(DbError, model.open());
        QCOMPARE(search(100008, 100009), (QList<int>{100008, 100009}));
    }

    void gridKeepsEveryKindOfValue()
    {
        // Rows are stored packed: each kind of value comes back as it was read.
        SqlGridModel model(*m_db, QStringLiteral("HundTb"));
        model.setStatement(QStringLiteral("select cast(null as integer) N, 5 I, cast(12345678901 as bigint) L, cast(1.5 as double precision) D, "
                                          "cast('Müßig  ' as char(8)) T, date '2020-02-29' DT, timestamp '2020-01-01 10:00:00' TS, "
                                          "cast(null as varchar(5)) NT from rdb$database"));
        model.open();
        QCOMPARE(model.rowCount(), 1);
        const QSqlRecord r = model.record(0);
        // A null integer must stay null rather than become 0.
        QVERIFY(r.value(0).isNull());
        QCOMPARE(r.value(1).toInt(), 5);
        QCOMPARE(r.value(2).toLongLong(), 12345678901LL);
        QCOMPARE(r.value(3).toDouble(), 1.5);
        // CHAR(8) pads the seven characters to eight, so the raw record keeps the trailing blanks.
        QVERIFY(r.value(4).toString().startsWith(QStringLiteral("Müßig   ")));
        // value() returns the text with the padding trimmed.
        QCOMPARE(model.value(0, QStringLiteral("T")).toString(), QStringLiteral("Müßig"));
        QCOMPARE(r.value(5).toDate(), QDate(2020, 2, 29));
        // The display role shows a date as day.month.year.
        QCOMPARE(model.data(model.index(0, 5)).toString(), QStringLiteral("29.02.2020"));
        QCOMPARE(r.value(6).toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
        QVERIFY(model.value(0, QStringLiteral("NT")).isNull());
        // A null text shows as an empty string.
        QCOMPARE(model.data(model.index(0, 7)).toString(), QString());
    }

    // What a user can act on reaches him in German, not in the engine's English.
    void engineTextsInGerman_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("german");
        QTest::addColumn<bool>("inUse"); // held by another program, not broken
        QTest::newRow("disk full") << "I/O error during \"write\" operation for file \"/d/VELTO.FDB\"\n-Error while trying to write to file\n-free disk space exhausted"
                                   << "kein Platz mehr frei" << false;
        QTest::newRow("opened elsewhere") << "database /d/VELTO.FDB already opened by another process" << "von einem anderen Programm benutzt"
                                          << true;
        QTest::newRow("connection lost") << "Unable to complete network request to host \"x\".\n-gds_$send failed" << "Verbindung zur Datenbank"
                                         << false;
        QTest::newRow("older layout") << "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nRH1ART\nAt line 1, column 8"
                                      << "Die Datenbank kennt die Spalte RH1ART nicht" << false;
        QTest::newRow("update conflict") << "update conflicts with concurrent update\n-concurrent transaction number is 2107"
                                         << "Ein anderer PC hat diese Daten gerade geändert" << false;
        QTest::newRow("lock conflict") << "lock conflict on no wait transaction\n-deadlock\n-update conflicts with concurrent update"
                                       << "Ein anderer PC hat diese Daten gerade geändert" << false;
    }
    void engineTextsInGerman()
    {
        QFETCH(QString, engine);
        QFETCH(QString, german);
        QFETCH(bool, inUse);
        // Only the "opened elsewhere" row counts as in use by another program.
        QCOMPARE(EngineSaysInUse(engine), inUse);
        const QString text = GermanEngineText(engine);
        QVERIFY2(text.contains(german), qPrintable(text));
        // Only the rows whose German text starts with "Ein anderer PC" count as a conflict, the
        // lock conflict included.
        QCOMPARE(EngineSaysConflict(engine), german.startsWith(QLatin1String("Ein anderer PC")));
        // None of the engine's English key phrases may survive into the German text.
        for (const char* english : {"exhausted", "already opened", "gds_$send", "Column unknown", "conflict"})
            QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
    }
    void engineTextOfAnUnknownColumn()
    {
        try {
            // The real engine's error for an unknown column must come out as the German sentence
            // naming that column.
            m_db->db1().exec(QStringLiteral("select NICHTDA from ADR"));
            QFAIL("the engine took an unknown column");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Die Datenbank kennt die Spalte NICHTDA nicht")), qPrintable(e.message()));
        }
    }

    // velto-admin on the file the program holds open: one German sentence on stderr, exit 1, no
    // English words of the engine.
    void adminWhileTheProgramRuns()
    {
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        // A separate copy so the file held open here is not the one the test form uses.
        TestDatabase copy;
        DbConnection program(QStringLiteral("program"));
        // This connection holds the file open while the tool runs.
        program.open(copy.params());
        QProcess p;
        p.start(admin, {QStringLiteral("export"), QStringLiteral("--db"), copy.databaseFile(), QStringLiteral("--trial"), QStringLiteral("2"),
                        copy.dataDir() + QStringLiteral("export.txt")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        const QString said = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // stderr must hold exactly this one German sentence after "Fehler: ", with the file's path
        // and nothing from the engine.
        QCOMPARE(said, QStringLiteral("Fehler: Die Datenbank ") + copy.databaseFile()
                           + QStringLiteral(" wird gerade von einem anderen Programm benutzt (etwa von Velto, auch unter einem anderen "
                                            "Benutzer, einem Firebird-Server oder einer Datensicherung). Bitte beenden Sie dieses "
                                            "Programm und versuchen Sie es dann erneut."));
        // The refused export must leave no output file behind.
        QVERIFY(!QFile::exists(copy.dataDir() + QStringLiteral("export.txt")));
    }

    void secondProcessOpensTheBuiltFile()
    {
        // velto-admin builds a file another process can open at once.
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        const QString file = m_copy->dataDir() + QStringLiteral("NEU.FDB");
        QProcess p;
        // Builds a new file with 20 dogs and 15 addresses.
        p.start(admin, {QStringLiteral("create-db"), file, QStringLiteral("--dogs"), QStringLiteral("20"),
                        QStringLiteral("--addresses"), QStringLiteral("15")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        DbConnection c(QStringLiteral("second"));
        ConnectionParams params = m_copy->params();
        params.databaseFile = file;
        // Opened from this process right after the tool exits, with the test copy's connection
        // settings and only the file changed.
        c.open(params);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from HUND")).toInt(), 20);
        // Only addresses with ADNR above 10 are counted, and exactly the 15 requested must be
        // there.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from ADR where ADNR > 10")).toInt(), 15);
        // A second build never overwrites an existing file.
        p.start(admin, {QStringLiteral("create-db"), file});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(QFile::exists(file));
        // A demo season on a register too small for it: said, failed, and no file left.
        const QString small = m_copy->dataDir() + QStringLiteral("KLEIN.FDB");
        p.start(admin, {QStringLiteral("create-db"), small, QStringLiteral("--dogs"), QStringLiteral("5"), QStringLiteral("--addresses"),
                        QStringLiteral("5"), QStringLiteral("--demo")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("zu klein")), "no reason given");
        QVERIFY(!QFile::exists(small));
    }
};

// Runs the cases without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
