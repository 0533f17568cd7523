#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringList>

namespace {

QSettings* openDefaultStore()
{
    const QByteArray override = qgetenv("VELTO_SETTINGS");
    if (!override.isEmpty())
        return new QSettings(QString::fromLocal8Bit(override), QSettings::IniFormat);
#ifdef Q_OS_WIN
    return new QSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VELTO"), QSettings::NativeFormat);
#else
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velto"),
                         QStringLiteral("velto"));
#endif
}

const QHash<QString, QString>& defaults()
{
    static const QHash<QString, QString> table = {
        {Settings::SCHAUSort, QStringLiteral("KLASSE")},
        {Settings::KATFormIndx, QStringLiteral("1")},
        {Settings::PAGEOben, QStringLiteral("0,7")},
        {Settings::PAGEUnten, QStringLiteral("0,7")},
        {Settings::PAGELinks, QStringLiteral("0,7")},
        {Settings::PAGERechts, QStringLiteral("0,7")},
        {Settings::FormHeight, QStringLiteral("720")},
        {Settings::FormWidth, QStringLiteral("500")},
        {Settings::FormTop, QStringLiteral("10")},
        {Settings::FormLeft, QStringLiteral("280")},
        {Settings::DBUser, QStringLiteral("sysdba")},
        {Settings::VeltoOnlineUrl, QStringLiteral("https://www.velto-hundesport.de/velto/")},
        {Settings::VersionPageUrl, QStringLiteral("https://www.velto-hundesport.de/velto/version.html")},
        {Settings::InternetCheckHost, QStringLiteral("www.velto-hundesport.de:443")},
        {Settings::DatenschutzJahre, QStringLiteral("5")},
        // The password every delivered database carries; a club that changes it on its
        // server stores its own here.
        {Settings::DBPassword, QStringLiteral("plumbtide")},
    };
    return table;
}

// The text after "name=" in an INI file, exactly as written. QSettings reads an unquoted
// comma as a list separator, which no value of this program is: "0,7" is a margin, and a
// data path may hold a comma.
QString rawIniValue(const QString& file, const QString& name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString wantedSection = slash < 0 ? QStringLiteral("General") : name.left(slash);
    const QString key = name.mid(slash + 1);
    QString section = QStringLiteral("General");
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && section.compare(wantedSection, Qt::CaseInsensitive) == 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

Settings::Settings() : m_store(openDefaultStore()) {}

Settings::Settings(const QString& iniFile) : m_store(new QSettings(iniFile, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QString Settings::value(const QString& name) const
{
    const QVariant v = m_store->value(name);
    if (v.typeId() == QMetaType::QStringList && m_store->format() == QSettings::IniFormat) {
        const QString raw = rawIniValue(m_store->fileName(), name);
        return raw.isEmpty() ? v.toStringList().join(QLatin1Char(',')) : raw;
    }
    return v.toString();
}

QString Settings::valueOrDefault(const QString& name) const
{
    const QString v = value(name);
    return v.isEmpty() ? defaultOf(name) : v;
}

QString Settings::defaultOf(const QString& name)
{
    return defaults().value(name);
}

bool Settings::setValue(const QString& name, const QString& value)
{
    if (!m_store->isWritable())
        return false;
    // The file may hold the club's database password: for the user alone. A file made 0600
    // before the first write keeps its rights, as every later write replaces it with the same.
    const bool file = m_store->format() == QSettings::IniFormat;
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (file && !QFile::exists(m_store->fileName())) {
        QFileInfo(m_store->fileName()).absoluteDir().mkpath(QStringLiteral("."));
        QFile create(m_store->fileName());
        if (create.open(QIODevice::WriteOnly, own))
            create.close();
    }
    // Writing rewrites the whole file: a value read as a list would come back as "0, 7".
    if (file)
        for (const QString& key : m_store->allKeys())
            if (m_store->value(key).typeId() == QMetaType::QStringList)
                m_store->setValue(key, this->value(key));
    m_store->setValue(name, value);
    m_store->sync();
    if (file)
        QFile::setPermissions(m_store->fileName(), own);
    return m_store->status() == QSettings::NoError;
}

bool Settings::flag(const QString& name) const
{
    const QString v = value(name).trimmed().toUpper();
    return !(v == QLatin1String("FALSE") || v == QLatin1String("NO") || v == QLatin1String("N"));
}

void Settings::setFlag(const QString& name, bool on)
{
    setValue(name, on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QString Settings::location() const
{
#ifdef Q_OS_WIN
    if (m_store->format() == QSettings::NativeFormat)
        return QStringLiteral("SOFTWARE\\VELTO");
#endif
    return m_store->fileName();
}

bool Settings::writeFirstStartDefaults()
{
    if (!value(SCHAUSort).isEmpty())
        return true;
    for (const char* name : {SCHAUSort, KATFormIndx, PAGEOben, PAGEUnten, PAGELinks, PAGERechts}) {
        if (!setValue(QString::fromLatin1(name), defaultOf(QString::fromLatin1(name))))
            return false;
    }
    return true;
}
