/*
 * Turns an event into the set of documents it needs on the day and writes that set out as PDF
 * files in one run. TrialDocumentSet and ShowDocumentSet list registry document names, each with a
 * request and a file name passed through BatchFileName. WriteDocumentBatch then builds each item
 * through the shared print form. During the run it points the form's preview hook at PDF export
 * and gathers prompts instead of showing them, and it puts the hook back afterwards.
 */
#include "documents/lists/DocumentBatch.h"

#include "documents/PrintForm.h"
#include "documents/lists/RichterBlatt.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QRegularExpression>

namespace {

BatchItem item(const QString& document, const QString& title, const QString& fileName, const DocumentRequest& request)
{
    // The file name is made safe here, so every entry of a set goes through BatchFileName whoever
    // builds it.
    return {document, title, BatchFileName(fileName), request};
}

struct ListItem {
    const char* doc;
    const char* title;
    const char* file;
};

void appendLists(QList<BatchItem>& out, std::initializer_list<ListItem> lists, const DocumentRequest& request)
{
    for (const ListItem& l : lists)
        out << item(QString::fromLatin1(l.doc), QString::fromUtf8(l.title), QString::fromLatin1(l.file), request);
}

} // namespace

QString BatchFileName(const QString& text)
{
    QString out = text.trimmed();
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9_-]+"));
    // Umlauts and ß are spelled out before the pattern replacement, which would otherwise turn
    // each into "_"; e.g. " Prüfung BH/VT " becomes "Pruefung BH/VT" and then "Pruefung_BH_VT".
    out.replace(QStringLiteral("ä"), QStringLiteral("ae")).replace(QStringLiteral("ö"), QStringLiteral("oe"));
    out.replace(QStringLiteral("ü"), QStringLiteral("ue")).replace(QStringLiteral("ß"), QStringLiteral("ss"));
    out.replace(QStringLiteral("Ä"), QStringLiteral("Ae")).replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
    out.replace(QStringLiteral("Ü"), QStringLiteral("Ue"));
    // A run of disallowed characters becomes a single underscore because the pattern ends in "+".
    out.replace(bad, QStringLiteral("_"));
    // Only an empty or blank text is left empty at this point and falls back to "Dokument".
    return out.isEmpty() ? QStringLiteral("Dokument") : out;
}

QList<BatchItem> TrialDocumentSet(DbConnection& db, TPrintForm& form, int trialId)
{
    DocumentRequest base;
    base.db = &db;
    base.trialId = trialId;
    // The fill object serves only to list the trial's levels; its flags and event id are set
    // before LevelList is called.
    TRichterBlattFill fill(db, form);
    fill.bRichterBlatt = true;
    fill.iVeranst = trialId;
    QList<BatchItem> out;
    const QStringList levels = fill.LevelList();
    // All judge sheets come first, then the certificates in the same level order, then the fixed
    // lists that need no level.
    for (const QString& level : levels) {
        DocumentRequest r = base;
        r.level = level;
        out << item(QStringLiteral("Richterblatt"), QStringLiteral("Richterblatt ") + level, QStringLiteral("Richterblatt_") + level, r);
    }
    for (const QString& level : levels) {
        DocumentRequest r = base;
        r.level = level;
        out << item(QStringLiteral("Pruefungsbescheinigung"), QStringLiteral("Prüfungsbescheinigung ") + level,
                    QStringLiteral("Pruefungsbescheinigung_") + level, r);
    }
    appendLists(out,
                {{"TeilnKat", "Teilnehmer nach Kat-Nr.", "Teilnehmer_Pruef"},
                 {"KatalogA4", "Veranstaltungskatalog A4", "Katalog_Pruef_A4"},
                 {"BWListen", "Bewertungsliste", "BWListe_Pruef"},
                 {"GesSiegerliste", "Siegerliste", "Siegerliste_Pruef"},
                 {"ErgListeKat", "Ergebnisse nach Kat-Nr.", "Ergebnisliste_Pruef"},
                 {"Zeitplan_KatNr", "Zeitplan", "Zeitplan"}},
                base);
    return out;
}

