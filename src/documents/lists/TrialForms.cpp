/*
 * Prints the trial forms: the time plan with or without dogs, the endurance-test sheet and the
 * trial leader's declaration. Each builder first loads the trial's head row into a TrialHead and
 * reports an unknown trial id as text. Time plans go through RunList with a header callback, while
 * fill-in forms set numbered template variables and then preview. ZeitplanListe writes either the
 * general slot table or one entry per present dog. When a dog has no day or time yet, it uses the
 * slot of the dog's lot number. Builders return an empty string on success.
 */
#include "documents/lists/TrialForms.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/ListText.h"
#include "masterdata/AddressServices.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "rules/KatNrFormat.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// richter holds up to four judge address keys from the trial row, each zero when unset.
struct TrialHead {
    QDate start, ende;
    QString veranstalter, art, ogName, ort;
    int leiter = 0;
    int richter[4] = {0, 0, 0, 0};
};

// Returns false when no trial has the id; the fields of t then keep their defaults.
bool loadTrial(DbConnection& db, int id, TrialHead& t)
{
    QSqlQuery q = execBound(db,
                            QStringLiteral("select v.\"START\", v.ENDE, v.VERANSTALTER, a.BEZ, v.OGNAME, v.VERORT, v.VERLEITER,"
                                           " v.RICHTERA, v.RICHTERB, v.RICHTERC, v.RICHTERZUS"
                                           " from VERANST v left join VERART a on a.VERARTID = v.VERART where v.VERANSTID = ?"),
                            {id});
    if (!q.next())
        return false;
    t.start = q.value(0).toDate();
    t.ende = q.value(1).toDate();
    t.veranstalter = TrimmedText(q.value(2));
    t.art = TrimmedText(q.value(3));
    t.ogName = TrimmedText(q.value(4));
    t.ort = TrimmedText(q.value(5));
    t.leiter = q.value(6).toInt();
    for (int i = 0; i < 4; ++i)
        t.richter[i] = q.value(7 + i).toInt();
    return true;
}

QString noTrial(int id)
{
    return QStringLiteral("Die Prüfung ") + QString::number(id) + QStringLiteral(" gibt es nicht.");
}

// A non-positive key gives an empty name without a lookup.
QString nameOf(DbConnection& db, int key)
{
    return key > 0 ? GetADRDaten(db, key).name : QString();
}

// Headless there is no start-up that read the catalog-number format; take it from the settings.
void ensureKatNrFormat()
{
    // Initiates only when no format is active yet, so a format set earlier is kept.
    if (KatNr::activeFormat() == 0)
        KatNr::Initiate(Settings());
}

void timePlanHeadings(TPrintForm& f, bool mitHund)
{
    if (mitHund) {
        f.WriteLn(QStringLiteral("Kat-Nr.\tLos-Nr.\tName Hund\tTäto-Nr./\t            Abteilung"), -1, -1, 8, false);
        f.WriteLn(QStringLiteral("\t\tHundeführer/in\tChip-Nr.\tA\tB\tC"), -1, -1, 8, false);
    } else {
        f.WriteLn(QStringLiteral("Kat-Nr.\tLos-Nr.\t\t\t            Abteilung"), -1, -1, 8, false);
        f.WriteLn(QStringLiteral("\t\t\t\tA\tB\tC"), -1, -1, 8, false);
    }
    f.WriteLn(QString(), -1, -1, 2, false);
    f.WriteSepLn(f.TX.TextLength() - 1, 2, 8, false);
}

} // namespace

QString ZeitplanPart(const QVariant& day, const QVariant& time)
{
    // The time is cut to five characters, so "08:30:00" becomes "08:30". Without a day, two blanks
    // take its place to keep the column.
    const QString t = TrimmedText(time).left(5);
    if (day.isNull() || TrimmedText(day).isEmpty())
        return QStringLiteral("\t  ") + t;
    return QStringLiteral("\t") + TrimmedText(day) + QStringLiteral(" ") + t;
}

