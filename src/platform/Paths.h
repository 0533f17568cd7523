#pragma once

#include <QString>

class Settings;

// Folders the program works in. On Windows the public documents folder is the shell's
// common-documents folder; elsewhere the shared data location of the desktop (XDG).
namespace Paths {

// The directory of the running executable, with a trailing separator.
QString programDir();
// The folder of the files delivered with the program (Formulare/, the check-box pictures, the
// manual, the first database) for a program in programDir: that folder itself when it holds
// Formulare/ (the build tree, a Windows installation), else share/velto/ beside the program's
// bin/ (a package, also one unpacked anywhere), else the system's /usr/share/velto/. The
// program directory when none holds them, so that a missing template is named where it was
// looked for. With a trailing separator.
QString filesDir(const QString& programDir);
// filesDir() of the running program.
QString filesDir();
// The package's folder when the running program came in one (its files are not beside the
// program), else empty. A package is its own installer: there is no Install_Dir to write.
QString packageDir();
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
