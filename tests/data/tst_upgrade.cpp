/*
 * Qt Test suite that runs the schema upgrade against throwaway databases made by TestDatabase and
 * checks the results through the engine's rdb$ system tables. The anonymous-namespace helpers turn
 * catalog and row queries into comparable strings: per-table column layouts, sorted SHA-1 row
 * hashes, index column lists and a whole-file fingerprint. The private upgrade helper fixes the
 * start-up order of update script and commit, then RebuildAbgleich, then DBerweitern, and most
 * slots either call it or replay part of it. The slots cover layout parity with a current file,
 * repeat runs that must write nothing, a crash after each commit, seed counts, reference repair,
 * update-script parsing and file encodings, and the external admin tool when VELTO_ADMIN is set.
 */
#include "data/BoundSql.h"
#include "data/ReferenceSeeds.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"
#include "data/UpdateScript.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Names of all non-system tables, sorted by name. The engine returns relation names blank-padded,
// so each name is trimmed before it is compared or used in SQL.
QStringList userTables(DbConnection& db)
{
    QStringList out;
    // "order by 1" sorts by name, so two files with the same tables give equal lists whatever
    // order the tables were created in.
    QSqlQuery q = db.exec(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0 order by 1"));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// Table -> ordered columns with type and width.
QMap<QString, QStringList> layoutOf(DbConnection& db)
{
    // Keys are table names; each value lists columns in field-position order. Because QMap
    // iterates in key order, two layouts compare table by table.
    QMap<QString, QStringList> out;
    QSqlQuery q = db.exec(QStringLiteral(
        "select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$field_type, f.rdb$character_length, f.rdb$field_scale, "
        "coalesce(rf.rdb$null_flag, 0) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where r.rdb$system_flag = 0 "
        "order by rf.rdb$relation_name, rf.rdb$field_position"));
    // Each entry is "column:fieldtype:charlength:scale:notnull". A nullable column reads 0 in the
    // last part because of the coalesce, so a nullable column and a NOT NULL column of the same
    // type still differ.
    while (q.next())
        out[q.value(0).toString().trimmed()] << QStringLiteral("%1:%2:%3:%4:%5").arg(q.value(1).toString().trimmed(), q.value(2).toString(),
                                                                                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    return out;
}

// A fingerprint of every row of a table.
QByteArray contentOf(DbConnection& db, const QString& table)
{
    // Returns the hex SHA-1 of all rows plus a space and the row count. A table with three rows
    // gives a 40-character hash, a space and "3", so a failed compare shows at once whether rows
    // went missing or only changed.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QSqlQuery q = db.exec(QStringLiteral("select * from %1").arg(table));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    // Sorting makes the hash independent of the order in which the engine returns rows, which can
    // change after a table is rewritten.
    rows.sort();
    hash.addData(rows.join(QLatin1Char('\n')).toUtf8());
    return hash.result().toHex() + " " + QByteArray::number(rows.size());
}

// Returns the index's columns in segment order joined by commas, such as "TATO,SEX". A name that
// matches no index gives an empty string, because the loop then appends nothing.
QString indexColumns(DbConnection& db, const QString& index)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select rdb$field_name from rdb$index_segments where rdb$index_name = %1 order by rdb$field_position")
                              .arg(SqlText(index)));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out.join(QLatin1Char(','));
}

// Layout, keys, indices and every row but the key map's: two files that agree here are the same
// to the program.
QStringList fingerprint(DbConnection& db)
{
    // Lines come in three groups, always in the same order: one per table with its layout, one per
    // user index, then one content hash per table. That lets the caller compare two fingerprints
    // line by line.
    QStringList out;
    const auto layout = layoutOf(db);
    for (auto it = layout.begin(); it != layout.end(); ++it)
        out << it.key() + QLatin1Char(' ') + it.value().join(QLatin1Char(' '));
    // The left join keeps indices that back no constraint; for those the constraint type coalesces
    // to ''. The unique and inactive flags make a changed or deactivated index show up even when
    // its columns match.
    QSqlQuery q = db.exec(QStringLiteral(
        "select i.rdb$relation_name, i.rdb$index_name, coalesce(i.rdb$unique_flag, 0), coalesce(i.rdb$index_inactive, 0), "
        "coalesce(c.rdb$constraint_type, '') from rdb$indices i left join rdb$relation_constraints c on c.rdb$index_name = "
        "i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 order by 1, 2"));
    while (q.next())
        out << QStringLiteral("index %1 %2 %3 %4 %5 %6").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                                           q.value(2).toString(), q.value(3).toString(), q.value(4).toString().trimmed(),
                                                           indexColumns(db, q.value(1).toString().trimmed()));
    // The content of ABGLEICH is left out, so two runs that leave different key-map rows still
    // give the same fingerprint.
    for (const QString& t : userTables(db))
        if (t != QLatin1String("ABGLEICH"))
            out << t + QLatin1Char(' ') + QString::fromLatin1(contentOf(db, t));
    return out;
}

// Reads a file as UTF-8. The open result is not checked, and a file that cannot be opened reads as
// an empty string.
QString readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// QVariant::toInt() turns a null or non-numeric scalar into 0. A count of 0 therefore cannot tell
// "no rows" apart from "null".
int count(DbConnection& db, const QString& sql)
{
    return db.scalar(sql).toInt();
}

} // namespace

// Each slot builds its own TestDatabase, so no slot sees rows from another. Only m_prompter lives
// across slots.
class TestUpgrade : public QObject {
    Q_OBJECT
private:
    // Passed to every DBerweitern call. The first upgrade test requires its log to be empty
    // afterwards, which means the upgrade recorded no prompt.
    RecordingPrompter m_prompter;

