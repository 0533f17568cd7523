/*
 * Tests the lookups over the VPLAUS rule table on a copy of the test database: rule texts by type
 * and key, level lists for an event's dates, result-field flags, ages in months, whelping-date
 * parsing and the show-class checks. initTestCase swaps the trial-level rows (TYP 'P') for a small
 * set with chosen validity dates, while the show-class data come from the delivered file. A
 * RecordingPrompter receives the dialogs: it records every message and answers questions with a
 * scripted value. init clears it so that each test sees only its own prompts.
 */
#include "platform/Prompter.h"
#include "rules/RuleTable.h"
#include "rules/ShowEligibility.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestRuleTable : public QObject {
    Q_OBJECT
private:
    // Owns the database copy. It is declared before m_db, so it is destroyed after the form that
    // uses it.
    std::unique_ptr<TestDatabase> m_copy;
    // Form opened on the copy; its db1() connection is what every lookup reads.
    std::unique_ptr<TdbForm> m_db;
    RecordingPrompter m_prompter;

    // Inserts one VPLAUS row. A missing von or bis becomes SQL null, which the level lists treat
    // as an open end, as the BH, IGP1 and IPO1 rows show.
    void rule(const char* typ, const char* klasse, const char* keys, const char* text, const char* von = nullptr, const char* bis = nullptr)
    {
        // Quotes a given date text and writes a bare null otherwise.
        auto lit = [](const char* d) { return d ? QStringLiteral("'%1'").arg(QLatin1String(d)) : QStringLiteral("null"); };
        m_db->exec(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT, VON, BIS) values ('%1', '%2', '%3', '%4', %5, %6)")
                       .arg(QLatin1String(typ), QString::fromUtf8(klasse), QLatin1String(keys), QString::fromUtf8(text), lit(von), lit(bis)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        // The trial levels of the delivered file are replaced by a handful that show the rules.
        m_db->exec(QStringLiteral("delete from VPLAUS where TYP = 'P'"));
        // BGH1 gets only a sort row and no dates, yet the level lists still drop it from July 2019
        // on.
        rule("P", "BGH1", "sort", "100");
        // Validity runs from VON to BIS inclusive, written dd.MM.yyyy. IGP1 starts in 2019 and
        // IPO1 ends in 2018. NEU starts just after 4 May 2024 and ENDE ends on it, while EIN is
        // valid on that single day.
        rule("P", "IGP1", "efelder", "01111111111", "01.01.2019");
        rule("P", "IPO1", "efelder", "01111111111", nullptr, "31.12.2018");
        rule("P", "NEU", "efelder", "0100000001", "05.05.2024");
        rule("P", "ENDE", "efelder", "00000000001", nullptr, "04.05.2024");
        rule("P", "BH", "efelder", "01000000001");
        rule("P", "EIN", "efelder", "00000000000", "04.05.2024", "04.05.2024");
        // Level T has no efelder row. Its handa and a rows serve the text lookups, and it still
        // shows up in the level lists.
        rule("P", "T", "handa", "V,SG,G,B,M,");
        rule("P", "T", "handa", "EZ,UZ,DI,--,");
        rule("P", "T", "a", "080G");
        rule("P", "T", "a", "000M");
        rule("P", "T", "a", "070B");
        // Commits so that the lookups on db1() see the rows.
        m_db->commit();
    }
    void init() { m_prompter.clear(); }

    void lookupsOrderAndTrim()
    {
        const QDate d(2024, 5, 4);
        // The a rows come back as 000M, 070B, 080G, although they were inserted in another order.
        QCOMPARE(RuleTexts(m_db->db1(), QStringLiteral("T"), QStringLiteral("a"), d), (QStringList{"000M", "070B", "080G"}));
        QCOMPARE(RuleTexts(m_db->db1(), QStringLiteral("T"), QStringLiteral("handa"), d), (QStringList{"V,SG,G,B,M,", "EZ,UZ,DI,--,"}));
        QVERIFY(RuleTexts(m_db->db1(), QStringLiteral("t"), QStringLiteral("a"), d).isEmpty()); // names are case-sensitive
        QCOMPARE(SplitCommaList(QStringLiteral("V,SG,G,B,M,")), (QStringList{"V", "SG", "G", "B", "M"}));
        // A final piece without a trailing comma is dropped, so "rest" is lost, and a trailing
        // comma adds no empty entry.
        QCOMPARE(SplitCommaList(QStringLiteral("J,N,rest")), (QStringList{"J", "N"}));
        QCOMPARE(SplitCommaList(QStringLiteral("--,")), QStringList{"--"});
    }

    // Each row gives the event's first and last day and the expected levels, sorted. A level
    // counts when its validity overlaps the event, with both bounds included.
    void levelLists_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("onlyCurrent");
        QTest::addColumn<QStringList>("levels");
        // BGH1 depends on the start day: an event starting 30 June 2019 keeps it even though it
        // ends in July.
        QTest::newRow("BGH until June 2019, also into July") << QDate(2019, 6, 30) << QDate(2019, 7, 1) << true
                                                              << QStringList{"BGH1", "BH", "ENDE", "IGP1", "T"};
        QTest::newRow("no BGH from July 2019") << QDate(2019, 7, 1) << QDate(2019, 7, 1) << true << QStringList{"BH", "ENDE", "IGP1", "T"};
        // IPO1 ends and IGP1 starts within this event, so both are offered.
        QTest::newRow("old regulations end") << QDate(2018, 12, 31) << QDate(2019, 1, 1) << true
                                             << QStringList{"BGH1", "BH", "ENDE", "IGP1", "IPO1", "T"};
        QTest::newRow("bounds inclusive") << QDate(2024, 5, 4) << QDate(2024, 5, 4) << true
                                          << QStringList{"BH", "EIN", "ENDE", "IGP1", "T"};
        // NEU begins 5 May, the day after this event ends, so it is left out, while EIN and ENDE
        // on 4 May stay.
        QTest::newRow("starts the day after the end") << QDate(2024, 5, 3) << QDate(2024, 5, 4) << true
                                                      << QStringList{"BH", "EIN", "ENDE", "IGP1", "T"};
        // Ending on 5 May is enough to bring NEU in.
        QTest::newRow("starts on the event's last day") << QDate(2024, 5, 4) << QDate(2024, 5, 5) << true
                                                        << QStringList{"BH", "EIN", "ENDE", "IGP1", "NEU", "T"};
        // Without the date filter the expired IPO1 and the future NEU appear too. BGH1 stays out,
        // so its cut-off holds either way.
        QTest::newRow("all levels") << QDate(2024, 5, 4) << QDate(2024, 5, 4) << false
                                    << QStringList{"BH", "EIN", "ENDE", "IGP1", "IPO1", "NEU", "T"};
    }
    void levelLists()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, onlyCurrent);
        QFETCH(QStringList, levels);
        QCOMPARE(LevelList(m_db->db1(), start, end, onlyCurrent), levels);
        // The filter list is the same list with "Alle" first.
        QCOMPARE(LevelFilterList(m_db->db1(), start, end, onlyCurrent), QStringList{QStringLiteral("Alle")} + levels);
    }

    void resultFields()
    {
        const QDate d(2024, 5, 4);
        auto bh = ReadResultFields(m_db->db1(), QStringLiteral("BH"), d, m_prompter);
        QVERIFY(bh);
        // BH's row is expected to open unbef and tsb, but neither section A points nor the total
        // rating.
        QVERIFY(bh->unbef && bh->tsb && !bh->pointsA && !bh->totalRating);
        QVERIFY(bh->dayTimeA); // always open for BH
        auto igp = ReadResultFields(m_db->db1(), QStringLiteral("IGP1"), d, m_prompter);
        QVERIFY(igp && igp->pointsA && igp->dayTimeA && igp->ratingC && igp->totalPoints);
        // Valid rows raise no prompt.
        QVERIFY(m_prompter.log().isEmpty());

        // An expired level: no row at the date.
        QVERIFY(!ReadResultFields(m_db->db1(), QStringLiteral("IPO1"), d, m_prompter));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("VPLAUS Fehler 002")});
        m_prompter.clear();
        // NEU does have a row valid on 1 June 2024, so this refusal is not the expired case, and
        // the prompt carries another number.
        QVERIFY(!ReadResultFields(m_db->db1(), QStringLiteral("NEU"), QDate(2024, 6, 1), m_prompter));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("VPLAUS Fehler 003")});
        // The test expects BgH2, written in mixed case, and RH3 W, with a suffix, to count as
        // well.
        QVERIFY(AlwaysOpensDayTimeA(QStringLiteral("BgH2")) && AlwaysOpensDayTimeA(QStringLiteral("RH3 W")));
        QVERIFY(!AlwaysOpensDayTimeA(QStringLiteral("IGP1")));
    }

    void ageInMonths_data()
    {
        QTest::addColumn<QDate>("whelped");
        QTest::addColumn<QDate>("lastDay");
        QTest::addColumn<int>("months");
        // Counts whole months from whelping to the last day: 15 March 2019 to 14 March 2020 is one
        // day short of 12, so 11.
        QTest::newRow("a year to the day") << QDate(2019, 3, 15) << QDate(2020, 3, 15) << 12;
        QTest::newRow("a day short") << QDate(2019, 3, 15) << QDate(2020, 3, 14) << 11;
        // 31 January to 28 February does not complete a month because the 31st is never reached,
        // so 0.
        QTest::newRow("end of month") << QDate(2023, 1, 31) << QDate(2023, 2, 28) << 0;
        QTest::newRow("nine months") << QDate(2023, 8, 4) << QDate(2024, 5, 4) << 9;
    }
    void ageInMonths()
    {
        QFETCH(QDate, whelped);
        QFETCH(QDate, lastDay);
        QFETCH(int, months);
        QCOMPARE(AgeInMonths(whelped, lastDay), months);
    }

    void whelpDates()
    {
        // Numeric, German long-month and two-digit-year forms all parse, and "19" is read as 2019.
        QCOMPARE(ReadWhelpDate(QStringLiteral("15.03.2019")), QDate(2019, 3, 15));
        QCOMPARE(ReadWhelpDate(QStringLiteral("15. März 2019")), QDate(2019, 3, 15));
        QCOMPARE(ReadWhelpDate(QStringLiteral("5.3.19")), QDate(2019, 3, 5));
        // German names whatever the system locale: an English "Jun" must not eat "Juni".
        const QLocale before;
        // The default locale is switched to US English so that the parser cannot lean on it. The
        // old default is restored afterwards.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ReadWhelpDate(QStringLiteral("1. Juni 2019")), QDate(2019, 6, 1));
        QCOMPARE(ReadWhelpDate(QStringLiteral("3. Januar 2020")), QDate(2020, 1, 3));
        QCOMPARE(ReadWhelpDate(QStringLiteral("15. März 2019")), QDate(2019, 3, 15));
        // English month names are accepted as well.
        QCOMPARE(ReadWhelpDate(QStringLiteral("7 June 2018")), QDate(2018, 6, 7));
        QLocale::setDefault(before);
        // Text that is no date yields 30 December 1899 rather than an invalid QDate.
        QCOMPARE(ReadWhelpDate(QStringLiteral("irgendwann")), QDate(1899, 12, 30));
    }

    void classBoundsAndSuggestions()
    {
        const QDate show(2024, 5, 4);
        // The types are passed as quoted, comma-separated names, as the later 'V','S' call shows.
        // At this show the long-coat male junior class spans 12 to 17 months.
        AgeBounds jk = GetKlassenAlter(m_db->db1(), QStringLiteral("'S'"), QStringLiteral("L-JK-Rüden"), show);
        QCOMPARE(jk.min, 12);
        QCOMPARE(jk.max, 17);
        // V classes only count for a show under breed-club rules.
        QCOMPARE(GetKlassenAlter(m_db->db1(), QStringLiteral("'S'"), QStringLiteral("L-V-JK-Rüden"), show).min, 0);
        // With V allowed, the V class gets a lower bound of 9.
        QCOMPARE(GetKlassenAlter(m_db->db1(), QStringLiteral("'V','S'"), QStringLiteral("L-V-JK-Rüden"), show).min, 9);

        // A long-coat male of 14 months: the junior and youth classes of the long coats (type S).
        const QString list = GetMoeglicheKlassen(m_db->db1(), 14, QStringLiteral("ls"), QLatin1Char('R'), show);
        // Classes are joined by ", ", so the list is split to test for one exact name.
        QVERIFY2(list.split(QStringLiteral(", ")).contains(QStringLiteral("L-JKR")), qPrintable(list));
        QVERIFY(!list.contains(QStringLiteral("L-JKH")) && !list.contains(QStringLiteral("L-V-")));
        for (const QString& k : list.split(QStringLiteral(", ")))
            QVERIFY2(k.startsWith(QLatin1String("L-")), qPrintable(list));
    }

    // Each row is checked against a show on 4 May 2024, where L-JK-Rüden spans 12 to 17 months.
    // answer is the reply to a question, and saved is the expected verdict. message is the start
    // of the one expected prompt, or empty when none is expected.
    void showClassChecks_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("coat");
        QTest::addColumn<QString>("whelp");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        const QString mogl = QStringLiteral("\r\nMögliche Klassen: ");
        // A sex or coat mismatch refuses the entry whatever the answer and appends the suggested
        // classes.
        QTest::newRow("male in female class") << "L-JK-Hündinnen" << "Rüde" << "lsth" << "04.02.2023" << true << true << false
                                              << "Klasse und Geschlecht passen nicht zueinander." + mogl + "L-JK-Rüden";
        QTest::newRow("female in male class") << "L-JK-Rüden" << "Hündin" << "lsth" << "04.02.2023" << true << true << false
                                              << "Klasse und Geschlecht passen nicht zueinander." + mogl + "L-JK-Hündinen";
        QTest::newRow("no sex word counts as female") << "Sonderklasse" << "Rüde" << "" << "" << true << true << false
                                                      << "Klasse und Geschlecht passen nicht zueinander." + mogl + "Rüden";
        QTest::newRow("stock coat in a long-coat class") << "L-JK-Rüden" << "Rüde" << "st" << "04.02.2023" << true << true << false
                                                         << "Klasse und Haarart stimmen nicht überein." + mogl;
        QTest::newRow("losth fits L-") << "L-JK-Rüden" << "Rüde" << "losth" << "04.02.2023" << true << true << true << "";
        // Whelped 4 May 2023, the dog is exactly 12 months old, so no question is asked.
        QTest::newRow("exactly the lower bound") << "L-JK-Rüden" << "Rüde" << "lsth" << "04.05.2023" << true << false << true << "";
        // Whelped 4 December 2022, it is exactly 17 months old and still inside the class.
        QTest::newRow("exactly the upper bound") << "L-JK-Rüden" << "Rüde" << "lsth" << "04.12.2022" << true << false << true << "";
        // One day later than the lower-bound row gives 11 months. The question is asked, and a yes
        // saves the entry.
        QTest::newRow("too young, saved anyway") << "L-JK-Rüden" << "Rüde" << "lsth" << "05.05.2023" << true << true << true
                                                 << "Der Hund ist zu jung für diese Klasse - Soll er trotzdem gespeichert werden ?" + mogl;
        // Whelped 3 November 2022, the dog is 18 months old, over the bound, and a no refuses the
        // entry.
        QTest::newRow("too old, refused") << "L-JK-Rüden" << "Rüde" << "lsth" << "03.11.2022" << true << false << false
                                          << "Der Hund ist zu alt für diese Klasse - Soll er trotzdem gespeichert werden ?" + mogl;
        // With neither a new registration nor a class change, no age question is asked, even for a
        // dog over three years old.
        QTest::newRow("edited, same class: no age question") << "L-JK-Rüden" << "Rüde" << "lsth" << "03.12.2020" << false << false << true << "";
        // A missing whelping date gives a notice but does not stop the save.
        QTest::newRow("no whelping date") << "L-JK-Rüden" << "Rüde" << "lsth" << "" << true << false << true << "Der Wurftag ist nicht angegeben ";
    }
    void showClassChecks()
    {
        QFETCH(QString, className);
        QFETCH(QString, sex);
        QFETCH(QString, coat);
        QFETCH(QString, whelp);
        QFETCH(bool, isNew);
        QFETCH(bool, answer);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        ShowClassCheck c;
        c.className = className;
        c.sexField = sex;
        c.coat = coat;
        c.whelpText = whelp;
        // Single-day show, the date from which the bounds above are worked out.
        c.showStart = c.showEnd = QDate(2024, 5, 4);
        c.newRegistration = isNew;
        // classChanged follows isNew, so edited rows also keep an unchanged class.
        c.classChanged = isNew;
        // Reply to the next question. Rows whose message is not a question ignore it.
        m_prompter.setNextAnswer(answer);
        const ShowClassVerdict v = CheckShowClass(m_db->db1(), m_prompter, c);
        QCOMPARE(v.mayBeSaved, saved);
        if (message.isEmpty()) {
            QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        } else {
            QCOMPARE(m_prompter.log().size(), 1);
            QVERIFY2(m_prompter.texts().first().startsWith(message), qPrintable(m_prompter.texts().first()));
        }
        // The dog's fields are to be cleared only when a new registration is refused for age, as
        // in the too-old row.
        QCOMPARE(v.clearDogFields, !saved && isNew && message.contains(QLatin1String("zu alt")));
    }
};

// Runs the tests without a GUI application. The moc include is needed for the Q_OBJECT class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRuleTable)
#include "tst_ruletable.moc"
