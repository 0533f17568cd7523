/*
 * Reads and writes shows (SCHAU), the kinds a show may have, its classes (SCHAUKLASSE) and a
 * judge's display name through prepared statements on one DbConnection. Reads build plain structs
 * from result rows, trimming text and turning the "1"/"0" flags into booleans. Each write opens a
 * TransactionGuard, takes any new key from AllocateId inside that transaction, and commits only
 * after its last statement. Insert and Update share schauValues, so the column order there must
 * match both statements.
 */
#include "shows/SchauStore.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// An invalid date is bound as a typed null QDate, so the column gets NULL rather than an
// unreadable date.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Booleans are stored as the text "1" or "0"; the readers below compare toInt() or the trimmed
// text against 1.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Class kind letter: "V" when vdh, else "S"; LoadKlasse turns a stored "V" back into vdh = true.
QString typOf(bool vdh)
{
    return vdh ? QStringLiteral("V") : QStringLiteral("S");
}

// What a SCHAU row is written with, in table order after the key.
QVariantList schauValues(const SchauDaten& d)
{
    // The name is cut to 80 characters and trimmed again so a cut never leaves a trailing blank.
    // VTYP is always "S", and any organiser other than "LG", empty included, is written as "OG".
    // Insert puts the key in front of this list and Update appends it for its where clause.
    return {d.veranBez.trimmed().left(80).trimmed(),
            QStringLiteral("S"),
            d.veranstalter == QLatin1String("LG") ? QStringLiteral("LG") : QStringLiteral("OG"),
            d.lgNr,
            d.ogNr,
            d.ogName.trimmed(),
            dateValue(d.start),
            dateValue(d.ende),
            d.verOrt.trimmed(),
            d.verGelaende.trimmed(),
            d.verArt,
            d.verLeiter,
            d.sidBeauf,
            flag(d.hfErfassen),
            flag(d.vdh)};
}

} // namespace

// Each part is added only when present, so an invalid start date and an empty place with kind "X"
// give just "X", and nothing at all gives an empty string.
QString SchauListenZeile::anzeige() const
{
    QStringList parts;
    if (start.isValid())
        parts << start.toString(QStringLiteral("dd.MM.yyyy"));
    if (!verOrt.isEmpty())
        parts << verOrt;
    if (!artBez.isEmpty())
        parts << artBez;
    return parts.join(QStringLiteral(" - "));
}

QList<SchauListenZeile> SchauStore::Liste()
{
    // A leader or kind that is gone must not hide the show: both are joined from the outside.
    QSqlQuery q = m_db.exec(QStringLiteral("select s.VERANSTID, s.\"START\", s.ENDE, s.VERORT, sa.BEZ, a.VNAM, a.NNAM, s.VDH, s.VERANBEZ"
                                           " from SCHAU s left join SCHAUART sa on sa.SCHAUARTID = s.VERART"
                                           " left join ADR a on a.ADNR = s.VERLEITER"
                                           " order by s.\"START\" desc, s.VERANSTID desc"));
    QList<SchauListenZeile> rows;
    while (q.next()) {
        SchauListenZeile r;
        r.id = q.value(0).toInt();
        r.start = q.value(1).toDate();
        r.ende = q.value(2).toDate();
        // TrimmedText is used so padded text compares correctly against the key just below.
        r.verOrt = TrimmedText(q.value(3));
        // A show from the portal's file holds its own key as its place: the list names it by
        // its name instead.
        if (r.verOrt == QString::number(r.id))
            r.verOrt = TrimmedText(q.value(8));
        r.artBez = TrimmedText(q.value(4));
        // First and last name are joined and then trimmed, so a missing first name leaves no
        // leading blank and a leader that is gone gives an empty string.
        r.leiter = QStringList{TrimmedText(q.value(5)), TrimmedText(q.value(6))}.join(QLatin1Char(' ')).trimmed();
        r.vdh = q.value(7).toInt() == 1;
        rows << r;
    }
    return rows;
}

