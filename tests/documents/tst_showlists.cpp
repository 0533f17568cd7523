#include "data/DbConnection.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// A small fixed show: two classes, three dogs, one absent and disqualified.
class TestShowLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
    }

    // The text the builder appended to the template, lines joined by "|".
    QString build(const QString& name)
    {
        const DocumentDef* def = DocumentRegistry::instance().find(name);
        if (!def)
            return QStringLiteral("unknown");
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        bool shown = false;
        form.showPreview = [&shown](TPrintForm&, bool) { shown = true; };
        DocumentRequest request;
        request.db = &m_db->db1();
        request.showId = 7001;
        const QString refused = def->build(form, request);
        if (!refused.isEmpty() || !shown)
            return QStringLiteral("refused: ") + refused;
        QString text = form.TX.Text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const int from = text.indexOf(QStringLiteral("Herbstschau"));
        const int cls = text.indexOf(QStringLiteral("GHK-"));
        return text.mid(qMax(0, qMin(from < 0 ? cls : from, cls))).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QChar(0x2029), QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
        RegisterAllDocuments();
        const QString adr = QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                                           " values (?, 0, 0, '', ?, ?, ?, '50667', ?, 'Weg', '1', '', 2)");
        exec(adr, {1000000001, QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("D"), QStringLiteral("Köln")});
        exec(adr, {1000000002, QStringLiteral("Richter"), QStringLiteral("Otto"), QString(), QString()});
        exec(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, OGNR, LGNR, STAT) values (1000000001, 'SV', '4711', 0, 0, 2)"));
        const QString hund = QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, STAT, HAAR)"
                                            " values (?, ?, ?, ?, ?, ?, 'DSH', ?, ?, ?, ?, ?, 1000000001, 2, 'st')");
        exec(hund, {1000000010, QStringLiteral("SZ 10"), QStringLiteral("Arko vom Feld"), QStringLiteral("R"), QString(), QString(), QString(),
                    QStringLiteral("IGP3"), QDate(2018, 1, 1), 9999999, 8888888});
        exec(hund, {1000000011, QStringLiteral("SZ 11"), QStringLiteral("Bella vom Feld"), QStringLiteral("H"), QString(), QString(), QString(),
                    QStringLiteral("IGP2"), QDate(2018, 1, 1), 9999999, 8888888});
        exec(hund, {1000000020, QStringLiteral("SZ 20"), QStringLiteral("Cito vom Bach"), QStringLiteral("R"), QStringLiteral("T20"), QString(),
                    QStringLiteral("(*)"), QStringLiteral("BH"), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(hund, {1000000021, QStringLiteral("SZ 21"), QStringLiteral("Dago vom Bach"), QStringLiteral("R"), QString(), QStringLiteral("C21"),
                    QStringLiteral("2"), QString(), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(hund, {1000000022, QStringLiteral("SZ 22"), QStringLiteral("Eva vom Bach"), QStringLiteral("H"), QString(), QStringLiteral("C22"),
                    QString(), QString(), QDate(2022, 3, 4), 1000000010, 1000000011});
        exec(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
                            " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
                            " values (7001, 'Herbstschau', 'S', 'OG', 0, 0, 'Bachtal', '2025-10-04', '2025-10-05', 'Bachtal', '', 1, 0, 0, 0, 0)"));
        const QString klasse = QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR,"
                                              " TYP, AKTIVE) values (?, ?, 7001, ?, 1000000002, ?, 0, 'S', '1')");
        exec(klasse, {7001, 1, QStringLiteral("GHK-Rüden"), 1});
        exec(klasse, {7002, 2, QStringLiteral("GHK-Hündinnen"), 100});
        const QString meld = QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, EINGDAT, MELDGEB, BEZ, ANWES,"
                                            " EIGENTID, MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO)"
                                            " values (?, 7001, ?, ?, ?, ?, null, 0, 1, ?, 1000000001, 0, 0, 0, 0, ?, '')");
        exec(meld, {7001, 1000000020, QStringLiteral("GHK-Rüden"), 1, 1, QStringLiteral("J"), QStringLiteral("V")});
        exec(meld, {7002, 1000000021, QStringLiteral("GHK-Rüden"), 2, 0, QStringLiteral("N"), QStringLiteral("DI")});
        exec(meld, {7003, 1000000022, QStringLiteral("GHK-Hündinnen"), 100, 1, QStringLiteral("J"), QStringLiteral("SG")});
        m_db->db1().commit();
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
        const QString text = build(name);
        // The golden files hold the text as the lists write it, one line per list line.
        QFile file(QStringLiteral(VELTO_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
        if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.split(QLatin1Char('|')).join(QLatin1Char('\n')).toUtf8());
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QCOMPARE(text, QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).join(QLatin1Char('|')));
    }
};

QTEST_MAIN(TestShowLists)
#include "tst_showlists.moc"
