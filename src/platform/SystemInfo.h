#pragma once

#include <QString>

// Facts of the operating system that start-up asks for. Elsewhere than on Windows the answers
// are those of a current Windows: version 6 or later, no VirtualStore to search.
namespace SystemInfo {

// The major version of Windows; 6 elsewhere.
int windowsMajorVersion();
// An earlier database left in the VirtualStore of a user (old installations under
// "Program Files"); empty when there is none, and always empty outside Windows.
QString findEarlierDatabase();
// The user's locale as Windows numbers it (1031 for German/Germany), and the short date format.
int userLocaleId();
QString userShortDateFormat();

// Facts for the statistics window; 0 or empty when the system does not tell.
QString operatingSystemName();
QString processorName();
qint64 physicalMemoryTotal();
qint64 physicalMemoryFree();
qint64 virtualMemoryFree();

// Files the program creates from now on (backups, export files, reports, PDFs) hold members'
// addresses: readable by the user only. Nothing to do where the user's files are private anyway.
void restrictNewFilesToOwner();

} // namespace SystemInfo
