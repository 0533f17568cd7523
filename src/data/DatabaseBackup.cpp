#include "data/DatabaseBackup.h"

#include "data/BoundSql.h"
#include "data/SchemaUpgrade.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <filesystem>
#include <ibase.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

std::function<void()>& fileStepHook()
{
    static std::function<void()> hook;
    return hook;
}

void fileStep()
{
    if (fileStepHook())
        fileStepHook()();
}

std::filesystem::path fsPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

// Puts a file under a name in one step, replacing what was there: at no moment is the name
// missing (a rename that refuses an existing target needs a removal first, and a kill between
// the two loses the file the name held).
bool replaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

// Written to the disk before it takes a name that a good file had: a power cut must not leave
// the name on a file whose contents were still in memory.
void flushToDisk(const QString& file)
{
#ifdef Q_OS_UNIX
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
#else
    Q_UNUSED(file);
#endif
}

// The database before the restore, under a second name beside its own: a second link to the
// same file where the file system has them, else a copy. The database's own name stays on it
// until the restored file replaces it in one step.
bool keepBeside(const QString& databaseFile, const QString& safety)
{
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(databaseFile), fsPath(safety), error);
    return !error || QFile::copy(databaseFile, safety);
}

// Backups and their checksum files hold the members' addresses: readable by the user only,
// from the moment they are created (the engine writes into the file made here).
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

bool createOwnerOnly(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return f.setPermissions(kOwnerOnly);
}

QByteArray sha256Hex(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

// The checksums a checksum file holds (the lines "<hex>  <name>").
QList<QByteArray> checksumLines(const QString& checksumFile)
{
    QList<QByteArray> lines;
    QFile f(checksumFile);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.size() > 66 && line.indexOf("  ") == 64)
            lines << line;
    return lines;
}

