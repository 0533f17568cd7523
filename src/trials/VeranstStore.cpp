/*
 * Reads and writes events (VERANST), counts their registrations and expert-knowledge participants,
 * builds judge and person display data, and keeps the rows of the time plan (TAGPOS). The checkbox
 * layout of an event is chosen by its start date. LoadVeranst and SaveVeranst both walk the same
 * chosen box list, so the flag columns an event reads are the ones it writes. Each write runs
 * inside a TransactionGuard and commits at the end. New keys come from AllocateId inside that same
 * transaction.
 */
#include "trials/VeranstStore.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/Prompter.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kAchtung = QStringLiteral("Achtung !");

// The flag columns a layout does not show: written '0' on insert; on update only those listed
// here are reset, the others keep what an event of the other layout stored.
const QStringList kNewerFlags = {QStringLiteral("PRHIT"),    QStringLiteral("PRHWT"),  QStringLiteral("PRIHT"),
                                 QStringLiteral("PRIAD"),    QStringLiteral("PRIGPZTP"), QStringLiteral("PRIGPV"),
                                 QStringLiteral("PRIFHV"),   QStringLiteral("PRIBGH"), QStringLiteral("PRRH3"),
                                 QStringLiteral("PRSGP123"), QStringLiteral("PRZAP")};
// Zeroed when a 2012-layout event is inserted. PRRH3 is in neither box list, so both insert paths
// write it as 0.
const QStringList kOldOnlyFlags = {QStringLiteral("PRIPO"), QStringLiteral("PRRTP"), QStringLiteral("PRGH1"), QStringLiteral("PRAGL"),
                                   QStringLiteral("PRAGM"), QStringLiteral("PRJUM"), QStringLiteral("PRWPO"), QStringLiteral("PRHGH"),
                                   QStringLiteral("PRSK"),  QStringLiteral("PRRH3")};
// Updating a 2012-layout event resets only these three columns. Any other old-only flag, such as
// PRIPO, keeps its stored value.
const QStringList kResetOn2012Update = {QStringLiteral("PRRH3"), QStringLiteral("PRHGH"), QStringLiteral("PRSK")};

QString latin(const char* s)
{
    return QString::fromUtf8(s);
}

// Texts are stored empty, never null: lists and documents compare them with ''.
QVariant text(const QString& s)
{
    // For example, "  Ulm " is stored as "Ulm" and "   " as "".
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral("") : t;
}

QVariant dateValue(const QDate& d)
{
    // An invalid date becomes a null of date type, so the bound parameter writes NULL instead of a
    // converted value.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QTime timeOf(const QVariant& v)
{
    // A null or unreadable time reads as 00:00, so every begTag and endTag of a loaded record is
    // valid.
    if (v.isNull())
        return QTime(0, 0);
    const QTime t = v.toTime();
    return t.isValid() ? t : QTime(0, 0);
}

void attention(Prompter& prompter, const QString& text)
{
    prompter.message(Prompter::Kind::Warning, kAchtung, text);
}

} // namespace

const QList<LevelBox>& LevelBoxesOld()
{
    // Each pair is a caption and the column that stores its checkbox. The column names do not
    // spell the captions, so this table is the only link between the two.
    static const QList<LevelBox> boxes = {
        {"SchH A,1,2,3", "PRSCHHA"}, {"IP 1,2,3", "PRIP"},       {"FH 1,2", "PRFH"},          {"IPO-FH", "PRIPO"},
        {"Andere", "PRANDERE"},      {"FPR 1,2,3", "PRFPR"},     {"RH 1", "PRAD"},            {"Agility L,1,2,3", "PRBH"},
        {"WH", "PRRTP"},             {"Jumping L 1,2,3", "PRGH1"}, {"AD", "PRRH23"},          {"HGH", "PRDP"},
        {"SK", "PRSK"},              {"RH 2,3", "PROBBEG"},      {"Agility M,1,2,3", "PROB123"}, {"Jumping M 1,2,3", "PRAGL"},
        {"WPO", "PRAGM"},            {"RTP", "PRAGS"},           {"BH", "PRAGSEN"},           {"Obedience Beg.", "PRJUL"},
        {"Obedience 1,2,3", "PRJUM"}, {"Agility S,1,2,3", "PRJUS"}, {"Agility Senior", "PRWH"}, {"Jumping S 1,2,3", "PRWPO"},
        {"DP", "PRHGH"},
    };
    return boxes;
}

