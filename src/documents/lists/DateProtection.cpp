/*
 * Fills the date-protection application forms for a trial or a show. Each registered builder first
 * loads the event row and its people from the database into a TerminschutzPruefung or
 * TerminschutzSchau, then turns that struct into a list of form variables (kind 1 text, kind 2
 * taking "true" or "false"), and finally runs the template, setting the variables in list order.
 * For a trial the template follows from the start date and the type; a missing or too early start
 * refuses the document with a message instead of a form.
 */
#include "documents/lists/DateProtection.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/ListText.h"
#include "masterdata/AddressServices.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Flag columns in select order: LoadTerminschutzPruefung appends them after 15 fixed columns and
// reads column 15 + i back into flags under the same name, so this list and the query have to stay
// in step.
const QStringList kFlagColumns = {
    QStringLiteral("PRSCHHA"), QStringLiteral("PRIP"),    QStringLiteral("PRFH"),     QStringLiteral("PRBH"),   QStringLiteral("PRFPR"),
    QStringLiteral("PRRH23"),  QStringLiteral("PRAGSEN"), QStringLiteral("PROB123"),  QStringLiteral("PRAGS"),  QStringLiteral("PRAD"),
    QStringLiteral("PROBBEG"), QStringLiteral("PRJUL"),   QStringLiteral("PRZAP"),    QStringLiteral("PRDP"),   QStringLiteral("PRJUS"),
    QStringLiteral("PRWH"),    QStringLiteral("PRHIT"),   QStringLiteral("PRHWT"),    QStringLiteral("PRIHT"),  QStringLiteral("PRIAD"),
    QStringLiteral("PRIGPZTP"), QStringLiteral("PRIGPV"), QStringLiteral("PRIFHV"),   QStringLiteral("PRIBGH"), QStringLiteral("PRSGP123")};

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Two names joined by the separator; either alone when the other is empty.
QString joinNames(const QString& a, const QString& b, const QString& separator)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

// Street with house number, then postcode with town, joined by ", " only when both parts are
// non-empty: street S and town T give "S, T", a missing street gives just T.
QString addressLine(const AntragPerson& p)
{
    const QString street = JoinBlank(p.strasse, p.hnr);
    const QString town = JoinBlank(p.plz, p.ort);
    if (street.isEmpty())
        return town;
    return town.isEmpty() ? street : street + QStringLiteral(", ") + town;
}

// Every label stays, also without its value; the form's field holds 89 characters.
QString contactLine(const AntragPerson& p)
{
    // The cut at 89 can drop the end of the e-mail address, or whole trailing labels, when the
    // earlier values are long.
    return (QStringLiteral("T:") + p.telefon + QStringLiteral(" M:") + p.mobil + QStringLiteral(" F:") + p.fax + QStringLiteral(" E:") + p.email)
        .left(89);
}

void organiser(QList<FormVar>& v, const QString& veranstalter)
{
    // Ticks box [3 for an OG organiser and [4 for an LG; any other text leaves both false.
    v << FormVar{2, QStringLiteral("[3"), boolText(veranstalter == QStringLiteral("OG"))}
      << FormVar{2, QStringLiteral("[4"), boolText(veranstalter == QStringLiteral("LG"))};
}

void applicationNumber(QList<FormVar>& v, const QString& nr)
{
    // Exactly one of [z and [y is ticked, [z when there is no number and [y when there is; the
    // number itself goes to field yy.
    v << FormVar{2, QStringLiteral("[z"), boolText(nr.isEmpty())} << FormVar{2, QStringLiteral("[y"), boolText(!nr.isEmpty())}
      << FormVar{1, QStringLiteral("yy"), nr};
}

