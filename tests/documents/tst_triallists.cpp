// The trial lists and the evaluation list built from a database, as velto-admin builds them:
// each list's text against a checked-in expectation, and the cases where pages, places and
// statistics are easy to get wrong.
#include "../trials/DemoSeason.h"
#include "ListPages.h"
#include "SecondOpinion.h"
#include "data/BoundSql.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "documents/lists/DocumentBatch.h"
#include "documents/lists/EvaluationList.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

// QtTest runs these slots in declaration order and calls init and cleanup around every test
// function and every data row, so each row starts on a freshly built DemoSeason. m_lo, in
// contrast, lives for the whole run: it collects forms from demoTrialHasNoEmptyPage and
// largeTrialPages, and listsLaidOutAlikeByLibreOffice reads them, so that slot must stay declared
// after both.
class TestTrialLists : public QObject {
    Q_OBJECT
private:
    // Rebuilt by init for every test function and data row and destroyed by cleanup; db()
    // dereferences it, so it is valid only between the two.
    std::unique_ptr<DemoSeason> m_season;
    RecordingPrompter m_prompter;
    // Holds the scope that points prompts at m_prompter only while one test runs; it is created
    // after the season and released before it.
    std::unique_ptr<ScopedPrompter> m_scope;

    // Goes through the current season on each call, so a reference to it must not be kept past
    // cleanup.
    DbConnection& db() { return m_season->db->db1(); }

    // The lists of the demo and the large trial, for LibreOffice's opinion at the end.
    SecondOpinion m_lo;
    // When non-empty, build adds its form to m_lo under this name; largeTrialPages sets it for
    // exactly one build and clears it right after.
    QString m_keepAs;

    // The result of one build: refused is the document's refusal text, empty when it built; text
    // has CRLF turned into LF; pages and pageTexts come from the form's text object; paged carries
    // the "=== Seite N ===" markers that goldenText splits on.
    struct Built {
        QString refused;
        QString text;
        int pages = 0;
        QStringList pageTexts;
        QString paged;
    };
    // Looks the document up by its registry name and builds it for the given trial on a fresh
    // TPrintForm. An unknown name returns the refusal "unbekannt: <name>" with nothing built, so
    // any test expecting an empty refusal fails and names the document.
    Built build(const QString& name, int trial, const QStringList& options = {})
    {
        const DocumentDef* def = DocumentRegistry::instance().find(name);
        if (!def)
            return {QStringLiteral("unbekannt: ") + name, {}, 0};
        DocumentRequest request;
        request.db = &db();
        request.trialId = trial;
        request.options = options;
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        // Set before build, so anything the document hands to the preview hook is dropped.
        form.showPreview = [](TPrintForm&, bool) {};
        Built b;
        b.refused = def->build(form, request);
        b.text = form.TX.Text();
        // Line endings are unified so the tests can split and search on '\n' alone.
        b.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        b.pages = form.TX.CurrentPages();
        b.pageTexts = form.TX.PageTexts();
        b.paged = ListPages::pagedText(form);
        ListPages::keepPdf(form);
        if (!m_keepAs.isEmpty())
            m_lo.add(m_keepAs, form.TX);
        return b;
    }

    // Runs one bound statement and commits nothing; the callers commit once after all their
    // inserts.
    void run(const QString& sql, const QVariantList& values)
    {
        execBound(db(), sql, values);
    }

