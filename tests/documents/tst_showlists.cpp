/*
 * Checks the show lists, catalogs and winners lists against a fixture that initTestCase writes
 * into a test database copy and commits before any test runs. The fixture holds a small show 7001
 * and a show 7002 of 63 dogs. buildInto looks a document up in the registry, builds it with a
 * preview hook that only records the call, and returns refusal text; build runs it for show 7001
 * and turns the form into paged text. largeShowPages and demoShowsHaveNoEmptyPage also add each
 * laid-out form to m_lo, which listsLaidOutAlikeByLibreOffice checks afterwards, so it depends on
 * Qt Test running slots in declaration order.
 */
#include "ListPages.h"
#include "SecondOpinion.h"
#include "builder/DemoShows.h"
#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "documents/lists/DocumentBatch.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// A small fixed show: two classes, three dogs, one absent and disqualified.
class TestShowLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_copy;
    // Opened from m_copy and used by every helper; members are destroyed in reverse order, so this
    // goes before the database copy it came from.
    std::unique_ptr<TdbForm> m_db;
    // The demo's and the large show's lists, for LibreOffice's opinion at the end.
    SecondOpinion m_lo;

    // Prepares and runs one statement on the first connection with positional values; no result is
    // read, and nothing is committed until initTestCase commits at its end.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
    }

    // Builds a document of a show; empty when it was built and shown, else why not.
    QString buildInto(TPrintForm& form, const QString& name, int show)
    {
        const DocumentDef* def = DocumentRegistry::instance().find(name);
        if (!def)
            return QStringLiteral("unknown");
        bool shown = false;
        // Replaces whatever preview handler the form has with one that only records that the build
        // reached it, leaving the filled form for the caller to inspect.
        form.showPreview = [&shown](TPrintForm&, bool) { shown = true; };
        DocumentRequest request;
        request.db = &m_db->db1();
        request.showId = show;
        const QString refused = def->build(form, request);
        // A refusal text always wins; with no refusal, the build only counts when the preview was
        // reached. For example an empty refusal with shown still false returns "nicht gezeigt".
        return !refused.isEmpty() || shown ? refused : QStringLiteral("nicht gezeigt");
    }

    // The built document page by page (see ListPages::pagedText).
    QString build(const QString& name)
    {
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        // Always the small show, so the golden files reflect its three registrations and two
        // classes.
        const QString refused = buildInto(form, name, 7001);
        if (!refused.isEmpty())
            return QStringLiteral("refused: ") + refused;
        return ListPages::pagedText(form);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
        // Done before any test looks a document up, since buildInto returns "unknown" for a name
        // find() does not return.
        RegisterAllDocuments();
        // Only number, names, country and city vary; the second address, the judge of every class
        // below, leaves country and city empty.
        const QString adr = QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                                           " values (?, 0, 0, '', ?, ?, ?, '50667', ?, 'Weg', '1', '', 2)");
        exec(adr, {1000000001, QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("D"), QStringLiteral("Köln")});
        exec(adr, {1000000002, QStringLiteral("Richter"), QStringLiteral("Otto"), QString(), QString()});
        // Membership for the first address, who is the owner (ZADR) of every dog and the EIGENTID
        // of every registration.
        exec(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (1000000001, 'SV', '4711', 0, 0, 2)"));
        const QString hund = QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, STAT, HAAR)"
                                            " values (?, ?, ?, ?, ?, ?, 'DSH', ?, ?, ?, ?, ?, 1000000001, 2, 'st')");
        exec(hund, {1000000010, QStringLiteral("SZ 10"), QStringLiteral("Arko vom Feld"), QStringLiteral("R"), QString(), QString(), QString(),
                    QStringLiteral("IGP3"), QDate(2018, 1, 1), 9999999, 8888888});
        exec(hund, {1000000011, QStringLiteral("SZ 11"), QStringLiteral("Bella vom Feld"), QStringLiteral("H"), QString(), QString(), QString(),
                    QStringLiteral("IGP2"), QDate(2018, 1, 1), 9999999, 8888888});
        // The three show dogs have the two dogs above as PAPA and MAMA; Cito has a tattoo and no
        // chip, Dago and Eva a chip and no tattoo.
        exec(hund, {1000000020, QStringLiteral("SZ 20"), QStringLiteral("Cito vom Bach"), QStringLiteral("R"), QStringLiteral("T20"), QString(),
                    QStringLiteral("(*)"), QStringLiteral("BH"), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(hund, {1000000021, QStringLiteral("SZ 21"), QStringLiteral("Dago vom Bach"), QStringLiteral("R"), QString(), QStringLiteral("C21"),
                    QStringLiteral("2"), QString(), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(hund, {1000000022, QStringLiteral("SZ 22"), QStringLiteral("Eva vom Bach"), QStringLiteral("H"), QString(), QStringLiteral("C22"),
                    QString(), QString(), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
                            " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
                            " values (7001, 'Herbstschau', 'S', 'OG', 0, 0, 'Bachtal', '2025-10-04', '2025-10-05', 'Bachtal', '', 1, 0, 0, 0, 0)"));
        // The classes' last value is KATALOFFSET, 1 for males and 100 for females, matching the
        // catalog numbers given below (Eva gets 100).
        const QString klasse = QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR,"
                                              " TYP, AKTIVE) values (?, ?, 7001, ?, 1000000002, ?, 0, 'S', '1')");
        exec(klasse, {7001, 1, QStringLiteral("GHK-Rüden"), 1});
        exec(klasse, {7002, 2, QStringLiteral("GHK-Hündinnen"), 100});
        // Per registration only id, dog, class, catalog number, PLATZ, ANWES and NOTE vary.
        const QString meld = QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, EINGDAT, MELDGEB, BEZ, ANWES,"
                                            " EIGENTID, MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO)"
                                            " values (?, 7001, ?, ?, ?, ?, null, 0, 1, ?, 1000000001, 0, 0, 0, 0, ?, '')");
        exec(meld, {7001, 1000000020, QStringLiteral("GHK-Rüden"), 1, 1, QStringLiteral("J"), QStringLiteral("V")});
        // Dago is absent (ANWES "N") with PLATZ 0 and note "DI".
        exec(meld, {7002, 1000000021, QStringLiteral("GHK-Rüden"), 2, 0, QStringLiteral("N"), QStringLiteral("DI")});
        exec(meld, {7003, 1000000022, QStringLiteral("GHK-Hündinnen"), 100, 1, QStringLiteral("J"), QStringLiteral("SG")});

        // A large show: 60 males in one class and three females, "Schauhund 01" … with chip
        // numbers "S-01" …
        exec(QStringLiteral(
            "insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
            " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
            " values (7002, 'Landesschau', 'S', 'OG', 0, 0, 'Bachtal', '2025-10-11', '2025-10-11', 'Bachtal', '', 1, "
            "0, 0, 1, 0)"));
        // Reuses the class statement for show 7002 by rewriting the one values fragment that
        // carries the show id, so only VERANID changes.
        exec(QString(klasse).replace(QStringLiteral("7001, ?, 1000000002"), QStringLiteral("7002, ?, 1000000002")),
            { 7003, 1, QStringLiteral("GHK-Rüden"), 1 });
        exec(QString(klasse).replace(QStringLiteral("7001, ?, 1000000002"), QStringLiteral("7002, ?, 1000000002")),
            { 7004, 2, QStringLiteral("GHK-Hündinnen"), 100 });
        // Dogs 1 to 60 are males in one class; 61 to 63 are females with catalog numbers 101 to
        // 103.
        for (int i = 1; i <= 63; ++i) {
            const bool male = i <= 60;
            exec(hund,
                { 1000000100 + i, QStringLiteral("SZ 1%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("Schauhund %1").arg(i, 2, 10, QLatin1Char('0')),
                    male ? QStringLiteral("R") : QStringLiteral("H"), QString(),
                    QStringLiteral("S-%1").arg(i, 2, 10, QLatin1Char('0')), QString(), QString(), QDate(2022, 3, 4),
                    1000000010, 1000000011 });
            // The i % 13 test comes first, so i = 7, 20, 33, 46 and 59 get "DI" even where the
            // range would give another note; otherwise 1 to 10 get "V", 11 to 40 "SG", the rest
            // "G".
            const QString note = i % 13 == 7 ? QStringLiteral("DI")
                : i <= 10                    ? QStringLiteral("V")
                : i <= 40                    ? QStringLiteral("SG")
                                             : QStringLiteral("G");
            // Rewrites the show id in the registration statement; PLATZ is 0 for "DI", the dog's
            // number for males and 1 to 3 for the females, and every dog is present.
            exec(QString(meld).replace(QStringLiteral("?, 7001, ?"), QStringLiteral("?, 7002, ?")),
                { 7100 + i, 1000000100 + i, male ? QStringLiteral("GHK-Rüden") : QStringLiteral("GHK-Hündinnen"),
                    male ? i : 100 + i - 60,
                    note == QLatin1String("DI") ? 0
                        : male                  ? i
                                                : i - 60,
                    QStringLiteral("J"), note });
        }
        // One commit after all inserts; the tests build from this committed data, and
        // demoShowsHaveNoEmptyPage commits its own additions the same way.
        m_db->db1().commit();
    }

    // A class of 60 on every show list: each entry whole on one page, the class heading (and
    // with it the column headings) above it on every page, and no empty page.
    void largeShowPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chipLine"); // the entry's last line holds the chip number
        QTest::addColumn<QString>("entryStart");
        QTest::addColumn<QString>("closing");
        QTest::newRow("participants") << QStringLiteral("Teilnehmerliste_Schau") << true << QString() << QString();
        QTest::newRow("attendance") << QStringLiteral("Anwesenheitsliste_Schau") << true << QString() << QString();
        // Only the catalog rows give an entry start and a closing text; the other rows pass empty
        // strings to ListPages::faults.
        QTest::newRow("catalog A4") << QStringLiteral("Katalog_Schau") << false << QStringLiteral("ID-Nr. ")
                                    << QStringLiteral("HF: ");
        QTest::newRow("catalog A5") << QStringLiteral("Katalog_Schau_DinA5") << false << QStringLiteral("ID-Nr. ")
                                    << QStringLiteral("HF: ");
        QTest::newRow("winners long") << QStringLiteral("Siegerliste_Schau") << true << QString() << QString();
        QTest::newRow("winners short") << QStringLiteral("Siegerliste_Schau_kurz") << false << QString() << QString();
    }
    void largeShowPages()
    {
        QFETCH(QString, name);
        QFETCH(bool, chipLine);
        QFETCH(QString, entryStart);
        QFETCH(QString, closing);
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        // Show 7002, the large one; an empty result means it built and reached the preview.
        QCOMPARE(buildInto(form, name, 7002), QString());
        ListPages::keepPdf(form);
        // The "large_" prefix keeps these forms apart from the demo documents added to the same
        // m_lo.
        m_lo.add(QStringLiteral("large_") + name, form.TX);
        const QStringList pages = form.TX.PageTexts();
        // The page count is printed on failure; with 60 entries in one class the list has to break
        // across several pages for the heading checks to mean anything.
        QVERIFY2(pages.size() > 2, qPrintable(QString::number(pages.size())));
        QList<ListPages::Entry> entries;
        for (int i = 1; i <= 63; ++i) {
            const QString dog = QStringLiteral("Schauhund %1").arg(i, 2, 10, QLatin1Char('0'));
            const QString chip = QStringLiteral("S-%1").arg(i, 2, 10, QLatin1Char('0'));
            // Names and chips are formatted exactly as in initTestCase, in the same order 1 to 63,
            // including the "DI" dogs; the second field is the chip only where the entry's last
            // line holds it.
            entries << ListPages::Entry { dog, chipLine ? chip : dog,
                i <= 60 ? QStringLiteral("GHK-Rüden") : QStringLiteral("GHK-Hündinnen") };
        }
        const QStringList faults = ListPages::faults(pages, entries, entryStart, closing);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every document of the demo's two shows, the evaluation cards of every class included, has
    // text on every page.
    void demoShowsHaveNoEmptyPage()
    {
        // A fixed date keeps the generated demo shows the same on every run; the commit makes them
        // part of the data the registry's documents read.
        GenerateDemoShows(m_db->db1(), QDate(2026, 12, 1));
        m_db->db1().commit();
        QStringList faults;
        // Every show but the two fixture shows is a demo show, and exactly two are expected.
        QSqlQuery shows = execBound(
            m_db->db1(), QStringLiteral("select VERANSTID from SCHAU where VERANSTID not in (7001, 7002)"), {});
        QList<int> ids;
        while (shows.next())
            ids << shows.value(0).toInt();
        QCOMPARE(ids.size(), 2);
        for (int id : ids) {
            TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
            // One form is reused for every document of the show, its preview hook reset each time.
            for (const BatchItem& item : ShowDocumentSet(m_db->db1(), form, id)) {
                form.showPreview = [](TPrintForm&, bool) {};
                const QString refused = DocumentRegistry::instance().find(item.document)->build(form, item.request);
                if (!refused.isEmpty()) {
                    faults << item.title + QStringLiteral(": ") + refused;
                    continue;
                }
                // An empty entry list limits the check to what ListPages::faults tests per page,
                // here that no page is empty.
                for (const QString& f : ListPages::faults(form.TX.PageTexts(), {}))
                    faults << QString::number(id) + QLatin1Char(' ') + item.title + QStringLiteral(": ") + f;
                // The running count keeps names unique when both shows have the same document;
                // with six forms already in m_lo the next name starts "demo_6_".
                m_lo.add(QStringLiteral("demo_%1_").arg(m_lo.count()) + item.document, form.TX);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // LibreOffice lays the demo shows' documents and the large show's lists out on as many
    // pages as Velto.
    void listsLaidOutAlikeByLibreOffice()
    {
        // Runs after the two slots above have filled m_lo.
        VERIFY_SECOND_OPINION(m_lo);
    }

    void goldenText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("participants") << QStringLiteral("Teilnehmerliste_Schau");
        QTest::newRow("attendance") << QStringLiteral("Anwesenheitsliste_Schau");
        QTest::newRow("catalog A4") << QStringLiteral("Katalog_Schau");
        QTest::newRow("catalog A5") << QStringLiteral("Katalog_Schau_DinA5");
        QTest::newRow("winners long") << QStringLiteral("Siegerliste_Schau");
        QTest::newRow("winners short") << QStringLiteral("Siegerliste_Schau_kurz");
    }
    void goldenText()
    {
        QFETCH(QString, name);
        // Built for show 7001 through build, so a refusal shows up as text and fails the
        // comparison below.
        const QString text = build(name);
        // The golden files hold the text page by page, one line per list line.
        QFile file(QStringLiteral(VELTO_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
        // With the variable set the file is rewritten from the current output and nothing is
        // compared.
        if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            return;
        }
        // A missing golden file fails with its file name.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Compared in full, including line breaks and page separators as ListPages::pagedText
        // writes them.
        QCOMPARE(text, QString::fromUtf8(file.readAll()));
    }
};

QTEST_MAIN(TestShowLists)
#include "tst_showlists.moc"