AntragPerson loadPerson(DbConnection& db, int key)
{
    AntragPerson p;
    // A key of zero or less gives an empty person without any query; a key with no ADR row still
    // has its membership number and communication entries looked up.
    if (key <= 0)
        return p;
    QSqlQuery q = execBound(db, QStringLiteral("select VNAM, NNAM, STR, HNR, PLZ, ORT from ADR where ADNR = ?"), {key});
    if (q.next()) {
        p.vorname = TrimmedText(q.value(0));
        p.nachname = TrimmedText(q.value(1));
        p.strasse = TrimmedText(q.value(2));
        p.hnr = TrimmedText(q.value(3));
        p.plz = TrimmedText(q.value(4));
        p.ort = TrimmedText(q.value(5));
    }
    p.mtnr = GetMitgliedsNr(db, key);
    // Communication entries are keyed by type as assigned below (1 telephone, 3 fax, 5 mobile, 6
    // e-mail); a type that is absent gives an empty string.
    const QMap<int, QString> comm = GetCommAll(db, key);
    p.telefon = comm.value(1);
    p.fax = comm.value(3);
    p.mobil = comm.value(5);
    p.email = comm.value(6);
    return p;
}

QString personName(DbConnection& db, int key)
{
    // A NULL judge column reads as 0 through toInt(), so it yields an empty name without a lookup.
    return key > 0 ? GetADRDaten(db, key).name : QString();
}

QString buildForm(TPrintForm& form, const QString& vorlage, const QList<FormVar>& vars)
{
    // Header/footer part 0 is selected before filling. The fill step stops at the first variable
    // SetFormularVar rejects and reports failure, leaving the later variables unset.
    form.TX.HeaderFooterSelect(0);
    return RunForm(form, vorlage, true, [&vars](TPrintForm& f) {
        for (const FormVar& v : vars)
            if (!f.SetFormularVar(v.art, v.name, v.value))
                return false;
        return true;
    });
}

} // namespace

// Returns the template name, or an empty string with the reason written to refusal when refusal is
// non-null. The missing start is checked before the cutoff; any type text other than "Prüfung"
// gets the HGH template.
QString TerminschutzVorlage(const TerminschutzPruefung& e, QString* refusal)
{
    if (!e.start.isValid()) {
        if (refusal)
            *refusal = QStringLiteral("Die Veranstaltung hat kein Beginndatum; der Terminschutzantrag kann nicht erstellt werden.");
        return QString();
    }
    if (e.start < QDate(2012, 1, 1)) {
        if (refusal)
            *refusal = QStringLiteral("Das gewünschte Formular wurde nach dem Veranstaltungszeitpunkt geändert und kann nichtmehr erstellt werden.");
        return QString();
    }
    return e.typ == QStringLiteral("Prüfung") ? QStringLiteral("Terminschutz_Pruefung_2014") : QStringLiteral("Terminschutz_HGH_2014");
}

