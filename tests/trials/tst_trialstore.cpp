/*
 * Tests the trial store: how catalogue numbers are shown, parsed and handed out, how event records
 * are saved, refused, loaded and deleted, the day time plan, and the delivered demo season. Before
 * each test function, init builds a fresh DemoSeason and takes two raw pointers into it, and
 * cleanup destroys it. Every store call goes through the same db1 connection. The run helper
 * commits straight away, so rows a test inserts are there for the function under test. The
 * RecordingPrompter stands in for dialogs; tests read back its texts, captions and default buttons
 * and set its next answer in advance.
 */
#include "platform/Prompter.h"
#include "DemoSeason.h"
#include "support/TestDatabase.h"
#include "trials/KatNr.h"
#include "trials/VeranstStore.h"

#include <QSqlQuery>
#include <QtTest>

class TestTrialStore : public QObject {
    Q_OBJECT
private:
    // Owns the season for one test function; m_copy and m_db below point into it and dangle once
    // cleanup resets it.
    std::unique_ptr<DemoSeason> m_season;
    TestDatabase* m_copy = nullptr;
    TdbForm* m_db = nullptr;
    // Collects every message the store functions would show, so a test can compare the exact
    // wording and captions.
    RecordingPrompter m_prompter;

    // Every store function under test is handed this one connection, so reads in a test see what
    // the store wrote.
    DbConnection& db() { return m_db->db1(); }
    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    // Prepares, binds the values in order and commits each statement on its own, so inserted rows
    // persist for the following store calls.
    void run(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q = db().prepare(sql);
        db().execPrepared(q, values);
        db().commit();
    }
    void addMeldung(int meid, int event, int katnr, int losnr)
    {
        // Registration row with dog 0 and empty note fields; only the event, catalogue number and
        // draw number matter to the numbering tests.
        run(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, KATNR, LOSNR, LPRNOTE, TSB) values (?, ?, 0, ?, ?, '', '')"),
            {meid, event, katnr, losnr});
    }
    // A record that passes all four checks SaveVeranst makes (leader, start date, end date, event
    // kind), so saveRefusals can break exactly one field at a time.
    VeranstRecord complete()
    {
        VeranstRecord r;
        r.vtyp = QStringLiteral("P");
        r.start = QDate(2026, 6, 6);
        r.ende = QDate(2026, 6, 7);
        r.verart = 5;
        r.leiterNachname = QStringLiteral("Brenner");
        return r;
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so each starts from an
    // untouched demo season and an empty prompter log.
    void init()
    {
        m_season = std::make_unique<DemoSeason>();
        m_copy = m_season->copy.get();
        m_db = m_season->db.get();
        m_prompter.clear();
    }
    void cleanup()
    {
        m_season.reset();
    }

    // Format 2 puts the last two digits after the dash and pads the front to two digits (512 gives
    // 05-12, 7 gives 00-07); five digits move the dash left (12345 gives 12-345); format 1 shows
    // the bare number.
    void formatAndParse_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7") << 2 << 7 << "00-07";
        QTest::newRow("99") << 2 << 99 << "00-99";
        QTest::newRow("100") << 2 << 100 << "01-00";
        QTest::newRow("512") << 2 << 512 << "05-12";
        QTest::newRow("1203") << 2 << 1203 << "12-03";
        QTest::newRow("10000") << 2 << 10000 << "10-000";
        QTest::newRow("12345") << 2 << 12345 << "12-345";
        QTest::newRow("plain") << 1 << 512 << "512";
    }
    void formatAndParse()
    {
        QFETCH(int, format);
        QFETCH(int, number);
        QFETCH(QString, shown);
        // FormatKatNr and ParseKatNr must be inverse: each shown string parses back to the number
        // of its row.
        QCOMPARE(FormatKatNr(number, format), shown);
        QCOMPARE(ParseKatNr(shown), number);
        // The edit holds every number of the form, five digits included, and gives it back.
        KatNr::setActiveFormat(format);
        // The edit reads the active format when it is created, so the format is set before the
        // widget exists.
        KatNrEdit edit;
        edit.setNumber(number);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.number(), number);
        // The active format is static state shared by every later row and test, so it is put back
        // to the plain form.
        KatNr::setActiveFormat(KatNr::Numerisch);
    }

    void parseOddInput()
    {
        // Blank, padded and null input: only the digits count, so a lone dash and a null string
        // give 0 and surrounding spaces are ignored.
        QCOMPARE(ParseKatNr(QStringLiteral("  -  ")), 0);
        QCOMPARE(ParseKatNr(QStringLiteral("  12-05 ")), 1205);
        QCOMPARE(ParseKatNr(QString()), 0);
        // Switching the form keeps the number in the field.
        KatNr::setActiveFormat(KatNr::Numerisch);
        KatNrEdit edit;
        edit.setNumber(512);
        // Changing the static format alone does not touch existing edits; applyFormat has to be
        // called to redisplay 512 as 05-12.
        KatNr::setActiveFormat(KatNr::LgLfdNr);
        edit.applyFormat();
        QCOMPARE(edit.text(), QStringLiteral("05-12"));
        // A cleared field reads as number 0, the same value as unparseable input.
        edit.clear();
        QCOMPARE(edit.number(), 0);
        KatNr::setActiveFormat(KatNr::Numerisch);
    }

    void nextNumbersAndUniqueness()
    {
        // The first registration of an event gets 1; gaps are not filled.
        QCOMPARE(NextTrialKatNr(db(), 900), 1);
        // Event 900 gets numbers 1, 2 and 5, and event 901 gets 7; the next number is the highest
        // in the event plus one, so 6, and 7 from the other event is ignored.
        addMeldung(9001, 900, 1, 3);
        addMeldung(9002, 900, 2, 0);
        addMeldung(9003, 900, 5, 4);
        addMeldung(9004, 901, 7, 9);
        QCOMPARE(NextTrialKatNr(db(), 900), 6);

        // Own number kept; another's refused; the same number in another event allowed; 0 is never "own".
        QVERIFY(IsKatNrFree(db(), 1, 900, 2, 2));
        // The arguments after the event are the candidate number and the record's current number:
        // keeping 2 is fine, but taking 5, which belongs to registration 9003, is refused.
        QVERIFY(!IsKatNrFree(db(), 1, 900, 5, 2));
        QVERIFY(IsKatNrFree(db(), 1, 900, 7, 0));
        QVERIFY(IsKatNrFree(db(), 1, 900, 3, 0));
        // An own number of 0 never matches anything, so taken number 1 is refused for a new
        // record.
        QVERIFY(!IsKatNrFree(db(), 1, 900, 1, 0));
        // Draw numbers follow the same rule with the current number before the candidate: 3 kept
        // is free, 4 belongs to 9003, 9 is used only in event 901.
        QVERIFY(IsLosNrFree(db(), 900, 3, 3));
        QVERIFY(!IsLosNrFree(db(), 900, 3, 4));
        QVERIFY(IsLosNrFree(db(), 900, 0, 9));
        QVERIFY(!IsLosNrFree(db(), 900, 0, 3));

        // Shows: by class from a first number, or through the whole show.
        QCOMPARE(NextShowKatNr(db(), QStringLiteral("KLASSE"), QStringLiteral("GHK-Rüden"), 70, 200), 200);
        // Show entries go into SCHAUMELD for event 70: 200, 201 and 205 in one class, 12 in
        // another.
        int smid = 1;
        for (int n : {200, 201, 205, 12})
            run(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, KLASSE, KATNR, MEMO) values (?, 70, ?, ?, '')"),
                {smid++, n == 12 ? QStringLiteral("Jüngstenklasse") : QStringLiteral("GHK-Rüden"), n});
        // By class the next number is the class maximum plus one (205 gives 206) or the given
        // first number while the class is empty; Jüngstenklasse holds 12, so it gets 13 even
        // though 10 was asked for.
        QCOMPARE(NextShowKatNr(db(), QStringLiteral("KLASSE"), QStringLiteral("GHK-Rüden"), 70, 200), 206);
        QCOMPARE(NextShowKatNr(db(), QStringLiteral("KLASSE"), QStringLiteral("Jüngstenklasse"), 70, 10), 13);
        // Running numbering ignores the class: the maximum over event 70 is 205, so 206; event 71
        // has no entries, so numbering starts at 1.
        QCOMPARE(NextShowKatNr(db(), QStringLiteral("LAUFEND"), QString(), 70, 0), 206);
        QCOMPARE(NextShowKatNr(db(), QStringLiteral("LAUFEND"), QString(), 71, 0), 1);
        // Kind 2 checks show entries, so 201 is taken in event 70 while 202 is free.
        QVERIFY(!IsKatNrFree(db(), 2, 70, 201, 0));
        QVERIFY(IsKatNrFree(db(), 2, 70, 202, 0));
    }

    void saveRoundTrip()
    {
        VeranstRecord r = complete();
        // An apostrophe in the place, and quotes plus a literal %1 in the memo, must come back
        // unchanged after save and load.
        r.verort = QStringLiteral("Bad O'Brien");
        r.memo = QStringLiteral("Treffpunkt: 'Zum Hirschen' %1");
        r.verleiter = 0;
        r.begTag[0] = QTime(7, 30);
        r.layout2012 = true;
        r.flags[QStringLiteral("PRSCHHA")] = true;
        r.flags[QStringLiteral("PRHIT")] = true;
        // Saving a complete record as new shows no message and returns the new key.
        const VeranstSaveResult saved = SaveVeranst(db(), m_prompter, r, true);
        QVERIFY(saved.saved);
        QVERIFY(m_prompter.log().isEmpty());
        VeranstRecord back = LoadVeranst(db(), saved.key);
        QCOMPARE(back.verort, r.verort);
        QCOMPARE(back.memo, r.memo);
        QCOMPARE(back.begTag[0], QTime(7, 30));
        // A time slot that was never set loads as midnight, not as a null time.
        QCOMPARE(back.endTag[2], QTime(0, 0));
        QVERIFY(back.flags.value(QStringLiteral("PRSCHHA")));
        QVERIFY(back.flags.value(QStringLiteral("PRHIT")));
        QVERIFY(!back.flags.value(QStringLiteral("PRAD")));
        // Boxes that were not ticked are stored as 0, so two unticked flags add up to 0.
        QCOMPARE(scalar(QStringLiteral("select PRSK + PRIPO from VERANST where VERANSTID = %1").arg(saved.key)).toInt(), 0);
        // The title begins with the start date in dd.MM.yyyy form, then the place, each part
        // separated by a dash.
        QVERIFY(VeranstTitle(db(), saved.key).startsWith(QStringLiteral("06.06.2026 - Bad O'Brien - ")));

        // An update in the old layout leaves the newer flags as they were.
        back.leiterNachname = QStringLiteral("Brenner");
        // The start date, the layout flag and the cleared flags make the next save use the old
        // layout's columns.
        back.start = QDate(2011, 12, 31);
        back.layout2012 = false;
        back.flags.clear();
        back.flags[QStringLiteral("PRHGH")] = true;
        back.prAndere = QStringLiteral("Ausdauer");
        QVERIFY(SaveVeranst(db(), m_prompter, back, false).saved);
        // Traced column by column: PRHIT is not an old-layout box and keeps its 1, PRHGH is
        // written as 1, PRSCHHA is written as 0 from the cleared flags, then the free text.
        QCOMPARE(scalar(QStringLiteral("select PRHIT || PRHGH || PRSCHHA || PRANDERE from VERANST where VERANSTID = %1").arg(saved.key)).toString(),
                 QStringLiteral("110Ausdauer"));
        // Back in the 2012 layout (the swap dropped the ticks) an update writes its boxes and resets three more.
        back = LoadVeranst(db(), saved.key);
        // Leader and start are set again before the third save; the record loaded back is then
        // saved in the newer layout.
        back.leiterNachname = QStringLiteral("Brenner");
        back.start = QDate(2012, 1, 1);
        back.layout2012 = true;
        QVERIFY(SaveVeranst(db(), m_prompter, back, false).saved);
        // Every checked box column comes back 0 and PRANDERE comes back empty although the
        // previous save wrote Ausdauer into it.
        QCOMPARE(scalar(QStringLiteral("select PRHGH || PRSK || PRRH3 || '/' || PRANDERE || '/' || PRHIT from VERANST where VERANSTID = %1")
                            .arg(saved.key))
                     .toString(),
                 QStringLiteral("000//0"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each expected message ends with a space; the prompter texts are compared exactly, so
        // that space must stay.
        QTest::newRow("leader") << "leader" << "Der Veranstaltungsleiter ist ein Pflichtfeld " << "Leiter";
        QTest::newRow("start") << "start" << "Das Beginndatum ist ein Pflichtfeld " << "Beginn";
        QTest::newRow("end") << "end" << "Das Endedatum ist ein Pflichtfeld " << "Ende";
        QTest::newRow("no kind") << "kind" << "Bitte eine Veranstaltungsart auswählen " << "Art";
        // Both a missing kind (-1) and a kind that is not known (99) give the same message and
        // focus.
        QTest::newRow("unknown kind") << "kind99" << "Bitte eine Veranstaltungsart auswählen " << "Art";
    }
    void saveRefusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        VeranstRecord r = complete();
        // Only one field is broken per row; a leader made only of spaces counts as missing.
        if (what == QLatin1String("leader"))
            r.leiterNachname = QStringLiteral("  ");
        else if (what == QLatin1String("start"))
            r.start = QDate();
        else if (what == QLatin1String("end"))
            r.ende = QDate();
        else
            r.verart = what == QLatin1String("kind") ? -1 : 99;
        // A refused save must not write anything, so the number of events before and after has to
        // match.
        const int before = scalar(QStringLiteral("select count(*) from VERANST")).toInt();
        const VeranstSaveResult result = SaveVeranst(db(), m_prompter, r, true);
        QVERIFY(!result.saved);
        QCOMPARE(result.focus, focus);
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung !"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), before);
    }

    void refusedStatementChangesNothing()
    {
        VeranstRecord r = complete();
        const VeranstSaveResult saved = SaveVeranst(db(), m_prompter, r, true);
        QVERIFY(saved.saved);
        // Turns the next save into an update of the row just inserted, whose place is still empty.
        r.key = saved.key;
        r.verort = QStringLiteral("Neustadt");
        r.antrnr = QStringLiteral("123456789012"); // longer than the column
        // The too-long request number makes the database reject the statement, and SaveVeranst
        // lets the DbError through.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveVeranst(db(), m_prompter, r, false));
        // If a transaction is still open, the row seen through it must still show the old, empty
        // place.
        QVERIFY(!db().inTransaction() || scalar(QStringLiteral("select VERORT from VERANST where VERANSTID = %1").arg(saved.key)).toString().isEmpty());
        QVERIFY(scalar(QStringLiteral("select VERORT from VERANST where VERANSTID = %1").arg(saved.key)).toString().isEmpty());
        const int before = scalar(QStringLiteral("select count(*) from VERANST")).toInt();
        // The same bad field on an insert throws too and leaves the number of events unchanged.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveVeranst(db(), m_prompter, r, true));
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), before);
    }

    void deleteGuards()
    {
        // The key of a freshly saved event; one registration is then tied to it.
        const int key = SaveVeranst(db(), m_prompter, complete(), true).key;
        addMeldung(9100, key, 1, 0);
        // Any registration blocks deletion outright, without asking a question.
        QVERIFY(!DeleteVeranst(db(), m_prompter, key));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - es gibt noch Meldungen zu dieser Veranstaltung ! - Löschen nicht möglich")});
        run(QStringLiteral("delete from MELDERG where MEID = ?"), {9100});

        // Expert-knowledge entries do not block; the question says they go too; No keeps all.
        // Keys above the demo season's own entries.
        run(QStringLiteral("insert into SACHKUNDE (SKID, VERANID, HFUEHRID) values (?, ?, 0)"), {901, key});
        run(QStringLiteral("insert into SACHKUNDE (SKID, VERANID, HFUEHRID) values (?, ?, 0)"), {902, key});
        m_prompter.clear();
        // The prompter returns this answer at the next question; No must leave both the event and
        // its entries.
        m_prompter.setNextAnswer(false);
        QVERIFY(!DeleteVeranst(db(), m_prompter, key));
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Achtung - Soll die Veranstaltung wirklich gelöscht werden ?")));
        QVERIFY(m_prompter.texts().first().contains(QStringLiteral("2 Teilnehmer der Sachkundeprüfung")));
        // The question asks with No as the default button.
        QVERIFY(m_prompter.log().first().defaultNo);
        QCOMPARE(CountSachkunde(db(), key), 2);
        m_prompter.setNextAnswer(true);
        // After Yes the two entries are deleted too, and loading the event gives key 0, the result
        // for a missing record.
        QVERIFY(DeleteVeranst(db(), m_prompter, key));
        QCOMPARE(CountSachkunde(db(), key), 0);
        QVERIFY(LoadVeranst(db(), key).key == 0);
    }

    void timePlan()
    {
        // Emptying the table first makes the numbering start from a known state.
        run(QStringLiteral("delete from TAGPOS"), {});
        // An empty table reports -1, and the first new row then gets 1.
        QCOMPARE(LastTagPos(db()), -1);
        const int first = NewTagPos(db());
        QCOMPARE(first, 1);
        TagPosRow row;
        row.posId = first;
        row.part[0] = {QStringLiteral("Sa"), QStringLiteral("07:30")};
        row.part[2] = {QStringLiteral("So"), QStringLiteral("10:15")};
        // Only parts 0 and 2 are filled; part 1 must load back with an empty day.
        SaveTagPos(db(), row);
        const TagPosRow back = LoadTagPos(db(), first);
        QCOMPARE(back.part[0].zeit, QStringLiteral("07:30"));
        QCOMPARE(back.part[1].tag, QString());
        QCOMPARE(back.part[2].tag, QStringLiteral("So"));
        QCOMPARE(NewTagPos(db()), 2);
        // Deleting the last row returns the new last position: 2 goes and 1 is left; after 1 goes
        // -1 is returned, and again on an empty table.
        QCOMPARE(DeleteLastTagPos(db()), 1);
        QCOMPARE(DeleteLastTagPos(db()), -1);
        QCOMPARE(DeleteLastTagPos(db()), -1);
    }

    void demoSeason()
    {
        // The delivered demo: four events, the autumn trial judged, the winter trial registered.
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), 4);
        // The event with key 2 holds 8 registrations, 6 of them with BESTAND 2; the IGP3 dog with
        // number 7 is rated SG.
        QCOMPARE(CountMeldungen(db(), 2), 8);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and BESTAND = 2")).toInt(), 6);
        QCOMPARE(scalar(QStringLiteral("select NOTETOT from MELDERG where VERANID = 2 and PRSTUFE = 'IGP3' and KATNR = 7")).toString().trimmed(),
                 QStringLiteral("SG"));
        // In event 3 five registrations have no total points yet and BESTAND 0.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 3 and PKTTOT is null and BESTAND = 0")).toInt(), 5);
        QCOMPARE(LastTagPos(db()), 6);
        // Every event is listed: its kind and leader exist.
        QSqlQuery q = db().exec(VeranstListStatement());
        // The list statement has to return all four events; a row is counted for each one the
        // query returns.
        int listed = 0;
        while (q.next())
            ++listed;
        QCOMPARE(listed, 4);
    }
};

QTEST_MAIN(TestTrialStore)
#include "tst_trialstore.moc"
