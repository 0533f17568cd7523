#include "app/FirstActivation.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "data/SchemaUpgrade.h"
#include "data/BoundSql.h"
#include "data/SqlGridModel.h"
#include "data/dbForm.h"
#include "support/FirebirdServer.h"
#include "platform/Settings.h"
#include "shows/SchauMeldStore.h"
#include "support/ClubSeason.h"
#include "support/TestDatabase.h"
#include "trials/KatNr.h"
#include "trials/MeldungStore.h"
#include "platform/Prompter.h"

#include <QSemaphore>
#include <atomic>
#include <thread>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <mutex>

// A person at one PC: goes on past the eligibility warnings, and answers the question whether
// another PC's change is to be overwritten as told (the default "Nein" unless told otherwise).
class ClerkPrompter : public Prompter {
public:
    bool overwrite = false;
    QStringList asked; // the overwrite questions
    QStringList told;
    void message(Kind, const QString&, const QString& text) override { told << text; }
    bool question(Kind, const QString&, const QString&) override { return true; }
    bool questionDefaultNo(Kind, const QString&, const QString& text) override
    {
        asked << text;
        return overwrite;
    }
};

// Several PCs on one database: velto-admin and two clients against a private server on loopback.
class TestServer : public QObject {
    Q_OBJECT

    std::unique_ptr<FirebirdServer> m_server;
    QTemporaryDir m_work;
    QString m_file; // the database as the server sees it
    QByteArray m_previousSettings;

    QString settingsFile() const { return m_work.filePath(QStringLiteral("velto.ini")); }