QList<FormVar> TerminschutzPruefungVars(const TerminschutzPruefung& e)
{
    QList<FormVar> v;
    // A column absent from flags reads as false, since QMap::value returns a default-constructed
    // bool.
    const auto flag = [&e](const char* column) { return e.flags.value(QString::fromLatin1(column)); };
    const auto box = [&v](const char* name, bool on) { v << FormVar{2, QString::fromLatin1(name), boolText(on)}; };
    v << FormVar{1, QStringLiteral("1"), e.ogName} << FormVar{1, QStringLiteral("2"), e.ogNr} << FormVar{1, QStringLiteral("3"), e.ort}
      << FormVar{1, QStringLiteral("12"), dateText(e.start)} << FormVar{1, QStringLiteral("13"), dateText(e.ende)}
      << FormVar{1, QStringLiteral("14"), joinNames(e.richterA, e.richterB, QStringLiteral(" / "))}
      << FormVar{1, QStringLiteral("15"), joinNames(e.richterC, e.richterZus, QStringLiteral(" / "))};
    organiser(v, e.veranstalter);
    // Everything that is not a trial is filled as an HGH form, matching the template choice in
    // TerminschutzVorlage.
    if (e.typ != QStringLiteral("Prüfung")) {
        applicationNumber(v, e.antrNr);
        // Each HGH kind box is ticked only when both type and kind text match: type
        // "Leistungshüten" with kind "Reguläre Veranstaltung" ticks [7 and leaves field s empty.
        const bool einzel = e.typ == QStringLiteral("Einzel-HGH") && e.art == QStringLiteral("Einzehlabnahme");
        const bool leistung = e.typ == QStringLiteral("Leistungshüten") && e.art == QStringLiteral("Reguläre Veranstaltung");
        const bool ausscheidung = e.typ == QStringLiteral("Ausscheidungshüten") && e.art == QStringLiteral("Ausscheidung");
        box("[6", einzel);
        box("[7", leistung);
        box("[8", ausscheidung);
        // A matched kind leaves the free text empty rather than its marker standing on the form.
        v << FormVar{1, QStringLiteral("s"), einzel || leistung || ausscheidung ? QString() : e.art};
        box("[10", flag("PRHIT"));
        box("[11", flag("PRHWT"));
        box("[12", flag("PRIHT"));
        box("[8", flag("PRDP"));
    } else {
        // Each kind text ticks its box only on an exact match of the whole text.
        static const char* kinds[][2] = {{"[6", "Ausscheidungsprüfung"},
                                         {"[7", "Reguläre Veranstaltung"},
                                         {"[8", "Fährtenhundprüfung"},
                                         {"[A", "FCI - Qualifikation"},
                                         {"[C", "Jugend- und Juniorenveranstaltung"}};
        bool matched = false;
        for (const auto& k : kinds) {
            const bool on = e.art == QString::fromUtf8(k[1]);
            matched = matched || on;
            box(k[0], on);
        }
        // [D is ticked for "Sonstige" or for any kind none of the five matched, an empty kind
        // included, and only then does the kind text go into field s.
        const bool other = e.art == QStringLiteral("Sonstige") || !matched;
        box("[D", other);
        v << FormVar{1, QStringLiteral("s"), other ? e.art : QString()};
        applicationNumber(v, e.antrNr);
        box("[E", flag("PRSCHHA"));
        box("[G", flag("PRAD"));
        box("[M", flag("PROBBEG"));
        box("[O", flag("PRJUS"));
        // [J stands for two flag columns, so either PRFH or PRBH ticks it; PRBH also ticks [e on
        // its own.
        box("[J", flag("PRFH") || flag("PRBH"));
        box("[l", flag("PRIBGH"));
        box("[S", flag("PRJUL"));
        box("[N", flag("PRWH"));
        // "IGP-FH" has a box on the event page but no column to keep it in.
        box("[Q", false);
        box("[X", flag("PRAGS"));
        box("[s", flag("PRSGP123"));
        box("[b", flag("PRIGPZTP"));
        box("[c", flag("PRIAD"));
        box("[d", flag("PRIGPV"));
        box("[e", flag("PRBH"));
        box("[f", flag("PRIFHV"));
        box("[g", flag("PRIP"));
        box("[h", flag("PRFPR"));
        box("[i", flag("PRRH23"));
        box("[j", flag("PRAGSEN"));
        box("[k", flag("PROB123"));
        box("[z", flag("PRZAP"));
    }
    // The leader fills four fields here, the sid person only membership number and name; the show
    // form gives both people all four.
    v << FormVar{1, QStringLiteral("48"), e.leiter.mtnr} << FormVar{1, QStringLiteral("49"), JoinBlank(e.leiter.vorname, e.leiter.nachname)}
      << FormVar{1, QStringLiteral("50"), addressLine(e.leiter)} << FormVar{1, QStringLiteral("51"), contactLine(e.leiter)}
      << FormVar{1, QStringLiteral("52"), e.sid.mtnr} << FormVar{1, QStringLiteral("53"), JoinBlank(e.sid.vorname, e.sid.nachname)};
    return v;
}

