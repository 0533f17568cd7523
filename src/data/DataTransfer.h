#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;

// Carries the club's own rows (local groups, addresses with memberships, offices and
// communication entries, dogs with their ancestors, events, registrations, shows, classes,
// show registrations, expert-knowledge tests) from the earlier database into a newly
// delivered one. Keys that change are written to the key map ABGLEICH, and every later
// reference goes through it. Widget-free: the start-up and velto-admin run the same code.

struct TransferStepReport {
    QString status;   // the step's status text
    QString table;
    int copied = 0;   // rows inserted
    int matched = 0;  // rows found in the new database and not inserted
    int remapped = 0; // rows whose key or a reference changed on the way
    int skipped = 0;  // rows the new database refused
    int dangling = 0; // references of copied rows to an address or dog the new database lacks
};

struct TransferReport {
    QList<TransferStepReport> steps;
    // One line per refused row: step, table, key and the engine's reason.
    QStringList skippedRows;
    // One line per reference of a copied row that finds no address or dog in the new database.
    QStringList danglingRows;
    // Empty on success; else the step and the row where the transfer stopped, and why.
    QString failure;
    int nextAbgleichId = 0; // the ID the next key-map row takes
    // The new database had taken over this earlier one before: nothing was written.
    bool alreadyDone = false;

    // The report as the user reads it, one line per step and per refused row.
    QStringList lines() const;
    // One plain line per step for the closing message of a start ("Adressen: 3 übernommen, …").
    QStringList summary() const;
};

// Runs the nine steps on one transaction of the target: committed when every step succeeded,
// rolled back otherwise, so a failed takeover leaves the delivered file as it was delivered.
// firstAbgleichId is the ID of the first key-map row written. Returns false with
// report.failure set; never throws.
bool TransferOwnData(DbConnection& target, DbConnection& source, int firstAbgleichId,
                     const std::function<void(const QString&)>& status, TransferReport& report);

// Writes the report as "Uebernahme_<ddMMyyyy>.txt" into dir (with trailing "/"); returns the
// file's path, empty when it could not be written.
QString WriteTransferReport(const QString& dir, const TransferReport& report, const QString& earlierFile);

// What the new database remembers of an earlier one it took over (the engine's creation stamp).
QString SourceIdentity(DbConnection& db);

// The distance of two texts used to decide whether an address of the earlier database is the
// same as one of the register (trimmed, case-blind, the smaller of a forward and a backward scan).
int AddressTextDistance(const QString& a, const QString& b);
