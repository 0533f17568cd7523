// velto-bench DATABASE [FILTER]: prints one line per measurement,
//   NAME ours_ms=X base_ms=Y ratio=R
// where the baseline runs in the same process right next to ours. FILTER is a regular
// expression on the names; "--rss" in its place measures resident memory instead.
#include "Bench.h"
#include "DocumentBench.h"
#include "TransferBench.h"
#include "ExportBench.h"
#include "PortalBench.h"
#include "TrialListBench.h"
#include "RegisterBench.h"
#include "ServerBench.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "data/BoundSql.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/Statements.h"
#include "data/dbForm.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AddressServices.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/DogStore.h"
#include "masterdata/HundFrame.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>
#include <QRegularExpression>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int Runs = 9;
// What a grid shows at once.
constexpr int ScreenRows = 40;

const QStringList kPrefixes = {QStringLiteral("Aron"), QStringLiteral("Kira"), QStringLiteral("Tasso v"),
                               QStringLiteral("Senta vom B"), QStringLiteral("Max")};

BenchResult dogNamePrefixSearch(TdbForm& db, DbConnection& raw)
{
    auto statement = [](const QString& prefix) {
        return Statements::q2 + QStringLiteral(" and ") + SqlLikeCondition(QStringLiteral("h.name"), prefix, false);
    };
    // In turns, as the searches are short: a busy moment of the machine falls on both sides.
    return interleaved(Runs, [&] {
        for (const QString& prefix : kPrefixes) {
            SqlGridModel model(db, QStringLiteral("q2"));
            model.setStatement(statement(prefix));
            model.open();
            for (int row = 0; row < std::min(ScreenRows, model.rowCount()); ++row)
                for (int col = 0; col < model.columnCount(); ++col)
                    model.data(model.index(row, col));
            db.db1().commit();
        }
    }, [&] {
        for (const QString& prefix : kPrefixes) {
            QSqlQuery q(raw.database());
            q.setForwardOnly(true);
            q.exec(statement(prefix));
            const int cols = q.record().count();
            for (int row = 0; row < ScreenRows && q.next(); ++row)
                for (int col = 0; col < cols; ++col)
                    q.value(col);
        }
    });
}

// From the first start-up step to the main window ready for input (schema upgrade and seeds
// included), against a plain window opening the same database and running one query.
BenchResult startupToMainWindow(TdbForm& db, DbConnection& raw)
{
    const QString file = db.db1().databaseFile();
    db.disconnect();
    raw.close();
    QTemporaryDir dir;
    qputenv("VELTO_SETTINGS", dir.filePath(QStringLiteral("velto.ini")).toLocal8Bit());
    Settings settings;
    settings.setValue(Settings::Install_Dir, QCoreApplication::applicationDirPath());
    settings.setValue(Settings::DBPath, QFileInfo(file).absolutePath());
    RecordingPrompter prompter;
    ScopedPrompter scope(&prompter);

    // In turns: a start is short, and a busy moment of the machine would fall on one side only.
    const BenchResult r = interleaved(9, [&] {
        StartupSequence startup(settings, [](const QString&) {}, TransferData);
        if (!startup.run().ok)
            qFatal("start-up failed");
        TMainForm form(settings, false);
        // As the program does: it takes over the start's connection.
        db.db1().takeOver(*startup.connection());
        form.FirstActivate();
        if (form.firstActivationPending())
            qFatal("first activation failed");
        db.disconnect();
    }, [&] {
        // A plain window with one query.
        QMainWindow window;
        window.setCentralWidget(new QTableView(&window));
        window.statusBar()->showMessage(QStringLiteral("Bereit"));
        DbConnection c(QStringLiteral("plain"));
        c.open(ConnectionParams::fromSettings(settings, file));
        c.scalar(QStringLiteral("select count(*) from VPLAUS"));
    });
    db.connectTo(ConnectionParams::fromSettings(settings, file));
    raw.open(ConnectionParams::fromSettings(settings, file));
    return r;
}

