/*
 * Runs registration, result and Sachkunde functions against a demo season database and checks the
 * stored rows with single-value SQL queries. init builds a new DemoSeason before every test
 * function and every data row, and cleanup drops it, so no test sees another's changes. Every
 * question the functions ask goes to RecordingPrompter, which answers with defaultAnswer and keeps
 * a log that tests read for caption, text and default button. Tests that change rows directly
 * commit before calling the functions under test.
 */
#include "data/DbConnection.h"
#include "data/ReferenceSeeds.h"
#include "platform/Prompter.h"
#include "DemoSeason.h"
#include "support/TestDatabase.h"
#include "trials/MeldungStore.h"

#include <QSqlQuery>
#include <QtTest>

// The demo season: event 2 (17.10.2026) is judged, with BH, IGP1 and IGP3 results; event 4
// (24.04.2027) is planned and has no registrations yet.
class TestMeldungStore : public QObject {
    Q_OBJECT
private:
    // Owns the database for one test; reset in cleanup, after which m_db dangles until the next
    // init.
    std::unique_ptr<DemoSeason> m_season;
    // Non-owning pointer into m_season, set by init.
    TdbForm* m_db = nullptr;
    // Answers each question with defaultAnswer and logs it; cleared in init so log sizes count
    // only the current test's questions.
    RecordingPrompter m_prompter;

    // The connection every store function takes; scalar() below returns the first value of a
    // query.
    DbConnection& db() { return m_db->db1(); }
    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    // An adult dog without any registration.
    int freeDog()
    {
        // Highest lfnr of a dog whelped before 2023 with no MELDERG row; if none matched, the null
        // result would turn into 0 through toInt.
        return scalar(QStringLiteral("select max(lfnr) from HUND where wudt < '01.01.2023' and lfnr not in (select hundid from MELDERG)")).toInt();
    }
    // Builds a record that passes the save checks, so each test changes only the field it is
    // about.
    MeldungRecord fresh(int event, int dog, const QString& level)
    {
        MeldungRecord r;
        r.veranst = event;
        r.hund = dog;
        r.hundName = QStringLiteral("Hund");
        r.prstufe = level;
        r.eingdat = QDate(2027, 3, 1);
        r.meldgeb = 35.5;
        // Handler and owner both get the lowest address number above 10.
        r.hfuehr = r.eigent = scalar(QStringLiteral("select min(adnr) from ADR where adnr > 10")).toInt();
        return r;
    }

private Q_SLOTS:
    // Runs before each test function and before each data row of a data-driven test.
    void init()
    {
        m_season = std::make_unique<DemoSeason>();
        m_db = m_season->db.get();
        m_prompter.clear();
        // Yes by default, so confirmations pass unless a test sets No.
        m_prompter.defaultAnswer = true;
    }
    void cleanup() { m_season.reset(); }