bool ZeitplanListe(TPrintForm& f, DbConnection& db, int trialId, bool bMitHund, bool bSortKatalognr)
{
    ensureKatNrFormat();
    ListPager pager(f);
    pager.setHeading([&] { timePlanHeadings(f, bMitHund); });
    // Without dogs, the slot table is printed as it is, ordered by slot id and not filtered by
    // trial.
    if (!bMitHund) {
        QSqlQuery q = db.exec(QStringLiteral("select POSID,POS1TAG,POS1ZEIT,POS2TAG,POS2ZEIT,POS3TAG,POS3ZEIT from TAGPOS order by POSID"));
        while (q.next()) {
            pager.entry([&] {
                f.WriteLn(QString(), -1, -1, 2, false);
                QString line = QStringLiteral("\t") + QString::number(q.value(0).toInt()) + QStringLiteral("\t\t");
                for (int p = 0; p < 3; ++p) {
                    const QVariant day = q.value(1 + 2 * p);
                    const QVariant time = q.value(2 + 2 * p);
                    // A missing day or time keeps its column with blanks, so later slots stay
                    // aligned.
                    line += day.isNull() ? QStringLiteral("\t ") : QStringLiteral("\t") + TrimmedText(day);
                    line += time.isNull() ? QStringLiteral("  ") : QStringLiteral(" ") + TrimmedText(time);
                }
                f.WriteLn(line, -1, -1, 8, false);
                f.WriteLn(QString(), -1, -1, 4, false);
                f.WriteSepLn(f.TX.TextLength() - 1, 4, 8, false);
            });
        }
        pager.endBlock();
        return true;
    }
    // Only present registrations of the trial are read. The sort flag decides whether the catalog
    // number or the lot number leads.
    QSqlQuery q = execBound(db,
                            QStringLiteral("select m.KATNR, m.LOSNR, h.NAME, h.TATO, h.CHIP, m.TAGA, m.ZEITA, m.TAGB, m.ZEITB, m.TAGC, m.ZEITC,"
                                           " m.HFUEHRID from MELDERG m, VERANST v, HUND h where (m.VERANID = ?) and m.ANWES = 'J'"
                                           " and (m.VERANID = v.VERANSTID) and (m.HUNDID = h.LFNR)")
                                + (bSortKatalognr ? QStringLiteral(" order by m.KATNR, m.LOSNR") : QStringLiteral(" order by m.LOSNR, m.KATNR")),
                            {trialId});
    while (q.next()) {
        // Registrations without a catalog number, whether null or zero, are left out.
        if (q.value(0).isNull() || q.value(0).toInt() == 0)
            continue;
        pager.entry([&] {
            f.WriteLn(QString(), -1, -1, 2, false);
            const QString lead = FormatKatNr(q.value(0).toInt()) + QStringLiteral("\t")
                + (q.value(1).isNull() ? QString() : QString::number(q.value(1).toInt())) + QStringLiteral("\t");
            const QString name = TrimmedText(q.value(2));
            QString line = lead + name + QStringLiteral("\t") + TrimmedText(q.value(3));
            // There are six values: a day and a time for each of the three sections A, B and C.
            QVariant parts[6];
            for (int p = 0; p < 3; ++p) {
                parts[2 * p] = q.value(5 + 2 * p);
                // Times are formatted as HH:mm before printing.
                parts[2 * p + 1] = q.value(6 + 2 * p).isNull()
                    ? QVariant()
                    : QVariant(q.value(6 + 2 * p).toTime().toString(QStringLiteral("HH:mm")));
            }
            // Before the trial no dog has a day or time of its own yet: a start list is printed
            // for the slot its lot number has in the time plan.
            if (std::all_of(
                    std::begin(parts), std::end(parts), [](const QVariant& v) { return TrimmedText(v).isEmpty(); })
                && !q.value(1).isNull()) {
                QSqlQuery slot = execBound(db,
                    QStringLiteral(
                        "select POS1TAG, POS1ZEIT, POS2TAG, POS2ZEIT, POS3TAG, POS3ZEIT from TAGPOS where POSID = ?"),
                    { q.value(1).toInt() });
                // When the lot number has no slot row, the blank values stay.
                if (slot.next())
                    for (int k = 0; k < 6; ++k)
                        parts[k] = slot.value(k);
            }
            for (int p = 0; p < 3; ++p)
                line += ZeitplanPart(parts[2 * p], parts[2 * p + 1]);
            f.WriteLn(line, int(lead.size()) + 1, int(name.size()), 8, true);
            // The second line holds the handler's name and the chip number.
            f.WriteLn(QStringLiteral("\t\t") + nameOf(db, q.value(11).toInt()) + QStringLiteral("\t")
                    + TrimmedText(q.value(4)),
                -1, -1, 8, false);
            f.WriteLn(QString(), -1, -1, 4, false);
            f.WriteSepLn(f.TX.TextLength() - 1, 4, 8, false);
        });
    }
    pager.endBlock();
    return true;
}

