#pragma once

#include <QString>
#include <memory>

class QSettings;

// The program's settings, kept under SOFTWARE\VELTO. On Windows that is the registry of the
// local machine; elsewhere an INI file of the user. The environment variable VELTO_SETTINGS
// names an INI file to use instead (tests, portable installations on a USB stick).
//
// Every value is a string; a missing value reads as empty unless a default is documented
// below. Values are addressed by the names the installer and earlier versions use.
class Settings {
public:
    // Names of the values.
    static constexpr const char* Install_Dir = "Install_Dir";
    static constexpr const char* DBPath = "DBPath";
    static constexpr const char* DBSichPath = "DBSichPath";
    static constexpr const char* UserPath = "UserPath";
    static constexpr const char* Version = "Version";
    static constexpr const char* SCHAUSort = "SCHAUSort";
    static constexpr const char* KATFormIndx = "KATFormIndx";
    static constexpr const char* PAGEOben = "PAGEOben";
    static constexpr const char* PAGEUnten = "PAGEUnten";
    static constexpr const char* PAGELinks = "PAGELinks";
    static constexpr const char* PAGERechts = "PAGERechts";
    static constexpr const char* FormHeight = "FormHeight";
    static constexpr const char* FormWidth = "FormWidth";
    static constexpr const char* FormTop = "FormTop";
    static constexpr const char* FormLeft = "FormLeft";
    // Connection: an empty DBServer opens the file embedded, in-process; "host" or "host/port"
    // uses a Firebird server with the file path as seen by that server.
    static constexpr const char* DBServer = "DBServer";
    static constexpr const char* DBUser = "DBUser";
    static constexpr const char* DBPassword = "DBPassword";
    // The club's page for the program ("&VELTO Online"), the page announcing the newest version,
    // and the host whose answer tells that the internet is reachable ("host" or "host:port").
    static constexpr const char* VeltoOnlineUrl = "VeltoOnlineUrl";
    static constexpr const char* VersionPageUrl = "VersionPageUrl";
    static constexpr const char* InternetCheckHost = "InternetCheckHost";
    // Where the live results were offered last (an address of this PC, a port).
    static constexpr const char* LiveAddress = "LiveAddress";
    static constexpr const char* LivePort = "LivePort";
    // Truth values of the two tip dialogs (new-version notice, tips at start).
    static constexpr const char* VersionNoticeOnStartup = "SHOW_ON_STARTUP";
    static constexpr const char* TipsOnStartup = "TIPP/SHOW_ON_STARTUP";
    // How many years an own address may go unused before the address area lists it for erasure.
    static constexpr const char* DatenschutzJahre = "DatenschutzJahre";

    // Opens the settings store: the INI file of VELTO_SETTINGS when set, else the platform's.
    Settings();
    // Opens a given INI file (tests).
    explicit Settings(const QString& iniFile);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The raw stored string, or empty.
    QString value(const QString& name) const;
    // The stored string or, when it is empty, the documented default of that value.
    QString valueOrDefault(const QString& name) const;
    // Writes and flushes; false (and the store unchanged) when the store cannot be written.
    bool setValue(const QString& name, const QString& value);
    // TRUE, YES, Y count as true, FALSE, NO, N as false (any case); missing or other counts as true.
    bool flag(const QString& name) const;
    void setFlag(const QString& name, bool on);

    // Where the settings live, for messages ("Error opening/creating key : ...").
    QString location() const;

    // The default that valueOrDefault falls back to; empty when the value has none.
    static QString defaultOf(const QString& name);

    // First start: SCHAUSort empty. Writes SCHAUSort, KATFormIndx and the four page margins
    // with their defaults, in that order; later calls change nothing. Returns false when
    // writing failed.
    bool writeFirstStartDefaults();

private:
    std::unique_ptr<QSettings> m_store;
};
