#include "rules/LevelSetting.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/ProgramState.h"

void SavePruefStufenAktuell(DbConnection& db, bool onlyCurrent)
{
    programState().bPruefStufenAktuell = onlyCurrent;
    const int value = onlyCurrent ? 1 : 0;
    if (db.exists(QStringLiteral("select TEXT from VPLAUS where TYP = 'A' and KLASSE = 'PRST'")))
        execBound(db, QStringLiteral("UPDATE VPLAUS SET TEXT = ? where TYP = 'A' and KLASSE = 'PRST'"), {QString::number(value)});
    else
        execBound(db, QStringLiteral("insert into vplaus(typ, klasse, keys, text)  values ('A', 'PRST', 'Pr.Stufen', ?)"), {QString::number(value)});
    db.commit();
}