QString ErklaerungRichter(const QStringList& judges)
{
    // Blank entries are dropped and names are trimmed, so {" A ", "", "B"} gives "A, B".
    QStringList names;
    for (const QString& j : judges)
        if (!j.trimmed().isEmpty())
            names << j.trimmed();
    QString text = names.join(QStringLiteral(", "));
    if (text.endsWith(QStringLiteral(", ")))
        text.remove(text.size() - 2, 1);
    return text;
}

QString AusdauerVorlage(int participants)
{
    // The participant count is clamped to 0..8, so 12 gives "Ausdauerpruefung_Teiln8".
    return QStringLiteral("Ausdauerpruefung_Teiln") + QString::number(qBound(0, participants, 8));
}

namespace {

// The header variables of the trial lists: organiser prefix and kind, dates, local group.
bool listHeader(TPrintForm& f, const TrialHead& t, bool ohneHunde)
{
    // OG organisers get "OG-", while LG organisers and any list without dogs get "LG-". Other
    // organisers get no prefix.
    QString prefix;
    if (t.veranstalter == QLatin1String("OG"))
        prefix = QStringLiteral("OG-");
    else if (t.veranstalter == QLatin1String("LG") || ohneHunde)
        prefix = QStringLiteral("LG-");
    // Stops at the first variable that cannot be set and returns false.
    return f.SetFormularVar(1, QStringLiteral("0a"), prefix + t.art) && f.SetFormularVar(1, QStringLiteral("0d"), DateSpan(t.start, t.ende, QStringLiteral("-")))
           && f.SetFormularVar(1, QStringLiteral("0b"), t.ogName);
}

QString zeitplan(TPrintForm& form, const DocumentRequest& request, bool mitHund, bool byKat, int kind)
{
    TrialHead t;
    if (!loadTrial(*request.db, request.trialId, t))
        return noTrial(request.trialId);
    DbConnection* db = request.db;
    const int id = request.trialId;
    return RunList(
        form, QStringLiteral("ZeitPlanListe_Pruef"), kind,
        [db, id, mitHund, byKat](TPrintForm& f) { return ZeitplanListe(f, *db, id, mitHund, byKat); },
        [&t, mitHund](TPrintForm& f) { return listHeader(f, t, !mitHund); });
}

// The registrations of the endurance-test sheet: those chosen by key, else those of the level
// asked for, else every registration of an endurance level.
QList<int> ausdauerMeldungen(DbConnection& db, const DocumentRequest& request)
{
    // A key list such as "12, x, 7" keeps only positive keys that exist in this trial. If none
    // survive, the list is empty and no level fallback applies.
    QList<int> keys;
    const QString chosen = request.option(QStringLiteral("meldungen"));
    if (!chosen.trimmed().isEmpty()) {
        for (const QString& k : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int key = k.trimmed().toInt();
            if (key > 0 && existsBound(db, QStringLiteral("select MEID from MELDERG where MEID = ? and VERANID = ?"), {key, request.trialId}))
                keys << key;
        }
        return keys;
    }
    BoundSql s;
    s.add(QStringLiteral("select MEID from MELDERG where VERANID = ?"), {request.trialId});
    // A given level limits the query to that level; without one, the three endurance levels are
    // used.
    if (!request.level.trimmed().isEmpty())
        s.add(QStringLiteral(" and PRSTUFE = ?"), {request.level.trimmed()});
    else
        s.add(QStringLiteral(" and PRSTUFE in ('AD', 'IAD', 'QZAD')"));
    s.add(QStringLiteral(" order by KATNR, MEID"));
    QSqlQuery q = execBound(db, s);
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}

struct PersonVars {
    QString line, mtnr, verb;
};

// Returns empty fields for a non-positive key.
PersonVars personVars(DbConnection& db, int key)
{
    PersonVars p;
    if (key <= 0)
        return p;
    const AdrDaten a = GetADRDaten(db, key);
    QString town = TrimmedText(scalarBound(db, QStringLiteral("select ORT from ADR where ADNR = ?"), {key}));
    // The line is empty only when both name and town are empty. Otherwise both are joined with a
    // comma, even when one of them is blank.
    p.line = a.name.isEmpty() && town.isEmpty() ? QString() : a.name + QStringLiteral(", ") + town;
    p.mtnr = a.mitgliedsNr.trimmed();
    p.verb = GetVerband(db, key).trimmed();
    return p;
}

QString ausdauer(TPrintForm& form, const DocumentRequest& request)
{
    DbConnection& db = *request.db;
    TrialHead t;
    if (!loadTrial(db, request.trialId, t))
        return noTrial(request.trialId);
    // The sheet is the endurance test's; another level's dogs would get it with nothing to say.
    static const QStringList endurance = { QStringLiteral("AD"), QStringLiteral("IAD"), QStringLiteral("QZAD") };
    const QString level = request.level.trimmed();
    // A given level outside AD, IAD and QZAD is refused before any registration is read.
    if (!level.isEmpty() && !endurance.contains(level))
        return QStringLiteral("Die Ausdauerprüfung gibt es nur für die Stufen AD, IAD und QZAD, nicht für ") + level
            + QLatin1Char('.');
    const QList<int> meldungen = ausdauerMeldungen(db, request);
    // Every selected registration must be of an endurance level; this also applies to keys chosen
    // by option.
    for (const int meid : meldungen) {
        const QString other
            = TrimmedText(scalarBound(db, QStringLiteral("select PRSTUFE from MELDERG where MEID = ?"), { meid }));
        if (!endurance.contains(other))
            return QStringLiteral("Die Meldung ") + QString::number(meid) + QStringLiteral(" ist für ") + other
                + QStringLiteral(", nicht für die Ausdauerprüfung (AD, IAD oder QZAD).");
    }
    // As the dialog does without a selection: one row, for the registration at hand (if any).
    const int n = qMax(1, int(meldungen.size()));
    // The requested judge wins; otherwise the trial's first judge slot is used.
    const QString richter = request.judgeId > 0 ? nameOf(db, request.judgeId) : nameOf(db, t.richter[0]);
    form.TX.HeaderFooterSelect(0);
    form.SetAddPages(0);
    // The row count sets the added pages and also names the template, which is clamped at 8 rows.
    form.SetAddADPages(n);
    const QString vorlage = AusdauerVorlage(n);
    if (!form.SetFormular(vorlage))
        return QStringLiteral("Die Vorlage \"") + vorlage + QStringLiteral("\" fehlt im Ordner Formulare.");
    const AdrDaten leiter = t.leiter > 0 ? GetADRDaten(db, t.leiter) : AdrDaten();
    // Numbered variables describe the trial, and letter variables follow for each registration.
    QList<QPair<QString, QString>> vars = {{QStringLiteral("1"), t.ogName},
                                           {QStringLiteral("2"), DateSpan(t.start, t.ende, QStringLiteral("-"))},
                                           {QStringLiteral("3"), t.ort},
                                           {QStringLiteral("4"), richter},
                                           {QStringLiteral("5"), leiter.name},
                                           {QStringLiteral("6"), leiter.anschrift}};
    // The same letter names repeat for every registration in list order and are set in that order.
    // A registration whose row is gone adds nothing.
    for (const int meid : meldungen) {
        QSqlQuery q = execBound(db,
                                QStringLiteral("select h.NAME, h.ZBNR, h.CHIP, h.TATO, m.EIGENTID, m.HFUEHRID from MELDERG m join HUND h on h.LFNR = m.HUNDID"
                                               " where m.MEID = ?"),
                                {meid});
        if (!q.next())
            continue;
        const QString chip = TrimmedText(q.value(2));
        const PersonVars owner = personVars(db, q.value(4).toInt());
        const PersonVars hf = personVars(db, q.value(5).toInt());
        // The chip number is preferred over the tattoo number.
        vars += {{QStringLiteral("a"), TrimmedText(q.value(0))},
                 {QStringLiteral("d"), TrimmedText(q.value(1))},
                 {QStringLiteral("e"), chip.isEmpty() ? TrimmedText(q.value(3)) : chip},
                 {QStringLiteral("b"), owner.line},
                 {QStringLiteral("f1"), owner.mtnr},
                 {QStringLiteral("f2"), owner.verb},
                 {QStringLiteral("c"), hf.line},
                 {QStringLiteral("g1"), hf.mtnr},
                 {QStringLiteral("g2"), hf.verb}};
    }
    for (const auto& v : vars)
        if (!form.SetFormularVar(1, v.first, v.second))
            return QStringLiteral("Die Variablen der Vorlage konnten nicht gesetzt werden.");
    if (!form.FormularPreView(false, false, false, 0, vorlage))
        return QStringLiteral("Das Formular wurde nicht erstellt.");
    form.TX.setSelStart(0);
    return QString();
}

QString erklaerung(TPrintForm& form, const DocumentRequest& request, const QDate& today)
{
    DbConnection& db = *request.db;
    TrialHead t;
    if (!loadTrial(db, request.trialId, t))
        return noTrial(request.trialId);
    // All four judge slots are read, and empty ones drop out in ErklaerungRichter.
    const QString judges = ErklaerungRichter({nameOf(db, t.richter[0]), nameOf(db, t.richter[1]), nameOf(db, t.richter[2]), nameOf(db, t.richter[3])});
    // Variable 4 joins the trial's town with the date passed in, so the registered caller decides
    // which day is printed.
    const QString r = RunForm(form, QStringLiteral("Erklaerund_des_Pruefungsleiter_new"), true, [&](TPrintForm& f) {
        return f.SetFormularVar(1, QStringLiteral("1"), t.ogName) && f.SetFormularVar(1, QStringLiteral("2"), t.start.toString(QStringLiteral("dd.MM.yyyy")))
               && f.SetFormularVar(1, QStringLiteral("3"), judges)
               && f.SetFormularVar(1, QStringLiteral("4"), t.ort + QStringLiteral(", ") + today.toString(QStringLiteral("dd.MM.yyyy")));
    });
    form.TX.setSelStart(0);
    return r;
}

} // namespace

void RegisterTrialForms(DocumentRegistry& registry)
{
    // The three time-plan entries differ in dogs, sort order and list number. The sort flag here
    // has no effect because no dogs are printed.
    registry.add({QStringLiteral("Zeitplan_ohne_Hunde"), QStringLiteral("Zeitplan ohne Hunde"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return zeitplan(f, r, false, true, 17); }});
    registry.add({QStringLiteral("Zeitplan_KatNr"), QStringLiteral("Zeitplan nach Katalognummer"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return zeitplan(f, r, true, true, 11); }});
    registry.add({QStringLiteral("Zeitplan_LosNr"), QStringLiteral("Zeitplan nach Losnummer"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return zeitplan(f, r, true, false, 98); }});
    registry.add({QStringLiteral("Ausdauer_Pruef"), QStringLiteral("Ausdauerprüfung (--judge, --level oder --option meldungen=ID,ID)"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return ausdauer(f, r); }});
    registry.add({QStringLiteral("Erklaerung_Pruef"), QStringLiteral("Erklärung der Prüfungsleitung"), NeedTrial,
                  [](TPrintForm& f, const DocumentRequest& r) { return erklaerung(f, r, Clock::today()); }});
}
