#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class DbConnection;
class Prompter;

// Several PCs may edit the same row: a page loads it, a person types for a while, and another
// PC saves the same row meanwhile. A save that wrote the page's values over that change without
// a word would lose it. So a save of a loaded row locks the row in its own transaction, reads it
// again and compares with what the page loaded; only an unchanged row is written at once.

// One field another PC changed since the page loaded the row.
struct FieldChange {
    QString label;
    QString before;
    QString now;
};

// What a save checks before it writes a loaded row.
struct RowCheck {
    // Which row: the table and its key column are the program's own names, never typed ones.
    QString table;
    QString keyColumn;
    int key = 0;
    // What the person calls the row in a sentence ("Diese Meldung").
    QString what;
    // A label for each compared field, and the fields' values as the page loaded them.
    QStringList labels;
    QVariantList loaded;
    // Reads the same fields now (after the lock, in the save's transaction).
    std::function<QVariantList()> read;
};

// Locks the row until the transaction ends: another PC's save of it waits for this one, and one
// that began before this one's change is refused as a conflict. False when the row is gone.
bool LockRow(DbConnection& db, const QString& table, const QString& keyColumn, int key);
// The fields whose loaded and present values differ (texts trimmed, numbers by value).
QList<FieldChange> ChangedFields(const QStringList& labels, const QVariantList& before, const QVariantList& now);
// A value as the question shows it.
QString FieldText(const QVariant& value);

enum class CheckedSave { Saved, Declined, Gone };
// Writes a loaded row as one transaction: locks it, reads it again, and runs `write` (and
// commits) only when no field changed since it was loaded. When another PC changed it, the
// transaction ends without a write and the person is told what changed and asked whether to
// overwrite it ("Nein" is the default); Yes writes, unless the row changed yet again meanwhile,
// which is asked again. A row another PC deleted is not written again (Gone, after a message).
// Nothing stays locked while a question is open. Throws DbError when the engine refuses; the
// database is then as it was.
CheckedSave SaveCheckedRow(DbConnection& db, Prompter& prompter, const RowCheck& check, const std::function<void()>& write);

// The start's checks and layout upgrade on a server database run on one PC at a time: a PC
// that starts while another one upgrades waits for it and then finds the layout current,
// instead of both changing the layout at once (which the engine refuses to the second). Held
// from construction to destruction, on an attachment of its own (the upgrade commits step by
// step); a file opened embedded is the program's alone and needs none. `work` is the
// connection the start works on; it goes on from what is committed when the lock is had.
// Throws DbError.
class StartLock {
public:
    explicit StartLock(DbConnection& work);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    std::unique_ptr<DbConnection> m_lock;
};

// The lock table of StartLock, made when missing (two PCs may make it at the same moment).
void EnsureStartLockTable(DbConnection& db);

// Gives a login of the server the layout: creates it (or sets its password when it exists) and
// grants it reading and writing every table and drawing from every sequence of the database
// `admin` is attached to as the server's administrator. Login: a plain name, not SYSDBA. The
// password goes to the engine only. Throws DbError. Log: one line per grant.
void SetUpServerLogin(DbConnection& admin, const QString& login, const QString& password, QStringList* log = nullptr);
