/*
 * Checks the warnings, the too-young verdict and the preceding-level note that the eligibility
 * rules derive from one dog's entry facts, and checks the table of preceding levels. Each data row
 * fills an EligibilityFacts for an event starting 24 April 2027. Each row lists only how each
 * expected warning begins, so the wording after that prefix may change without breaking the test.
 */
#include "rules/TrialEligibility.h"

#include <QtTest>

class TestEligibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void warnings_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("minMonths"); // -1: the level has no minimum age
        QTest::addColumn<bool>("passedPreceding");
        QTest::addColumn<bool>("handlerJudge");
        QTest::addColumn<bool>("ownerJudge");
        QTest::addColumn<QStringList>("otherLevels");
        QTest::addColumn<QStringList>("starts"); // how each expected warning begins, in order

        QTest::newRow("eligible IGP1") << "IGP1" << QDate(2025, 1, 10) << 18 << true << false << false << QStringList() << QStringList();
        // The minimum is reached on the first day itself.
        QTest::newRow("exactly 15 months on the day") << "BH" << QDate(2026, 1, 24) << 15 << true << false << false << QStringList()
                                                      << QStringList();
        // Born 25 January 2026, the dog is 14 months and 30 days old on 24 April 2027. That is one
        // day short of the 15 months that the row above reaches.
        QTest::newRow("one day short") << "BH" << QDate(2026, 1, 25) << 15 << true << false << false << QStringList()
                                       << QStringList{"Der Hund ist am ersten Prüfungstag 14 Monate alt; für BH ist ein Mindestalter von 15"};
        // An invalid QDate stands for a missing whelping date, and the test expects no age warning
        // then.
        QTest::newRow("no whelping date, no age warning") << "BH" << QDate() << 15 << true << false << false << QStringList() << QStringList();
        // minMonths -1 leaves the minimum unset, so even a dog of 3 months at the event gets no
        // age warning.
        QTest::newRow("no minimum age") << "RH1" << QDate(2027, 1, 1) << -1 << true << false << false << QStringList() << QStringList();
        // A preceding level passed elsewhere is the normal case: a note, no warning.
        QTest::newRow("preceding level missing") << "IGP2" << QDate(2024, 1, 1) << 19 << false << false << false << QStringList()
                                                 << QStringList();
        // A birth in 2024 keeps these rows clear of the age rule, so each one yields only the
        // judge or entry warning under test.
        QTest::newRow("handler judges") << "IGP1" << QDate(2024, 1, 1) << 18 << true << true << false << QStringList()
                                        << QStringList{"Der Hundeführer ist Richter"};
        QTest::newRow("owner judges") << "IGP1" << QDate(2024, 1, 1) << 18 << true << false << true << QStringList()
                                      << QStringList{"Der Eigentümer ist Richter"};
        // One warning is expected per other level, in the order the levels are given.
        QTest::newRow("entered for two other levels") << "IGP1" << QDate(2024, 1, 1) << 18 << true << false << false
                                                      << QStringList{"BH", "IFH1"}
                                                      << QStringList{"Der Hund ist in dieser Veranstaltung bereits für BH",
                                                                     "Der Hund ist in dieser Veranstaltung bereits für IFH1"};
        // IGP2 needs 19 months, but a dog born 1 January 2026 is 15 months old at the event. The
        // expected order is age, handler, owner, then the other entries.
        QTest::newRow("everything at once") << "IGP2" << QDate(2026, 1, 1) << 19 << false << true << true << QStringList{"BH"}
                                            << QStringList{"Der Hund ist am ersten", "Der Hundeführer",
                                                           "Der Eigentümer", "Der Hund ist in dieser"};
    }
    void warnings()
    {
        QFETCH(QString, level);
        QFETCH(QDate, birth);
        QFETCH(int, minMonths);
        QFETCH(bool, passedPreceding);
        QFETCH(bool, handlerJudge);
        QFETCH(bool, ownerJudge);
        QFETCH(QStringList, otherLevels);
        QFETCH(QStringList, starts);
        EligibilityFacts f;
        f.level = level;
        f.eventStart = QDate(2027, 4, 24);
        f.birth = birth;
        // Only a real minimum is assigned, so for -1 the field keeps its default.
        if (minMonths >= 0)
            f.minMonths = minMonths;
        // The preceding level comes from the same lookup that precedingLevels checks, so BH rows
        // get an empty one.
        f.precedingLevel = PrecedingLevel(level);
        f.passedPreceding = passedPreceding;
        f.handlerIsJudge = handlerJudge;
        f.ownerIsJudge = ownerJudge;
        f.otherLevels = otherLevels;
        const QStringList got = EligibilityWarnings(f);
        // Equal counts rule out extra warnings that the prefix checks alone would miss.
        QCOMPARE(got.size(), starts.size());
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(got[i].startsWith(starts[i]), qPrintable(got[i]));
        // The age warning is always expected first, so TooYoung must be true exactly when the
        // first expected prefix is the age text.
        QCOMPARE(TooYoung(f), !starts.isEmpty() && starts.first().startsWith(QLatin1String("Der Hund ist am ersten")));
        // The note is expected to be empty when the preceding level was passed or the level has
        // none, and present otherwise, even though it never becomes a warning.
        QCOMPARE(PrecedingLevelNote(f).isEmpty(), passedPreceding || f.precedingLevel.isEmpty());
    }

    // Without a whelping date the age rule stays silent, so only the two judge warnings appear.
    // The names are placed into the full sentences, handler before owner.
    void judgesAreNamed()
    {
        EligibilityFacts f;
        f.level = QStringLiteral("BH");
        f.handlerIsJudge = f.ownerIsJudge = true;
        f.handlerName = QStringLiteral("Hanna Roth");
        f.ownerName = QStringLiteral("Otto Roth");
        QCOMPARE(EligibilityWarnings(f), (QStringList{QStringLiteral("Der Hundeführer Hanna Roth ist Richter dieser Veranstaltung."),
                                                      QStringLiteral("Der Eigentümer Otto Roth ist Richter dieser Veranstaltung.")}));
    }

    // Each level maps to the level below it in its series. BH has none, and an unknown name such
    // as IGP1X gets an empty string rather than a match on its prefix.
    void precedingLevels()
    {
        QCOMPARE(PrecedingLevel(QStringLiteral("IGP1")), QStringLiteral("BH"));
        QCOMPARE(PrecedingLevel(QStringLiteral("IGP3")), QStringLiteral("IGP2"));
        QCOMPARE(PrecedingLevel(QStringLiteral("IFH2")), QStringLiteral("IFH1"));
        QCOMPARE(PrecedingLevel(QStringLiteral("IGP-V")), QStringLiteral("BH"));
        QCOMPARE(PrecedingLevel(QStringLiteral("BH")), QString());
        QCOMPARE(PrecedingLevel(QStringLiteral("IGP1X")), QString());
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEligibility)
#include "tst_eligibility.moc"