const QList<LevelBox>& LevelBoxes2012()
{
    // The same columns carry new captions here. For example, PRSCHHA is "IGP 1,2,3" in this list
    // and "SchH A,1,2,3" in the old one, so the meaning of a stored flag depends on the event's
    // layout.
    static const QList<LevelBox> boxes = {
        {"IGP 1,2,3", "PRSCHHA"}, {"GPr 1,2,3", "PRIP"},      {"IFH 1", "PRFH"},          {"IFH 2", "PRBH"},
        {"FPr 1,2,3", "PRFPR"},   {"UPr 1,2,3", "PRRH23"},    {"SPr 1,2,3", "PRAGSEN"},   {"StPr 1,2,3", "PROB123"},
        {"QZAD", "PRAGS"},        {"BH", "PRAD"},             {"RH 1", "PROBBEG"},        {"RH 2", "PRJUL"},
        {"ZAP", "PRZAP"},         {"HGH", "PRDP"},            {"Augsburger Modell", "PRJUS"}, {"Sachkunde", "PRWH"},
        {"HIT", "PRHIT"},         {"HWT", "PRHWT"},           {"IHT 1-3", "PRIHT"},       {"IAD", "PRIAD"},
        {"IGP-ZTP", "PRIGPZTP"},  {"IGP-V", "PRIGPV"},        {"IFH-V", "PRIFHV"},        {"IBGH 1,2,3", "PRIBGH"},
        {"SGP 1,2,3", "PRSGP123"},
    };
    return boxes;
}

bool UsesLayout2012(const QDate& start)
{
    // A missing start date counts as new, so an event without a date gets the 2012 boxes. Any date
    // from the first of January 2012 on also does.
    return !start.isValid() || start >= QDate(2012, 1, 1);
}

bool IsHerdingBox(const QString& caption)
{
    // HGH appears in both box lists. HIT, HWT and IHT 1-3 appear only in the 2012 list.
    return caption == QLatin1String("HGH") || caption == QLatin1String("HIT") || caption == QLatin1String("HWT")
        || caption == QLatin1String("IHT 1-3");
}

QString VeranstListStatement()
{
    // The comma joins are inner joins, so an event whose VERART or VERLEITER has no matching row
    // is left out of the list. PRLEITER is the trimmed first and last name, with nulls read as
    // empty.
    return QStringLiteral(
        "select v.\"START\" \"DATUM\", v.VERORT, a.BEZ,"
        " trim(coalesce(trim(ad.vnam), '') || ' ' || coalesce(trim(ad.nnam), '')) \"PRLEITER\", v.veranstID, v.VERLEITER,"
        " v.BEGTAG1, v.ENDTAG1, v.BEGTAG2, v.ENDTAG2, v.BEGTAG3, v.ENDTAG3, v.VERSTECKP,"
        " v.ENDE, v.VTYP, v.VERART, v.VERANSTALTER, v.OGNAME"
        " from veranst v, Verart a, ADR ad"
        " where (v.VERART = a.VERARTID) and (v.verleiter = ad.adnr)");
}

// HFUEHRER stays empty unless the handler has a first name and a non-blank last name. The inner
// joins drop any registration whose event, dog or handler row is missing.
QString MeldListStatement(int veranstKey)
{
    // The key is a number of our own, never typed text.
    return QStringLiteral("select m.KATNR, m.LOSNR, h.name \"HUNDNAME\","
                          " case when a.nnam is null or trim(a.nnam) = '' or a.vnam is null then ''"
                          " else trim(trim(a.vnam) || ' ' || trim(a.nnam)) end \"HFUEHRER\", m.PRSTUFE, m.ANWES,"
                          " m.TAGA, m.ZEITA, m.PKTA, m.TAGB, m.ZEITB, m.PKTB, m.TAGC, m.ZEITC, m.PKTC, m.PKTTOT,"
                          " m.MEID, m.VERANID, m.HUNDID"
                          " from melderg m, Veranst v, Hund h, Adr a"
                          " where (m.VERANID = %1) and (m.VERANID = v.veranstID) and (m.HUNDID = h.lfnr) and (m.HFUEHRID = a.adnr)")
        .arg(veranstKey);
}

