/*
 * Fills the evaluation-list templates of a trial and of its SK entries, and registers them as
 * documents. The event's start date picks the layout, the cover template and the result-page part.
 * BWListe first fills the cover: organiser, level boxes, people, per-group statistics and times.
 * For the full list it then writes one row per present participant across all levels and refreshes
 * the page header every nine rows. Every value goes through Vars, which stops setting after the
 * first failure, and preview shows the filled form.
 */
#include "documents/lists/EvaluationList.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/TrialListData.h"
#include "platform/Clock.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace TrialListData;

namespace EvaluationList {

// Events before 2012 use the old layout; an invalid (unset) start date gives None, which leaves
// the statistics and level boxes empty.
Layout layoutOf(const QDate& start)
{
    if (!start.isValid())
        return Layout::None;
    return start < QDate(2012, 1, 1) ? Layout::Old : Layout::Current;
}

// Unlike layoutOf, an invalid date gets the newest cover template here.
QString coverTemplate(const QDate& start)
{
    if (start.isValid() && start < QDate(2012, 1, 1))
        return QStringLiteral("BEWLISTE");
    if (start.isValid() && start < QDate(2019, 1, 1))
        return QStringLiteral("BEWLISTE_2012");
    return QStringLiteral("BEWLISTE_2019");
}

QString pagePart(const QDate& start)
{
    // Old and None layouts both use part "2004"; valid dates from 2019 on get "2019", those from
    // 2012 to 2018 get "2012".
    if (layoutOf(start) != Layout::Current)
        return QStringLiteral("2004");
    return start >= QDate(2019, 1, 1) ? QStringLiteral("2019") : QStringLiteral("2012");
}

namespace {

QStringList groupLevels(const QDate& start)
{
    // Named single levels of each layout's statistics columns; "BH", "RH", "AD" and "andere"
    // are the compound groups.
    if (layoutOf(start) == Layout::Old)
        return {QStringLiteral("SchHA"), QStringLiteral("SchH1"), QStringLiteral("SchH2"), QStringLiteral("SchH3"), QStringLiteral("FH1"),
                QStringLiteral("FH2"),   QStringLiteral("IP1"),   QStringLiteral("IP2"),   QStringLiteral("IP3"),   QStringLiteral("BH"),
                QStringLiteral("RH"),    QStringLiteral("AD"),    QStringLiteral("andere")};
    // An invalid date gets the 2019 columns, matching how statGroup treats an unset date.
    if (start >= QDate(2019, 1, 1) || !start.isValid())
        return {QStringLiteral("IGP1"), QStringLiteral("IGP2"), QStringLiteral("IGP3"), QStringLiteral("IGP-V"), QStringLiteral("IFH1"), QStringLiteral("IFH2"),
                QStringLiteral("BH"),   QStringLiteral("RH"),   QStringLiteral("AD"),   QStringLiteral("HGH"),   QStringLiteral("andere")};
    return {QStringLiteral("IPO1"), QStringLiteral("IPO2"), QStringLiteral("IPO3"), QStringLiteral("IPO V"), QStringLiteral("FH1"), QStringLiteral("FH2"),
            QStringLiteral("BH"),   QStringLiteral("RH"),   QStringLiteral("AD"),   QStringLiteral("HGH"),   QStringLiteral("andere")};
}

} // namespace

int statGroup(const QString& level, const QDate& start)
{
    // Returns the column index of a level, or -1 when the level is not counted; the last index is
    // always "andere".
    const QStringList groups = groupLevels(start);
    // BH-AM is a companion-dog test like BH-SK: it counts with BH rather than nowhere.
    if (level == QLatin1String("BH") || level == QLatin1String("BH-SK") || level == QLatin1String("BH-AM"))
        return int(groups.indexOf(QStringLiteral("BH")));
    if (level.startsWith(QLatin1String("RH")))
        return int(groups.indexOf(QStringLiteral("RH")));
    if (level == QLatin1String("AD") || level == QLatin1String("QZAD") || level == QLatin1String("IAD"))
        return int(groups.indexOf(QStringLiteral("AD")));
    // An exact match gives the level's own column; e.g. "IGP3" on an event from 2019 on gives 2.
    const int single = int(groups.indexOf(level));
    if (single >= 0 && single < groups.size() - 1)
        return single;
    // "andere" takes what no other column counts; on the 2019 and 2012 layouts the levels of the
    // IGP / IPO family without a column of their own (IGP-FH, IGP-ZTP, IPO-FH) are "andere" too,
    // the others of the family none (their column is missing from the form).
    if (layoutOf(start) != Layout::Old) {
        // Worked cases: from 2019, "IGP-FH" has no column of its own, is kept and lands in
        // "andere" (index 10), while any other IGP-prefixed level without a column gives -1; on
        // the old layout an unmatched level such as "IPO1" goes to "andere" (12).
        const bool y2019 = !start.isValid() || start >= QDate(2019, 1, 1);
        const QString family = y2019 ? QStringLiteral("IGP") : QStringLiteral("IPO");
        if (level.startsWith(family)) {
            const bool kept = y2019 ? (level == QLatin1String("IGP-FH") || level == QLatin1String("IGP-ZTP")) : level == QLatin1String("IPO-FH");
            if (!kept)
                return -1;
        }
    }
    return int(groups.size() - 1);
}

} // namespace EvaluationList

