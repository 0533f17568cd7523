/*
 * Looks up and writes address-related rows through DbConnection, and builds bound search
 * statements (BoundSql) for the search dialogs. The lookups return 0 or empty text when no row
 * matches. The builders append LikeCondition fragments together with their bound values.
 * SearchAdrCountStatement reuses the text of SearchAdrStatement between " from " and " order by ",
 * so both must keep that shape. Committing differs per writer: SaveForeignOG, DeleteForeignOG and
 * EnsureZuechterFunc commit themselves, SaveOwnOG commits through a TransactionGuard, and
 * Save_Mitglied leaves it to its caller.
 */
#include "masterdata/AddressServices.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "platform/Prompter.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {


// A name pattern for a dialog: empty text matches everything.
QString patternOrAll(const QString& typed)
{
    // When LikePattern yields nothing, "%" makes the LIKE condition match every row.
    const QString p = LikePattern(typed);
    return p.isEmpty() ? QStringLiteral("%") : p;
}

} // namespace

int SearchOGbyOGName(DbConnection& db, const QString& name)
{
    // og is the first column and the result; no row gives null and so 0. The trimmed name is
    // compared case-insensitively.
    const QVariant v = scalarBound(db, QStringLiteral("select og, bez from OG where upper(bez) = upper(?)"), {name.trimmed()});
    return v.isNull() ? 0 : v.toInt();
}

int SearchLGbyName(DbConnection& db, const QString& name)
{
    const QVariant v = scalarBound(db, QStringLiteral("select lgnr from LG where upper(lgname) = upper(?)"), {name.trimmed()});
    return v.isNull() ? 0 : v.toInt();
}

bool isVBKuerzelOK(DbConnection& db, const QString& abbreviation)
{
    return existsBound(db, QStringLiteral("select abk, bez from VERB where upper(abk) = upper(?)"), {abbreviation.trimmed()});
}

// The own group's name is the MEMO of the reserved ADR row 2 that SaveOwnOG writes. With no name,
// it warns only if bMitMeldung is set and leaves og and lg as they were. With no OG row of that
// name, it returns the name and also leaves them unchanged.
QString GetOwnOG(DbConnection& db, Prompter& prompter, int& og, int& lg, bool bMitMeldung)
{
    const QString name = TrimmedText(db.scalar(QStringLiteral("select MEMO from ADR where adnr = 2")));
    if (name.isEmpty()) {
        if (bMitMeldung)
            prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                             QStringLiteral("Bitte eigene Ortsgruppe unter dem Menüpunkt \"Grundeinstellungen\" eintragen"));
        return name;
    }
    // Exact comparison of bez, unlike the case-insensitive one in SearchOGbyOGName.
    QSqlQuery q = execBound(db, QStringLiteral("select OG,LG,BEZ from OG where bez = ?"), {name});
    if (q.next()) {
        bool ok = false;
        const QString ogText = TrimmedText(q.value(0));
        // Empty text stores 0. Text that is not a number, such as "12a", shows "OG Fehler 001" and
        // keeps og as it was. ok is read only for non-empty text, so its earlier value does not
        // matter for lg.
        const int ogValue = ogText.isEmpty() ? 0 : ogText.toInt(&ok);
        if (!ogText.isEmpty() && !ok)
            prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("OG Fehler 001"));
        else
            og = ogValue;
        const QString lgText = TrimmedText(q.value(1));
        const int lgValue = lgText.isEmpty() ? 0 : lgText.toInt(&ok);
        if (!lgText.isEmpty() && !ok)
            prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("OG Fehler 002"));
        else
            lg = lgValue;
    }
    return name;
}

void SaveOwnOG(DbConnection& db, const QString& name)
{
    // The delete and the insert are committed together, so key 2 ends with exactly one row holding
    // the new name.
    TransactionGuard tx(db);
    db.exec(QStringLiteral("delete from ADR where adnr = 2"));
    execBound(db,
              QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                             "values (2,0,0,'','','','','','','','',?,2)"),
              {name.trimmed()});
    tx.commit();
}

void SaveForeignOG(DbConnection& db, int key, const QString& name, bool insert)
{
    // A new row gets STAT 2 and an updated one STAT 6; both set LG and AKT to 0.
    if (insert)
        execBound(db, QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (?,0,?,0,2)"), {key, name.trimmed()});
    else
        execBound(db, QStringLiteral("update OG set LG = 0,BEZ = ?,AKT = 0,STAT = 6 where og = ?"), {name.trimmed(), key});
    db.commit();
}

bool DeleteForeignOG(DbConnection& db, Prompter& prompter, int key)
{
    // Any MTG row whose ognr is this key blocks the deletion: it warns, deletes nothing and
    // returns false.
    if (existsBound(db, QStringLiteral("select * from MTG where ognr = ?"), {key})) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                         QStringLiteral("Ortsgruppe wird in mindestens 1 Adresse verwendet - löschen nicht möglich !"));
        return false;
    }
    execBound(db, QStringLiteral("delete from OG  where og = ?"), {key});
    db.commit();
    return true;
}

