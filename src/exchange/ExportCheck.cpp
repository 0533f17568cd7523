/*
 * Checks the data about to be exported for an event and returns a list of German warnings, each
 * prefixed with the record's catalog number, name and section. CheckBeforeExport loads the data
 * and hands it to CheckExportData. CheckExportData walks every record that has a section and
 * checks catalog numbers, Windows-1252 spelling and identification, then either trial results or
 * show ratings and placings. For trials one TrialScoring object is shared across records:
 * checkTrialResults overwrites its level, points and selections for each record. A
 * RecordingPrompter collects rule-table messages, which are copied into the output and cleared
 * after each checked record.
 */
#include "exchange/ExportCheck.h"

#include "platform/Prompter.h"
#include "rules/RuleTable.h"
#include "rules/TrialScoring.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace {

// Parses a field as a number, accepting a comma as decimal separator, so "12,5" gives 12.5. A
// missing or unparsable field gives nullopt rather than 0, so an empty field stays distinct from
// zero points.
std::optional<double> points(const ExportValue& v)
{
    if (!v)
        return std::nullopt;
    bool ok = false;
    // The copy is needed because QString::replace changes the string in place and the field is
    // const.
    const double d = QString(*v).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString trimmed(const ExportValue& v)
{
    return v ? v->trimmed() : QString();
}

// Ratings that stand for themselves, whatever the points say.
bool isSpecialRating(const QString& note)
{
    return note == QLatin1String("EZ") || note == QLatin1String("UZ") || note == QLatin1String("DI") || note == QLatin1String("--");
}

// Builds the message prefix, e.g. "Kat.-Nr. 7 (Rex, BH1): ", or "ohne Kat.-Nr." when the record
// has none.
QString who(const ExportRecord& r)
{
    const QString kat = r.katnr ? QStringLiteral("Kat.-Nr. ") + *r.katnr : QStringLiteral("ohne Kat.-Nr.");
    return kat + QStringLiteral(" (") + trimmed(r.name) + QStringLiteral(", ") + r.section + QStringLiteral("): ");
}

// Levels of the companion-dog test are open to handlers who are not members.
bool levelNeedsMembership(const QString& level)
{
    return !level.startsWith(QLatin1String("BH"));
}

void checkTrialResults(DbConnection& db, QHash<QString, bool>& levelHasRules, TrialScoring& scoring, RecordingPrompter& rulePrompter, const ExportRecord& r, QStringList& out)
{
    const QString prefix = who(r);
    const auto& e = r.ergebnis; // UNBEF TSB AUSFALL PKTA NOTEA PKTB NOTEB PKTC NOTEC PKTTOT NOTETOT BESTAND
    // A missing BESTAND counts as 0, which skips the pass check further down.
    const int bestand = e[11] ? e[11]->toInt() : 0;
    const bool hasAusfall = e[2] && e[2]->toInt() > 0;
    const bool present = trimmed(r.anwes) == QLatin1String("J");
    // Any total, total rating, non-zero BESTAND or section points count as a result. A record with
    // only AUSFALL set is also accepted.
    const bool anyResult = e[9] || trimmed(e[10]).size() > 0 || bestand != 0 || e[3] || e[5] || e[7];
    if (!present)
        return;
    if (!anyResult && !hasAusfall) {
        out << prefix + QStringLiteral("anwesend, aber ohne Ergebnis");
        return;
    }
    // Whether a level has rules is looked up once per level and remembered. An empty "max" rule
    // text at the event date marks the level as unruled, and its results are left unchecked.
    auto known = levelHasRules.constFind(r.section);
    if (known == levelHasRules.constEnd())
        known = levelHasRules.insert(r.section, !RuleTexts(db, r.section, QStringLiteral("max"), scoring.date).isEmpty());
    if (!*known) {
        out << prefix + QStringLiteral("die Stufe hat am %1 keine Regeln, die Ergebnisse sind nicht geprüft")
                            .arg(scoring.date.toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    scoring.level = r.section;
    const char* names[] = {"A", "B", "C"};
    const TrialScoring::Section sections[] = {TrialScoring::A, TrialScoring::B, TrialScoring::C};
    double sum = 0;
    for (int s = 0; s < 3; ++s) {
        // Section s has its points at index 3+2s and its rating at 4+2s, so A, B and C use 3/4,
        // 5/6 and 7/8.
        const std::optional<double> p = points(e[3 + 2 * s]);
        const QString note = trimmed(e[4 + 2 * s]);
        if (!p)
            continue;
        sum += *p;
        // The page's own rules: the maximum as typed, the rating from whole points.
        if (*p > 0 && scoring.PunkteZuHoch(sections[s], *p)) {
            out << prefix + QStringLiteral("Punkte Abt. %1 über der Höchstpunktzahl").arg(QLatin1String(names[s]));
            continue;
        }
        // No expected rating is compared when the rating is empty, is a special rating, or the dog
        // had a failure.
        if (note.isEmpty() || isSpecialRating(note) || hasAusfall)
            continue;
        // GetNote takes the lower-case section letter, taken from "abc".
        const QString expected = scoring.GetNote(QString(QLatin1Char("abc"[s])), *p);
        if (!expected.isEmpty() && expected != note)
            out << prefix + QStringLiteral("Abt. %1: %2 Punkte ergeben \"%3\", eingetragen ist \"%4\"")
                                .arg(QLatin1String(names[s]), *e[3 + 2 * s], expected, note);
    }
    const std::optional<double> total = points(e[9]);
    // For HGH, HWT and any level containing IHT, only section A's points make up the total.
    const bool sectionOnly = r.section == QLatin1String("HGH") || r.section == QLatin1String("HWT") || r.section.contains(QLatin1String("IHT"));
    if (sectionOnly)
        sum = points(e[3]).value_or(0);
    const double expectedTotal = scoring.keepsDecimals() ? sum : TrialScoring::WholePoints(sum);
    // The 0.005 tolerance absorbs floating-point differences between the parsed total and the
    // summed decimals.
    if (total && std::abs(*total - expectedTotal) > 0.005)
        out << prefix + QStringLiteral("Gesamtpunkte %1 sind nicht die Summe der Abteilungen").arg(*e[9]);
    // Only BESTAND 1 or 2 is checked, with 2 meaning passed. The shared scoring state is loaded to
    // mirror this record before CheckBestanden decides.
    if (bestand == 1 || bestand == 2) {
        for (int s = 0; s < 3; ++s)
            scoring.pkt[s] = points(e[3 + 2 * s]).value_or(0);
        // Resetting first means an unmatched TSB text leaves nothing selected instead of the
        // previous record's choice.
        scoring.tsb.selected = -1;
        scoring.tsb.selectStartingWith(trimmed(e[1]));
        // With entries {"", "x"}, index 1 stands for a failure.
        scoring.ausfall.entries = {QString(), QStringLiteral("x")};
        scoring.ausfall.selected = hasAusfall ? 1 : 0;
        scoring.bestanden.selected = bestand;
        const bool passed = scoring.CheckBestanden();
        if (passed != (bestand == 2))
            out << prefix + (bestand == 2 ? QStringLiteral("als bestanden eingetragen, die Punkte ergeben nicht bestanden")
                                          : QStringLiteral("als nicht bestanden eingetragen, die Punkte ergeben bestanden"));
    }
    for (const auto& entry : rulePrompter.log())
        out << prefix + QStringLiteral("Regeltabelle: ") + entry.text;
    // Clearing keeps these messages from reappearing under the next record's prefix.
    rulePrompter.clear();
}

} // namespace

QStringList CheckExportData(DbConnection& db, const ExportData& data)
{
    QStringList out;
    // Without an event there is nothing to check, and an empty list is returned.
    if (!data.hasEvent)
        return out;
    const bool trial = data.art == ExportArt::Pruefung;
    RecordingPrompter rulePrompter;
    TrialScoring scoring(db, rulePrompter);
    scoring.cacheRules = true;
    QHash<QString, bool> levelHasRules;
    // The start date is expected as dd.MM.yyyy. It selects which rules apply to the whole event.
    scoring.date = QDate::fromString(data.event.start, QStringLiteral("dd.MM.yyyy"));

    // Only records with a section are exported. Registrations beyond that count get a single
    // summary warning, e.g. 12 registrations and 10 written give "2 Meldung(en) ...".
    const int written = int(std::count_if(data.records.begin(), data.records.end(), [](const ExportRecord& r) { return !r.section.isEmpty(); }));
    if (data.registrations > written)
        out << QStringLiteral("%1 Meldung(en) ohne %2, ohne Hund oder mit fehlender Adresse werden nicht exportiert")
                   .arg(data.registrations - written)
                   .arg(trial ? QStringLiteral("Prüfungsstufe") : QStringLiteral("Klasse"));

    QHash<QString, int> katnrSeen;
    QHash<QString, QSet<QString>> placings; // class -> placings given
    for (const ExportRecord& r : data.records) {
        if (r.section.isEmpty())
            continue;
        const QString prefix = who(r);
        if (!r.katnr)
            out << prefix + QStringLiteral("keine Katalognummer");
        else if (++katnrSeen[*r.katnr] == 2)
            out << prefix + QStringLiteral("Katalognummer mehrfach vergeben");
        // The head-office file is Windows-1252: a name it cannot carry as typed is named with
        // what it will carry, before it is sent.
        QStringList texts{trimmed(r.name), trimmed(r.papa.name), trimmed(r.mama.name)};
        for (const ExportPerson& p : r.persons)
            texts << (p.vorname + QLatin1Char(' ') + p.nachname).trimmed() << p.inst << (p.str + QLatin1Char(' ') + p.hnr).trimmed() << p.ort;
        for (const QString& t : texts)
            if (const QString nearest = NearestWindows1252(t); nearest != t)
                out << prefix + QStringLiteral("„") + t + QStringLiteral("“ steht in der Datei für die Hauptgeschäftsstelle als „") + nearest
                        + QStringLiteral("“");
        if (trimmed(r.zbnr).isEmpty() && trimmed(r.chip).isEmpty())
            out << prefix + QStringLiteral("Hund ohne Zuchtbuchnummer und ohne Chip");
        if (trial) {
            // QList::value returns a default-constructed person when the record has fewer than
            // four persons.
            const ExportPerson& handler = r.persons.value(3);
            if (levelNeedsMembership(r.section) && handler.adnr != 0 && handler.mitgliedsNr.isEmpty())
                out << prefix + QStringLiteral("Hundeführer %1 ohne Mitgliedsnummer").arg((handler.vorname + QLatin1Char(' ') + handler.nachname).trimmed());
            checkTrialResults(db, levelHasRules, scoring, rulePrompter, r, out);
        } else {
            const bool present = trimmed(r.anwes) == QLatin1String("J");
            if (present && trimmed(r.note).isEmpty())
                out << prefix + QStringLiteral("anwesend, aber ohne Bewertung");
            // Placings are tracked per class. Every repeat after the first record holding a place
            // is reported.
            if (r.platz && r.platz->toInt() > 0) {
                QSet<QString>& given = placings[r.section];
                if (given.contains(*r.platz))
                    out << prefix + QStringLiteral("Platz %1 in der Klasse mehrfach vergeben").arg(*r.platz);
                given.insert(*r.platz);
            }
        }
    }
    return out;
}

QStringList CheckBeforeExport(DbConnection& db, ExportArt art, int eventKey)
{
    return CheckExportData(db, LoadExportData(db, art, eventKey));
}
