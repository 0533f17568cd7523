#pragma once

#include <QByteArray>
#include <QString>

class DbConnection;

// The update script a delivery may bring ("Update.sql" in the data directory): statements
// separated by "|", blocks headed by "VERSION x" lines, "COMMIT" lines. Blocks whose version
// the database already has are skipped; a statement the engine refuses is skipped too.
struct UpdateScriptResult {
    QString versionBefore;
    QString versionAfter;
    int executed = 0;
    int failed = 0;
    int skipped = 0;
    // Why the script was not run at all (a block version that is not a version); empty when it ran.
    QString refused;
};

// Decodes bytes as the ANSI code page of the delivery (Windows-1252).
QString DecodeAnsi(const QByteArray& bytes);
// The text of a script file: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark
// dropped), else Windows-1252.
QString DecodeScript(const QByteArray& bytes);
// Runs script text on the connection and writes the new database version (uncommitted). A
// statement or COMMIT the engine refuses is counted and skipped. A block version that is not
// digits and dots refuses the whole script before anything runs (result.refused).
UpdateScriptResult RunUpdateScript(DbConnection& db, const QString& script);
// Runs the file when it exists, commits, and deletes it afterwards. Returns false when there
// was no file. A run that is interrupted, or a script refused, leaves the file and the version
// as they were.
bool RunUpdateScriptFile(DbConnection& db, const QString& path, UpdateScriptResult* result = nullptr);