BoundSql AdrSearchStatement(const QString& lastName, AdrSearchFlag flag)
{
    const QString p = LikePattern(lastName);
    BoundSql sql;
    // Without a flag, the query reads ADR alone and adds a where clause only for a name pattern.
    if (flag == AdrSearchFlag::None) {
        sql.add(QStringLiteral("select a.adnr, a.annr, a.tinr, a.nnam,a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz, a.ort, a.stat, a.memo from ADR a "));
        if (!p.isEmpty())
            sql.add(QStringLiteral(" where ")).add(LikeCondition(QStringLiteral("a.nnam"), p));
        return sql;
    }
    // With a flag, the query joins AMTSTR and AMT, so an address holding several matching
    // functions comes once per function row.
    sql.add(QStringLiteral("select a.adnr, a.annr, a.tinr, a.nnam,a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz, a.ort, a.stat, a.memo,"
                                 " am.amt, am.bez, am.ber, ams.adnr, ams.amt from ADR a, AMT am, AMTSTR ams where "
                                 " (a.adnr = ams.adnr) and (ams.amt = am.amt)"));
    if (!p.isEmpty())
        sql.add(QStringLiteral(" and ")).add(LikeCondition(QStringLiteral("a.nnam"), p));
    // The flags differ in function numbers (1000; 300 to 399; 300 to 302), and all of them skip
    // addresses with an empty last name.
    switch (flag) {
    case AdrSearchFlag::NurZuechter:
        sql.add(QStringLiteral(" and ((am.amt = 1000) and (a.nnam <> ''))"));
        break;
    case AdrSearchFlag::NurRichter:
        sql.add(QStringLiteral(" and ((am.amt >= 300) and (am.amt < 400) and (a.nnam <> ''))  "));
        break;
    case AdrSearchFlag::NurZuchtRichter:
        sql.add(QStringLiteral(" and ((am.amt >= 300) and (am.amt <= 302) and (a.nnam <> ''))"));
        break;
    case AdrSearchFlag::None:
        break;
    }
    return sql;
}

// Numeric text loses spaces and leading zeros, so " 007 " becomes "7"; other text, such as "1*",
// is only trimmed.
QString NormalizedGroupNumber(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

BoundSql OgSearchStatement(const QString& name, const QString& number)
{
    QString nr = NormalizedGroupNumber(number);
    BoundSql sql{QStringLiteral("select og.og, og.lg, og.bez, lg.lgname, lg.lgnr from OG og, LG lg where "), {}};
    // A number takes precedence over the name, and "*" becomes the LIKE wildcard, so "1*" finds
    // every group number starting with 1.
    if (!nr.isEmpty())
        sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("og.og"), nr.replace(QLatin1Char('*'), QLatin1Char('%')), true));
    else
        sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("og.bez"), patternOrAll(name), true));
    // The join to LG follows the search condition, so groups whose lg has no LG row are never
    // listed.
    sql.add(QStringLiteral(" and"));
    return sql.add(QStringLiteral(" og.lg = lg.lgnr "));
}

BoundSql LgSearchStatement(const QString& name, const QString& number)
{
    QString nr = NormalizedGroupNumber(number);
    BoundSql sql{QStringLiteral("select  lg.lgname, lg.lgnr from LG lg where "), {}};
    if (!nr.isEmpty())
        return sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("lg.lgnr"), nr.replace(QLatin1Char('*'), QLatin1Char('%')), true));
    return sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("lg.lgname"), patternOrAll(name), true)).add(QStringLiteral(" "));
}

BoundSql VbSearchStatement(const QString& abbreviation)
{
    // Associations with an empty abbreviation are never offered.
    return BoundSql{QStringLiteral("select  abk, bez from Verb where abk <> '' and "), {}}
        .add(LikeCondition(QStringLiteral("abk"), patternOrAll(abbreviation), true))
        .add(QStringLiteral(" "));
}

BoundSql AmtSearchStatement(const QString& name)
{
    return BoundSql{QStringLiteral("select  amt, bez, ber from Amt where  (((ber = 'OG') and (amt <> 99)) or (amt = 1000) or (amt = 300) or"
                          " (amt = 301) or (amt = 302) or (amt = 320) or (amt = 321) or (amt = 322) or (amt = 330) or (amt = 340) or"
                          " (amt = 370) or (amt = 360) or (amt = 390) or (amt = 391) or (amt = 392)) and "),
                    {}}
        .add(LikeCondition(QStringLiteral("bez"), patternOrAll(name), true))
        .add(QStringLiteral(" "));
}