QString VeranstTitle(DbConnection& db, int key)
{
    // The left join keeps an event whose kind is missing. It then shows only the date and the
    // place.
    QSqlQuery q = db.prepare(QStringLiteral("select v.\"START\", v.VERORT, a.BEZ from VERANST v left join VERART a on a.VERARTID = v.VERART"
                                            " where v.VERANSTID = ?"));
    db.execPrepared(q, {key});
    if (!q.next())
        return {};
    // The title has the form date - place - kind. A null place or kind drops its own part, but the
    // " - " after the date always stays. An unknown key gives an empty title.
    QString title = q.value(0).toDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ");
    if (!q.value(1).isNull())
        title += TrimRight(q.value(1).toString()) + QStringLiteral(" - ");
    if (!q.value(2).isNull())
        title += TrimRight(q.value(2).toString());
    return title;
}

int CountMeldungen(DbConnection& db, int veranstKey)
{
    QSqlQuery q = db.prepare(QStringLiteral("select count(*) from MELDERG where VERANID = ?"));
    db.execPrepared(q, {veranstKey});
    return q.next() ? q.value(0).toInt() : 0;
}

int CountSachkunde(DbConnection& db, int veranstKey)
{
    QSqlQuery q = db.prepare(QStringLiteral("select count(*) from SACHKUNDE where VERANID = ?"));
    db.execPrepared(q, {veranstKey});
    return q.next() ? q.value(0).toInt() : 0;
}

VeranstRecord LoadVeranst(DbConnection& db, int key)
{
    VeranstRecord r;
    QSqlQuery q = db.prepare(QStringLiteral("select * from VERANST where VERANSTID = ?"));
    db.execPrepared(q, {key});
    // An unknown key returns a default VeranstRecord; the key argument is not copied into it.
    if (!q.next())
        return r;
    const QSqlRecord rec = q.record();
    auto text = [&](const char* c) { return TrimmedText(q.value(rec.indexOf(latin(c)))); };
    auto num = [&](const char* c) { return q.value(rec.indexOf(latin(c))).toInt(); };
    r.key = key;
    r.vtyp = text("VTYP");
    r.veranstalter = text("VERANSTALTER");
    r.lgnr = num("LGNR");
    r.ognr = num("OGNR");
    r.ogname = text("OGNAME");
    r.start = q.value(rec.indexOf(QStringLiteral("START"))).toDate();
    r.ende = q.value(rec.indexOf(QStringLiteral("ENDE"))).toDate();
    r.verort = text("VERORT");
    r.vergelaende = text("VERGELAENDE");
    // A null kind becomes -1 so it can be told apart from a kind numbered 0.
    r.verart = q.value(rec.indexOf(QStringLiteral("VERART"))).isNull() ? -1 : num("VERART");
    r.verleiter = num("VERLEITER");
    r.sidbeauf = num("SIDBEAUF");
    r.richterA = num("RICHTERA");
    r.richterB = num("RICHTERB");
    r.richterC = num("RICHTERC");
    r.richterZus = num("RICHTERZUS");
    r.faehrtenl = text("FAEHRTENL");
    r.schutzdh = text("SCHUTZDH");
    r.versteckp = text("VERSTECKP");
    r.zahlart = num("ZAHLART");
    r.bank = text("BANK");
    r.blz = text("BLZ");
    r.kontonr = text("KONTONR");
    r.antrnr = text("ANTRNR");
    // Index d holds day d+1, so index 0 is read from BEGTAG1 and ENDTAG1.
    for (int d = 0; d < 3; ++d) {
        r.begTag[d] = timeOf(q.value(rec.indexOf(QStringLiteral("BEGTAG%1").arg(d + 1))));
        r.endTag[d] = timeOf(q.value(rec.indexOf(QStringLiteral("ENDTAG%1").arg(d + 1))));
    }
    r.memo = text("MEMO");
    r.layout2012 = UsesLayout2012(r.start);
    // Only the columns of the event's own layout go into r.flags. A flag is set only when its
    // stored value is exactly 1.
    for (const LevelBox& b : r.layout2012 ? LevelBoxes2012() : LevelBoxesOld()) {
        const QString col = latin(b.column);
        if (col == QLatin1String("PRANDERE"))
            continue;
        r.flags[col] = q.value(rec.indexOf(col)).toInt() == 1;
    }
    // The 2012 layout has no free-text box, so any stored PRANDERE text is not loaded for it.
    r.prAndere = r.layout2012 ? QString() : text("PRANDERE");
    return r;
}