QList<BatchItem> ShowDocumentSet(DbConnection& db, TPrintForm& form, int showId)
{
    DocumentRequest base;
    base.db = &db;
    base.showId = showId;
    TRichterBlattFill fill(db, form);
    fill.bMeldeSchein = true;
    fill.bSchauMeldeSchein = true;
    fill.iVeranst = showId;
    QList<BatchItem> out;
    // One evaluation card per class the fill reports for the show, each with the class in its
    // request.
    for (const QString& klasse : fill.LevelList()) {
        DocumentRequest r = base;
        r.klasse = klasse;
        out << item(QStringLiteral("BW-Karte"), QStringLiteral("BW-Karte ") + klasse, QStringLiteral("BW-Karte_") + klasse, r);
    }
    appendLists(out,
                {{"Teilnehmerliste_Schau", "Teilnehmer", "Teilnehmer_Schau"},
                 {"Katalog_Schau", "Veranstaltungskatalog A4", "Katalog_Schau_A4"},
                 {"Siegerliste_Schau", "Siegerliste lang", "Siegerliste_Schau"}},
                base);
    return out;
}

BatchResult WriteDocumentBatch(TPrintForm& form, const QList<BatchItem>& items, const QString& folder,
                               const std::function<bool(int done, const QString& title)>& progress)
{
    BatchResult result;
    const DocumentRegistry& registry = DocumentRegistry::instance();
    // The preview hook is replaced for each item and restored after the loop, because each
    // replacement captures this iteration's locals by reference.
    auto previous = form.showPreview;
    for (int i = 0; i < items.size(); ++i) {
        const BatchItem& it = items.at(i);
        // The callback sees the index of the item about to be built; returning false stops before
        // it and keeps the files already written.
        if (progress && !progress(i, it.title)) {
            result.cancelled = true;
            break;
        }
        const DocumentDef* def = registry.find(it.document);
        // An unregistered document name is recorded as a failure and the run goes on with the next
        // item.
        if (!def) {
            result.failed << it.title + QStringLiteral(": folgt mit einer der nächsten Versionen");
            continue;
        }
        // Messages of one document would stop the run at every level; they are gathered and
        // named once at the end.
        RecordingPrompter quiet;
        ScopedPrompter scope(&quiet);
        int shown = 0;
        QString writeError;
        form.showPreview = [&](TPrintForm& f, bool) {
            // A document that comes out in several parts gets numbered files.
            ++shown;
            // Example: the first part of "Zeitplan" goes to "Zeitplan.pdf", the second to
            // "Zeitplan_2.pdf"; only the first write error is kept.
            const QString file = QDir(folder).filePath(it.fileName + (shown > 1 ? QStringLiteral("_%1.pdf").arg(shown) : QStringLiteral(".pdf")));
            if (f.TX.exportPdf(file, it.title))
                result.written << file;
            else if (writeError.isEmpty())
                writeError = QStringLiteral("Die Datei konnte nicht geschrieben werden: ") + QDir::toNativeSeparators(file);
        };
        QString refused = def->build(form, it.request);
        // Success means at least one part was shown and every part was written; the builder's
        // returned text is then ignored.
        if (shown > 0 && writeError.isEmpty())
            continue;
        // The reason for a failure is chosen in this order: the write error, the last message the
        // builder prompted, the builder's own refusal, or a generic note.
        if (!writeError.isEmpty())
            refused = writeError;
        else if (!quiet.log().isEmpty())
            refused = quiet.log().last().text;
        else if (refused.isEmpty())
            refused = QStringLiteral("es wurde kein Dokument erzeugt");
        result.failed << it.title + QStringLiteral(": ") + refused;
    }
    form.showPreview = previous;
    // The closing call with done equal to the item count happens only when the run was not
    // cancelled.
    if (progress && !result.cancelled)
        progress(int(items.size()), QString());
    return result;
}