using namespace EvaluationList;

namespace {

const QString kDate = QStringLiteral("dd.MM.yyyy");

// Cell variable names of the statistics block, indexed by row (see setStatistics) and by the group
// column from statGroup; the current layout has 11 columns, the old one 13.
const char* const kStatsCurrent[6][11] = {
    {"a", "b", "c", "d", "e", "f", "g", "13", "14", "15", "16"}, {"j", "k", "l", "m", "n", "o", "p", "18", "19", "20", "21"},
    {"s", "t", "u", "v", "w", "x", "y", "23", "24", "25", "26"}, {"B", "C", "D", "E", "F", "G", "H", "28", "29", "30", "31"},
    {"K", "L", "M", "N", "O", "P", "Q", "33", "34", "35", "36"}, {"T", "U", "V", "W", "X", "Y", "Z", "38", "39", "40", "41"}};
const char* const kStatsOld[6][13] = {
    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "13", "14", "15", "16"}, {"j", "k", "l", "m", "n", "o", "p", "q", "r", "18", "19", "20", "21"},
    {"s", "t", "u", "v", "w", "x", "y", "z", "A", "23", "24", "25", "26"}, {"B", "C", "D", "E", "F", "G", "H", "I", "J", "28", "29", "30", "31"},
    {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "33", "34", "35", "36"}, {"T", "U", "V", "3", "X", "Y", "Z", "1", "2", "38", "39", "40", "41"}};

QString statVar(bool old, int row, int group)
{
    // The caller keeps row within 0..5 and group below the layout's column count.
    return QString::fromLatin1(old ? kStatsOld[row][group] : kStatsCurrent[row][group]);
}

QString countText(int n)
{
    // A zero count leaves the cell blank instead of printing 0.
    return n == 0 ? QString() : QString::number(n);
}

QString timeText(const QTime& t)
{
    // Midnight counts as no time, as does an invalid time.
    return !t.isValid() || t == QTime(0, 0) ? QString() : t.toString(QStringLiteral("hh:mm"));
}

QString failureFooter()
{
    // Footer of the result pages with the key to the codes that setResultRow marks with "*" in
    // cell x.
    return QStringLiteral("*) 1=Krankheit oder Verletzung des HDF  2=Krankheit oder Verletzung des Hundes (Attest liegt vor)  3=Ohne ersichtlichen "
                          "Grund, unsportliches Verhalten des ")
           + QStringLiteral("HDF  4=Hund zeigt sich schußscheu  5=Wesensmangel  6=Abbruch  7=Disq. wegen Ungehorsam -");
}

// Removes the last character until the text fits the width in pixels, measured in the font of
// the result pages' small cells.
QString fitWidth(QString text, int pixels)
{
    // The metrics are built once and reused; a text of which not even one character fits comes
    // back empty.
    static const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 8));
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > pixels)
        text.chop(1);
    return text;
}

