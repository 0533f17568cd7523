#include "app/Startup.h"

#include "app/ProgramInfo.h"
#include "data/BoundSql.h"
#include "data/DataTransfer.h"
#include "data/DatabaseBackup.h"
#include "data/DbConnection.h"
#include "data/RowCheck.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "data/UpdateScript.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

const QString kVelto = QStringLiteral("VELTO.FDB");
const QString kDelivered = QStringLiteral("VELTOU.FDB");
const QString kEarlier = QStringLiteral("VELTOOG.FDB");

} // namespace

StartupSequence::StartupSequence(Settings& settings, Status status, Transfer transfer)
    : m_settings(settings), m_status(std::move(status)), m_transfer(std::move(transfer))
{
}

StartupSequence::~StartupSequence() = default;

QString StartupSequence::timestamp()
{
    return Clock::now().toString(QStringLiteral("ddMMyyyy_hhmmss"));
}

bool StartupSequence::fail(const QString& text)
{
    m_out.ok = false;
    m_out.failure = text;
    m_status(text);
    return false;
}

StartupSequence::Outcome StartupSequence::run()
{
    m_out = Outcome();
    if (checkDirectories() && checkDatabaseLocation() && placePackagedDatabase() && takeOverDeliveredDatabase() && openDatabase())
        m_out.ok = true;
    return m_out;
}

bool StartupSequence::checkDirectories()
{
    m_status(QStringLiteral("Verzeichnisse werden geprüft..."));
    if (m_settings.value(Settings::Install_Dir).isEmpty() && m_packageDir.isEmpty())
        return fail(QStringLiteral("Installationsverzeichnis von VELTO wurde in der Registry nicht gefunden !"));
    QString path = m_settings.value(Settings::DBPath);
    if (path.isEmpty()) {
        const QString pub = Paths::publicDocumentsDir();
        if (pub.isEmpty())
            return fail(QStringLiteral("Die Windowsfunktion \"GetSpecialFolder(Handle, $2e)\" funktioniert nicht!"));
        path = QDir(pub).exists() ? Paths::withTrailingSeparator(pub) + QStringLiteral("Velto-B") : pub;
    }
    if (path.isEmpty())
        return fail(QStringLiteral("Fehler: Pfad '") + path + QStringLiteral("' nicht gefunden"));
    // On a server the path is the server's: this computer may not even have such a directory.
    if (!onServer() && !QDir(path).exists() && !QDir().mkpath(path))
        return fail(QStringLiteral("Verzeichnis ") + path + QStringLiteral(" konnte nicht erstellt werden!"));
    m_out.dataDir = Paths::withTrailingSeparator(path);
    m_out.databaseFile = m_out.dataDir + kVelto;
    return true;
}

bool StartupSequence::checkDatabaseLocation()
{
    if (m_out.dataDir.trimmed().isEmpty())
        return true;
    m_status(QStringLiteral("VELTO-Datenbank wird geprüft..."));
    if (!m_settings.writeFirstStartDefaults())
        m_status(QStringLiteral("Error opening/creating key : ") + m_settings.location());
    const int windows = SystemInfo::windowsMajorVersion();
    if (windows <= 0)
        return fail(QStringLiteral("Das Programm läuft nur unter Windows"));
#ifdef Q_OS_WIN
    // Older installations kept the database below "Program Files", where Windows redirects
    // each user to a copy of their own; the shared folder gives all users the same file.
    // Elsewhere there is no such trap, and a data directory chosen on purpose stays where it is.
    const QString shared = Paths::sharedFolder();
    if (m_settings.value(Settings::DBServer).isEmpty() && QFileInfo::exists(m_out.databaseFile) && !shared.isEmpty()
        && QDir(shared) != QDir(m_out.dataDir)) {
        if (windows >= 6)
            m_status(QStringLiteral("Damit auch unter Windows Vista alle Benutzer ")
                     + QStringLiteral("auf dieselbe Datenbestände zugreifen, muss VELTO einmalig die Datenbank in ein  ")
                     + QStringLiteral("gemeinsames Verzeichnis verschieben. Dies kann bei langsamen Rechnern ein paar Minuten dauern."));
        QDir().mkpath(shared);
        if (!QFileInfo::exists(shared + kVelto) && !QFile::copy(m_out.databaseFile, shared + kVelto))
            return fail(QStringLiteral("Die Datei VELTO.FDB konnte nicht von ") + m_out.dataDir + QStringLiteral(" nach ") + shared
                        + QStringLiteral(" kopiert werden !"));
        m_settings.setValue(Settings::DBPath, shared);
    }
    if (!QFileInfo::exists(m_out.databaseFile) && windows <= 5) {
        const QString old = QStringLiteral("C:/Programme/QZ-HG/Velto-B/");
        if (QFileInfo::exists(old + kVelto) && !QFile::copy(old + kVelto, m_out.databaseFile))
            return fail(QStringLiteral("Die Datei VELTO.FDB konnte nicht von ") + old + QStringLiteral(" nach ") + m_out.dataDir
                        + QStringLiteral(" kopiert werden !"));
    }
#endif
    return true;
}

