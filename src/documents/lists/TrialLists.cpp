/*
 * Builds the trial lists (participants, results, winners, best, catalog) as tab-separated text for
 * a print form and registers each of them under a document key. A registered action calls runList,
 * which reads the event, refuses when the event or its registrations are missing, loads the
 * template, sets header and extra form variables, then registers the list body as the builder of a
 * list kind and lets the form's preview run it. Every body writes through a ListWriter, whose
 * pager repeats the current heading after a page break and keeps each entry whole. Rows come from
 * the shared row columns through readRec, with one People cache per list.
 */
#include "documents/lists/TrialLists.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/EvaluationList.h"
#include "documents/lists/ListText.h"
#include "documents/lists/TrialListData.h"
#include "rules/KatNrFormat.h"

#include <QSqlQuery>

using namespace TrialListData;

namespace {

const QString kTab = QStringLiteral("\t");

// Appending the list text: lines and headings with their rule; the pager keeps entries whole.
struct ListWriter {
    TPrintForm& f;
    // The pager works on the same form, so it is declared after f and built from it.
    ListPager pager { f };

    // The bold range -1, -1 with false means no bold part; the returned value is the start
    // position that rule() takes.
    int plain(const QString& s, int size) { return f.WriteLn(s, -1, -1, size, false); }
    // Bold from character 1 over the whole string.
    int bold(const QString& s, int size) { return f.WriteLn(s, 1, int(s.size()), size, true); }
    // Bold only from the character `from` (1-based) for `len` characters.
    int boldPart(const QString& s, int from, int len, int size) { return f.WriteLn(s, from, len, size, true); }
    void rule(int start, int size) { f.WriteSepLn(start, size, 8, false); }
};

QString youth(const TRecInh& r)
{
    // "(J)" marks a young handler.
    return r.bJugendlHF ? r.sHFuehrer + QStringLiteral(" (J)") : r.sHFuehrer;
}

QString padLeft(const QString& s, int n)
{
    return s.rightJustified(n, QLatin1Char(' '));
}

QString losText(int los)
{
    // Lot number 0 means none and prints empty.
    return los == 0 ? QString() : QString::number(los);
}

int scalarInt(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execBound(db, sql, values);
    // No row, or a NULL value, gives 0; this covers a count or max taken over no rows.
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0;
}

// ---- Participant list ------------------------------------------------------------------------

bool participantList(TPrintForm& f, DbConnection& db, const Event& e, bool byLos)
{
    ListWriter w { f };
    f.TX.setFontName(QStringLiteral("Arial"));
    QSqlQuery mx = execBound(db, QStringLiteral("select Max(KATNR) mkn, Max(LOSNR) mln from MELDERG where (VERANID = ?)"), {e.id});
    // Catalog order is used only when some catalog number above 1 exists, and lot order only when
    // some lot number above 1 exists; otherwise rows go by level, then dog. For example, if every
    // KATNR is 0 or 1, the order is PRSTUFE, HUNDID.
    const int maxKat = mx.next() ? mx.value(0).toInt() : 0;
    const int maxLos = mx.value(1).toInt();
    QString order;
    if (!byLos)
        order = maxKat > 1 ? QStringLiteral(" order by m.KATNR, m.PRSTUFE, m.HUNDID") : QStringLiteral(" order by m.PRSTUFE, m.HUNDID");
    else
        order = maxLos < 2 ? QStringLiteral(" order by m.PRSTUFE, m.HUNDID") : QStringLiteral(" order by m.LOSNR, m.PRSTUFE, m.HUNDID");
    // Three heading lines whose columns line up with the three entry lines below; the rule goes
    // under the last heading line.
    auto headings = [&] {
        w.bold(byLos ? QStringLiteral("Los-\tKat-\tHundeführer/in\tName Hund\tPrüfungsziel")
                     : QStringLiteral("Kat-\tLos-\tHundeführer/in\tName Hund\tPrüfungsziel"),
               8);
        w.bold(QStringLiteral("Nr.\tNr.\tAnschrift\tSZ-Nr, Wurftag, Täto-/Chip-Nr."), 8);
        const int p = w.bold(QStringLiteral("\t\tMitgl.Nr, OG\tAbkz, Geschlecht, Rasse"), 8);
        w.rule(p, 8);
    };
    w.pager.setHeading(headings);
    People people(db);
    QSqlQuery q = execBound(db, QStringLiteral("select ") + rowColumns() + rowTables() + QStringLiteral(" where (m.VERANID = ?)") + order, {e.id});
    while (q.next()) {
        const TRecInh r = readRec(q, people);
        w.pager.entry([&] {
            const QString kat = FormatKatNr(r.iKatNr);
            const QString first
                = byLos ? losText(r.iLosNr) + kTab + padLeft(kat, 4) : kat + kTab + padLeft(losText(r.iLosNr), 4);
            w.bold(first + kTab + youth(r) + kTab + r.sHundName + kTab + r.sPrfSt, 8);
            // The chip number is preferred to the tattoo number.
            const QString ids = JoinComma({ r.sZBNr, r.sWurfTag, !r.sChip.isEmpty() ? r.sChip : r.sTato });
            w.plain(QStringLiteral("\t\t") + cut(r.sHFAnschrift, 50) + kTab + ids, 8);
            QString mtg = r.sHFMtnr;
            if (!r.sOG.isEmpty())
                mtg += (mtg.isEmpty() ? QString() : QStringLiteral(", ")) + r.sOG;
            // A missing breed mark prints as "--".
            w.plain(QStringLiteral("\t\t") + mtg + kTab + (r.sAKZ.isEmpty() ? QStringLiteral("--") : r.sAKZ)
                    + QStringLiteral(", ") + r.sSex + QStringLiteral(", ") + r.sRasse,
                8);
            // A line of empty columns carries the rule between entries, and the small empty line
            // spaces out the next entry.
            const int p = w.plain(QStringLiteral("\t\t\t"), 8);
            w.rule(p, 8);
            w.plain(QString(), 2);
        });
    }
    // Closes the pager's block after the last row.
    w.pager.endBlock();
    return true;
}

// ---- Results list ----------------------------------------------------------------------------

bool resultsList(TPrintForm& f, DbConnection& db, const Event& e, bool byKat)
{
    ListWriter w { f };
    f.TX.setFontName(QStringLiteral("Arial"));
    auto headings = [&] {
        const QString h = (byKat ? QStringLiteral("Kat-Nr.") : QStringLiteral("Los-Nr."))
                          + QStringLiteral("\tPrf.St.\tName Hund\tRasse\tA\tB\tC\tTotal\tNote\t\tAusfall*");
        w.rule(w.bold(h, 8), 8);
    };
    w.pager.setHeading(headings);
    People people(db);
    // Only present participants (ANWES = 'J'), by catalog or lot number, then by level and dog.
    QSqlQuery q = execBound(db,
                            QStringLiteral("select ") + rowColumns() + rowTables() + QStringLiteral(" where (m.VERANID = ?) and m.ANWES = 'J'")
                                + (byKat ? QStringLiteral(" order by m.KATNR, m.PRSTUFE, m.HUNDID") : QStringLiteral(" order by m.LOSNR, m.PRSTUFE, m.HUNDID")),
                            {e.id});
    while (q.next()) {
        const TRecInh r = readRec(q, people);
        // A disqualified dog (rating DI) shows "-" in each section.
        const bool di = r.sNote == QLatin1String("DI");
        const QString a = di ? QStringLiteral("-") : r.sPkteA;
        const QString b = di ? QStringLiteral("-") : r.sPkteB;
        const QString c = di ? QStringLiteral("-") : r.sPkteC;
        static const QStringList noTotal = {QStringLiteral("M"), QStringLiteral("U"), QStringLiteral("DI"), QStringLiteral("EZ"), QStringLiteral("UZ")};
        // Ratings M, U, DI, EZ and UZ hide the total, except on levels whose name contains FH: U
        // on "FH2" keeps its total, while U on "BH" shows "-".
        const QString total = noTotal.contains(r.sNote) && !r.sPrstufeRaw.contains(QLatin1String("FH")) ? QStringLiteral("-") : r.sPkteGes;
        QString note = r.sNote;
        // Pass/fail levels replace the rating by the BESTAND flag: 2 gives "bestanden", 1 gives
        // "n.bestanden", and any other value prints nothing.
        if (isPassFailLevel(r.sPrstufeRaw, e.start))
            note = r.bBest == 2 ? QStringLiteral("bestanden") : r.bBest == 1 ? QStringLiteral("n.bestanden") : QString();
        const QString number = byKat ? FormatKatNr(r.iKatNr) : losText(r.iLosNr);
        w.pager.entry([&] {
            w.plain(number + kTab + r.sPrfSt + kTab + r.sHundName + kTab + r.sRasse + kTab + a + kTab + b + kTab + c
                    + kTab + total + kTab + note + kTab + kTab + r.sAusf,
                8);
        });
    }
    w.pager.endBlock();
    return true;
}

// ---- Winners list ----------------------------------------------------------------------------

bool isIn(const QString& s, std::initializer_list<const char*> list)
{
    for (const char* x : list)
        if (s == QLatin1String(x))
            return true;
    return false;
}

// Places of a block: a number only where the points change; none for pass/fail levels.
struct Placer {
    bool enabled = true;
    int running = 0;
    bool first = true;
    double b = 0, c = 0, tot = 0;
    QString next(const TRecInh& r)
    {
        // Every row advances the counter, including one that gets no printed place, so a place
        // number equals the row's position. A row whose B, C and total equal those of the row
        // before prints no number: totals 95, 95, 90 give "1", "", "3". Section A is not compared.
        ++running;
        const bool differs = first || r.pktB != b || r.pktC != c || r.pktTot != tot;
        first = false;
        b = r.pktB;
        c = r.pktC;
        tot = r.pktTot;
        // With enabled false the counter still runs, but no number is printed.
        return enabled && differs ? QString::number(running) : QString();
    }
};

// Points A, B, C and the total as the ranked lists show them: "-" for a disqualified dog, and
// for the total also where the rating has none (`noTotal`).
QString rankedPoints(const TRecInh& r, bool noTotal)
{
    const bool di = r.sNote == QLatin1String("DI");
    const QString dash = QStringLiteral("-");
    // Sections a level does not have (B and C of a BH or FH) stay empty rather than "0".
    auto section = [](const QString& p) { return p == QLatin1String("0") ? QString() : p; };
    // noTotal affects only the total; section A always keeps its points unless the dog is
    // disqualified.
    return (di ? dash : r.sPkteA) + kTab + (di ? dash : section(r.sPkteB)) + kTab + (di ? dash : section(r.sPkteC))
        + kTab + (noTotal ? dash : r.sPkteGes);
}

// A block of a ranked list (winners, best): its headings, again after every page break, and one
// entry per row with its place. A long entry has the dog's name in bold and a second line with
// the handler; a short one is a single line.
struct RankedBlock {
    ListWriter& w;
    QString title, longColumns, shortColumns;
    bool lang = true;
    std::function<QString(const TRecInh&)> longValues, shortValues;