// Written under a temporary name and put in place in one step, as every file of ours.
bool writeFileInPlace(const QString& file, const QByteArray& contents)
{
    const QString partial = file + QStringLiteral(".part");
    QFile f(partial);
    if (!createOwnerOnly(partial) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contents) != contents.size()
        || !f.flush()) {
        f.close();
        QFile::remove(partial);
        return false;
    }
    f.close();
    flushToDisk(partial);
    if (!replaceFile(partial, file)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

void addByte(QByteArray& b, int v)
{
    b.append(char(v));
}

// A parameter with a two-byte length, as the service actions take them.
void addString2(QByteArray& b, int tag, const QString& value)
{
    const QByteArray bytes = QFile::encodeName(value);
    addByte(b, tag);
    addByte(b, bytes.size() & 0xff);
    addByte(b, (bytes.size() >> 8) & 0xff);
    b.append(bytes);
}

void addInt4(QByteArray& b, int tag, quint32 value)
{
    addByte(b, tag);
    for (int i = 0; i < 4; ++i)
        addByte(b, (value >> (8 * i)) & 0xff);
}

// The service manager, attached for one action and released on every way out.
class Service {
public:
    explicit Service(const ConnectionParams& p)
    {
        if (const QString refusal = PrepareEmbeddedEngine(); !refusal.isEmpty() && p.server.isEmpty())
            throw DbError(refusal);
        QByteArray spb;
        addByte(spb, isc_spb_version);
        addByte(spb, isc_spb_current_version);
        for (const auto& [tag, value] : {std::pair{isc_spb_user_name, p.user}, std::pair{isc_spb_password, p.password}}) {
            const QByteArray bytes = value.toUtf8();
            addByte(spb, tag);
            addByte(spb, bytes.size());
            spb.append(bytes);
        }
        // A server's "host/port" becomes the engine's "host/port:service_mgr".
        const QByteArray name = (p.server.isEmpty() ? QStringLiteral("service_mgr") : p.server + QStringLiteral(":service_mgr")).toUtf8();
        if (isc_service_attach(m_status, 0, name.constData(), &m_handle, static_cast<unsigned short>(spb.size()), spb.constData()))
            throw DbError(EngineStatusText(m_status));
    }
    ~Service()
    {
        if (m_handle)
            isc_service_detach(m_status, &m_handle);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Starts the action and reads its output to the end; the engine reports a failure of the
    // action itself while its output is read.
    void run(const QByteArray& action)
    {
        if (isc_service_start(m_status, &m_handle, nullptr, static_cast<unsigned short>(action.size()), action.constData()))
            throw DbError(EngineStatusText(m_status));
        const char items[] = {isc_info_svc_line};
        char buffer[16384];
        for (;;) {
            if (isc_service_query(m_status, &m_handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer))
                throw DbError(EngineStatusText(m_status));
            const char* p = buffer;
            if (*p++ != isc_info_svc_line)
                break;
            const int length = isc_vax_integer(p, 2);
            if (length == 0)
                break;
        }
        waitUntilFinished();
    }

private:
    // The end of the output is not the end of the engine's thread that wrote it: it still
    // closes the database behind it. A process that ends the engine (or exits) before then
    // pulls the engine out from under that thread.
    void waitUntilFinished()
    {
        const char items[] = {isc_info_svc_running};
        char buffer[16];
        for (int polls = 0; polls < 6000; ++polls) {
            if (isc_service_query(m_status, &m_handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer))
                return;
            if (buffer[0] != isc_info_svc_running || isc_vax_integer(buffer + 1, 4) == 0)
                return;
            QThread::msleep(5);
        }
    }

    ISC_STATUS_ARRAY m_status = {};
    isc_svc_handle m_handle = 0;
};

bool sameVersion(const QString& found, const QString& program)
{
    return !found.trimmed().isEmpty() && found.trimmed() == program.trimmed();
}

// Why the database must not be replaced now, or empty. A restore that renamed the file away
// from under a program holding it open would let that program go on writing into the copy set
// aside. Another process is refused by the engine when it opens the file; a connection of this
// process is seen among the file's attachments. A file that does not open for another reason
// (damaged, not there) is just what a restore is for.
QString heldElsewhere(const ConnectionParams& database)
{
    if (database.server.isEmpty() && !QFileInfo::exists(database.databaseFile))
        return {};
    const QString sentence = QStringLiteral("Die Datenbank ") + database.databaseFile
                             + QStringLiteral(" wird gerade von einem anderen Programm benutzt. Bitte beenden Sie dieses Programm "
                                              "und rufen Sie die Rücksicherung dann erneut auf.");
    DbConnection probe(QStringLiteral("restore-probe"));
    try {
        probe.open(database);
    } catch (const DbError& e) {
        return EngineSaysInUse(e.engineText()) ? sentence : QString();
    }
    try {
        const int others = probe.scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                                       "current_connection and MON$SYSTEM_FLAG = 0"))
                               .toInt();
        probe.rollback();
        return others > 0 ? sentence : QString();
    } catch (const DbError&) {
        return {};
    }
}

} // namespace

void SetFileStepHook(std::function<void()> hook)
{
    fileStepHook() = std::move(hook);
}

void BackupDatabase(const ConnectionParams& database, const QString& backupFile)
{
    QByteArray action;
    addByte(action, isc_action_svc_backup);
    addString2(action, isc_spb_dbname, database.databaseFile);
    addString2(action, isc_spb_bkp_file, backupFile);
    addByte(action, isc_spb_verbose);
    addInt4(action, isc_spb_options, isc_spb_bkp_ignore_limbo);
    Service(database).run(action);
}

void RestoreDatabase(const ConnectionParams& database, const QString& backupFile, bool replace)
{
    QByteArray action;
    addByte(action, isc_action_svc_restore);
    addString2(action, isc_spb_bkp_file, backupFile);
    addString2(action, isc_spb_dbname, database.databaseFile);
    addByte(action, isc_spb_verbose);
    // The page size stays the one the backup was made with: the program's databases are made
    // with large pages, and a smaller page would lower what an index may hold.
    addInt4(action, isc_spb_options, (replace ? isc_spb_res_replace : isc_spb_res_create) | isc_spb_res_use_all_space);
    addInt4(action, isc_spb_res_buffers, 3000);
    Service(database).run(action);
}

