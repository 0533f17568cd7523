/*
 * Tests TrialScoring, which turns entered section points into section ratings, a rated total, the
 * pass decision, placing keys and stored values, all driven by VPLAUS rule rows. Most cases use
 * made-up levels inserted by initTestCase so that each case shows one rule. The IGP1, BH and Pokal
 * cases read the delivered rules. scoring() builds an engine for a level on 4 May 2024 and loads
 * its rating boxes. enter() sets a section's points and then recalculates that section, which is
 * the order every case follows.
 */
#include "platform/Prompter.h"
#include "rules/TrialScoring.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

using S = TrialScoring;

// Rule rows of made-up levels, so that each case shows one rule.
const char* const kRules[] = {
    // "T3": three sections with the thresholds of the examples, maxima, pass at 70 each.
    "('P','T3','a','000M'),('P','T3','a','070B'),('P','T3','a','080G')",
    "('P','T3','b','000M'),('P','T3','b','070B'),('P','T3','b','080G')",
    "('P','T3','c','000M'),('P','T3','c','070B'),('P','T3','c','080G')",
    "('P','T3','g','000M'),('P','T3','g','210B'),('P','T3','g','240G')",
    "('P','T3','max','a100'),('P','T3','max','b100'),('P','T3','max','c100')",
    "('P','T3','best','a70'),('P','T3','best','b70'),('P','T3','best','c70')",
    "('P','T3','handa','EZ,UZ,DI,--,'),('P','T3','handb','EZ,UZ,DI,--,'),('P','T3','handc','EZ,UZ,DI,--,')",
    // "TA": only section A may take points.
    "('P','TA','max','a100'),('P','TA','a','000M'),('P','TA','a','070B')",
    // "TK": judge's decision.
    "('P','TK','best','kJ'),('P','TK','max','a100')",
    // Broken rows.
    "('P','BAD1','a','x70B'),('P','BAD4','best','aXY'),('P','BAD5','max','a1O0')",
    // Herding: the total is section A.
    "('P','HGH','a','000M'),('P','HGH','a','070B'),('P','HGH','a','080G'),('P','HGH','a','090SG'),('P','HGH','max','a100')",
    "('P','FH2','max','a100'),('P','FH2','a','000M'),('P','FH2','a','096V'),('P','FH2','g','000M'),('P','FH2','g','096V')",
    "('P','RH1','max','a100'),('P','RH1','max','b100')",
    "('P','FH1','max','a100'),('P','FH1','a','000M'),('P','FH1','a','070B'),('P','FH1','best','a70')",
};

} // namespace

class TestScoring : public QObject {
    Q_OBJECT
private:
    // Owns the database copy. It is declared before m_db, so it outlives the form opened on it.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    // Records every message and caption. It is cleared before each test.
    RecordingPrompter m_prompter;

