/*
 * Gathers everything the database holds on one address into a JSON object, renders that object as
 * HTML for a PDF, and writes both files. It also checks and carries out the anonymisation of the
 * club's own addresses behind two confirmations, and lists the own addresses not used since a
 * number of years. PrivacyInformation builds the object; PrivacyJson, PrivacyHtml and
 * WritePrivacyFiles work only from that object. AnonymiseRefusal is the gate that both
 * AnonymiseAddresses and ConfirmAndAnonymise pass through. isErased and UnusedOwnAddresses
 * recognise an erased address by the same neutral values that AnonymiseAddresses writes.
 * PrivacyYears supplies the default age limit from the settings.
 */
#include "masterdata/Privacy.h"

#include "data/AdrDaten.h"
#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <functional>
#include <memory>

namespace {

// A null column gives an empty string rather than the text of an invalid date; otherwise the date
// is written as yyyy-MM-dd.
QString isoDate(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDate().toString(Qt::ISODate);
}

// A number column as the results show it: empty when none, without trailing zeros.
QJsonValue numberValue(const QVariant& v)
{
    // Null becomes JSON null, so cell() later prints an empty cell. A stored 85 becomes the double
    // 85 and prints as "85"; 85.5 prints as "85,50".
    if (v.isNull())
        return QJsonValue();
    return QJsonValue(v.toDouble());
}

// Text that is empty or only blanks becomes JSON null instead of an empty string, so readers of
// the JSON can tell "no value" apart from a value.
QJsonValue textOrNull(const QVariant& v)
{
    const QString t = TrimmedText(v);
    return t.isEmpty() ? QJsonValue() : QJsonValue(t);
}

// Unknown codes are not dropped: code 12, for example, is shown as "Art 12", so every contact row
// appears in the information.
QString commTypeName(int typ)
{
    switch (typ) {
    case 1: return QStringLiteral("Tel.privat");
    case 2: return QStringLiteral("Tel.gesch.");
    case 3: return QStringLiteral("Fax privat");
    case 4: return QStringLiteral("Fax gesch.");
    case 5: return QStringLiteral("Mobil");
    case 6: return QStringLiteral("eMail");
    case 7: return QStringLiteral("eMail (2)");
    case 8: return QStringLiteral("Homepage");
    case 9: return QStringLiteral("Pager");
    default: return QStringLiteral("Art ") + QString::number(typ);
    }
}

// Only 2 and 1 carry a text. Null reads as 0 and, like every other code, gives an empty string,
// which resultText then leaves out.
QString bestandText(const QVariant& v)
{
    switch (v.toInt()) {
    case 2: return QStringLiteral("bestanden");
    case 1: return QStringLiteral("nicht bestanden");
    default: return QString();
    }
}

// The club answers for its own addresses and for register addresses it changed (status 5):
// those it may erase. An unchanged register address is the head office's.
bool isClubsAddress(const QVariant& stat, int key)
{
    // Without a status the key alone decides, compared with TdbForm::FirstLocalKey. Status 6 is
    // what AnonymiseAddresses writes for every erased address that was not 5, so an erased address
    // still counts as the club's.
    if (stat.isNull())
        return key >= TdbForm::FirstLocalKey;
    return stat.toInt() == 2 || stat.toInt() == 5 || stat.toInt() == 6;
}

// The roles a row gives the person: the names of the columns that hold the key.
QJsonArray roles(const QSqlQuery& q, int firstColumn, const QStringList& names, int key)
{
    // Name i belongs to column firstColumn + i, so the order of the names must match the order of
    // the columns in the select. For the trial query with firstColumn 22, EIGENTID sits at 22 and
    // LPRRICHT at 25. A person named in two columns gets both roles.
    QJsonArray out;
    for (int i = 0; i < names.size(); ++i)
        if (!q.value(firstColumn + i).isNull() && q.value(firstColumn + i).toInt() == key)
            out.append(names.at(i));
    return out;
}

// "col1 = ? or col2 = ? ..." with the key once per column.
BoundSql anyOf(const QStringList& columns, int key)
{
    // Each column gets its own placeholder, all bound to the same key. For columns A and B with
    // key 7 the result is "(A = ? or B = ?)" with the values 7 and 7. The parentheses keep the
    // or-group together when further text is appended.
    BoundSql s;
    s.add(QStringLiteral("("));
    for (int i = 0; i < columns.size(); ++i)
        s.add((i ? QStringLiteral(" or ") : QString()) + columns.at(i) + QStringLiteral(" = ?"), {key});
    s.add(QStringLiteral(")"));
    return s;
}

// These two lists run in parallel: role i names column i. roles() and the trial selects in
// PrivacyInformation and WhatErasureKeeps rely on that order. The lists are static, so they are
// built once.
const QStringList& trialPersonColumns()
{
    static const QStringList c = {QStringLiteral("m.EIGENTID"), QStringLiteral("m.MITEIGID"), QStringLiteral("m.HFUEHRID"), QStringLiteral("m.LPRRICHT")};
    return c;
}
const QStringList& trialRoles()
{
    static const QStringList r = {QStringLiteral("Eigentümer"), QStringLiteral("Miteigentümer"), QStringLiteral("Hundeführer"),
                                  QStringLiteral("Richter der Vorprüfung")};
    return r;
}
// These lists run in parallel like the trial lists, with the holder in the fourth place where the
// trial lists have the judge.
const QStringList& showPersonColumns()
{
    static const QStringList c = {QStringLiteral("m.EIGENTID"), QStringLiteral("m.MITEIGID"), QStringLiteral("m.HFUEHRID"), QStringLiteral("m.HALTERID")};
    return c;
}
const QStringList& showRoles()
{
    static const QStringList r = {QStringLiteral("Eigentümer"), QStringLiteral("Miteigentümer"), QStringLiteral("Hundeführer"), QStringLiteral("Halter")};
    return r;
}

bool hasTable(DbConnection& db, const char* table)
{
    // Looks the name up in the Firebird system catalog, which stores unquoted table names in upper
    // case, so callers pass upper-case names.
    return existsBound(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?"), {QString::fromLatin1(table)});
}

// Whether the address carries the neutral values an erasure leaves, and no contact rows.
bool isErased(DbConnection& db, int key)
{
    // A key with no row counts as not erased. Otherwise the trimmed NNAM must equal
    // AnonymisedName(), VNAM, STR, HNR, PLZ, ORT and MEMO must be empty, and no COM row may exist.
    // That is exactly what AnonymiseAddresses writes and deletes. TINR, ANNR, INST and LKZ are not
    // checked.
    QSqlQuery a = execBound(db, QStringLiteral("select NNAM, VNAM, STR, HNR, PLZ, ORT, MEMO from ADR where ADNR = ?"), {key});
    if (!a.next() || TrimmedText(a.value(0)) != AnonymisedName())
        return false;
    for (int i = 1; i < 7; ++i)
        if (!TrimmedText(a.value(i)).isEmpty())
            return false;
    return !existsBound(db, QStringLiteral("select 1 from COM where ADNR = ?"), {key});
}

QString plural(int n, const char* one, const char* many)
{
    // Only 1 takes the singular, so 0 uses the plural form: 3 with "Hund"/"Hunde" gives "3 Hunde".
    // The words are read as UTF-8, so umlauts survive.
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

} // namespace

QString AnonymisedName()
{
    // This is the single source of the neutral surname. Erasure writes it, and isErased and
    // UnusedOwnAddresses compare against it. Changing it would make addresses erased earlier
    // unrecognisable.
    return QStringLiteral("Anonymisiert");
}

// Returns an empty object when the key is zero or negative or the address does not exist;
// WritePrivacyFiles reads that as "no such address". Each section comes from its own query, and
// database errors reach the caller. PrivacyHtml reads the German keys by name, so any renamed key
// must be changed there too.
QJsonObject PrivacyInformation(DbConnection& db, int key, const QDate& today)
{
    QSqlQuery a = execBound(db, QStringLiteral("select ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT from ADR where ADNR = ?"),
                            {key});
    if (key <= 0 || !a.next())
        return {};
    QJsonObject info;
    // The date comes from the caller rather than the clock, so the same data and date always
    // produce the same output.
    info.insert(QStringLiteral("stand"), today.toString(Qt::ISODate));
    QJsonObject adresse;
    adresse.insert(QStringLiteral("adnr"), key);
    // Salutation and title are looked up only when the column is set; null gives an empty string.
    adresse.insert(QStringLiteral("anrede"), a.value(1).isNull() ? QString() : GetAnrede(db, a.value(1).toInt()));
    adresse.insert(QStringLiteral("titel"), a.value(2).isNull() ? QString() : GetTitel(db, a.value(2).toInt()));
    adresse.insert(QStringLiteral("vorname"), TrimmedText(a.value(5)));
    adresse.insert(QStringLiteral("nachname"), TrimmedText(a.value(4)));
    adresse.insert(QStringLiteral("institut"), TrimmedText(a.value(3)));
    adresse.insert(QStringLiteral("strasse"), TrimmedText(a.value(9)));
    adresse.insert(QStringLiteral("hausnummer"), TrimmedText(a.value(10)));
    adresse.insert(QStringLiteral("land"), TrimmedText(a.value(6)));
    adresse.insert(QStringLiteral("plz"), TrimmedText(a.value(7)));
    adresse.insert(QStringLiteral("ort"), TrimmedText(a.value(8)));
    adresse.insert(QStringLiteral("bemerkungen"), TrimmedText(a.value(11)));
    // A null status reads as 0, so the middle branch is taken only for status 5. Of the three
    // origins, the register comes first, then register-changed (5), and everything else is the
    // club's own address.
    const int stat = a.value(12).toInt();
    adresse.insert(QStringLiteral("herkunft"), !isClubsAddress(a.value(12), key) ? QStringLiteral("Register der Hauptgeschäftsstelle")
                                               : stat == 5                       ? QStringLiteral("Register der Hauptgeschäftsstelle, vom Verein geändert")
                                                                                 : QStringLiteral("eigene Adresse des Vereins"));
    // isErased reads ADR and COM again, so this flag reflects the same rules used to refuse a
    // second erasure.
    adresse.insert(QStringLiteral("anonymisiert"), isErased(db, key));
    info.insert(QStringLiteral("adresse"), adresse);

    QJsonArray mitgliedschaften;
    QSqlQuery m = execBound(db, QStringLiteral("select VERB, MTNR, VON, BIS, GEBDAT, OGNR, LGNR from MTG where ADNR = ?"), {key});
    while (m.next()) {
        QJsonObject o;
        o.insert(QStringLiteral("verband"), TrimmedText(m.value(0)));
        o.insert(QStringLiteral("mitgliedsnummer"), TrimmedText(m.value(1)));
        o.insert(QStringLiteral("von"), isoDate(m.value(2)));
        o.insert(QStringLiteral("bis"), isoDate(m.value(3)));
        o.insert(QStringLiteral("geburtsdatum"), isoDate(m.value(4)));
        // A group number of 0 is treated like none, and no lookup is made. Looked-up names are
        // trimmed.
        o.insert(QStringLiteral("ortsgruppe"), m.value(5).toInt() != 0 ? SearchOGbyOGNR(db, m.value(5).toInt()).trimmed() : QString());
        o.insert(QStringLiteral("landesgruppe"), m.value(6).toInt() != 0 ? GetLGBez(db, m.value(6).toInt()).trimmed() : QString());
        mitgliedschaften.append(o);
    }
    info.insert(QStringLiteral("mitgliedschaften"), mitgliedschaften);

    QJsonArray aemter;
    // The left join keeps an office that has no matching AMT row; its "bezeichnung" is then empty.
    QSqlQuery o = execBound(db, QStringLiteral("select s.AMT, a.BEZ, s.BER, s.VON, s.BIS from AMTSTR s left join AMT a on a.AMT = s.AMT "
                                               "where s.ADNR = ? order by s.AMT"),
                            {key});
    while (o.next())
        aemter.append(QJsonObject{{QStringLiteral("amt"), o.value(0).toInt()},
                                  {QStringLiteral("bezeichnung"), TrimmedText(o.value(1))},
                                  {QStringLiteral("bereich"), TrimmedText(o.value(2))},
                                  {QStringLiteral("von"), isoDate(o.value(3))},
                                  {QStringLiteral("bis"), isoDate(o.value(4))}});
    info.insert(QStringLiteral("aemter"), aemter);

    QJsonArray kommunikation;
    // Rows are ordered by type and then by running number. Only PUB = 1 counts as true; null and
    // every other value give false.
    QSqlQuery c = execBound(db, QStringLiteral("select TYP, TXT, PUB from COM where ADNR = ? order by TYP, LFN"), {key});
    while (c.next())
        kommunikation.append(QJsonObject{{QStringLiteral("art"), commTypeName(c.value(0).toInt())},
                                         {QStringLiteral("text"), TrimmedText(c.value(1))},
                                         {QStringLiteral("veroeffentlichen"), c.value(2).toInt() == 1}});
    info.insert(QStringLiteral("kommunikation"), kommunikation);

    // Dogs: bred by the person, or registered with the person as owner, handler or holder.
    QMap<int, QJsonObject> dogs;
    // Kept in parallel with dogs under the same LFNR. Because QMap iterates in key order, the
    // "hunde" array ends up sorted by LFNR whatever order the dogs were found in.
    QMap<int, QStringList> dogRoles;
    // A non-positive LFNR is skipped; this includes the 0 read from a null left-joined dog. The
    // first row seen fixes the dog's data, and each role is added once. An owner and handler of
    // dog 42 across three entries yields one dog with the roles Eigentümer and Hundeführer.
    auto addDog = [&](const QSqlQuery& q, int first, const QString& role) {
        const int lfnr = q.value(first).toInt();
        if (lfnr <= 0)
            return;
        if (!dogs.contains(lfnr))
            dogs.insert(lfnr, QJsonObject{{QStringLiteral("lfnr"), lfnr},
                                          {QStringLiteral("name"), TrimmedText(q.value(first + 1))},
                                          {QStringLiteral("zuchtbuchnummer"), TrimmedText(q.value(first + 2))},
                                          {QStringLiteral("wurftag"), isoDate(q.value(first + 3))}});
        if (!dogRoles[lfnr].contains(role))
            dogRoles[lfnr] << role;
    };
    // The breeder pass runs first, so "Züchter" always leads the roles of a bred dog.
    QSqlQuery bred = execBound(db, QStringLiteral("select LFNR, NAME, ZBNR, WUDT from HUND where ZADR = ? order by LFNR"), {key});
    while (bred.next())
        addDog(bred, 0, QStringLiteral("Züchter"));

    QJsonArray meldungen;
    BoundSql trial;
    // Columns 18 to 21 are the dog fields read by addDog at offset 18, and columns 22 to 25 are
    // the person columns read by roles() at 22. Inserting a column before them means shifting both
    // offsets.
    trial.add(QStringLiteral("select m.MEID, v.VERANSTID, v.\"START\", v.VERORT, v.OGNAME, m.PRSTUFE, m.KATNR, m.ANWES, m.PKTA, m.NOTEA, m.PKTB, "
                             "m.NOTEB, m.PKTC, m.NOTEC, m.PKTTOT, m.NOTETOT, m.BESTAND, m.TSB, "
                             "h.LFNR, h.NAME, h.ZBNR, h.WUDT, m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.LPRRICHT "
                             "from MELDERG m join VERANST v on v.VERANSTID = m.VERANID left join HUND h on h.LFNR = m.HUNDID where "))
        .add(anyOf(trialPersonColumns(), key))
        .add(QStringLiteral(" order by v.\"START\", m.MEID"));
    QSqlQuery t = execBound(db, trial);
    while (t.next()) {
        // The judge role is listed among the entry's roles, but it does not attach the entry's dog
        // to the person.
        const QJsonArray r = roles(t, 22, trialRoles(), key);
        for (const QJsonValue& role : r)
            if (role.toString() != QLatin1String("Richter der Vorprüfung"))
                addDog(t, 18, role.toString());
        // "hund" is the dog's name from column 19; it is empty when the entry has no dog.
        meldungen.append(QJsonObject{
            {QStringLiteral("art"), QStringLiteral("Prüfung")},
            {QStringLiteral("meldung"), t.value(0).toInt()},
            {QStringLiteral("veranstaltung"), t.value(1).toInt()},
            {QStringLiteral("datum"), isoDate(t.value(2))},
            {QStringLiteral("ort"), TrimmedText(t.value(3))},
            {QStringLiteral("veranstalter"), TrimmedText(t.value(4))},
            {QStringLiteral("rollen"), r},
            {QStringLiteral("hund"), TrimmedText(t.value(19))},
            {QStringLiteral("stufe"), TrimmedText(t.value(5))},
            {QStringLiteral("katalognummer"), t.value(6).isNull() ? QJsonValue() : QJsonValue(t.value(6).toInt())},
            {QStringLiteral("anwesend"), textOrNull(t.value(7))},
            {QStringLiteral("ergebnis"), QJsonObject{{QStringLiteral("punkteA"), numberValue(t.value(8))},
                                                     {QStringLiteral("noteA"), textOrNull(t.value(9))},
                                                     {QStringLiteral("punkteB"), numberValue(t.value(10))},
                                                     {QStringLiteral("noteB"), textOrNull(t.value(11))},
                                                     {QStringLiteral("punkteC"), numberValue(t.value(12))},
                                                     {QStringLiteral("noteC"), textOrNull(t.value(13))},
                                                     {QStringLiteral("punkteGesamt"), numberValue(t.value(14))},
                                                     {QStringLiteral("noteGesamt"), textOrNull(t.value(15))},
                                                     {QStringLiteral("bestanden"), bestandText(t.value(16))},
                                                     {QStringLiteral("tsb"), textOrNull(t.value(17))}}}});
    }

    BoundSql show;
    // Here the dog fields are columns 10 to 13 and the person columns are 14 to 17.
    show.add(QStringLiteral("select m.SMID, s.VERANSTID, s.\"START\", s.VERORT, s.VERANBEZ, m.KLASSE, m.KATNR, m.ANWES, m.NOTE, m.PLATZ, "
                            "h.LFNR, h.NAME, h.ZBNR, h.WUDT, m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID "
                            "from SCHAUMELD m join SCHAU s on s.VERANSTID = m.VERANID left join HUND h on h.LFNR = m.HUNDID where "))
        .add(anyOf(showPersonColumns(), key))
        .add(QStringLiteral(" order by s.\"START\", m.SMID"));
    QSqlQuery sh = execBound(db, show);
    while (sh.next()) {
        // All four show roles, including holder, attach the dog to the person.
        const QJsonArray r = roles(sh, 14, showRoles(), key);
        for (const QJsonValue& role : r)
            addDog(sh, 10, role.toString());
        meldungen.append(QJsonObject{{QStringLiteral("art"), QStringLiteral("Zuchtschau")},
                                     {QStringLiteral("meldung"), sh.value(0).toInt()},
                                     {QStringLiteral("veranstaltung"), sh.value(1).toInt()},
                                     {QStringLiteral("datum"), isoDate(sh.value(2))},
                                     {QStringLiteral("ort"), TrimmedText(sh.value(3))},
                                     {QStringLiteral("veranstalter"), TrimmedText(sh.value(4))},
                                     {QStringLiteral("rollen"), r},
                                     {QStringLiteral("hund"), TrimmedText(sh.value(11))},
                                     {QStringLiteral("klasse"), TrimmedText(sh.value(5))},
                                     {QStringLiteral("katalognummer"), sh.value(6).isNull() ? QJsonValue() : QJsonValue(sh.value(6).toInt())},
                                     {QStringLiteral("anwesend"), textOrNull(sh.value(7))},
                                     {QStringLiteral("ergebnis"), QJsonObject{{QStringLiteral("bewertung"), textOrNull(sh.value(8))},
                                                                              {QStringLiteral("platz"), sh.value(9).toInt() > 0
                                                                                                            ? QJsonValue(sh.value(9).toInt())
                                                                                                            : QJsonValue()}}}});
    }

    // Older databases may lack the expert-knowledge table until the upgrade has run.
    if (hasTable(db, "SACHKUNDE")) {
        // Only the handler column identifies the person here, so the role is fixed, and no dog is
        // attached.
        QSqlQuery k = execBound(db, QStringLiteral("select k.SKID, v.VERANSTID, v.\"START\", v.VERORT, v.OGNAME, k.PRSTUFE, k.ANWES, k.BESTAND "
                                                   "from SACHKUNDE k join VERANST v on v.VERANSTID = k.VERANID where k.HFUEHRID = ? "
                                                   "order by v.\"START\", k.SKID"),
                                {key});
        while (k.next())
            meldungen.append(QJsonObject{{QStringLiteral("art"), QStringLiteral("Sachkunde")},
                                         {QStringLiteral("meldung"), k.value(0).toInt()},
                                         {QStringLiteral("veranstaltung"), k.value(1).toInt()},
                                         {QStringLiteral("datum"), isoDate(k.value(2))},
                                         {QStringLiteral("ort"), TrimmedText(k.value(3))},
                                         {QStringLiteral("veranstalter"), TrimmedText(k.value(4))},
                                         {QStringLiteral("rollen"), QJsonArray{QStringLiteral("Hundeführer")}},
                                         {QStringLiteral("stufe"), TrimmedText(k.value(5))},
                                         {QStringLiteral("anwesend"), textOrNull(k.value(6))},
                                         {QStringLiteral("ergebnis"), QJsonObject{{QStringLiteral("bestanden"), bestandText(k.value(7))}}}});
    }
    info.insert(QStringLiteral("meldungen"), meldungen);

    // This runs after all the passes, so every dog carries the full list of roles collected for
    // it.
    QJsonArray hunde;
    for (auto it = dogs.begin(); it != dogs.end(); ++it) {
        QJsonObject d = it.value();
        d.insert(QStringLiteral("rollen"), QJsonArray::fromStringList(dogRoles.value(it.key())));
        hunde.append(d);
    }
    info.insert(QStringLiteral("hunde"), hunde);

    // The events the person ran, assisted or judged.
    QJsonArray veranstaltungen;
    // These two lists run in parallel. The four judge columns all map to "Richter", and
    // functions() lists that name once.
    const QStringList trialColumns = {QStringLiteral("VERLEITER"), QStringLiteral("SIDBEAUF"), QStringLiteral("RICHTERA"),
                                      QStringLiteral("RICHTERB"), QStringLiteral("RICHTERC"), QStringLiteral("RICHTERZUS")};
    const QStringList trialFunctions = {QStringLiteral("Prüfungsleiter"), QStringLiteral("SID-Beauftragter"), QStringLiteral("Richter"),
                                        QStringLiteral("Richter"), QStringLiteral("Richter"), QStringLiteral("Richter")};
    QSqlQuery ev = execBound(db, BoundSql()
                                     .add(QStringLiteral("select VERANSTID, \"START\", VERORT, OGNAME, VERLEITER, SIDBEAUF, RICHTERA, RICHTERB, "
                                                         "RICHTERC, RICHTERZUS from VERANST where "))
                                     .add(anyOf(trialColumns, key))
                                     .add(QStringLiteral(" order by \"START\", VERANSTID")));
    // A name is added once even when several of its columns hold the key. The key is positive at
    // this point, so a null column, read as 0, never matches.
    auto functions = [key](const QSqlQuery& q, int first, const QStringList& names) {
        QStringList f;
        for (int i = 0; i < names.size(); ++i)
            if (q.value(first + i).toInt() == key && !f.contains(names.at(i)))
                f << names.at(i);
        return QJsonArray::fromStringList(f);
    };
    while (ev.next())
        veranstaltungen.append(QJsonObject{{QStringLiteral("art"), QStringLiteral("Prüfung")},
                                           {QStringLiteral("veranstaltung"), ev.value(0).toInt()},
                                           {QStringLiteral("datum"), isoDate(ev.value(1))},
                                           {QStringLiteral("ort"), TrimmedText(ev.value(2))},
                                           {QStringLiteral("veranstalter"), TrimmedText(ev.value(3))},
                                           {QStringLiteral("funktionen"), functions(ev, 4, trialFunctions)}});
    // All four placeholders take the key: the count of judged classes, the leader, the SID officer
    // and the exists test. Column 6 is the number of classes the person judged at that show.
    QSqlQuery sv = execBound(db, QStringLiteral("select s.VERANSTID, s.\"START\", s.VERORT, s.VERANBEZ, s.VERLEITER, s.SIDBEAUF, "
                                                "(select count(*) from SCHAUKLASSE k where k.VERANID = s.VERANSTID and k.RICHTERID = ?) "
                                                "from SCHAU s where s.VERLEITER = ? or s.SIDBEAUF = ? or exists (select 1 from SCHAUKLASSE k "
                                                "where k.VERANID = s.VERANSTID and k.RICHTERID = ?) order by s.\"START\", s.VERANSTID"),
                                 {key, key, key, key});
    while (sv.next()) {
        // Only columns 4 and 5 are mapped. "Zuchtrichter" is added once even for several judged
        // classes.
        QJsonArray f = functions(sv, 4, {QStringLiteral("Schauleiter"), QStringLiteral("SID-Beauftragter")});
        if (sv.value(6).toInt() > 0)
            f.append(QStringLiteral("Zuchtrichter"));
        veranstaltungen.append(QJsonObject{{QStringLiteral("art"), QStringLiteral("Zuchtschau")},
                                           {QStringLiteral("veranstaltung"), sv.value(0).toInt()},
                                           {QStringLiteral("datum"), isoDate(sv.value(1))},
                                           {QStringLiteral("ort"), TrimmedText(sv.value(2))},
                                           {QStringLiteral("veranstalter"), TrimmedText(sv.value(3))},
                                           {QStringLiteral("funktionen"), f}});
    }
    info.insert(QStringLiteral("veranstaltungen"), veranstaltungen);
    return info;
}

QByteArray PrivacyJson(const QJsonObject& information)
{
    // A pure function of the object: the same information always gives the same indented UTF-8
    // JSON.
    return QJsonDocument(information).toJson(QJsonDocument::Indented);
}

namespace {

QString esc(const QString& t)
{
    // Every piece of text placed in the HTML passes through here, so stored names containing < or
    // & cannot break the markup.
    return t.toHtmlEscaped();
}

QString germanDate(const QJsonValue& v)
{
    // Anything that is not a valid ISO date, including empty and null, gives an empty string;
    // yyyy-MM-dd becomes dd.MM.yyyy.
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString cell(const QJsonValue& v)
{
    // A whole number prints without decimals, so 85.0 gives "85"; anything else prints with two
    // decimals and a comma, so 7.25 gives "7,25". Arrays are joined with ", ", booleans print as
    // ja or nein, and null gives an empty string.
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qRound(d) ? QString::number(qRound(d)) : QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue& x : v.toArray())
            parts << x.toString();
        return parts.join(QStringLiteral(", "));
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    return v.toString();
}

QString table(const QStringList& heads, const QList<QStringList>& rows)
{
    // A section without rows shows "keine" instead of an empty table. Cells are escaped here, so
    // callers must pass plain text, or it will be escaped twice.
    if (rows.isEmpty())
        return QStringLiteral("<p><i>keine</i></p>");
    // The head row comes again on every page the table runs on.
    QString h = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const QString& head : heads)
        h += QStringLiteral("<th align=\"left\" bgcolor=\"#e8e8e8\">") + esc(head) + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead>");
    for (const QStringList& r : rows) {
        h += QStringLiteral("<tr>");
        for (const QString& c : r)
            h += QStringLiteral("<td>") + esc(c) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

QString period(const QJsonObject& o)
{
    const QString from = germanDate(o.value(QStringLiteral("von")));
    const QString until = germanDate(o.value(QStringLiteral("bis")));
    // Both dates empty gives nothing. With one side missing, the dash stays and the blank next to
    // it is trimmed, for example "dd.MM.yyyy –" for an open-ended period.
    return from.isEmpty() && until.isEmpty() ? QString() : (from + QStringLiteral(" – ") + until).trimmed();
}

QString resultText(const QJsonObject& m)
{
    // Show entries list the rating and then the place, as in "V, 2. Platz". Trial and
    // expert-knowledge entries list parts A to C only where points exist, then the total and the
    // pass text, for example "A: 85 sg, gesamt 250 sg, bestanden". Expert-knowledge entries have
    // no points, so they show only the pass text.
    const QJsonObject e = m.value(QStringLiteral("ergebnis")).toObject();
    QStringList parts;
    if (m.value(QStringLiteral("art")).toString() == QLatin1String("Zuchtschau")) {
        if (!cell(e.value(QStringLiteral("bewertung"))).isEmpty())
            parts << cell(e.value(QStringLiteral("bewertung")));
        if (!cell(e.value(QStringLiteral("platz"))).isEmpty())
            parts << cell(e.value(QStringLiteral("platz"))) + QStringLiteral(". Platz");
        return parts.join(QStringLiteral(", "));
    }
    for (const char* s : {"A", "B", "C"}) {
        const QString p = cell(e.value(QStringLiteral("punkte") + QLatin1String(s)));
        if (!p.isEmpty())
            parts << (QLatin1String(s) + QStringLiteral(": ") + p + QLatin1Char(' ') + cell(e.value(QStringLiteral("note") + QLatin1String(s)))).trimmed();
    }
    const QString total = cell(e.value(QStringLiteral("punkteGesamt")));
    if (!total.isEmpty())
        parts << (QStringLiteral("gesamt ") + total + QLatin1Char(' ') + cell(e.value(QStringLiteral("noteGesamt")))).trimmed();
    if (!cell(e.value(QStringLiteral("bestanden"))).isEmpty())
        parts << cell(e.value(QStringLiteral("bestanden")));
    // simplified() collapses the double blanks left where a grade is missing.
    return parts.join(QStringLiteral(", ")).simplified();
}

} // namespace

QString PrivacyHtml(const QJsonObject& info)
{
    // Only keys that PrivacyInformation writes are read; a missing key yields empty text, and a
    // missing "adnr" yields 0, rather than an error.
    const QJsonObject a = info.value(QStringLiteral("adresse")).toObject();
    auto v = [&a](const char* k) { return a.value(QLatin1String(k)).toString(); };
    // When both first name and surname are empty, the heading uses the institution instead.
    const QString name = (v("vorname") + QLatin1Char(' ') + v("nachname")).trimmed();
    QString h = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 10pt;\">");
    h += QStringLiteral("<h2>Auskunft über gespeicherte Daten</h2>");
    h += QStringLiteral("<p>") + esc(name.isEmpty() ? v("institut") : name) + QStringLiteral(" (Adresse ") + QString::number(a.value(QStringLiteral("adnr")).toInt())
         + QStringLiteral("), Stand ") + germanDate(info.value(QStringLiteral("stand"))) + QStringLiteral("</p>");

    h += QStringLiteral("<h3>Adresse</h3>");
    const QString street = (v("strasse") + QLatin1Char(' ') + v("hausnummer")).trimmed();
    // Country, postcode and town are joined into one cell, so "D", "12345" and "Musterstadt" show
    // as "D 12345 Musterstadt".
    const QString town = (v("land") + QLatin1Char(' ') + v("plz") + QLatin1Char(' ') + v("ort")).trimmed();
    h += table({QStringLiteral("Angabe"), QStringLiteral("Wert")},
               {{QStringLiteral("Anrede"), v("anrede")},
                {QStringLiteral("Titel"), v("titel")},
                {QStringLiteral("Vorname"), v("vorname")},
                {QStringLiteral("Nachname"), v("nachname")},
                {QStringLiteral("Institut"), v("institut")},
                {QStringLiteral("Straße"), street},
                {QStringLiteral("Ort"), town},
                {QStringLiteral("Bemerkungen"), v("bemerkungen")},
                {QStringLiteral("Herkunft"), v("herkunft")},
                {QStringLiteral("Anonymisiert"), cell(a.value(QStringLiteral("anonymisiert")))}});

    // One table per section of the information, one row per entry.
    auto section = [&info, &h](const QString& title, const char* key, const QStringList& heads,
                               const std::function<QStringList(const QJsonObject&)>& row) {
        // A missing key reads as an empty array, which table() turns into "keine".
        QList<QStringList> rows;
        for (const QJsonValue& x : info.value(QLatin1String(key)).toArray())
            rows << row(x.toObject());
        h += QStringLiteral("<h3>") + esc(title) + QStringLiteral("</h3>") + table(heads, rows);
    };
    // These helpers read a field as cell text or as a German date.
    auto f = [](const QJsonObject& o, const char* k) { return cell(o.value(QLatin1String(k))); };
    auto d = [](const QJsonObject& o, const char* k) { return germanDate(o.value(QLatin1String(k))); };
    section(QStringLiteral("Mitgliedschaften"), "mitgliedschaften",
            {QStringLiteral("Mitgl.-Nr."), QStringLiteral("Verband"), QStringLiteral("Ortsgruppe"), QStringLiteral("Landesgruppe"),
             QStringLiteral("Geb.-Datum"), QStringLiteral("Zeitraum")},
            [&](const QJsonObject& o) {
                return QStringList{f(o, "mitgliedsnummer"), f(o, "verband"), f(o, "ortsgruppe"), f(o, "landesgruppe"), d(o, "geburtsdatum"), period(o)};
            });
    section(QStringLiteral("Ämter und Funktionen"), "aemter",
            {QStringLiteral("Amt"), QStringLiteral("Bereich"), QStringLiteral("von"), QStringLiteral("bis")},
            [&](const QJsonObject& o) { return QStringList{f(o, "bezeichnung"), f(o, "bereich"), d(o, "von"), d(o, "bis")}; });
    section(QStringLiteral("Kommunikation"), "kommunikation", {QStringLiteral("Art"), QStringLiteral("Eintrag")},
            [&](const QJsonObject& o) { return QStringList{f(o, "art"), f(o, "text")}; });
    section(QStringLiteral("Hunde"), "hunde",
            {QStringLiteral("Name"), QStringLiteral("Zuchtbuch-Nr."), QStringLiteral("Wurftag"), QStringLiteral("Rolle")},
            [&](const QJsonObject& o) { return QStringList{f(o, "name"), f(o, "zuchtbuchnummer"), d(o, "wurftag"), f(o, "rollen")}; });
    section(QStringLiteral("Meldungen und Ergebnisse"), "meldungen",
            {QStringLiteral("Datum"), QStringLiteral("Art, Ort"), QStringLiteral("Hund"), QStringLiteral("Stufe/Klasse"), QStringLiteral("Rolle"),
             QStringLiteral("Ergebnis")},
            [&](const QJsonObject& o) {
                // Show entries carry "klasse" and the others carry "stufe", so contains() chooses
                // which one fills the shared column.
                return QStringList{d(o, "datum"), f(o, "art") + QLatin1Char(' ') + f(o, "ort"), f(o, "hund"),
                                   o.contains(QStringLiteral("klasse")) ? f(o, "klasse") : f(o, "stufe"), f(o, "rollen"), resultText(o)};
            });
    section(QStringLiteral("Funktionen bei Veranstaltungen"), "veranstaltungen",
            {QStringLiteral("Datum"), QStringLiteral("Art, Ort"), QStringLiteral("Veranstalter"), QStringLiteral("Funktion")},
            [&](const QJsonObject& o) {
                return QStringList{d(o, "datum"), f(o, "art") + QLatin1Char(' ') + f(o, "ort"), f(o, "veranstalter"), f(o, "funktionen")};
            });
    return h + QStringLiteral("</body></html>");
}

// Returns an empty string on success and a German message otherwise. Database errors are caught
// only while the information is read. An empty pdfFile writes the JSON alone.
QString WritePrivacyFiles(DbConnection& db, int key, const QDate& today, const QString& jsonFile, const QString& pdfFile)
{
    QJsonObject info;
    try {
        info = PrivacyInformation(db, key, today);
    } catch (const DbError& e) {
        return e.message();
    }
    if (info.isEmpty())
        return QStringLiteral("Die Adresse ") + QString::number(key) + QStringLiteral(" gibt es nicht.");
    // Both files are written beside their targets and renamed only once both are complete: a
    // PDF that cannot be written leaves no JSON behind that looks like the whole answer.
    auto refused = [](const QString& file) { return QStringLiteral("Datei ") + file + QStringLiteral(" konnte nicht angelegt werden !"); };
    // QSaveFile writes to a temporary file and replaces jsonFile only on commit(). Any early
    // return destroys it uncommitted, which leaves the target untouched.
    QSaveFile json(jsonFile);
    const QByteArray bytes = PrivacyJson(info);
    // A short write counts as a failure, just as a failed open does.
    if (!json.open(QIODevice::WriteOnly) || json.write(bytes) != bytes.size())
        return refused(jsonFile);
    // The PDF save file is held outside the block so it can still be committed after the JSON has
    // been written.
    std::unique_ptr<QSaveFile> pdf;
    if (!pdfFile.isEmpty()) {
        pdf = std::make_unique<QSaveFile>(pdfFile);
        if (!pdf->open(QIODevice::WriteOnly))
            return refused(pdfFile);
        // The writer paints into the save file, and print() splits the HTML across A4 pages.
        QPdfWriter writer(pdf.get());
        writer.setTitle(QStringLiteral("Auskunft über gespeicherte Daten"));
        writer.setCreator(QStringLiteral("Velto"));
        // The document lays out its own margins of 2 cm within the page.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QTextDocument doc;
        doc.setHtml(PrivacyHtml(info));
        doc.print(&writer);
    }
    if (pdf && !pdf->commit())
        return refused(pdfFile);
    if (!json.commit())
        return refused(jsonFile);
    return {};
}

// An empty result means the address may be erased. The checks run in order: reserved or missing
// key, register address, already erased. Only the first refusal is reported.
QString AnonymiseRefusal(DbConnection& db, int key)
{
    QSqlQuery a = execBound(db, QStringLiteral("select STAT from ADR where ADNR = ?"), {key});
    // The reserved rows (0: no address, 2: the own local group) are no persons.
    if (key <= 10 || !a.next())
        return QStringLiteral("Diese Adresse kann nicht anonymisiert werden.");
    // For example, a null status with a key below FirstLocalKey, or any status outside 2, 5 and 6,
    // gives the register message.
    if (!isClubsAddress(a.value(0), key))
        return QStringLiteral("Anonymisieren von mitgelieferten Adressen nicht möglich ! Die Adressen des Registers verwaltet die Hauptgeschäftsstelle.");
    if (isErased(db, key))
        return QStringLiteral("Die Adresse ist bereits anonymisiert.");
    return {};
}

// Builds the list of what survives an erasure for the second confirmation. The counts are summed
// per key, so one entry naming two selected persons counts twice. Membership and offices are only
// flagged, and SACHKUNDE is checked once for the whole list.
QString WhatErasureKeeps(DbConnection& db, const QList<int>& keys)
{
    int trial = 0, show = 0, sk = 0, bred = 0;
    bool membership = false, offices = false;
    const bool withSk = hasTable(db, "SACHKUNDE");
    // Each count is a bound scalar query read as an int.
    auto count = [&](const BoundSql& s) { return scalarBound(db, s.sql, s.values).toInt(); };
    for (int key : keys) {
        trial += count(BoundSql().add(QStringLiteral("select count(*) from MELDERG m where ")).add(anyOf(trialPersonColumns(), key)));
        show += count(BoundSql().add(QStringLiteral("select count(*) from SCHAUMELD m where ")).add(anyOf(showPersonColumns(), key)));
        sk += withSk ? count(BoundSql().add(QStringLiteral("select count(*) from SACHKUNDE where HFUEHRID = ?"), {key})) : 0;
        bred += count(BoundSql().add(QStringLiteral("select count(*) from HUND where ZADR = ?"), {key}));
        membership = membership || existsBound(db, QStringLiteral("select 1 from MTG where ADNR = ?"), {key});
        offices = offices || existsBound(db, QStringLiteral("select 1 from AMTSTR where ADNR = ?"), {key});
    }
    QStringList parts;
    if (trial)
        parts << plural(trial, "Prüfungsmeldung", "Prüfungsmeldungen") + QStringLiteral(" mit Ergebnissen");
    if (show)
        parts << plural(show, "Schaumeldung", "Schaumeldungen") + QStringLiteral(" mit Bewertungen");
    if (sk)
        parts << plural(sk, "Sachkundeprüfung", "Sachkundeprüfungen");
    if (bred)
        parts << plural(bred, "gezüchteter Hund", "gezüchtete Hunde");
    if (membership)
        parts << QStringLiteral("die Mitgliedschaft (Mitgliedsnummer, Verband, Gruppe)");
    if (offices)
        parts << QStringLiteral("die Ämter");
    // This last part is always present, so the text is never empty. It names the columns the
    // update leaves unchanged.
    parts << QStringLiteral("die Adressnummer, Anrede, Institut und Land");
    return parts.join(QStringLiteral(", "));
}

// Every key is checked before any write, so a single refused key stops the whole batch and names
// that key. The updates and deletions then run inside one guarded transaction, which is committed
// only after the last key.
QString AnonymiseAddresses(DbConnection& db, const QList<int>& keys)
{
    try {
        for (int key : keys) {
            const QString refused = AnonymiseRefusal(db, key);
            if (!refused.isEmpty())
                return QStringLiteral("Adresse ") + QString::number(key) + QStringLiteral(": ") + refused;
        }
        TransactionGuard tx(db);
        for (int key : keys) {
            // The key stays, so registrations, results and the statistics of events keep their
            // person; only what names or reaches the person goes.
            execBound(db,
                      QStringLiteral("update ADR set NNAM = ?, VNAM = '', TINR = 0, STR = '', HNR = '', PLZ = '', ORT = '', MEMO = '', "
                                     "STAT = case when STAT = 5 then 5 else 6 end where ADNR = ?"),
                      {AnonymisedName(), key});
            // Deleting the contact rows is required: isErased reports an address with any COM row
            // left as not erased.
            execBound(db, QStringLiteral("delete from COM where ADNR = ?"), {key});
        }
        tx.commit();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Returns true only when the erasure actually ran. Order: refusal check, first question, list of
// what stays, second question, erasure. An empty list returns false without any prompt.
bool ConfirmAndAnonymise(DbConnection& db, Prompter& prompter, const QList<int>& keys)
{
    if (keys.isEmpty())
        return false;
    QString refused;
    try {
        for (int key : keys) {
            refused = AnonymiseRefusal(db, key);
            if (!refused.isEmpty()) {
                // With several keys the refusal is prefixed by the address's name, so the user can
                // see which one blocked the batch.
                if (keys.size() > 1)
                    refused = GetADRDaten(db, key).name + QStringLiteral(": ") + refused;
                break;
            }
        }
    } catch (const DbError& e) {
        refused = e.message();
    }
    if (!refused.isEmpty()) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), refused);
        return false;
    }
    // One key names the address; several give their number instead.
    const QString which = keys.size() == 1 ? QStringLiteral("Soll die Adresse ") + GetADRDaten(db, keys.first()).name
                                           : QStringLiteral("Sollen die ") + QString::number(keys.size()) + QStringLiteral(" gewählten Adressen");
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    which + QStringLiteral(" wirklich anonymisiert werden ?\r\n"
                                                           "Name, Vorname, Titel, Anschrift und Bemerkungen werden durch neutrale Werte ersetzt, "
                                                           "die Kommunikationsdaten gelöscht.")))
        return false;
    // The kept data is counted only after the first "yes", so cancelling costs no counting
    // queries.
    QString keeps;
    try {
        keeps = WhatErasureKeeps(db, keys);
    } catch (const DbError& e) {
        prompter.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Erhalten bleiben: ") + keeps
                                        + QStringLiteral(".\r\nDas Anonymisieren kann nicht rückgängig gemacht werden. Jetzt anonymisieren ?")))
        return false;
    // AnonymiseAddresses repeats the refusal checks itself, so the state between the prompts is
    // checked again before anything is written.
    const QString failure = AnonymiseAddresses(db, keys);
    if (!failure.isEmpty()) {
        prompter.message(Prompter::Kind::Error, QStringLiteral("Achtung"), failure);
        return false;
    }
    return true;
}