void BackupDatabaseToFile(const ConnectionParams& database, const QString& backupFile)
{
    const bool embedded = database.server.isEmpty();
    // A server writes the backup where it stands. When its folder is not one of this computer
    // (a server elsewhere), nothing here can rename or check the file: it is written under its
    // name straight away, once.
    if (!embedded && !QFileInfo(QFileInfo(backupFile).absolutePath()).isDir())
        return BackupDatabase(database, backupFile);
    const QString partial = backupFile + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        // Held open by this thread while the engine's service reads the file: the database is
        // then closed here, when this connection goes, and not by the service's own thread on
        // its way out, which would leave the engine's threads busy with it at exit.
        DbConnection hold(QStringLiteral("backup-hold"));
        if (database.server.isEmpty()) {
            hold.open(database);
            createOwnerOnly(partial);
        }
        BackupDatabase(database, partial);
    } catch (const DbError&) {
        QFile::remove(partial);
        throw;
    }
    flushToDisk(partial);
    const auto cannotWrite = [&](const QString& file) {
        QFile::remove(partial);
        return DbError(QStringLiteral("Die Datensicherung ") + file + QStringLiteral(" kann nicht geschrieben werden."));
    };
    const QByteArray hash = sha256Hex(partial);
    // A server that runs under an account of its own owns what it wrote; it keeps its rights.
    if (hash.isEmpty() || (!QFile::setPermissions(partial, kOwnerOnly) && embedded))
        throw cannotWrite(backupFile);
    // The backup and its checksum cannot change names together. The checksum file first takes
    // both the new sum and the ones it held, so that whichever backup has the name in between
    // still passes its check; then the backup takes its name; then the old sums go.
    const QString checksumFile = BackupChecksumFile(backupFile);
    const QByteArray line = hash + "  " + QFile::encodeName(QFileInfo(backupFile).fileName()) + '\n';
    QByteArray both = line;
    for (const QByteArray& earlier : checksumLines(checksumFile))
        both += earlier + '\n';
    if (!writeFileInPlace(checksumFile, both))
        throw cannotWrite(checksumFile);
    fileStep();
    if (!replaceFile(partial, backupFile))
        throw cannotWrite(backupFile);
    fileStep();
    if (!writeFileInPlace(checksumFile, line))
        throw cannotWrite(checksumFile);
}

QString FindBackupFile(const QString& chosen)
{
    const QFileInfo info(chosen);
    if (info.isFile())
        return info.absoluteFilePath();
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QFileInfo candidate(dir.filePath(name));
        if (candidate.completeBaseName() == info.completeBaseName() && candidate.suffix().compare(QLatin1String("fbk"), Qt::CaseInsensitive) == 0)
            return candidate.absoluteFilePath();
    }
    return dir.filePath(info.completeBaseName() + QStringLiteral(".fbk"));
}

QString BackupChecksumFile(const QString& backupFile)
{
    return backupFile + QStringLiteral(".sha256");
}

BackupChecksum VerifyBackupChecksum(const QString& backupFile)
{
    const QString checksumFile = BackupChecksumFile(backupFile);
    if (!QFileInfo::exists(checksumFile))
        return BackupChecksum::Missing;
    const QByteArray hash = sha256Hex(backupFile);
    for (const QByteArray& line : checksumLines(checksumFile))
        if (!hash.isEmpty() && line.left(64).toLower() == hash)
            return BackupChecksum::Matches;
    return BackupChecksum::Mismatch;
}

