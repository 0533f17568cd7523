/*
 * Checks the results export of a trial and a show against checked-in files: the head-office text
 * file, the semicolon-separated CSV list, the consistency findings, the Windows-1252 conversion,
 * failed reads and uncreatable files, and the headless admin export. initTestCase copies the test
 * database once and fills it through insertEvents, so every slot reads the same kTrial and kShow
 * rows; slots that need a broken or separate database open their own TestDatabase. load wraps
 * LoadExportData and overwrites both version fields with the values the golden files hold.
 */
#include "ExportFixture.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>
#include <functional>

namespace {

// The version fields come from the build and the database; the golden files fix them.
ExportData load(DbConnection& db, ExportArt art, int key)
{
    ExportData data = LoadExportData(db, art, key);
    data.version = QStringLiteral("2020.13.0.1");
    data.dbVersion = QStringLiteral("2026.01");
    return data;
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private:
    // m_db is opened from this copy; as members they are destroyed in reverse order, m_db first.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    DbConnection& db() { return m_db->db1(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
        // The events are inserted once for the whole run. Slots that alter data do so on copies of
        // ExportData, or on a database of their own, never on this one.
        insertEvents(db());
    }

    void goldenFiles_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("qz");
        QTest::addColumn<QString>("expected");
        // qz true writes the head-office text and false writes the CSV list; expected is the
        // fixture file to compare against.
        QTest::newRow("trial head office") << int(ExportArt::Pruefung) << true << "trial_qz.txt";
        QTest::newRow("trial list") << int(ExportArt::Pruefung) << false << "trial_list.csv";
        QTest::newRow("show head office") << int(ExportArt::Schau) << true << "show_qz.txt";
        QTest::newRow("show list") << int(ExportArt::Schau) << false << "show_list.csv";
    }
    void goldenFiles()
    {
        QFETCH(int, art);
        QFETCH(bool, qz);
        QFETCH(QString, expected);
        const ExportArt a = ExportArt(art);
        const ExportData data = load(db(), a, a == ExportArt::Pruefung ? kTrial : kShow);
        const QByteArray got = qz ? WriteQZExport(data) : WriteCsvExport(data);
        const QByteArray want = fixture(expected);
        QVERIFY(!want.isEmpty());
        // On a mismatch, both sides are split on '\n' and compared line by line up to the longer
        // side, with value() giving an empty line past either end. The first failing line is
        // reported, numbered from 1.
        if (got != want) {
            const QList<QByteArray> g = got.split('\n'), w = want.split('\n');
            for (int i = 0; i < qMax(g.size(), w.size()); ++i)
                QVERIFY2(g.value(i) == w.value(i), qPrintable(QStringLiteral("line %1:\n got  %2\n want %3")
                                                                  .arg(i + 1)
                                                                  .arg(QString::fromLatin1(g.value(i)), QString::fromLatin1(w.value(i)))));
        }
    }

    // Without an event the head-office file has its frame and end, the list its header only.
    void withoutEvent()
    {
        // Key 0 loads no event; both writers must still produce their fixed frame.
        const ExportData none = load(db(), ExportArt::Schau, 0);
        QVERIFY(!none.hasEvent);
        const QByteArray qz = WriteQZExport(none);
        QVERIFY(qz.endsWith("[Trennzeichen]|\r\n//\r\n[Ende]\r\n"));
        QVERIFY(!qz.contains("[Schau]"));
        const QByteArray list = WriteCsvExport(none);
        // The list begins with the UTF-8 byte order mark and the header, and its only CRLF is the
        // header line's own.
        QVERIFY(list.startsWith("\xef\xbb\xbfKlasse;Katnr;Hstat;"));
        QCOMPARE(list.count("\r\n"), 1);
    }

    void windows1252()
    {
        // Ω has no Windows-1252 byte of its own and no Latin letter to fall back on, so it becomes
        // "?".
        QCOMPARE(ToWindows1252(QStringLiteral("Aä€„–ßΩ")), QByteArray("A\xe4\x80\x84\x96\xdf?"));
        // Letters the code page lacks become the nearest Latin ones, not "?"; one character
        // outside the basic plane is one "?".
        QCOMPARE(ToWindows1252(QStringLiteral("Jiří Dvořák, Łukasz Wałęsa, Ștefan Đorđević, İlkay, Ωmega ")
                               + QString::fromUcs4(U"\U0001F415")),
                 QByteArray("Jir\xed Dvor\xe1k, Lukasz Walesa, Stefan Dordevic, Ilkay, ?mega ?"));
    }

    // Names the head-office file cannot carry are listed before sending with what it carries
    // instead; the list file keeps them as they are.
    void lettersOutsideTheCodePage()
    {
        // The second person of the first show record is renamed; the QVERIFY before it guards both
        // indexes.
        ExportData show = load(db(), ExportArt::Schau, kShow);
        QVERIFY(!show.records.isEmpty() && show.records[0].persons.size() > 1);
        show.records[0].persons[1].vorname = QStringLiteral("Jiří");
        show.records[0].persons[1].nachname = QStringLiteral("Dvořák");
        const QStringList found = CheckExportData(db(), show);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.at(0).contains(QStringLiteral("„Jiří Dvořák“ steht in der Datei für die Hauptgeschäftsstelle als „Jirí Dvorák“")),
                 qPrintable(found.at(0)));
        // The head-office file holds the converted surname, while the CSV, UTF-8 with its byte
        // order mark, keeps the original letters.
        QVERIFY(WriteQZExport(show).contains("Dvor\xe1k"));
        const QByteArray csv = WriteCsvExport(show);
        QVERIFY(csv.startsWith("\xef\xbb\xbf"));
        QVERIFY(QString::fromUtf8(csv).contains(QStringLiteral("Dvořák")));
    }

    // A read that fails half-way leaves no file that looks finished, and an earlier file of that
    // name as it was; a file that cannot be created is reported.
    void failedReadLeavesNoFile()
    {
        // A database of its own, so dropping MTG leaves the copy shared by the other slots intact.
        TestDatabase other;
        auto broken = other.openDbForm();
        insertEvents(broken->db1());
        // The membership look-up runs per person, after the first registrations are read.
        broken->db1().exec(QStringLiteral("drop table MTG"));
        broken->db1().commit();

        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("QZVeltoPrf_Exp.txt"));
        // For a new path the call returns a message, and the path must not exist afterwards.
        QVERIFY(!CreateQZExport(broken->db1(), ExportArt::Pruefung, kTrial, fresh, true).isEmpty());
        QVERIFY(!QFile::exists(fresh));

        // An older file of the same name must come through byte for byte. The directory must then
        // hold only that file, hidden files included, so nothing half-written is left beside it.
        const QString earlier = dir.filePath(QStringLiteral("QZVeltoSchau_Exp.txt"));
        QFile e(earlier);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.write("earlier export\r\n[Ende]\r\n");
        e.close();
        QVERIFY(!CreateQZExport(broken->db1(), ExportArt::Schau, kShow, earlier, true).isEmpty());
        QCOMPARE(fileBytes(earlier), QByteArray("earlier export\r\n[Ende]\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QZVeltoSchau_Exp.txt")});

        // A path inside a directory that does not exist in the fresh temporary directory yields
        // the exact creation message. The final argument false writes the CSV list, which then
        // equals the show fixture byte for byte.
        QCOMPARE(CreateQZExport(db(), ExportArt::Schau, kShow, dir.filePath(QStringLiteral("missing/x.txt")), true),
                 QStringLiteral("Datei konnte nicht angelegt werden !"));
        const QString good = dir.filePath(QStringLiteral("good.csv"));
        QCOMPARE(CreateQZExport(db(), ExportArt::Schau, kShow, good, false), QString());
        QCOMPARE(fileBytes(good), fixture(QStringLiteral("show_list.csv")));
    }

    void checks()
    {
        const ExportData trial = load(db(), ExportArt::Pruefung, kTrial);
        const ExportData show = load(db(), ExportArt::Schau, kShow);
        // The trial's base: the one judged registration (IGP1, 85 G, 90 SG, 96 V, 271 SG, passed).
        ExportData base = trial;
        // Keeps only the record with catalog number "2" and sets registrations to 1, so base is
        // consistent and each case changes exactly one thing.
        base.records.clear();
        for (const ExportRecord& r : trial.records)
            if (r.katnr == ExportValue(QStringLiteral("2")))
                base.records = {r};
        base.registrations = 1;
        QCOMPARE(base.records.size(), 1);
        // Indexes into ergebnis in this order. result(field, v) writes v into that field, or
        // clears it to nullopt when v is null.
        enum { Unbef, Tsb, Ausfall, PktA, NoteA, PktB, NoteB, PktC, NoteC, PktTot, NoteTot, Bestand };
        using Edit = std::function<void(ExportData&)>;
        auto result = [](int field, const char* v) {
            return [=](ExportData& d) { d.records[0].ergebnis[field] = v ? ExportValue(QString::fromUtf8(v)) : std::nullopt; };
        };
        struct Case {
            const char* name;
            bool isShow;
            Edit edit;
            const char* finding; // nullptr: nothing to report
        };
        const QList<Case> cases = {
            {"judged and consistent", false, [](ExportData&) {}, nullptr},
            {"present without results", false, [](ExportData& d) { d.records[0].ergebnis = {}; }, "anwesend, aber ohne Ergebnis"},
            {"absent without results", false,
             [](ExportData& d) {
                 d.records[0].ergebnis = {};
                 d.records[0].anwes = QStringLiteral("N");
             },
             nullptr},
            {"rating against the rule table", false, result(NoteA, "V"), "Abt. A: 85 Punkte ergeben \"G\", eingetragen ist \"V\""},
            {"special rating stands", false, result(NoteA, "EZ"), nullptr},
            {"points above the maximum", false,
             [](ExportData& d) {
                 // The total rises with B to 301 = 85 + 120 + 96, so the sum still fits and only
                 // the maximum is left to report.
                 d.records[0].ergebnis[PktB] = QStringLiteral("120");
                 d.records[0].ergebnis[PktTot] = QStringLiteral("301");
             },
             "Punkte Abt. B über der Höchstpunktzahl"},
            {"total not the sum", false, result(PktTot, "280"), "Gesamtpunkte 280 sind nicht die Summe der Abteilungen"},
            {"passed against the points", false,
             [](ExportData& d) {
                 // A falls to 60, rated M, and the total follows to 246 = 60 + 90 + 96, so only
                 // the passed mark contradicts the points.
                 d.records[0].ergebnis[PktA] = QStringLiteral("60");
                 d.records[0].ergebnis[NoteA] = QStringLiteral("M");
                 d.records[0].ergebnis[PktTot] = QStringLiteral("246");
                 d.records[0].ergebnis[NoteTot] = QStringLiteral("G");
             },
             "als bestanden eingetragen, die Punkte ergeben nicht bestanden"},
            {"failed against the points", false, result(Bestand, "1"), "als nicht bestanden eingetragen, die Punkte ergeben bestanden"},
            {"passed with TSB ng", false, result(Tsb, "ng"), "die Punkte ergeben nicht bestanden"},
            {"dog without studbook number and chip", false,
             [](ExportData& d) {
                 // Only both missing together is a finding; the next case drops just the studbook
                 // number and expects nothing.
                 d.records[0].zbnr.reset();
                 d.records[0].chip.reset();
             },
             "Hund ohne Zuchtbuchnummer und ohne Chip"},
            {"dog with a chip only", false, [](ExportData& d) { d.records[0].zbnr.reset(); }, nullptr},
            {"handler without membership", false, [](ExportData& d) { d.records[0].persons[3].mitgliedsNr.clear(); },
             "Hundeführer Hans Müller ohne Mitgliedsnummer"},
            {"companion-dog test needs no membership", false,
             [](ExportData& d) {
                 // BH, an absent dog and no results leave the missing membership as the only thing
                 // that could be reported.
                 d.records[0].persons[3].mitgliedsNr.clear();
                 d.records[0].section = QStringLiteral("BH");
                 d.records[0].ergebnis = {};
                 d.records[0].anwes = QStringLiteral("N");
             },
             nullptr},
            {"catalog number missing", false, [](ExportData& d) { d.records[0].katnr.reset(); }, "ohne Kat.-Nr. (Aron vom Lindenhof, IGP1): keine Katalognummer"},
            {"catalog number twice", false,
             [](ExportData& d) {
                 // Raising registrations to 2 keeps the count consistent, so only the duplicate
                 // catalog number is reported. In the next case, 3 registrations against 1 record
                 // give "2 Meldung(en)".
                 d.records.append(d.records[0]);
                 d.registrations = 2;
             },
             "Katalognummer mehrfach vergeben"},
            {"registrations left out", false, [](ExportData& d) { d.registrations = 3; }, "2 Meldung(en) ohne Prüfungsstufe"},
            {"level without rules", false, [](ExportData& d) { d.records[0].section = QStringLiteral("XY9"); }, "keine Regeln"},
            {"show as entered", true, [](ExportData&) {}, nullptr},
            {"placing twice in a class", true, [](ExportData& d) { d.records[1].platz = QStringLiteral("1"); }, "Platz 1 in der Klasse mehrfach vergeben"},
            {"same placing in two classes", true, [](ExportData& d) { d.records[2].platz = QStringLiteral("1"); }, nullptr},
            {"present without rating", true, [](ExportData& d) { d.records[0].note.reset(); }, "Kat.-Nr. 10 (Aron vom Lindenhof, GHK-Rüden): anwesend, aber ohne Bewertung"},
        };
        // Each case starts from a fresh copy of base or show. The failure message names the case,
        // and the first failing case stops the rest.
        for (const Case& c : cases) {
            ExportData d = c.isShow ? show : base;
            c.edit(d);
            const QStringList found = CheckExportData(db(), d);
            const QString all = found.join(QLatin1Char('\n'));
            if (!c.finding)
                QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), all)));
            else
                QVERIFY2(found.size() == 1 && all.contains(QString::fromUtf8(c.finding)),
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), all)));
        }
    }

    // The headless export stops at findings unless forced, and writes the same bytes.
    void adminExport()
    {
        // The admin tool's path comes from the environment; without it the slot is skipped.
        const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        {
            // Asked for, the help is an answer: on stdout, exit 0, and it names this command.
            QProcess help;
            help.start(admin, {QStringLiteral("--help")});
            QVERIFY(help.waitForFinished(30000));
            QCOMPARE(help.exitCode(), 0);
            QVERIFY(QString::fromUtf8(help.readAllStandardOutput()).contains(QStringLiteral("velto-admin export --db DATEI")));
        }
        // The copy is filled through a form that goes out of scope before any process starts.
        TestDatabase copy;
        {
            auto form = copy.openDbForm();
            insertEvents(form->db1());
        }
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("QZVeltoPrf_Exp.txt"));
        auto run = [&](const QStringList& args) {
            QProcess p;
            // Every run passes the database file with --db and returns the exit code and standard
            // error; standard output is dropped.
            p.start(admin, QStringList{QStringLiteral("export"), QStringLiteral("--db"), copy.databaseFile()} + args);
            p.waitForFinished(60000);
            return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
        };
        // Without --force, the finding about Cäsar (registration 1900000202, no catalog number)
        // stops the export with exit code 3, and no file is written.
        auto [rc, err] = run({QStringLiteral("--trial"), QString::number(kTrial), out});
        QCOMPARE(rc, 3);
        QVERIFY2(err.contains(QStringLiteral("ohne Kat.-Nr. (Cäsar, IGP1): keine Katalognummer")), qPrintable(err));
        QVERIFY(!QFile::exists(out));

        std::tie(rc, err) = run({QStringLiteral("--trial"), QString::number(kTrial), QStringLiteral("--force"), out});
        QCOMPARE(rc, 0);
        // Past the two version lines the file is the golden one.
        const QByteArray got = fileBytes(out), want = fixture(QStringLiteral("trial_qz.txt"));
        QCOMPARE(got.split('\n').mid(5), want.split('\n').mid(5));
        QVERIFY(got.startsWith("// Diese Datei"));
#ifndef Q_OS_WIN
        // Members' names and addresses: for the user's eyes only.
        QCOMPARE(QFileInfo(out).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
#endif

        const QString csv = dir.filePath(QStringLiteral("QZVeltoSchau.csv"));
        // --list writes the CSV form, which must match the fixture byte for byte, with no lines
        // skipped.
        std::tie(rc, err) = run({QStringLiteral("--show"), QString::number(kShow), QStringLiteral("--list"), csv});
        QCOMPARE(rc, 0);
        QCOMPARE(fileBytes(csv), fixture(QStringLiteral("show_list.csv")));

        // A show number not inserted here ends with exit code 1.
        std::tie(rc, err) = run({QStringLiteral("--show"), QStringLiteral("4711"), out});
        QCOMPARE(rc, 1);
    }
};

// Runs the slots under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