BoundSql SearchAdrStatement(bool empty, int filter, const QString& institution, const QString& place, const QString& lastName)
{
    // The "1 = 2" condition yields the address columns with no rows.
    if (empty)
        return {QStringLiteral("select * from adr where 1 = 2"), {}};
    const QString columns = QStringLiteral("select a.adnr, a.annr, a.tinr, a.nnam, a.vnam, a.str, a.hnr, a.lkz, a.plz, a.ort, a.inst, a.memo, a.stat,");
    QString sql;
    // "adnr + 0": the reserved keys are a handful, so the key's index would only add every
    // address to the engine's work; it takes the index of the other conditions (or of the order)
    // instead, which for "Eigene Adressen" it otherwise passes over.
    if (filter == 1)
        sql = columns + QStringLiteral(" am.amt, am.bez, am.ber, ams.adnr, ams.amt from ADR a, AMT am, AMTSTR ams where (a.adnr + 0 > 10) and"
                                       " (a.adnr = ams.adnr) and (ams.amt = am.amt) and ((am.amt >= 300) and (am.amt < 400) and (a.nnam <> '')) and");
    else
        sql = columns + QStringLiteral(" 0 amt from ADR a where (adnr + 0 > 10) and");
    // Filter 1 lists only addresses with a function from 300 to 399, filter 2 only STAT 2 or 6,
    // and filter 0 every address past key 10.
    if (filter == 2)
        sql += QStringLiteral(" ((stat = 2) or (stat = 6)) and");
    const QString name = LikePattern(lastName);
    const QString ort = LikePattern(place);
    const QString inst = LikePattern(institution);
    QVariantList values;
    // Each condition ends in " and"; the last one is cut off below, and its bound values are kept
    // in the same order as the placeholders.
    auto condition = [&](const BoundSql& c) {
        sql += QLatin1Char(' ') + c.sql + QStringLiteral(" and");
        values += c.values;
    };
    if (!name.isEmpty())
        condition(LikeCondition(QStringLiteral("a.nnam"), name));
    if (!ort.isEmpty())
        condition(LikeCondition(QStringLiteral("a.ort"), ort, true));
    // The institution text filters a.inst under filter 0 and the function name am.bez under filter
    // 1; under filter 2 it is ignored.
    if (!inst.isEmpty() && (filter == 0 || filter == 1))
        condition(LikeCondition(filter == 0 ? QStringLiteral("a.inst") : QStringLiteral("am.bez"), inst, true));
    // Removes the trailing "and" (or a bare "where"). With filter 2 and place "Berl", the
    // statement ends "... ((stat = 2) or (stat = 6)) and <ort condition> order by ort".
    sql = sql.trimmed();
    if (sql.endsWith(QLatin1String("where")))
        sql.chop(5);
    else if (sql.endsWith(QLatin1String("and")))
        sql.chop(3);
    sql = sql.trimmed();
    // The order follows the first field filled in: name, then place, then institution; with none
    // filled in, it is by name.
    if (!name.isEmpty())
        sql += QStringLiteral(" order by nnam,vnam,plz");
    else if (!ort.isEmpty())
        sql += QStringLiteral(" order by ort");
    else if (!inst.isEmpty())
        sql += QStringLiteral(" order by inst");
    else
        sql += QStringLiteral(" order by nnam,vnam,plz");
    return {sql, values};
}

BoundSql SearchAdrCountStatement(int filter, const QString& institution, const QString& place, const QString& lastName)
{
    // All addresses: the engine counts a whole table faster than the rows past a key.
    if (filter == 0 && LikePattern(institution).isEmpty() && LikePattern(place).isEmpty() && LikePattern(lastName).isEmpty())
        return {QStringLiteral("select (select count(*) from ADR) - (select count(*) from ADR where adnr <= 10) from rdb$database"), {}};
    const BoundSql s = SearchAdrStatement(false, filter, institution, place, lastName);
    // The text between the first " from " and " order by " is kept, bound values included. For a
    // search by name, this gives "select count(*) from ADR a where ... and <nnam condition>".
    const qsizetype from = s.sql.indexOf(QLatin1String(" from "));
    const qsizetype order = s.sql.lastIndexOf(QLatin1String(" order by "));
    return {QStringLiteral("select count(*)") + s.sql.mid(from, order - from), s.values};
}

QString GetAnrede(DbConnection& db, int annr)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select bez from ANR where annr = ?"), {annr}));
}

QString GetAmtName(DbConnection& db, int amt)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select bez from AMT where amt = ?"), {amt}));
}

QString GetTitel(DbConnection& db, int tinr)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select abk from TIT where tinr = ?"), {tinr}));
}

QString GetLGBez(DbConnection& db, int lgnr)
{
    // 0 means no regional group and needs no query.
    if (lgnr == 0)
        return {};
    return TrimmedText(scalarBound(db, QStringLiteral("select lgname from LG where lgnr = ?"), {lgnr}));
}