QList<FormVar> TerminschutzSchauVars(const TerminschutzSchau& s)
{
    QList<FormVar> v;
    // Boxes [1 and [2 are always false and field 3 always empty, whatever the show holds.
    v << FormVar{2, QStringLiteral("[1"), boolText(false)} << FormVar{2, QStringLiteral("[2"), boolText(false)}
      << FormVar{1, QStringLiteral("1"), s.ogName} << FormVar{1, QStringLiteral("2"), s.ogNr} << FormVar{1, QStringLiteral("3"), QString()}
      << FormVar{1, QStringLiteral("4"), s.lgName} << FormVar{1, QStringLiteral("5"), s.lgNr};
    organiser(v, s.veranstalter);
    v << FormVar{1, QStringLiteral("6"), s.art} << FormVar{1, QStringLiteral("10"), DateSpan(s.start, s.ende, QStringLiteral(" - "))}
      << FormVar{1, QStringLiteral("12"), s.name} << FormVar{1, QStringLiteral("13"), s.ort} << FormVar{1, QStringLiteral("14"), s.gelaende};
    // Classes are pairs of class text and judge name; an entry with a blank judge is skipped, and
    // the first six kept fill r1 to r6 with the judge and k1 to k6 with the text. Slots left over
    // are written empty: three usable classes fill r1 to r3 and k1 to k3, and r4 to r6 and k4 to
    // k6 stay blank.
    int i = 0;
    for (const auto& k : s.klassen) {
        if (k.second.trimmed().isEmpty())
            continue;
        if (++i > 6)
            break;
        v << FormVar{1, QStringLiteral("r") + QString::number(i), k.second.trimmed()}
          << FormVar{1, QStringLiteral("k") + QString::number(i), k.first.trimmed()};
    }
    for (int j = qMin(i, 6) + 1; j <= 6; ++j)
        v << FormVar{1, QStringLiteral("r") + QString::number(j), QString()} << FormVar{1, QStringLiteral("k") + QString::number(j), QString()};
    // Fields 51 to 54 take the leader and 55 to 58 the sid person, each as membership number,
    // name, address line and contact line.
    int n = 51;
    for (const AntragPerson* p : {&s.leiter, &s.sid}) {
        v << FormVar{1, QString::number(n), p->mtnr} << FormVar{1, QString::number(n + 1), JoinBlank(p->vorname, p->nachname)}
          << FormVar{1, QString::number(n + 2), addressLine(*p)} << FormVar{1, QString::number(n + 3), contactLine(*p)};
        n += 4;
    }
    return v;
}

bool LoadTerminschutzPruefung(DbConnection& db, int trialId, TerminschutzPruefung& out)
{
    // Type and kind come through left joins, so an event without a matching VTYP or VERART row
    // still loads. Returns false only when no VERANST row has this id.
    QSqlQuery q = execBound(db,
                            QStringLiteral("select v.\"START\", v.ENDE, t.BEZ, a.BEZ, v.VERANSTALTER, v.OGNAME, v.OGNR, v.VERORT, v.ANTRNR,"
                                           " v.RICHTERA, v.RICHTERB, v.RICHTERC, v.RICHTERZUS, v.VERLEITER, v.SIDBEAUF, ")
                                + kFlagColumns.join(QStringLiteral(", "))
                                + QStringLiteral(" from VERANST v left join VTYP t on t.TYP = v.VTYP left join VERART a on a.VERARTID = v.VERART"
                                                 " where v.VERANSTID = ?"),
                            {trialId});
    if (!q.next())
        return false;
    out.start = q.value(0).toDate();
    out.ende = q.value(1).toDate();
    out.typ = TrimmedText(q.value(2));
    out.art = TrimmedText(q.value(3));
    out.veranstalter = TrimmedText(q.value(4));
    out.ogName = TrimmedText(q.value(5));
    // A NULL OGNR gives an empty text rather than "0".
    out.ogNr = q.value(6).isNull() ? QString() : QString::number(q.value(6).toInt());
    out.ort = TrimmedText(q.value(7));
    out.antrNr = TrimmedText(q.value(8));
    out.richterA = personName(db, q.value(9).toInt());
    out.richterB = personName(db, q.value(10).toInt());
    out.richterC = personName(db, q.value(11).toInt());
    out.richterZus = personName(db, q.value(12).toInt());
    const int leiter = q.value(13).toInt();
    const int sid = q.value(14).toInt();
    // A flag is on only when its column holds exactly 1; NULL or any other value reads as off.
    for (int i = 0; i < kFlagColumns.size(); ++i)
        out.flags[kFlagColumns.at(i)] = q.value(15 + i).toInt() == 1;
    out.leiter = loadPerson(db, leiter);
    out.sid = loadPerson(db, sid);
    return true;
}