bool StartupSequence::onServer() const
{
    return !m_settings.value(Settings::DBServer).trimmed().isEmpty();
}

bool StartupSequence::placePackagedDatabase()
{
    const QString dir = m_out.dataDir;
    if (m_packageDir.isEmpty() || onServer() || dir.isEmpty())
        return true;
    // The tips come with the package; a club's own edited file is kept.
    const QString tips = dir + QStringLiteral("Tipps.txt");
    if (!QFileInfo::exists(tips) && QFileInfo::exists(m_packageDir + QStringLiteral("Tipps.txt")))
        QFile::copy(m_packageDir + QStringLiteral("Tipps.txt"), tips);
    const QString delivered = m_packageDir + kVelto;
    if (QFileInfo::exists(m_out.databaseFile) || QFileInfo::exists(dir + kDelivered) || !QFileInfo::exists(delivered))
        return true;
    // Under a name of its own until it is whole: an interrupted copy must not pass for the
    // user's database at the next start. The copy holds members' addresses once in use, so it
    // is the user's alone (the package's file is readable by all).
    const QString part = dir + QStringLiteral("VELTO.FDB.neu");
    QFile::remove(part);
    if (!QFile::copy(delivered, part) || !QFile(part).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !QFile::rename(part, m_out.databaseFile)) {
        QFile::remove(part);
        return fail(QStringLiteral("Die Datei ") + delivered + QStringLiteral(" konnte nicht nach ") + dir + QStringLiteral(" kopiert werden !"));
    }
    return true;
}

