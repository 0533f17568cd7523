/*
 * Registers nine per-registration documents, each built through a TRichterBlattFill that is set up
 * for one Doc value. The kDocs table ties each registry name to a title, the request fields it
 * needs and its Doc. Registration wraps build in one lambda per entry, and SetRichterBlattFlags
 * lets a caller set the same flags by name. build picks the show or trial fields, resolves the
 * judge and marks registrations in grid order. It then fills the first record and previews the
 * form with the fill attached as its marked-documents source.
 */
#include "documents/lists/RichterBlattDocs.h"

#include "data/AdrDaten.h"
#include "documents/DocumentRegistry.h"
#include "documents/lists/RichterBlatt.h"

namespace {

enum class Doc { RichterBlatt, PruefBesch, MeldeSchein, SchauMeldeSchein, BWKarte, Haarart, Jug, AnhangZucht, AnhangKeinZucht };

// Sets every flag so that exactly one document kind is active. Both registration-form kinds set
// bMeldeSchein, and only the show one also sets bSchauMeldeSchein. Both appendix kinds set
// bShauAnhang, and only AnhangZucht sets bZucht.
void setFlags(TRichterBlattFill& f, Doc d)
{
    f.bRichterBlatt = d == Doc::RichterBlatt;
    f.bPruefBesch = d == Doc::PruefBesch;
    f.bMeldeSchein = d == Doc::MeldeSchein || d == Doc::SchauMeldeSchein;
    f.bSchauMeldeSchein = d == Doc::SchauMeldeSchein;
    f.bSchauBWKarte = d == Doc::BWKarte;
    f.bSchauHaarart = d == Doc::Haarart;
    f.bSchauJug = d == Doc::Jug;
    f.bShauAnhang = d == Doc::AnhangZucht || d == Doc::AnhangKeinZucht;
    f.bZucht = d == Doc::AnhangZucht;
}

// The choice of the section dialog, headless: --option Abteilung=komplett|A|B|C|Ablage.
int sectionChoice(const DocumentRequest& request)
{
    // Case and surrounding spaces are ignored: " a " gives 2 and "ablage" gives 5. An empty or
    // unknown value falls back to 1.
    const QString a = request.option(QStringLiteral("Abteilung")).trimmed().toUpper();
    if (a == QLatin1String("A"))
        return 2;
    if (a == QLatin1String("B"))
        return 3;
    if (a == QLatin1String("C"))
        return 4;
    if (a == QLatin1String("ABLAGE"))
        return 5;
    return 1;
}

// Returns an empty string on success and otherwise the text to report. Messages raised by the fill
// are collected, and they are returned only when the first record or the form cannot be filled.
QString build(Doc doc, TPrintForm& form, const DocumentRequest& request)
{
    TRichterBlattFill fill(*request.db, form);
    setFlags(fill, doc);
    const bool show = fill.isShowDocument();
    // Show documents read the show id and class, and trial documents read the trial id and level.
    fill.iVeranst = show ? request.showId : request.trialId;
    fill.sLevel = show ? request.klasse : request.level;
    QStringList messages;
    fill.message = [&messages](const QString&, const QString& text) { messages << text; };
    // The section question is never shown; the answer always comes from the request option.
    fill.askSection = [&request](const RbSectionQuestion&) { return sectionChoice(request); };
    const QString notThere = QStringLiteral("Formular für die Prüfungsstufe - ") + fill.sLevel + QStringLiteral(" - nicht vorhanden!");

    // Judge sheets and certificates need a judge. By default this is the first listed judge; a
    // requested judge id must be among the trial's judge keys.
    if (fill.bRichterBlatt || fill.bPruefBesch) {
        const QList<int> keys = fill.JudgeKeys();
        const QStringList names = fill.Judges();
        if (names.isEmpty())
            return QStringLiteral("Achtung - es wurden noch keine Richter festgelegt");
        fill.sRichter = names.first();
        if (request.judgeId > 0) {
            if (!keys.contains(request.judgeId))
                return QStringLiteral("Der Richter %1 ist bei dieser Prüfung nicht eingetragen.").arg(request.judgeId);
            fill.sRichter = GetADRDaten(*request.db, request.judgeId).name;
        }
        // A name holding "LG:" keeps only the text before it, cut to 27 characters and trimmed.
        // For example, "Max Muster LG: Nord" becomes "Max Muster".
        const int lg = fill.sRichter.indexOf(QLatin1String("LG:"));
        if (lg >= 0)
            fill.sRichter = fill.sRichter.left(lg).left(27).trimmed();
    }

    // Every registration of the level, or the chosen ones in grid order.
    for (const TRichterBlattFill::GridRow& r : fill.GridRows(fill.sLevel))
        if (request.registrations.isEmpty() || request.registrations.contains(r.id))
            fill.marked << r.id;
    // Any requested key that matched no grid row of the level is refused rather than skipped.
    for (int key : request.registrations)
        if (!fill.marked.contains(key))
            return QStringLiteral("Die Meldung %1 gehört nicht zu %2 dieser Veranstaltung.").arg(key).arg(fill.sLevel);
    if (fill.marked.isEmpty() || !fill.GetActRec(fill.marked.first()) || !fill.FillForm(true)) {
        messages << notThere;
        return messages.join(QLatin1Char('\n'));
    }
    // This check runs after the form was filled, so the refusal only reaches judge sheets whose
    // first record could be filled.
    if (fill.bRichterBlatt && TRichterBlattFill::isEnduranceLevel(fill.sLevel.trimmed()))
        return QStringLiteral("Für die Ausdauerprüfung wird die Liste der Ausdauerprüfung gedruckt.");
    // The form points at the local fill only during the preview; the pointer is cleared before
    // fill goes out of scope.
    form.markedDocs = &fill;
    const bool shown = form.FormularPreView(false, false, false, 0, QString());
    form.markedDocs = nullptr;
    if (!shown)
        return notThere;
    return {};
}

} // namespace