VeranstSaveResult SaveVeranst(DbConnection& db, Prompter& prompter, const VeranstRecord& r, bool insert)
{
    VeranstSaveResult result;
    // The checks run in this order, and the first one that fails returns before any write.
    // result.focus names the field to go back to.
    if (r.leiterNachname.trimmed().isEmpty()) {
        attention(prompter, QStringLiteral("Der Veranstaltungsleiter ist ein Pflichtfeld "));
        result.focus = QStringLiteral("Leiter");
        return result;
    }
    if (!r.start.isValid()) {
        attention(prompter, QStringLiteral("Das Beginndatum ist ein Pflichtfeld "));
        result.focus = QStringLiteral("Beginn");
        return result;
    }
    if (!r.ende.isValid()) {
        attention(prompter, QStringLiteral("Das Endedatum ist ein Pflichtfeld "));
        result.focus = QStringLiteral("Ende");
        return result;
    }
    // An event whose kind does not exist would vanish from the list, which needs the kind.
    QSqlQuery kind = db.prepare(QStringLiteral("select 1 from VERART where VERARTID = ?"));
    db.execPrepared(kind, {r.verart});
    if (!kind.next()) {
        attention(prompter, QStringLiteral("Bitte eine Veranstaltungsart auswählen "));
        result.focus = QStringLiteral("Art");
        return result;
    }

    // The names and values are taken from these same pairs, so each placeholder lines up with its
    // value in both the insert and the update.
    QList<QPair<QString, QVariant>> cols = {
        {QStringLiteral("VTYP"), text(r.vtyp.left(1))},
        {QStringLiteral("VERANSTALTER"), text(r.veranstalter)},
        {QStringLiteral("LGNR"), r.lgnr},
        {QStringLiteral("OGNR"), r.ognr},
        {QStringLiteral("OGNAME"), text(r.ogname)},
        {QStringLiteral("\"START\""), dateValue(r.start)},
        {QStringLiteral("ENDE"), dateValue(r.ende)},
        {QStringLiteral("VERORT"), text(r.verort)},
        {QStringLiteral("VERGELAENDE"), text(r.vergelaende)},
        {QStringLiteral("VERART"), r.verart},
        {QStringLiteral("VERLEITER"), r.verleiter},
        {QStringLiteral("SIDBEAUF"), r.sidbeauf},
        {QStringLiteral("RICHTERA"), r.richterA},
        {QStringLiteral("RICHTERB"), r.richterB},
        {QStringLiteral("RICHTERC"), r.richterC},
        {QStringLiteral("RICHTERZUS"), r.richterZus},
        {QStringLiteral("FAEHRTENL"), text(r.faehrtenl)},
        {QStringLiteral("SCHUTZDH"), text(r.schutzdh)},
        {QStringLiteral("VERSTECKP"), text(r.versteckp)},
        {QStringLiteral("ZAHLART"), r.zahlart},
        {QStringLiteral("BANK"), text(r.bank)},
        {QStringLiteral("BLZ"), text(r.blz)},
        {QStringLiteral("KONTONR"), text(r.kontonr)},
        {QStringLiteral("ANTRNR"), text(r.antrnr)},
        {QStringLiteral("MEMO"), text(r.memo)},
    };
    for (int d = 0; d < 3; ++d) {
        // Invalid times are written as 00:00, the same value timeOf gives on load.
        cols.append({QStringLiteral("BEGTAG%1").arg(d + 1), r.begTag[d].isValid() ? r.begTag[d] : QTime(0, 0)});
        cols.append({QStringLiteral("ENDTAG%1").arg(d + 1), r.endTag[d].isValid() ? r.endTag[d] : QTime(0, 0)});
    }
    for (const LevelBox& b : r.layout2012 ? LevelBoxes2012() : LevelBoxesOld()) {
        const QString col = latin(b.column);
        if (col != QLatin1String("PRANDERE"))
            cols.append({col, r.flags.value(col) ? 1 : 0});
    }
    // PRANDERE is always written; it is empty for a 2012-layout event.
    cols.append({QStringLiteral("PRANDERE"), text(r.layout2012 ? QString() : r.prAndere)});
    // Chooses the extra columns to zero. A 2012 insert zeroes every old-only column. A 2012 update
    // resets only PRRH3, PRHGH and PRSK. An old-layout insert zeroes the newer columns. An
    // old-layout update zeroes nothing, so 2012-only flags stored earlier stay as they are. None
    // of these lists repeats a column of its own layout.
    const QStringList& zeroed = r.layout2012 ? (insert ? kOldOnlyFlags : kResetOn2012Update) : (insert ? kNewerFlags : QStringList());
    for (const QString& col : zeroed)
        cols.append({col, 0});

    TransactionGuard tx(db);
    int key = r.key;
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : cols) {
        names << name;
        values << value;
    }
    // VERANSTID is put in front of both lists, so the count of "?" matches the count of names. For
    // example, names A,B give "insert into VERANST (VERANSTID,A,B) values (?,?,?)".
    if (insert) {
        key = AllocateId(db, TdbForm::IdVeranst);
        names.prepend(QStringLiteral("VERANSTID"));
        values.prepend(key);
        QSqlQuery q = db.prepare(QStringLiteral("insert into VERANST (%1) values (%2)")
                                     .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        db.execPrepared(q, values);
    } else {
        // Names A,B join to "A = ?, B = ?", because the template adds the last " = ?". The key is
        // appended last to fill the placeholder in the where clause.
        QSqlQuery q = db.prepare(QStringLiteral("update VERANST set %1 = ? where VERANSTID = ?").arg(names.join(QStringLiteral(" = ?, "))));
        values << key;
        db.execPrepared(q, values);
    }
    tx.commit();
    result.saved = true;
    // On insert this is the newly allocated key; on update it is the record's own key.
    result.key = key;
    return result;
}