bool StartupSequence::takeOverDeliveredDatabase()
{
    // The whole takeover works in the data directory, where the delivery put its file.
    const QString dir = m_out.dataDir;
    if (!QFileInfo::exists(dir + kDelivered))
        return true;
    // A server's database is in use by other PCs and its files are the server's: renaming them
    // from here could pull the database out from under them.
    if (onServer()) {
        const QString text = QStringLiteral("Die neu gelieferte Datenbank ") + dir + kDelivered
                             + QStringLiteral(" wird nicht übernommen, weil Velto mit einem Datenbankserver arbeitet. Bitte übernehmen "
                                              "Sie sie auf dem Server-PC mit \"velto-admin transfer\" oder dort mit Velto ohne "
                                              "Datenbankserver; bis dahin arbeitet Velto mit der bisherigen Datenbank weiter.");
        m_out.notices << text;
        m_status(text);
        return true;
    }

    // A delivered file the engine cannot open (an interrupted download, an empty copy) must not
    // take the user's own database out of use: it stays untouched, and so do the user's files.
    try {
        DbConnection probe(QStringLiteral("delivered"));
        probe.open(ConnectionParams::fromSettings(m_settings, dir + kDelivered));
        DatabaseVersion(probe);
    } catch (const DbError& e) {
        // A delivery another program holds (a copy still running, a virus scanner) is not broken:
        // it is taken over at a later start, and the user is not asked to remove it.
        const QString text = EngineSaysInUse(e.engineText())
                                 ? QStringLiteral("Die neu gelieferte Datenbank ") + dir + kDelivered
                                       + QStringLiteral(" wird gerade von einem anderen Programm benutzt und wurde noch nicht übernommen. "
                                                        "Sie wird beim nächsten Start übernommen; bis dahin arbeitet Velto mit Ihrer "
                                                        "bisherigen Datenbank weiter.")
                                 : QStringLiteral("Die neu gelieferte Datenbank ") + dir + kDelivered
                                       + QStringLiteral(" kann nicht geöffnet werden und wurde nicht übernommen:\n") + e.engineText()
                                       + QStringLiteral("\n\nBitte entfernen Sie die Datei ") + kDelivered
                                       + QStringLiteral(" oder ersetzen Sie sie durch eine vollständige Lieferung. Bis dahin arbeitet "
                                                        "Velto mit Ihrer bisherigen Datenbank weiter.");
        m_out.notices << text;
        m_status(text);
        return true;
    }

    const QString found = SystemInfo::findEarlierDatabase();
    if (!found.isEmpty() && !QFileInfo::exists(dir + kVelto) && !QFile::copy(found, dir + kVelto))
        return fail(QStringLiteral("Die Datei - ") + found + QStringLiteral(" konnte nicht in ") + dir + QStringLiteral(" kopiert werden !"));

    if (QFileInfo::exists(dir + kVelto)) {
        // A VELTOOG.FDB still here is the user's data of a takeover that could not be undone;
        // it is kept under a dated name instead of being deleted.
        if (QFileInfo::exists(dir + kEarlier)
            && !QFile::rename(dir + kEarlier, dir + QStringLiteral("VELTOOG_") + timestamp() + QStringLiteral("_alt.FDB")))
            return fail(QStringLiteral("Die Datei ") + dir + QStringLiteral("VELTOOG.FDB kann nicht umbenannrt werden"));
        if (!QFile::rename(dir + kVelto, dir + kEarlier))
            return fail(QStringLiteral("Die Datei - ") + dir + QStringLiteral("VELTO.FDB konnte nicht in ") + dir
                        + QStringLiteral("VELTOOG.FDB umbenannt werden !"));
    }
    if (!QFile::rename(dir + kDelivered, dir + kVelto))
        return fail(QStringLiteral("Die Datei - ") + dir + QStringLiteral("VELTOU.FDB konnte nicht in ") + dir
                    + QStringLiteral("VELTO.FDB umbenannt werden !"));
    if (QFileInfo::exists(dir + kDelivered) && !QFile::remove(dir + kDelivered))
        return fail(QStringLiteral("Die Datei ") + dir + QStringLiteral("VELTOU.FDB konnte nicht gelöscht werden"));
    return true;
}

