#include "platform/SystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace SystemInfo {

int windowsMajorVersion()
{
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current().majorVersion();
#else
    return 6;
#endif
}

QString findEarlierDatabase()
{
#ifdef Q_OS_WIN
    // Of the copies found, the most recently written one holds the user's latest work.
    QString best;
    QDateTime bestTime;
    const QDir users(QStringLiteral("c:/users"));
    for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo f(users.filePath(user) + QStringLiteral("/appdata/local/virtualstore/program files/qz-hg/velto-b/velto.fdb"));
        if (f.exists() && (best.isEmpty() || f.lastModified() > bestTime)) {
            best = f.absoluteFilePath();
            bestTime = f.lastModified();
        }
    }
    return best;
#else
    return {};
#endif
}

int userLocaleId()
{
    const QLocale l;
    static const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    } known[] = {{QLocale::German, QLocale::Germany, 1031},         {QLocale::German, QLocale::Switzerland, 2055},
                 {QLocale::German, QLocale::Austria, 3079},         {QLocale::German, QLocale::Luxembourg, 4103},
                 {QLocale::English, QLocale::UnitedStates, 1033},   {QLocale::English, QLocale::UnitedKingdom, 2057},
                 {QLocale::French, QLocale::France, 1036},          {QLocale::Dutch, QLocale::Netherlands, 1043}};
    for (const auto& k : known)
        if (l.language() == k.language && l.territory() == k.territory)
            return k.id;
    return l.language() == QLocale::German ? 1031 : 1033;
}

QString userShortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString operatingSystemName()
{
    return QSysInfo::prettyProductName();
}

#ifdef Q_OS_WIN
namespace {
MEMORYSTATUSEX memoryStatus()
{
    MEMORYSTATUSEX m;
    m.dwLength = sizeof m;
    GlobalMemoryStatusEx(&m);
    return m;
}
} // namespace

QString processorName()
{
    QSettings cpu(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"), QSettings::NativeFormat);
    return cpu.value(QStringLiteral("ProcessorNameString")).toString().trimmed();
}
qint64 physicalMemoryTotal() { return qint64(memoryStatus().ullTotalPhys); }
qint64 physicalMemoryFree() { return qint64(memoryStatus().ullAvailPhys); }
qint64 virtualMemoryFree() { return qint64(memoryStatus().ullAvailVirtual); }
#else
namespace {
// A value of /proc/meminfo in bytes.
qint64 memInfo(const char* key)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(f.readAll());
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)), QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : 0;
}
} // namespace

QString processorName()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QSysInfo::currentCpuArchitecture();
    const QString text = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(QStringLiteral("^model name\\s*:\\s*(.+)$"), QRegularExpression::MultilineOption).match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QSysInfo::currentCpuArchitecture();
}
qint64 physicalMemoryTotal() { return memInfo("MemTotal"); }
qint64 physicalMemoryFree() { return memInfo("MemAvailable"); }
// What the program could still get: free memory and free swap.
qint64 virtualMemoryFree() { return memInfo("MemAvailable") + memInfo("SwapFree"); }
#endif

} // namespace SystemInfo

void SystemInfo::restrictNewFilesToOwner()
{
#ifndef Q_OS_WIN
    ::umask(077);
#endif
}