    // Level and date are set before the boxes load, because each box's choices come from that
    // level's rules at that date. A test that changes the date must load them again, as
    // igp1ScoreSheets does.
    std::unique_ptr<TrialScoring> scoring(const QString& level)
    {
        auto s = std::make_unique<TrialScoring>(m_db->db1(), m_prompter);
        s->level = level;
        s->date = QDate(2024, 5, 4);
        // Drop-out choices are read from the database, so ausfall.selected indexes into them.
        s->ausfall.entries = TrialScoring::ausfallEntries(m_db->db1());
        for (S::Section sec : {S::A, S::B, S::C})
            s->LoadNotenListe(sec);
        return s;
    }
    // Sets the points, then recalculates the section, from which the total and the pass decision
    // follow.
    void enter(TrialScoring& s, S::Section section, double points)
    {
        s.pkt[section] = points;
        s.CalcErgebnis(section);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        // The made-up rules replace whatever the delivered file holds for these names.
        m_db->exec(QStringLiteral("delete from VPLAUS where KLASSE in ('T3', 'TA', 'TK', 'BAD1', 'BAD4', 'BAD5', 'HGH', 'FH2', 'RH1', 'FH1')"));
        for (const char* rows : kRules) {
            // One statement per row: the engine takes no multi-row values list.
            const QString all = QString::fromLatin1(rows);
            // Splitting on "),(" and stripping every parenthesis leaves the bare values of each
            // row. No rule text here contains a parenthesis.
            for (QString row : all.split(QStringLiteral("),("))) {
                row.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
                m_db->exec(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values (%1)").arg(row));
            }
        }
        m_db->commit();
    }
    void init() { m_prompter.clear(); }

    // T3's section a thresholds are M from 0, B from 70 and G from 80. A score takes the highest
    // threshold it reaches.
    void ratingFromPoints_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("rating");
        QTest::newRow("69") << 69 << "M";
        QTest::newRow("70 is inclusive") << 70 << "B";
        QTest::newRow("79") << 79 << "B";
        QTest::newRow("80") << 80 << "G";
        QTest::newRow("100") << 100 << "G";
        QTest::newRow("0") << 0 << "M";
    }
    void ratingFromPoints()
    {
        QFETCH(int, points);
        QFETCH(QString, rating);
        auto s = scoring(QStringLiteral("T3"));
        QCOMPARE(s->GetNote(QStringLiteral("a"), points), rating);
        // The section box: derived rating first, then the special codes; it never grows.
        enter(*s, S::A, points);
        // Entering the same points twice must still leave one derived rating ahead of the four
        // handa codes.
        enter(*s, S::A, points);
        QCOMPARE(s->note[S::A].entries, (QStringList{rating, "EZ", "UZ", "DI", "--"}));
        QCOMPARE(s->note[S::A].shown(), rating);
    }

    // Two-decimal points: the maximum and the pass marks take them as typed, the rating takes
    // whole points (69.5 is rated as 70, but 70 points are not reached).
    void twoDecimalPoints_data()
    {
        // FH1 allows 100 points in A, rates M below 70 and B from 70, and passes from 70.
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("pass");
        // Refused points leave both the rating and the pass box empty.
        QTest::newRow("100.5 is above the maximum") << 100.5 << true << "" << "";
        QTest::newRow("100 is the maximum") << 100.0 << false << "B" << "bestanden";
        // Rounding to 70 reaches B, but the pass mark compares the typed 69.5 and fails.
        QTest::newRow("69.5 is rated as 70, not passed") << 69.5 << false << "B" << "nicht bestanden";
        // 68.5 rounds to the even 68, which is M.
        QTest::newRow("68.5 is rated as 68") << 68.5 << false << "M" << "nicht bestanden";
        QTest::newRow("70") << 70.0 << false << "B" << "bestanden";
    }
    void twoDecimalPoints()
    {
        QFETCH(double, points);
        QFETCH(bool, refused);
        QFETCH(QString, rating);
        QFETCH(QString, pass);
        auto s = scoring(QStringLiteral("FH1"));
        enter(*s, S::A, points);
        QCOMPARE(s->pointsRefused, refused);
        QCOMPARE(s->note[S::A].shown(), rating);
        QCOMPARE(s->bestanden.shown(), pass);
    }

    // Keys sort ascending for better results, so more points give a smaller key, and half points
    // must change it.
    void placingKeyKeepsHalves()
    {
        auto key = [this](double a) {
            auto s = scoring(QStringLiteral("FH1"));
            enter(*s, S::A, a);
            return s->MakePlatzSort();
        };
        QVERIFY(key(96.5) < key(96));
        QVERIFY(key(97) < key(96.5));
        QVERIFY(key(97.5) < key(97));
    }