QString BackupFolder(const Settings& settings, const QString& databaseFile)
{
    QString folder = settings.value(Settings::DBSichPath).trimmed();
    if (folder.isEmpty())
        folder = settings.value(Settings::DBPath).trimmed();
    if (folder.isEmpty()) {
        // Without a public documents folder the data directory below serves; the program goes on.
        const QString pub = Paths::publicDocumentsDir();
        if (!pub.isEmpty())
            folder = QDir(pub).exists(QStringLiteral("Velto-B")) ? Paths::withTrailingSeparator(pub) + QStringLiteral("Velto-B") : pub;
    }
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QFileInfo(databaseFile).absolutePath();
    return Paths::withTrailingSeparator(folder);
}

void WriteVersionRow(DbConnection& db, int id, const QString& programVersion)
{
    execBound(db, QStringLiteral("insert into ABGLEICH (ID, TN, KEYNAME, KEYALT, KEYNEU, STAT, FEHLER) values (?, 'VERSION', ?, 1, 1, ?, ?)"),
              {id, programVersion, SystemInfo::userLocaleId(), SystemInfo::userShortDateFormat().left(20)});
}

QString BackupVersion(DbConnection& db)
{
    if (!TableExists(db, QStringLiteral("ABGLEICH")))
        return {};
    return db.scalar(QStringLiteral("select KEYNAME from ABGLEICH where TN = 'VERSION'")).toString();
}