namespace {

const unsigned kTrialSheet = NeedTrial | NeedLevel | NeedRegistrations;
const unsigned kShowSheet = NeedShow | NeedClass | NeedRegistrations;
const struct {
    const char* name;
    const char* title;
    unsigned needs;
    Doc doc;
} kDocs[] = {
    {"Richterblatt", "Richterblatt", kTrialSheet, Doc::RichterBlatt},
    {"Pruefungsbescheinigung", "Prüfungsbescheinigung", kTrialSheet, Doc::PruefBesch},
    {"Meldeschein-Pruefung", "Meldeschein", kTrialSheet, Doc::MeldeSchein},
    {"Meldeschein-Schau", "Meldeschein", kShowSheet, Doc::SchauMeldeSchein},
    {"BW-Karte", "Bewertungskarte", kShowSheet, Doc::BWKarte},
    {"Haarartbescheinigung", "Haarartbescheinigung", kShowSheet, Doc::Haarart},
    {"Bescheinigung-jug-HF", "Bescheinigung jugendlicher Hundeführer", kShowSheet, Doc::Jug},
    {"Anhangregister-Zucht", "Antrag Anhangregister (zur Zucht)", kShowSheet, Doc::AnhangZucht},
    {"Anhangregister-kein-Zucht", "Antrag Anhangregister (nicht zur Zucht)", kShowSheet, Doc::AnhangKeinZucht},
};

} // namespace

bool SetRichterBlattFlags(TRichterBlattFill& fill, const QString& documentName)
{
    for (const auto& d : kDocs) {
        if (documentName == QLatin1String(d.name)) {
            setFlags(fill, d.doc);
            return true;
        }
    }
    return false;
}

void RegisterRichterBlattDocuments(DocumentRegistry& registry)
{
    for (const auto& d : kDocs) {
        const Doc doc = d.doc;
        // doc is captured by value, so each registered builder keeps its own document kind.
        registry.add({QString::fromLatin1(d.name), QString::fromUtf8(d.title), d.needs,
                      [doc](TPrintForm& form, const DocumentRequest& request) { return build(doc, form, request); }});
    }
}