    void dropOutRatingSurvivesPoints()
    {
        auto s = scoring(QStringLiteral("T3"));
        s->ausfall.selected = 1; // Krankheit des HDF: "EZ"
        // As in every drop-out case here, the pass check runs before AusfallChanged.
        s->CheckBestanden();
        s->AusfallChanged();
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("EZ"));
        // Points entered during a drop-out leave the drop-out rating in place and the dog not
        // passed.
        enter(*s, S::A, 50);
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("EZ"));
        QCOMPARE(s->bestanden.shown(), QStringLiteral("nicht bestanden"));
        s->ausfall.selected = 0;
        s->AusfallChanged();
        // With no drop-out, 50 points fall under 70 and the total becomes M.
        enter(*s, S::A, 50);
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("M"));
    }

    void boxWithoutChoicesDoesNotGrow()
    {
        // Repeated entries for BH must leave both its A box and its total box at one entry.
        auto s = scoring(QStringLiteral("BH"));
        for (int i = 0; i < 3; ++i)
            enter(*s, S::A, 50);
        QCOMPARE(s->note[S::A].entries.size(), 1);
        QCOMPARE(s->note[S::Total].entries.size(), 1);
    }

    void wholePoints()
    {
        // Half points round to the even neighbour: 94.5 to 94, 95.5 to 96 and 0.5 to 0. Anything
        // short of a half rounds down.
        QCOMPARE(S::WholePoints(94.5), 94);
        QCOMPARE(S::WholePoints(95.5), 96);
        QCOMPARE(S::WholePoints(95.49), 95);
        QCOMPARE(S::WholePoints(0.5), 0);
    }

    void maxima()
    {
        auto s = scoring(QStringLiteral("TA"));
        QVERIFY(!s->PunkteZuHoch(S::A, 100));
        QVERIFY(s->PunkteZuHoch(S::A, 101));
        QVERIFY(s->PunkteZuHoch(S::B, 0)); // no maximum row: no points at all
        // Too many points raise one message and set pointsRefused, and the total is left alone.
        enter(*s, S::A, 101);
        QVERIFY(s->pointsRefused);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Maximale Punktzahl überschritten")});
        QVERIFY(s->note[S::Total].entries.isEmpty()); // the total is not recomputed
        // A valid entry clears the refusal. TA has points only in A, so the total is 100.
        enter(*s, S::A, 100);
        QVERIFY(!s->pointsRefused);
        QCOMPARE(s->pktTot, 100.0);
    }

    void brokenRowsSayWhichRule()
    {
        // BAD1's threshold does not start with digits, BAD5's maximum contains a letter O, and
        // BAD4's pass row holds no number. Each failure shows a differently numbered message.
        auto s = scoring(QStringLiteral("BAD1"));
        QCOMPARE(s->GetNote(QStringLiteral("a"), 80), QString());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("VPLAUS Fehler 001")});
        m_prompter.clear();
        auto five = scoring(QStringLiteral("BAD5"));
        // The broken maximum makes any points too many, even 1.
        QVERIFY(five->PunkteZuHoch(S::A, 1));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("VPLAUS Fehler 005")});
        m_prompter.clear();
        auto four = scoring(QStringLiteral("BAD4"));
        // Pre-selected so that the test can see the failing check leave it unchanged.
        four->bestanden.select(QStringLiteral("bestanden"));
        QVERIFY(!four->CheckBestanden());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("VPLAUS Fehler 004")});
        QCOMPARE(four->bestanden.shown(), QStringLiteral("bestanden")); // the box keeps its choice
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung"));
    }

    void totalsAndPassing()
    {
        // T3 sums all three sections. Its total rows put B at 210 and G at 240, so 270 is G.
        auto s = scoring(QStringLiteral("T3"));
        enter(*s, S::A, 95);
        enter(*s, S::B, 90);
        enter(*s, S::C, 85);
        QCOMPARE(s->pktTot, 270.0);
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("G"));
        QCOMPARE(s->bestanden.shown(), QStringLiteral("bestanden"));
        // The key reads as 999 minus each score: 729 for the 270 total, then 914 for C's 85 and
        // 909 for B's 90.
        QCOMPARE(s->MakePlatzSort(), QStringLiteral("729914909"));
        // The stored pass value is 2 for passed and 1 for not passed, as bhScoreSheets also
        // expects.
        QCOMPARE(s->StoredBestand(), 2);
        // T3 stores whole points as plain digits.
        QCOMPARE(s->StoredPoints(S::A), QStringLiteral("95"));

        // One section rated M decides the total, whatever the points.
        enter(*s, S::C, 69);
        QCOMPARE(s->note[S::C].shown(), QStringLiteral("M"));
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("M"));
        QCOMPARE(s->bestanden.shown(), QStringLiteral("nicht bestanden"));
        // A total decided by an M section offers only that one rating.
        QCOMPARE(s->note[S::Total].entries.size(), 1);

        // Special codes: EZ in one section and DI in another give DI.
        s->note[S::B].select(QStringLiteral("EZ"));
        s->CalcErgebnis(S::B);
        // A single EZ section sets the total to EZ.
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("EZ"));
        s->note[S::C].select(QStringLiteral("DI"));
        s->CalcErgebnis(S::C);
        // DI in C outranks the EZ still in B.
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("DI"));
        // "--" in the section that changed makes the total M.
        s->note[S::B].select(QStringLiteral("--"));
        s->note[S::C].select(QStringLiteral("G"));
        // C's G is selected and then deselected, so only B's "--" bears on the total.
        s->note[S::C].selected = -1;
        s->CalcErgebnis(S::B);
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("M"));
    }

    void tsbAndDropOut()
    {
        auto s = scoring(QStringLiteral("T3"));
        enter(*s, S::A, 90);
        enter(*s, S::B, 90);
        enter(*s, S::C, 90);
        QVERIFY(s->CheckBestanden());
        // A tsb of "ng" or "--" fails the dog even though all three sections pass.
        for (const QString& tsb : {QStringLiteral("ng   nicht genügend"), QStringLiteral("--")}) {
            s->tsb.select(tsb);
            QVERIFY(!s->CheckBestanden());
        }
        s->tsb.select(QStringLiteral("a     ausgeprägt"));
        QVERIFY(s->CheckBestanden());
        // Only the two-character code is stored.
        QCOMPARE(s->StoredTsb(), QStringLiteral("a "));

        // Drop-out 7: disqualified, sections back to 0 and unrated, not passed.
        s->ausfall.selected = TrialScoring::AusfallDisqualifiziert;
        s->CheckBestanden();
        s->AusfallChanged();
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("DI"));
        QCOMPARE(s->pkt[S::A] + s->pkt[S::B] + s->pkt[S::C], 0.0);
        QVERIFY(s->note[S::A].shown().isEmpty() && s->note[S::C].shown().isEmpty());
        QCOMPARE(s->bestanden.shown(), QStringLiteral("nicht bestanden"));
        // After disqualification the total box offers EZ, G, M and DI.
        QCOMPARE(s->note[S::Total].entries, (QStringList{"EZ", "G", "M", "DI"}));

        // Back to no drop-out: no total rating; the decision follows the points again.
        s->ausfall.selected = 0;
        enter(*s, S::A, 90);
        enter(*s, S::B, 90);
        enter(*s, S::C, 90);
        QVERIFY(s->CheckBestanden());
        s->AusfallChanged();
        // AusfallChanged with no drop-out clears the total rating, even though points were entered
        // before it.
        QVERIFY(s->note[S::Total].shown().isEmpty());

        // Illness of the handler: EZ.
        s->ausfall.selected = 1;
        // With drop-out 1 the check fails at once, before AusfallChanged runs.
        QVERIFY(!s->CheckBestanden());
        s->AusfallChanged();
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("EZ"));
    }

    void judgesDecision()
    {
        // TK's pass row kJ leaves the decision to the pass box: it starts on "nicht bestanden",
        // choosing "bestanden" passes, and a hidden box no longer counts.
        auto s = scoring(QStringLiteral("TK"));
        QVERIFY(!s->CheckBestanden());
        QCOMPARE(s->bestanden.shown(), QStringLiteral("nicht bestanden"));
        s->bestanden.select(QStringLiteral("bestanden"));
        QVERIFY(s->CheckBestanden());
        s->bestandenVisible = false;
        QVERIFY(!s->CheckBestanden());
    }

    void pokalIsRatedByHand()
    {
        // Pokal offers every rating and code by hand. Chosen ratings survive point entry, and no
        // rating is derived from points.
        auto s = scoring(QStringLiteral("Pokal"));
        QCOMPARE(s->note[S::A].entries, (QStringList{"V", "SG", "G", "B", "M", "EZ", "UZ", "DI", "--"}));
        s->note[S::A].select(QStringLiteral("SG"));
        s->note[S::B].select(QStringLiteral("V"));
        enter(*s, S::A, 30);
        enter(*s, S::B, 40);
        enter(*s, S::C, 25);
        // The total is still the sum 30 + 40 + 25.
        QCOMPARE(s->pktTot, 95.0);
        QCOMPARE(s->note[S::A].shown(), QStringLiteral("SG"));
        QCOMPARE(s->note[S::B].shown(), QStringLiteral("V"));
        QVERIFY(s->note[S::C].shown().isEmpty());
        QCOMPARE(s->GetNote(QStringLiteral("a"), 95), QString());
        // The total box, loaded on its own, gets the same nine choices.
        s->LoadNotenListe(S::Total);
        QCOMPARE(s->note[S::Total].entries.size(), 9);
    }

    void herdingTotalIsSectionA()
    {
        // HGH has no total rows. The test expects its total to be A's 88, which lies between G at
        // 80 and SG at 90, so G.
        auto s = scoring(QStringLiteral("HGH"));
        enter(*s, S::A, 88);
        QCOMPARE(s->pktTot, 88.0);
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("G"));
    }

    void placingKeys()
    {
        auto rh = scoring(QStringLiteral("RH1"));
        // Only pkt and pktTot are set, with no recalculation, to test the key alone: 829 is 999
        // minus 170, then 909 and 919 for A's 90 and B's 80.
        rh->pkt[S::A] = 90;
        rh->pkt[S::B] = 80;
        rh->pktTot = 170;
        QCOMPARE(rh->MakePlatzSort(), QStringLiteral("829909919"));
        auto zero = scoring(QStringLiteral("T3"));
        // Nothing entered gives 999 in every group.
        QCOMPARE(zero->MakePlatzSort(), QStringLiteral("999999999"));
    }

    void trackingKeepsDecimals()
    {
        auto s = scoring(QStringLiteral("FH2"));
        enter(*s, S::A, 95.5);
        QCOMPARE(s->pktTot, 95.5);
        // FH2 stores points and total as quoted, right-aligned text with two decimals.
        QCOMPARE(s->StoredPoints(S::A), QStringLiteral("' 95.50'"));
        QCOMPARE(s->StoredTotal(), QStringLiteral("' 95.50'"));
        // The rating takes whole points: 95.5 is rated as 96, as on the certificate and in the
        // check before an export.
        QCOMPARE(s->note[S::A].shown(), QStringLiteral("V"));
        QCOMPARE(s->note[S::Total].shown(), QStringLiteral("V"));
        // 95.4 rounds to 95, below V's 96, so M.
        enter(*s, S::A, 95.4);
        QCOMPARE(s->note[S::A].shown(), QStringLiteral("M"));
        enter(*s, S::A, 96);
        QCOMPARE(s->note[S::A].shown(), QStringLiteral("V"));
        auto t3 = scoring(QStringLiteral("T3"));
        t3->pkt[S::A] = 94.5;
        // T3 stores whole points, so 94.5 becomes the even 94.
        QCOMPARE(t3->StoredPoints(S::A), QStringLiteral("94"));
    }

    // Score sheets of the delivered rules: the data and the code must agree.
    void igp1ScoreSheets_data()
    {
        // These rows use the delivered IGP1 rules, not the made-up ones.
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        QTest::addColumn<QStringList>("ratings"); // A, B, C, total
        QTest::addColumn<bool>("passed");
        QTest::newRow("excellent") << 98.0 << 96.0 << 95.0 << QStringList{"V", "V", "SG", "V"} << true;
        QTest::newRow("good all round") << 85.0 << 82.0 << 80.0 << QStringList{"G", "G", "G", "G"} << true;
        QTest::newRow("just passed") << 70.0 << 70.0 << 70.0 << QStringList{"B", "B", "B", "B"} << true;
        QTest::newRow("failed in protection") << 92.0 << 88.0 << 69.0 << QStringList{"SG", "G", "M", "M"} << false;
        QTest::newRow("very good total") << 95.0 << 90.0 << 85.0 << QStringList{"SG", "SG", "G", "SG"} << true;
        // A's 88.5 rounds to the even 88, which is G. The total 268.5 rounds to 268, also G.
        QTest::newRow("half points to even") << 88.5 << 90.0 << 90.0 << QStringList{"G", "SG", "SG", "G"} << true;
        // The regulations' lowest band: 0-35 of a section and 0-109 of the total are "U"; a "U"
        // section makes a higher total "M".
        QTest::newRow("ungenügend in tracking") << 30.0 << 90.0 << 90.0 << QStringList{"U", "SG", "SG", "M"} << false;
        // 35 is still U in A while 36 is already M in B, so the total is M.
        QTest::newRow("35 and 36") << 35.0 << 36.0 << 100.0 << QStringList{"U", "M", "V", "M"} << false;
        QTest::newRow("ungenügend all round") << 30.0 << 30.0 << 35.0 << QStringList{"U", "U", "U", "U"} << false;
        // 110 lies just above the total's U band, so M.
        QTest::newRow("total 110") << 36.0 << 37.0 << 37.0 << QStringList{"M", "M", "M", "M"} << false;
    }
    void igp1ScoreSheets()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        QFETCH(QStringList, ratings);
        QFETCH(bool, passed);
        auto s = scoring(QStringLiteral("IGP1"));
        // In late 2024 the delivered IGP1 rules apply, and the boxes are reloaded for the new
        // date.
        s->date = QDate(2024, 9, 14);
        for (S::Section sec : {S::A, S::B, S::C})
            s->LoadNotenListe(sec);
        // Before any points are entered, the section boxes hold only the special codes.
        QCOMPARE(s->note[S::A].entries, (QStringList{"EZ", "UZ", "DI", "--"}));
        enter(*s, S::A, a);
        enter(*s, S::B, b);
        enter(*s, S::C, c);
        QCOMPARE((QStringList{s->note[S::A].shown(), s->note[S::B].shown(), s->note[S::C].shown(), s->note[S::Total].shown()}), ratings);
        // The total is the rounded sum, for example 88.5 + 90 + 90 = 268.5, which becomes 268.
        QCOMPARE(s->pktTot, double(S::WholePoints(a + b + c)));
        QCOMPARE(s->CheckBestanden(), passed);
        // The delivered rows must raise no error prompt.
        QVERIFY(m_prompter.log().isEmpty());
        // The same sheet before 2019 is not an IGP1: no rules, so no rating and no points.
        auto old = scoring(QStringLiteral("IGP1"));
        // The date changes after the boxes have loaded, and GetNote reads the rules at the new
        // date.
        old->date = QDate(2018, 9, 15);
        QVERIFY(old->GetNote(QStringLiteral("a"), 98).isEmpty());
    }

    void bhScoreSheets_data()
    {
        QTest::addColumn<double>("obedience");
        QTest::addColumn<bool>("judgeSaysPassed");
        QTest::addColumn<bool>("passed");
        QTest::newRow("passed") << 52.0 << true << true;
        QTest::newRow("42 of 60 is enough") << 42.0 << true << true;
        QTest::newRow("41 is not") << 41.0 << true << false;
        QTest::newRow("the judge decides") << 55.0 << false << false;
    }
    void bhScoreSheets()
    {
        QFETCH(double, obedience);
        QFETCH(bool, judgeSaysPassed);
        QFETCH(bool, passed);
        auto s = scoring(QStringLiteral("BH"));
        s->date = QDate(2024, 4, 20);
        // BH's section A takes at most 60 points.
        QVERIFY(!s->PunkteZuHoch(S::A, 60));
        QVERIFY(s->PunkteZuHoch(S::A, 61));
        // Points are set directly without recalculation. The pass check reads them together with
        // the judge's pass box.
        s->pkt[S::A] = obedience;
        s->bestanden.select(judgeSaysPassed ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden"));
        QCOMPARE(s->CheckBestanden(), passed);
        QCOMPARE(s->StoredBestand(), passed ? 2 : 1);
    }
};

// Runs the tests without a GUI application. The moc include is needed for the Q_OBJECT class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