QList<UnusedAddress> UnusedOwnAddresses(DbConnection& db, int years, const QDate& today)
{
    // Negative years are clamped to 0, which puts the cutoff at today. With 5 years, an address
    // last used exactly on the cutoff day still counts as used, because only dates before the
    // cutoff are unused.
    const QDate cutoff = today.addYears(-qMax(0, years));
    // Every use of an address with its date: the person's events, registrations and those of
    // the dogs they bred (the breeder is part of every registration and of the results file).
    struct Use {
        // Label reported as the kind of the last use.
        const char* what;
        // A select that yields rows of address key and latest date.
        QString sql;
        // Values bound to the placeholders in sql.
        QVariantList values = {};
    };
    // Each query yields at most one row per address, carrying its latest date from that source.
    // The same label appears twice where two sources mean the same kind of use. In the membership
    // query, a row without BIS makes count(*) exceed count(BIS), so today's date is returned; rows
    // holding no membership data at all are ignored.
    QList<Use> uses = {
        {"Prüfungsmeldung", QStringLiteral("select p.ADNR, max(v.\"START\") from MELDERG m join VERANST v on v.VERANSTID = m.VERANID "
                                           "join ADR p on p.ADNR in (m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.LPRRICHT) group by p.ADNR")},
        {"Schaumeldung", QStringLiteral("select p.ADNR, max(s.\"START\") from SCHAUMELD m join SCHAU s on s.VERANSTID = m.VERANID "
                                        "join ADR p on p.ADNR in (m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID) group by p.ADNR")},
        {"Züchter eines gemeldeten Hundes", QStringLiteral("select h.ZADR, max(v.\"START\") from MELDERG m join VERANST v on v.VERANSTID = m.VERANID "
                                                           "join HUND h on h.LFNR = m.HUNDID group by h.ZADR")},
        {"Züchter eines gemeldeten Hundes", QStringLiteral("select h.ZADR, max(s.\"START\") from SCHAUMELD m join SCHAU s on s.VERANSTID = m.VERANID "
                                                           "join HUND h on h.LFNR = m.HUNDID group by h.ZADR")},
        {"Prüfung", QStringLiteral("select p.ADNR, max(v.\"START\") from VERANST v join ADR p on p.ADNR in (v.VERLEITER, v.SIDBEAUF, v.RICHTERA, "
                                   "v.RICHTERB, v.RICHTERC, v.RICHTERZUS) group by p.ADNR")},
        {"Zuchtschau", QStringLiteral("select p.ADNR, max(s.\"START\") from SCHAU s join ADR p on p.ADNR in (s.VERLEITER, s.SIDBEAUF) group by p.ADNR")},
        {"Zuchtschau", QStringLiteral("select k.RICHTERID, max(s.\"START\") from SCHAUKLASSE k join SCHAU s on s.VERANSTID = k.VERANID "
                                      "group by k.RICHTERID")},
        // A membership counts until it ends; one without an end is in use today.
        {"Mitgliedschaft", QStringLiteral("select ADNR, case when count(*) > count(BIS) then cast(? as date) else max(BIS) end from MTG "
                                          "where coalesce(MTNR, '') <> '' or coalesce(OGNR, 0) <> 0 or coalesce(LGNR, 0) <> 0 "
                                          "or coalesce(VERB, '') <> '' group by ADNR"),
         {today}},
    };
    // Expert-knowledge use is counted only when the table exists.
    if (hasTable(db, "SACHKUNDE"))
        uses.append({"Sachkunde", QStringLiteral("select k.HFUEHRID, max(v.\"START\") from SACHKUNDE k join VERANST v on v.VERANSTID = k.VERANID "
                                                 "group by k.HFUEHRID")});

    QList<UnusedAddress> own;
    QHash<int, qsizetype> index;
    // The key and status filter matches isClubsAddress for keys above 10, with 1000000000 as the
    // local-key threshold for rows without a status. Keys up to 10 are left out, as in
    // AnonymiseRefusal.
    QSqlQuery a = db.exec(QStringLiteral("select ADNR, VNAM, NNAM, ORT, STR, HNR, PLZ, MEMO from ADR where ADNR > 10 and "
                                         "(STAT in (2, 5, 6) or (STAT is null and ADNR >= 1000000000)) order by ADNR"));
    while (a.next()) {
        // The same neutral values as isErased mark an erased address, without the COM check.
        // Erased addresses are not listed again.
        bool erased = TrimmedText(a.value(2)) == AnonymisedName();
        for (int i : {1, 3, 4, 5, 6, 7})
            erased = erased && TrimmedText(a.value(i)).isEmpty();
        if (erased)
            continue;
        UnusedAddress u;
        u.adnr = a.value(0).toInt();
        u.name = (TrimmedText(a.value(1)) + QLatin1Char(' ') + TrimmedText(a.value(2))).trimmed();
        u.ort = TrimmedText(a.value(3));
        // The index maps ADNR to the position in own, so the use queries below update entries in
        // place.
        index.insert(u.adnr, own.size());
        own << u;
    }
    for (const Use& use : uses) {
        QSqlQuery q = execBound(db, use.sql, use.values);
        while (q.next()) {
            const auto at = index.constFind(q.value(0).toInt());
            // Keys that are not own, unerased addresses are ignored, and so are null dates.
            if (at == index.constEnd() || q.value(1).isNull())
                continue;
            UnusedAddress& u = own[*at];
            const QDate d = q.value(1).toDate();
            // The latest date across all uses wins, and usedAs names its source. On equal dates
            // the use that comes first in the list keeps the label.
            if (!u.lastUse.isValid() || d > u.lastUse) {
                u.lastUse = d;
                u.usedAs = QString::fromUtf8(use.what);
            }
        }
    }
    // Kept when never used, or last used before the cutoff.
    QList<UnusedAddress> unused;
    for (const UnusedAddress& u : own)
        if (!u.lastUse.isValid() || u.lastUse < cutoff)
            unused << u;
    // Never-used addresses come first, then by oldest last use. The stable sort keeps ADNR order
    // among equal dates.
    std::stable_sort(unused.begin(), unused.end(), [](const UnusedAddress& x, const UnusedAddress& y) {
        if (x.lastUse.isValid() != y.lastUse.isValid())
            return !x.lastUse.isValid();
        return x.lastUse < y.lastUse;
    });
    return unused;
}

int PrivacyYears()
{
    bool ok = false;
    // An empty, non-numeric, zero or negative setting falls back to 5 years.
    const int n = Settings().valueOrDefault(QString::fromLatin1(Settings::DatenschutzJahre)).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 5;
}
