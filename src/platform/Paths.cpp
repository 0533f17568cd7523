#include "platform/Paths.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <shlobj.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Paths {

QString withTrailingSeparator(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString programDir()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString filesDir(const QString& programDir)
{
    const QString program = withTrailingSeparator(programDir);
    QStringList candidates{program, QDir::cleanPath(program + QStringLiteral("../share/velto"))};
#ifndef Q_OS_WIN
    candidates << QStringLiteral("/usr/share/velto");
#endif
    for (const QString& dir : std::as_const(candidates))
        if (QFileInfo(dir + QStringLiteral("/Formulare")).isDir())
            return withTrailingSeparator(QDir::cleanPath(dir));
    return program;
}

QString filesDir()
{
    return filesDir(programDir());
}

QString packageDir()
{
    const QString files = filesDir();
    return QDir(files) == QDir(programDir()) ? QString() : files;
}

QString publicDocumentsDir()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, buffer) != S_OK)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString sharedFolder()
{
    const QString pub = publicDocumentsDir();
    if (pub.isEmpty())
        return {};
    return withTrailingSeparator(pub) + QStringLiteral("Velto-B/");
}

QString dataDirectory(const Settings& settings)
{
    QString path = settings.value(Settings::DBPath);
    if (path.isEmpty()) {
        path = publicDocumentsDir();
        if (!path.isEmpty() && QDir(path).exists())
            path = withTrailingSeparator(path) + QStringLiteral("Velto-B");
    }
    return withTrailingSeparator(path);
}

QString databaseFile(const QString& dataDirectory)
{
    return withTrailingSeparator(dataDirectory) + QStringLiteral("VELTO.FDB");
}

#ifndef Q_OS_WIN
namespace {

// Whether a directory is this user's own: no link, owned by the user, writable by nobody else.
bool isOwnPrivateDir(const QString& path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes the directory with mode 0700 unless it exists; then checks it, whoever made it.
bool makeOwnPrivateDir(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), S_IRWXU);
    return isOwnPrivateDir(path);
}

} // namespace
#endif

QString privateDir(const QString& name, QString* error)
{
#ifdef Q_OS_WIN
    // The temporary folder of a Windows user is the user's own already.
    const QString dir = QDir::temp().filePath(QStringLiteral("velto/") + name);
    QDir().mkpath(dir);
    return dir;
#else
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !isOwnPrivateDir(base)) {
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QDir().mkpath(base);
    }
    const QString top = base + QStringLiteral("/velto");
    const QString dir = top + QLatin1Char('/') + name;
    for (const QString& step : {top, dir}) {
        if (!makeOwnPrivateDir(step)) {
            if (error)
                *error = QStringLiteral("Das Verzeichnis ") + step
                         + QStringLiteral(" gehört einem anderen Benutzer, ist ein Verweis oder ist für andere Benutzer "
                                          "beschreibbar. Velto benutzt es deshalb nicht. Bitte löschen Sie es und starten "
                                          "Sie Velto erneut.");
            return {};
        }
    }
    return dir;
#endif
}

} // namespace Paths