    // velto-admin as a person at the server PC's neighbour would run it.
    struct Run {
        int exitCode = -1;
        QString out, err;
    };
    QProcess* startAdmin(const QStringList& args) const
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELTO_SETTINGS"), settingsFile());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_work.path());
        p->start(qEnvironmentVariable("VELTO_ADMIN"), args);
        return p;
    }
    static Run finish(QProcess* p)
    {
        Run r;
        if (p->waitForFinished(180000))
            r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        delete p;
        return r;
    }
    Run admin(const QStringList& args) const { return finish(startAdmin(args)); }

    ConnectionParams params() const { return m_server->params(m_file); }

    // Two PCs on two threads: each prepares, calls `ready` and then both go on at the same
    // moment. What an engine error said, or what `pc` returned as failure; empty when none.
    static QString atOnce(const std::function<QString(int pc, const std::function<void()>& ready)>& pc)
    {
        QSemaphore prepared, go;
        QString failure;
        std::mutex lock;
        const auto run = [&](int n) {
            QString f;
            try {
                f = pc(n, [&] {
                    prepared.release();
                    go.acquire();
                });
            } catch (const DbError& e) {
                f = e.message();
            }
            std::lock_guard<std::mutex> l(lock);
            failure += f;
        };
        std::thread one(run, 0), two(run, 1);
        prepared.acquire(2);
        go.release(2);
        one.join();
        two.join();
        return failure;
    }

    static QString parent(const QString& element, const QString& tag, int i, const QString& sex)
    {
        return QLatin1Char('<') + element + QStringLiteral("><sznr></sznr><zbnummer></zbnummer><name>") + tag + QLatin1Char(' ') + element
               + QLatin1Char(' ') + QString::number(i) + QStringLiteral("</name><sex>") + sex
               + QStringLiteral("</sex><tato></tato><chip></chip><rasse>DSH</rasse><haarart>STH</haarart><koer></koer><abkz></abkz>"
                                "<wurftag>2018-01-01</wurftag><zuechter><vorname></vorname><land>D</land><plz>24937</plz><ort>Flensburg"
                                "</ort><name>")
               + tag + QStringLiteral("-Zucht</name><adressenr></adressenr></zuechter></") + element + QLatin1Char('>');
    }

    // A portal file of its own show with n entries, each a dog and an owner no other file has.
    QString portalFile(const QString& tag, const QString& date, int n) const
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<termin><ognr>101</ognr><von>%1</von><bis>%1</bis>"
                                     "<jugend>n</jugend><lgnr>1</lgnr><veranstalter>OG</veranstalter>"
                                     "<bezeichnung>Zuchtschau %2</bezeichnung><teilnehmers>\n")
                          .arg(date, tag);
        for (int i = 1; i <= n; ++i) {
            const QString dog = QStringLiteral("%1 Hund %2").arg(tag).arg(i);
            xml += QStringLiteral("<teilnehmer><hund><sznr></sznr><zbnummer></zbnummer><name>") + dog
                   + QStringLiteral("</name><sex>R</sex><tato></tato><chip></chip><rasse>DSH</rasse><haarart>STH</haarart><koer></koer>"
                                    "<abkz></abkz><wurftag>2022-03-01</wurftag>")
                   + parent(QStringLiteral("vater"), tag, i, QStringLiteral("R")) + parent(QStringLiteral("mutter"), tag, i, QStringLiteral("H"))
                   + QStringLiteral("</hund><eigentuemer><vorname>Eva</vorname>"
                                    "<strasse>Weg</strasse><hausnummer>")
                   + QString::number(i) + QStringLiteral("</hausnummer><land>D</land><plz>24937</plz><ort>Flensburg</ort><name>")
                   + tag + QStringLiteral("-Eigner") + QString::number(i)
                   + QStringLiteral("</name><adressenr></adressenr></eigentuemer><miteigentuemer/><katalognummer>") + QString::number(i)
                   + QStringLiteral("</katalognummer><klasse>GHKR</klasse></teilnehmer>\n");
        }
        xml += QStringLiteral("</teilnehmers></termin>\n");
        const QString file = m_work.filePath(tag + QStringLiteral(".xml"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(xml.toUtf8());
        return file;
    }

    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        DbConnection db(QStringLiteral("look"));
        db.open(params());
        QStringList list;
        for (QSqlQuery q = execBound(db, sql, values); q.next();)
            list << q.value(0).toString().trimmed();
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!FirebirdServer::installed())
            QSKIP("no Firebird server on this machine (scripts/install-deps installs it)");
        m_server = std::make_unique<FirebirdServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
        QVERIFY(m_work.isValid());
        m_file = m_server->dataDir() + QStringLiteral("VELTO.FDB");
        QVERIFY(QFile::copy(TestDatabase::templateFile(), m_file));
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSettings ini(settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DBUser"), QStringLiteral("SYSDBA"));
        ini.setValue(QStringLiteral("DBPassword"), m_server->password());
        ini.sync();
        {
            // The club's season: trials with registrations and results, shows with entries.
            DbConnection season(QStringLiteral("season"));
            season.open(params());
            AddClubSeason(season);
        }
        m_previousSettings = qgetenv("VELTO_SETTINGS");
        qputenv("VELTO_SETTINGS", settingsFile().toLocal8Bit());
    }

    void cleanupTestCase()
    {
        if (m_server)
            QVERIFY2(m_server->stop(), "the private server is still running");
        if (m_previousSettings.isNull())
            qunsetenv("VELTO_SETTINGS");
        else
            qputenv("VELTO_SETTINGS", m_previousSettings);
    }

    // A client starts against the server without touching its own file system: no directory made
    // for the server's path, no delivered file renamed (that is the server PC's work, and it says so).
    void startOnTheServerLeavesTheClientsFilesAlone()
    {
        const auto start = [&](const QString& dbPath) {
            Settings settings(m_work.filePath(QStringLiteral("client.ini")));
            settings.setValue(Settings::Install_Dir, m_work.path());
            settings.setValue(Settings::DBServer, m_server->server());
            settings.setValue(Settings::DBUser, QStringLiteral("SYSDBA"));
            settings.setValue(Settings::DBPassword, m_server->password());
            settings.setValue(Settings::DBPath, dbPath);
            StartupSequence s(settings, [](const QString&) {}, TransferData);
            return s.run();
        };

        const QString missing = m_work.filePath(QStringLiteral("nur/auf/dem/server/"));
        const auto refused = start(missing);
        QVERIFY(!refused.ok);
        QVERIFY(!QDir(m_work.filePath(QStringLiteral("nur"))).exists());
        QVERIFY2(!refused.failure.contains(QStringLiteral("konnte nicht erstellt werden")), qPrintable(refused.failure));

        const QString delivered = m_server->dataDir() + QStringLiteral("VELTOU.FDB");
        QFile f(delivered);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("geliefert");
        f.close();
        const auto out = start(m_server->dataDir());
        QFile::remove(delivered);
        QVERIFY2(out.ok, qPrintable(out.failure));
        QCOMPARE(out.notices.size(), 1);
        QVERIFY2(out.notices.first().contains(QStringLiteral("velto-admin transfer")), qPrintable(out.notices.first()));
        QVERIFY(QFile::exists(m_file));
        QCOMPARE(QDir(m_server->dataDir()).entryList({QStringLiteral("VELTOOG*")}, QDir::Files), QStringList());
    }

    // Two PCs taking keys at the same time, each in its own transaction: never the same key,
    // and both rows are written.
    void keysFromTwoClients()
    {
        DbConnection a(QStringLiteral("pc-a")), b(QStringLiteral("pc-b"));
        a.open(params());
        b.open(params());
        for (const TdbForm::IdKind kind : {TdbForm::IdHund, TdbForm::IdAdresse, TdbForm::IdSchauMeldung, TdbForm::IdFremdeOG}) {
            const int ka = AllocateId(a, kind), kb = AllocateId(b, kind);
            QVERIFY2(ka != kb, qPrintable(QString::number(ka)));
        }
        const int dogA = AllocateId(a, TdbForm::IdHund), dogB = AllocateId(b, TdbForm::IdHund);
        execBound(a, QStringLiteral("insert into HUND (LFNR, NAME, STAT) values (?, 'Von A', 2)"), {dogA});
        execBound(b, QStringLiteral("insert into HUND (LFNR, NAME, STAT) values (?, 'Von B', 2)"), {dogB});
        a.commit();
        b.commit();
        QCOMPARE(column(QStringLiteral("select count(*) from HUND where LFNR in (?, ?)"), {dogA, dogB}), QStringList{QStringLiteral("2")});
    }

    // Two imports of different shows started at the same moment: both complete, every entry points
    // at its own dog and owner, and no catalogue number is taken twice within a show.
    void twoImportsAtOnce()
    {
        const int n = 40;
        const QString north = portalFile(QStringLiteral("Nord"), QStringLiteral("2026-07-04"), n);
        const QString south = portalFile(QStringLiteral("Sued"), QStringLiteral("2026-07-11"), n);
        const QString db = m_server->dbArgument(m_file);
        QProcess* first = startAdmin({QStringLiteral("import-portal"), QStringLiteral("--db"), db, north});
        QProcess* second = startAdmin({QStringLiteral("import-portal"), QStringLiteral("--db"), db, south});
        const Run a = finish(first), b = finish(second);
        QVERIFY2(a.exitCode == 0, qPrintable(a.err));
        QVERIFY2(b.exitCode == 0, qPrintable(b.err));
        for (const QString& tag : {QStringLiteral("Nord"), QStringLiteral("Sued")}) {
            const QStringList shows = column(QStringLiteral("select VERANSTID from SCHAU where VERANBEZ = ?"), {QStringLiteral("Zuchtschau ") + tag});
            QCOMPARE(shows.size(), 1);
            // Each entry's dog and owner carry the entry's own number in their names.
            const QStringList wrong = column(QStringLiteral("select m.KATNR from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID "
                                                            "join ADR a on a.ADNR = m.EIGENTID where m.VERANID = ? and "
                                                            "(h.NAME <> ? || ' Hund ' || m.KATNR or a.NNAM <> ? || '-Eigner' || m.KATNR)"),
                                             {shows.first().toInt(), tag, tag});
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
            QCOMPARE(column(QStringLiteral("select count(*) from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID join ADR a on "
                                           "a.ADNR = m.EIGENTID where m.VERANID = ?"),
                            {shows.first().toInt()}),
                     QStringList{QString::number(n)});
            QCOMPARE(column(QStringLiteral("select count(distinct KATNR) from SCHAUMELD where VERANID = ?"), {shows.first().toInt()}),
                     QStringList{QString::number(n)});
        }
    }

    // Two PCs registering for one show with the number each was offered: the one that saves
    // second (its transaction older than the first one's save) gets the next free number, not
    // the same and not an error. Then a typed number that is free stays as typed.
    void catalogueNumbersFromTwoClients()
    {
        const int show = column(QStringLiteral("select VERANSTID from SCHAU where VERANBEZ = 'Zuchtschau Nord'")).value(0).toInt();
        QVERIFY(show > 0);
        const QStringList dogs = column(QStringLiteral("select first 2 HUNDID from SCHAUMELD where VERANID = ? order by KATNR"), {show});
        DbConnection a(QStringLiteral("ring-1")), b(QStringLiteral("ring-2"));
        a.open(params());
        b.open(params());
        b.exec(QStringLiteral("select count(*) from SCHAUMELD")); // the second PC's list, read before the first one saves
        SchauMeldung first, second;
        first.veranId = second.veranId = show;
        first.hundId = dogs.value(0).toInt();
        second.hundId = dogs.value(1).toInt();
        first.klasse = second.klasse = QStringLiteral("GHK-Rüden");
        first.katNr = second.katNr = 41;
        SchauMeldStore(a).Save(first);
        SchauMeldStore(b).Save(second);
        QCOMPARE(first.katNr, 41);
        QCOMPARE(second.katNr, 42);
        QCOMPARE(column(QStringLiteral("select KATNR from SCHAUMELD where SMID in (?, ?) order by KATNR"), {first.smid, second.smid}),
                 (QStringList{QStringLiteral("41"), QStringLiteral("42")}));
        second.katNr = 50;
        SchauMeldStore(b).Save(second);
        QCOMPARE(second.katNr, 50);
        QCOMPARE(column(QStringLiteral("select count(*) - count(distinct KATNR) from SCHAUMELD where VERANID = ?"), {show}),
                 QStringList{QStringLiteral("0")});
    }

    // Two PCs load the same trial registration; the first saves, the second's save finds the
    // change, says what it was and asks; "Nein" keeps the first PC's values, "Ja" writes its own.
    // The results of a registration and a show registration are guarded the same way.
    void secondSaveOfALoadedRowAsks()
    {
        DbConnection a(QStringLiteral("desk-1")), b(QStringLiteral("desk-2"));
        a.open(params());
        b.open(params());
        const int meid = a.scalar(QStringLiteral("select min(MEID) from MELDERG")).toInt();
        QVERIFY(meid > 0);
        const MeldungRecord loadedA = LoadMeldung(a, meid), loadedB = LoadMeldung(b, meid);
        ClerkPrompter pa, pb;
        MeldungRecord mineA = loadedA, mineB = loadedB;
        mineA.meldgeb = 31.5;
        mineB.versNr = QStringLiteral("B-4711");
        QVERIFY(SaveMeldung(a, pa, mineA, false, loadedA.katNr, loadedA.losNr, &loadedA).saved);
        QVERIFY(pa.asked.isEmpty());
        const MeldungSaveResult declined = SaveMeldung(b, pb, mineB, false, loadedB.katNr, loadedB.losNr, &loadedB);
        QVERIFY(!declined.saved);
        QCOMPARE(pb.asked.size(), 1);
        QVERIFY2(pb.asked.first().contains(QStringLiteral("an einem anderen PC geändert")) && pb.asked.first().contains(QStringLiteral("Meldegebühr"))
                     && pb.asked.first().contains(QStringLiteral("31.5")),
                 qPrintable(pb.asked.first()));
        QVERIFY(!pb.asked.first().contains(QStringLiteral("Versicherungsnummer")));
        QCOMPARE(LoadMeldung(b, meid).versNr, loadedA.versNr);
        QCOMPARE(LoadMeldung(b, meid).meldgeb, 31.5);
        pb.overwrite = true;
        QVERIFY(SaveMeldung(b, pb, mineB, false, loadedB.katNr, loadedB.losNr, &loadedB).saved);
        QCOMPARE(pb.asked.size(), 2);
        QCOMPARE(LoadMeldung(a, meid).versNr, QStringLiteral("B-4711"));

        // Results: the second clerk's points do not silently replace the first one's.
        const QVariantList resultsA = LoadErgebnisValues(a, meid), resultsB = LoadErgebnisValues(b, meid);
        ErgebnisRecord ra, rb;
        ra.key = rb.key = meid;
        ra.veranst = rb.veranst = loadedA.veranst;
        ra.pkt[0] = 91;
        rb.pkt[0] = 77;
        pa.asked.clear();
        pb.asked.clear();
        pb.overwrite = false;
        QVERIFY(SaveErgebnis(a, ra, &pa, &resultsA));
        QVERIFY(!SaveErgebnis(b, rb, &pb, &resultsB));
        QCOMPARE(pb.asked.size(), 1);
        QVERIFY2(pb.asked.first().contains(QStringLiteral("Punkte A")), qPrintable(pb.asked.first()));
        QCOMPARE(a.scalar(QStringLiteral("select PKTA from MELDERG where MEID = ") + QString::number(meid)).toInt(), 91);

        // A show registration, and one another PC deleted meanwhile.
        SchauMeldStore sa(a), sb(b);
        const int smid = a.scalar(QStringLiteral("select min(SMID) from SCHAUMELD")).toInt();
        const SchauMeldung showA = *sa.Load(smid), showB = *sb.Load(smid);
        SchauMeldung editA = showA, editB = showB;
        editA.meldGeb = 44;
        editB.bezahlt = !showB.bezahlt;
        pb.asked.clear();
        QVERIFY(sa.Save(editA, &pa, &showA));
        QVERIFY(!sb.Save(editB, &pb, &showB));
        QCOMPARE(pb.asked.size(), 1);
        QCOMPARE(sa.Load(smid)->bezahlt, showA.bezahlt);
        a.exec(QStringLiteral("delete from SCHAUMELD where SMID = ") + QString::number(smid));
        a.commit();
        pb.overwrite = true;
        QVERIFY(!sb.Save(editB, &pb, &showB));
        QVERIFY(!pb.told.isEmpty() && pb.told.last().contains(QStringLiteral("gelöscht")));
        QVERIFY(!sa.Load(smid));
    }

    // Two PCs save the same loaded registration at the same moment, each on its own thread:
    // one is written, the other waits for it, finds the change and asks; nothing is lost
    // silently, nothing is refused with an engine error.
    void twoSavesOfOneRegistrationAtOnce()
    {
        const int meid = column(QStringLiteral("select min(MEID) from MELDERG")).value(0).toInt();
        for (int round = 0; round < 4; ++round) {
            std::atomic<int> saved{0}, asked{0};
            const QString failure = atOnce([&](int n, const std::function<void()>& ready) {
                DbConnection db(QStringLiteral("race-") + QString::number(n));
                db.open(params());
                const MeldungRecord before = LoadMeldung(db, meid);
                MeldungRecord mine = before;
                mine.versich = QStringLiteral("Runde %1 PC %2").arg(round).arg(n);
                ClerkPrompter p;
                ready();
                if (SaveMeldung(db, p, mine, false, before.katNr, before.losNr, &before).saved)
                    ++saved;
                asked += int(p.asked.size());
                return p.told.join(QLatin1Char('\n'));
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(saved.load(), 1);
            QCOMPARE(asked.load(), 1);
            QVERIFY(column(QStringLiteral("select VERSICH from MELDERG where MEID = ?"), {meid}).value(0).startsWith(QStringLiteral("Runde ")
                                                                                                                    + QString::number(round)));
        }
    }

    // Two desks register dogs for one trial at the same moment, each with the number it was
    // offered: one stores it; the other is told it is taken, or, when the first saved between
    // its check and its write, stores the next free one. Never the same number twice, never an
    // engine error.
    void trialCatalogueNumbersFromTwoClients()
    {
        const int veranst = column(QStringLiteral("select min(VERANID) from MELDERG")).value(0).toInt();
        const int modelKey = column(QStringLiteral("select min(MEID) from MELDERG where VERANID = ?"), {veranst}).value(0).toInt();
        const int rounds = 6;
        const QStringList dogs = column(QStringLiteral("select first 12 LFNR from HUND where WUDT < '01.01.2020' and LFNR not in (select HUNDID from MELDERG) order by LFNR"));
        QCOMPARE(dogs.size(), 2 * rounds);
        for (int round = 0; round < rounds; ++round) {
            std::atomic<int> saved{0}, refused{0};
            const QString failure = atOnce([&](int n, const std::function<void()>& ready) {
                DbConnection db(QStringLiteral("desk-") + QString::number(n));
                db.open(params());
                MeldungRecord r = LoadMeldung(db, modelKey);
                r.key = 0;
                r.losNr = 0;
                r.hund = dogs.at(2 * round + n).toInt();
                r.katNr = NextTrialKatNr(db, veranst);
                ClerkPrompter p;
                ready();
                if (SaveMeldung(db, p, r, true, 0, 0).saved)
                    ++saved;
                else if (p.told.value(0).contains(QStringLiteral("bereits vergeben")))
                    ++refused;
                return QString();
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY(saved.load() >= 1);
            QCOMPARE(saved.load() + refused.load(), 2);
        }
        QCOMPARE(column(QStringLiteral("select count(*) - count(distinct KATNR) from MELDERG where VERANID = ? and KATNR > 0"), {veranst}),
                 QStringList{QStringLiteral("0")});
    }

    // Two PCs start at the same moment on a database of an older layout, and two upgrades run
    // at once on another: the first brings the layout up to date, the other waits for it and
    // finds it current. Every start and every upgrade ends well, and the layout is today's.
    void twoStartsOfAnOlderDatabaseAtOnce()
    {
        const QString dir = m_server->dataDir() + QStringLiteral("alt/");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::copy(TestDatabase::templateFile(TestDatabase::Older), dir + QStringLiteral("VELTO.FDB")));
        QFile::setPermissions(dir + QStringLiteral("VELTO.FDB"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString failure = atOnce([&](int n, const std::function<void()>& ready) {
            Settings settings(m_work.filePath(QStringLiteral("start-%1.ini").arg(n)));
            settings.setValue(Settings::Install_Dir, m_work.path());
            settings.setValue(Settings::DBServer, m_server->server());
            settings.setValue(Settings::DBUser, QStringLiteral("SYSDBA"));
            settings.setValue(Settings::DBPassword, m_server->password());
            settings.setValue(Settings::DBPath, dir);
            ready();
            StartupSequence start(settings, [](const QString&) {}, TransferData);
            const StartupSequence::Outcome out = start.run();
            if (!out.ok || !start.connection())
                return QStringLiteral("Start %1: ").arg(n) + out.failure + QLatin1Char('\n');
            RecordingPrompter prompter;
            if (RunFirstActivation(*start.connection(), settings, prompter, ProgramInfo::version()) != FirstActivationResult::Done)
                return QStringLiteral("Erste Aktivierung %1: ").arg(n) + prompter.texts().join(QLatin1Char(' ')) + QLatin1Char('\n');
            return QString();
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString other = m_server->dataDir() + QStringLiteral("ALT2.FDB");
        QVERIFY(QFile::copy(TestDatabase::templateFile(TestDatabase::Older), other));
        QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcess* first = startAdmin({QStringLiteral("upgrade"), m_server->dbArgument(other)});
        QProcess* second = startAdmin({QStringLiteral("upgrade"), m_server->dbArgument(other)});
        const Run a = finish(first), b = finish(second);
        QVERIFY2(a.exitCode == 0, qPrintable(a.err));
        QVERIFY2(b.exitCode == 0, qPrintable(b.err));

        for (const QString& file : {dir + QStringLiteral("VELTO.FDB"), other}) {
            DbConnection db(QStringLiteral("look-layout"));
            db.open(m_server->params(file));
            QVERIFY(TableExists(db, QStringLiteral("SACHKUNDE")));
            QVERIFY(TableExists(db, QStringLiteral("HAARART")));
            QVERIFY(ColumnExists(db, QStringLiteral("MELDERG"), QStringLiteral("RH1ART")));
            QVERIFY(ColumnExists(db, QStringLiteral("HUND"), QStringLiteral("HAAR")));
        }
    }

    // The PCs' own login: velto-admin server-setup makes it with the passwords from standard
    // input and grants it the layout; the login then reads, writes, draws keys and starts.
    void serverSetupGivesTheLoginTheLayout()
    {
        const QString secret = QStringLiteral("Ring-Geheim-7");
        ConnectionParams clerk = params();
        clerk.user = QStringLiteral("VELTO");
        clerk.password = secret;
        DbConnection refused(QStringLiteral("before-setup"));
        QVERIFY_THROWS_EXCEPTION(DbError, refused.open(clerk));

        QProcess* p = startAdmin({QStringLiteral("server-setup"), QStringLiteral("--server"), m_server->server(), QStringLiteral("--user"),
                                  QStringLiteral("SYSDBA"), QStringLiteral("--db"), m_file, QStringLiteral("--login"), QStringLiteral("velto")});
        p->write((m_server->password() + QLatin1Char('\n') + secret + QLatin1Char('\n')).toUtf8());
        p->closeWriteChannel();
        const Run r = finish(p);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        for (const QString& said : {r.out, r.err})
            QVERIFY(!said.contains(secret) && !said.contains(m_server->password()));

        DbConnection db(QStringLiteral("clerk"));
        db.open(clerk);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from SCHAUMELD")).toInt() > 0);
        SchauMeldStore store(db);
        SchauMeldung m = *store.Load(db.scalar(QStringLiteral("select max(SMID) from SCHAUMELD")).toInt());
        m.smid = 0;
        m.katNr = 0;
        QVERIFY(store.Save(m));
        QVERIFY(m.smid > 0);
        m.meldGeb = 12.5;
        QVERIFY(store.Save(m));
        store.Delete(m.smid);
        QVERIFY(!store.Load(m.smid));

        // A PC whose settings name the login starts on the server as usual.
        Settings settings(m_work.filePath(QStringLiteral("clerk.ini")));
        settings.setValue(Settings::Install_Dir, m_work.path());
        settings.setValue(Settings::DBServer, m_server->server());
        settings.setValue(Settings::DBUser, QStringLiteral("VELTO"));
        settings.setValue(Settings::DBPassword, secret);
        settings.setValue(Settings::DBPath, m_server->dataDir());
        StartupSequence start(settings, [](const QString&) {}, TransferData);
        const StartupSequence::Outcome out = start.run();
        QVERIFY2(out.ok && start.connection(), qPrintable(out.failure));
        RecordingPrompter prompter;
        QCOMPARE(RunFirstActivation(*start.connection(), settings, prompter, ProgramInfo::version()), FirstActivationResult::Done);
    }

    // Backup and restore name the database in the server's form and go through its service
    // manager; a restore waits for every other program to let go of the database.
    void backupAndRestoreThroughTheServer()
    {
        const QString db = m_server->dbArgument(m_file);
        const QString fbk = m_work.filePath(QStringLiteral("sicher.fbk"));
        const Run saved = admin({QStringLiteral("backup"), QStringLiteral("--db"), db, fbk});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        QVERIFY(QFile::exists(fbk));
        QVERIFY(QFile::exists(fbk + QStringLiteral(".sha256")));
        QVERIFY(!QFile::exists(fbk + QStringLiteral(".part")));
        QVERIFY2(saved.out.contains(db), qPrintable(saved.out));

        {
            DbConnection other(QStringLiteral("other-pc"));
            other.open(params());
            const Run refused = admin({QStringLiteral("restore"), fbk, QStringLiteral("--db"), db, QStringLiteral("--force")});
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("wird gerade von einem anderen Programm benutzt")), qPrintable(refused.err));
            QVERIFY(other.exists(QStringLiteral("select 1 from SCHAU where VERANBEZ = 'Zuchtschau Nord'")));
        }
        {
            DbConnection change(QStringLiteral("change"));
            change.open(params());
            change.exec(QStringLiteral("delete from SCHAUMELD"));
            change.commit();
        }
        const Run restored = admin({QStringLiteral("restore"), fbk, QStringLiteral("--db"), db, QStringLiteral("--force")});
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        QVERIFY(column(QStringLiteral("select count(*) from SCHAUMELD")).first().toInt() >= 80);
        // The restore's working copy on the server is gone again.
        QVERIFY(!QFile::exists(m_server->dataDir() + QStringLiteral("VELTO_Ruecksicherung.FDB")));
    }

    // A grid through the server: the first screen limited to it, a search again with other values
    // on the kept statement, also in the next transaction, and scrolling on to the last row.
    void gridThroughTheServer()
    {
        TdbForm pc;
        pc.connectTo(params());
        SqlGridModel model(pc, QStringLiteral("q2"));
        const QString sql = QStringLiteral("select LFNR, NAME from HUND where LFNR > ? order by LFNR");
        const auto search = [&](int above) {
            model.setStatement(sql, {above});
            model.open();
            QStringList keys;
            for (int r = 0; r < model.rowCount(); ++r)
                keys << model.value(r, QStringLiteral("LFNR")).toString();
            return keys;
        };
        const QStringList all = column(sql, {0});
        QVERIFY(all.size() > SqlGridModel::FirstBlockSize + SqlGridModel::BlockSize);
        QCOMPARE(search(all.at(5).toInt()), all.mid(6, SqlGridModel::FirstBlockSize));
        pc.db1().endReading();
        QCOMPARE(search(0), all.mid(0, SqlGridModel::FirstBlockSize));
        QVERIFY(model.canFetchMore());
        while (model.canFetchMore())
            model.fetchMore();
        QStringList scrolled;
        for (int r = 0; r < model.rowCount(); ++r)
            scrolled << model.value(r, QStringLiteral("LFNR")).toString();
        QCOMPARE(scrolled, all);
    }

    // What the head office gets is the same through the server as from the file itself.
    void exportThroughTheServerEqualsTheFile()
    {
        const QString show = column(QStringLiteral("select VERANSTID from SCHAU where VERANBEZ = 'Zuchtschau Nord'")).value(0);
        QVERIFY(!show.isEmpty());
        const QString viaServer = m_work.filePath(QStringLiteral("server.txt")), viaFile = m_work.filePath(QStringLiteral("file.txt"));
        const Run a = admin({QStringLiteral("export"), QStringLiteral("--db"), m_server->dbArgument(m_file), QStringLiteral("--show"), show,
                             QStringLiteral("--force"), viaServer});
        QVERIFY2(a.exitCode == 0, qPrintable(a.err));
        // The copy is taken with the server stopped: a file a server holds is not copied.
        QVERIFY(m_server->stop());
        const QString copy = m_work.filePath(QStringLiteral("KOPIE.FDB"));
        QVERIFY(QFile::copy(m_file, copy));
        const Run b = admin({QStringLiteral("export"), QStringLiteral("--db"), copy, QStringLiteral("--show"), show, QStringLiteral("--force"), viaFile});
        QVERIFY2(b.exitCode == 0, qPrintable(b.err));
        QFile x(viaServer), y(viaFile);
        QVERIFY(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
        const QByteArray server = x.readAll();
        QVERIFY(!server.isEmpty());
        QCOMPARE(server, y.readAll());
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