// Once a variable fails to set, ok stays false and every later call is skipped, so the caller can
// check once after many calls.
struct Vars {
    TPrintForm& f;
    bool ok = true;
    void text(const QString& name, const QString& value)
    {
        if (ok)
            ok = f.SetFormularVar(1, name, value);
    }
    // art is passed through as the variable kind; this file uses 2 for level boxes and 3 for the
    // organiser boxes.
    void box(int art, const QString& name, bool on)
    {
        if (ok)
            ok = f.SetFormularVar(art, name, on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
};

void setOrganiser(Vars& v, const Event& e)
{
    // An "HV" or any other organiser leaves both boxes unticked.
    v.box(3, QStringLiteral("[1"), e.veranstalter == QLatin1String("OG"));
    v.box(3, QStringLiteral("[2"), e.veranstalter == QLatin1String("LG"));
}

QString judgeLine(People& people, int key)
{
    return people.get(key).name;
}

void setEventAndPeople(Vars& v, DbConnection& db, const Event& e)
{
    People people(db);
    v.text(QStringLiteral("4"), e.ogName);
    v.text(QStringLiteral("4a"), e.antrNr);
    v.text(QStringLiteral("4b"), e.vergelaende);
    // A regional group number of 0 leaves the cell empty.
    v.text(QStringLiteral("5"), e.lgNr ? QString::number(e.lgNr) : QString());
    v.text(QStringLiteral("5a"), header0d(e));
    v.text(QStringLiteral("6"), e.verort);
    v.text(QStringLiteral("7"), QStringLiteral("A: ") + judgeLine(people, e.richterA));
    v.text(QStringLiteral("8"), QStringLiteral("B: ") + judgeLine(people, e.richterB));
    v.text(QStringLiteral("9"), QStringLiteral("C: ") + judgeLine(people, e.richterC));
    v.text(QStringLiteral("9a"), QStringLiteral("D: ") + judgeLine(people, e.richterZus));
    const Person& leader = people.get(e.verLeiter);
    // Without a leader key (0), both leader cells stay blank.
    v.text(QStringLiteral("10"), e.verLeiter ? leader.name + QStringLiteral(", ") + leader.anschrift : QString());
    v.text(QStringLiteral("11"), e.verLeiter ? leader.mtnr : QString());
}

void setLevelBoxes(Vars& v, const Event& e, Layout layout)
{
    // A level box is ticked only when its column holds exactly 1.
    auto on = [&e](const char* column) { return e.levelBoxes.value(QString::fromLatin1(column)) == 1; };
    const bool andere = !e.prAndere.isEmpty();
    if (layout == Layout::Current) {
        // On the current layout the four boxes [3 to [6 all follow the single PRSCHHA column.
        for (const char* b : {"[3", "[4", "[5", "[6"})
            v.box(2, QString::fromLatin1(b), on("PRSCHHA"));
        v.box(2, QStringLiteral("[7"), on("PRFH"));
        v.box(2, QStringLiteral("[8"), on("PRBH"));
        v.box(2, QStringLiteral("[a"), on("PRAD"));
        v.box(2, QStringLiteral("[b"), on("PRAGS"));
        v.box(2, QStringLiteral("[c"), on("PRDP"));
        v.box(2, QStringLiteral("[e"), on("PROBBEG") || on("PRJUL"));
        // The "other" box and its text cell "3" depend only on whether prAndere has text.
        v.box(2, QStringLiteral("[d"), andere);
        v.text(QStringLiteral("3"), andere ? e.prAndere : QString());
    } else if (layout == Layout::Old) {
        // On the old layout each box has its own column; a None layout sets no boxes at all.
        const std::pair<const char*, const char*> boxes[] = {{"[3", "PRSCHHA"}, {"[4", "PRFPR"}, {"[5", "PRRH23"}, {"[6", "PRRTP"}, {"[7", "PRAD"},
                                                             {"[8", "PRDP"},    {"[a", "PRIP"},  {"[b", "PRFH"},   {"[c", "PRAGSEN"}, {"[d", "PRAGM"},
                                                             {"[e", "PROBBEG"}, {"[f", "PRIPO"}, {"[g", "PRAGS"},  {"[h", "PRHGH"}};
        for (const auto& [box, column] : boxes)
            v.box(2, QString::fromLatin1(box), on(column));
        v.box(2, QStringLiteral("[i"), andere);
        v.text(QStringLiteral("3"), andere ? e.prAndere : QString());
    }
}

// Counts the present participants by group, sex and breed in one statement and writes the
// cells and the totals per sex. Without a layout the cells stay empty, so that no result-page
// value lands in a cover cell of the same name.
void setStatistics(Vars& v, DbConnection& db, const Event& e, Layout layout)
{
    const bool old = layout == Layout::Old;
    const int groups = old ? 13 : 11;
    // The array is sized for the old layout's 13 columns; statGroup uses the same start date and
    // so never returns more than the layout's last column.
    int count[13][2][2] = {};
    if (layout != Layout::None) {
        QSqlQuery q = execBound(db,
                                QStringLiteral("select m.PRSTUFE, h.SEX, h.RASS, count(*) from MELDERG m join HUND h on h.LFNR = m.HUNDID"
                                               " where m.VERANID = ? and m.ANWES = 'J' group by m.PRSTUFE, h.SEX, h.RASS"),
                                {e.id});
        // Each result row is one level, sex and breed combination with its count; several levels
        // can fall into the same group and add up.
        while (q.next()) {
            const int g = statGroup(TrimmedText(q.value(0)), e.start);
            const QString sex = TrimmedText(q.value(1));
            // Uncounted levels (-1) and any sex other than "R" or "H" are dropped; every breed
            // other than "DSH" counts as other.
            if (g < 0 || (sex != QLatin1String("R") && sex != QLatin1String("H")))
                continue;
            const int s = sex == QLatin1String("R") ? 0 : 1;
            const int b = TrimmedText(q.value(2)) == QLatin1String("DSH") ? 0 : 1;
            count[g][s][b] += q.value(3).toInt();
        }
    }
    // Rows: DSH male, DSH female, other male, other female.
    for (int g = 0; g < groups; ++g)
        for (int b = 0; b < 2; ++b)
            for (int s = 0; s < 2; ++s)
                v.text(statVar(old, b * 2 + s, g), countText(count[g][s][b]));
    // Rows 4 and 5 hold the per-sex totals over both breeds; e.g. 3 DSH and 2 other males in group
    // 0 give "5" in row 4, column 0.
    for (int s = 0; s < 2; ++s)
        for (int g = 0; g < groups; ++g)
            v.text(statVar(old, 4 + s, g), countText(count[g][s][0] + count[g][s][1]));
}

void setTimesAndHelpers(Vars& v, const Event& e)
{
    // Start and end of the three sections go to cells 44/45, 46/47 and 48/49.
    for (int i = 0; i < 3; ++i) {
        v.text(QString::number(44 + 2 * i), timeText(e.beg[i]));
        v.text(QString::number(45 + 2 * i), timeText(e.end[i]));
    }
    v.text(QStringLiteral("50"), e.faehrtenl);
    // Cells 51, 53 and 55 are always written empty.
    v.text(QStringLiteral("51"), QString());
    v.text(QStringLiteral("52"), e.versteckp);
    v.text(QStringLiteral("53"), QString());
    v.text(QStringLiteral("54"), e.schutzdh);
    v.text(QStringLiteral("55"), QString());
    // Every line-ending style splits the memo; its first four lines fill z1 to z4, and lines that
    // are missing give empty cells.
    const QStringList memo = e.memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < 4; ++i)
        v.text(QStringLiteral("z") + QString::number(i + 1), memo.value(i).trimmed());
}

void setPageHeader(Vars& v, const Event& e, int page)
{
    v.text(QStringLiteral("OG"), e.ogName);
    v.text(QStringLiteral("Seite"), QStringLiteral("Seite ") + QString::number(page));
    QString date = e.start.toString(kDate);
    // An end date after the start appends "-" and the end date; an unset or equal end shows the
    // start date only.
    if (e.ende.isValid() && e.ende > e.start)
        date += QLatin1Char('-') + e.ende.toString(kDate);
    v.text(QStringLiteral("Date"), date);
    v.text(QStringLiteral("Druck"), Clock::today().toString(kDate));
}

void setResultRow(Vars& v, const TRecInh& r, const QString& eigent, const QString& mitEig, const QString& hf)
{
    // FH levels keep a "0" in section A and in the total; other zero points print blank.
    const bool fh = r.sPrstufeRaw.contains(QLatin1String("FH"));
    auto zeroEmpty = [](const QString& p, bool keep) { return p == QLatin1String("0") && !keep ? QString() : p; };
    // A DI note replaces every points cell with "-".
    const bool di = r.sNote == QLatin1String("DI");
    v.text(QStringLiteral("n"), QString::number(r.iPlatz));
    v.text(QStringLiteral("r"), r.sRasse);
    v.text(QStringLiteral("a1"), cut(r.sHundName, 50));
    v.text(QStringLiteral("a2"), cut(eigent, 50));
    v.text(QStringLiteral("a3"), cut(mitEig, 50));
    v.text(QStringLiteral("a4"), cut(hf, 50));
    v.text(QStringLiteral("a5"), fitWidth(r.sZBNr, 120));
    // The chip number is shown, or the tattoo when the chip is blank.
    v.text(QStringLiteral("a6"), fitWidth(r.sChip.trimmed().isEmpty() ? r.sTato : r.sChip, 120));
    v.text(QStringLiteral("a7"), fitWidth(r.sAKZ, 115));
    v.text(QStringLiteral("a8"), fitWidth(r.sPrfSt, 120));
    v.text(QStringLiteral("a9"), r.sUnbef);
    v.text(QStringLiteral("c"), di ? QStringLiteral("-") : zeroEmpty(r.sPkteA, fh));
    v.text(QStringLiteral("d"), di ? QStringLiteral("-") : zeroEmpty(r.sPkteB, false));
    v.text(QStringLiteral("e"), di ? QStringLiteral("-") : zeroEmpty(r.sPkteC, false));
    // No total is printed for DI, EZ or UZ, nor for M except on FH levels.
    const bool noTotal = di || r.sNote == QLatin1String("EZ") || r.sNote == QLatin1String("UZ") || (r.sNote == QLatin1String("M") && !fh);
    v.text(QStringLiteral("g"), noTotal ? QStringLiteral("-") : zeroEmpty(r.sPkteGes, fh));
    v.text(QStringLiteral("f"), r.sTSB);
    v.text(QStringLiteral("h"), r.sNote);
    // The day stands in brackets after the points; a section without a day leaves no "()".
    auto day = [](const QString& d) {
        return d.trimmed().isEmpty() ? QString() : QStringLiteral("(") + d.trimmed() + QLatin1Char(')');
    };
    v.text(QStringLiteral("k"), day(r.sTagA));
    v.text(QStringLiteral("l"), day(r.sTagB));
    v.text(QStringLiteral("m"), day(r.sTagC));
    // bBest 2 means passed and also shows the level in i; 1 means not passed; any other value
    // leaves both cells blank.
    v.text(QStringLiteral("i"), r.bBest == 2 ? r.sPrfSt : QString());
    v.text(QStringLiteral("j"), r.bBest == 2 ? QStringLiteral("bestanden") : r.bBest == 1 ? QStringLiteral("nicht bestanden") : QString());
    // A failure code gets " *", which points to the footer key.
    v.text(QStringLiteral("x"), r.sAusf.isEmpty() ? QString() : r.sAusf + QStringLiteral(" *"));
}

int presentCount(DbConnection& db, int id)
{
    // Counts the present participants (ANWES = 'J'); BWListe passes this count as the number of
    // extra pages.
    QSqlQuery q = execBound(db, QStringLiteral("select count(*) \"ANZ\" from MELDERG where VERANID = ? and ANWES = 'J'"), {id});
    return q.next() ? q.value(0).toInt() : 0;
}

bool hasRegistrations(DbConnection& db, int id, const QString& table)
{
    // The table name becomes part of the statement text; only the id is bound.
    QSqlQuery q = execBound(db, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where VERANID = ?"), {id});
    return q.next() && q.value(0).toInt() > 0;
}

// Shows the filled template (and its result pages); the first variable that could not be set
// stops the list before.
QString preview(TPrintForm& f, const Vars& v, const QString& part)
{
    if (!v.ok)
        return QStringLiteral("Formularvariablen konnten nicht gesetzt werden");
    // An empty string means success; after the preview the selection is moved back to the start.
    const bool shown = f.FormularPreView(false, false, false, 0, part);
    f.TX.setSelStart(0);
    return shown ? QString() : QStringLiteral("Die Liste wurde nicht erzeugt.");
}

// A list of one template without extra pages.
QString startSingle(TPrintForm& f, const Event& e, const QString& templ)
{
    if (!e.found)
        return QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen");
    // Extra pages and footer are cleared because the form is shared and BWListe may have set them
    // for an earlier list.
    f.SetAddPages(0);
    f.SetAddFooter(QString());
    if (!f.SetFormular(templ))
        return QStringLiteral("Vorlage ") + templ + QStringLiteral(" nicht gefunden");
    return QString();
}

QString BWListe(TPrintForm& f, DbConnection& db, int id, bool bAlleSeiten)
{
    const Event e = readEvent(db, id);
    if (!e.found)
        return QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen");
    if (!hasRegistrations(db, id, QStringLiteral("MELDERG")))
        return QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen");
    // Only the full list asks for extra pages and the footer; the cover-only variant passes 0 and
    // no footer.
    const int n = bAlleSeiten ? presentCount(db, id) : 0;
    f.SetAddPages(n);
    f.SetAddFooter(bAlleSeiten ? failureFooter() : QString());
    const QString cover = coverTemplate(e.start);
    // The cover template is chosen by date, while the variables written into it follow the layout
    // from layoutOf.
    if (!f.SetFormular(cover))
        return QStringLiteral("Vorlage ") + cover + QStringLiteral(" nicht gefunden");
    const Layout layout = layoutOf(e.start);
    Vars v{f};
    v.text(QStringLiteral("Druck"), Clock::today().toString(kDate));
    v.text(QStringLiteral("0"), e.typText);
    setOrganiser(v, e);
    setLevelBoxes(v, e, layout);
    setEventAndPeople(v, db, e);
    setStatistics(v, db, e, layout);
    setTimesAndHelpers(v, e);
    // Cover variables are checked before any result rows are read, so a failing template stops
    // early.
    if (!v.ok)
        return QStringLiteral("Formularvariablen konnten nicht gesetzt werden");
    const QString part = pagePart(e.start);
    if (n > 0) {
        People people(db);
        // running numbers the rows across all levels, not per level, and also serves as each row's
        // place number.
        int running = 0;
        setPageHeader(v, e, 2);
        for (const QString& level : levelsInOrder(db, id, true)) {
            BoundSql s;
            s.add(QStringLiteral("select ") + rowColumns() + rowTables() + QStringLiteral(" where (m.VERANID = ?) and m.ANWES = 'J'"), {id});
            // "RH" takes every level starting with RH in one query; any other level is matched
            // exactly as a bound value.
            if (level == QLatin1String("RH"))
                s.add(QStringLiteral(" and (SUBSTRING(m.PRSTUFE FROM 1 FOR 2) = 'RH')"));
            else
                s.add(QStringLiteral(" and (m.PRSTUFE = ?)"), {level});
            // Within a level, higher BESTAND values come first, then place sort and catalogue
            // number.
            s.add(QStringLiteral(" order by m.BESTAND desc, m.PLATZSORT, m.KATNR"));
            QSqlQuery q = execBound(db, s);
            while (q.next() && v.ok) {
                TRecInh r = readRec(q, people);
                r.iPlatz = ++running;
                // Nine rows fit a page: rows 1–9 use the page-2 header set before the loop, row 10
                // sets page 3, row 19 page 4.
                if (running > 1 && (running - 1) % 9 == 0)
                    setPageHeader(v, e, 2 + (running - 1) / 9);
                setResultRow(v, r, people.withTown(r.eigentId), people.withTown(r.mitEigId), people.withTown(r.hfId));
            }
        }
        // The row loop stops at the first variable that fails, and that failure is reported here.
        if (!v.ok)
            return QStringLiteral("Formularvariablen konnten nicht gesetzt werden");
    }
    return preview(f, v, part);
}

// Name with title, local group, membership number, street, postcode and town of a handler.
struct HandlerData {
    QString name, og, mtnr, strasse, plzOrt;
};
HandlerData handlerData(People& people, const QVariant& key)
{
    const Person& p = people.get(key);
    // A title goes before the name when present; postcode and town are trimmed so that a missing
    // part leaves no stray space.
    return {(p.titel.isEmpty() ? p.name : p.titel + QLatin1Char(' ') + p.name), p.og, p.mtnr, p.strasse, (p.plz + QLatin1Char(' ') + p.ort).trimmed()};
}

QString SKBWListe(TPrintForm& f, DbConnection& db, int id)
{
    const Event e = readEvent(db, id);
    const QString refused = startSingle(f, e, QStringLiteral("BEWLISTE_SK"));
    if (!refused.isEmpty())
        return refused;
    Vars v{f};
    v.text(QStringLiteral("0"), e.typText);
    setOrganiser(v, e);
    setEventAndPeople(v, db, e);
    People people(db);
    QString text;
    int running = 0;
    QSqlQuery q = execBound(db,
                            QStringLiteral("select m.HFUEHRID, m.JUGENDL, m.BESTAND from SACHKUNDE m where (m.VERANID = ?) and m.ANWES = 'J'"
                                           " order by m.BESTAND desc, m.SKID"),
                            {id});
    while (q.next()) {
        const HandlerData h = handlerData(people, q.value(0));
        // A null BESTAND counts as 0 and leaves the result column blank; 2 prints "Ja", 1 "Nein".
        const int best = q.value(2).isNull() ? 0 : q.value(2).toInt();
        // Each handler takes two tab-separated lines plus a blank line; the second line holds the
        // local group and the street.
        text += QString::number(++running) + QLatin1Char('\t') + h.name + (q.value(1).toInt() == 1 ? QStringLiteral("(J)") : QString())
                + QLatin1Char('\t') + h.mtnr + QLatin1Char('\t') + h.plzOrt + QLatin1Char('\t')
                + (best == 2 ? QStringLiteral("Ja") : best == 1 ? QStringLiteral("Nein") : QString());
        // An empty local group gets an extra tab so that the street stays in its column.
        text += QStringLiteral("\r\n\t") + h.og + (h.og.isEmpty() ? QStringLiteral("\t\t") : QStringLiteral("\t")) + QLatin1Char('\t') + h.strasse
                + QStringLiteral("\r\n\r\n");
    }
    v.text(QStringLiteral("12"), text);
    return preview(f, v, QString());
}

QString SKTeilnehmerListe(TPrintForm& f, DbConnection& db, int id)
{
    const Event e = readEvent(db, id);
    const QString refused = startSingle(f, e, QStringLiteral("Teilnehmerliste_SK"));
    if (!refused.isEmpty())
        return refused;
    Vars v{f};
    v.text(QStringLiteral("0a"), header0a(e, true));
    v.text(QStringLiteral("0d"), header0d(e));
    v.text(QStringLiteral("0b"), e.ogName);
    People people(db);
    QString text;
    int running = 0;
    // Only theory entries whose handler has a matching address row are listed, in SKID order.
    QSqlQuery q = execBound(db,
                            QStringLiteral("select m.HFUEHRID, m.JUGENDL from SACHKUNDE m join ADR a on a.ADNR = m.HFUEHRID"
                                           " where (m.VERANID = ?) and (m.PRSTUFE = 'SK-Theorie') order by m.SKID"),
                            {id});
    while (q.next()) {
        const Person& p = people.get(q.value(0));
        text += QString::number(++running) + QLatin1Char('\t') + p.name + (q.value(1).toInt() == 1 ? QStringLiteral(" (J)") : QString())
                + QLatin1Char('\t') + p.mtnr + QLatin1Char('\t') + (p.plz + QLatin1Char(' ') + p.ort).trimmed() + QStringLiteral("\tSK-Theorie\r\n");
        // A local group shorter than two characters is left out, and three tabs keep the columns
        // aligned.
        text += (p.og.size() < 2 ? QStringLiteral("\t\t\t") : QLatin1Char('\t') + p.og + QLatin1Char('\t')) + QStringLiteral("\t\r\n");
    }
    v.text(QStringLiteral("1"), text);
    return preview(f, v, QString());
}

} // namespace

void RegisterEvaluationLists(DocumentRegistry& registry)
{
    // Both evaluation lists need a trial with registrations, the SK lists only a trial; BWListen
    // is the full list, BWListe1 the cover with statistics only.
    const unsigned need = NeedTrial | NeedRegistrations;
    registry.add({QStringLiteral("BWListen"), QStringLiteral("Bewertungsliste"), need,
                  [](TPrintForm& f, const DocumentRequest& r) { return BWListe(f, *r.db, r.trialId, true); }});
    registry.add({QStringLiteral("BWListe1"), QStringLiteral("Deckblatt BWL (Statistik)"), need,
                  [](TPrintForm& f, const DocumentRequest& r) { return BWListe(f, *r.db, r.trialId, false); }});
    registry.add({QStringLiteral("SKBWListe"), QStringLiteral("Bewertungsliste Sachkunde"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return SKBWListe(f, *r.db, r.trialId); }});
    registry.add({QStringLiteral("SKTeilnehmerListe"), QStringLiteral("Meldeliste Sachkunden"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return SKTeilnehmerListe(f, *r.db, r.trialId); }});
}
