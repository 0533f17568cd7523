/*
 * Checks the show-class reference data and the demo show builder against the VPLAUS rule table.
 * The data-driven test opens a copy of the test database and, in one row, first rewrites VPLAUS
 * into the older keys that seedAsEarlier describes. It then runs RebuildAbgleich and DBerweitern,
 * and requires every KLASSENBEZ name to find its rules and age bounds under its own text, with no
 * orphaned or doubled rule rows. The demo test generates the demo shows and maps each SCHAUKLASSE
 * row back to the offered class list. It also passes every registered dog through CheckShowClass;
 * any message in a RecordingPrompter fails the check.
 */
#include "builder/DemoShows.h"
#include "data/ReferenceSeeds.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"
#include "platform/Prompter.h"
#include "rules/ShowClasses.h"
#include "rules/ShowEligibility.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// Every class name a show can hold joins to its rules, in a new database and in one seeded by
// an earlier version; and the demo shows enter only dogs that fit their class.
class TestShowClasses : public QObject {
    Q_OBJECT
private:
    // Shared by both data rows; DBerweitern reports through it, and the check after the upgrade
    // fails with the recorded texts if anything was shown or asked.
    RecordingPrompter m_prompter;

    // Returns the first column of the first row as an int, or -1 when the query yields no row, so
    // a missing result can never pass a ">= 1" check or equal a real count.
    static int count(DbConnection& db, const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = db.prepare(sql);
        db.execPrepared(q, values);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // What an earlier version wrote: the junior classes under their old keys, four classes missing.
    static void seedAsEarlier(DbConnection& db)
    {
        // The two junior classes for 9 to 12 months get their older keys, so the upgrade has to
        // map them back to the names in KLASSENBEZ.
        db.exec(QStringLiteral("update VPLAUS set KLASSE = 'L-NWKR' where KLASSE = 'L-NWR_9-12'"));
        db.exec(QStringLiteral("update VPLAUS set KLASSE = 'L-NWKH' where KLASSE = 'L-NWH_9-12'"));
        // Removes the rows of the four classes the older seed lacked; the upgrade has to add them
        // again.
        db.exec(QStringLiteral("delete from VPLAUS where KLASSE in ('L-NWR_6-9', 'L-NWH_6-9', 'L-V-OFFH', 'L-V-OFFR', 'L-V-CHAMH', 'L-V-CHAMR')"));
        // Committed so that the rewritten rows are in place before the rebuild and the upgrade run
        // on this connection.
        db.commit();
    }

private Q_SLOTS:
    // One row starts from the seeded database as it is; the other first runs seedAsEarlier, so the
    // same checks prove the upgrade path as well.
    void everyClassNameJoinsItsRules_data()
    {
        QTest::addColumn<bool>("earlierSeeds");
        QTest::newRow("new database") << false;
        QTest::newRow("seeded by an earlier version, upgraded") << true;
    }
    void everyClassNameJoinsItsRules()
    {
        QFETCH(bool, earlierSeeds);
        TestDatabase copy;
        DbConnection db(QStringLiteral("classes"));
        db.open(copy.params());
        if (earlierSeeds)
            seedAsEarlier(db);
        // The rebuild runs before the upgrade, in this order, for both rows.
        RebuildAbgleich(db);
        DBerweitern(db, m_prompter);
        QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));