std::optional<SchauDaten> SchauStore::Load(int id)
{
    QSqlQuery q = m_db.prepare(QStringLiteral("select VERANSTID, VERANBEZ, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
                                              " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH from SCHAU where VERANSTID = ?"));
    m_db.execPrepared(q, {id});
    if (!q.next())
        return std::nullopt;
    SchauDaten d;
    d.id = q.value(0).toInt();
    d.veranBez = TrimmedText(q.value(1));
    d.veranstalter = TrimmedText(q.value(2));
    d.lgNr = q.value(3).toInt();
    d.ogNr = q.value(4).toInt();
    d.ogName = TrimmedText(q.value(5));
    d.start = q.value(6).toDate();
    d.ende = q.value(7).toDate();
    d.verOrt = TrimmedText(q.value(8));
    d.verGelaende = TrimmedText(q.value(9));
    // A NULL kind becomes -1, the struct's value for none chosen, instead of toInt's 0.
    d.verArt = q.value(10).isNull() ? -1 : q.value(10).toInt();
    d.verLeiter = q.value(11).toInt();
    d.sidBeauf = q.value(12).toInt();
    // Any stored value other than 1 reads as false.
    d.hfErfassen = q.value(13).toInt() == 1;
    d.vdh = q.value(14).toInt() == 1;
    return d;
}

// A show with only one date is treated as a one-day period on that date.
QList<SchauArt> SchauStore::SchauArten(const QDate& begin, const QDate& end)
{
    const QDate from = begin.isValid() ? begin : end;
    const QDate to = end.isValid() ? end : from;
    // Stored order, not by name: from the eighth kind on handlers are recorded.
    QSqlQuery q = m_db.prepare(QStringLiteral("select SCHAUARTID, BEZ from SCHAUART where (GUELTIG_VON is null or GUELTIG_VON <= ?)"
                                              " and (GUELTIG_BIS is null or GUELTIG_BIS >= ?)"));
    // The first bound value is the end and the second the begin, so a kind matches when its
    // validity overlaps the show period. With both dates invalid both values are NULL, the
    // comparisons are unknown in SQL, and only kinds with neither limit set are returned.
    m_db.execPrepared(q, {dateValue(to), dateValue(from)});
    QList<SchauArt> kinds;
    while (q.next())
        kinds << SchauArt{q.value(0).toInt(), TrimmedText(q.value(1))};
    return kinds;
}

