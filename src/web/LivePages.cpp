/*
 * Builds the live result pages as UTF-8 HTML bytes: an index of trials and shows around a given
 * day, one page per trial with results by level, one per show with results by class, and fixed
 * not-found and unavailable pages. Each page function reads the DbConnection through bound
 * statements, builds its body from fixed markup and esc()'d database text, and hands it to page(),
 * which wraps it in one document with inline styles and a 30-second reload. Trial data comes
 * through TrialListData (event header, people lookup, row columns and reading); show data comes
 * straight from the SCHAU tables. No function here writes to the database.
 */
#include "web/LivePages.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/lists/TrialListData.h"

#include <QSqlQuery>
#include <QStringList>

namespace LivePages {
namespace {

const QString kDate = QStringLiteral("dd.MM.yyyy");

// Every database text goes through here before it enters the HTML. Qt's escaping turns <, >, & and
// double quotes into entities, so a dog or place name cannot open a tag.
QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

// Phones at the ring: one column, large enough to read in the sun, a table that scrolls
// sideways instead of shrinking. The page reloads itself; nothing else runs in it.
QByteArray page(const QString& title, const QString& body)
{
    // Only the title is escaped here. Callers must pass a body that is already built from esc()
    // and fixed markup. The style block is inline, and the server's content policy allows inline
    // styles and nothing else.
    const QString html = QStringLiteral(
                             "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                             "<meta http-equiv=\"refresh\" content=\"30\"><title>")
                         + esc(title)
                         + QStringLiteral(
                             "</title><style>"
                             "body{font-family:sans-serif;margin:0;padding:8px;font-size:16px;color:#111;background:#fff}"
                             "h1{font-size:20px;margin:4px 0 8px}h2{font-size:18px;margin:16px 0 4px}"
                             "p{margin:4px 0}.klein{color:#555;font-size:14px}"
                             ".tab{overflow-x:auto}table{border-collapse:collapse;width:100%}"
                             "th,td{border-bottom:1px solid #ccc;padding:4px 3px;text-align:left;vertical-align:top}"
                             "th{background:#eee;font-size:13px}b{font-weight:600}.hf{color:#444;font-size:14px}td.z{text-align:right;white-space:nowrap}"
                             "ul{padding-left:18px}li{margin:8px 0}a{color:#0645ad}"
                             "</style></head><body>")
                         + body + QStringLiteral("<p class=\"klein\">Stand: wird alle 30 Sekunden neu geladen.</p></body></html>\n");
    // Encoded as UTF-8 to match both the charset meta tag and the server's Content-Type header.
    return html.toUtf8();
}

QString dates(const QDate& start, const QDate& end)
{
    QString d = start.toString(kDate);
    // A one-day event, or one without a valid end date, shows only its start. Otherwise it shows
    // start – end with an en dash between them.
    if (end.isValid() && end != start)
        d += QStringLiteral(" – ") + end.toString(kDate);
    return d;
}

QString personName(TrialListData::People& people, int id)
{
    // Trimmed, so padded names compare equal in judges() and blank ones count as empty.
    return people.get(id).name.trimmed();
}

QString judges(TrialListData::People& people, std::initializer_list<int> ids)
{
    QStringList names;
    for (int id : ids) {
        const QString n = personName(people, id);
        // Empty names are skipped, and a judge entered in two slots appears only once. Judges X, X
        // and Y with an empty fourth slot give "X, Y", in slot order.
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    }
    return names.join(QStringLiteral(", "));
}

QString cell(const QString& text, bool number = false)
{
    // number: a right-aligned, non-wrapping cell (class z), used for catalog numbers, points and
    // places.
    return (number ? QStringLiteral("<td class=\"z\">") : QStringLiteral("<td>")) + esc(text) + QStringLiteral("</td>");
}

// The dog and, below it, who handled it: one column leaves the results readable on a phone.
QString dogCell(const QString& dog, const QString& handler)
{
    // The handler line is left out entirely when the handler is empty, so no blank second line
    // appears.
    return QStringLiteral("<td><b>") + esc(dog) + QStringLiteral("</b>")
           + (handler.isEmpty() ? QString() : QStringLiteral("<br><span class=\"hf\">") + esc(handler) + QStringLiteral("</span>"))
           + QStringLiteral("</td>");
}

bool ranked(const TrialListData::TRecInh& r)
{
    // Disqualified, excused, broken off or failed dogs have no place.
    static const QStringList noPlace = {QStringLiteral("DI"), QStringLiteral("EZ"), QStringLiteral("UZ")};
    // A dog gets a place only when it has a total, a note not in the list, and a bBest other than
    // 1, which trial() shows as "nicht bestanden".
    return !r.sPkteGes.isEmpty() && !noPlace.contains(r.sNote) && r.bBest != 1;
}

} // namespace

QByteArray index(DbConnection& db, const QDate& today)
{
    // The window is 61 days: from today minus 30 through today plus 30, both days included.
    const QDate from = today.addDays(-30);
    const QDate to = today.addDays(30);
    struct Item {
        QDate start;
        QString html;
    };
    QList<Item> items;
    {
        // Selects events that overlap the window: begun by its last day and not ended before its
        // first. An event without ENDE counts as lasting only its start day.
        QSqlQuery q = execBound(db,
                                QStringLiteral("select VERANSTID from VERANST where \"START\" <= ? and coalesce(ENDE, \"START\") >= ?"
                                               " order by \"START\", VERANSTID"),
                                {to, from});
        // All ids are read to the end before readEvent runs its own statements on the same
        // connection.
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        for (int id : ids) {
            const TrialListData::Event e = TrialListData::readEvent(db, id);
            items << Item{e.start, QStringLiteral("<li><a href=\"/pruefung/") + QString::number(id) + QStringLiteral("\">")
                                       + esc(TrialListData::header0a(e) + QStringLiteral(" ") + e.ogName) + QStringLiteral("</a><br>")
                                       + esc(dates(e.start, e.ende)) + QStringLiteral("</li>")};
        }
    }
    {
        // Shows use the same overlap rule as trials.
        QSqlQuery q = execBound(db,
                                QStringLiteral("select VERANSTID, VERANBEZ, OGNAME, \"START\", ENDE from SCHAU"
                                               " where \"START\" <= ? and coalesce(ENDE, \"START\") >= ? order by \"START\", VERANSTID"),
                                {to, from});
        while (q.next()) {
            // A show without its own name is titled "Zuchtschau" followed by the group name.
            const QString title = TrimmedText(q.value(1)).isEmpty() ? QStringLiteral("Zuchtschau ") + TrimmedText(q.value(2))
                                                                    : TrimmedText(q.value(1));
            items << Item{q.value(3).toDate(), QStringLiteral("<li><a href=\"/schau/") + QString::number(q.value(0).toInt())
                                                   + QStringLiteral("\">") + esc(title) + QStringLiteral("</a><br>")
                                                   + esc(dates(q.value(3).toDate(), q.value(4).toDate())) + QStringLiteral("</li>")};
        }
    }
    // stable_sort compares start dates only, so events with equal starts keep their appended
    // order. On one day, trials come before shows, and each group stays in id order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    QString body = QStringLiteral("<h1>Ergebnisse</h1><p class=\"klein\">Veranstaltungen vom ") + from.toString(kDate)
                   + QStringLiteral(" bis ") + to.toString(kDate) + QStringLiteral("</p>");
    // An empty window still gives a full page, with a sentence instead of the list.
    if (items.isEmpty()) {
        body += QStringLiteral("<p>In dieser Zeit gibt es keine Veranstaltung.</p>");
    } else {
        body += QStringLiteral("<ul>");
        for (const Item& i : items)
            body += i.html;
        body += QStringLiteral("</ul>");
    }
    return page(QStringLiteral("Ergebnisse"), body);
}

std::optional<QByteArray> trial(DbConnection& db, int id)
{
    using namespace TrialListData;
    const Event e = readEvent(db, id);
    // An unknown id gives nothing, and the server turns that into the not-found page.
    if (!e.found)
        return std::nullopt;
    People people(db);
    // The same text the index uses for this event's link.
    const QString title = header0a(e) + QStringLiteral(" ") + e.ogName;
    QString body = QStringLiteral("<p><a href=\"/\">Alle Veranstaltungen</a></p><h1>") + esc(title) + QStringLiteral("</h1><p>")
                   + esc(dates(e.start, e.ende)) + (e.verort.isEmpty() ? QString() : QStringLiteral(", ") + esc(e.verort))
                   + QStringLiteral("</p>");
    // Judges are listed in slot order A, B, C, then the additional one.
    const QString judgeNames = judges(people, {e.richterA, e.richterB, e.richterC, e.richterZus});
    if (!judgeNames.isEmpty())
        body += QStringLiteral("<p>Richter: ") + esc(judgeNames) + QStringLiteral("</p>");
    const QStringList levels = levelsInOrder(db, id, true);
    // Without any level, no table is built; the page then only says that no one is marked present.
    if (levels.isEmpty())
        body += QStringLiteral("<p>Noch keine Teilnehmer als anwesend eingetragen.</p>");
    for (const QString& level : levels) {
        // Whether a level is pass/fail depends on the event's start date as well as the level
        // itself. It switches the last columns from note and place to a single result column.
        const bool passFail = isPassFailLevel(level, e.start);
        // Only present entries are read, in PLATZSORT order. The place counting below compares
        // each total with the previous ranked one, so equal totals share a place only when this
        // order puts them next to each other.
        QSqlQuery q = execBound(db,
                                QStringLiteral("select ") + rowColumns() + rowTables()
                                    + QStringLiteral(" where (m.VERANID = ?) and (m.ANWES = 'J') and (m.PRSTUFE = ?)"
                                                     " order by m.PLATZSORT, m.KATNR, m.HUNDID"),
                                {id, level});
        QList<TRecInh> rows;
        while (q.next())
            rows << readRec(q, people);
        body += QStringLiteral("<h2>") + esc(level) + QStringLiteral("</h2><div class=\"tab\"><table><tr><th>Kat.</th><th>Hund / Hundeführer/in</th>"
                                                                      "<th>A</th><th>B</th><th>C</th><th>Ges.</th>")
                + (passFail ? QStringLiteral("<th>Ergebnis</th>") : QStringLiteral("<th>Note</th><th>Pl.</th>")) + QStringLiteral("</tr>");
        // Competition ranking: seen counts the ranked dogs, and place jumps to seen whenever the
        // total changes. Totals 95, 95, 90 give places 1, 1, 3. Totals are compared as text, and
        // unranked rows get no place and change neither counter.
        int place = 0, seen = 0;
        QString lastTotal;
        for (const TRecInh& r : rows) {
            QString platz;
            if (!passFail && ranked(r)) {
                ++seen;
                if (r.sPkteGes != lastTotal)
                    place = seen;
                lastTotal = r.sPkteGes;
                platz = QString::number(place);
            }
            // bBest 2 shows as passed and 1 as failed; any other value leaves the cell empty.
            const QString result = r.bBest == 2 ? QStringLiteral("bestanden") : r.bBest == 1 ? QStringLiteral("nicht bestanden") : QString();
            // A catalog number of 0 or less shows as an empty cell.
            body += QStringLiteral("<tr>") + cell(r.iKatNr > 0 ? QString::number(r.iKatNr) : QString(), true) + dogCell(r.sHundName, r.sHFuehrer) + cell(r.sPkteA, true) + cell(r.sPkteB, true) + cell(r.sPkteC, true) + cell(r.sPkteGes, true)
                    + (passFail ? cell(result) : cell(r.sNote) + cell(platz, true)) + QStringLiteral("</tr>");
        }
        body += QStringLiteral("</table></div>");
    }
    return page(title, body);
}

std::optional<QByteArray> show(DbConnection& db, int id)
{
    // No SCHAU row for the id gives nothing, which becomes the not-found page.
    QSqlQuery head = execBound(db, QStringLiteral("select VERANBEZ, OGNAME, \"START\", ENDE, VERORT from SCHAU where VERANSTID = ?"), {id});
    if (!head.next())
        return std::nullopt;
    // Same title rule as the index: the show's own name, or "Zuchtschau" with the group name.
    const QString title = TrimmedText(head.value(0)).isEmpty() ? QStringLiteral("Zuchtschau ") + TrimmedText(head.value(1))
                                                               : TrimmedText(head.value(0));
    const QString place = TrimmedText(head.value(4));
    QString body = QStringLiteral("<p><a href=\"/\">Alle Veranstaltungen</a></p><h1>") + esc(title) + QStringLiteral("</h1><p>")
                   + esc(dates(head.value(2).toDate(), head.value(3).toDate())) + (place.isEmpty() ? QString() : QStringLiteral(", ") + esc(place))
                   + QStringLiteral("</p>");
    TrialListData::People people(db);
    // Classes in the order the show's catalog has them (by their sort rule), then by name.
    QSqlQuery cq = execBound(db,
                             QStringLiteral("select m.KLASSE, min(v.TEXT) from SCHAUMELD m left join KLASSENBEZ b on b.KLASSE = m.KLASSE"
                                            " left join VPLAUS v on v.KLASSE = b.VPLAUSTEXT and v.KEYS = 'sort' and v.TYP in ('S', 'V')"
                                            " where m.VERANID = ? and m.ANWES = 'J' group by m.KLASSE order by 2, 1"),
                             {id});
    // Classes without a sort rule still appear, because both joins are left joins. min() picks one
    // sort text per class.
    QStringList classes;
    while (cq.next())
        classes << TrimmedText(cq.value(0));
    if (classes.isEmpty())
        body += QStringLiteral("<p>Noch keine Teilnehmer als anwesend eingetragen.</p>");
    for (const QString& klasse : classes) {
        body += QStringLiteral("<h2>") + esc(klasse) + QStringLiteral("</h2>");
        // When a class has several judge rows, the highest RICHTERID is taken.
        const QVariant judge = scalarBound(db, QStringLiteral("select first 1 RICHTERID from SCHAUKLASSE where VPLAUSTEXT = ? and VERANID = ?"
                                                              " order by RICHTERID desc"),
                                           {klasse, id});
        // With no judge row, or an empty name, the judge line is left out.
        const QString judgeName = judge.isNull() ? QString() : personName(people, judge.toInt());
        if (!judgeName.isEmpty())
            body += QStringLiteral("<p>Richter: ") + esc(judgeName) + QStringLiteral("</p>");
        body += QStringLiteral("<div class=\"tab\"><table><tr><th>Kat.</th><th>Hund / Hundeführer/in</th><th>Note</th><th>Pl.</th></tr>");
        // Placed dogs come first, by place; the unplaced follow by catalog number and dog id. A
        // place of 0 or less shows as an empty cell.
        QSqlQuery q = execBound(db,
                                QStringLiteral("select m.KATNR, h.NAME, m.HFUEHRID, m.NOTE, m.PLATZ from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID"
                                               " where m.VERANID = ? and m.KLASSE = ? and m.ANWES = 'J'"
                                               " order by case when m.PLATZ > 0 then 0 else 1 end, m.PLATZ, m.KATNR, m.HUNDID"),
                                {id, klasse});
        while (q.next()) {
            const int kat = q.value(0).toInt();
            const int platz = q.value(4).toInt();
            body += QStringLiteral("<tr>") + cell(kat > 0 ? QString::number(kat) : QString(), true) + dogCell(TrimmedText(q.value(1)), personName(people, q.value(2).toInt()))
                    + cell(TrimmedText(q.value(3)))
                    + cell(platz > 0 ? QString::number(platz) : QString(), true) + QStringLiteral("</tr>");
        }
        body += QStringLiteral("</table></div>");
    }
    return page(title, body);
}

QByteArray notFound()
{
    return page(QStringLiteral("Nicht gefunden"),
                QStringLiteral("<h1>Nicht gefunden</h1><p>Diese Seite gibt es nicht.</p><p><a href=\"/\">Alle Veranstaltungen</a></p>"));
}

// The server sends this page with status 503 when a read throws. The page's own reload then tries
// again.
QByteArray unavailable()
{
    return page(QStringLiteral("Nicht erreichbar"),
                QStringLiteral("<h1>Gerade nicht erreichbar</h1><p>Die Ergebnisse können im Moment nicht gelesen werden. "
                               "Die Seite versucht es in 30 Sekunden wieder.</p>"));
}

} // namespace LivePages
