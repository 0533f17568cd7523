// velto-admin: what a club's IT helper (and the tests) do without windows.
#include "builder/DatabaseBuilder.h"
#include "data/DataTransfer.h"
#include "data/DatabaseBackup.h"
#include "data/RowCheck.h"
#include "data/SchemaUpgrade.h"
#include "data/UpdateScript.h"
#include "data/dbForm.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "documents/lists/DocumentBatch.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"
#include "exchange/TulxImport.h"
#include "masterdata/Privacy.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/QuitOnSignal.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"
#include "web/LiveServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTextStream>
#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#endif

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Where the templates, the check-box pictures and the manual are: --program-dir when given,
// else where the running program finds them (beside it, or the package's share folder).
QString programDirOption(const QCommandLineParser& p)
{
    return p.isSet(QStringLiteral("program-dir")) ? QDir(p.value(QStringLiteral("program-dir"))).absolutePath() + QLatin1Char('/') : Paths::filesDir();
}

int usage(bool asked = false)
{
    // Asked for with --help the text is the answer (stdout, exit 0); after a wrong call it is
    // the error.
    (asked ? out() : err()) << "Aufruf:\n"
             "  velto-admin create-db DATEI [--dogs N] [--addresses N] [--seed N] [--demo]\n"
             "                       [--schema SQL] [--extra SQL] [--db-version TEXT]\n"
             "      legt eine ausgelieferte Datenbank mit Nachschlagetabellen und Register an,\n"
             "      mit --demo dazu die Prüfungen und Schauen eines Vereins mitten in der Saison\n"
             "  velto-admin upgrade DATEI [--script Update.sql]\n"
             "      führt das Update-Script aus und bringt die Datenbank auf den heutigen Aufbau\n"
             "  velto-admin transfer --from BISHER.FDB --db NEU.FDB\n"
             "      übernimmt die eigenen Daten aus der bisherigen in die neu gelieferte Datenbank\n"
             "  velto-admin backup --db DATEI AUS.fbk\n"
             "      sichert die Datenbank mit dem Sicherungsdienst der Datenbank (lesbar mit gbak)\n"
             "  velto-admin restore EIN.fbk --db DATEI [--force]\n"
             "      spielt eine Datensicherung ein; --force auch die einer anderen Programmversion\n"             "  velto-admin export --db DATEI (--trial ID | --show ID) [--list] [--force] AUS\n"
             "      schreibt die Ergebnisdatei für die Hauptgeschäftsstelle (mit --list ihre CSV-Liste)\n"
             "      nach der Prüfung vor dem Versand (Ende mit 3 bei Befunden, außer mit --force)\n"
             "  velto-admin server-setup --server HOST[/PORT] --user SYSDBA [--db PFAD] [--login NAME]\n"
             "      richtet auf dem Datenbankserver das Konto der PCs mit Rechten auf alle Tabellen ein;\n"
             "      Kennwörter von der Standardeingabe: 1. Zeile das des Verwalters, 2. das des Kontos\n"
             "  velto-admin install --program-dir VERZ --data-dir VERZ\n"
             "      schreibt die Einstellungen, die ein Installationsprogramm schreibt\n"
             "  velto-admin fill-template NAME --set VAR=WERT ... [--set-big [X=WERT ...]\n"
             "                       [--pdf AUS.pdf] [--docx AUS.docx] [--program-dir VERZ]\n"
             "      füllt die Vorlage Formulare/NAME.docx: VAR als &V& (oder V) ist ein Text,\n"
             "      als [X ein kleines Kontrollkästchen, mit --set-big ein großes (WERT TRUE/FALSE)\n"
             "  velto-admin document NAME --db DATEI [--trial ID] [--show ID] [--level STUFE]\n"
             "                       [--class KLASSE] [--judge ID] [--registration ID ...] [--option K=W ...]\n"
             "                       [--pdf AUS.pdf] [--docx AUS.docx] [--program-dir VERZ]\n"
             "      erzeugt ein Dokument des Programms; velto-admin document --list nennt alle\n"
             "  velto-admin import-portal --db DATEI [--update [--take-classes] [--delete-withdrawn]] EIN.xml\n"
             "      legt die Schau einer Datei des Meldeportals mit Klassen, Hunden, Adressen und Meldungen an\n"
             "      oder aktualisiert die schon eingelesene\n"
             "  velto-admin serve --db DATEI [--bind ADRESSE] [--port N]\n"
             "      zeigt die Ergebnisse als Webseite im Vereinsnetz (nur lesend, keine Anschriften)\n"
             "  velto-admin document --db DATEI (--trial ID | --show ID) --dir VERZ [--program-dir VERZ]\n"
             "      schreibt alle Unterlagen der Veranstaltung als PDF-Dateien in VERZ\n"
             "  velto-admin privacy export --db DATEI --address ID AUS.json [--pdf AUS.pdf]\n"
             "      schreibt die Auskunft über alles, was zu der Adresse gespeichert ist\n"
             "  velto-admin privacy anonymise --db DATEI --address ID\n"
             "      anonymisiert eine eigene Adresse; Meldungen und Ergebnisse bleiben\n"
             "  velto-admin privacy stale --db DATEI [--years N] [--anonymise [--address ID ...]]\n"
             "      nennt die eigenen Adressen, die seit N Jahren (Einstellung, sonst 5) nicht verwendet\n"
             "      wurden; --anonymise anonymisiert sie (mit --address nur die genannten)\n";
    (asked ? out() : err()).flush();
    return asked ? 0 : 2;
}