    void headings() const
    {
        // The long form prints the title, the long column line and a second line for handler and
        // chip; the short form prints the title and one column line. Each of these is followed by
        // a rule.
        w.rule(w.bold(title, 8), 8);
        if (lang) {
            w.bold(longColumns, 8);
            w.rule(w.bold(QStringLiteral("\tHundeführer/in\tChip-Nr."), 8), 8);
        } else {
            w.rule(w.bold(shortColumns, 8), 8);
        }
    }
    void write(const QVector<TRecInh>& rows, bool places) const
    {
        // The heading is set per block, so after a page break the current block's headings repeat.
        w.pager.setHeading([this] { headings(); });
        Placer placer;
        placer.enabled = places;
        for (const TRecInh& r : rows) {
            // A disqualified or failed dog is listed without a place.
            const QString place
                = r.sNote == QLatin1String("DI") || r.bBest == 1 ? (placer.next(r), QString()) : placer.next(r);
            w.pager.entry([&] {
                if (lang) {
                    // The bold part spans the dog's name, which begins after the place and a tab,
                    // 1-based, at place length + 2; place "3" puts the bold at character 3.
                    w.boldPart(place + kTab + r.sHundName + kTab + longValues(r), int(place.size()) + 2,
                        int(r.sHundName.size()), 8);
                    QString who = youth(r);
                    if (!r.sOG.isEmpty())
                        who += QStringLiteral(", ") + r.sOG;
                    // Handler and group, cut to 47 characters, go on the second line under the
                    // name column, followed by the chip number.
                    w.plain(kTab + cut(who, 47) + kTab + r.sChip, 8);
                } else {
                    w.plain(place + kTab + youth(r) + kTab + r.sHundName + kTab + shortValues(r), 8);
                }
            });
        }
        // An empty line after each block.
        w.plain(QString(), 8);
    }
};

QStringList winnerGroups(DbConnection& db, const QString& level, const QDate& start)
{
    // Rating groups in print order: the grades from the level's rule rows that are valid on the
    // start date (text descending), then BESTAND 2, 1 and 0, then the special ratings EZ, UZ and
    // DI, each only where the level has it.
    QStringList groups;
    auto add = [&groups](const QString& g) {
        // A grade the rule rows name and the fixed list names again is one group, not two.
        if (!groups.contains(g))
            groups << g;
    };
    QSqlQuery q = execBound(db,
                            QStringLiteral("select text from VPLAUS where typ = 'P' and klasse = ? and keys = 'g'"
                                           " and ((von is null) or (von <= ?)) and ((bis is null) or (bis >= ?)) order by text desc"),
                            {level, DateValue(start), DateValue(start)});
    while (q.next()) {
        // The grade code is the rule text after its first three characters; only the listed grade
        // codes are taken.
        const QString code = q.value(0).toString().trimmed().mid(3);
        if (isIn(code, {"V", "SG", "G", "B", "M", "U", "UZ", "EZ"}))
            add(code);
    }
    add(QStringLiteral("2"));
    add(QStringLiteral("1"));
    // Pokal gets no group "0".
    if (level != QLatin1String("Pokal"))
        add(QStringLiteral("0"));
    // The IHT...TS levels get no EZ group.
    if (!isIn(level, {"IHT1TS", "IHT2TS", "IHT3TS"}))
        add(QStringLiteral("EZ"));
    add(QStringLiteral("UZ"));
    const bool oldBgh = level.contains(QLatin1String("BgH")) && start < QDate(2014, 5, 1);
    // DI is left out for the pass/fail levels listed here and for BgH levels before the cutoff
    // date.
    if (!isIn(level, {"AD", "IAD", "BH-SK", "BH-AM", "IHT1TS", "IHT2TS", "IHT3TS", "WH", "RH3", "RH3 L", "RH3 W"}) && !oldBgh)
        add(QStringLiteral("DI"));
    return groups;
}

// The condition selecting a rating group's members of a level (and variant).
BoundSql groupCondition(const QString& level, const QString& variant, const QString& code, const QDate& start)
{
    BoundSql s;
    // The numeric codes 0, 1 and 2 select by BESTAND; the codes DI, EZ and UZ select by the total
    // rating. For HGH, HWT and IHT levels, a grade code such as "V" adds no condition.
    const bool bestandCode = isIn(code, {"0", "1", "2"});
    const bool specialCode = isIn(code, {"DI", "EZ", "UZ"});
    // A BESTAND group also requires an empty rating, so a row with a rating falls only into its
    // grade group.
    const QString notEmpty = QStringLiteral(" and (coalesce(m.NOTETOT, '') = '') and (m.BESTAND = ?)");
    if (isIn(level, {"HGH", "HWT"}) || level.contains(QLatin1String("IHT"))) {
        if (bestandCode)
            s.add(QStringLiteral(" and (m.BESTAND = ?)"), {code.toInt()});
        else if (specialCode)
            s.add(QStringLiteral(" and (m.NOTETOT = ?)"), {code});
    } else if (isIn(level, {"RH1", "RH-E"})) {
        // RH1 and RH-E are split by variant; the empty variant matches rows with no RH1ART.
        s.add(QStringLiteral(" and (coalesce(m.RH1ART, '') = ?)"), {variant});
        if (bestandCode)
            s.add(notEmpty, {code.toInt()});
        else
            s.add(QStringLiteral(" and (m.NOTETOT = ?)"), {code});
    } else if (isIn(level, {"Pokal", "AD", "IAD", "QZAD", "ZAP", "BH", "BH-SK", "BH-AM", "HIT", "WH", "RH3", "RH3 L", "RH3 W"})
               || (level.contains(QLatin1String("BgH")) && start < QDate(2014, 5, 1))) {
        if (specialCode)
            s.add(QStringLiteral(" and (m.NOTETOT = ?)"), {code});
        else if (bestandCode)
            s.add(notEmpty, {code.toInt()});
    } else {
        // All other levels select by the rating code alone, so a numeric code there matches only a
        // NOTETOT equal to that digit.
        s.add(QStringLiteral(" and (m.NOTETOT = ?)"), {code});
    }
    return s;
}

QString joinNames(People& people, int a, int b)
{
    // Names of the two people, with empty ones dropped: if only the first key names someone, only
    // that name is returned.
    QStringList names;
    for (int k : {a, b}) {
        const QString n = people.get(k).name.trimmed();
        if (!n.isEmpty())
            names << n;
    }
    return names.join(QStringLiteral(", "));
}

bool setJudgeVars(TPrintForm& f, DbConnection& db, const Event& e)
{
    People people(db);
    // The template prints "1a" right after "1": the comma between them comes with "1a", so
    // that neither half alone leaves one behind.
    const QString ab = joinNames(people, e.richterA, e.richterB);
    const QString cz = joinNames(people, e.richterC, e.richterZus);
    return f.SetFormularVar(1, QStringLiteral("1"), ab)
        && f.SetFormularVar(1, QStringLiteral("1a"), !ab.isEmpty() && !cz.isEmpty() ? QStringLiteral(", ") + cz : cz)
        && f.SetFormularVar(1, QStringLiteral("2"), e.faehrtenl)
        && f.SetFormularVar(1, QStringLiteral("3"), e.schutzdh);
}

bool winnersList(TPrintForm& f, DbConnection& db, const Event& e, bool lang, bool intermed)
{
    ListWriter w { f };
    f.TX.setFontName(QStringLiteral("Arial"));
    People people(db);
    // Levels with present participants, ordered by their sort text. RH1 and RH-E get one block per
    // variant (none, F, FL, T); every other level gets a single block.
    for (const QString& level : levelsInOrder(db, e.id, true)) {
        const bool rh = isIn(level, {"RH1", "RH-E"});
        const QStringList variants = rh ? QStringList{QString(), QStringLiteral("F"), QStringLiteral("FL"), QStringLiteral("T")} : QStringList{QString()};
        const QStringList groups = winnerGroups(db, level, e.start);
        for (const QString& variant : variants) {
            QVector<TRecInh> rows;
            // One query per rating group, appended in group order, so rows come grouped by rating
            // and, within a group, by PLATZSORT.
            for (const QString& code : groups) {
                BoundSql s;
                s.add(QStringLiteral("select ") + rowColumns() + rowTables() + QStringLiteral(" where (m.VERANID = ?) and (m.ANWES = 'J') and (m.PRSTUFE = ?)"),
                      {e.id, level});
                s.add(groupCondition(level, variant, code, e.start));
                s.add(QStringLiteral(" order by m.PLATZSORT"));
                QSqlQuery q = execBound(db, s);
                while (q.next())
                    rows << readRec(q, people);
            }
            // A level or variant without rows prints nothing, not even its heading.
            if (rows.isEmpty())
                continue;
            auto values = [intermed](const TRecInh& r) {
                // The total is hidden for DI, EZ and UZ, and for M except in an intermediate
                // result.
                const bool noTotal = isIn(r.sNote, {"DI", "EZ", "UZ"}) || (r.sNote == QLatin1String("M") && !intermed);
                const QString passed = r.bBest == 2 ? QStringLiteral("bestanden") : r.bBest == 1 ? QStringLiteral("nicht bestanden") : QString();
                return rankedPoints(r, noTotal) + kTab + r.sNote + kTab + passed + kTab + r.sAusf;
            };
            // The long form puts the tattoo number before the values; the short form shows the
            // values alone.
            RankedBlock block{w, QStringLiteral("Prüfungsstufe: ") + level + QLatin1Char(' ') + variant,
                              QStringLiteral("Platz\tName Hund\tTäto-Nr.\tA\tB\tC\tTotal\tNote\t\t Ausfall*"),
                              QStringLiteral("Platz\tHundeführer/in\tName Hund\tA\tB\tC\tTotal\tNote\t\tAusfall*"), lang,
                              [values](const TRecInh& r) { return r.sTato + kTab + values(r); }, values};
            // Places are printed only for levels that are not pass/fail.
            block.write(rows, !isPassFailLevel(level, e.start));
        }
    }
    return true;
}

// ---- Best list -------------------------------------------------------------------------------

QString bestGroup(const QString& level)
{
    // Prefixes are matched case-insensitively, and IPO is tested before IP because "IPO1" also
    // starts with IP; any other level falls into Pokal.
    const QString u = level.toUpper();
    if (u.startsWith(QLatin1String("SCHH")))
        return QStringLiteral("SchH");
    if (u.startsWith(QLatin1String("IPO")))
        return QStringLiteral("IPO");
    if (u.startsWith(QLatin1String("IP")))
        return QStringLiteral("IP");
    if (u.startsWith(QLatin1String("IGP")))
        return QStringLiteral("IGP");
    return QStringLiteral("Pokal");
}

QStringList bestGroupLevels(const QString& group)
{
    if (group == QLatin1String("SchH"))
        return {QStringLiteral("SchH1"), QStringLiteral("SchH2"), QStringLiteral("SchH3")};
    if (group == QLatin1String("IP"))
        return {QStringLiteral("IP1"), QStringLiteral("IP2"), QStringLiteral("IP3")};
    if (group == QLatin1String("IPO"))
        return {QStringLiteral("IPO1"), QStringLiteral("IPO2"), QStringLiteral("IPO3")};
    if (group == QLatin1String("IGP"))
        return {QStringLiteral("IGP1"), QStringLiteral("IGP2"), QStringLiteral("IGP3")};
    return {QStringLiteral("Pokal")};
}

bool bestList(TPrintForm& f, DbConnection& db, const Event& e, int kind, bool together, bool lang)
{
    ListWriter w { f };
    f.TX.setFontName(QStringLiteral("Arial"));
    static const QStringList titles = {QStringLiteral("Beste Fährte"), QStringLiteral("Beste Unterordnung"), QStringLiteral("Bester Schutzdienst"),
                                       QStringLiteral("Bestes Gesamtergebnis")};
    // Kinds 1 to 3 pick a section title and 4 the overall title; any other kind falls back to the
    // last, overall title.
    const QString title = titles.value(kind - 1, titles.last());
    // The section number that is matched against the 'abts' rule rows; kind 4, or any kind outside
    // 1 to 3, uses "1".
    const QString section = kind >= 1 && kind <= 3 ? QString::number(kind) : QStringLiteral("1");
    // Levels come from the rule table, not from the event: Pokal always, the others only with an
    // 'abts' row for this section. Grouping lists each level once.
    QSqlQuery lv = execBound(db,
                             QStringLiteral("select klasse, max(text) from VPLAUS where typ = 'P'"
                                            " and UPPER(klasse) in ('IP1', 'IP2', 'IP3', 'SCHH1', 'SCHH2', 'SCHH3', 'POKAL', 'IPO1', 'IPO2', 'IPO3',"
                                            " 'IGP1', 'IGP2', 'IGP3')"
                                            " and ((UPPER(klasse) = 'POKAL') or ((keys = 'abts') and (text = ?)))"
                                            " group by klasse order by klasse"),
                             {section});
    QStringList blocks;
    while (lv.next()) {
        const QString level = TrimmedText(lv.value(0));
        // With together, the levels of a family merge into one block, so SchH1 and SchH3 both give
        // "SchH"; blocks keep the order in which they are first seen.
        const QString block = together ? bestGroup(level) : level;
        if (!blocks.contains(block))
            blocks << block;
    }
    // Sort order per kind: the section's points first, then the rating rank BESTSORT, the total
    // and a tiebreak section; kind 4 starts at the rating. When levels are listed apart, the level
    // comes first.
    static const char* orders[4] = {" m.PKTA desc, BESTSORT desc, m.PKTTOT desc, m.PKTC desc", " m.PKTB desc, BESTSORT desc, m.PKTTOT desc, m.PKTC desc",
                                    " m.PKTC desc, BESTSORT desc, m.PKTTOT desc, m.PKTB desc", " BESTSORT desc, m.PKTTOT desc, m.PKTC desc"};
    // A kind outside 1 to 4 orders by PLATZSORT.
    const QString order = (together ? QStringLiteral(" order by") : QStringLiteral(" order by m.PRSTUFE,"))
                          + (kind >= 1 && kind <= 4 ? QString::fromLatin1(orders[kind - 1]) : QStringLiteral(" m.PLATZSORT"));
    People people(db);
    for (const QString& block : blocks) {
        const QStringList levels = together ? bestGroupLevels(block) : QStringList{block};
        BoundSql s;
        // BESTSORT ranks the ratings from V down to EZ and gives every other rating 0. Because it
        // is the first selected column, readRec is called with offset 1.
        s.add(QStringLiteral("select (case m.NOTETOT when 'V' then '9' when 'SG' then '8' when 'G' then '7' when 'B' then '6'"
                             " when 'M' then '5' when 'EZ' then '4' else '0' end) \"BESTSORT\", ")
              + rowColumns() + rowTables() + QStringLiteral(" where (m.VERANID = ?) and m.ANWES = 'J' and m.PRSTUFE in "),
              {e.id});
        // The block's levels fill the "in" list.
        s.addList(levels);
        s.add(order);
        QVector<TRecInh> rows;
        QSqlQuery q = execBound(db, s);
        while (q.next())
            rows << readRec(q, people, 1);
        // A level of the rule table this event did not hold gets no empty block.
        if (rows.isEmpty())
            continue;
        QString name = block;
        // Pokal gets the suffix " 1-3" when together and " 1,2,3" when apart.
        if (block == QLatin1String("Pokal"))
            name += together ? QStringLiteral(" 1-3") : QStringLiteral(" 1,2,3");
        // The total is hidden for DI, EZ, UZ and M.
        auto pts = [](const TRecInh& r) { return rankedPoints(r, isIn(r.sNote, {"DI", "EZ", "UZ", "M"})); };
        // The title is padded to 120 characters, and the block name follows after it.
        RankedBlock rb{w, title.leftJustified(120, QLatin1Char(' ')) + name,
                       QStringLiteral("Platz\tName Hund\tR/H    \tA\tB\tC\tTotal\tNote\t\tPrüfungsstufe"),
                       QStringLiteral("Platz\tHundeführer/in\tName Hund\tA\tB\tC\tTotal\tNote"), lang,
                       [pts](const TRecInh& r) { return r.sSex.left(1) + kTab + pts(r) + kTab + r.sNote + kTab + kTab + r.sPrfSt; },
                       [pts](const TRecInh& r) { return pts(r) + kTab + r.sNote; }};
        // Every best list prints places.
        rb.write(rows, true);
    }
    return true;
}

// ---- Catalog ---------------------------------------------------------------------------------

bool catalog(TPrintForm& f, DbConnection& db, const Event& e, bool a5)
{
    // A5 uses smaller sizes: 7 for text and 9 for titles, against 9 and 12 on A4.
    const int text = a5 ? 7 : 9;
    const int title = a5 ? 9 : 12;
    ListWriter w { f };
    f.TX.setFontName(QStringLiteral("Arial"));
    People people(db);
    // Every level of the event with a sort text, present participants or not, each under its own
    // title as the pager heading.
    for (const QString& level : levelsInOrder(db, e.id, false)) {
        auto levelTitle = [&] {
            w.rule(w.bold(QStringLiteral("\t\t\t") + level, title), title);
            w.plain(QString(), 2);
        };
        w.pager.setHeading(levelTitle);
        QSqlQuery q = execBound(db,
                                QStringLiteral("select ") + rowColumns() + rowTables()
                                    + QStringLiteral(" where (m.VERANID = ?) and (m.PRSTUFE = ?) order by m.KATNR, m.HUNDID"),
                                {e.id, level});
        while (q.next()) {
            const TRecInh r = readRec(q, people);
            w.pager.entry([&] {
                // The dog's name is trimmed and padded to 8 characters, followed by the handler's
                // local group.
                w.bold(QStringLiteral("Kat-Nr.\t") + r.sHundName.trimmed().leftJustified(8, QLatin1Char(' '))
                        + QStringLiteral("\t\tOG: ") + r.sOG,
                    title);
                w.plain(QString(), 3);
                const QString id = !r.sChip.isEmpty() ? r.sChip : r.sTato;
                w.plain(QStringLiteral("\tWT: \t") + r.sWurfTag + QStringLiteral("  ID-Nr: ") + id
                        + QStringLiteral("\tSZ-Nr. \t") + r.sZBNr + kTab + r.sAKZ,
                    text);
                w.plain(QString(), 2);
                // The catalog number is right-justified to 8 characters and printed bold over
                // those characters on the sire line.
                const QString kat = padLeft(FormatKatNr(r.iKatNr), 8);
                w.boldPart(kat + QStringLiteral("\tV: \t") + r.sVaterName + QStringLiteral("\t\t") + r.sVaterZB + kTab
                        + r.sVaterAKZ,
                    1, int(kat.size()), text);
                w.plain(QString(), 2);
                w.plain(QStringLiteral("\tM: \t") + r.sMutterName + QStringLiteral("\t\t") + r.sMutterZB + kTab
                        + r.sMutterAKZ,
                    text);
                w.plain(QString(), 2);
                w.plain(QStringLiteral("\tZ: \t") + r.sZuechter, text);
                w.plain(QString(), 2);
                w.bold(QStringLiteral("Los-Nr: \tHF: \t") + youth(r), text);
                w.plain(QString(), 2);
                // The lot number is right-justified to 9 characters and printed bold on the owner
                // line.
                const QString los = padLeft(losText(r.iLosNr), 9);
                w.boldPart(los + QStringLiteral("\tET: \t") + r.sEigent, 1, int(los.size()), text);
                // Without a co-owner, a small empty line keeps the spacing instead.
                if (!r.sMitEig.isEmpty())
                    w.plain(QStringLiteral("\t\t") + r.sMitEig, text);
                else
                    w.plain(QString(), 2);
                // HGH entries add their Beihund, taken from a registration of the same level and
                // event that names one, whose dog has this row's stud book number. Only the first
                // match prints; with no match the label stands alone.
                if (level == QLatin1String("HGH")) {
                    QSqlQuery b = execBound(db,
                        QStringLiteral("select h.ZBNR, h.NAME, h.ABKZ from MELDERG m join HUND h on h.LFNR = m.BEIHID"
                                       " where m.VERANID = ? and m.BEIHID > 0 and m.PRSTUFE = ?"
                                       " and m.HUNDID in (select LFNR from HUND where ZBNR = ?)"),
                        { e.id, level, r.sZBNr });
                    auto orBlank
                        = [](const QVariant& v) { return v.isNull() ? QStringLiteral(" ") : v.toString().trimmed(); };
                    const QString line = b.next() ? QStringLiteral("\tBeihund:  ") + orBlank(b.value(1))
                            + QStringLiteral("\t\t") + orBlank(b.value(0)) + kTab + orBlank(b.value(2))
                                                  : QStringLiteral("\tBeihund:  ");
                    w.bold(line, text);
                    w.plain(QString(), 2);
                }
                w.plain(QString(), 3);
                w.plain(QString(), 5);
                // Blank score fields for entry by hand.
                w.bold(QStringLiteral("\tPunktzahl:     A:_____  B:_____  C:_____  Ges:_______  Bew:_______"), title);
                w.rule(w.plain(QString(), 3), 3);
                w.plain(QString(), 3);
            });
        }
        w.pager.endBlock();
    }
    return true;
}

// ---- Registration ----------------------------------------------------------------------------

QString needRegistrations(DbConnection& db, const Event& e)
{
    // Returns the message shown instead of the list; an empty result means the list may be built.
    if (!e.found)
        return QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen");
    if (scalarInt(db, QStringLiteral("select count(*) from MELDERG where VERANID = ?"), {e.id}) == 0)
        return QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen");
    return QString();
}

bool optionOn(const DocumentRequest& r, const QString& key, bool byDefault)
{
    // An empty option gives the default; "1", "ja" and "true", in any case, mean on, and every
    // other value means off.
    const QString v = r.option(key).trimmed().toLower();
    if (v.isEmpty())
        return byDefault;
    return v == QLatin1String("1") || v == QLatin1String("ja") || v == QLatin1String("true");
}

using Body = std::function<bool(TPrintForm&, DbConnection&, const Event&)>;
using Vars = std::function<bool(TPrintForm&, DbConnection&, const Event&)>;

// The launcher's steps: check, template, header variables, list text through the fill engine.
QString runList(TPrintForm& f, const DocumentRequest& req, int kind, const QString& templ, const Body& body, const Vars& vars = {})
{
    DbConnection& db = *req.db;
    const Event e = readEvent(db, req.trialId);
    const QString refused = needRegistrations(db, e);
    if (!refused.isEmpty())
        return refused;
    // Extra pages and the footer are reset before the template loads.
    f.SetAddPages(0);
    f.SetAddFooter(QString());
    if (!f.SetFormular(templ))
        return QStringLiteral("Vorlage ") + templ + QStringLiteral(" nicht gefunden");
    // Header variables are set before the extra variables; when either fails, the list is refused.
    if (!setHeaderVars(f, e) || (vars && !vars(f, db, e)))
        return QStringLiteral("Formularvariablen konnten nicht gesetzt werden");
    // The body serves as the builder of this kind only during the preview and is removed
    // afterwards; it captures db, e and body by reference, and these live only for this call.
    TPrintForm::registerListBuilder(kind, [&db, &e, &body](TPrintForm& form) { return body(form, db, e); });
    const bool shown = f.FormularPreView(false, true, false, kind, QString());
    TPrintForm::registerListBuilder(kind, {});
    f.TX.setSelStart(0);
    return shown ? QString() : QStringLiteral("Die Liste wurde nicht erzeugt.");
}

} // namespace

