/*
 * Checks member and judge lists, time plans and the trial forms against a fixture that
 * initTestCase writes into a test database copy and commits: group 9901 with one member, a judge
 * and a handler, and trial 9901 with four registrations. build looks a document up in the registry
 * and builds it for a trial id and options. It then flattens the form's text into one string with
 * "|" between lines, and the tests check substrings of it. timePlanBeforeTheTrial changes the data
 * and rolls it back right after its build. declarationJudges and enduranceSheet also call
 * ErklaerungRichter and AusdauerVorlage directly.
 */
#include "data/DbConnection.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "documents/lists/PersonLists.h"
#include "documents/lists/TrialForms.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// Judge and member lists, time plans and the trial forms on a small fixture of their own.
class TestTrialDocs : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_copy;
    // Opened from m_copy, which is declared first and so destroyed after it.
    std::unique_ptr<TdbForm> m_db;

    // Prepares and runs one statement with positional values; changes stay uncommitted until the
    // next commit or rollback.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
    }

    // Every address gets country "D", postcode 12345, city Bachtal and street "Weg 2", which the
    // lists show, e.g. "12345 Bachtal, Weg 2".
    void address(int adnr, const QString& nnam, const QString& vnam, const QString& memo = QString())
    {
        exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                            " values (?, 0, 0, '', ?, ?, 'D', '12345', 'Bachtal', 'Weg', '2', ?, 2)"),
             {adnr, nnam, vnam, memo});
    }

    // The document's text below its template, lines joined by "|".
    QString build(const QString& name, int trial = 0, const QStringList& options = {})
    {
        const DocumentDef* def = DocumentRegistry::instance().find(name);
        if (!def)
            return QStringLiteral("unknown");
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        bool shown = false;
        form.showPreview = [&shown](TPrintForm&, bool) { shown = true; };
        DocumentRequest request;
        request.db = &m_db->db1();
        request.trialId = trial;
        request.options = options;
        const QString refused = def->build(form, request);
        // Unlike the show tests, a build that refuses nothing but never reaches the preview
        // returns just "refused: ".
        if (!refused.isEmpty() || !shown)
            return QStringLiteral("refused: ") + refused;
        QString text = form.TX.Text();
        // Both Windows line ends and the paragraph separator U+2029 become "\n", so "A\r\nB",
        // U+2029, "C" flattens to "A|B|C" and an empty line shows as "||".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(0x2029), QLatin1Char('\n'));
        return text.split(QLatin1Char('\n')).join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
        RegisterAllDocuments();
        // Own local group 9901 with one member holding 25 offices and a long memo.
        exec(QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (9901, 1, 'Bachtal-Test', 1, 2)"));
        // Upserts address 2 with the group's name in MEMO whether or not the database copy already
        // holds that row.
        exec(QStringLiteral("update or insert into ADR (ADNR, NNAM, MEMO, STAT) values (2, '', 'Bachtal-Test', 1) matching (ADNR)"));
        // A first line, then 85 characters, so the list has to split the second line at 80 and go
        // on with the last 5.
        const QString memo = QStringLiteral("Kassenprüfung jedes Jahr im März.\n") + QString(85, QLatin1Char('x'));
        address(1000000001, QStringLiteral("Amtmann"), QStringLiteral("Alma"), memo);
        // The spaces around the member number are expected to be gone in the list ("|4711|"), and
        // GEBDAT appears as 03.02.1970.
        exec(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, GEBDAT, OGNR, LGNR, STAT) values (1000000001, 'SV', ' 4711 ', '1970-02-03', 9901, 1, 2)"));
        // Offices 9001 to 9025 are named Amt01 to Amt25, more than the twenty the member list
        // shows.
        for (int i = 1; i <= 25; ++i) {
            exec(QStringLiteral("insert into AMT (AMT, BEZ, BER) values (?, ?, '')"), {9000 + i, QStringLiteral("Amt%1").arg(i, 2, 10, QLatin1Char('0'))});
            exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (1000000001, ?, '', 2)"), {9000 + i});
        }
        // The communication entry of type 1 is expected under "Tel.priv." in the member list.
        exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (1000000001, 1, 1, '0123 45', 0, 2)"));
        // A performance judge with two judge offices.
        address(1000000002, QStringLiteral("Zzyzx"), QStringLiteral("Paul"));
        // Two judge offices with the same BER "07", so the judge list is expected to hold this
        // person twice.
        exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (1000000002, 320, '07', 2)"));
        exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (1000000002, 321, '07', 2)"));
        address(1000000003, QStringLiteral("Führer"), QStringLiteral("Hanna"));
        // A trial with three registrations: two present (one without handler), one absent.
        exec(QStringLiteral("insert into VERANST (VERANSTID, VTYP, VERANSTALTER, OGNR, OGNAME, \"START\", ENDE, VERORT, VERART, VERLEITER,"
                            " RICHTERA, RICHTERB, RICHTERC, RICHTERZUS) values (9901, 'P', 'OG', 9901, 'Bachtal-Test', '2025-10-04', '2025-10-04',"
                            " 'Bachtal', 5, 1000000001, 1000000002, 0, 1000000003, 0)"));
        // All dogs are males of the same breed, with no owner address (ZADR 0).
        const QString hund = QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, STAT, HAAR)"
                                            " values (?, ?, ?, 'R', ?, ?, 'DSH', '', '', '2020-01-01', 9999999, 8888888, 0, 2, 'st')");
        exec(hund, {1000000010, QStringLiteral("SZ 10"), QStringLiteral("Anton"), QStringLiteral("T10"), QStringLiteral("C10")});
        exec(hund, {1000000011, QStringLiteral("SZ 11"), QStringLiteral("Bruno"), QStringLiteral("T11"), QString()});
        exec(hund, {1000000012, QStringLiteral("SZ 12"), QStringLiteral("Caro"), QString(), QString()});
        const QString meld = QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, LOSNR, ANWES, EIGENTID, HFUEHRID, LPRNOTE, TSB,"
                                            " TAGA, ZEITA, TAGB, ZEITB) values (?, 9901, ?, 'AD', ?, ?, ?, 1000000001, ?, '', '', ?, ?, ?, ?)");
        // Anton has catalog 2 and lot 1, is present, has a handler, and has no day B but a time B,
        // which the plan shows as "Sa 08:00\t  10:30".
        exec(meld, {990101, 1000000010, 2, 1, QStringLiteral("J"), 1000000003, QStringLiteral("Sa"), QTime(8, 0), QVariant(), QTime(10, 30)});
        // Bruno has catalog 1 and lot 2, no handler, and both days and times set.
        exec(meld, {990102, 1000000011, 1, 2, QStringLiteral("J"), 0, QStringLiteral("Sa"), QTime(9, 15), QStringLiteral("So"), QTime(11, 0)});
        // Caro is absent with no days or times, so she does not appear on the start lists.
        exec(meld, {990103, 1000000012, 3, 3, QStringLiteral("N"), 0, QVariant(), QVariant(), QVariant(), QVariant()});
        // A second registration for Caro at level IGP1, used below as another level's registration
        // that gets no endurance sheet.
        exec(QString(meld).replace(QStringLiteral("'AD'"), QStringLiteral("'IGP1'")),
            { 990104, 1000000012, 4, 4, QStringLiteral("N"), 0, QVariant(), QVariant(), QVariant(), QVariant() });
        // The time plan is cleared and given one slot, positionally, for lot 1: Sa 08:00, no
        // second day, So 09:30.
        exec(QStringLiteral("delete from TAGPOS"));
        exec(QStringLiteral("insert into TAGPOS values (1, 'Sa', '08:00', null, null, 'So', '09:30')"));
        m_db->db1().commit();
    }

    void memberListWithOfficesAndMemo()
    {
        const QString text = build(QStringLiteral("OG_Mitgliederliste"));
        QVERIFY2(text.contains(QStringLiteral("OG Bachtal-Test (9901)|")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Alma Amtmann\tTel.priv.: 0123 45\tTel.gesch.: |4711|Weg 2\tFax.priv.: ")));
        QVERIFY(text.contains(QStringLiteral("03.02.1970\tHomepage: |")));
        // Twenty offices in four lines of five; the five with the highest codes are left out.
        QVERIFY(text.contains(QStringLiteral("|Amt01, Amt02, Amt03, Amt04, Amt05|Amt06")));
        QVERIFY(text.contains(QStringLiteral("Amt16, Amt17, Amt18, Amt19, Amt20||")));
        QVERIFY(!text.contains(QStringLiteral("Amt21")));
        // The memo keeps its line break; a line longer than 80 characters goes on in a second piece.
        QVERIFY(text.contains(QStringLiteral("|Kassenprüfung jedes Jahr im März.|") + QString(80, QLatin1Char('x')) + QStringLiteral("|xxxxx|")));
    }

    void judgeWithTwoOfficesListedTwice()
    {
        const QString text = build(QStringLiteral("Leistungsrichterliste"));
        QVERIFY(text.startsWith(QStringLiteral("Leistungsrichter|")));
        QCOMPARE(text.count(QStringLiteral("Paul Zzyzx\tTel.priv.: ")), 2);
        QVERIFY(text.contains(QStringLiteral("|LG 07\tHomepage: |")));
        // An unknown option value is refused with text starting "Unbekannte".
        QVERIFY(build(QStringLiteral("RH_Leistungsrichterliste"), 0, {QStringLiteral("rh=RH4")}).startsWith(QStringLiteral("refused: Unbekannte")));
    }

    void timePlans()
    {
        // By catalog number Bruno (1) comes before Anton (2); only the part from the column
        // headings on is compared.
        const QString byKat = build(QStringLiteral("Zeitplan_KatNr"), 9901);
        const int from = byKat.indexOf(QStringLiteral("Kat-Nr."));
        QCOMPARE(byKat.mid(from),
                 QStringLiteral("Kat-Nr.\tLos-Nr.\tName Hund\tTäto-Nr./\t            Abteilung|\t\tHundeführer/in\tChip-Nr.\tA\tB\tC|||"
                                "|1\t2\tBruno\tT11\tSa 09:15\tSo 11:00\t  |\t\t\t|||"
                                "|2\t1\tAnton\tT10\tSa 08:00\t  10:30\t  |\t\tHanna Führer\tC10|||"));
        const QString byLos = build(QStringLiteral("Zeitplan_LosNr"), 9901);
        // By lot number Anton (lot 1) comes before Bruno (lot 2).
        QVERIFY(byLos.indexOf(QStringLiteral("Anton")) < byLos.indexOf(QStringLiteral("Bruno")));
        QVERIFY(!byLos.contains(QStringLiteral("Caro"))); // absent
        const QString plain = build(QStringLiteral("Zeitplan_ohne_Hunde"), 9901);
        QVERIFY2(plain.startsWith(QStringLiteral("OG-Reguläre Veranstaltung|04.10.2025\tBachtal-Test|")), qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("|\t1\t\t\tSa 08:00\t   \tSo 09:30|")));
    }

    // Before the trial a dog has no day or time of its own: the start list shows its lot's
    // slot in the time plan.
    void timePlanBeforeTheTrial()
    {
        // Adds a slot for lot 3 and marks Caro, who has lot 3 and no times, as present.
        exec(QStringLiteral("insert into TAGPOS values (3, 'Sa', '13:00', 'So', '08:30', null, null)"));
        exec(QStringLiteral("update MELDERG set ANWES = 'J' where MEID = 990103"));
        const QString byLos = build(QStringLiteral("Zeitplan_LosNr"), 9901);
        // Rolled back before any check can end the test early, so the later tests see the
        // committed fixture again.
        m_db->db1().rollback();
        // Caro's line: everything after her name up to the next "|".
        const QString caro = byLos.section(QStringLiteral("Caro"), 1).section(QLatin1Char('|'), 0, 0);
        QVERIFY2(caro.endsWith(QStringLiteral("\tSa 13:00\tSo 08:30\t  ")), qPrintable(byLos));
        // A dog with a day or time of its own keeps it.
        QVERIFY2(byLos.contains(QStringLiteral("Anton\tT10\tSa 08:00\t  10:30\t  |")), qPrintable(byLos));
    }

    void declarationJudges_data()
    {
        QTest::addColumn<QStringList>("judges");
        QTest::addColumn<QString>("expected");
        // Empty names are skipped and the others trimmed and joined with ", ".
        QTest::newRow("A and C") << QStringList{"Anna A", "", " Carl C ", ""} << QStringLiteral("Anna A, Carl C");
        QTest::newRow("only additional") << QStringList{"", "", "", "Zora Z"} << QStringLiteral("Zora Z");
        QTest::newRow("none") << QStringList{"", "", "", ""} << QString();
    }
    void declarationJudges()
    {
        QFETCH(QStringList, judges);
        QFETCH(QString, expected);
        QCOMPARE(ErklaerungRichter(judges), expected);
    }

    void enduranceSheet()
    {
        // 7 gives the seven-row sheet, and 8 and more give the eight-row sheet.
        QCOMPARE(AusdauerVorlage(7), QStringLiteral("Ausdauerpruefung_Teiln7"));
        QCOMPARE(AusdauerVorlage(8), QStringLiteral("Ausdauerpruefung_Teiln8"));
        QCOMPARE(AusdauerVorlage(12), QStringLiteral("Ausdauerpruefung_Teiln8"));
        // Every AD registration of the trial fills one row, the header takes judge A and the leader.
        const QString text = build(QStringLiteral("Ausdauer_Pruef"), 9901);
        QVERIFY2(text.contains(QStringLiteral("Paul Zzyzx")) && text.contains(QStringLiteral("12345 Bachtal, Weg 2")), qPrintable(text));
        for (const char* dog : {"Anton", "Bruno", "Caro"})
            QVERIFY(text.contains(QString::fromLatin1(dog)));
        QVERIFY(text.contains(QStringLiteral("Hanna Führer, Bachtal")));
        // No "&a&" text marker may be left unfilled.
        QVERIFY(!text.contains(QStringLiteral("&a&")));
        // Another level, or another level's registration, gets no endurance sheet.
        for (const auto& [level, meldungen] :
            { std::pair { QStringLiteral("IGP1"), QString() }, std::pair { QString(), QStringLiteral("990104") } }) {
            DocumentRequest request;
            request.db = &m_db->db1();
            request.trialId = 9901;
            request.level = level;
            if (!meldungen.isEmpty())
                request.options = { QStringLiteral("meldungen=") + meldungen };
            TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
            // Reaching the preview fails the test, since both requests have to be refused before
            // anything is shown.
            form.showPreview = [](TPrintForm&, bool) { QFAIL("shown"); };
            QVERIFY(DocumentRegistry::instance()
                        .find(QStringLiteral("Ausdauer_Pruef"))
                        ->build(form, request)
                        .contains(QStringLiteral("Ausdauerprüfung")));
        }
        // The declaration names judges A and C of the trial, joined as ErklaerungRichter joins
        // them.
        const QString declaration = build(QStringLiteral("Erklaerung_Pruef"), 9901);
        QVERIFY(declaration.contains(QStringLiteral("Paul Zzyzx, Hanna Führer")));
    }
};

QTEST_MAIN(TestTrialDocs)
#include "tst_trialdocs.moc"