// The start as a user has it: from launching the program to its window ready for input
// (libraries, the start, the main window, its first activation), against launching a plain
// window that opens the same database and runs one query. Both offscreen, in turns.
BenchResult startupLaunchToWindow(TdbForm& db, DbConnection& raw)
{
    const QString file = db.db1().databaseFile();
    const ConnectionParams params = ConnectionParams::fromSettings(Settings(), file);
    db.disconnect();
    raw.close();
    const QString bin = QCoreApplication::applicationDirPath();
    const QString velto = bin + QStringLiteral("/../src/app/velto");
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("velto.ini"));
    {
        Settings settings(ini);
        settings.setValue(Settings::Install_Dir, QFileInfo(velto).absolutePath());
        settings.setValue(Settings::DBPath, QFileInfo(file).absolutePath());
        settings.setFlag(Settings::TipsOnStartup, false);
        settings.setFlag(Settings::VersionNoticeOnStartup, false);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTO_SETTINGS"), ini);
    env.insert(QStringLiteral("VELTO_EXIT_WHEN_READY"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto launch = [&](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            qFatal("%s did not start and leave: %s", qPrintable(program), p.readAllStandardError().constData());
    };
    const BenchResult r = interleaved(9, [&] { launch(velto, {}); },
                                      [&] { launch(bin + QStringLiteral("/velto-plain-window"), {file}); });
    db.connectTo(params);
    raw.open(params);
    return r;
}

// The address area's search: surname prefixes, and the whole register in name order, through
// the browser (statement, grid model, first screen, count), against the same statement read raw
// and counted plainly.
BenchResult addressBrowserSearch(TdbForm& db, DbConnection& raw)
{
    const QStringList names = {QStringLiteral("Mül"), QStringLiteral("Sch"), QStringLiteral("Wei"), QString()};
    TAdrBearbForm editor(db);
    TfrAdressen frame(db, editor);
    BenchResult r;
    r.oursMs = medianMs(Runs, [&] {
        for (const QString& n : names) {
            frame.nachname()->setText(n);
            frame.AuswahlAnzeigenBtnClick();
            for (int row = 0; row < std::min(ScreenRows, frame.model()->rowCount()); ++row)
                for (int col = 0; col < frame.model()->columnCount(); ++col)
                    frame.model()->data(frame.model()->index(row, col));
            frame.resultCount(); // the count is part of the search
        }
    });
    r.baseMs = medianMs(Runs, [&] {
        for (const QString& n : names) {
            const BoundSql s = SearchAdrStatement(false, 0, QString(), QString(), n);
            readRawFirstScreen(raw, s);
            // The count the status bar shows, as the statement's plain count.
            const qsizetype from = s.sql.indexOf(QLatin1String(" from "));
            scalarBound(raw, QStringLiteral("select count(*)") + s.sql.mid(from, s.sql.lastIndexOf(QLatin1String(" order by ")) - from), s.values);
        }
    });
    return r;
}

// The dog area's searches by name, studbook number and chip, through the browser frame and
// through the search dialog, against the browser's and the dialog's statements read raw.
BenchResult dogBrowserAndDialog(TdbForm& db, DbConnection& raw)
{
    struct Search {
        QString name, sznr, chip;
    };
    const QList<Search> searches = {{QStringLiteral("Kira"), {}, {}}, {{}, QStringLiteral("1823"), {}}, {{}, {}, QStringLiteral("2760981")}};
    THundeBearbForm editor(db);
    TfrHUnd frame(db, editor);
    TSearchDogForm dialog(db);
    // In turns, as the searches are short: a busy moment of the machine falls on both sides.
    return interleaved(Runs, [&] {
        for (const Search& s : searches) {
            frame.SearchHund(false, s.name, QString(), s.sznr, QString(), s.chip, QString(), 0);
            for (int row = 0; row < std::min(ScreenRows, frame.model()->rowCount()); ++row)
                for (int col = 0; col < frame.model()->columnCount(); ++col)
                    frame.model()->data(frame.model()->index(row, col));
            dialog.setSearch(s.name, s.sznr, QString(), s.chip, QString(), QString());
            dialog.Prepare();
        }
    }, [&] {
        for (const Search& s : searches) {
            // The browser's statement, then the dialog's own.
            readRawFirstScreen(raw, DogStore::SearchHundStatement(false, s.name, QString(), s.sznr, QString(), s.chip, QString(), 0));
            readRawFirstScreen(raw, DogStore::SearchDogStatement(s.name, s.sznr, QString(), s.chip, QString(), QString())
                                        .add(QStringLiteral(" order by Name")));
        }
    });
}

struct Bench {
    const char* name;
    BenchResult (*run)(TdbForm&, DbConnection&);
};

const Bench kBenches[] = {
    {"dog_name_prefix_grid", dogNamePrefixSearch},
    {"address_browser_search", addressBrowserSearch},
    {"dog_browser_and_dialog", dogBrowserAndDialog},
    {"startup_to_main_window", startupToMainWindow},
    {"startup_launch_to_window", startupLaunchToWindow},
    {"document_build_200_page_list", documentBuildList},
    {"document_render_page_100pct", documentRenderPage},
    {"document_export_pdf", documentExportPdf},
    {"document_build_200_page_list_vs_libreoffice", documentBuildListVsLibreOffice},
    {"document_export_pdf_vs_libreoffice", documentExportPdfVsLibreOffice},
    {"document_build_list_50p", documentBuildListGrowth<50>},
    {"document_build_list_100p", documentBuildListGrowth<100>},
    {"document_build_list_200p", documentBuildListGrowth<200>},
    {"document_build_list_400p", documentBuildListGrowth<400>},
    {"transfer_own_data", transferOwnData},
    {"backup_restore_300k", backupRestore300k},
    {"export_1000_registrations", exportThousandRegistrations},
    {"portal_import_1000", portalImportThousand},
    {"trial_catalog_300_dogs", trialCatalog300},
    {"trial_catalog_300_dogs_vs_libreoffice", trialCatalog300VsLibreOffice},
    {"evaluation_list_300_dogs", evaluationList300},
    {"evaluation_list_300_dogs_vs_libreoffice", evaluationList300VsLibreOffice},
    {"search_dog_by_whelping_date", searchDogByWhelpingDate},
    {"search_own_dogs", searchOwnDogs},
    {"search_own_addresses", searchOwnAddresses},
    {"search_addresses_by_town", searchAddressesByTown},
    {"search_addresses_by_institution", searchAddressesByInstitution},
    {"dog_studbook_uniqueness_check", dogStudbookUniquenessCheck},
    {"register_search_server", registerSearchServerVsEmbedded},
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: velto-bench DATENBANK [FILTER]\n");
        return 2;
    }
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (filter == QLatin1String("--rss"))
        return memoryRun(QString::fromLocal8Bit(argv[1]));
    // A name a growth run appends to every line ("@30000").
    const QString label = QString::fromLocal8Bit(qgetenv("VELTO_BENCH_LABEL"));
    ConnectionParams params;
    params.databaseFile = QString::fromLocal8Bit(argv[1]);
    params.password = QStringLiteral("plumbtide");
    TdbForm db;
    DbConnection raw(QStringLiteral("baseline"));
    try {
        db.connectTo(params);
        raw.open(params);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    QTextStream out(stdout);
    for (const Bench& b : kBenches) {
        if (!filter.isEmpty() && !QString::fromLatin1(b.name).contains(QRegularExpression(filter)))
            continue;
        const BenchResult r = b.run(db, raw);
        out << b.name << label << " ours_ms=" << QString::number(r.oursMs, 'f', 2) << " base_ms=" << QString::number(r.baseMs, 'f', 2)
            << " ratio=" << QString::number(r.baseMs > 0 ? r.oursMs / r.baseMs : 0, 'f', 2) << Qt::endl;
    }
    return 0;
}