bool LoadTerminschutzSchau(DbConnection& db, int showId, TerminschutzSchau& out)
{
    QSqlQuery q = execBound(db,
                            QStringLiteral("select s.\"START\", s.ENDE, s.VERANSTALTER, s.OGNAME, s.OGNR, s.LGNR, a.BEZ, s.VERANBEZ, s.VERORT,"
                                           " s.VERGELAENDE, s.VERLEITER, s.SIDBEAUF"
                                           " from SCHAU s left join SCHAUART a on a.SCHAUARTID = s.VERART where s.VERANSTID = ?"),
                            {showId});
    if (!q.next())
        return false;
    out.start = q.value(0).toDate();
    out.ende = q.value(1).toDate();
    out.veranstalter = TrimmedText(q.value(2));
    out.ogName = TrimmedText(q.value(3));
    out.ogNr = q.value(4).isNull() ? QString() : QString::number(q.value(4).toInt());
    // lgNr is empty only for a NULL column, but the LG name is looked up only for a positive
    // number, so a stored 0 shows as "0" with no name.
    const int lg = q.value(5).toInt();
    out.lgNr = q.value(5).isNull() ? QString() : QString::number(lg);
    out.lgName = lg > 0 ? GetLGBez(db, lg) : QString();
    out.art = TrimmedText(q.value(6));
    out.name = TrimmedText(q.value(7));
    out.ort = TrimmedText(q.value(8));
    out.gelaende = TrimmedText(q.value(9));
    out.leiter = loadPerson(db, q.value(10).toInt());
    out.sid = loadPerson(db, q.value(11).toInt());
    // Classes are read by class number, ties broken by SKID, which decides which of them reach the
    // six slots of the form.
    QSqlQuery k = execBound(db, QStringLiteral("select VPLAUSTEXT, RICHTERID from SCHAUKLASSE where VERANID = ? order by KLASSENNR, SKID"), {showId});
    while (k.next())
        out.klassen << qMakePair(TrimmedText(k.value(0)), personName(db, k.value(1).toInt()));
    return true;
}

// Each builder returns a message for an unknown id or a refused template and otherwise whatever
// buildForm returns; request.db must point to an open connection, as it is dereferenced directly.
void RegisterDateProtection(DocumentRegistry& registry)
{
    registry.add({QStringLiteral("Terminschutz_Pruefung"), QStringLiteral("Terminschutzantrag Prüfung / HGH"), NeedTrial,
                  [](TPrintForm& form, const DocumentRequest& request) -> QString {
                      TerminschutzPruefung e;
                      if (!LoadTerminschutzPruefung(*request.db, request.trialId, e))
                          return QStringLiteral("Die Prüfung ") + QString::number(request.trialId) + QStringLiteral(" gibt es nicht.");
                      QString refusal;
                      const QString vorlage = TerminschutzVorlage(e, &refusal);
                      if (vorlage.isEmpty())
                          return refusal;
                      return buildForm(form, vorlage, TerminschutzPruefungVars(e));
                  }});
    registry.add({QStringLiteral("Terminschutz_Schau"), QStringLiteral("Terminschutzantrag Zuchtschau"), NeedShow,
                  [](TPrintForm& form, const DocumentRequest& request) -> QString {
                      TerminschutzSchau s;
                      if (!LoadTerminschutzSchau(*request.db, request.showId, s))
                          return QStringLiteral("Die Zuchtschau ") + QString::number(request.showId) + QStringLiteral(" gibt es nicht.");
                      // A show gets one fixed template with no date or type check, so any show
                      // that loads is built.
                      return buildForm(form, QStringLiteral("Terminschutz_Zuchtschau_2014"), TerminschutzSchauVars(s));
                  }});
}