int createDb(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("file"), {});
    p.addOption({QStringLiteral("dogs"), {}, QStringLiteral("n")});
    p.addOption({QStringLiteral("addresses"), {}, QStringLiteral("n")});
    p.addOption({QStringLiteral("seed"), {}, QStringLiteral("n")});
    p.addOption({QStringLiteral("schema"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("extra"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("db-version"), {}, QStringLiteral("text")});
    p.addOption(QCommandLineOption(QStringLiteral("demo")));
    if (!p.parse(args) || p.positionalArguments().size() != 2)
        return usage();
    RegisterSize size;
    bool ok = true;
    if (p.isSet(QStringLiteral("dogs")))
        size.dogs = p.value(QStringLiteral("dogs")).toInt(&ok);
    if (ok && p.isSet(QStringLiteral("addresses")))
        size.addresses = p.value(QStringLiteral("addresses")).toInt(&ok);
    if (ok && p.isSet(QStringLiteral("seed")))
        size.seed = p.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok || size.dogs < 0 || size.addresses < 0)
        return usage();

    Settings settings;
    ConnectionParams params = ConnectionParams::fromArgument(settings, p.positionalArguments().at(1));
    DatabaseBuilder builder(params);
    QElapsedTimer timer;
    timer.start();
    builder.setProgress([&](const QString& text) { out() << text << Qt::endl; });
    BuildSources sources;
    sources.schemaFile = p.value(QStringLiteral("schema"));
    sources.extraFile = p.value(QStringLiteral("extra"));
    sources.demo = p.isSet(QStringLiteral("demo"));
    if (p.isSet(QStringLiteral("db-version")))
        sources.databaseVersion = p.value(QStringLiteral("db-version"));
    const bool existed = QFileInfo::exists(params.databaseFile);
    try {
        builder.build(size, sources);
    } catch (const std::exception& e) {
        err() << "Fehler: " << QString::fromStdString(e.what()) << Qt::endl;
        // A database it could not finish is not left behind under the name asked for.
        if (!existed && params.server.isEmpty())
            QFile::remove(params.databaseFile);
        return 1;
    }
    out() << "Fertig: " << params.databaseFile << " (" << size.dogs << " Hunde, " << size.addresses
          << " Adressen) in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    return 0;
}

// Prints what the upgrade reports instead of showing message boxes.
class ConsolePrompter : public Prompter {
public:
    void message(Kind, const QString& caption, const QString& text) override { err() << caption << ": " << text << Qt::endl; }
    bool question(Kind, const QString& caption, const QString& text) override
    {
        err() << caption << ": " << text << " -> Nein" << Qt::endl;
        return false;
    }
};

// The update script when given, the key map and the upgrade steps, on one open file.
int upgradeOpenFile(DbConnection& db, const QString& scriptFile, ConsolePrompter& prompter)
{
    if (!scriptFile.isEmpty()) {
        QFile script(scriptFile);
        if (!script.open(QIODevice::ReadOnly)) {
            err() << "Fehler: " << script.fileName() << " kann nicht gelesen werden." << Qt::endl;
            return 1;
        }
        const UpdateScriptResult r = RunUpdateScript(db, DecodeScript(script.readAll()));
        if (!r.refused.isEmpty()) {
            err() << "Fehler: " << script.fileName() << " wurde nicht ausgeführt: " << r.refused << Qt::endl;
            return 1;
        }
        db.commit();
        out() << "Update-Script: " << r.executed << " ausgeführt, " << r.failed << " abgelehnt, " << r.skipped
              << " übersprungen; Version " << r.versionBefore << " -> " << r.versionAfter << Qt::endl;
    }
    RebuildAbgleich(db);
    UpgradeLog log;
    DBerweitern(db, prompter, &log);
    for (const QString& line : log)
        out() << line << Qt::endl;
    // As a start leaves it: a backup of the file then restores without asking.
    WriteVersionRow(db, AllocateId(db, TdbForm::IdAbgleich), QStringLiteral(VELTO_VERSION));
    db.commit();
    out() << "Datenbank ist auf dem aktuellen Stand (Version " << DatabaseVersion(db) << ")." << Qt::endl;
    return 0;
}

int upgrade(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("file"), {});
    p.addOption({QStringLiteral("script"), {}, QStringLiteral("file")});
    if (!p.parse(args) || p.positionalArguments().size() != 2)
        return usage();
    Settings settings;
    const ConnectionParams target = ConnectionParams::fromArgument(settings, p.positionalArguments().at(1));
    const QString file = target.databaseFile;
    ConsolePrompter prompter;
    // An embedded file is upgraded as a copy that replaces it only once complete: the engine can
    // leave a file whose change of layout was cut short (a kill, a power cut) in a state that
    // the next change of layout trips over. Killed at any moment, the file is as it was or done.
    // A server's file is out of reach and is upgraded where it is.
#ifdef Q_OS_UNIX
    const bool onCopy = target.server.isEmpty();
#else
    const bool onCopy = false;