    // Start-up's share of an upgrade: the script of the delivery, the key map, the steps.
    void upgrade(DbConnection& db, bool withScript = true)
    {
        // Tests pass false when they want only the start-up steps, for example when counting
        // commits or re-running after a crash, so the delivery script's blocks do not mix into the
        // result.
        if (withScript) {
            RunUpdateScript(db, readAll(TestDatabase::sourceFile(QStringLiteral("db/Update.sql"))));
            // The commit makes the script's work durable before the key map is rebuilt and the
            // steps run.
            db.commit();
        }
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter);
    }

private Q_SLOTS:
    void olderFileReachesTodaysLayoutAndKeepsItsRows()
    {
        // The current layout is built first, so the older file's upgraded layout can be compared
        // with it.
        TestDatabase current;
        DbConnection reference(QStringLiteral("reference"));
        reference.open(current.params());
        const auto expected = layoutOf(reference);
        reference.close();

        // Snapshot every table of the older file before the upgrade, so later checks can prove
        // which rows stayed untouched.
        TestDatabase older(TestDatabase::Older);
        DbConnection db(QStringLiteral("older"));
        db.open(older.params());
        QMap<QString, QByteArray> before;
        for (const QString& t : userTables(db))
            before[t] = contentOf(db, t);

        upgrade(db);
        const auto layout = layoutOf(db);
        // Comparing the key lists first gives a clear failure on a missing or extra table.
        // Comparing per table then names the table whose columns differ.
        QCOMPARE(layout.keys(), expected.keys());
        for (const QString& t : expected.keys())
            QCOMPARE(layout.value(t), expected.value(t));

        // Every row is still there; the changed tables changed only where they should.
        for (const QString& t : before.keys()) {
            // The upgrade changes rows in these eight tables, so a hash compare would fail. Their
            // changes are checked one by one by the targeted queries below.
            if (t == QLatin1String("VPLAUS") || t == QLatin1String("VERART") || t == QLatin1String("VERB") || t == QLatin1String("ADR")
                || t == QLatin1String("HUND") || t == QLatin1String("VERANST") || t == QLatin1String("MELDERG") || t == QLatin1String("SCHAU"))
                continue;
            QCOMPARE(contentOf(db, t), before.value(t));
        }
        // Counts are those of the older file after the upgrade. Each query pins down one changed
        // column or value, not a whole table.
        QCOMPARE(count(db, QStringLiteral("select count(*) from HUND where HAAR = ''")), 301);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VERANST where VERSTECKP = '' and PRBH = 1 and MEMO = 'Herbstprüfung'")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from MELDERG where RH1ART is null and PRSTUFE = 'BH' and TSB = 'a'")), 1);
        QCOMPARE(db.scalar(QStringLiteral("select VERANBEZ from SCHAU")).toString(), QStringLiteral("Ortsgruppenzuchtschau Kassel mit Jugendvorführung 2017"));
        // Unknown salutation and title fall back to none; known ones stay.
        QCOMPARE(count(db, QStringLiteral("select ANNR + TINR from ADR where ADNR = 1000000001")), 0);
        QCOMPARE(count(db, QStringLiteral("select ANNR from ADR where ADNR = 1000000000")), 1);
        // The older index on the studbook number alone is kept; the missing ones are made.
        QCOMPARE(indexColumns(db, QStringLiteral("ZBNRI")), QStringLiteral("ZBNR"));
        QCOMPARE(indexColumns(db, QStringLiteral("TATOI")), QStringLiteral("TATO,SEX"));
        QCOMPARE(indexColumns(db, QStringLiteral("SCHIDKLASSEI")), QStringLiteral("VERANID,KLASSE"));
        // Each named index must exist exactly once. QVERIFY2 prints the index name, so a failure
        // says which one is missing.
        for (const char* index : {"HUNDWUDTI", "HUNDSTATI", "ADRSTATI", "HUNDZBNRUI", "ADRORTUI", "ADRINSTUI", "VPLAUSKLASSEI", "AMTSTRSTATI"})
            QVERIFY2(scalarBound(db, QStringLiteral("select count(*) from rdb$indices where rdb$index_name = ?"), {QString::fromLatin1(index)}).toInt() == 1, index);
        // The version row comes from the delivery script's last block.
        QCOMPARE(DatabaseVersion(db), QStringLiteral("2026.01"));
        // The longest class name fits a class row of the widened file.
        db.exec(QStringLiteral("insert into SCHAUKLASSE (SKID, VPLAUSTEXT) values (999, 'L-NWK(9-12)-Hündinnen')"));
        QCOMPARE(db.scalar(QStringLiteral("select VPLAUSTEXT from SCHAUKLASSE where SKID = 999")).toString(), QStringLiteral("L-NWK(9-12)-Hündinnen"));
        // The probe row is rolled back, so it leaves no trace in the file.
        db.rollback();
        QVERIFY(m_prompter.log().isEmpty());
    }

    // After a full upgrade, one more key-map rebuild and step run must log nothing and leave the
    // layout and every table's hash unchanged. That includes tables the steps delete and refill,
    // which must come back with identical rows.
    void secondRunChangesOnlyTheRewrittenTables()
    {
        TestDatabase older(TestDatabase::Older);
        DbConnection db(QStringLiteral("older"));
        db.open(older.params());
        upgrade(db);
        const auto layout = layoutOf(db);
        QMap<QString, QByteArray> before;
        for (const QString& t : userTables(db))
            before[t] = contentOf(db, t);

        UpgradeLog log;
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter, &log);
        // Joining the log into the failure message shows each unexpected entry.
        QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
        QCOMPARE(layoutOf(db), layout);
        for (const QString& t : before.keys())
            QCOMPARE(contentOf(db, t), before.value(t)); // the rewritten tables come back identical
    }

    // Traced cases: 1001 has salutation -3, below all keys, so it becomes 0. 1002 has salutation
    // 2, deleted just below, so it becomes 0, and title maxTit+1 also becomes 0. 1003 has
    // maxAnr+7, which becomes 0. That makes three salutations and one title. Nulls stay null, and
    // the title code 0 of 1004 is not counted.
    void unknownSalutationAndTitleCodes()
    {
        // Codes below, between and above the lookup's keys fall back to 0; known codes and
        // missing ones (null) stay, as "not in (select ...)" leaves them.
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Deleting code 2 makes a code that lies between existing keys.
        db.exec(QStringLiteral("delete from ANR where ANNR = 2"));
        // Every other address gets code 1, which case 1005 shows is kept. That way only the listed
        // cases can add to the log counts.
        db.exec(QStringLiteral("update ADR set ANNR = 1, TINR = 1 where ADNR > 10"));
        // The maxima are read after the delete, so maxAnr+7 and maxTit+1 lie above every key.
        const int maxAnr = count(db, QStringLiteral("select max(ANNR) from ANR"));
        const int maxTit = count(db, QStringLiteral("select max(TINR) from TIT"));
        // The annr and tinr fields are QVariant so a case can bind SQL null through QVariant().
        const struct {
            int adnr;
            QVariant annr, tinr;
            // An expected value of -1 stands for null, matching how the read-back maps a null
            // column.
            int annrAfter, tinrAfter; // -1: null
        } cases[] = {{1001, -3, 1, 0, 1},       {1002, 2, maxTit + 1, 0, 0}, {1003, maxAnr + 7, QVariant(), 0, -1},
                     {1004, QVariant(), 0, -1, 0}, {1005, 1, 1, 1, 1}};
        for (const auto& c : cases)
            execBound(db, QStringLiteral("update ADR set ANNR = ?, TINR = ? where ADNR = ?"), {c.annr, c.tinr, c.adnr});
        db.commit();
        UpgradeLog log;
        DBerweitern(db, m_prompter, &log);
        QVERIFY2(log.contains(QStringLiteral("ADR: 3 Anreden auf 0 gesetzt")), qPrintable(log.join(QLatin1Char('\n'))));
        QVERIFY(log.contains(QStringLiteral("ADR: 1 Titel auf 0 gesetzt")));
        for (const auto& c : cases) {
            QSqlQuery q = execBound(db, QStringLiteral("select ANNR, TINR from ADR where ADNR = ?"), {c.adnr});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).isNull() ? -1 : q.value(0).toInt(), c.annrAfter);
            QCOMPARE(q.value(1).isNull() ? -1 : q.value(1).toInt(), c.tinrAfter);
        }
        // Nothing left to mend: the next start writes nothing.
        log.clear();
        // A second run over the repaired rows finds nothing to mend, so its log stays empty.
        DBerweitern(db, m_prompter, &log);
        QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    }

    void seedsOfACurrentFile()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Runs the start-up steps without the script, as a start on a file that is already
        // current.
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter);

        QCOMPARE(count(db, QStringLiteral("select count(*) from HAARART")), 7);
        // The list starts with a comma because the code with the lowest HAARID is empty. That
        // gives 7 codes, matching the count above.
        QCOMPARE(db.scalar(QStringLiteral("select list(HAARKZ, ',') from (select HAARKZ from HAARART order by HAARID)")).toString(),
                 QStringLiteral(",st,lsth,lh,losth,loh,sth"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from KLASSENBEZ")), 68);
        // The regional ("L-") group holds 344 rows. The following queries check subsets of it and
        // of other groups, each by an exact count.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE like 'L-%'")), 344);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE like 'L-V-%' and TYP = 'V'")), 138);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KEYS = 'vbed' and TEXT = 'ED' and VON = '01.01.2008' and KLASSE like 'L-%'")), 12);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'L-GHKR' and KEYS = 'g'")), 12);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'Pokal' and TYP = 'P'")), 17);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'BH-SK' and KEYS = 'mina' and TEXT = 'm15' and VON = '01.01.2002' and BIS is null")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'RTP'")), 8);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VERART where VERARTID in (9, 10)")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VERB where ABK = 'RSV' and BEZ = ''")), 1);
        // The current file had the expert-test table from the start, and its level with it.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'SK-Theorie'")), 1);
    }

    // The expert-knowledge test is a level of the rule table (its sort row, valid at every date)
    // on every file the program meets: as create-db builds it, a file that came without the row
    // once it started, and an older layout the upgrade gave the table.
    void expertTestLevelOnEveryFile_data()
    {
        // The layout is stored as an int and cast back to TestDatabase::Layout when fetched.
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("withoutRow");
        QTest::addColumn<bool>("started");
        QTest::newRow("as create-db builds it") << int(TestDatabase::Current) << false << false;
        QTest::newRow("table without the row, started") << int(TestDatabase::Current) << true << true;
        QTest::newRow("older layout, upgraded") << int(TestDatabase::Older) << false << true;
    }
    // The level row must exist in three cases: on a file as built, on a file whose row was deleted
    // before a start, and on an older file after an upgrade. Without a start, the row must come
    // with the current file itself.
    void expertTestLevelOnEveryFile()
    {
        QFETCH(int, layout);
        QFETCH(bool, withoutRow);
        QFETCH(bool, started);
        TestDatabase file(static_cast<TestDatabase::Layout>(layout));
        DbConnection db(QStringLiteral("file"));
        db.open(file.params());
        // The delete is committed, so the following start sees a table without the row.
        if (withoutRow) {
            db.exec(QStringLiteral("delete from VPLAUS where KLASSE = 'SK-Theorie'"));
            db.commit();
        }
        // Only the start-up steps run here; the delivery script does not.
        if (started)
            upgrade(db, false);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where TYP = 'P' and KLASSE = 'SK-Theorie' and KEYS = 'sort' "
                                          "and TEXT = '400' and VON is null and BIS is null")), 1);
        // A second check by class alone makes sure exactly one row exists, not one sort row plus
        // others.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'SK-Theorie'")), 1);
        // Once there, a start leaves it alone: a club may have given it another place in the lists.
        db.exec(QStringLiteral("update VPLAUS set TEXT = '450' where KLASSE = 'SK-Theorie'"));
        db.commit();
        upgrade(db, false);
        // list() would show "450,400" if the start had added a second row, so this check also
        // rules out a duplicate.
        QCOMPARE(db.scalar(QStringLiteral("select list(TEXT) from VPLAUS where KLASSE = 'SK-Theorie'")).toString(), QStringLiteral("450"));
    }

    void showClassNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("bez");
        QTest::newRow("herding") << 1 << "HGH-GHKH" << "HGH-GHK-Hündinnen" << "HGH-Gebrauchshundklasse Hündinnen";
        QTest::newRow("club") << 10 << "GHKR" << "GHK-Rüden" << "Gebrauchshundklasse Rüden";
        QTest::newRow("junior") << 15 << "NWH_9-12" << "NWK(9-12)-Hündinnen" << "Nachwuchsklasse Hündinnen (9-12 Monate)";
        QTest::newRow("breed club") << 19 << "V-BABYH" << "V-BABY-Hündinnen" << "Jüngstenklasse Hündinnen";
        QTest::newRow("regional herding") << 36 << "L-HGH-JHKR" << "L-HGH-JHK-Rüden" << "L-HGH-Junghundklasse Rüden";
        QTest::newRow("regional breed club") << 59 << "L-V-OFFH" << "L-V-OFF-Hündinnen" << "L-Offene Klasse Hündinnen";
        QTest::newRow("regional junior") << 68 << "L-NWR_6-9" << "L-NWK(6-9)-Rüden" << "L-Nachwuchsklasse Rüden (6-9 Monate)";
    }
    void showClassNames()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(QString, klasse);
        QFETCH(QString, bez);
        // The seed rows are indexed by id-1. The list must run from id 1 with no gaps, which the
        // id compare checks for each sampled row.
        const auto rows = ReferenceSeeds::klassenBezRows();
        QCOMPARE(rows.size(), 68);
        const auto& r = rows.at(id - 1);
        QCOMPARE(r.id, id);
        QCOMPARE(r.vplausText, code);
        QCOMPARE(r.klasse, klasse);
        QCOMPARE(r.bez, bez);
    }

    void guardedGroupsAreWrittenOnce()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Some "Pokal" rows without "abk": the group counts as present.
        db.exec(QStringLiteral("delete from VPLAUS where KLASSE = 'Pokal'"));
        db.exec(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values ('P', 'Pokal', 'sort', '499')"));
        // Id 9 without 10: neither is added.
        db.exec(QStringLiteral("delete from VERART where VERARTID > 8"));
        db.exec(QStringLiteral("insert into VERART (VERARTID, BEZ) values (9, 'Eigene Art')"));
        db.commit();
        DBerweitern(db, m_prompter);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = 'Pokal'")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from VERART where VERARTID > 8")), 1);

        // Without the "L-GHKR" rows all regional rows are written again.
        db.exec(QStringLiteral("delete from VPLAUS where KLASSE = 'L-GHKR'"));
        db.commit();
        DBerweitern(db, m_prompter);
        // 344 regional rows minus the 19 deleted L-GHKR rows leaves 325. Adding all 344 again
        // gives 669.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE like 'L-%'")), 344 - 19 + 344);
        // Edits of the rewritten tables do not survive.
        db.exec(QStringLiteral("update HAARART set BEZ = 'geändert'"));
        db.exec(QStringLiteral("insert into KLASSENBEZ (KLASSE_ID, VPLAUSTEXT) values (99, 'X')"));
        db.commit();
        DBerweitern(db, m_prompter);
        QCOMPARE(count(db, QStringLiteral("select count(*) from HAARART where BEZ = 'geändert'")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from KLASSENBEZ")), 68);
    }

    // A file delivered with the lowest band folded into "M" and the BH's TSB open: the start
    // splits off "U" and closes the box; rows a club changed stay; a second start changes nothing.
    void ratingBandsOfOlderDeliveries()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Returns band texts in text order. Each text begins with a three-digit number, so text
        // order equals numeric order: "000U" < "036M" < "070B".
        auto rows = [&db](const QString& klasse, const QString& keys) {
            QStringList out;
            QSqlQuery q = execBound(db, QStringLiteral("select trim(TEXT) from VPLAUS where TYP = 'P' and KLASSE = ? and KEYS = ? order by TEXT"),
                                    {klasse, keys});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        // The first three characters are the band's lower bound and the rest its label. The
        // current file already has "000U" as the lowest band of each section.
        const QStringList igpA = {"000U", "036M", "070B", "080G", "090SG", "096V"};
        const QStringList igpG = {"000U", "110M", "210B", "240G", "270SG", "286V"};
        QCOMPARE(rows(QStringLiteral("IGP1"), QStringLiteral("a")), igpA);
        QCOMPARE(rows(QStringLiteral("IGP1"), QStringLiteral("g")), igpG);
        QCOMPARE(rows(QStringLiteral("BH"), QStringLiteral("efelder")), QStringList{QStringLiteral("01100000000")});
        // As earlier deliveries had them; IGP2's section A changed by the club (its own bands).
        db.exec(QStringLiteral("delete from VPLAUS where TYP = 'P' and trim(TEXT) = '000U'"));
        db.exec(QStringLiteral("update VPLAUS set TEXT = '000M' where TYP = 'P' and trim(TEXT) in ('036M', '110M')"));
        db.exec(QStringLiteral("update VPLAUS set TEXT = '095V' where TYP = 'P' and KLASSE = 'IGP2' and KEYS = 'a' and trim(TEXT) = '096V'"));
        db.exec(QStringLiteral("update VPLAUS set TEXT = '01100000001' where KLASSE = 'BH' and KEYS = 'efelder'"));
        db.commit();
        // The return value counts repaired groups: 41 band groups plus the BH row. IGP2's section
        // a, whose top band no longer matches the delivered value, keeps its own bands: "000M"
        // with no "000U".
        QCOMPARE(ReferenceSeeds::TrialRatingBands(db), 41 + 1); // the bands but IGP2's A, and the BH
        QCOMPARE(rows(QStringLiteral("IGP1"), QStringLiteral("a")), igpA);
        QCOMPARE(rows(QStringLiteral("IGP1"), QStringLiteral("g")), igpG);
        QCOMPARE(rows(QStringLiteral("IFH2"), QStringLiteral("g")), (QStringList{"000U", "036M", "070B", "080G", "090SG", "096V"}));
        QCOMPARE(rows(QStringLiteral("IGP2"), QStringLiteral("a")), (QStringList{"000M", "070B", "080G", "090SG", "095V"}));
        // FH2's section a also keeps "000M" as its lowest band after the repair.
        QCOMPARE(rows(QStringLiteral("FH2"), QStringLiteral("a")).first(), QStringLiteral("000M"));
        QCOMPARE(rows(QStringLiteral("BH"), QStringLiteral("efelder")), QStringList{QStringLiteral("01100000000")});
        // A second call finds nothing left to repair and returns 0.
        QCOMPARE(ReferenceSeeds::TrialRatingBands(db), 0);
    }

    // A crash right after any commit of the upgrade: the next run finishes the work, and the
    // file ends up as if the first run had gone through.
    void interruptedUpgradeIsFinishedByTheNextRun()
    {
        // The reference run counts the commits of one uninterrupted start-up and keeps its
        // fingerprint as the expected end state.
        TestDatabase reference(TestDatabase::Older);
        QStringList expected;
        int commits = 0;
        {
            DbConnection db(QStringLiteral("reference"));
            db.open(reference.params());
            db.setAfterCommit([&] { ++commits; });
            upgrade(db, false);
            // The hook is cleared before fingerprinting, so work done after the upgrade does not
            // raise the count.
            db.setAfterCommit({});
            expected = fingerprint(db);
        }
        // Checks that the hook fired often enough for the loop below to cover many separate
        // stopping points.
        QVERIFY(commits > 20);
        // For each commit, a fresh older file is used and the upgrade is stopped right after that
        // commit. The work up to it is then durable and the rest is missing, as after a crash.
        for (int stopAt = 1; stopAt <= commits; ++stopAt) {
            TestDatabase older(TestDatabase::Older);
            {
                // The inner scope destroys this connection before the rerun opens a new one on the
                // same file.
                DbConnection db(QStringLiteral("interrupted"));
                db.open(older.params());
                int n = 0;
                db.setAfterCommit([&] {
                    if (++n == stopAt)
                        throw std::runtime_error("killed");
                });
                // The throw from the hook escapes upgrade(), so QVERIFY_THROWS_EXCEPTION confirms
                // that the run really stopped.
                QVERIFY_THROWS_EXCEPTION(std::runtime_error, upgrade(db, false));
            }
            DbConnection db(QStringLiteral("rerun"));
            db.open(older.params());
            upgrade(db, false);
            const QStringList got = fingerprint(db);
            // The loop runs over the longer list. QStringList::value() returns an empty string
            // past the end, so extra or missing lines also fail, and the message names the commit
            // the run was stopped after.
            for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
                QVERIFY2(got.value(i) == expected.value(i),
                         qPrintable(QStringLiteral("stopped after commit %1: %2 instead of %3").arg(stopAt).arg(got.value(i), expected.value(i))));
        }
    }

    void startWithNothingToUpgradeChangesNoMetadata()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // The first start brings the file up to date. The later start must then find nothing to
        // change.
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter);
        // An ABGLEICH row added after the first start; the rebuild must leave the table empty
        // again.
        db.exec(QStringLiteral("insert into ABGLEICH (ID, TN) values (7, 'HUND')"));
        db.commit();
        // A table made anew gets a new relation id, an altered one a new format version.
        const QString formats = QStringLiteral("select list(rdb$relation_name || ':' || rdb$relation_id || ':' || rdb$format) "
                                               "from rdb$relations where rdb$system_flag = 0");
        const QString before = db.scalar(formats).toString();
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter);
        QCOMPARE(db.scalar(formats).toString(), before);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ABGLEICH")).toInt(), 0);
        // Emptying the key map must not cost it its primary key.
        QVERIFY(PrimaryKeyExists(db, QStringLiteral("ABGLEICH")));
        // A key map left without its primary key by an interrupted creation gets it.
        db.exec(QStringLiteral("drop table ABGLEICH"));
        db.commit();
        // The same table made again by hand, without its primary key, as an interrupted creation
        // would leave it.
        db.exec(QStringLiteral("create table ABGLEICH (ID integer NOT NULL, TN VARCHAR(20), KEYNAME VARCHAR(20), KEYALT INTEGER , "
                               "KEYNEU INTEGER, STAT SMALLINT,FEHLER VARCHAR(20))"));
        db.commit();
        RebuildAbgleich(db);
        QVERIFY(PrimaryKeyExists(db, QStringLiteral("ABGLEICH")));
    }

    void expertTestTableAloneAddsNoFlag()
    {
        TestDatabase older(TestDatabase::Older);
        DbConnection db(QStringLiteral("older"));
        db.open(older.params());
        // A complete table from elsewhere (it has its primary key); one without the key is an
        // interrupted run of the upgrade's own and gets the rest of the step.
        db.exec(QStringLiteral("create table SACHKUNDE (SKID integer not null primary key)"));
        db.commit();
        DBerweitern(db, m_prompter);
        QVERIFY(!ColumnExists(db, QStringLiteral("VERANST"), QStringLiteral("PRSK")));

        // Created by the upgrade: the flag and the sort row come with it.
        TestDatabase fresh(TestDatabase::Older);
        DbConnection db2(QStringLiteral("older2"));
        db2.open(fresh.params());
        // When the upgrade itself creates the table, the flag column and the sort row "400" come
        // with it.
        upgrade(db2, false);
        QVERIFY(ColumnExists(db2, QStringLiteral("VERANST"), QStringLiteral("PRSK")));
        QCOMPARE(db2.scalar(QStringLiteral("select TEXT from VPLAUS where KLASSE = 'SK-Theorie' and KEYS = 'sort'")).toString(), QStringLiteral("400"));
    }

    void judgeOfficesOfTheRegisterBecomeRegisterRows()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Register offices (AMT 300 to 399) set to STAT 5; the step must turn them back into
        // register rows.
        db.exec(QStringLiteral("update AMTSTR set STAT = 5 where AMT between 300 and 399"));
        db.exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (1000000005, 320, '03', 2)"));
        db.commit();
        DBerweitern(db, m_prompter);
        // All but one row in that office range must end with STAT 1.
        QCOMPARE(count(db, QStringLiteral("select count(*) from AMTSTR where AMT between 300 and 399 and STAT <> 1")), 1);
    }

    void referenceRepair()
    {
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // The name has '=' marks to be removed, and ZADR 555555 refers to an address that the
        // repair sets to 0.
        db.exec(QStringLiteral("insert into HUND (LFNR, NAME, STAT, ZADR) values (1000000000, '=Ar=on= vom Hof', 2, 555555)"));
        db.exec(QStringLiteral("insert into HUND (LFNR, NAME, STAT, ZADR) values (1000000001, 'Bea', 15, null)"));
        db.exec(QStringLiteral("insert into HUND (LFNR, NAME, STAT, ZADR) values (1000000002, 'Cid', 5, 0)"));
        db.exec(QStringLiteral("update HUND set STAT = 5 where LFNR = 100001"));
        db.exec(QStringLiteral("insert into ADR (ADNR, NNAM, STAT) values (1000000000, 'Neu', 12)"));
        db.exec(QStringLiteral("insert into MELDERG (MEID, HFUEHRID, EIGENTID, LPRNOTE, TSB) values (1, 999999, 0, '', '')"));
        db.exec(QStringLiteral("insert into SCHAUMELD (SMID, HFUEHRID, EIGENTID, MEMO) values (1, 1001, 888888, '')"));
        db.exec(QStringLiteral("insert into SACHKUNDE (SKID, HFUEHRID) values (1, 777777)"));
        db.commit();
        ReferenceRepair(db);
        // The '=' characters are stripped: "=Ar=on= vom Hof" becomes "Aron vom Hof".
        QCOMPARE(db.scalar(QStringLiteral("select NAME from HUND where LFNR = 1000000000")).toString(), QStringLiteral("Aron vom Hof"));
        QCOMPARE(db.scalar(QStringLiteral("select ZADR from HUND where LFNR = 1000000000")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select ZADR from HUND where LFNR = 1000000001")).toInt(), 0);
        // STAT 2 stays, while 15 and 5 on the new dogs both become 6, so the list reads "2,6,6".
        QCOMPARE(db.scalar(QStringLiteral("select list(STAT) from (select STAT from HUND where LFNR >= 1000000000 order by LFNR)")).toString(),
                 QStringLiteral("2,6,6"));
        QCOMPARE(db.scalar(QStringLiteral("select STAT from HUND where LFNR = 100001")).toInt(), 5); // a register row keeps 5
        QCOMPARE(db.scalar(QStringLiteral("select STAT from ADR where ADNR = 1000000000")).toInt(), 6);
        // Handler 999999, owner 888888 and handler 777777 end as 0, while handler 1001 on
        // SCHAUMELD stays.
        QCOMPARE(db.scalar(QStringLiteral("select HFUEHRID from MELDERG")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("select HFUEHRID || '/' || EIGENTID from SCHAUMELD")).toString(), QStringLiteral("1001/0"));
        QCOMPARE(db.scalar(QStringLiteral("select HFUEHRID from SACHKUNDE")).toInt(), 0);
    }

    void updateScript_data()
    {
        // Statements end with '|'. A "VERSION x" statement opens a block, which is skipped when x
        // is not above the file's version. Each row gives the starting version, the script, the
        // POSID values it must leave in TAGPOS and the version afterwards.
        QTest::addColumn<QString>("dbVersion"); // empty: no version row
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expectedRows");
        QTest::addColumn<QString>("expectedVersion");
        // The second insert spans two lines, which shows that only '|' ends a statement and a
        // newline does not.
        const QString twoBlocks = QStringLiteral("VERSION 2020.01|\ninsert into TAGPOS (POSID) values (1)|\nCOMMIT|\n"
                                                 "VERSION 2022.01|\ninsert into TAGPOS (POSID)\nvalues (2)|\nCOMMIT|\n");
        // Starting at 2021.05, block 2020.01 is skipped and block 2022.01 runs, so only row 2 is
        // written and the version becomes 2022.01.
        QTest::newRow("first block already there") << "2021.05" << twoBlocks << QStringList{QStringLiteral("2")} << "2022.01";
        QTest::newRow("equal version skipped") << "2020.01" << twoBlocks << QStringList{QStringLiteral("2")} << "2022.01";
        QTest::newRow("no version row runs all") << QString() << twoBlocks << QStringList{QStringLiteral("1"), QStringLiteral("2")} << "2022.01";
        QTest::newRow("everything already there") << "2026.01" << twoBlocks << QStringList{} << "2026.01";
        // Text before the first VERSION runs whatever the file's version. The block that follows
        // is then skipped because 2020.01 is below 2026.01.
        QTest::newRow("before the first block runs") << "2026.01"
            << QStringLiteral("insert into TAGPOS (POSID) values (3)|VERSION 2020.01|insert into TAGPOS (POSID) values (4)|") << QStringList{QStringLiteral("3")} << "2026.01";
        // The failing insert into an unknown table is skipped, and the next statement of the same
        // block still runs.
        QTest::newRow("refused statement skipped") << "0"
            << QStringLiteral("VERSION 2020.01|insert into GIBTESNICHT values (1)|insert into TAGPOS (POSID) values (5)|") << QStringList{QStringLiteral("5")} << "2020.01";
        // The final insert has no trailing '|', so it is not run: only 6 is written.
        QTest::newRow("text after the last separator ignored") << "0"
            << QStringLiteral("VERSION 2020.01|insert into TAGPOS (POSID) values (6)|insert into TAGPOS (POSID) values (7)") << QStringList{QStringLiteral("6")} << "2020.01";
        QTest::newRow("lower-case marker") << "0"
            << QStringLiteral("VERSION version 2020.02|insert into TAGPOS (POSID) values (8)|") << QStringList{QStringLiteral("8")} << "2020.02";
        // The engine checks a unique index over duplicates only at COMMIT: that block's work is
        // dropped like a refused statement, and the script goes on.
        QTest::newRow("refused commit") << "0"
            << QStringLiteral("VERSION 2020.01|insert into TAGPOS (POSID, POS1TAG) values (1, 'Sa')|insert into TAGPOS (POSID, POS1TAG) values (2, 'Sa')|"
                              "create unique index TAGPOSU on TAGPOS (POS1TAG)|COMMIT|VERSION 2020.02|insert into TAGPOS (POSID) values (3)|COMMIT|")
            << QStringList{QStringLiteral("3")} << "2020.02";
        // Without a trailing COMMIT, the block's work is dropped when the closing commit is
        // refused. The version row still reads 2020.01.
        QTest::newRow("refused last commit") << "0"
            << QStringLiteral("VERSION 2020.01|insert into TAGPOS (POSID, POS1TAG) values (1, 'Sa')|insert into TAGPOS (POSID, POS1TAG) values (2, 'Sa')|"
                              "create unique index TAGPOSU on TAGPOS (POS1TAG)|")
            << QStringList{} << "2020.01";
        // Lines that start with "--" are dropped even inside a statement, so the split insert
        // still writes 9.
        QTest::newRow("comment lines") << "0"
            << QStringLiteral("-- Lieferung 2020\nVERSION 2020.01|\n-- neue Zeile\ninsert into TAGPOS (POSID)\n  -- Kommentar\nvalues (9)|")
            << QStringList{QStringLiteral("9")} << "2020.01";
    }
    void updateScript()
    {
        QFETCH(QString, dbVersion);
        QFETCH(QString, script);
        QFETCH(QStringList, expectedRows);
        QFETCH(QString, expectedVersion);
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        // Removes any version row, so each data row starts from exactly the version it names, or
        // from no version row at all.
        db.exec(QStringLiteral("delete from VPLAUS where TYP = 'A' and KLASSE = 'VERSION'"));
        if (!dbVersion.isEmpty())
            db.exec(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values ('A', 'VERSION', '', %1)").arg(SqlText(dbVersion)));
        db.commit();

        // The script is written into the file's data directory under the name the runner removes
        // once it has run.
        const QString path = current.dataDir() + QStringLiteral("Update.sql");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These scripts hold only ASCII characters, so toLatin1() writes them unchanged.
        f.write(script.toLatin1());
        f.close();
        UpdateScriptResult r;
        QVERIFY(RunUpdateScriptFile(db, path, &r));
        // Every row in this table expects the script file to be gone after the run.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(r.versionAfter, expectedVersion);

        // A second connection sees only committed work, which proves the script's blocks were
        // committed and not just left in an open transaction.
        DbConnection check(QStringLiteral("check"));
        check.open(current.params());
        QStringList rows;
        QSqlQuery q = check.exec(QStringLiteral("select POSID from TAGPOS order by POSID"));
        while (q.next())
            rows << q.value(0).toString();
        QCOMPARE(rows, expectedRows);
        QCOMPARE(DatabaseVersion(check), expectedVersion);
    }

    void adminToolUpgradesAFile()
    {
        // Runs only when VELTO_ADMIN names the admin tool's executable; otherwise the test is
        // skipped.
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        TestDatabase older(TestDatabase::Older);
        // Left by a run that was killed: the work copy is made anew, and gone afterwards.
        QFile leftover(older.databaseFile() + QStringLiteral(".upgrade"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("halb");
        leftover.close();
        QProcess p;
        p.start(admin, {QStringLiteral("upgrade"), older.databaseFile(), QStringLiteral("--script"),
                        TestDatabase::sourceFile(QStringLiteral("db/Update.sql"))});
        // Each run of the tool gets 60 seconds before waitForFinished gives up.
        QVERIFY(p.waitForFinished(60000));
        const QString output = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("HUND.HAAR angelegt")), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("Version 2015.01 -> 2026.01")));
        QVERIFY(!QFile::exists(leftover.fileName()));
        // The script given on the command line belongs to the caller and stays.
        QVERIFY(QFile::exists(TestDatabase::sourceFile(QStringLiteral("db/Update.sql"))));

        // Run again: nothing left to change.
        p.start(admin, {QStringLiteral("upgrade"), older.databaseFile()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("Datenbank ist auf dem aktuellen Stand (Version 2026.01)."));

        // Not a database: the engine's message and a non-zero exit.
        QFile junk(older.dataDir() + QStringLiteral("KAPUTT.FDB"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("kein Firebird");
        junk.close();
        p.start(admin, {QStringLiteral("upgrade"), junk.fileName()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith(QStringLiteral("Fehler: ")));
    }

    void scriptFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expectedText"); // empty: nothing written
        QTest::addColumn<QString>("expectedVersion");
        QTest::addColumn<bool>("kept");
        // The first three rows hold the same statement in different encodings, and each must store
        // the same text. The last two must be refused as a whole: nothing is written and the file
        // keeps version 2026.01.
        const QByteArray utf8 = QByteArrayLiteral("VERSION 2030.01|insert into TAGPOS (POSID, POS1ZEIT) values (1, 'Grü€')|");
        QTest::newRow("UTF-8 with byte-order mark") << QByteArrayLiteral("\xEF\xBB\xBF") + utf8 << "Grü€" << "2030.01" << false;
        QTest::newRow("UTF-8") << utf8 << "Grü€" << "2030.01" << false;
        QTest::newRow("Windows-1252") << QByteArrayLiteral("VERSION 2030.01|insert into TAGPOS (POSID, POS1ZEIT) values (1, 'Gr\xfc\x80')|")
                                      << "Grü€" << "2030.01" << false;
        QTest::newRow("version not digits and dots") << QByteArrayLiteral("VERSION 2030.01a|insert into TAGPOS (POSID, POS1ZEIT) values (1, 'x')|")
                                                    << QString() << "2026.01" << true;
        // The byte-order mark in the middle of the script, not at its start, is what makes this
        // file refused.
        QTest::newRow("mark inside the script") << QByteArrayLiteral("VERSION 2030.01|insert into TAGPOS (POSID, POS1ZEIT) values (1, 'x')|VERSION \xEF\xBB\xBF2030.02|")
                                               << QString() << "2026.01" << true;
    }
    void scriptFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedVersion);
        QFETCH(bool, kept);
        TestDatabase current;
        DbConnection db(QStringLiteral("current"));
        db.open(current.params());
        const QString path = current.dataDir() + QStringLiteral("Update.sql");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        UpdateScriptResult r;
        QVERIFY(RunUpdateScriptFile(db, path, &r));
        // The script file is kept exactly when something was refused, and deleted after a clean
        // run.
        QCOMPARE(QFile::exists(path), kept);
        QCOMPARE(r.refused.isEmpty(), !kept);
        QCOMPARE(DatabaseVersion(db), expectedVersion);
        // An empty expected text stands for "no row with POSID 1", as the column comment above
        // says.
        QCOMPARE(db.scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 1")).toString(), expectedText);
    }

    void ansiText()
    {
        // The explicit length 11 makes the QByteArray hold exactly those 11 bytes of the two
        // joined literals.
        QCOMPARE(DecodeAnsi(QByteArray("Gr\xfc\xdf" "e \x80 \x84x\x93", 11)), QStringLiteral("Grüße € „x“"));
    }

    void settingsRowsOfTheRuleTable()
    {
        TestDatabase older(TestDatabase::Older);
        DbConnection db(QStringLiteral("older"));
        db.open(older.params());
        // The statements below are not committed, so each read sees the same transaction's
        // changes.
        QCOMPARE(ReadPruefStufenAktuell(db), false); // the fixture's PRST row says 0
        QVERIFY(!IsReducedDatabase(db));
        db.exec(QStringLiteral("update VPLAUS set TEXT = 'x' where KLASSE = 'PRST'"));
        // A PRST value that is not a number counts as true.
        QCOMPARE(ReadPruefStufenAktuell(db), true); // not a number counts as 1
        db.exec(QStringLiteral("delete from VPLAUS where KLASSE = 'PRST'"));
        // A missing PRST row also counts as true.
        QCOMPARE(ReadPruefStufenAktuell(db), true);
        // Adding a LITE row marks the file as reduced.
        db.exec(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values ('A', 'LITE', 'light', '')"));
        QVERIFY(IsReducedDatabase(db));
        // The older file's version row still reads 2015.01, since nothing here ran the upgrade.
        QCOMPARE(DatabaseVersion(db), QStringLiteral("2015.01"));
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, so the tests need no GUI.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