bool DeleteVeranst(DbConnection& db, Prompter& prompter, int key)
{
    // An event that still has registrations is never deleted. Its expert-knowledge rows do not
    // block the delete; the question below names them instead.
    if (CountMeldungen(db, key) > 0) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                         QStringLiteral("Achtung - es gibt noch Meldungen zu dieser Veranstaltung ! - Löschen nicht möglich"));
        return false;
    }
    QString question = QStringLiteral("Achtung - Soll die Veranstaltung wirklich gelöscht werden ?");
    // Expert-knowledge entries hang on the event: they go with it rather than point at nothing.
    const int sk = CountSachkunde(db, key);
    if (sk > 0)
        question += QStringLiteral("\n\nDie %1 Teilnehmer der Sachkundeprüfung dieser Veranstaltung werden mit gelöscht.").arg(sk);
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), question))
        return false;
    TransactionGuard tx(db);
    // The SACHKUNDE rows are deleted first, and both deletes share one transaction with the event
    // row.
    QSqlQuery s = db.prepare(QStringLiteral("delete from SACHKUNDE where VERANID = ?"));
    db.execPrepared(s, {key});
    QSqlQuery v = db.prepare(QStringLiteral("delete from VERANST where VERANSTID = ?"));
    db.execPrepared(v, {key});
    tx.commit();
    return true;
}

QString RichterAnzeige(DbConnection& db, int key)
{
    // Key 0 means no judge is set, so the text is empty.
    if (key == 0)
        return {};
    const QString name = GetADRDaten(db, key).name;
    // The area of the first address office numbered from 300 to 399 is appended as " LG: area".
    // Without such an office only the name is shown.
    QSqlQuery q = db.prepare(QStringLiteral("select ams.ber from AMT am, AMTSTR ams where ams.amt = am.amt and ams.adnr = ?"
                                            " and (am.amt >= 300) and (am.amt < 400)"));
    db.execPrepared(q, {key});
    const QString bereich = q.next() ? TrimmedText(q.value(0)) : QString();
    return bereich.isEmpty() ? name : name + QStringLiteral(" LG: ") + bereich;
}

