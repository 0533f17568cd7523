#include "rules/ShowClasses.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"

#include <QSqlQuery>
#include <QStringList>

QList<KlassenEintrag> SchauKlassenListe(DbConnection& db, const QDate& start, bool vdh)
{
    const QString types = vdh ? QStringLiteral(" and (v1.typ in ('V', 'S')) and (v2.typ in ('V','S'))")
                              : QStringLiteral(" and (v1.typ = 'S') and (v2.typ = 'S')");
    QSqlQuery q = db.prepare(QStringLiteral("select distinct v1.typ, kl.klasse, v1.text as sex, v2.text as sort, kl.VPLAUSTEXT"
                                            " from vplaus v1, vplaus v2, KLASSENBEZ kl"
                                            " where v1.typ = v2.typ and kl.VPLAUSTEXT = v1.klasse"
                                            " and v1.keys = 'sex' and v2.keys = 'sort' and v1.klasse = v2.klasse")
                             + types
                             + QStringLiteral(" and (v1.VON <= ? or v1.von is null) and (v1.bis >= ? or v1.BIS is null)"
                                              " and (v2.VON <= ? or v2.von is null) and (v2.bis >= ? or v2.BIS is null)"
                                              " order by 4, 2"));
    const QVariant d = start.isValid() ? QVariant(start) : QVariant(QMetaType::fromType<QDate>());
    db.execPrepared(q, {d, d, d, d});
    QList<KlassenEintrag> list;
    QStringList seen;
    while (q.next()) {
        const QString klasse = TrimmedText(q.value(1));
        // A class with two sex rows would otherwise be listed twice.
        if (seen.contains(klasse))
            continue;
        seen << klasse;
        list << KlassenEintrag{klasse, TrimmedText(q.value(4))};
    }
    return list;
}

int ErsteKatNr(int klassenNr, int typed)
{
    if (typed > 0)
        return typed;
    return klassenNr <= 1 ? 1 : (klassenNr - 1) * 100;
}