QString GetMitgliedsNr(DbConnection& db, int key)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select mtnr from MTG where adnr = ?"), {key}));
}

QString GetVerband(DbConnection& db, int key)
{
    return TrimmedText(scalarBound(db, QStringLiteral("select verb from MTG where adnr = ?"), {key}));
}

QMap<int, QString> GetCommAll(DbConnection& db, int key)
{
    QMap<int, QString> out;
    // The map is keyed by typ; empty texts are skipped, and if a type occurs twice, the row read
    // last wins.
    QSqlQuery q = execBound(db, QStringLiteral("select adnr,typ,txt from COM where adnr = ?"), {key});
    while (q.next()) {
        const QString text = TrimmedText(q.value(2));
        if (!text.isEmpty())
            out[q.value(1).toInt()] = text;
    }
    return out;
}

Comm GetComm(DbConnection& db, int key)
{
    const QMap<int, QString> all = GetCommAll(db, key);
    // Types 1, 6, 3 and 5 fill Comm in its member order; a type that is missing gives empty text.
    return {all.value(1), all.value(6), all.value(3), all.value(5)};
}

void EnsureZuechterFunc(DbConnection& db, int key)
{
    // The function is added only once, and the commit happens only when a row was inserted.
    if (existsBound(db, QStringLiteral("select * from AMTSTR where adnr = ? and amt = 1000"), {key}))
        return;
    execBound(db, QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (?,1000,'',NULL,NULL,2)"), {key});
    db.commit();
}

bool isZuechterFunc(DbConnection& db, Prompter& prompter, int key)
{
    // Recognised by the function's name in AMT, not by number 1000 as EnsureZuechterFunc writes; a
    // match shows the notice and returns true.
    if (!existsBound(db, QStringLiteral("select * from AMTSTR s, AMT a where a.amt = s.amt and s.adnr = ? and a.bez = 'Züchter'"), {key}))
        return false;
    prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), QStringLiteral("Die Züchterdaten darf man nur in Adressverwaltung ändern. "));
    return true;
}

void GetADRDatenBig(DbConnection& db, int key, AdrDatenBig& out)
{
    QSqlQuery q = execBound(db, QStringLiteral("select adnr,annr,tinr,nnam,vnam,lkz,plz,ort,str,hnr from ADR where adnr = ?"), {key});
    // With no row, out stays as it was; a null column below also leaves its field as it was.
    if (!q.next())
        return;
    auto take = [&q](int column, QString& target) {
        if (!q.value(column).isNull())
            target = q.value(column).toString().trimmed();
    };
    if (!q.value(1).isNull())
        out.anrede = GetAnrede(db, q.value(1).toInt());
    if (!q.value(2).isNull())
        out.titel = GetTitel(db, q.value(2).toInt());
    take(3, out.nachname);
    take(4, out.vorname);
    take(5, out.land);
    take(6, out.plz);
    take(7, out.ort);
    take(8, out.strasse);
    take(9, out.hnr);
    // Unlike the ADR columns, these fields are always overwritten, with empty text when nothing is
    // stored.
    out.mitgliedsNr = GetMitgliedsNr(db, key);
    const Comm c = GetComm(db, key);
    out.telefon = c.telefon;
    out.email = c.email;
    out.mobil = c.mobil;
}

bool IsValidEmail(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9a-zA-Z]([-\\.\\w]*[0-9a-zA-Z])*@([0-9a-zA-Z][-\\w]*[0-9a-zA-Z]\\.)+[a-zA-Z]{2,9})$"));
    return re.match(text).hasMatch();
}

void Save_Mitglied(DbConnection& db, int key, const QDate& gebdat, const QString& mtnr, const QString& verband,
                   const QString& ogName, const QString& lgName)
{
    // The association is stored upper-cased by the engine, which upper-cases as every lookup does.
    // No association given needs no look-up: the imports write thousands of these rows.
    const QString verb = !verband.trimmed().isEmpty() && isVBKuerzelOK(db, verband) ? verband.trimmed() : QString();
    // Blank names store 0 without a query, and names that are not found give 0 through the
    // searches.
    const int og = ogName.trimmed().isEmpty() ? 0 : SearchOGbyOGName(db, ogName);
    const int lg = lgName.trimmed().isEmpty() ? 0 : SearchLGbyName(db, lgName);
    // Nothing is committed here; the caller's commit or transaction decides.
    execBound(db,
              QStringLiteral("insert into MTG (ADNR, VERB, MTNR, VON, BIS, GEBDAT, OGNR, LGNR, STAT) values (?,upper(?),?,NULL,NULL,?,?,?,2)"),
              {key, verb, mtnr.trimmed(), DateValue(gebdat), og, lg});
}
