#include "data/AdrDaten.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"

#include <QSqlQuery>

QString SearchOGbyOGNR(DbConnection& db, int number)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select bez from OG where og = ?"), {number}));
}

AdrDaten GetADRDaten(DbConnection& db, int key)
{
    AdrDaten out;
    QSqlQuery q = execBound(db, QStringLiteral("select adnr,nnam,vnam,plz,ort,str,hnr from ADR where adnr = ?"), {key});
    if (!q.next())
        return out;
    const QString nnam = TrimmedText(q.value(1));
    const QString vnam = TrimmedText(q.value(2));
    out.name = !nnam.isEmpty() && !vnam.isEmpty() ? vnam + QLatin1Char(' ') + nnam : !nnam.isEmpty() ? nnam : vnam;
    QString line;
    auto append = [&line](const QString& part, const QString& separator) {
        if (part.isEmpty())
            return;
        line += line.isEmpty() ? part : separator + part;
    };
    append(TrimmedText(q.value(3)), QString());
    append(TrimmedText(q.value(4)), QStringLiteral(" "));
    append(TrimmedText(q.value(5)), QStringLiteral(", "));
    append(TrimmedText(q.value(6)), QStringLiteral(" "));
    out.anschrift = line.trimmed() == QLatin1String(",") ? QString() : line;
    QSqlQuery m = execBound(db, QStringLiteral("select adnr,verb,mtnr,gebdat,ognr,lgnr from MTG where adnr = ?"), {key});
    if (m.next()) {
        out.mitgliedsNr = TrimmedText(m.value(2));
        out.verband = TrimmedText(m.value(1));
        if (!m.value(4).isNull() && m.value(4).toInt() != 0)
            out.ogName = SearchOGbyOGNR(db, m.value(4).toInt());
    }
    return out;
}