void RegisterTrialLists(DocumentRegistry& registry)
{
    // Every list here requires a trial and its registrations.
    const unsigned need = NeedTrial | NeedRegistrations;
    const QString teiln = QStringLiteral("Teilnehmerliste_Pruef_KatSort");
    // The two participant lists share one template; its variables "1" and "2" name the first and
    // second number column, swapped when sorting by lot.
    auto sortVars = [](bool byLos) {
        return [byLos](TPrintForm& form, DbConnection&, const Event&) {
            return form.SetFormularVar(1, QStringLiteral("1"), byLos ? QStringLiteral("Los-") : QStringLiteral("Kat-"))
                   && form.SetFormularVar(1, QStringLiteral("2"), byLos ? QStringLiteral("Kat-") : QStringLiteral("Los-"));
        };
    };
    // Each entry gives key, title, requirements and action; the number passed to runList is the
    // list kind under which the body runs.
    registry.add({QStringLiteral("TeilnKat"), QStringLiteral("Teilnehmer nach Kat-Nr."), need, [teiln, sortVars](TPrintForm& f, const DocumentRequest& r) {
                      return runList(
                          f, r, 1, teiln, [](TPrintForm& form, DbConnection& db, const Event& e) { return participantList(form, db, e, false); },
                          sortVars(false));
                  }});
    registry.add({QStringLiteral("TeilnLos"), QStringLiteral("Teilnehmer nach Los-Nr."), need, [teiln, sortVars](TPrintForm& f, const DocumentRequest& r) {
                      return runList(
                          f, r, 2, teiln, [](TPrintForm& form, DbConnection& db, const Event& e) { return participantList(form, db, e, true); },
                          sortVars(true));
                  }});
    registry.add({QStringLiteral("ErgListeLos"), QStringLiteral("Ergebnisse nach Los-Nr."), need, [](TPrintForm& f, const DocumentRequest& r) {
                      return runList(f, r, 18, QStringLiteral("Ergebnliste_Pruef"),
                                     [](TPrintForm& form, DbConnection& db, const Event& e) { return resultsList(form, db, e, false); });
                  }});
    registry.add({QStringLiteral("ErgListeKat"), QStringLiteral("Ergebnisse nach Kat-Nr."), need, [](TPrintForm& f, const DocumentRequest& r) {
                      return runList(f, r, 19, QStringLiteral("Ergebnliste_Pruef"),
                                     [](TPrintForm& form, DbConnection& db, const Event& e) { return resultsList(form, db, e, true); });
                  }});
    registry.add({QStringLiteral("GesSiegerliste"), QStringLiteral("Siegerliste"), need, [](TPrintForm& f, const DocumentRequest& r) {
                      // Options of the list-kind dialog: lang=0 for the short list, zwischen=1 for an intermediate result.
                      const bool lang = optionOn(r, QStringLiteral("lang"), true);
                      const bool intermed = optionOn(r, QStringLiteral("zwischen"), false);
                      return runList(
                          f, r, lang ? 3 : 4, lang ? QStringLiteral("Siegerliste_Pruef_Lang") : QStringLiteral("Siegerliste_Pruef_Kurz"),
                          [lang, intermed](TPrintForm& form, DbConnection& db, const Event& e) { return winnersList(form, db, e, lang, intermed); },
                          setJudgeVars);
                  }});
    registry.add({QStringLiteral("Bestenliste"), QStringLiteral("Bestenliste"), need, [](TPrintForm& f, const DocumentRequest& r) {
                      // Options of the best-list dialog: art=1..4, zusammen=0 to divide by level, lang=0 for the short form.
                      const int art = r.option(QStringLiteral("art")).isEmpty() ? 4 : r.option(QStringLiteral("art")).toInt();
                      const bool together = optionOn(r, QStringLiteral("zusammen"), true);
                      const bool lang = optionOn(r, QStringLiteral("lang"), true);
                      return runList(
                          f, r, 20, QStringLiteral("Bestenliste_Pruef"),
                          [art, together, lang](TPrintForm& form, DbConnection& db, const Event& e) { return bestList(form, db, e, art, together, lang); },
                          setJudgeVars);
                  }});
    registry.add({QStringLiteral("KatalogA4"), QStringLiteral("Veranstaltungskatalog A4"), need, [](TPrintForm& f, const DocumentRequest& r) {
                      return runList(f, r, 5, QStringLiteral("Katalog_Pruef"),
                                     [](TPrintForm& form, DbConnection& db, const Event& e) { return catalog(form, db, e, false); });
                  }});
    registry.add({QStringLiteral("KatalogA5"), QStringLiteral("Veranstaltungskatalog A5"), need, [](TPrintForm& f, const DocumentRequest& r) {
                      return runList(f, r, 6, QStringLiteral("Katalog_Pruef_A5"),
                                     [](TPrintForm& form, DbConnection& db, const Event& e) { return catalog(form, db, e, true); });
                  }});
    // The evaluation lists are registered after these.
    RegisterEvaluationLists(registry);
}
