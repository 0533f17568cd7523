/*
 * Tests the live results web server on the demo club's database. The helpers send raw HTTP from a
 * worker thread while the test thread keeps its event loop turning, because the in-process
 * LiveServer answers from that loop. DemoServer replaces a test copy with a freshly generated demo
 * database, opens it and starts the server on a free loopback port, with today fixed at
 * kMidSeason. The tests check what the pages show and hide, which methods and paths are answered,
 * the toggle in the services frame, shutdown with the window, the address dialog, the QR code, the
 * command-line serve mode and rendering in a headless browser.
 */
#include "app/DiensteFrame.h"
#include "app/LiveResults.h"
#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"
#include "web/LiveServer.h"

#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <csignal>

namespace {

// Status 0 means nothing usable came back: no connection, no bytes, or no status line.
struct Reply {
    int status = 0;
    QByteArray head, body;
};

// One request as bytes on the wire: a browser or QNetworkAccessManager would tidy the path
// ("/../") before sending it, an attacker does not.
Reply raw(quint16 port, const QByteArray& request)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    Reply r;
    // A refused or timed-out connection returns the empty reply with status 0, which the tests
    // read as the server not answering.
    if (!s.waitForConnected(5000))
        return r;
    s.write(request);
    QByteArray all;
    // Read until the server has sent what its Content-Length announces, or closes.
    while (s.state() == QAbstractSocket::ConnectedState || s.bytesAvailable() > 0) {
        // Stops when three seconds pass without new bytes and nothing is buffered, which also
        // covers a server that closes without replying.
        if (!s.waitForReadyRead(3000) && s.bytesAvailable() == 0)
            break;
        all += s.readAll();
        const int end = all.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        // The header is matched case-insensitively; the loop runs again until the body reaches the
        // announced length, for example 120 header bytes plus 4 separator bytes plus a
        // Content-Length of 500 needs 624 bytes in all.
        static const QRegularExpression lengthRx(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
        const auto m = lengthRx.match(QString::fromLatin1(all.left(end)));
        if (m.hasMatch() && all.size() - end - 4 >= m.captured(1).toLongLong())
            break;
        // Without a Content-Length the loop stops at the first read that completes the header, so
        // the body may be cut short.
        if (!m.hasMatch())
            break;
    }
    const int end = all.indexOf("\r\n\r\n");
    // With no blank line the whole input counts as the head and the body stays empty.
    r.head = end < 0 ? all : all.left(end);
    r.body = end < 0 ? QByteArray() : all.mid(end + 4);
    const QList<QByteArray> first = r.head.split('\n').value(0).split(' ');
    // The status is the second word of the first line: "HTTP/1.1 404 Not Found" gives 404; an
    // empty reply gives 0.
    r.status = first.value(1).toInt();
    return r;
}

// Blocks this thread, so it only works against a server in another process, as in
// adminServeStopsOnTerm.
Reply get(quint16 port, const QByteArray& path, const QByteArray& method = "GET")
{
    return raw(port, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// Sends from another thread and waits while this thread's event loop runs: the server answers
// from it.
Reply fetchRaw(quint16 port, const QByteArray& request)
{
    // The reply is written by the worker thread and read here only after wait, so the thread has
    // finished by then.
    Reply r;
    std::atomic<bool> done = false;
    // The lambda captures by reference; the thread is joined before this function returns, so the
    // captures stay valid.
    QThread* t = QThread::create([&] {
        r = raw(port, request);
        done = true;
    });
    t->start();
    QDeadlineTimer deadline(30000);
    // Pumps the event loop in 20 ms slices so the in-process server can accept and answer; the 30
    // s deadline ends pumping even if the worker hangs.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Waits without a limit; raw's own 5 s and 3 s timeouts bound how long the worker can run.
    t->wait();
    delete t;
    return r;
}

Reply fetch(quint16 port, const QByteArray& path, const QByteArray& method = "GET")
{
    return fetchRaw(port, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// The body decoded as UTF-8, so German characters in names compare correctly.
QString text(const Reply& r)
{
    return QString::fromUtf8(r.body);
}

// The demo club's database in place of the test copy.
bool useDemo(const TestDatabase& copy)
{
    // The demo database is built in the copy's data directory and then moved over the copy's file.
    const QString demo = copy.dataDir() + QStringLiteral("DEMO.FDB");
    QProcess p;
    // The admin tool comes from VELTO_ADMIN; creating the demo database may take up to 120 s, and
    // a non-zero exit means failure.
    p.start(qEnvironmentVariable("VELTO_ADMIN"), {QStringLiteral("create-db"), demo, QStringLiteral("--demo")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    // Both the removal of the old file and the rename must succeed; if either fails the copy is
    // left unusable and false is returned.
    return QFile::remove(copy.databaseFile()) && QFile::rename(demo, copy.databaseFile());
}

// Returns the first column of every row, trimmed, because fixed-width text columns come back
// padded with spaces.
QStringList column(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QStringList list;
    QSqlQuery q = execBound(db, sql, values);
    while (q.next())
        list << q.value(0).toString().trimmed();
    // Rolls back so no transaction is left open on this connection after reading.
    db.rollback();
    return list;
}

// The date the server counts as today, so the events on the index do not depend on the real date.
const QDate kMidSeason(2026, 10, 25);

// The demo club's database served on a free port of this PC, the index counted from mid-season.
struct DemoServer {
    // Members are built in declaration order: the copy exists before db is named after the test,
    // and db exists before the server, which holds it by reference.
    TestDatabase copy;
    DbConnection db;
    LiveServer server;
    QString error;
    bool started = false;

    // The lambda hands the server its today; the name passed in keeps each test's connection
    // separate.
    explicit DemoServer(const QString& name) : db(name), server(db, [] { return kMidSeason; })
    {
        if (!useDemo(copy)) {
            error = QStringLiteral("Die Demo-Datenbank konnte nicht angelegt werden.");
            return;
        }
        db.open(copy.params());
        // Port 0 lets the system choose a free port; on failure error gets the reason and started
        // stays false.
        started = server.start(QHostAddress::LocalHost, 0, &error);
    }
};

} // namespace

// Every test that talks to an in-process server must use fetch or fetchRaw, since the server only
// answers while this thread processes events.
class TestLive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The pages on the demo: the index links the events around the day, the judged trial lists
    // every present dog with points and rating, the show its classes; no address, no owner.
    void pagesOfTheDemo()
    {
        // One database and server per test function; both go away at the end of the function.
        DemoServer demo(QStringLiteral("pages"));
        QVERIFY2(demo.started, qPrintable(demo.error));
        DbConnection& db = demo.db;
        LiveServer& server = demo.server;

        const Reply index = fetch(server.port(), "/");
        QCOMPARE(index.status, 200);
        QVERIFY(index.head.contains("text/html; charset=utf-8"));
        // The same 30-day window around mid-season that the index uses, computed here to know
        // which events must be linked.
        const QStringList trials = column(db, QStringLiteral("select VERANSTID from VERANST where \"START\" <= ? and ENDE >= ?"),
                                          {kMidSeason.addDays(30), kMidSeason.addDays(-30)});
        const QStringList shows = column(db, QStringLiteral("select VERANSTID from SCHAU where \"START\" <= ? and coalesce(ENDE, \"START\") >= ?"),
                                         {kMidSeason.addDays(30), kMidSeason.addDays(-30)});
        QVERIFY(!trials.isEmpty() && !shows.isEmpty());
        for (const QString& id : trials)
            QVERIFY2(text(index).contains(QStringLiteral("href=\"/pruefung/") + id + QLatin1Char('"')), qPrintable(id));
        for (const QString& id : shows)
            QVERIFY2(text(index).contains(QStringLiteral("href=\"/schau/") + id + QLatin1Char('"')), qPrintable(id));
        // An event of another season is not on the index.
        QVERIFY(!text(index).contains(QStringLiteral("href=\"/pruefung/1\"")));

        // Key 2 is the judged trial of the demo season.
        const Reply trial = fetch(server.port(), "/pruefung/2");
        QCOMPARE(trial.status, 200);
        const QString page = text(trial);
        QSqlQuery present = execBound(db,
                                      QStringLiteral("select h.NAME, m.PKTTOT, m.NOTETOT, m.PRSTUFE from MELDERG m join HUND h on h.LFNR = m.HUNDID"
                                                     " where m.VERANID = 2 and m.ANWES = 'J'"),
                                      {});
        int dogs = 0;
        while (present.next()) {
            ++dogs;
            const QString dog = present.value(0).toString().trimmed();
            QVERIFY2(page.contains(QStringLiteral("<b>") + dog.toHtmlEscaped() + QStringLiteral("</b>")), qPrintable(dog));
            // Points are compared as QString::number of the double, so 284.0 must appear as
            // >284</td>.
            if (!present.value(1).isNull())
                QVERIFY2(page.contains(QStringLiteral(">") + QString::number(present.value(1).toDouble()) + QStringLiteral("</td>")),
                         qPrintable(dog));
            const QString note = present.value(2).toString().trimmed();
            // The rating is checked only for IGP levels and only where one has been recorded.
            if (!note.isEmpty() && present.value(3).toString().startsWith(QLatin1String("IGP")))
                QVERIFY2(page.contains(QStringLiteral("<td>") + note + QStringLiteral("</td>")), qPrintable(dog));
        }
        // The query above was run by hand, so its transaction is ended here the way column does.
        db.rollback();
        QVERIFY(dogs > 0);
        // No street, postcode or phone of anybody, and no owner who is not also a handler.
        const QStringList streets = column(db,
                                           QStringLiteral("select a.STR from MELDERG m join ADR a on a.ADNR in (m.EIGENTID, m.HFUEHRID, m.MITEIGID)"
                                                          " where m.VERANID = 2 and a.STR <> ''"),
                                           {});
        // The check below would prove nothing if the demo held no street at all, so at least one
        // must exist.
        QVERIFY(!streets.isEmpty());
        for (const QString& street : streets)
            QVERIFY2(!page.contains(street), qPrintable(street));
        // Owners who never lead a dog in this event; none of their names may appear on the page.
        const QStringList ownersOnly = column(db,
                                              QStringLiteral("select trim(a.VNAM) || ' ' || trim(a.NNAM) from MELDERG m join ADR a on a.ADNR = m.EIGENTID"
                                                             " where m.VERANID = 2 and m.EIGENTID not in (select HFUEHRID from MELDERG where VERANID = 2"
                                                             " and HFUEHRID is not null)"),
                                              {});
        for (const QString& owner : ownersOnly)
            QVERIFY2(!page.contains(owner), qPrintable(owner));

        // The first show found in the window; each of its classes with present dogs must have its
        // own heading.
        const Reply show = fetch(server.port(), "/schau/" + shows.first().toLatin1());
        QCOMPARE(show.status, 200);
        const QStringList classes = column(db, QStringLiteral("select distinct KLASSE from SCHAUMELD where VERANID = ? and ANWES = 'J'"),
                                           {shows.first().toInt()});
        QVERIFY(!classes.isEmpty());
        for (const QString& k : classes)
            QVERIFY2(text(show).contains(QStringLiteral("<h2>") + k.toHtmlEscaped() + QStringLiteral("</h2>")), qPrintable(k));
    }

    // Only GET and HEAD, only the built-in pages; names escaped; a request too big is cut off.
    void onlyWhatIsOffered()
    {
        DemoServer demo(QStringLiteral("limits"));
        QVERIFY2(demo.started, qPrintable(demo.error));
        DbConnection& db = demo.db;
        LiveServer& server = demo.server;
        // A name with markup, quotes and an ampersand on one present dog of the trial.
        execBound(db, QStringLiteral("update HUND set NAME = ? where LFNR = (select first 1 HUNDID from MELDERG where VERANID = 2 and ANWES = 'J')"),
                  {QStringLiteral("<script>alert(\"x\")</script> & Co")});
        // Committed so the server's read sees the new name.
        db.commit();

        const Reply escaped = fetch(server.port(), "/pruefung/2");
        QCOMPARE(escaped.status, 200);
        QVERIFY(!text(escaped).contains(QStringLiteral("<script>")));
        // The page must carry the escaped form: <, >, " and & each replaced by its entity.
        QVERIFY(text(escaped).contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co")));

        struct Case {
            QByteArray method, path;
            int status;
        };
        // Other methods get 405; unknown or non-numeric keys, paths with dot segments (plain or
        // percent-encoded), plain files and a key too large for an int all get 404.
        const QList<Case> cases = {
            {"POST", "/", 405},
            {"PUT", "/pruefung/2", 405},
            {"DELETE", "/schau/1", 405},
            {"OPTIONS", "/", 405},
            {"GET", "/pruefung/999999", 404},
            {"GET", "/schau/999999", 404},
            {"GET", "/pruefung/abc", 404},
            {"GET", "/pruefung/2/../../../etc/passwd", 404},
            {"GET", "/../../etc/passwd", 404},
            {"GET", "/%2e%2e/%2e%2e/etc/passwd", 404},
            {"GET", "/CMakeLists.txt", 404},
            {"GET", "/pruefung/99999999999999999999", 404},
        };
        for (const Case& c : cases) {
            const Reply r = fetch(server.port(), c.path, c.method);
            QVERIFY2(r.status == c.status, (c.method + " " + c.path + " -> " + QByteArray::number(r.status)).constData());
            // No reply body may contain the start of a system password file line.
            QVERIFY(!r.body.contains("root:"));
        }
        const Reply post = fetch(server.port(), "/", "POST");
        // A 405 reply names the methods it accepts in its Allow header.
        QVERIFY(post.head.contains("Allow: GET, HEAD"));
        const Reply head = fetch(server.port(), "/pruefung/2", "HEAD");
        QCOMPARE(head.status, 200);
        // HEAD gives the same status as GET but sends no body.
        QVERIFY(head.body.isEmpty());

        // A request larger than any page needs is cut off without an answer.
        const QByteArray huge = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Fill: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n";
        // A request of more than 64 KiB gets no reply at all, so the status stays 0.
        const Reply cut = fetchRaw(server.port(), huge);
        QCOMPARE(cut.status, 0);
        // ... and the server goes on answering.
        QCOMPARE(fetch(server.port(), "/").status, 200);
    }

    // The program's toggle in "Dienste": asks where, shows the address and a QR code, serves
    // through an attachment of its own, and a result saved in the program is on the next page.
    void toggleInTheProgramShowsSavedResults()
    {
        TestDatabase copy;
        QVERIFY(useDemo(copy));
        auto db = copy.openDbForm();
        RecordingPrompter prompter;
        // While scope lives, every message of the program goes to this recorder; the check at the
        // end needs it empty.
        ScopedPrompter scope(&prompter);
        TfrDatensicherung frame(*db);
        frame.resize(1024, 600);
        frame.show();

        // "Abbrechen" starts nothing.
        LiveResultsDialog::setNextChoice(std::nullopt);
        // With no choice set the dialog counts as cancelled, so nothing runs and the button is not
        // left pressed.
        frame.LiveBtnClick();
        QVERIFY(!frame.liveResults()->isRunning());
        QVERIFY(!frame.liveButton()->isChecked());

        // Loopback with port 0, so the system picks the port, which is then read back from the
        // URL.
        LiveResultsDialog::setNextChoice(LiveChoice{QHostAddress(QHostAddress::LocalHost), 0});
        frame.liveButton()->click();
        QVERIFY(frame.liveResults()->isRunning());
        QVERIFY(frame.liveButton()->isChecked());
        const QString url = frame.liveResults()->url();
        QVERIFY(frame.liveAddress()->text().contains(url));
        QVERIFY(frame.findChildren<QLabel*>().size() > 0);
        const quint16 port = quint16(QUrl(url).port());
        const QString keep = qEnvironmentVariable("VELTO_SCREENSHOTS");
        // Two window sizes; when VELTO_SCREENSHOTS names a folder, one picture per width is kept
        // there.
        for (const QSize size : {QSize(1024, 600), QSize(1280, 800)}) {
            frame.resize(size);
            QCoreApplication::processEvents();
            if (!keep.isEmpty())
                frame.grab().save(keep + QStringLiteral("/dienste-live-%1.png").arg(size.width()));
        }

        // The demo trial has a total of 284 and none of 287 before the update.
        const QString before = text(fetch(port, "/pruefung/2"));
        QVERIFY(before.contains(QStringLiteral(">284</td>")));
        QVERIFY(!before.contains(QStringLiteral(">287</td>")));
        // The results page saves through the program's connection and commits.
        QSqlQuery q = execBound(db->db1(),
                                QStringLiteral("update MELDERG set PKTA = 100, PKTTOT = 287 where VERANID = 2 and PKTTOT = 284"), {});
        // Exactly one registration has 284, so the update changes one row.
        QCOMPARE(q.numRowsAffected(), 1);
        db->commit();
        // The server reads through its own connection, so only the commit above makes the new
        // total and points visible.
        const QString after = text(fetch(port, "/pruefung/2"));
        QVERIFY(after.contains(QStringLiteral(">287</td>")));
        QVERIFY(after.contains(QStringLiteral(">100</td>")));

        // Pressed again, it ends: nothing answers any more.
        frame.liveButton()->click();
        // The second click stops the server and hides the address, and the port stops answering.
        QVERIFY(!frame.liveResults()->isRunning());
        QVERIFY(!frame.liveAddress()->isVisible());
        QCOMPARE(fetch(port, "/").status, 0);
        QVERIFY(prompter.texts().isEmpty());
    }

    // The pages end with the program: closing the window closes the port and the attachment.
    void endsWithTheProgram()
    {
        TestDatabase copy;
        auto db = copy.openDbForm();
        auto frame = std::make_unique<TfrDatensicherung>(*db);
        LiveResultsDialog::setNextChoice(LiveChoice{QHostAddress(QHostAddress::LocalHost), 0});
        // Called directly, without a click, so the server starts while the window is not shown.
        frame->LiveBtnClick();
        QVERIFY(frame->liveResults()->isRunning());
        const quint16 port = quint16(QUrl(frame->liveResults()->url()).port());
        QCOMPARE(fetch(port, "/").status, 200);
        // Destroying the frame must stop the server and close its port.
        frame.reset();
        // After that only the program's own non-system database attachment may be left.
        QCOMPARE(fetch(port, "/").status, 0);
        // The live results' own attachment is gone: only the program's remains.
        QCOMPARE(db->db1().scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0")).toInt(), 1);
    }

    // An address that is not this PC's is refused with a German message, nothing runs.
    void foreignAddressIsRefused()
    {
        TestDatabase copy;
        auto db = copy.openDbForm();
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        TfrDatensicherung frame(*db);
        // A fixed address that is not on this machine and a fixed port; the start must fail before
        // anything listens.
        LiveResultsDialog::setNextChoice(LiveChoice{QHostAddress(QStringLiteral("203.0.113.7")), 8080});
        frame.LiveBtnClick();
        QVERIFY(!frame.liveResults()->isRunning());
        // Exactly one message is shown, and it says the address does not belong to this PC.
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().first().contains(QStringLiteral("Diese Adresse gehört nicht zu diesem PC.")),
                 qPrintable(prompter.texts().first()));
    }

    // The question where to offer the pages: the focus in the address list, not on a button;
    // Alt+P reaches the port, Enter starts.
    void dialogByKeyboard()
    {
        // The dialog opens with a preset choice of loopback and port 8080.
        LiveResultsDialog dialog(LiveChoice{QHostAddress(QHostAddress::LocalHost), 8080});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Opening the dialog puts the focus in the address combo box.
        QVERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
        // Alt+P moves the focus to the port field through its shortcut.
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
        auto* port = qobject_cast<QSpinBox*>(QApplication::focusWidget());
        QVERIFY(port);
        // Selecting everything first lets the typed 8090 replace 8080 instead of being added to
        // it.
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("8090"));
        const QString keep = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (!keep.isEmpty())
            dialog.grab().save(keep + QStringLiteral("/live-dialog.png"));
        // Return in the port field accepts the dialog with the entered port and the unchanged
        // address.
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice().port, quint16(8090));
        QCOMPARE(dialog.choice().address, QHostAddress(QHostAddress::LocalHost));
    }

    void qrCodeOfTheAddress()
    {
        // Each module is 4 pixels.
        const QImage code = QrCodeImage(QStringLiteral("http://192.168.178.20:8080/"), 4);
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        // A version-2 code or larger with its quiet zone: dark modules in the middle, white edge.
        QVERIFY(code.width() >= (21 + 8) * 4);
        // Pixel (1,1) lies in the quiet zone of 4 modules, which is 16 pixels wide, so it is
        // white.
        QCOMPARE(code.pixelColor(1, 1), QColor(Qt::white));
        // Pixel (17,17) is the first module after the quiet zone, the corner of the top-left
        // finder pattern, which is always dark.
        QCOMPARE(code.pixelColor(4 * 4 + 1, 4 * 4 + 1), QColor(Qt::black));
    }

    // velto-admin serve: the address on stdout, pages served, and TERM ends it cleanly.
    void adminServeStopsOnTerm()
    {
        TestDatabase copy;
        QVERIFY(useDemo(copy));
        QProcess serve;
        // Port 0 lets the system choose, and --today fixes the date the way kMidSeason does for
        // the in-process server.
        serve.start(qEnvironmentVariable("VELTO_ADMIN"), {QStringLiteral("serve"), QStringLiteral("--db"), copy.databaseFile(),
                                                          QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--today"),
                                                          kMidSeason.toString(Qt::ISODate)});
        QVERIFY(serve.waitForStarted());
        // The serve mode prints its address as the first line on stdout; up to 30 s are allowed
        // for that.
        QTRY_VERIFY_WITH_TIMEOUT(serve.canReadLine(), 30000);
        const QString line = QString::fromUtf8(serve.readLine());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/")).match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const quint16 port = quint16(m.captured(1).toInt());
        // get blocks this thread, which works here because the server runs in its own process.
        QCOMPARE(get(port, "/").status, 200);
        QVERIFY(QString::fromUtf8(get(port, "/pruefung/2").body).contains(QStringLiteral("IGP1")));
        ::kill(pid_t(serve.processId()), SIGTERM);
        // SIGTERM must end serve normally with exit code 0 and its closing message, and afterwards
        // nothing answers on the port.
        QVERIFY(serve.waitForFinished(5000));
        QCOMPARE(serve.exitStatus(), QProcess::NormalExit);
        QCOMPARE(serve.exitCode(), 0);
        QVERIFY(serve.readAllStandardOutput().contains("Live-Ergebnisse beendet."));
        QCOMPARE(get(port, "/").status, 0);

        // Wrong calls name the right one.
        QProcess wrong;
        // An address that cannot be parsed for --bind must be refused before anything is served.
        wrong.start(qEnvironmentVariable("VELTO_ADMIN"), {QStringLiteral("serve"), QStringLiteral("--db"), copy.databaseFile(),
                                                          QStringLiteral("--bind"), QStringLiteral("irgendwo")});
        QVERIFY(wrong.waitForFinished(30000));
        // Exit code 2 together with a usage line on stderr marks a wrong call.
        QCOMPARE(wrong.exitCode(), 2);
        QVERIFY(wrong.readAllStandardError().contains("Aufruf: velto-admin serve"));
    }

    // The trial page as a phone shows it: headless Chromium at 390×844; its text read from the
    // page's DOM, the picture kept for a person to look at.
    void trialPageInABrowser()
    {
        // The test fails, and is not skipped, when no browser is found on the PATH.
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QFAIL("chromium fehlt: scripts/install-deps installiert es");
        DemoServer demo(QStringLiteral("browser"));
        QVERIFY2(demo.started, qPrintable(demo.error));
        DbConnection& db = demo.db;
        LiveServer& server = demo.server;
        // The server URL ends with a slash, so the path is appended without one.
        const QString url = server.url() + QStringLiteral("pruefung/2");
        const QString shot = demo.copy.dataDir() + QStringLiteral("pruefung.png");
        // A profile directory inside the test's data directory keeps the browser away from any
        // user profile.
        const QString profile = demo.copy.dataDir() + QStringLiteral("chromium");
        // Runs the browser once for the URL with the extra options and returns what it wrote to
        // stdout.
        auto runChromium = [&](const QStringList& extra) {
            QProcess p;
            p.start(chromium, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                          QStringLiteral("--hide-scrollbars"), QStringLiteral("--no-first-run"),
                                          QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--window-size=390,844")}
                                  + extra + QStringList{url});
            // The server answers from this thread's event loop while the browser loads.
            QDeadlineTimer deadline(60000);
            // Pumps the event loop while waiting, because the server in this thread must answer
            // the browser's requests.
            while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                p.waitForFinished(20);
            }
            // A browser still running after 60 s is killed, so a hang cannot stall the test.
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
            }
            return p.readAllStandardOutput();
        };
        // The DOM as the browser built it, read from stdout.
        const QByteArray dom = runChromium({QStringLiteral("--dump-dom")});
        const QString domText = QString::fromUtf8(dom);
        QVERIFY2(domText.contains(QStringLiteral("<h2>IGP1</h2>")), qPrintable(domText.left(400)));
        // Every present dog must appear in the DOM, escaped as it would be in HTML.
        const QStringList dogs = column(db, QStringLiteral("select h.NAME from MELDERG m join HUND h on h.LFNR = m.HUNDID where m.VERANID = 2 and m.ANWES = 'J'"), {});
        for (const QString& dog : dogs)
            QVERIFY2(domText.contains(dog.toHtmlEscaped()), qPrintable(dog));
        // A second run only writes the screenshot file; its output is not used.
        runChromium({QStringLiteral("--screenshot=") + shot});
        const QImage picture(shot);
        QVERIFY2(!picture.isNull(), qPrintable(shot));
        // The picture must have the window's width, 390 pixels.
        QCOMPARE(picture.width(), 390);
        const QString keep = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (!keep.isEmpty())
            QFile::copy(shot, keep + QStringLiteral("/live-pruefung-390.png"));
    }
};

QTEST_MAIN(TestLive)
#include "tst_live.moc"
