#pragma once

#include <QLineEdit>
#include <QString>

#include "rules/KatNrFormat.h"

class DbConnection;

class Settings;

// Catalog numbers are integers; how a trial's are shown is a setting ("KATFormIndx"):
// 1 plainly, 2 as "LG-running number" (512 -> 05-12). Show catalog numbers are always plain.
namespace KatNr {

// The input mask of a trial's catalog-number field for a format (empty: free text).
QString inputMask(int format);

} // namespace KatNr

// The next catalog number of a trial: the highest one + 1, 1 for the first registration.
int NextTrialKatNr(DbConnection& db, int veranstKey);
// The next catalog number of a show. Mode "KLASSE" numbers each class from its first number on
// (the highest number of the class from there + 1; gaps are not reused), past the numbers other
// classes of the show hold; any other mode numbers the whole show through.
int NextShowKatNr(DbConnection& db, const QString& mode, const QString& klasse, int showKey, int firstNumber);
// Kind 1 trial, 2 show. A registration may always keep its own number (unless 0); otherwise the
// number is free when no registration of the event carries it.
bool IsKatNrFree(DbConnection& db, int kind, int veranstKey, int number, int ownNumber);
bool IsLosNrFree(DbConnection& db, int veranstKey, int ownNumber, int number);
// Locks the event's row (kind 1 trial, 2 show) until the transaction ends: one PC at a time
// numbers an event's registrations, the next one then sees its numbers. Throws DbError (a
// conflict, see RetryOnConflict) when another PC numbered since the transaction began.
void LockKatNrVergabe(DbConnection& db, int kind, int veranstKey);
// The number when it is free in the event (or the registration's own), else the next free one
// above it.
int FreeKatNrFrom(DbConnection& db, int kind, int veranstKey, int number, int ownNumber);

// The field in which a trial catalog number is shown and typed: masked in the "LG-running
// number" form (room for five digits: 10-000), free text otherwise.
class KatNrEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KatNrEdit(QWidget* parent = nullptr);
    // Takes the active format (after start-up or the format dialog); keeps the number shown.
    void applyFormat();
    void setNumber(int number);
    int number() const;
};