bool StartupSequence::openDatabase()
{
    const QString dir = m_out.dataDir;
    if (!QFileInfo::exists(m_out.databaseFile) && !onServer())
        return fail((QStringList{QStringLiteral("Die Datenbank - ") + m_out.databaseFile + QStringLiteral(" wurde nicht gefunden !")}
                     + m_out.notices)
                        .join(QStringLiteral("\n\n")));

    // Both start-up connections are closed on every way out of this function.
    auto database = std::make_unique<DbConnection>(QStringLiteral("startup"));
    std::unique_ptr<DbConnection> earlier;
    const bool takingOver = !onServer() && QFileInfo::exists(dir + kEarlier);
    bool ok = true;
    bool earlierOpened = false;
    bool versionRowNext = false;
    // On a server the PCs that start at the same moment take turns.
    std::optional<StartLock> startLock;
    try {
        database->open(ConnectionParams::fromSettings(m_settings, m_out.databaseFile));
        startLock.emplace(*database);
        m_out.databaseVersion = DatabaseVersion(*database);
        m_status(QStringLiteral("Versionen werden verglichen..."));
        // With nothing to run before the version row (no update script, no takeover), the
        // key map's emptying is committed with it: each commit of a start waits for the disk.
        versionRowNext = !takingOver && !QFileInfo::exists(updateScriptPath());
        RebuildAbgleich(*database, versionRowNext ? AbgleichCommit::WithNext : AbgleichCommit::Now);
        m_out.reducedDatabase = IsReducedDatabase(*database);

        if (takingOver) {
            earlier = std::make_unique<DbConnection>(QStringLiteral("earlier"));
            earlier->open(ConnectionParams::fromSettings(m_settings, dir + kEarlier));
            ReferenceRepair(*earlier);
            earlierOpened = true;
        }

        m_status(QStringLiteral("Update-Script läuft..."));
        runUpdateScript(*database);
        if (earlier) {
            // The transfer's last word names what went wrong; the closing message repeats it.
            ok = m_transfer(*database, *earlier, [this](const QString& text) {
                m_transferStatus = text;
                m_status(text);
            }, m_out.notices);
            if (ok)
                m_transferStatus.clear();
            m_status(QStringLiteral("Download-Datei wird gestartet..."));
            if (ok)
                ReferenceRepair(*database);
        }
    } catch (const DbError& e) {
        ok = false;
        m_out.failure = e.message();
        m_status(e.message());
    }

    if (earlier)
        earlier->close();
    earlier.reset();
    if (takingOver) {
        if (ok) {
            database->close();
            const QString kept = QStringLiteral("VELTOOG_") + timestamp() + QStringLiteral(".FDB");
            if (!QFile::rename(dir + kEarlier, dir + kept))
                return fail(QStringLiteral("Die Datei ") + dir + QStringLiteral("VELTOOG.FDB kann nicht umbenannrt werden"));
            m_out.notices << QStringLiteral("Ihre bisherige Datenbank bleibt als ") + dir + kept + QStringLiteral(" erhalten.");
        } else if (earlierOpened) {
            // The user's own file is fine; the delivery is what failed. It is set aside (never
            // deleted) and the start goes on with the user's database, instead of failing the
            // same way at every start.
            database.reset();
            if (!setAsideDelivered())
                return false;
            database = std::make_unique<DbConnection>(QStringLiteral("startup"));
            versionRowNext = false;
            ok = true;
            m_out.failure.clear();
        } else {
            database.reset();
            return restoreAfterFailedTakeover();
        }
    }
    if (!ok)
        return fail(m_out.failure.isEmpty() ? QStringLiteral("Die Datenbank - ") + m_out.databaseFile
                                                  + QStringLiteral(" kann nicht geöffnet werden !")
                                            : m_out.failure);

    m_status(QStringLiteral("DB-Version wird geschrieben..."));
    try {
        if (!database->isOpen())
            database->open(ConnectionParams::fromSettings(m_settings, m_out.databaseFile));
        // After the key-map rows a transfer wrote, from the key map's sequence: a second PC
        // starting at the same moment takes another key.
        WriteVersionRow(*database, AllocateId(*database, TdbForm::IdAbgleich), ProgramInfo::version());
        database->commit();
        m_database = std::move(database);
    } catch (const DbError&) {
        // The version row only serves backups; a start does not fail for it. The emptied key
        // map may still wait for its commit.
        try {
            database->commit();
        } catch (const DbError&) {
        }
    }
    return true;
}

QString StartupSequence::updateScriptPath() const
{
    return m_out.dataDir + QStringLiteral("Update.sql");
}

void StartupSequence::runUpdateScript(DbConnection& database)
{
    // The script cannot fail the start: what the engine refuses is skipped, and a script that is
    // refused as a whole stays for the delivery to mend.
    const QString path = updateScriptPath();
    UpdateScriptResult script;
    QString problem;
    try {
        if (!RunUpdateScriptFile(database, path, &script))
            return;
        if (script.refused.isEmpty())
            m_out.databaseVersion = script.versionAfter;
        else
            problem = script.refused;
    } catch (const DbError& e) {
        database.rollback();
        problem = e.message();
    }
    if (!problem.isEmpty())
        m_out.notices << QStringLiteral("Das Update-Script ") + path + QStringLiteral(" wurde nicht ausgeführt:\n") + problem
                             + QStringLiteral("\n\nDie Datei bleibt erhalten; bitte ersetzen Sie sie durch eine "
                                              "berichtigte Fassung.");
}