    void createEditDelete()
    {
        // Uses planned event 4, which has no registrations, so catalog and lot numbers cannot
        // clash.
        const int dog = freeDog();
        MeldungRecord r = fresh(4, dog, QStringLiteral("BH"));
        r.katNr = 1;
        r.lprNote = QStringLiteral("SG");
        // Leading and trailing spaces, an apostrophe and a %1 check that the text is only trimmed
        // and otherwise stored as given, as the comparison after loading expects.
        r.versich = QStringLiteral("  O'Hara Versicherung %1 ");
        // true means insert; the last two arguments are the previous catalog and lot numbers on
        // update (0 on insert), as saveChecks passes them.
        MeldungSaveResult s = SaveMeldung(db(), m_prompter, r, true, 0, 0);
        QVERIFY(s.saved);
        QVERIFY(s.key > 0);
        MeldungRecord back = LoadMeldung(db(), s.key);
        QCOMPARE(back.hund, dog);
        QCOMPARE(back.prstufe, QStringLiteral("BH"));
        QCOMPARE(back.katNr, 1);
        QCOMPARE(back.meldgeb, 35.5);
        QCOMPARE(back.versich, QStringLiteral("O'Hara Versicherung %1"));
        // A new row holds empty TSB and NOTETOT and a BESTAND of 0; a null column would make the
        // whole concatenation null in standard SQL.
        QCOMPARE(scalar(QStringLiteral("select TSB || '|' || NOTETOT || '|' || BESTAND from MELDERG where MEID = %1").arg(s.key)).toString(),
                 QStringLiteral("||0"));

        // An update leaves results alone.
        m_db->db1().exec(QStringLiteral("update MELDERG set PKTA = 50, BESTAND = 2 where MEID = %1").arg(s.key));
        // Committed so the following update starts from stored results PKTA 50 and BESTAND 2.
        db().commit();
        back.anwesend = true;
        back.katNr = 7;
        // Update (false) with the loaded catalog number 1 and lot number 0 as previous values.
        QVERIFY(SaveMeldung(db(), m_prompter, back, false, 1, 0).saved);
        // "7J2": the new catalog number, presence stored as J for true, and BESTAND still 2, so
        // the update left results alone.
        QCOMPARE(scalar(QStringLiteral("select KATNR || ANWES || BESTAND from MELDERG where MEID = %1").arg(s.key)).toString(),
                 QStringLiteral("7J2"));

        m_prompter.defaultAnswer = false;
        // Answering No to the confirmation returns false and keeps the row.
        QVERIFY(!DeleteMeldung(db(), m_prompter, s.key));
        m_prompter.defaultAnswer = true;
        QVERIFY(DeleteMeldung(db(), m_prompter, s.key));
        // The confirmation is the last question logged by the second delete.
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Achtung - Soll der Teilnehmer wirklich gelöscht werden ?"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where MEID = %1").arg(s.key)).toInt(), 0);
    }

    // Each row names a change to a fresh IGP1 entry for judged event 2, the warning expected
    // (trailing space included) and the field name returned as focus; empty message and focus mean
    // it must save.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");
        QTest::newRow("catalog number taken") << "katnr" << "Die gewählte Katalognummer ist bereits vergeben " << "KatNr";
        QTest::newRow("lot number taken") << "losnr" << "Die gewählte Losnummer ist bereits vergeben " << "LosNr";
        QTest::newRow("no dog name") << "name" << "Der Hundename ist ein Pflichtfeld " << "Hund";
        QTest::newRow("dog not from the list") << "dog" << "Bitte Hundename aus Liste auswählen " << "Hund";
        QTest::newRow("no level") << "level" << "Bitte Prüfungsstufe aus Liste auswählen " << "PrStufe";
        QTest::newRow("same dog, same level") << "twice" << "Ein Hund darf innerhalb einer Prüfungsstufe nur 1 mal vorkommen!" << "Hund";
        QTest::newRow("same dog, another level") << "other" << "" << "";
        QTest::newRow("own numbers kept on re-save") << "resave" << "" << "";
        // A catalog number of 0 is not compared with existing numbers.
        QTest::newRow("catalog number 0 never taken") << "zero" << "" << "";
    }
    void saveChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Event 2's first registration: catalog number 1 and a lot number.
        MeldungRecord existing = LoadMeldung(db(), 1);
        // The losnr row needs an existing lot number to collide with.
        QVERIFY(existing.losNr > 0);
        // Catalog number 50 is chosen so only the row's change can cause a refusal.
        MeldungRecord r = fresh(2, freeDog(), QStringLiteral("IGP1"));
        r.katNr = 50;
        bool insert = true;
        if (change == QLatin1String("katnr"))
            r.katNr = existing.katNr;
        else if (change == QLatin1String("losnr"))
            r.losNr = existing.losNr;
        else if (change == QLatin1String("name"))
            r.hundName = QStringLiteral("  ");
        else if (change == QLatin1String("dog"))
            r.hund = 0;
        else if (change == QLatin1String("level"))
            r.prstufe.clear();
        else if (change == QLatin1String("twice"))
            r.hund = existing.hund, r.prstufe = existing.prstufe;
        else if (change == QLatin1String("other"))
            r.hund = existing.hund, r.prstufe = QStringLiteral("IFH1");
        else if (change == QLatin1String("resave"))
            r = existing, insert = false;
        else if (change == QLatin1String("zero"))
            r.katNr = 0;
        const int before = scalar(QStringLiteral("select count(*) from MELDERG")).toInt();
        // Previous numbers are passed only for the update case.
        const MeldungSaveResult s = SaveMeldung(db(), m_prompter, r, insert, insert ? 0 : existing.katNr, insert ? 0 : existing.losNr);
        QCOMPARE(s.saved, message.isEmpty());
        QCOMPARE(s.focus, focus);
        if (!message.isEmpty()) {
            // A refused save asks exactly one question, with the caption "Achtung !".
            QCOMPARE(m_prompter.log().size(), 1);
            QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung !"));
            QCOMPARE(m_prompter.log().first().text, message);
        }
        // The row count grows by one only for a successful insert; updates and refusals leave it.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG")).toInt(), before + (s.saved && insert ? 1 : 0));
    }

    void refusedStatementLeavesDatabase()
    {
        MeldungRecord r = fresh(4, freeDog(), QStringLiteral("BH"));
        // Wider than its column, so the database refuses the insert and SaveMeldung throws
        // DbError.
        r.lprNote = QStringLiteral("ABC"); // two characters wide
        const int before = scalar(QStringLiteral("select count(*) from MELDERG")).toInt();
        QVERIFY_THROWS_EXCEPTION(DbError, SaveMeldung(db(), m_prompter, r, true, 0, 0));
        // Covers a connection left inside a transaction: its view must still show no new row.
        QVERIFY(!db().inTransaction() || scalar(QStringLiteral("select count(*) from MELDERG")).toInt() == before);
        // Either way no row remains.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG")).toInt(), before);
    }

    void warningsAskOnce()
    {
        // A puppy for IGP2 with its handler judging: one question with every warning; No saves nothing.
        const int judge = scalar(QStringLiteral("select RICHTERA from VERANST where VERANSTID = 4")).toInt();
        QVERIFY(judge > 0);
        const int pup = scalar(QStringLiteral("select max(lfnr) from HUND")).toInt();
        // Whelped 01.01.2027, the pup is under four months old at the event on 24.04.2027, well
        // below the 19 months asked.
        m_db->db1().exec(QStringLiteral("update HUND set WUDT = '01.01.2027' where LFNR = %1").arg(pup));
        db().commit();
        MeldungRecord r = fresh(4, pup, QStringLiteral("IGP2"));
        r.hfuehr = judge;
        m_prompter.defaultAnswer = false;
        // With No, both warnings arrive in one question and nothing is saved.
        QVERIFY(!SaveMeldung(db(), m_prompter, r, true, 0, 0).saved);
        QCOMPARE(m_prompter.log().size(), 1);
        const QString text = m_prompter.log().first().text;
        QVERIFY2(text.contains(QStringLiteral("Mindestalter von 19 Monaten")), qPrintable(text));
        // The age warning makes No the default button.
        QVERIFY(m_prompter.log().first().defaultNo); // too young: "Nein" unless chosen
        const QString judgeName = scalar(QStringLiteral("select trim(VNAM) || ' ' || trim(NNAM) from ADR where ADNR = %1").arg(judge)).toString();
        QVERIFY2(text.contains(QStringLiteral("Der Hundeführer ") + judgeName + QStringLiteral(" ist Richter")), qPrintable(text));
        // A missing preceding level is a note on the page, not part of the question.
        QVERIFY(!text.contains(QStringLiteral("IGP1")));
        QVERIFY(MeldungNote(db(), r).contains(QStringLiteral("keine bestandene IGP1")));
        m_prompter.defaultAnswer = true;
        // The same record saves once the question is answered Yes.
        QVERIFY(SaveMeldung(db(), m_prompter, r, true, 0, 0).saved);
        // Only the judge: a question with "Ja" as its default.
        m_prompter.clear();
        const int adult = freeDog();
        MeldungRecord j = fresh(4, adult, QStringLiteral("BH"));
        j.hfuehr = judge;
        // A judge as handler with an adult dog still asks, but with Yes as default.
        QVERIFY(SaveMeldung(db(), m_prompter, j, true, 0, 0).saved);
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(!m_prompter.log().first().defaultNo);
        // A dog that passed IGP1 here has no note for IGP2.
        const int passed = scalar(QStringLiteral("select first 1 HUNDID from MELDERG where PRSTUFE = 'IGP1' and BESTAND = 2")).toInt();
        QVERIFY(passed > 0);
        QVERIFY(MeldungNote(db(), fresh(4, passed, QStringLiteral("IGP2"))).isEmpty());
    }

    void minimumAgesReachOlderDatabases()
    {
        // A file delivered before the minimum ages: no mina rows for BH and IGP1, no IPO3 at all.
        m_db->db1().exec(QStringLiteral("delete from VPLAUS where KEYS = 'mina' and KLASSE in ('BH', 'IGP1')"));
        m_db->db1().exec(QStringLiteral("delete from VPLAUS where KLASSE = 'IPO3'"));
        m_db->db1().exec(QStringLiteral("update VPLAUS set TEXT = 'm17' where KEYS = 'mina' and KLASSE = 'IGP2'"));
        db().commit();
        // Returns 2, one for each missing row it inserts (BH and IGP1).
        QCOMPARE(ReferenceSeeds::MinAges(db()), 2);
        // The restored IGP1 age reads m18 after trimming.
        QCOMPARE(scalar(QStringLiteral("select TEXT from VPLAUS where KEYS = 'mina' and KLASSE = 'IGP1'")).toString().trimmed(), QStringLiteral("m18"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from VPLAUS where KLASSE = 'IPO3'")).toInt(), 0); // no level made up
        // An existing row keeps its changed value.
        QCOMPARE(scalar(QStringLiteral("select TEXT from VPLAUS where KEYS = 'mina' and KLASSE = 'IGP2'")).toString().trimmed(), QStringLiteral("m17"));
        // A second call finds nothing missing and returns 0.
        QCOMPARE(ReferenceSeeds::MinAges(db()), 0);
    }

    void levelChangeClearsResults()
    {
        // Event 2's IGP1 entries carry results.
        const int key = scalar(QStringLiteral("select min(MEID) from MELDERG where VERANID = 2 and PRSTUFE = 'IGP1'")).toInt();
        // True when the entry has results and the level would change; the same level asks nothing.
        QVERIFY(HasResultsForOtherLevel(db(), 2, key, QStringLiteral("IGP2")));
        QVERIFY(!HasResultsForOtherLevel(db(), 2, key, QStringLiteral("IGP1")));
        // Zeroes the numeric result columns and empties the text ones, so the same check then
        // reports no results.
        ClearResults(db(), 2, key);
        QCOMPARE(scalar(QStringLiteral("select PKTA + PKTB + PKTC + PKTTOT + BESTAND + AUSFALL from MELDERG where MEID = %1").arg(key)).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select NOTEA || NOTETOT || TSB || PLATZSORT || UNBEF from MELDERG where MEID = %1").arg(key)).toString(),
                 QString());
        QVERIFY(!HasResultsForOtherLevel(db(), 2, key, QStringLiteral("IGP2")));
        // A registration without results asks nothing.
        const int open = scalar(QStringLiteral("select min(MEID) from MELDERG where VERANID = 3")).toInt();
        // Event 3 entries have no results, so even a level change asks nothing.
        QVERIFY(!HasResultsForOtherLevel(db(), 3, open, QStringLiteral("IFH2")));
    }

    void resultsSave()
    {
        // An open registration of the second event: absent, impartiality 'J' stored before.
        const int key = scalar(QStringLiteral("select min(MEID) from MELDERG where VERANID = 3")).toInt();
        // Starts absent with UNBEF J, to see which of the two SaveErgebnis changes.
        m_db->exec(QStringLiteral("update MELDERG set ANWES = 'N', UNBEF = 'J' where MEID = %1").arg(key));
        m_db->commit();
        ErgebnisRecord r;
        r.key = key;
        r.veranst = 3;
        r.pkt[0] = 95.5;
        r.pkt[1] = 90.5;
        // 95.5 + 90.5 = 186.
        r.pktTot = 186;
        r.note[0] = QStringLiteral("SG");
        r.tag[0] = QStringLiteral("Sa");
        r.zeit[0] = QTime(8, 30);
        r.noteTot = QStringLiteral("SG");
        r.bestand = 2;
        r.platzSort = QStringLiteral("813000909");
        SaveErgebnis(db(), r);
        // Points are stored with two decimals; the unset third score reads 0.00.
        QCOMPARE(scalar(QStringLiteral("select PKTA || '/' || PKTB || '/' || PKTC || '/' || PKTTOT from MELDERG where MEID = %1").arg(key)).toString(),
                 QStringLiteral("95.50/90.50/0.00/186.00"));
        // ANWES turns from N to J while UNBEF keeps its J; the remaining characters are AUSFALL,
        // TSB and BESTAND 2.
        QCOMPARE(scalar(QStringLiteral("select ANWES || UNBEF || AUSFALL || TSB || BESTAND from MELDERG where MEID = %1").arg(key)).toString(),
                 QStringLiteral("JJ-12"));
        QCOMPARE(scalar(QStringLiteral("select ZEITA from MELDERG where MEID = %1").arg(key)).toTime(), QTime(8, 30));
        // An unset time for the second day stays null.
        QVERIFY(scalar(QStringLiteral("select ZEITB from MELDERG where MEID = %1").arg(key)).isNull());
    }

    void allPresentAbsent()
    {
        // Returns the number of rows changed: all 5 registrations of event 3.
        QCOMPARE(SetAllAnwesend(db(), 3, true), 5);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 3 and ANWES = 'J'")).toInt(), 5);
        QCOMPARE(SetAllAnwesend(db(), 3, false), 5);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 3 and ANWES = 'N'")).toInt(), 5);
        // Event 2's 8 present entries are untouched by changes to event 3.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and ANWES = 'J'")).toInt(), 8);
        // Event 4 has no registrations, so 0.
        QCOMPARE(SetAllAnwesend(db(), 4, true), 0);
    }

    void lastAddresses()
    {
        const MeldungRecord first = LoadMeldung(db(), 1);
        // Handler and insurance of the dog's last registration; empty for a dog never registered.
        const auto a = LastMeldungAddresses(db(), first.hund);
        QVERIFY(a.has_value());
        QCOMPARE(a->hfuehr, first.hfuehr);
        QCOMPARE(a->versich, first.versich);
        QVERIFY(!LastMeldungAddresses(db(), freeDog()).has_value());
    }

    // Maps a level and the choice shown in the list to the code stored, at most two characters.
    void rh1Art_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rescue rubble") << "RH1" << "T- Trümmer" << "T";
        QTest::newRow("rescue area") << "RH-E" << "FL- Fläche" << "FL";
        QTest::newRow("variant 2") << "IBGH3" << "Variante 2" << "V2";
        QTest::newRow("variant 5") << "BgH3" << "Variante 5" << "V5";
        QTest::newRow("no variant") << "BgH3" << "keine Variante" << "";
        QTest::newRow("other level") << "IGP1" << "" << "";
    }
    void rh1Art()
    {
        QFETCH(QString, level);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        // "keine Variante" and levels without variants store an empty code.
        QCOMPARE(Rh1ArtStored(level, choice), stored);
        QVERIFY(stored.size() <= 2);
        const QStringList choices = Rh1ArtChoices(level);
        // Reading the stored code back gives the index of the original choice in the level's list.
        QCOMPARE(Rh1ArtIndex(level, stored), choices.indexOf(choice));
        // A widened column of an older file may hold the whole variant text; it reads the same.
        if (stored.startsWith(QLatin1Char('V')))
            QCOMPARE(Rh1ArtIndex(level, choice), choices.indexOf(choice));
    }

    void sachkunde()
    {
        // An empty table makes the first saved entry get key 1.
        m_db->db1().exec(QStringLiteral("delete from SACHKUNDE"));
        db().commit();
        const int adr = scalar(QStringLiteral("select min(adnr) from ADR where adnr > 10")).toInt();
        SachkundeRecord r;
        r.key = -1;
        r.veranst = 4;
        r.hfuehr = adr;
        r.meldgeb = 20;
        // Key -1 inserts; the result is the saved key, 0 when refused.
        QCOMPARE(SaveSachkunde(db(), m_prompter, r), 1); // the first entry ever gets key 1
        r.key = 1;
        r.bezahlt = true;
        // An existing key updates the row, setting BEZ to 1, instead of adding one.
        QCOMPARE(SaveSachkunde(db(), m_prompter, r), 1); // saving again updates
        QCOMPARE(scalar(QStringLiteral("select count(*) || '/' || max(BEZ) from SACHKUNDE")).toString(), QStringLiteral("1/1"));
        r.key = -1;
        // The same handler again in the same event is refused with one warning.
        QCOMPARE(SaveSachkunde(db(), m_prompter, r), 0);
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Ein Hundeführer darf innerhalb einer Prüfungsstufe nur 1 mal vorkommen!"));
        r.veranst = 3;
        // Another event accepts the same handler and gets key 2.
        QCOMPARE(SaveSachkunde(db(), m_prompter, r), 2);

        // Results: Ja makes the participant present; no choice leaves presence as it was.
        SaveSachkundeErgebnis(db(), 1, adr, 4, 2);
        QCOMPARE(scalar(QStringLiteral("select ANWES || BESTAND from SACHKUNDE where SKID = 1")).toString(), QStringLiteral("J2"));
        // With 0, ANWES stays N.
        SaveSachkundeErgebnis(db(), 2, adr, 3, 0);
        QCOMPARE(scalar(QStringLiteral("select ANWES || BESTAND from SACHKUNDE where SKID = 2")).toString(), QStringLiteral("N0"));
        QCOMPARE(LoadSachkunde(db(), 1).bestand, 2);

        DeleteSachkunde(db(), 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from SACHKUNDE")).toInt(), 1);
        // SachkundeListStatement returns SQL whose JaNein column shows Ja for the remaining entry
        // of event 4.
        QSqlQuery q = db().exec(SachkundeListStatement(4));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("JaNein")).toString(), QStringLiteral("Ja"));
    }
};

// Builds a main without a GUI that runs every private slot as a test; the moc include is needed
// for Q_OBJECT in a .cpp file.
QTEST_GUILESS_MAIN(TestMeldungStore)
#include "tst_meldungstore.moc"
