/*
 * Times register searches and records memory use. Each search runs through its area's frame, with
 * the first screen of its grid model read. It is compared with the same statement, built from the
 * same arguments, read raw. The search values come from the database: a whelping date, or the
 * first three letters of a town or an institution. The studbook-number check compares the
 * program's bound scalar with a hand-prepared query. memoryRun starts the program, then scrolls
 * the whole dog register in the grid, and prints the resident memory after each step.
 */
#include "RegisterBench.h"

#include "app/MainForm.h"
#include "app/Startup.h"
#include "data/BoundSql.h"
#include "data/SqlGridModel.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/DogStore.h"
#include "masterdata/HundFrame.h"
#include "masterdata/HundeBearbForm.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int Runs = 9;
// Rows in the first screen, for both the grid model and the raw read.
constexpr int ScreenRows = 40;

// Asks the model for every cell of up to 40 rows. A result of 25 rows has all 25 read, and an
// empty one has none.
void firstScreen(SqlGridModel* model)
{
    for (int row = 0; row < std::min(ScreenRows, model->rowCount()); ++row)
        for (int col = 0; col < model->columnCount(); ++col)
            model->data(model->index(row, col));
}

double rawFirstScreen(DbConnection& raw, const BoundSql& s)
{
    return medianMs(Runs, [&] { readRawFirstScreen(raw, s); });
}

// The baseline runs the statement DogStore builds from the same search arguments.
BenchResult dogSearch(TdbForm& db, DbConnection& raw, const QString& wtag, int filter)
{
    THundeBearbForm editor(db);
    TfrHUnd frame(db, editor);
    BenchResult r;
    r.oursMs = medianMs(Runs, [&] {
        frame.SearchHund(false, QString(), QString(), QString(), QString(), QString(), wtag, filter);
        firstScreen(frame.model());
    });
    r.baseMs = rawFirstScreen(raw, DogStore::SearchHundStatement(false, QString(), QString(), QString(), QString(), QString(), wtag, filter));
    return r;
}

BenchResult addressSearch(TdbForm& db, DbConnection& raw, int filter, const QString& institution, const QString& place)
{
    TAdrBearbForm editor(db);
    TfrAdressen frame(db, editor);
    BenchResult r;
    r.oursMs = medianMs(Runs, [&] {
        frame.SearchAdr(false, filter, institution, place, QString());
        firstScreen(frame.model());
    });
    r.baseMs = rawFirstScreen(raw, SearchAdrStatement(false, filter, institution, place, QString()));
    return r;
}

// Trimmed and cut to three characters: "Flensburg" gives "Fle", and a shorter value stays as it
// is.
QString firstThree(DbConnection& raw, const char* sql)
{
    return raw.scalar(QString::fromLatin1(sql)).toString().trimmed().left(3);
}

} // namespace

void readRawFirstScreen(DbConnection& raw, const BoundSql& s)
{
    QSqlQuery q(raw.database());
    q.setForwardOnly(true);
    q.prepare(s.sql);
    for (int i = 0; i < s.values.size(); ++i)
        q.bindValue(i, s.values.at(i));
    q.exec();
    const int cols = q.record().count();
    // Stops after 40 rows or at the end of the result, whichever comes first.
    for (int row = 0; row < ScreenRows && q.next(); ++row)
        for (int col = 0; col < cols; ++col)
            q.value(col);
}

BenchResult searchDogByWhelpingDate(TdbForm& db, DbConnection& raw)
{
    // First dog by lfnr that has a whelping date, passed as dd.MM.yyyy search text.
    const QDate d = raw.scalar(QStringLiteral("select first 1 wudt from HUND where wudt is not null order by lfnr")).toDate();
    return dogSearch(db, raw, d.toString(QStringLiteral("dd.MM.yyyy")), 0);
}

BenchResult searchOwnDogs(TdbForm& db, DbConnection& raw)
{
    return dogSearch(db, raw, QString(), 1);
}

BenchResult searchOwnAddresses(TdbForm& db, DbConnection& raw)
{
    return addressSearch(db, raw, 2, QString(), QString());
}