RestoreOutcome RestoreIntoDatabase(const RestoreRequest& request)
{
    RestoreOutcome out;
    const bool embedded = request.database.server.isEmpty();
    const QString databaseFile = request.database.databaseFile;
    const QString dir = QFileInfo(databaseFile).absolutePath() + QLatin1Char('/');
    ConnectionParams staged = request.database;
    staged.databaseFile = dir + kRestoreStagingName;
    auto dropStaged = [&] {
        if (embedded) {
            QFile::remove(staged.databaseFile);
            return;
        }
        try {
            DbConnection::dropDatabase(staged);
        } catch (const DbError&) {
            // Not there (or the server refuses): nothing left to tidy.
        }
    };
    auto failed = [&](const QString& text) {
        dropStaged();
        out.result = RestoreOutcome::Failed;
        out.message = text + QStringLiteral("\nIhre Datenbank ist unverändert.");
        return out;
    };

    if (embedded && !QFileInfo::exists(request.backupFile))
        return failed(QStringLiteral("Die Datensicherung ") + request.backupFile + QStringLiteral(" wurde nicht gefunden."));
    if (embedded || QFileInfo::exists(request.backupFile)) {
        switch (VerifyBackupChecksum(request.backupFile)) {
        case BackupChecksum::Matches:
            break;
        case BackupChecksum::Mismatch:
            return failed(QStringLiteral("Die Datensicherung ") + request.backupFile
                          + QStringLiteral(" ist beschädigt: sie stimmt nicht mehr mit ihrer Prüfsumme in ")
                          + BackupChecksumFile(request.backupFile) + QStringLiteral(" überein und wird nicht eingespielt."));
        case BackupChecksum::Missing:
            if (request.note)
                request.note(QStringLiteral("Zur Datensicherung ") + request.backupFile + QStringLiteral(" gibt es keine Prüfsumme (")
                             + BackupChecksumFile(request.backupFile)
                             + QStringLiteral("), etwa weil sie von einer älteren Programmversion stammt. Sie wird ohne diese "
                                              "Prüfung eingespielt."));
            break;
        }
    }
    dropStaged(); // left by a restore that was cut short
    try {
        RestoreDatabase(staged, request.backupFile, !embedded);
    } catch (const DbError& e) {
        // The engine says in English that a file is no backup; the club reads it in German.
        const QString engine = e.message();
        if (engine.contains(QLatin1String("backup description"), Qt::CaseInsensitive)
            || engine.contains(QLatin1String("not a valid backup"), Qt::CaseInsensitive)
            || engine.contains(QLatin1String("unexpected end of file"), Qt::CaseInsensitive))
            return failed(QStringLiteral("Die Datei ") + request.backupFile
                          + QStringLiteral(" ist keine Datensicherung oder sie ist beschädigt; sie wird nicht eingespielt."));
        return failed(QStringLiteral("Die Datensicherung ") + request.backupFile + QStringLiteral(" kann nicht eingespielt werden:\n") + engine);
    }

    try {
        DbConnection check(QStringLiteral("restored"));
        check.open(staged);
        for (const char* table : {"ADR", "HUND", "OG", "VPLAUS"})
            if (!TableExists(check, QLatin1String(table)))
                return failed(QStringLiteral("Die Datei ") + request.backupFile
                              + QStringLiteral(" ist keine Datensicherung einer VELTO-Datenbank (die Tabelle ") + QLatin1String(table)
                              + QStringLiteral(" fehlt)."));
        if (check.scalar(QStringLiteral("select count(*) from VPLAUS")).toInt() == 0)
            return failed(QStringLiteral("Die Datensicherung ") + request.backupFile
                          + QStringLiteral(" enthält keine Regeltabelle und wird nicht eingespielt."));
        const QString backupVersion = BackupVersion(check);
        if (!sameVersion(backupVersion, request.programVersion) && !(request.acceptOtherVersion && request.acceptOtherVersion())) {
            check.close();
            dropStaged();
            out.result = RestoreOutcome::Refused;
            // Every start and every upgrade writes the version; a backup without it is of a
            // file that neither ever opened (a delivered database, say), not of another version.
            out.message = backupVersion.trimmed().isEmpty()
                              ? QStringLiteral("Die Datensicherung wurde nicht eingespielt !\rSie stammt von einer Datenbank, die nie mit "
                                               "Velto geöffnet wurde, und trägt deshalb keine Programmversion.")
                              : QStringLiteral("Die Datensicherung wurde nicht eingespielt !\rDatensicherungen können nur mit der gleichen "
                                               "Version, mit der sie erstellt wurden, zurückgesichert werden.");
            return out;
        }
        RecordingPrompter quiet;
        DBerweitern(check, request.prompter ? *request.prompter : quiet);
        QSqlQuery tables = check.exec(QStringLiteral(
            "select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null order by 1"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& t : names)
            out.rowCounts << t + QStringLiteral(": ") + check.scalar(QStringLiteral("select count(*) from \"") + t + QStringLiteral("\"")).toString();
        check.commit();
    } catch (const DbError& e) {
        return failed(QStringLiteral("Die eingespielte Datensicherung ist nicht lesbar:\n") + e.message());
    }

    if (request.beforeReplace)
        request.beforeReplace();
    // Asked only now, with the program's own connection closed: a restore refused or failed
    // before this point has not even opened the database.
    if (const QString held = heldElsewhere(request.database); !held.isEmpty())
        return failed(held);
    if (embedded) {
        const QString safety = dir + kRestoreSafetyName;
        QFile::remove(safety);
        fileStep();
        const bool hadDatabase = QFileInfo::exists(databaseFile);
        if (hadDatabase && !keepBeside(databaseFile, safety)) {
            QFile::remove(safety);
            return failed(QStringLiteral("Die Datenbank ") + databaseFile + QStringLiteral(" kann nicht beiseitegelegt werden."));
        }
        fileStep();
        flushToDisk(staged.databaseFile);
        if (!replaceFile(staged.databaseFile, databaseFile)) {
            if (hadDatabase)
                QFile::remove(safety);
            return failed(QStringLiteral("Die Datenbank ") + databaseFile + QStringLiteral(" kann nicht ersetzt werden."));
        }
        if (hadDatabase)
            out.safetyCopy = safety;
    } else {
        // A server's files are out of reach: the checked backup is restored once more, over the
        // database itself.
        try {
            RestoreDatabase(request.database, request.backupFile, true);
        } catch (const DbError& e) {
            return failed(QStringLiteral("Die Datensicherung kann nicht eingespielt werden:\n") + e.message());
        }
        dropStaged();
    }
    out.result = RestoreOutcome::Restored;
    out.message = QStringLiteral("Die Datenbank wurde rückgesichert");
    return out;
}