bool StartupSequence::putBackEarlier(const QString& deliveredAs)
{
    const QString dir = m_out.dataDir;
    if (!QFile::rename(dir + kVelto, dir + deliveredAs))
        return fail(QStringLiteral("Die Datei - ") + dir + QStringLiteral("VELTO.FDB konnte nicht in ") + dir + deliveredAs
                    + QStringLiteral(" umbenannt werden !"));
    if (!QFile::rename(dir + kEarlier, dir + kVelto))
        return fail(QStringLiteral("Die Datei - ") + dir + QStringLiteral("VELTOOG.FDB konnte nicht in ") + dir
                    + QStringLiteral("VELTO.FDB umbenannt werden !"));
    return true;
}

QString StartupSequence::takeoverFailure(const QString& sentence) const
{
    // The transfer's last word names what went wrong, else the engine's.
    const QString why = !m_transferStatus.isEmpty() ? m_transferStatus : m_out.failure;
    return why.isEmpty() ? sentence : sentence + QStringLiteral("\n") + why;
}

bool StartupSequence::setAsideDelivered()
{
    const QString dir = m_out.dataDir;
    QString aside = QStringLiteral("VELTOU_fehlerhaft_") + Clock::now().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".FDB");
    if (QFileInfo::exists(dir + aside))
        aside = QStringLiteral("VELTOU_fehlerhaft_") + timestamp() + QStringLiteral(".FDB");
    if (!putBackEarlier(aside))
        return false;
    const QString text = takeoverFailure(QStringLiteral("Die neu gelieferte Datenbank konnte nicht übernommen werden."))
                         + QStringLiteral("\n\nSie wurde als ") + dir + aside
                         + QStringLiteral(" zur Seite gelegt (nicht gelöscht). Velto arbeitet mit Ihrer bisherigen Datenbank weiter. "
                                          "Bitte fordern Sie eine neue Lieferung an und legen Sie sie als ")
                         + kDelivered + QStringLiteral(" in den Datenordner ") + dir
                         + QStringLiteral("; die Übernahme läuft dann beim nächsten Start.");
    m_out.notices << text;
    m_status(text);
    return true;
}

bool StartupSequence::restoreAfterFailedTakeover()
{
    // Back to the names of before the takeover, so that the next start tries it again.
    if (!putBackEarlier(kDelivered))
        return false;
    return fail(takeoverFailure(QStringLiteral("Die Datenübernahme aus der bisherigen Datenbank ist fehlgeschlagen.")));
}

bool TransferData(DbConnection& database, DbConnection& earlier, const StartupSequence::Status& status, QStringList& notices)
{
    // The key map was emptied at this start; its rows go on from the last one there (from 0).
    const QVariant last = database.scalar(QStringLiteral("select max(ID) from ABGLEICH"));
    TransferReport report;
    const bool ok = TransferOwnData(database, earlier, last.isNull() ? 0 : last.toInt() + 1, status, report);
    const QString dir = QFileInfo(database.databaseFile()).absolutePath() + QLatin1Char('/');
    const QString file = WriteTransferReport(dir, report, earlier.databaseFile());
    if (!ok)
        return false;
    QString text = report.alreadyDone ? QString() : QStringLiteral("Die Daten Ihrer bisherigen Datenbank wurden übernommen:\n");
    text += report.summary().join(QLatin1Char('\n'));
    const QStringList lost = report.skippedRows + report.danglingRows;
    if (!report.skippedRows.isEmpty())
        text += QStringLiteral("\n\nBei der Datenübernahme wurden %1 Zeilen nicht übernommen").arg(report.skippedRows.size());
    else if (!lost.isEmpty())
        text += QStringLiteral("\n\nBei der Datenübernahme verweisen %1 Zeilen auf Fehlendes").arg(lost.size());
    if (!lost.isEmpty())
        text += file.isEmpty() ? QStringLiteral(":\n") + lost.join(QLatin1Char('\n'))
                               : QStringLiteral("; sie stehen im Bericht ") + file + QStringLiteral(":\n") + lost.mid(0, 10).join(QLatin1Char('\n'));
    else if (!file.isEmpty())
        text += QStringLiteral("\n\nDer Bericht steht in ") + file + QLatin1Char('.');
    notices << text;
    return true;
}

qint64 VersionNumber(const QString& version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? n : 0;
}
