#pragma once

#include <QString>

class Settings;

// Folders the program works in. On Windows the public documents folder is the shell's
// common-documents folder; elsewhere the shared data location of the desktop (XDG).
namespace Paths {

// The directory of the running executable, with a trailing separator.
QString programDir();
// The public documents folder, or empty when the system cannot name one.
QString publicDocumentsDir();
// The public documents folder followed by "Velto-B/": where the database lives for all users.
QString sharedFolder();
// DBPath when set, otherwise the shared folder; with a trailing separator. Empty when neither
// can be named.
QString dataDirectory(const Settings& settings);
// The database file of a data directory.
QString databaseFile(const QString& dataDirectory);
// Adds the trailing separator the program's paths always carry.
QString withTrailingSeparator(const QString& path);

// A directory that only this user can reach, for the database engine's lock files and the
// lock of the running program: "velto/" + name below the user's runtime directory
// (XDG_RUNTIME_DIR) or, without one, below the user's cache folder; made with mode 0700.
// Empty, with a German *error naming it, when the directory is there but is a symbolic link,
// belongs to another user, or others may write to it: someone else could then plant files in it.
QString privateDir(const QString& name, QString* error = nullptr);

} // namespace Paths
