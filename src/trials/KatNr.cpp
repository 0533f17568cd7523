#include "trials/KatNr.h"

#include "data/DbConnection.h"
#include "data/RowCheck.h"
#include "platform/Settings.h"

#include <QSqlQuery>

namespace KatNr {

QString inputMask(int format)
{
    // Two digits of the regional group, a dash, the running number with room for a third
    // digit (10-000); blanks shown as "_".
    return format == LgLfdNr ? QStringLiteral("99-990;_") : QString();
}

} // namespace KatNr


int NextTrialKatNr(DbConnection& db, int veranstKey)
{
    QSqlQuery q = db.prepare(QStringLiteral("select max(katnr) from MELDERG where veranid = ?"));
    db.execPrepared(q, {veranstKey});
    if (!q.next() || q.value(0).isNull())
        return 1;
    return q.value(0).toInt() + 1;
}

int NextShowKatNr(DbConnection& db, const QString& mode, const QString& klasse, int showKey, int firstNumber)
{
    if (mode != QLatin1String("KLASSE")) {
        QSqlQuery q = db.prepare(QStringLiteral("select max(katnr) from SCHAUMELD where veranid = ?"));
        db.execPrepared(q, {showKey});
        if (!q.next() || q.value(0).isNull())
            return 1;
        return q.value(0).toInt() + 1;
    }
    QSqlQuery q = db.prepare(QStringLiteral("select katnr from SCHAUMELD where veranid = ? and klasse = ? and katnr >= ? order by katnr"));
    db.execPrepared(q, {showKey, klasse, firstNumber});
    int next = firstNumber;
    if (q.next()) {
        int last = q.value(0).toInt();
        while (q.next()) {
            if (q.value(0).isNull() || q.value(0).toInt() == last)
                break;
            last = q.value(0).toInt();
        }
        next = last + 1;
    }
    // A dog moved from another class keeps its number, and a number may be typed by hand: the
    // class's next number can belong to another class, and the save would refuse it.
    QSqlQuery taken = db.prepare(QStringLiteral("select distinct katnr from SCHAUMELD where veranid = ? and katnr >= ? order by katnr"));
    db.execPrepared(taken, {showKey, next});
    while (taken.next() && taken.value(0).toInt() == next)
        ++next;
    return next;
}

bool IsKatNrFree(DbConnection& db, int kind, int veranstKey, int number, int ownNumber)
{
    if (number == ownNumber && ownNumber != 0)
        return true;
    QSqlQuery q = db.prepare(kind == 2 ? QStringLiteral("select 1 from SCHAUMELD where veranid = ? and katnr = ?")
                                       : QStringLiteral("select 1 from MELDERG where veranid = ? and katnr = ?"));
    db.execPrepared(q, {veranstKey, number});
    return !q.next();
}

void LockKatNrVergabe(DbConnection& db, int kind, int veranstKey)
{
    LockRow(db, kind == 2 ? QStringLiteral("SCHAU") : QStringLiteral("VERANST"), QStringLiteral("VERANSTID"), veranstKey);
}

int FreeKatNrFrom(DbConnection& db, int kind, int veranstKey, int number, int ownNumber)
{
    if (IsKatNrFree(db, kind, veranstKey, number, ownNumber))
        return number;
    QSqlQuery q = db.prepare(kind == 2 ? QStringLiteral("select distinct katnr from SCHAUMELD where veranid = ? and katnr > ? order by katnr")
                                       : QStringLiteral("select distinct katnr from MELDERG where veranid = ? and katnr > ? order by katnr"));
    db.execPrepared(q, {veranstKey, number});
    int next = number + 1;
    while (q.next() && q.value(0).toInt() == next)
        ++next;
    return next;
}

bool IsLosNrFree(DbConnection& db, int veranstKey, int ownNumber, int number)
{
    if (number == ownNumber && ownNumber != 0)
        return true;
    QSqlQuery q = db.prepare(QStringLiteral("select 1 from MELDERG where veranid = ? and losnr = ?"));
    db.execPrepared(q, {veranstKey, number});
    return !q.next();
}

KatNrEdit::KatNrEdit(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("KatNrEdit"));
    applyFormat();
}

void KatNrEdit::applyFormat()
{
    const QString shown = text();
    const bool hadNumber = !shown.trimmed().isEmpty() && shown.trimmed() != QLatin1String("-");
    const int n = ParseKatNr(shown);
    setInputMask(KatNr::inputMask(KatNr::activeFormat()));
    if (hadNumber)
        setNumber(n);
}

void KatNrEdit::setNumber(int number)
{
    if (number == 0) {
        clear();
        return;
    }
    const QString t = FormatKatNr(number);
    // The mask takes the digits only; a four-digit number fills "99-99" and leaves the third
    // place of the running number blank.
    setText(inputMask().isEmpty() ? t : QString(t).remove(QLatin1Char('-')));
}

int KatNrEdit::number() const
{
    return ParseKatNr(text());
}