// If a statement throws, neither the commit nor the assignment to d.id runs, so d keeps its old
// key.
int SchauStore::Insert(SchauDaten& d)
{
    TransactionGuard tx(m_db);
    const int id = AllocateId(m_db, TdbForm::IdSchau);
    QSqlQuery q = m_db.prepare(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\","
                                              " ENDE, VERORT, VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
                                              " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_db.execPrepared(q, QVariantList{id} + schauValues(d));
    tx.commit();
    d.id = id;
    return id;
}

// Writes every column except the key from d; the row is chosen by d.id.
void SchauStore::Update(const SchauDaten& d)
{
    TransactionGuard tx(m_db);
    QSqlQuery q = m_db.prepare(QStringLiteral("update SCHAU set VERANBEZ = ?, VTYP = ?, VERANSTALTER = ?, LGNR = ?, OGNR = ?, OGNAME = ?,"
                                              " \"START\" = ?, ENDE = ?, VERORT = ?, VERGELAENDE = ?, VERART = ?, VERLEITER = ?,"
                                              " SIDBEAUF = ?, HFERFASSEN = ?, VDH = ? where VERANSTID = ?"));
    m_db.execPrepared(q, schauValues(d) + QVariantList{d.id});
    tx.commit();
}

// Returns 0 when the query yields no row.
int SchauStore::CountMeldungen(int id)
{
    QSqlQuery q = m_db.prepare(QStringLiteral("select count(*) as ANZ from SCHAUMELD where VERANID = ?"));
    m_db.execPrepared(q, {id});
    return q.next() ? q.value(0).toInt() : 0;
}

// The registrations and the classes that point at the show go first and the SCHAU row last, all
// three in one transaction.
void SchauStore::Delete(int id)
{
    TransactionGuard tx(m_db);
    for (const char* sql : {"delete from SCHAUMELD where VERANID = ?", "delete from SCHAUKLASSE where VERANID = ?",
                            "delete from SCHAU where VERANSTID = ?"}) {
        QSqlQuery q = m_db.prepare(QString::fromLatin1(sql));
        m_db.execPrepared(q, {id});
    }
    tx.commit();
}

// Looks a class up by show, kind letter and class text; of several matches only the first the
// engine returns is used.
std::optional<SchauKlasse> SchauStore::LoadKlasse(int veranId, bool vdh, const QString& klasse)
{
    QSqlQuery q = m_db.prepare(QStringLiteral("select SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR, TYP, AKTIVE"
                                              " from SCHAUKLASSE where TYP = ? and VERANID = ? and VPLAUSTEXT = ?"));
    m_db.execPrepared(q, {typOf(vdh), veranId, klasse});
    if (!q.next())
        return std::nullopt;
    SchauKlasse k;
    k.skid = q.value(0).toInt();
    k.klassenNr = q.value(1).toInt();
    k.veranId = q.value(2).toInt();
    k.klasse = TrimmedText(q.value(3));
    k.richterId = q.value(4).toInt();
    k.katalOffset = q.value(5).toInt();
    k.gebuehr = q.value(6).toDouble();
    k.vdh = TrimmedText(q.value(7)) == QLatin1String("V");
    k.aktive = TrimmedText(q.value(8)) == QLatin1String("1");
    return k;
}

// A class with skid 0 that already exists for the same show, kind and text takes over that row's
// key, so saving it twice updates the row instead of adding a second one.
void SchauStore::SaveKlasse(SchauKlasse& k)
{
    TransactionGuard tx(m_db);
    if (k.skid == 0) {
        if (const auto existing = LoadKlasse(k.veranId, k.vdh, k.klasse))
            k.skid = existing->skid;
    }
    const bool insert = k.skid == 0;
    // A fresh key is drawn only for a real insert.
    if (insert)
        k.skid = AllocateId(m_db, TdbForm::IdSchauKlasse);
    // An emptied first number falls back to the usual one, not to 0, from which the
    // registrations would number.
    k.katalOffset = ErsteKatNr(k.klassenNr, k.katalOffset);
    // Both statements take the same value order with SKID last, so one binding list serves both.
    QSqlQuery q = m_db.prepare(insert ? QStringLiteral("insert into SCHAUKLASSE (KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET,"
                                                       " GEBUEHR, TYP, AKTIVE, SKID) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      : QStringLiteral("update SCHAUKLASSE set KLASSENNR = ?, VERANID = ?, VPLAUSTEXT = ?, RICHTERID = ?,"
                                                       " KATALOFFSET = ?, GEBUEHR = ?, TYP = ?, AKTIVE = ? where SKID = ?"));
    // On a failed insert the key is set back to 0, so a retry inserts again instead of updating a
    // row that was never written; the error is then passed on unchanged.
    try {
        m_db.execPrepared(q, {k.klassenNr, k.veranId, k.klasse, k.richterId, k.katalOffset, k.gebuehr, typOf(k.vdh), flag(k.aktive), k.skid});
    } catch (...) {
        if (insert)
            k.skid = 0;
        throw;
    }
    tx.commit();
}

// Key 0 gives an empty text without a query, and so does a key with no ADR row.
QString SchauStore::RichterAnzeige(int adnr)
{
    if (adnr == 0)
        return {};
    QSqlQuery q = m_db.prepare(QStringLiteral("select VNAM, NNAM from ADR where ADNR = ?"));
    m_db.execPrepared(q, {adnr});
    if (!q.next())
        return {};
    QString text = QStringList{TrimmedText(q.value(0)), TrimmedText(q.value(1))}.join(QLatin1Char(' ')).trimmed();
    // Only offices numbered from 300 up to but not including 400 are read; of several rows only
    // the first one returned is used.
    QSqlQuery lg = m_db.prepare(QStringLiteral("select ams.BER from AMT am, AMTSTR ams where ams.AMT = am.AMT and ams.ADNR = ?"
                                               " and am.AMT >= 300 and am.AMT < 400"));
    m_db.execPrepared(lg, {adnr});
    if (lg.next()) {
        const QString ber = TrimmedText(lg.value(0));
        // An empty group adds nothing, so the result stays just the name.
        if (!ber.isEmpty())
            text += QStringLiteral(" LG: ") + ber;
    }
    return text;
}