BenchResult searchAddressesByTown(TdbForm& db, DbConnection& raw)
{
    return addressSearch(db, raw, 0, QString(), firstThree(raw, "select first 1 ort from ADR where adnr > 10 and ort <> '' order by adnr").toLower());
}

BenchResult searchAddressesByInstitution(TdbForm& db, DbConnection& raw)
{
    return addressSearch(db, raw, 0, firstThree(raw, "select first 1 inst from ADR where adnr > 10 and inst <> '' order by adnr").toLower(), QString());
}

BenchResult dogStudbookUniquenessCheck(TdbForm& db, DbConnection& raw)
{
    const QString sql = QStringLiteral("select count(*) \"anz\" from hund where upper(zbnr) = upper(?)");
    // The last dog's studbook number in lower case. Both sides of the statement use upper(), so a
    // match is still found.
    const QString zbnr = raw.scalar(QStringLiteral("select first 1 zbnr from HUND order by lfnr desc")).toString().trimmed().toLower();
    BenchResult r;
    r.oursMs = medianMs(Runs, [&] { scalarBound(db.db1(), sql, {zbnr}); });
    r.baseMs = medianMs(Runs, [&] {
        QSqlQuery q(raw.database());
        q.prepare(sql);
        q.bindValue(0, zbnr);
        q.exec();
        // Only the count's row is fetched, and no value is read.
        q.next();
    });
    return r;
}

// VmRSS is given in kB, so "VmRSS:   51200 kB" gives 50.0. The result is 0 when the file cannot be
// read or has no such line.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

int memoryRun(const QString& databaseFile)
{
    QTemporaryDir dir;
    // Set before Settings is built, so that settings go to a file in the temporary directory.
    qputenv("VELTO_SETTINGS", dir.filePath(QStringLiteral("velto.ini")).toLocal8Bit());
    Settings settings;
    settings.setValue(Settings::Install_Dir, QCoreApplication::applicationDirPath());
    settings.setValue(Settings::DBPath, QFileInfo(databaseFile).absolutePath());
    RecordingPrompter prompter;
    ScopedPrompter scope(&prompter);
    QTextStream out(stdout);

    StartupSequence startup(settings, [](const QString&) {}, TransferData);
    // Start-up must succeed before the main window and the database connection are built.
    if (!startup.run().ok)
        qFatal("start-up failed");
    TdbForm db;
    TMainForm form(settings, false);
    db.connectTo(ConnectionParams::fromSettings(settings, databaseFile));
    form.resize(1280, 800);
    form.show();
    form.FirstActivate();
    QApplication::processEvents();
    out << "rss_after_start rss_mb=" << QString::number(residentMb(), 'f', 1) << Qt::endl;

    // The dog area's list of every dog, scrolled to its end the way a dragged scroll bar does.
    THundeBearbForm editor(db);
    TfrHUnd frame(db, editor);
    frame.resize(1280, 800);
    frame.show();
    frame.SearchHund(false, QString(), QString(), QString(), QString(), QString(), QString(), 0);
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    double slowest = 0;
    // Runs until the model has no rows left to fetch. Each step scrolls to the bottom and lets the
    // view react.
    while (frame.model()->canFetchMore()) {
        QElapsedTimer step;
        step.start();
        // The row count before the step shows whether the scroll fetched anything.
        const int rows = frame.model()->rowCount();
        frame.grid()->scrollToBottom();
        QApplication::processEvents();
        if (frame.model()->rowCount() == rows)
            frame.model()->fetchMore(); // the view asks only when its scroll bar moved
        // slowest keeps the longest single step in milliseconds, including any explicit fetch.
        slowest = std::max(slowest, step.nsecsElapsed() / 1e6);
    }
    out << "rss_after_scrolling_dog_register rss_mb=" << QString::number(residentMb(), 'f', 1) << " rows=" << frame.model()->rowCount()
        << " scroll_ms=" << QString::number(t.nsecsElapsed() / 1e6, 'f', 0) << " slowest_step_ms=" << QString::number(slowest, 'f', 1)
        << Qt::endl;
    return 0;
}