        const auto names = ReferenceSeeds::klassenBezRows();
        // One KLASSENBEZ row per seeded name: a missing class or a duplicate inserted by the
        // upgrade changes the count.
        QCOMPARE(count(db, QStringLiteral("select count(*) from KLASSENBEZ")), int(names.size()));
        for (const auto& n : names) {
            // Each class text needs at least one VPLAUS row for each of these four keys, looked up
            // under vplausText rather than the shown name.
            for (const char* key : {"sex", "sort", "mina", "g"})
                QVERIFY2(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE = ? and KEYS = ?"), {n.vplausText, QString::fromLatin1(key)}) >= 1,
                         qPrintable(n.klasse + QStringLiteral(": no rule ") + QString::fromLatin1(key)));
            // The rule joins the name: the age check finds the bounds under the shown name.
            const AgeBounds b = GetKlassenAlter(db, QStringLiteral("'V','S'"), n.klasse, QDate(2026, 6, 1));
            // A lower age bound above 0 shows that the lookup under the shown name reached a rule
            // row.
            QVERIFY2(b.min > 0, qPrintable(n.klasse + QStringLiteral(": no age bounds")));
        }
        // Nothing is keyed apart from the names, and nothing was written twice.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS v where v.TYP in ('S', 'V') and not exists"
                                          " (select 1 from KLASSENBEZ k where k.VPLAUSTEXT = v.KLASSE)")),
                 0);
        // Every key starting with "L-" must be one of the seeded regional rows: had the upgrade
        // kept L-NWKR or L-NWKH next to the restored keys, the count would be two higher.
        QCOMPARE(count(db, QStringLiteral("select count(*) from VPLAUS where KLASSE like 'L-%'")), int(ReferenceSeeds::regionalShowClassRows().size()));

        // Every regional class of a show on that day is offered, the junior ones included.
        const auto offered = SchauKlassenListe(db, QDate(2026, 6, 1), true);
        // One offered entry for every KLASSENBEZ name on that date, with the VDH flag set to true.
        QCOMPARE(offered.size(), names.size());
        // The suggestions name codes that are classes.
        const QStringList suggested = GetMoeglicheKlassen(db, 10, QStringLiteral("ls"), QLatin1Char('R'), QDate(2026, 6, 1)).split(QStringLiteral(", "));
        QCOMPARE(suggested, QStringList{QStringLiteral("L-NWR_9-12")});
    }

    // Generates the demo shows for a fixed date and checks their classes, judges and
    // registrations.
    void demoShowsEnterOnlyDogsThatFit()
    {
        TestDatabase copy;
        DbConnection db(QStringLiteral("demo"));
        db.open(copy.params());
        GenerateDemoShows(db, QDate(2026, 12, 12));
        // Ordered by start, so the first row read (n == 1) is the earlier, held show.
        QSqlQuery shows = db.exec(QStringLiteral("select VERANSTID, \"START\", ENDE, VDH from SCHAU order by \"START\""));
        int n = 0;
        while (shows.next()) {
            ++n;
            const int id = shows.value(0).toInt();
            const QDate start = shows.value(1).toDate();
            const QDate end = shows.value(2).toDate();
            // The offered list depends on the start date and on whether the VDH column is 1.
            const auto offered = SchauKlassenListe(db, start, shows.value(3).toInt() == 1);
            // The held show has its results, the coming one none.
            const int graded = count(db, QStringLiteral("select count(*) from SCHAUMELD where VERANID = ? and NOTE <> '' and PLATZ > 0"), {id});
            const int entries = count(db, QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"), {id});
            QVERIFY(entries >= 8);
            // The first show must have every entry graded with a rating and a placing above 0; the
            // second must have none graded.
            QCOMPARE(graded, n == 1 ? entries : 0);

            QSqlQuery classes = db.prepare(QStringLiteral("select KLASSENNR, VPLAUSTEXT, RICHTERID, KATALOFFSET from SCHAUKLASSE where VERANID = ?"));
            db.execPrepared(classes, {id});
            int classCount = 0;
            while (classes.next()) {
                ++classCount;
                const int nr = classes.value(0).toInt();
                const QString klasse = TrimmedText(classes.value(1));
                // KLASSENNR is a 1-based position in the offered list, so class number 3 must
                // carry the name of offered.at(2).
                QVERIFY(nr >= 1 && nr <= offered.size());
                QCOMPARE(offered.at(nr - 1).klasse, klasse);
                // The stored catalog offset of a class must equal what ErsteKatNr computes for its
                // class number with 0 as second argument.
                QCOMPARE(classes.value(3).toInt(), ErsteKatNr(nr, 0));
                // The judge of each class must appear exactly once among AMTSTR rows with AMT 300
                // to 302.
                QCOMPARE(count(db, QStringLiteral("select count(*) from AMTSTR where ADNR = ? and AMT between 300 and 302"), {classes.value(2)}), 1);
            }
            QVERIFY(classCount >= 3);

            QSqlQuery m = db.prepare(QStringLiteral("select m.KLASSE, h.SEX, h.HAAR, h.WUDT from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID"
                                                    " where m.VERANID = ?"));
            db.execPrepared(m, {id});
            while (m.next()) {
                // A fresh prompter per dog, so a message in the failure text belongs to this
                // registration alone.
                RecordingPrompter quiet;
                ShowClassCheck c;
                c.className = TrimmedText(m.value(0));
                // SEX 'R' becomes the male field text; any other value is treated as a bitch.
                c.sexField = TrimmedText(m.value(1)) == QLatin1String("R") ? QStringLiteral("Rüde") : QStringLiteral("Hündin");
                c.coat = TrimmedText(m.value(2));
                // The whelping date goes in as text in the day.month.year form the check reads.
                c.whelpText = m.value(3).toDate().toString(QStringLiteral("dd.MM.yyyy"));
                c.showStart = start;
                c.showEnd = end;
                const ShowClassVerdict v = CheckShowClass(db, quiet, c);
                QVERIFY2(v.mayBeSaved && quiet.log().isEmpty(), qPrintable(c.className + QLatin1Char(' ') + quiet.texts().join(QLatin1Char('|'))));
            }
        }
        // The demo builder must have written exactly two shows.
        QCOMPARE(n, 2);
    }
};

QTEST_GUILESS_MAIN(TestShowClasses)
#include "tst_showclasses.moc"