PersonFields LoadPerson(DbConnection& db, int key)
{
    PersonFields p;
    // Key 0 returns empty fields, without a lookup.
    if (key == 0)
        return p;
    AdrDatenBig big;
    GetADRDatenBig(db, key, big);
    p.anrede = big.anrede;
    p.titel = big.titel;
    p.vorname = big.vorname;
    p.nachname = big.nachname;
    p.mitgliedsNr = big.mitgliedsNr;
    p.strasse = big.strasse;
    p.hnr = big.hnr;
    // The postcode and town are trimmed together, so a missing postcode leaves no leading space.
    // For example, country "D", postcode "1" and town "X" give "D-1 X".
    QString plzOrt = (big.plz + QLatin1Char(' ') + big.ort).trimmed();
    p.landPlzOrt = big.land.isEmpty() ? plzOrt : (big.land + QLatin1Char('-') + plzOrt).trimmed();
    p.telefon = big.telefon;
    p.mobil = big.mobil;
    p.email = big.email;
    return p;
}

// --- Time plan -------------------------------------------------------------------------------

const QStringList& Wochentage()
{
    // The week starts with Monday.
    static const QStringList days = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
                                     QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    return days;
}

namespace {
// Reads by position in kTagPosColumns: POSID comes first, then part p at columns 1+2p and 2+2p.
// For example, part 2 reads columns 5 and 6.
TagPosRow rowFrom(const QSqlQuery& q)
{
    TagPosRow row;
    row.posId = q.value(0).toInt();
    for (int p = 0; p < 3; ++p) {
        row.part[p].tag = TrimmedText(q.value(1 + 2 * p));
        row.part[p].zeit = TrimmedText(q.value(2 + 2 * p));
    }
    return row;
}
const QString kTagPosColumns = QStringLiteral("select POSID,POS1TAG,POS1ZEIT,POS2TAG,POS2ZEIT,POS3TAG,POS3ZEIT from TAGPOS");
} // namespace

QList<TagPosRow> LoadTagPosList(DbConnection& db)
{
    QList<TagPosRow> rows;
    QSqlQuery q = db.exec(kTagPosColumns + QStringLiteral(" order by POSID"));
    while (q.next())
        rows << rowFrom(q);
    return rows;
}

TagPosRow LoadTagPos(DbConnection& db, int posId)
{
    QSqlQuery q = db.prepare(kTagPosColumns + QStringLiteral(" where POSID = ?"));
    db.execPrepared(q, {posId});
    return q.next() ? rowFrom(q) : TagPosRow{};
}

int LastTagPos(DbConnection& db)
{
    const QVariant v = db.scalar(QStringLiteral("select max(POSID) from TAGPOS"));
    // max() over an empty table is null, so -1 means there are no rows.
    return v.isNull() ? -1 : v.toInt();
}

int NewTagPos(DbConnection& db)
{
    TransactionGuard tx(db);
    const int id = AllocateId(db, TdbForm::IdTagPos);
    // A positional insert: the new row gets the id and six empty texts, which relies on the
    // table's column order.
    QSqlQuery q = db.prepare(QStringLiteral("insert into TAGPOS values (?,'','','','','','')"));
    db.execPrepared(q, {id});
    tx.commit();
    return id;
}

void SaveTagPos(DbConnection& db, const TagPosRow& row)
{
    TransactionGuard tx(db);
    QSqlQuery q = db.prepare(QStringLiteral("update TAGPOS set POS1TAG = ?, POS1ZEIT = ?, POS2TAG = ?, POS2ZEIT = ?,"
                                            " POS3TAG = ?, POS3ZEIT = ? where POSID = ?"));
    QVariantList values;
    for (const TagPosPart& p : row.part)
        values << text(p.tag.left(2)) << text(p.zeit.left(5));
    values << row.posId;
    db.execPrepared(q, values);
    tx.commit();
}

// Removes the row with the highest POSID and returns the new highest, or -1 once none is left. An
// empty table returns -1 and deletes nothing.
int DeleteLastTagPos(DbConnection& db)
{
    const int last = LastTagPos(db);
    if (last < 0)
        return -1;
    TransactionGuard tx(db);
    QSqlQuery q = db.prepare(QStringLiteral("delete from TAGPOS where POSID = ?"));
    db.execPrepared(q, {last});
    tx.commit();
    return LastTagPos(db);
}