    // A trial of `start` with registrations (level, present, sex, breed, points B, C, total, rating).
    struct Reg {
        QString level;
        bool present;
        QString sex, rasse;
        // b, c and tot are stored as PKTB, PKTC and PKTTOT; note goes to NOTETOT.
        double b, c, tot;
        QString note;
    };
    // Inserts event id as a one-day trial that starts and ends on start, then gives registration i
    // to the i-th dog by LFNR and rewrites that dog's sex and breed. regs may hold at most 40
    // entries, because only 40 dog keys are fetched and keys[i] is indexed directly.
    void addTrial(int id, const QDate& start, const QList<Reg>& regs)
    {
        run(QStringLiteral("insert into VERANST (VERANSTID, VTYP, VERANSTALTER, OGNAME, \"START\", ENDE, VERART, VERLEITER) values (?, 'P', 'OG', 'Probe', ?, ?, 5, 0)"),
            {id, start, start});
        QSqlQuery dogs = execBound(db(), QStringLiteral("select first 40 LFNR from HUND where LFNR > 0 order by LFNR"), {});
        QList<int> keys;
        while (dogs.next())
            keys << dogs.value(0).toInt();
        for (int i = 0; i < regs.size(); ++i) {
            const Reg& r = regs[i];
            run(QStringLiteral("update HUND set SEX = ?, RASS = ? where LFNR = ?"), {r.sex, r.rasse, keys[i]});
            // MEID is id*1000+i, for example 50017 for the 18th registration of trial 50; KATNR
            // counts from 1, and section A is always 90. PLATZSORT is 1000 minus the total,
            // zero-padded to six digits so its text order follows its numeric order: a total of
            // 270 gives "000730", and 255 gives "000745".
            run(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, LOSNR, ANWES, EIGENTID, HFUEHRID, JUGENDL, LPRNOTE,"
                               " PKTA, PKTB, PKTC, PKTTOT, NOTETOT, BESTAND, TSB, PLATZSORT) values (?, ?, ?, ?, ?, 0, ?, 0, 0, 0, '', 90, ?, ?, ?, ?, 2, '', ?)"),
                {id * 1000 + i, id, keys[i], r.level, i + 1, r.present ? QStringLiteral("J") : QStringLiteral("N"), r.b, r.c, r.tot, r.note,
                 QStringLiteral("%1").arg(1000 - int(r.tot), 6, 10, QLatin1Char('0'))});
        }
        db().commit();
    }

    // 63 present IGP1 dogs (passed, failed and disqualified ones among them), two absent ones
    // and five present IGP3 dogs, named "Hund 01" … with chip numbers "C-01" …; returns the
    // level of each present dog in that order.
    QStringList addLargeTrial(int id)
    {
        // The large trial runs over two days, 26 and 27 September.
        run(QStringLiteral("insert into VERANST (VERANSTID, VTYP, VERANSTALTER, OGNAME, \"START\", ENDE, VERART, "
                           "VERLEITER) values (?, 'P', 'OG', 'Probe', ?, ?, 5, 0)"),
            { id, QDate(2026, 9, 26), QDate(2026, 9, 27) });
        // Needs at least 70 dogs with LFNR > 0, since keys[i] is read for every i up to 69.
        QSqlQuery dogs
            = execBound(db(), QStringLiteral("select first 70 LFNR from HUND where LFNR > 0 order by LFNR"), {});
        QList<int> keys;
        while (dogs.next())
            keys << dogs.value(0).toInt();
        QStringList levels;
        for (int i = 0; i < 70; ++i) {
            // Indices 63 and 64 are the absent ones; 65 to 69 are the IGP3 dogs.
            const bool present = i < 63 || i >= 65;
            const QString level = i < 65 ? QStringLiteral("IGP1") : QStringLiteral("IGP3");
            // Present dogs are numbered in order of presence, so "Hund 01" to "Hund 68" equal
            // their index in levels plus one. Absent dogs get 90+i, that is 153 and 154; the
            // two-digit field width does not cut these numbers, so they never clash with a present
            // dog's name.
            const int n = present ? int(levels.size()) + 1 : 90 + i;
            if (present)
                levels << level;
            // Ratings follow the index. DI goes where i%11 is 5 (i = 5, 16, 27, 38, 49, 60).
            // Otherwise M goes where i%7 is 3. The rest get SG for odd i and G for even i.
            // Registrations rated M or DI get BESTAND 1 and all others get 2.
            const QString note = i % 11 == 5 ? QStringLiteral("DI")
                : i % 7 == 3                 ? QStringLiteral("M")
                : i % 2                      ? QStringLiteral("SG")
                                             : QStringLiteral("G");
            run(QStringLiteral("update HUND set NAME = ?, CHIP = ?, TATO = '' where LFNR = ?"),
                { QStringLiteral("Hund %1").arg(n, 2, 10, QLatin1Char('0')),
                    QStringLiteral("C-%1").arg(n, 2, 10, QLatin1Char('0')), keys[i] });
            // Section points stay between 70 and 99 and totals between 210 and 279, with no tie
            // between the two. LOSNR equals KATNR. PLATZSORT falls as the index rises, from
            // "001000" at i = 0 to "000931" at i = 69.
            run(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, LOSNR, ANWES, EIGENTID, "
                               "HFUEHRID, JUGENDL, LPRNOTE,"
                               " PKTA, PKTB, PKTC, PKTTOT, NOTETOT, BESTAND, TSB, PLATZSORT) values (?, ?, ?, ?, ?, ?, "
                               "?, 0, 0, 0, '', ?, ?, ?, ?, ?, ?, 'a', ?)"),
                { id * 1000 + i, id, keys[i], level, i + 1, i + 1, present ? QStringLiteral("J") : QStringLiteral("N"),
                    70 + i % 30, 70 + i % 29, 70 + i % 28, 210 + i % 80, note,
                    note == QLatin1String("M") || note == QLatin1String("DI") ? 1 : 2,
                    QStringLiteral("%1").arg(1000 - i % 80, 6, 10, QLatin1Char('0')) });
        }
        db().commit();
        return levels;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Registering every document first lets DocumentRegistry::find see all of them. The fixed
        // clock makes any date the documents take from Clock the same on every run, as the golden
        // files require.
        RegisterAllDocuments();
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    }
    void init()
    {
        m_season = std::make_unique<DemoSeason>();
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    }
    void cleanup()
    {
        // Released in the reverse order of init: the prompter scope first, then the season.
        m_scope.reset();
        m_season.reset();
    }

    // The demo club's judged trial (event 2) and its expert-knowledge registrations.
    void goldenText_data()
    {
        // The row tag names the golden file: each row is compared with "<tag>.txt", so two rows of
        // one document, such as GesSiegerliste and GesSiegerliste_kurz, need different tags.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("TeilnKat") << "TeilnKat" << QStringList();
        QTest::newRow("TeilnLos") << "TeilnLos" << QStringList();
        QTest::newRow("ErgListeLos") << "ErgListeLos" << QStringList();
        QTest::newRow("ErgListeKat") << "ErgListeKat" << QStringList();
        QTest::newRow("GesSiegerliste") << "GesSiegerliste" << QStringList();
        QTest::newRow("GesSiegerliste_kurz") << "GesSiegerliste" << QStringList{QStringLiteral("lang=0"), QStringLiteral("zwischen=1")};
        QTest::newRow("Bestenliste") << "Bestenliste" << QStringList{QStringLiteral("art=1")};
        QTest::newRow("Bestenliste_Stufen") << "Bestenliste" << QStringList{QStringLiteral("art=4"), QStringLiteral("zusammen=0"), QStringLiteral("lang=0")};
        QTest::newRow("KatalogA4") << "KatalogA4" << QStringList();
        QTest::newRow("KatalogA5") << "KatalogA5" << QStringList();
        QTest::newRow("BWListen") << "BWListen" << QStringList();
        QTest::newRow("BWListe1") << "BWListe1" << QStringList();
        QTest::newRow("SKBWListe") << "SKBWListe" << QStringList();
        QTest::newRow("SKTeilnehmerListe") << "SKTeilnehmerListe" << QStringList();
    }
    void goldenText()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        const Built b = build(name, 2, options);
        QCOMPARE(b.refused, QString());
        const QString file = QStringLiteral(VELTO_GOLDEN_DIR "/") + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".txt");
        // With VELTO_UPDATE_GOLDEN set, the current output overwrites the expected file before it
        // is read back, so the comparison below then passes by construction.
        if (qEnvironmentVariableIsSet("VELTO_UPDATE_GOLDEN")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(b.paged.toUtf8());
        }
        QFile in(file);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
        // Page by page: the same lines on a different page are a different list.
        const QStringList expected
            = QString::fromUtf8(in.readAll())
                  .split(QRegularExpression(QStringLiteral("=== Seite \\d+ ===\n")), Qt::SkipEmptyParts);
        // SkipEmptyParts drops the empty piece before the first marker, so index 0 is page 1 on
        // both sides.
        const QStringList got
            = b.paged.split(QRegularExpression(QStringLiteral("=== Seite \\d+ ===\n")), Qt::SkipEmptyParts);
        // Pages are compared up to the shorter count first, so the first differing page is printed
        // in full beside its expectation; only after that does a different page count fail.
        for (int i = 0; i < std::min(expected.size(), got.size()); ++i)
            QVERIFY2(got[i] == expected[i],
                qPrintable(QStringLiteral("Seite %1:\n").arg(i + 1) + got[i] + QStringLiteral("\n--- erwartet ---\n")
                    + expected[i]));
        QCOMPARE(got.size(), expected.size());
        // With no entries given, the faults check looks at the pages alone.
        QVERIFY2(ListPages::faults(b.pageTexts, {}).isEmpty(),
            qPrintable(ListPages::faults(b.pageTexts, {}).join(QLatin1Char('\n'))));
    }

    // Every document of the demo's judged trial, the judge sheets and certificates of every
    // level included, has text on every page.
    void demoTrialHasNoEmptyPage()
    {
        // One form serves every document of the set in turn; its page texts are read right after
        // each build, before the next build uses the same form.
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        form.showPreview = [](TPrintForm&, bool) {};
        QStringList faults;
        // A refusal is recorded as a fault and that document is skipped. All faults are gathered
        // before the single check, so one run reports every failing document.
        for (const BatchItem& item : TrialDocumentSet(db(), form, 2)) {
            const QString refused = DocumentRegistry::instance().find(item.document)->build(form, item.request);
            if (!refused.isEmpty()) {
                faults << item.title + QStringLiteral(": ") + refused;
                continue;
            }
            m_lo.add(QStringLiteral("demo_%1_").arg(m_lo.count()) + item.document, form.TX);
            for (const QString& f : ListPages::faults(form.TX.PageTexts(), {}))
                faults << item.title + QStringLiteral(": ") + f;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A trial with 63 present IGP1 dogs and a few IGP3 ones: every list keeps each entry on one
    // page under the heading of its level and its column headings, and leaves no page empty.
    void largeTrialPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("heading"); // %1: the level
        QTest::addColumn<bool>("chipLine"); // the entry ends with a line holding the chip number
        // Text that precedes the dog's name where an entry begins; empty when the name itself
        // begins it.
        QTest::addColumn<QString>("entryStart");
        // Text that closes an entry; it is passed to the faults check together with entryStart.
        QTest::addColumn<QString>("closing");
        // The least number of pages the list must reach with the 68 present dogs.
        QTest::addColumn<int>("minPages");
        QTest::newRow("winners long") << "GesSiegerliste" << QStringList() << "Prüfungsstufe: %1 " << true << ""
                                      << "" << 2;
        QTest::newRow("winners short") << "GesSiegerliste" << QStringList { QStringLiteral("lang=0") }
                                       << "Prüfungsstufe: %1 " << false << ""
                                       << "" << 2;
        QTest::newRow("results") << "ErgListeKat" << QStringList() << "Kat-Nr.\tPrf.St." << false << ""
                                 << "" << 1;
        QTest::newRow("participants") << "TeilnKat" << QStringList() << "Kat-\tLos-\tHundeführer/in" << true << ""
                                      << "" << 3;
        QTest::newRow("catalog A4") << "KatalogA4" << QStringList() << "\t\t\t%1\n"
                                    << true << "Kat-Nr.\t"
                                    << "Punktzahl:" << 3;
        QTest::newRow("catalog A5") << "KatalogA5" << QStringList() << "\t\t\t%1\n"
                                    << true << "Kat-Nr.\t"
                                    << "Punktzahl:" << 3;
        QTest::newRow("best list") << "Bestenliste" << QStringList { QStringLiteral("art=1") } << "Beste Fährte" << true
                                   << ""
                                   << "" << 2;
    }
    void largeTrialPages()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QString, heading);
        QFETCH(bool, chipLine);
        QFETCH(QString, entryStart);
        QFETCH(QString, closing);
        QFETCH(int, minPages);
        // Each row gets a fresh season from init, so event 60 is inserted only once per database.
        const QStringList levels = addLargeTrial(60);
        // For example, the tag "catalog A4" keeps the form as "large_catalog_A4".
        m_keepAs = QStringLiteral("large_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const Built b = build(name, 60, options);
        m_keepAs.clear();
        QCOMPARE(b.refused, QString());
        QVERIFY2(b.pages >= minPages, qPrintable(QString::number(b.pages)));
        QList<ListPages::Entry> entries;
        // One expected entry per present dog, in the order addLargeTrial numbered them. Index 63
        // is "Hund 64" with chip "C-64", the first IGP3 dog, so under the heading "Prüfungsstufe:
        // %1 " it must stand below "Prüfungsstufe: IGP3 ".
        for (int i = 0; i < levels.size(); ++i) {
            const QString dog = QStringLiteral("Hund %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            const QString chip = QStringLiteral("C-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            // In the catalog a dog's name also stands beside its offspring as the sire's.
            const QString first = entryStart.isEmpty() ? dog : entryStart + dog;
            // An entry ends on its chip line when chipLine is set, and otherwise on the dog's name
            // itself.
            entries << ListPages::Entry { first, chipLine ? chip : dog,
                heading.contains(QLatin1String("%1")) ? heading.arg(levels[i]) : heading };
        }
        const QStringList faults = ListPages::faults(b.pageTexts, entries, entryStart, closing);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // LibreOffice lays the demo trial's documents and the large trial's lists out on as many
    // pages as Velto.
    void listsLaidOutAlikeByLibreOffice()
    {
        // m_lo holds only what earlier slots of this same run added to it.
        VERIFY_SECOND_OPINION(m_lo);
    }

    // What the lists print of the demo's judged trial and the large one: the judges joined
    // by commas, no place for a disqualified or failed dog, no "0" for a section a level does
    // not have, no "()" for a day not given, no comma before a missing studbook number.
    void listTextsOfTheirRows()
    {
        // No line of the demo's winners list may show two zero sections side by side.
        const Built demo = build(QStringLiteral("GesSiegerliste"), 2);
        for (const QString& line : demo.text.split(QLatin1Char('\n')))
            QVERIFY2(!line.contains(QStringLiteral("\t0\t0\t")), qPrintable(line));
        QVERIFY(!build(QStringLiteral("BWListen"), 2).text.contains(QStringLiteral("()")));

        addLargeTrial(60);
        // "Hund 02" (i = 1, present) loses its studbook number; the participants' catalog built at
        // the end must then print no comma after the empty field.
        execBound(db(), QStringLiteral("update HUND set ZBNR = '' where NAME = 'Hund 02'"), {});
        // The first three named addresses above key 10 become judges A, B and C in that order. The
        // list must name them after "Leistungsrichter: ", joined by ", ", with the line ending
        // after them.
        QSqlQuery j = execBound(db(),
            QStringLiteral("select first 3 ADNR, trim(VNAM) || ' ' || trim(NNAM) from ADR where ADNR > 10 and NNAM <> "
                           "'' order by ADNR"),
            {});
        QVariantList keys;
        QStringList judges;
        while (j.next()) {
            keys << j.value(0);
            judges << j.value(1).toString();
        }
        QCOMPARE(judges.size(), 3);
        execBound(db(),
            QStringLiteral("update VERANST set RICHTERA = ?, RICHTERB = ?, RICHTERC = ? where VERANSTID = 60"), keys);
        const Built long60 = build(QStringLiteral("GesSiegerliste"), 60);
        QVERIFY2(long60.text.contains(
                     QStringLiteral("Leistungsrichter: ") + judges.join(QStringLiteral(", ")) + QLatin1Char('\n')),
            qPrintable(long60.text.left(300)));
        // These are the dogs that must get no place: present ones rated DI or marked BESTAND 1.
        // The DI dogs alone are i = 5, 16, 27, 38, 49 and 60, so more than five are found.
        QSqlQuery out = execBound(db(),
            QStringLiteral("select h.NAME from MELDERG m join HUND h on h.LFNR = m.HUNDID where m.VERANID = 60"
                           " and m.ANWES = 'J' and (m.NOTETOT = 'DI' or m.BESTAND = 1)"),
            {});
        QStringList unplaced;
        while (out.next())
            unplaced << out.value(0).toString().trimmed();
        QVERIFY(unplaced.size() > 5);
        const Built large = build(QStringLiteral("GesSiegerliste"), 60, { QStringLiteral("lang=0") });
        // In the short winners list, any line that names an unplaced dog between tabs must begin
        // with a tab, which means its place column is empty.
        for (const QString& line : large.text.split(QLatin1Char('\n')))
            for (const QString& dog : unplaced)
                if (line.contains(QLatin1Char('\t') + dog + QLatin1Char('\t')))
                    QVERIFY2(line.startsWith(QLatin1Char('\t')), qPrintable(line));
        const Built teiln = build(QStringLiteral("TeilnKat"), 60);
        QVERIFY2(!teiln.text.contains(QStringLiteral("\t, ")), qPrintable(teiln.text));
    }

    // The demo trial as a club would expect it: entrants without titles above their level,
    // every judged IGP dog with its character assessment, a time plan without gaps.
    void demoTrialIsPlausible()
    {
        // Queries without a VERANID condition count over the whole demo database, not just one
        // event.
        auto count = [this](const QString& sql) { return scalarBound(db(), sql, {}).toInt(); };
        // Firebird's "containing" is a substring match, so any ABKZ that holds "IGP" anywhere
        // counts.
        QCOMPARE(count(QStringLiteral("select count(*) from MELDERG m join HUND h on h.LFNR = m.HUNDID where m.PRSTUFE "
                                      "= 'BH' and h.ABKZ containing 'IGP'")),
            0);
        QVERIFY(count(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and PRSTUFE starting with 'IGP'"))
            > 0);
        // A null TSB counts as blank through coalesce, just like one that is empty after trimming.
        QCOMPARE(count(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and PRSTUFE starting with 'IGP' "
                                      "and coalesce(trim(TSB), '') = ''")),
            0);
        // Every TAGPOS row needs all three day fields and all three time fields filled; null and
        // empty fail alike.
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from TAGPOS where coalesce(POS1TAG, '') = '' or coalesce(POS2TAG, '') = '' or "
                     "coalesce(POS3TAG, '') = ''"
                     " or coalesce(POS1ZEIT, '') = '' or coalesce(POS2ZEIT, '') = '' or coalesce(POS3ZEIT, '') = ''")),
            0);
    }

    void refusesWithoutRegistrations()
    {
        // The planned spring trial has no registrations yet.
        const Built b = build(QStringLiteral("TeilnKat"), 4);
        // Trial 4 and trial 999 draw two different refusal texts.
        QCOMPARE(b.refused, QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen"));
        QCOMPARE(build(QStringLiteral("BWListen"), 999).refused, QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen"));
    }

    void evaluationListNinePerPage()
    {
        // 18 present participants: two full pages after the cover, headed "Seite 2" and "Seite 3";
        // a level with one participant and an absent one change nothing of that.
        QList<Reg> regs;
        // The 17 IGP1 totals fall from 250 to 234, so no two are equal and no place is shared. Sex
        // alternates, and every third dog (i%3 == 0) is HOV.
        for (int i = 0; i < 17; ++i)
            regs << Reg{QStringLiteral("IGP1"), true, i % 2 ? QStringLiteral("R") : QStringLiteral("H"), i % 3 ? QStringLiteral("DSH") : QStringLiteral("HOV"),
                        80, 80, 250.0 - i, QStringLiteral("G")};
        regs << Reg{QStringLiteral("IGP3"), true, QStringLiteral("R"), QStringLiteral("DSH"), 90, 90, 270, QStringLiteral("SG")};
        regs << Reg{QStringLiteral("IFH1"), false, QStringLiteral("R"), QStringLiteral("DSH"), 0, 0, 0, QString()};
        addTrial(50, QDate(2026, 5, 2), regs);
        const Built b = build(QStringLiteral("BWListen"), 50);
        QCOMPARE(b.refused, QString());
        // Eighteen present entries at nine per page make two pages; with the cover that gives 3.
        // The absent IFH1 entry and the lone IGP3 one add no page.
        QCOMPARE(b.pages, 3);
        QVERIFY(b.text.contains(QStringLiteral("Seite 2")));
        QVERIFY(b.text.contains(QStringLiteral("Seite 3")));
        QVERIFY(!b.text.contains(QStringLiteral("Seite 4")));
        QVERIFY(!b.text.contains(QLatin1Char('&')));
        const Built cover = build(QStringLiteral("BWListe1"), 50);
        QCOMPARE(cover.pages, 1);
        // Winners: the absent level gets no block.
        const Built w = build(QStringLiteral("GesSiegerliste"), 50);
        QVERIFY(w.text.contains(QStringLiteral("Prüfungsstufe: IGP3")));
        QVERIFY(!w.text.contains(QStringLiteral("Prüfungsstufe: IFH1")));
    }

    void sharedPlaces()
    {
        // Equal B, C and total points share a place; the next one shows its running number.
        addTrial(51, QDate(2026, 5, 2),
                 {{QStringLiteral("IGP1"), true, QStringLiteral("R"), QStringLiteral("DSH"), 90, 90, 270, QStringLiteral("SG")},
                  {QStringLiteral("IGP1"), true, QStringLiteral("H"), QStringLiteral("DSH"), 90, 90, 270, QStringLiteral("SG")},
                  {QStringLiteral("IGP1"), true, QStringLiteral("R"), QStringLiteral("DSH"), 80, 85, 255, QStringLiteral("SG")}});
        // The first two dogs tie on B 90, C 90 and total 270, so they share place 1 and the second
        // prints an empty place. The third dog, with 80, 85 and 255, shows 3, its running number,
        // not 2.
        const Built w = build(QStringLiteral("GesSiegerliste"), 51, {QStringLiteral("lang=0")});
        QStringList places;
        // Rows holding 90 or 80 between tabs are taken as the three dogs' rows, and the place is
        // the text before the first tab.
        for (const QString& line : w.text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("\t90\t")) || line.contains(QLatin1String("\t80\t")))
                places << line.section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(places, (QStringList{QStringLiteral("1"), QString(), QStringLiteral("3")}));
    }

    void statisticsGroups_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("group");
        const QDate y2015(2015, 6, 1), y2020(2020, 6, 1), y2010(2010, 6, 1);
        // The same level can fall into a different group depending on the start date: HGH gives 9
        // in 2020 but 12 in 2010.
        QTest::newRow("BH-SK in BH") << "BH-SK" << y2020 << 6;
        QTest::newRow("BH-AM in BH") << "BH-AM" << y2020 << 6;
        QTest::newRow("IPO-FH 2015 andere") << "IPO-FH" << y2015 << 10;
        QTest::newRow("IPO V 2015") << "IPO V" << y2015 << 3;
        QTest::newRow("IGP-ZTP 2020 andere") << "IGP-ZTP" << y2020 << 10;
        QTest::newRow("QZAD in AD") << "QZAD" << y2020 << 8;
        QTest::newRow("RH2 in RH") << "RH2" << y2020 << 7;
        QTest::newRow("HGH 2020") << "HGH" << y2020 << 9;
        QTest::newRow("HGH 2010 andere") << "HGH" << y2010 << 12;
        QTest::newRow("SchH3 2010") << "SchH3" << y2010 << 3;
    }
    void statisticsGroups()
    {
        QFETCH(QString, level);
        QFETCH(QDate, start);
        QFETCH(int, group);
        QCOMPARE(EvaluationList::statGroup(level, start), group);
    }

    void coverByDate()
    {
        // Each switch is pinned on both sides. The cover template changes on 1 January 2012 and
        // again by 1 January 2019; the page part stays "2012" through 31 December 2018 and becomes
        // "2019" the next day.
        QCOMPARE(EvaluationList::coverTemplate(QDate(2011, 12, 31)), QStringLiteral("BEWLISTE"));
        QCOMPARE(EvaluationList::coverTemplate(QDate(2012, 1, 1)), QStringLiteral("BEWLISTE_2012"));
        QCOMPARE(EvaluationList::coverTemplate(QDate(2019, 1, 1)), QStringLiteral("BEWLISTE_2019"));
        QCOMPARE(EvaluationList::pagePart(QDate(2011, 12, 31)), QStringLiteral("2004"));
        QCOMPARE(EvaluationList::pagePart(QDate(2018, 12, 31)), QStringLiteral("2012"));
        QCOMPARE(EvaluationList::pagePart(QDate(2019, 1, 1)), QStringLiteral("2019"));
    }
};

QTEST_MAIN(TestTrialLists)
#include "tst_triallists.moc"
