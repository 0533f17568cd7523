#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The one place the program asks for a file name. Tests queue the answers instead of a
// person: an empty name answers "Abbrechen".
namespace FileDialogs {

// A file to save to, with the overwrite question of the system dialog. dir may name a folder
// or a file; defaultSuffix is added when the user types a name without one. Empty: cancelled.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix);

// An existing file to open. Empty: cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix);

// An existing folder (the queued names answer it too). Empty: cancelled.
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

// The next calls return these names in order without showing a dialog.
void setNextFileName(const QString& fileName);
// The start file (folder + name) the last call offered, for tests.
QString lastOffered();

} // namespace FileDialogs
