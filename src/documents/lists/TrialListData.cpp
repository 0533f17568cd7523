/*
 * Reads one trial event, the people it refers to and its registration rows from the database, and
 * turns them into the strings the trial lists print. readEvent loads the event row with its kind
 * text, and header0a, header0d and setHeaderVars turn it into the form's header variables. People
 * caches person lookups by key, using two prepared statements and a table of local-group names
 * built on the first real lookup. A list query selects rowColumns() from rowTables(), and readRec
 * maps each row by column position, resolving owner, co-owner, handler and breeder through the
 * shared People object.
 */
#include "documents/lists/TrialListData.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/PrintForm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace TrialListData {

namespace {
// Day, month and four-digit year with leading zeros, as every printed date shows it.
const QString kDate = QStringLiteral("dd.MM.yyyy");

int intOf(const QVariant& v)
{
    // A NULL column becomes 0; a 0 also means "no person" in People::get and "no number" in the
    // list texts.
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

Event readEvent(DbConnection& db, int id)
{
    Event e;
    e.id = id;
    // The left join keeps an event whose kind has no VERART row; its kind text is then empty.
    QSqlQuery q = execBound(db, QStringLiteral("select v.*, a.BEZ \"TYPTEXT\" from VERANST v left join VERART a on a.VERARTID = v.VERART"
                                               " where v.VERANSTID = ?"),
                            {id});
    // With no event of this id, found stays false and every field keeps its default;
    // needRegistrations reports this case.
    if (!q.next())
        return e;
    e.found = true;
    const QSqlRecord r = q.record();
    // The driver describes the columns anew for every lookup by name; one record serves all.
    auto at = [&q, &r](const QString& name) { return q.value(r.indexOf(name)); };
    // Every text field is trimmed through TrimmedText; only the memo keeps its spacing.
    auto text = [&at](const char* name) { return TrimmedText(at(QString::fromLatin1(name))); };
    e.vtyp = text("VTYP");
    e.typText = text("TYPTEXT");
    e.veranstalter = text("VERANSTALTER");
    e.ogName = text("OGNAME");
    e.verort = text("VERORT");
    e.vergelaende = text("VERGELAENDE");
    e.antrNr = text("ANTRNR");
    e.memo = at(QStringLiteral("MEMO")).toString();
    e.prAndere = text("PRANDERE");
    e.faehrtenl = text("FAEHRTENL");
    e.schutzdh = text("SCHUTZDH");
    e.versteckp = text("VERSTECKP");
    e.lgNr = intOf(at(QStringLiteral("LGNR")));
    e.verLeiter = intOf(at(QStringLiteral("VERLEITER")));
    e.richterA = intOf(at(QStringLiteral("RICHTERA")));
    e.richterB = intOf(at(QStringLiteral("RICHTERB")));
    e.richterC = intOf(at(QStringLiteral("RICHTERC")));
    e.richterZus = intOf(at(QStringLiteral("RICHTERZUS")));
    e.start = at(QStringLiteral("START")).toDate();
    e.ende = at(QStringLiteral("ENDE")).toDate();
    // Begin and end times of up to three trial days, read in pairs: name 2*i is the begin of day
    // i+1 and 2*i+1 is its end.
    const char* times[6] = {"BEGTAG1", "ENDTAG1", "BEGTAG2", "ENDTAG2", "BEGTAG3", "ENDTAG3"};
    for (int i = 0; i < 3; ++i) {
        e.beg[i] = at(QString::fromLatin1(times[2 * i])).toTime();
        e.end[i] = at(QString::fromLatin1(times[2 * i + 1])).toTime();
    }
    // Every column whose name starts with PR, except PRANDERE, becomes a level box under its
    // upper-case name, with NULL stored as 0; because the select uses v.*, each such column of
    // VERANST is picked up.
    for (int i = 0; i < r.count(); ++i) {
        const QString name = r.fieldName(i).toUpper();
        if (name.startsWith(QLatin1String("PR")) && name != QLatin1String("PRANDERE"))
            e.levelBoxes.insert(name, intOf(q.value(i)));
    }
    return e;
}

QString header0a(const Event& e, bool hvPrefix)
{
    // Organiser "OG" with kind text "X" gives "OG-X"; any organiser other than OG or LG gets "HV-"
    // only when hvPrefix is set, and otherwise the bare kind text.
    const QString prefix = e.veranstalter == QLatin1String("OG")   ? QStringLiteral("OG-")
                           : e.veranstalter == QLatin1String("LG") ? QStringLiteral("LG-")
                           : hvPrefix                              ? QStringLiteral("HV-")
                                                                   : QString();
    return prefix + e.typText;
}

QString header0d(const Event& e)
{
    QString d = e.start.toString(kDate);
    // A missing end date, or an end equal to the start, prints the start alone; otherwise the two
    // dates are joined by "-".
    if (e.ende.isValid() && e.ende != e.start)
        d += QLatin1Char('-') + e.ende.toString(kDate);
    return d;
}

bool setHeaderVars(TPrintForm& form, const Event& e)
{
    // The && chain stops at the first variable that cannot be set, so the later ones stay unset.
    return form.SetFormularVar(1, QStringLiteral("0a"), header0a(e)) && form.SetFormularVar(1, QStringLiteral("0d"), header0d(e))
           && form.SetFormularVar(1, QStringLiteral("0b"), e.ogName);
}

People::People(DbConnection& db) : m_db(db) {}

People::~People() = default;

const Person& People::get(const QVariant& keyValue)
{
    // A key of 0 or NULL returns the shared empty m_none without touching the database or the
    // cache.
    const int key = intOf(keyValue);
    if (key == 0)
        return m_none;
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        return *it;
    Person p;
    // The statements are prepared and the group names read only on the first lookup of a non-zero
    // key that is not cached, so a list that names no person runs no person query.
    if (!m_adr) {
        m_adr = std::make_unique<QSqlQuery>(m_db.prepare(QStringLiteral("select a.NNAM, a.VNAM, a.PLZ, a.ORT, a.STR, a.HNR, t.ABK from ADR a"
                                                                        " left join TIT t on t.TINR = a.TINR where a.ADNR = ?")));
        m_mtg = std::make_unique<QSqlQuery>(
            m_db.prepare(QStringLiteral("select m.VERB, m.MTNR, m.OGNR from MTG m where m.ADNR = ?")));
        QSqlQuery og = execBound(m_db, QStringLiteral("select OG, BEZ from OG"), {});
        while (og.next())
            m_og.insert(og.value(0).toInt(), TrimmedText(og.value(1)));
    }
    QSqlQuery& q = *m_adr;
    m_db.execPrepared(q, {key});
    // When no address row exists, name and address stay empty, but the membership row is still
    // read and the result is cached either way.
    if (q.next()) {
        const QString nnam = TrimmedText(q.value(0));
        const QString vnam = TrimmedText(q.value(1));
        // First name, a space, then last name; with one part empty, the other alone: "V" and "N"
        // give "V N", and "" and "N" give "N".
        p.name = !nnam.isEmpty() && !vnam.isEmpty() ? vnam + QLatin1Char(' ') + nnam : !nnam.isEmpty() ? nnam : vnam;
        p.plz = TrimmedText(q.value(2));
        p.ort = TrimmedText(q.value(3));
        p.strasse = (TrimmedText(q.value(4)) + QLatin1Char(' ') + TrimmedText(q.value(5))).trimmed();
        p.titel = TrimmedText(q.value(6));
        // The line is "postcode town, street number"; the comma is dropped when postcode and town
        // are both empty.
        QString line = (p.plz + QLatin1Char(' ') + p.ort).trimmed();
        if (!p.strasse.isEmpty())
            line += (line.isEmpty() ? QString() : QStringLiteral(", ")) + p.strasse;
        p.anschrift = line;
    }
    QSqlQuery& m = *m_mtg;
    m_db.execPrepared(m, {key});
    // Only the first membership row counts; a group number missing from m_og yields an empty group
    // name.
    if (m.next()) {
        p.verband = TrimmedText(m.value(0));
        p.mtnr = TrimmedText(m.value(1));
        p.og = m.value(2).isNull() ? QString() : m_og.value(m.value(2).toInt());
    }
    // The stored copy is returned, so every later call with this key is served from the cache.
    return *m_cache.insert(key, p);
}

QString People::withTown(const QVariant& key)
{
    const Person& p = get(key);
    // get runs first either way; the key check only decides whether the joined text is returned.
    // simplified() removes the doubled spaces that empty parts leave behind.
    if (intOf(key) == 0)
        return QString();
    return (p.name + QLatin1Char(' ') + p.ort + QLatin1Char(' ') + p.mtnr + QLatin1Char(' ') + p.verband).simplified();
}

QString rowColumns()
{
    // The order of these columns must match the name list in readRec, which reads them by
    // position.
    return QStringLiteral(
        "m.KATNR, m.LOSNR, m.JUGENDL, m.PRSTUFE, m.RH1ART, m.PKTA, m.PKTB, m.PKTC, m.PKTTOT,"
        " m.NOTEA, m.NOTEB, m.NOTEC, m.NOTETOT, m.TAGA, m.TAGB, m.TAGC, m.BESTAND, m.AUSFALL, m.TSB, m.UNBEF,"
        " m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.PLATZSORT, m.HUNDID,"
        " h.NAME \"HUNDNAME\", h.ZBNR, h.RASS, h.SEX, h.WUDT, h.TATO, h.CHIP, h.ABKZ, h.ZADR,"
        " pa.NAME \"PANAME\", pa.ZBNR \"PAZB\", pa.ABKZ \"PAAKZ\", ma.NAME \"MANAME\", ma.ZBNR \"MAZB\", ma.ABKZ \"MAAKZ\"");
}

QString rowTables()
{
    // Inner join on the dog, so a registration without a dog row is not listed; sire and dam are
    // optional.
    return QStringLiteral(" from MELDERG m join HUND h on h.LFNR = m.HUNDID"
                          " left join HUND pa on pa.LFNR = h.PAPA left join HUND ma on ma.LFNR = h.MAMA");
}

QString points(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // Up to eight significant digits with a decimal comma: 94.5 gives "94,5" and 94.0 gives "94".
    return QString::number(v.toDouble(), 'g', 8).replace(QLatin1Char('.'), QLatin1Char(','));
}

TRecInh readRec(const QSqlQuery& q, People& people, int offset)
{
    // By position: the driver describes all columns anew for every lookup by name.
    auto col = [](const char* name) {
        // The same names in the same order as rowColumns(), with aliases in place of table
        // prefixes; the index of a name plus offset is its column in the query.
        static const QStringList names = QStringLiteral("KATNR LOSNR JUGENDL PRSTUFE RH1ART PKTA PKTB PKTC PKTTOT NOTEA NOTEB NOTEC NOTETOT TAGA TAGB TAGC BESTAND AUSFALL TSB UNBEF EIGENTID MITEIGID HFUEHRID PLATZSORT HUNDID HUNDNAME ZBNR RASS SEX WUDT TATO CHIP ABKZ ZADR PANAME PAZB PAAKZ MANAME MAZB MAAKZ").split(QLatin1Char(' '));
        return int(names.indexOf(QLatin1String(name)));
    };
    // offset skips the columns selected before rowColumns(); for example, the leading BESTSORT
    // column in bestList gives offset 1.
    auto v = [&q, &col, offset](const char* name) { return q.value(offset + col(name)); };
    auto t = [&v](const char* name) { return TrimmedText(v(name)); };
    TRecInh r;
    r.iKatNr = intOf(v("KATNR"));
    r.iLosNr = intOf(v("LOSNR"));
    r.bJugendlHF = intOf(v("JUGENDL")) == 1;
    r.sHundName = t("HUNDNAME");
    r.sZBNr = t("ZBNR");
    r.sRasse = t("RASS");
    const QString sex = t("SEX");
    // R or M counts as male; any other value, including empty, prints as female.
    r.sSex = sex == QLatin1String("R") || sex == QLatin1String("M") ? QStringLiteral("Rüde") : QStringLiteral("Hündin");
    r.sWurfTag = v("WUDT").toDate().toString(kDate);
    r.sTato = t("TATO");
    r.sChip = t("CHIP");
    r.sAKZ = t("ABKZ");
    r.sTSB = t("TSB");
    const QString unbef = t("UNBEF");
    // J and N become "ja" and "nein"; any other value prints nothing.
    r.sUnbef = unbef == QLatin1String("J") ? QStringLiteral("ja") : unbef == QLatin1String("N") ? QStringLiteral("nein") : QString();
    r.sPrstufeRaw = t("PRSTUFE");
    r.sRh1Art = t("RH1ART");
    r.sPrfSt = r.sPrstufeRaw;
    // RH1 and RH-E show their variant: level RH1 with variant F gives "RH1 F". sPrstufeRaw keeps
    // the bare level for comparisons.
    if ((r.sPrfSt == QLatin1String("RH1") || r.sPrfSt == QLatin1String("RH-E")) && !r.sRh1Art.isEmpty())
        r.sPrfSt += QLatin1Char(' ') + r.sRh1Art;
    r.sPkteA = points(v("PKTA"));
    r.sPkteB = points(v("PKTB"));
    r.sPkteC = points(v("PKTC"));
    r.sPkteGes = points(v("PKTTOT"));
    // Numeric copies used by the place computation; NULL points become 0 here, while the text
    // fields above stay empty.
    r.pktB = v("PKTB").toDouble();
    r.pktC = v("PKTC").toDouble();
    r.pktTot = v("PKTTOT").toDouble();
    r.sTagA = t("TAGA");
    r.sTagB = t("TAGB");
    r.sTagC = t("TAGC");
    r.sNoteA = t("NOTEA");
    r.sNoteB = t("NOTEB");
    r.sNoteC = t("NOTEC");
    r.sNote = t("NOTETOT");
    r.bBest = intOf(v("BESTAND"));
    const int ausfall = intOf(v("AUSFALL"));
    // An Ausfall of 0 or NULL prints nothing.
    r.sAusf = ausfall == 0 ? QString() : QString::number(ausfall);
    r.eigentId = intOf(v("EIGENTID"));
    r.mitEigId = intOf(v("MITEIGID"));
    r.hfId = intOf(v("HFUEHRID"));
    // Each id goes through the shared cache, and an id of 0 yields an empty name.
    r.sEigent = people.get(r.eigentId).name;
    r.sMitEig = people.get(r.mitEigId).name;
    const Person& hf = people.get(r.hfId);
    r.sHFuehrer = hf.name;
    r.sHFAnschrift = hf.anschrift;
    r.sHFMtnr = hf.mtnr;
    r.sOG = hf.og;
    // The breeder's key comes straight from the dog's ZADR column.
    r.sZuechter = people.get(v("ZADR")).name;
    r.sVaterName = t("PANAME");
    r.sVaterZB = t("PAZB");
    r.sVaterAKZ = t("PAAKZ");
    r.sMutterName = t("MANAME");
    r.sMutterZB = t("MAZB");
    r.sMutterAKZ = t("MAAKZ");
    return r;
}

bool isPassFailLevel(const QString& level, const QDate& start)
{
    static const QStringList fixed = {QStringLiteral("AD"),  QStringLiteral("BH"),  QStringLiteral("BH-SK"), QStringLiteral("BH-AM"),
                                      QStringLiteral("WH"),  QStringLiteral("RH3"), QStringLiteral("RH3 L"), QStringLiteral("RH3 W")};
    // BgH levels count as pass/fail only for events that start before the cutoff date in the code;
    // an event without a valid start date never matches that rule.
    return fixed.contains(level) || (level.contains(QLatin1String("BgH")) && start.isValid() && start < QDate(2014, 5, 1));
}

QStringList levelsInOrder(DbConnection& db, int veranstId, bool onlyPresent)
{
    // The sort text orders the levels; a level's several sort rows of different years must
    // not list it twice, so the highest text of each level decides.
    QString sql = QStringLiteral("select klasse, max(text) from VPLAUS where typ = 'P' and keys = 'sort'"
                                 " and klasse in (select distinct m.PRSTUFE from MELDERG m where m.VERANID = ?");
    // With onlyPresent, only levels with at least one registration marked present (ANWES = 'J')
    // are kept.
    if (onlyPresent)
        sql += QStringLiteral(" and m.ANWES = 'J'");
    // Rows are ordered by the highest sort text, compared as text and descending; a level without
    // a 'sort' row does not appear at all.
    sql += QStringLiteral(") group by klasse order by 2 desc");
    QStringList out;
    QSqlQuery q = execBound(db, sql, {veranstId});
    while (q.next())
        out << TrimmedText(q.value(0));
    return out;
}

QString cut(const QString& s, int n)
{
    // left() returns the whole string when it is shorter than n.
    return s.left(n);
}

} // namespace TrialListData