#endif
    const QString work = onCopy ? file + QStringLiteral(".upgrade") : file;
    int rc = 1;
    try {
        // Opened first: a broken file, or one that another program has open, is refused here.
        DbConnection original(QStringLiteral("original"));
        original.open(target);
        if (onCopy) {
            QFile::remove(work); // left by a run that was killed
            if (!QFile::copy(file, work)) {
                err() << "Fehler: " << work << " kann nicht angelegt werden." << Qt::endl;
                return 1;
            }
        }
        {
            DbConnection db(QStringLiteral("upgrade"));
            ConnectionParams copy = target;
            copy.databaseFile = work;
            db.open(copy);
            const StartLock lock(db);
            rc = upgradeOpenFile(db, p.value(QStringLiteral("script")), prompter);
        }
        original.close();
        if (onCopy && rc == 0) {
#ifdef Q_OS_UNIX
            QFile done(work);
            if (done.open(QIODevice::ReadOnly))
                ::fsync(done.handle());
            done.close();
            if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(file).constData()) != 0) {
                err() << "Fehler: " << file << " kann nicht ersetzt werden." << Qt::endl;
                rc = 1;
            }
#endif
        }
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        rc = 1;
    }
    if (onCopy)
        QFile::remove(work);
    return rc;
}

// The takeover's transfer without the renames of the start: the earlier file is read, the new
// one receives the club's rows in one transaction, and the report lands next to it.
int transfer(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addOption({QStringLiteral("from"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    if (!p.parse(args) || p.positionalArguments().size() != 1 || !p.isSet(QStringLiteral("from")) || !p.isSet(QStringLiteral("db")))
        return usage();
    Settings settings;
    const ConnectionParams from = ConnectionParams::fromArgument(settings, p.value(QStringLiteral("from")));
    const ConnectionParams file = ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db")));
    for (const ConnectionParams& f : {from, file})
        if (f.server.isEmpty() && !QFileInfo::exists(f.databaseFile)) {
            err() << "Fehler: Die Datenbank - " << f.databaseFile << " wurde nicht gefunden !" << Qt::endl;
            return 1;
        }
    TransferReport report;
    try {
        DbConnection earlier(QStringLiteral("earlier"));
        earlier.open(from);
        DbConnection db(QStringLiteral("transfer"));
        db.open(file);
        RebuildAbgleich(db);
        ReferenceRepair(earlier);
        const bool ok = TransferOwnData(db, earlier, 0, [](const QString&) {}, report);
        // A server's directories are not this computer's: the report then lands where the command runs.
        const QString reportDir = file.server.isEmpty() ? QFileInfo(file.databaseFile).absolutePath() : QDir::currentPath();
        const QString written = WriteTransferReport(reportDir + QLatin1Char('/'), report, from.display());
        for (const QString& line : report.lines())
            (ok ? out() : err()) << line << Qt::endl;
        if (!ok)
            return 1;
        ReferenceRepair(db);
        if (!written.isEmpty())
            out() << "Bericht: " << written << Qt::endl;
        // The takeover is committed, but a batch that lost a row says so in its exit code.
        if (!report.skippedRows.isEmpty() || !report.danglingRows.isEmpty()) {
            err() << "Achtung: " << report.skippedRows.size() << " Zeile(n) wurden nicht übernommen, " << report.danglingRows.size()
                  << " übernommene Zeile(n) verweisen auf Fehlendes (siehe oben)." << Qt::endl;
            return 3;
        }
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int backup(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("out"), {});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    if (!p.parse(args) || p.positionalArguments().size() != 2 || !p.isSet(QStringLiteral("db")))
        return usage();
    Settings settings;
    const ConnectionParams database = ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db")));
    const QString target = QDir().absoluteFilePath(p.positionalArguments().at(1));
    try {
        BackupDatabaseToFile(database, target);
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    out() << "Datenbank " << database.display() << " wurde gesichert: " << target << " (" << QFileInfo(target).size() << " Bytes)" << Qt::endl;
    if (QFileInfo::exists(BackupChecksumFile(target)))
        out() << "Prüfsumme: " << BackupChecksumFile(target) << Qt::endl;
    return 0;
}

int restore(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("in"), {});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    p.addOption(QCommandLineOption(QStringLiteral("force")));
    if (!p.parse(args) || p.positionalArguments().size() != 2 || !p.isSet(QStringLiteral("db")))
        return usage();
    Settings settings;
    RestoreRequest request;
    request.database = ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db")));
    request.backupFile = FindBackupFile(QDir().absoluteFilePath(p.positionalArguments().at(1)));
    request.programVersion = settings.value(Settings::Version).trimmed();
    if (request.programVersion.isEmpty())
        request.programVersion = QStringLiteral(VELTO_VERSION);
    const bool force = p.isSet(QStringLiteral("force"));
    request.acceptOtherVersion = [force] { return force; };
    ConsolePrompter prompter;
    request.prompter = &prompter;
    request.note = [](const QString& text) { err() << "Hinweis: " << text << Qt::endl; };
    const RestoreOutcome outcome = RestoreIntoDatabase(request);
    if (outcome.result != RestoreOutcome::Restored) {
        err() << "Fehler: " << QString(outcome.message).replace(QLatin1Char('\r'), QLatin1Char('\n')) << Qt::endl;
        if (outcome.result == RestoreOutcome::Refused)
            err() << "Mit --force wird sie trotzdem eingespielt." << Qt::endl;
        return 1;
    }
    for (const QString& line : outcome.rowCounts)
        out() << line << Qt::endl;
    out() << outcome.message << ": " << request.database.databaseFile << Qt::endl;
    if (!outcome.safetyCopy.isEmpty())
        out() << "Die bisherige Datenbank liegt als " << outcome.safetyCopy << " daneben." << Qt::endl;
    return 0;
}

int install(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addOption({QStringLiteral("program-dir"), {}, QStringLiteral("dir")});
    p.addOption({QStringLiteral("data-dir"), {}, QStringLiteral("dir")});
    if (!p.parse(args) || !p.isSet(QStringLiteral("program-dir")))
        return usage();
    Settings settings;
    bool ok = settings.setValue(Settings::Install_Dir, QDir(p.value(QStringLiteral("program-dir"))).absolutePath());
    if (p.isSet(QStringLiteral("data-dir"))) {
        const QDir data(p.value(QStringLiteral("data-dir")));
        ok = ok && settings.setValue(Settings::DBPath, data.absolutePath() + QLatin1Char('/'));
        // The tips come with the installation; a club's own edited file is kept.
        if (ok && !QFile::exists(data.filePath(QStringLiteral("Tipps.txt"))))
            QFile::copy(QStringLiteral(":/db/Tipps.txt"), data.filePath(QStringLiteral("Tipps.txt")));
        QFile(data.filePath(QStringLiteral("Tipps.txt"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    if (!ok) {
        err() << "Error opening/creating key : " << settings.location() << Qt::endl;
        return 1;
    }
    out() << "Einstellungen geschrieben: " << settings.location() << Qt::endl;
    return 0;
}

// Fills a template the way the program does before its preview, and writes the result.
int fillTemplate(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("name"), {});
    p.addOption({QStringLiteral("set"), {}, QStringLiteral("var=value")});
    p.addOption({QStringLiteral("set-big"), {}, QStringLiteral("var=value")});
    p.addOption({QStringLiteral("pdf"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("docx"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("program-dir"), {}, QStringLiteral("dir")});
    if (!p.parse(args) || p.positionalArguments().size() != 2 || (!p.isSet(QStringLiteral("pdf")) && !p.isSet(QStringLiteral("docx"))))
        return usage();
    struct Var {
        int art;
        QString name, value;
    };
    QList<Var> vars;
    auto parse = [&](const QString& text, bool big) {
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        QString name = text.left(eq);
        const QString value = text.mid(eq + 1);
        if (name.startsWith(QLatin1Char('['))) {
            vars.append({big ? 3 : 2, name, value});
        } else {
            if (big)
                return false;
            if (name.size() > 2 && name.startsWith(QLatin1Char('&')) && name.endsWith(QLatin1Char('&')))
                name = name.mid(1, name.size() - 2);
            vars.append({1, name, value});
        }
        return true;
    };
    for (const QString& v : p.values(QStringLiteral("set")))
        if (!parse(v, false))
            return usage();
    for (const QString& v : p.values(QStringLiteral("set-big")))
        if (!parse(v, true))
            return usage();

    const QString programDir = programDirOption(p);
    ConsolePrompter prompter;
    ScopedPrompter scope(&prompter);
    TPrintForm form(programDir);
    form.SetAddPages(0);
    form.SetAddFooter(QString());
    if (!form.SetFormular(p.positionalArguments().at(1)))
        return 1;
    for (const Var& v : vars)
        if (!form.SetFormularVar(v.art, v.name, v.value))
            return 1;
    if (!form.FormularPreView(true, false, false, 0, QString())) {
        err() << "Fehler: " << form.sDocFile << " kann nicht gelesen werden." << Qt::endl;
        return 1;
    }
    for (int i = 1; i <= form.iIndx; ++i)
        if (!form.arr[i].bSet)
            err() << "nicht in der Vorlage: " << form.arr[i].sVar << Qt::endl;
    if (p.isSet(QStringLiteral("docx"))) {
        DocumentControl& tx = form.TX;
        const int page[6] = {tx.PageWidth(), tx.PageHeight(), tx.PageMarginL(), tx.PageMarginT(), tx.PageMarginR(), tx.PageMarginB()};
        for (int i = 0; i < 6; ++i)
            tx.setLoadSaveAttribute(i, page[i]);
        if (!tx.Save(p.value(QStringLiteral("docx")))) {
            err() << "Fehler: " << p.value(QStringLiteral("docx")) << " kann nicht geschrieben werden." << Qt::endl;
            return 1;
        }
        out() << "geschrieben: " << p.value(QStringLiteral("docx")) << Qt::endl;
    }
    if (p.isSet(QStringLiteral("pdf"))) {
        if (!form.TX.exportPdf(p.value(QStringLiteral("pdf")), p.positionalArguments().at(1))) {
            err() << "Fehler: " << p.value(QStringLiteral("pdf")) << " kann nicht geschrieben werden." << Qt::endl;
            return 1;
        }
        out() << "geschrieben: " << p.value(QStringLiteral("pdf")) << " (" << form.TX.CurrentPages() << " Seiten)" << Qt::endl;
    }
    return 0;
}

// The whole set of an event's documents as PDF files in one folder, as the panels' button
// "Alle Unterlagen als PDF" writes it.
int documentSet(const QCommandLineParser& p, const QString& programDir)
{
    const int trial = p.value(QStringLiteral("trial")).toInt();
    const int show = p.value(QStringLiteral("show")).toInt();
    if (!p.isSet(QStringLiteral("db")) || (trial > 0) == (show > 0))
        return usage();
    const QString dir = p.value(QStringLiteral("dir"));
    if (!QDir().mkpath(dir)) {
        err() << "Fehler: das Verzeichnis " << dir << " kann nicht angelegt werden." << Qt::endl;
        return 1;
    }
    Settings settings;
    try {
        DbConnection db(QStringLiteral("document"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        TPrintForm form(programDir);
        const QList<BatchItem> items = trial > 0 ? TrialDocumentSet(db, form, trial) : ShowDocumentSet(db, form, show);
        const BatchResult r = WriteDocumentBatch(form, items, dir, {});
        for (const QString& f : r.written)
            out() << "geschrieben: " << f << Qt::endl;
        for (const QString& f : r.failed)
            err() << "nicht erstellt: " << f << Qt::endl;
        return r.written.isEmpty() ? 1 : 0;
    } catch (const DbError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
}

// Builds one document of the registry from a database, as its launcher button does, and
// writes it as PDF (and Word); --list names every document with what it needs; --dir writes the
// whole set of an event.
int document(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addOption(QCommandLineOption(QStringLiteral("list")));
    for (const char* name : {"db", "trial", "show", "level", "class", "judge", "pdf", "docx", "program-dir", "option", "registration", "dir"})
        p.addOption({QString::fromLatin1(name), {}, QStringLiteral("value")});
    if (!p.parse(args))
        return usage();
    RegisterAllDocuments();
    if (p.isSet(QStringLiteral("dir")))
        return documentSet(p, programDirOption(p));
    const DocumentRegistry& registry = DocumentRegistry::instance();
    if (p.isSet(QStringLiteral("list"))) {
        static const struct {
            unsigned need;
            const char* option;
        } needs[] = {{NeedTrial, "--trial ID"}, {NeedShow, "--show ID"}, {NeedLevel, "--level STUFE"},
                     {NeedClass, "--class KLASSE"}, {NeedJudge, "--judge ID"}, {NeedRegistrations, "(Meldungen)"}};
        for (const DocumentDef& d : registry.all()) {
            QStringList wants;
            for (const auto& n : needs)
                if (d.needs & n.need)
                    wants << QString::fromLatin1(n.option);
            out() << d.name << "\t" << d.title << "\t" << (wants.isEmpty() ? QStringLiteral("(keine Auswahl nötig)") : wants.join(QLatin1Char(' ')))
                  << Qt::endl;
        }
        return 0;
    }
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 2 || !p.isSet(QStringLiteral("db")) || (!p.isSet(QStringLiteral("pdf")) && !p.isSet(QStringLiteral("docx"))))
        return usage();
    const DocumentDef* def = registry.find(pos.at(1));
    if (!def) {
        err() << "Unbekanntes Dokument: " << pos.at(1) << " (velto-admin document --list nennt alle)" << Qt::endl;
        return 2;
    }
    DocumentRequest request;
    request.trialId = p.value(QStringLiteral("trial")).toInt();
    request.showId = p.value(QStringLiteral("show")).toInt();
    request.level = p.value(QStringLiteral("level"));
    request.klasse = p.value(QStringLiteral("class"));
    request.judgeId = p.value(QStringLiteral("judge")).toInt();
    request.options = p.values(QStringLiteral("option"));
    for (const QString& r : p.values(QStringLiteral("registration"))) {
        bool ok = false;
        const int key = r.toInt(&ok);
        if (!ok || key <= 0) {
            err() << "Ungültige Meldung: " << r << Qt::endl;
            return 2;
        }
        request.registrations << key;
    }
    const QStringList lacking = DocumentRegistry::missing(*def, request);
    if (!lacking.isEmpty()) {
        err() << def->name << " braucht: " << lacking.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }

    Settings settings;
    ConsolePrompter prompter;
    ScopedPrompter scope(&prompter);
    const QString programDir = programDirOption(p);
    try {
        DbConnection db(QStringLiteral("document"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        request.db = &db;
        TPrintForm form(programDir);
        bool shown = false;
        form.showPreview = [&shown](TPrintForm&, bool) { shown = true; };
        const QString refused = def->build(form, request);
        if (!refused.isEmpty()) {
            err() << refused << Qt::endl;
            return 1;
        }
        if (!shown) {
            err() << def->name << ": es wurde kein Dokument erzeugt." << Qt::endl;
            return 1;
        }
        if (p.isSet(QStringLiteral("docx"))) {
            if (!form.TX.Save(p.value(QStringLiteral("docx")))) {
                err() << "Fehler: " << p.value(QStringLiteral("docx")) << " kann nicht geschrieben werden." << Qt::endl;
                return 1;
            }
            out() << "geschrieben: " << p.value(QStringLiteral("docx")) << Qt::endl;
        }
        if (p.isSet(QStringLiteral("pdf"))) {
            if (!form.TX.exportPdf(p.value(QStringLiteral("pdf")), def->title)) {
                err() << "Fehler: " << p.value(QStringLiteral("pdf")) << " kann nicht geschrieben werden." << Qt::endl;
                return 1;
            }
            out() << "geschrieben: " << p.value(QStringLiteral("pdf")) << " (" << form.TX.CurrentPages() << " Seiten)" << Qt::endl;
        }
    } catch (const DbError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// The results file of a trial or a show, as the preview's export buttons write it.
int exportResults(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("out"), {});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("trial"), {}, QStringLiteral("id")});
    p.addOption({QStringLiteral("show"), {}, QStringLiteral("id")});
    p.addOption(QCommandLineOption(QStringLiteral("list")));
    p.addOption(QCommandLineOption(QStringLiteral("force")));
    if (!p.parse(args) || p.positionalArguments().size() != 2 || !p.isSet(QStringLiteral("db"))
        || p.isSet(QStringLiteral("trial")) == p.isSet(QStringLiteral("show"))) {
        err() << "Aufruf: velto-admin export --db DATEI (--trial ID | --show ID) [--list] [--force] AUS\n"
                 "  schreibt die Exportdatei für die QZ-HG (mit --list die CSV-Liste); was die QZ-HG\n"
                 "  zurückweisen würde, steht auf stderr und hält den Export an (Ende 3), außer mit --force\n";
        return 2;
    }
    const ExportArt art = p.isSet(QStringLiteral("trial")) ? ExportArt::Pruefung : ExportArt::Schau;
    bool ok = false;
    const int key = p.value(art == ExportArt::Pruefung ? QStringLiteral("trial") : QStringLiteral("show")).toInt(&ok);
    if (!ok) {
        err() << "Fehler: keine gültige Nummer der Veranstaltung." << Qt::endl;
        return 2;
    }
    const bool qz = !p.isSet(QStringLiteral("list"));
    const QString outFile = p.positionalArguments().at(1);
    Settings settings;
    try {
        DbConnection db(QStringLiteral("export"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        const ExportData data = LoadExportData(db, art, key);
        if (!data.hasEvent) {
            err() << "Fehler: " << (art == ExportArt::Pruefung ? "Prüfung " : "Schau ") << key << " gibt es nicht." << Qt::endl;
            return 1;
        }
        if (qz) {
            const QStringList findings = CheckBeforeExport(db, art, key);
            for (const QString& f : findings)
                err() << f << Qt::endl;
            if (!findings.isEmpty() && !p.isSet(QStringLiteral("force"))) {
                err() << "Nicht exportiert: " << findings.size() << " Befund(e). Mit --force trotzdem exportieren." << Qt::endl;
                return 3;
            }
        }
        const QString failure = WriteExportFile(outFile, qz ? WriteQZExport(data) : WriteCsvExport(data));
        if (!failure.isEmpty()) {
            err() << "Fehler: " << failure << Qt::endl;
            return 1;
        }
        out() << "geschrieben: " << outFile << " (" << data.records.size() << " Meldungen)" << Qt::endl;
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// A show from the registration portal's file, as the show window's "Import" button reads it.
int importPortal(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("in"), {});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    p.addOption(QCommandLineOption(QStringLiteral("update")));
    p.addOption(QCommandLineOption(QStringLiteral("delete-withdrawn")));
    p.addOption(QCommandLineOption(QStringLiteral("take-classes")));
    if (!p.parse(args) || p.positionalArguments().size() != 2 || !p.isSet(QStringLiteral("db"))) {
        err() << "Aufruf: velto-admin import-portal --db DATEI [--update [--take-classes] [--delete-withdrawn]] EIN.xml\n"
                 "  legt die Schau der Datei mit Klassen, Hunden, Adressen und Meldungen an; bei einem Fehler\n"
                 "  bleibt die Datenbank, wie sie war. Ist die Schau schon eingelesen, zeigt es, was sich ändert\n"
                 "  (Ende 3); --update aktualisiert sie (Katalognummern und Klassen des Vereins bleiben),\n"
                 "  --take-classes übernimmt dabei die Klassen der Datei, --delete-withdrawn löscht die vom\n"
                 "  Meldeportal eingelesenen Meldungen, die nicht mehr in der Datei stehen\n";
        return 2;
    }
    Settings settings;
    try {
        DbConnection db(QStringLiteral("import"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        const TulxFile file = LoadTulxFile(p.positionalArguments().at(1));
        TulxPlan plan = PlanTulxImport(db, file);
        for (TulxPlan::Zeile& z : plan.geaendert)
            z.klasseUebernehmen = p.isSet(QStringLiteral("take-classes"));
        if (plan.schauId != 0) {
            out() << plan.vorschau() << Qt::endl;
            if (!p.isSet(QStringLiteral("update"))) {
                err() << "Die Schau " << plan.schauId << " wurde schon eingelesen: mit --update aktualisieren." << Qt::endl;
                return 3;
            }
        }
        const TulxImportResult r = ImportTulx(db, file, &plan, p.isSet(QStringLiteral("delete-withdrawn")));
        out() << "Schau " << r.schauId << (r.schauNeu ? " angelegt\n" : " aktualisiert\n")
              << "  Schauen neu: " << (r.schauNeu ? 1 : 0) << "\n"
              << "  Klassen neu: " << r.klassen << "\n"
              << "  Hunde neu: " << r.hundeNeu << ", geändert: " << r.hundeGeaendert << ", wiedererkannt: " << r.hundeWiedererkannt << "\n"
              << "  Adressen neu: " << r.adressenNeu << ", geändert: " << r.adressenGeaendert << ", wiedererkannt: " << r.adressenWiedererkannt << "\n"
              << "  Meldungen neu: " << r.meldungen << ", geändert: " << r.meldungenGeaendert << ", gelöscht: " << r.meldungenGeloescht
              << Qt::endl;
    } catch (const TulxError& e) {
        err() << "Es ist ein Fehler beim Einlesen aufgetreten: " << e.message() << Qt::endl;
        return 1;
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// The live results for phones at the ring, until TERM or Ctrl+C. The embedded database admits
// one program: this is for a server database, or while the program is closed.
// The login every PC uses on a server: made on the server with the rights on the layout. The
// passwords come from standard input (the administrator's on the first line, the login's on
// the second), never from the command line, and are neither printed nor logged.
int serverSetup(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addOption({QStringLiteral("server"), {}, QStringLiteral("host")});
    p.addOption({QStringLiteral("user"), {}, QStringLiteral("name")});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("path")});
    p.addOption({QStringLiteral("login"), {}, QStringLiteral("name")});
    if (!p.parse(args) || p.positionalArguments().size() != 1 || p.value(QStringLiteral("server")).trimmed().isEmpty())
        return usage();
    Settings settings;
    QTextStream in(stdin);
    const QString adminPassword = in.readLine();
    QString password = in.readLine();
    QString login = p.value(QStringLiteral("login")).trimmed();
    if (login.isEmpty())
        login = settings.valueOrDefault(Settings::DBUser);
    if (login.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0)
        login = QStringLiteral("VELTO");
    if (password.isEmpty() && settings.value(Settings::DBPassword) != Settings::defaultOf(Settings::DBPassword))
        password = settings.value(Settings::DBPassword);
    if (password.isEmpty()) {
        // The password every copy of the program knows would let any PC in the network in.
        err() << "Fehler: Bitte das Kennwort für " << login
              << " als zweite Zeile der Eingabe angeben (ein eigenes, nicht das ausgelieferte)." << Qt::endl;
        return 1;
    }
    ConnectionParams admin;
    admin.server = p.value(QStringLiteral("server")).trimmed();
    admin.user = p.value(QStringLiteral("user")).trimmed().isEmpty() ? QStringLiteral("SYSDBA") : p.value(QStringLiteral("user")).trimmed();
    admin.password = adminPassword;
    admin.databaseFile = p.value(QStringLiteral("db")).trimmed();
    if (admin.databaseFile.isEmpty()) {
        QString dir = settings.value(Settings::DBPath).trimmed();
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
            dir += QLatin1Char('/');
        admin.databaseFile = dir + QStringLiteral("VELTO.FDB");
    }
    try {
        DbConnection db(QStringLiteral("server-setup"));
        db.open(admin);
        QStringList log;
        SetUpServerLogin(db, login, password, &log);
        out() << log.first() << "; Rechte auf " << log.size() - 1 << " Tabellen und Schlüsselfolgen von " << admin.display() << Qt::endl;
        out() << "In den Einstellungen jedes PCs: DBServer=" << admin.server << ", DBUser=" << login.toUpper()
              << ", DBPassword=das eben eingegebene Kennwort." << Qt::endl;
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int serve(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addOption({QStringLiteral("db"), {}, QStringLiteral("file")});
    p.addOption({QStringLiteral("bind"), {}, QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    p.addOption({QStringLiteral("port"), {}, QStringLiteral("n"), QStringLiteral("8080")});
    p.addOption({QStringLiteral("today"), {}, QStringLiteral("date")});
    bool portOk = false;
    const int port = p.parse(args) ? p.value(QStringLiteral("port")).toInt(&portOk) : 0;
    QHostAddress address;
    const QDate today = QDate::fromString(p.value(QStringLiteral("today")), Qt::ISODate);
    if (!p.errorText().isEmpty() || p.positionalArguments().size() != 1 || !p.isSet(QStringLiteral("db")) || !portOk || port < 0
        || port > 65535 || !address.setAddress(p.value(QStringLiteral("bind")))
        || (p.isSet(QStringLiteral("today")) && !today.isValid())) {
        err() << "Aufruf: velto-admin serve --db DATEI [--bind ADRESSE] [--port N] [--today JJJJ-MM-TT]\n"
                 "  bietet die Ergebnisse der Veranstaltungen der letzten und nächsten 30 Tage als Webseite im\n"
                 "  Vereinsnetz an (nur lesend; Namen von Hunden, Hundeführern und Richtern und die Ergebnisse,\n"
                 "  keine Anschriften). --bind: die Adresse dieses PCs im Vereinsnetz (Vorgabe 127.0.0.1, nur\n"
                 "  dieser PC), --port: Vorgabe 8080, 0 wählt einen freien. --today: der Tag, von dem aus die\n"
                 "  30 Tage zählen (Vorgabe heute). Ende mit Strg+C.\n";
        return 2;
    }
    Settings settings;
    try {
        DbConnection db(QStringLiteral("live"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        LiveServer server(db, today.isValid() ? std::function<QDate()>([today] { return today; }) : std::function<QDate()>());
        QString error;
        if (!server.start(address, quint16(port), &error)) {
            err() << error << Qt::endl;
            return 1;
        }
        out() << "Live-Ergebnisse unter " << server.url() << " (Ende mit Strg+C)" << Qt::endl;
        QuitOnTerminationSignals();
        QCoreApplication::exec();
        server.stop();
        db.rollback();
        db.close();
        out() << "Live-Ergebnisse beendet." << Qt::endl;
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// The data protection of the address area: information, erasure and the unused own addresses.
int privacy(const QStringList& args)
{
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("command"), {});
    p.addPositionalArgument(QStringLiteral("action"), {});
    for (const char* name : {"db", "address", "pdf", "years"})
        p.addOption({QString::fromLatin1(name), {}, QStringLiteral("value")});
    p.addOption(QCommandLineOption(QStringLiteral("anonymise")));
    const QString action = args.value(2);
    const qsizetype positionals = action == QLatin1String("export") ? 3 : 2;
    if (!p.parse(args) || p.positionalArguments().size() != positionals || !p.isSet(QStringLiteral("db"))
        || (action != QLatin1String("export") && action != QLatin1String("anonymise") && action != QLatin1String("stale")))
        return usage();
    QList<int> keys;
    for (const QString& v : p.values(QStringLiteral("address"))) {
        bool ok = false;
        const int key = v.toInt(&ok);
        if (!ok || key <= 0) {
            err() << "Fehler: ungültige Adresse " << v << Qt::endl;
            return 2;
        }
        keys << key;
    }
    if (action != QLatin1String("stale") && keys.size() != 1)
        return usage();
    Settings settings;
    try {
        DbConnection db(QStringLiteral("privacy"));
        db.open(ConnectionParams::fromArgument(settings, p.value(QStringLiteral("db"))));
        if (action == QLatin1String("export")) {
            const QString json = p.positionalArguments().at(2);
            const QString failure = WritePrivacyFiles(db, keys.first(), Clock::today(), json, p.value(QStringLiteral("pdf")));
            if (!failure.isEmpty()) {
                err() << "Fehler: " << failure << Qt::endl;
                return 1;
            }
            out() << "geschrieben: " << json << Qt::endl;
            if (p.isSet(QStringLiteral("pdf")))
                out() << "geschrieben: " << p.value(QStringLiteral("pdf")) << Qt::endl;
            return 0;
        }
        if (action == QLatin1String("anonymise")) {
            const QString failure = AnonymiseAddresses(db, keys);
            if (!failure.isEmpty()) {
                err() << "Fehler: " << failure << Qt::endl;
                return 1;
            }
            out() << "Adresse " << keys.first() << " wurde anonymisiert." << Qt::endl;
            return 0;
        }
        int years = PrivacyYears();
        if (p.isSet(QStringLiteral("years"))) {
            bool ok = false;
            years = p.value(QStringLiteral("years")).toInt(&ok);
            if (!ok || years < 1)
                return usage();
        }
        const QList<UnusedAddress> unused = UnusedOwnAddresses(db, years, Clock::today());
        QList<int> listed;
        for (const UnusedAddress& u : unused) {
            listed << u.adnr;
            out() << u.adnr << "\t" << u.name << "\t" << u.ort << "\t"
                  << (u.lastUse.isValid() ? u.lastUse.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ") + u.usedAs
                                          : QStringLiteral("nie verwendet"))
                  << Qt::endl;
        }
        out() << unused.size() << " eigene Adresse(n) seit " << years << " Jahren nicht verwendet." << Qt::endl;
        if (!p.isSet(QStringLiteral("anonymise")))
            return 0;
        const QList<int> chosen = keys.isEmpty() ? listed : keys;
        for (int key : chosen)
            if (!listed.contains(key)) {
                err() << "Fehler: Adresse " << key << " steht nicht in der Liste; nichts wurde anonymisiert." << Qt::endl;
                return 1;
            }
        const QString failure = AnonymiseAddresses(db, chosen);
        if (!failure.isEmpty()) {
            err() << "Fehler: " << failure << "; nichts wurde anonymisiert." << Qt::endl;
            return 1;
        }
        out() << chosen.size() << " Adresse(n) wurden anonymisiert." << Qt::endl;
    } catch (const DbError& e) {
        err() << "Fehler: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread exists, so that TERM reaches our waiting thread and not the engine's.
    if (argc > 1 && qstrcmp(argv[1], "serve") == 0)
        BlockTerminationSignals();
    // Declared first, so that the engine ends after everything else, on every way out.
    EngineLifetime engine;
    SystemInfo::restrictNewFilesToOwner();
    if (argc > 1 && (qstrcmp(argv[1], "fill-template") == 0 || qstrcmp(argv[1], "document") == 0 || qstrcmp(argv[1], "privacy") == 0)) {
        // Filling lays out text and writes PDF: that needs the GUI library, never a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (qstrcmp(argv[1], "document") == 0)
            return document(app.arguments());
        if (qstrcmp(argv[1], "privacy") == 0)
            return privacy(app.arguments());
        return fillTemplate(app.arguments());
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("create-db"))
        return createDb(args);
    if (command == QLatin1String("upgrade"))
        return upgrade(args);
    if (command == QLatin1String("install"))
        return install(args);
    if (command == QLatin1String("transfer"))
        return transfer(args);
    if (command == QLatin1String("backup"))
        return backup(args);
    if (command == QLatin1String("restore"))
        return restore(args);
    if (command == QLatin1String("export"))
        return exportResults(args);
    if (command == QLatin1String("import-portal"))
        return importPortal(args);
    if (command == QLatin1String("serve"))
        return serve(args);
    if (command == QLatin1String("server-setup"))
        return serverSetup(args);
    return usage(command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help"));
}
