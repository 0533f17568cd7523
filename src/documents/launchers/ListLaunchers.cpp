/*
 * Builds panels of list buttons for the trial, show and general scopes from the static tables
 * below, and runs a document when a button is clicked. A click goes through TListPanel::run: an
 * optional options dialog, then the preview window's export buttons and file name taken from the
 * entry, then the check that an event (and its registrations) exists. After that comes the
 * judge-sheet dialog, the expert-knowledge hook, or buildDocument, which looks the document up in
 * DocumentRegistry and builds it into the host's shared print form. TfrListen puts the panels on
 * tabs, TUnterlForm shows one panel in a dialog made fresh for each showing, and BatchPdfClick
 * writes a trial's or show's whole set as PDFs into one folder.
 */
#include "documents/launchers/ListLaunchers.h"

#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "documents/RichterBlatt.h"
#include "documents/lists/DocumentBatch.h"
#include "documents/lists/RichterBlattDocs.h"
#include "platform/Prompter.h"
#include "platform/widgets/FileDialogs.h"
#include "trials/RHRichtForm.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using A = ListAction;
using C = ListCheck;
using E = ListExports;
using O = ListOption;

// The Alt letters of the trial and show panels must not clash with the main window's own
// (D G H P Z N A F I E): the few captions without a free letter are reached by Tab.
const QList<ListButtonDef> kTrial = {
    {"TerminSchBtn", "&Terminschutz", C::Event, E::Hidden, 0, "Terminschutz_Pruef", "Terminschutz_Pruefung"},
    {"RichtBlattBtn", "&Richterblatt", C::Registrations, E::Hidden, 0, "Richterblatt", "Richterblatt", A::JudgeSheet},
    {"PruefBeschBtn", "Prüfungs&bescheinigung", C::Registrations, E::Hidden, 0, "Pruefungsbescheinigung", "Pruefungsbescheinigung", A::JudgeSheet},
    {"MeldeScheinBtn", "&Meldeschein", C::Registrations, E::Hidden, 0, "Meldeschein", "Meldeschein-Pruefung", A::JudgeSheet},
    {"TeilnLosBtn", "Teilnehmer nach &Los-Nr.", C::Registrations, E::Both, 0, "Teilnehmer_Pruef", "TeilnLos"},
    {"TeilnKatBtn", "Teilnehmer nach &Kat-Nr.", C::Registrations, E::Both, 0, "Teilnehmer_Pruef", "TeilnKat"},
    {"KatalogA4Btn", "Veranstaltungskatalog A&4", C::Registrations, E::Both, 0, "Katalog_Pruef_A4", "KatalogA4"},
    {"KatalogA5Btn", "Veranstaltungskatalog A&5", C::Registrations, E::Both, 0, "Katalog_Pruef_A5", "KatalogA5"},
    {"BWListe1Btn", "Deckblatt BWL (Statistik)", C::Registrations, E::Hidden, 0, "BWListe_Pruef", "BWListe1"},
    {"BWListenBtn", "Be&wertungsliste", C::Registrations, E::Both, 0, "BWListe_Pruef", "BWListen"},
    {"GesSiegerlisteBtn", "&Siegerliste", C::Registrations, E::CsvOnly, 0, "Siegerliste_Pruef", "GesSiegerliste", A::Document, O::ListenArt},
    {"ErgListeLosBtn", "Ergebnisse nach L&os-Nr.", C::Registrations, E::CsvOnly, 0, "Ergebnisliste_Pruef", "ErgListeLos"},
    {"ErgListekatBtn", "Ergebnisse na&ch Kat-Nr.", C::Registrations, E::CsvOnly, 0, "Ergebnisliste_Pruef", "ErgListeKat"},
    {"BestenlisteBtn", "Bestenliste", C::Registrations, E::Hidden, 0, "Bestenliste_Pruef", "Bestenliste", A::Document, O::BestenlisteArt},
    {"ZeitPlanListeBtn", "Zeitplan", C::Registrations, E::Hidden, 0, "Zeitplan", "Zeitplan_KatNr", A::Document, O::Sortierung},
    {"SachkundeBtn", "Meldeliste Sachk&unden", C::Registrations, E::Keep, -2, "SK_Pruef", "SKTeilnehmerListe", A::Sachkunde},
    {"ErklaerungBtn", "Erkl&ärung Prf.-Leitung", C::Registrations, E::Hidden, 0, "Erklaerung_Pruef", "Erklaerung_Pruef"},
};

// A preview type of -2 leaves the preview's type as it was. ExpKeepCsv shows the export button but
// leaves the CSV button as set before.
const QList<ListButtonDef> kShow = {
    {"SchauTermSchBtn", "Ter&minschutz", C::Event, E::Hidden, 1, "Terminschutz_Schau", "Terminschutz_Schau"},
    {"SchauMeldeschBtn", "Meldes&chein", C::Registrations, E::Hidden, 1, "Meldeschein", "Meldeschein-Schau", A::JudgeSheet},
    {"SchauBWKarteBtn", "BW-&Karte", C::Registrations, E::Hidden, 1, "BW-Karte", "BW-Karte", A::JudgeSheet},
    {"SchauTeilnBtn", "&Teilnehmer", C::Registrations, E::Hidden, 1, "Teilnehmer_Schau", "Teilnehmerliste_Schau"},
    {"btnAnwesendliste", "An&wesenheitsliste", C::Registrations, E::Hidden, 1, "Teilnehmer_Schau", "Anwesenheitsliste_Schau"},
    {"SchauKatA4Btn", "Veranstaltungskatalog A&4", C::Registrations, E::Both, 1, "Katalog_Schau_A4", "Katalog_Schau"},
    {"SchauKatA5Btn", "Veranstaltungskatalog A&5", C::Registrations, E::Both, 1, "Katalog_Schau_A5", "Katalog_Schau_DinA5"},
    {"SchauSiegerListeLangBtn", "&Siegerliste lang", C::Registrations, E::Both, 1, "Siegerliste_Schau", "Siegerliste_Schau"},
    {"SchauSiegerListeKurzBtn", "Siegerliste k&urz", C::Registrations, E::Both, 1, "Siegerliste_Schau", "Siegerliste_Schau_kurz"},
    {"BescheinigungJUGHFBtn", "Bescheinigung &JUG-HF", C::Registrations, E::Hidden, 1, "Bescheinigung_jug_HF", "Bescheinigung-jug-HF",
     A::JudgeSheet},
    {"BescheinigungHaarart", "&Bescheinigung Haarart", C::Registrations, E::Hidden, 1, "Haarartbescheinigung", "Haarartbescheinigung",
     A::JudgeSheet},
    {"btnAnhangreg", "Antrag Anhangregister (nicht zur Zucht) mit  Phän&otypbeurteilung", C::Registrations, E::ExpKeepCsv, -2,
     "Anhangregister_kein_Zucht", "Anhangregister-kein-Zucht", A::JudgeSheet},
    {"btnZuchtAnhang", "Ant&rag Anhangregister (zur Zucht) mit  Phänotypbeurteilung", C::Registrations, E::ExpKeepCsv, -2,
     "Anhangregister_Zucht", "Anhangregister-Zucht", A::JudgeSheet},
};

// General lists use preview type -1 and mostly need no event. The two register entries share
// object names with the show panel's entries, but they live on a separate panel, so lookups by
// name stay apart.
const QList<ListButtonDef> kGeneral = {
    {"ZuchtRichterBtn", "Z&uchtrichter", C::None, E::Hidden, -1, "Richterliste", "Zuchtrichterliste"},
    {"LeistRichtBtn", "Lei&stungsrichter", C::None, E::Hidden, -1, "Richterliste", "Leistungsrichterliste"},
    {"RHLeistRichtBtn", "RH &Leistungsrichter", C::None, E::Hidden, -1, "Richterliste", "RH_Leistungsrichterliste", A::Document, O::RhRichter},
    {"OGListeBtn", "OG &Mitgliederliste", C::None, E::Hidden, -1, "OG_Mitgliederliste", "OG_Mitgliederliste"},
    {"ZeitPlanAllgBtn", "Zeitplan &ohne Hunde", C::TrialRegistrations, E::Hidden, -1, "Zeitplan", "Zeitplan_ohne_Hunde"},
    {"ATZweitschrInlandBtn", "AT-Z&weitschrift Inland", C::None, E::Hidden, -1, "AT_Inland", "AT-Zweitschrift_Inland"},
    {"ATZweitschrAuslandBtn", "AT-Zweits&chrift Ausland", C::None, E::Hidden, -1, "AT_Ausland", "AT-Zweitschrift_Ausland"},
    {"btnAnhangreg", "Ant&rag Anhangregister (nicht zur Zucht) mit  Phänotypbeurteilung", C::None, E::Hidden, -1, "Anhangregister_kein_Zucht",
     "Anhangregister_kein_Zucht"},
    {"btnZuchtAnhang", "An&trag Anhangregister (zur Zucht) mit  Phänotypbeurteilung", C::None, E::Hidden, -1, "Anhangregister_Zucht",
     "Anhangregister_Zucht"},
};

// The lists of the expert-knowledge dialog's own buttons.
const QList<ListButtonDef> kTrialDialogs = {
    {"SKBWListeBtn", "Bewertungsliste", C::None, E::Hidden, 0, "BWListe_Pruef", "SKBWListe"},
    {"SKMeldeListeBtn", "Meldeliste", C::None, E::Hidden, 0, "SK_Pruef", "SKTeilnehmerListe"},
};

// Passes every message on and counts them, so that a builder's own reason is not repeated
// after the fill engine already said it.
class CountingPrompter : public Prompter {
public:
    // Holds next by reference, so a counter must not outlive the prompter it wraps; buildDocument
    // keeps it on the stack for one build only.
    explicit CountingPrompter(Prompter& next) : m_next(next) {}
    void message(Kind kind, const QString& caption, const QString& text) override
    {
        // Every kind of prompt counts, questions included, as something the user has already been
        // told.
        ++count;
        m_next.message(kind, caption, text);
    }
    bool question(Kind kind, const QString& caption, const QString& text) override
    {
        ++count;
        return m_next.question(kind, caption, text);
    }
    bool questionDefaultNo(Kind kind, const QString& caption, const QString& text) override
    {
        ++count;
        return m_next.questionDefaultNo(kind, caption, text);
    }
    bool choice(Kind kind, const QString& caption, const QString& text, const QString& goOn, const QString& stop) override
    {
        ++count;
        return m_next.choice(kind, caption, text, goOn, stop);
    }
    // Read after the build: zero means the build said nothing by itself.
    int count = 0;

private:
    Prompter& m_next;
};

// "lang" with true gives "lang=1"; with false it gives "lang=0".
QString option(const char* key, bool on)
{
    return QString::fromLatin1(key) + (on ? QStringLiteral("=1") : QStringLiteral("=0"));
}

// Without a preview window this does nothing.
void applyPreview(ListHost& host, const ListButtonDef& def)
{
    TfrmPrintPreview* p = host.preview;
    if (!p)
        return;
    switch (def.exports) {
    case ListExports::Keep:
        break;
    case ListExports::Hidden:
        p->ExpBtn->setVisible(false);
        p->btnCSVExport->setVisible(false);
        break;
    case ListExports::Both:
        p->ExpBtn->setVisible(true);
        p->btnCSVExport->setVisible(true);
        break;
    case ListExports::CsvOnly:
        p->ExpBtn->setVisible(false);
        p->btnCSVExport->setVisible(true);
        break;
    case ListExports::ExpKeepCsv:
        p->ExpBtn->setVisible(true);
        break;
    }
    // -2 keeps the preview type that was set before; -1, 0 and 1 replace it.
    if (def.previewTyp >= -1)
        p->FPreviewTyp = def.previewTyp;
    // The entry's save name becomes the file name offered when saving from the preview.
    p->sFilename = QString::fromLatin1(def.saveName);
}

bool buildDocument(ListHost& host, QWidget* parent, const ListButtonDef& def, const QString& document, DocumentRequest& request, bool asPdf)
{
    // Message caption without the Alt marker: "&Siegerliste" becomes "Siegerliste".
    const QString caption = QString::fromUtf8(def.caption).remove(QLatin1Char('&'));
    const DocumentDef* doc = DocumentRegistry::instance().find(document);
    // A document unknown to the registry only tells the user the list is still to come; nothing is
    // shown.
    if (!doc) {
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Hinweis"),
                                    QStringLiteral("„") + caption + QStringLiteral("“ folgt mit einer der nächsten Versionen von VELTO."));
        return false;
    }
    TPrintForm& form = *host.form;
    // The counter wraps whichever prompter is current, and ScopedPrompter installs it only for the
    // build block, so exactly the build's messages are counted.
    CountingPrompter counter(Prompter::current());
    bool shown = false;
    QString refused;
    {
        ScopedPrompter scope(&counter);
        const auto previous = form.showPreview;
        const QString saveName = QString::fromLatin1(def.saveName);
        // The form's preview hook is swapped for this build only. The lambda captures locals by
        // reference, so it must be put back before the block ends, which both the normal path and
        // the catch do. shown records that the build got as far as showing.
        form.showPreview = [&](TPrintForm& f, bool onlyPrint) {
            shown = true;
            // Without asPdf the earlier hook shows the preview as usual. If no hook was set, the
            // document is built but not shown.
            if (!asPdf) {
                if (previous)
                    previous(f, onlyPrint);
                return;
            }
            // With a preview window, its own PDF saving runs under the entry's file name;
            // otherwise the form's text is saved straight to PDF.
            if (host.preview) {
                host.preview->sFilename = saveName;
                host.preview->SavePdfBtnClick();
                return;
            }
            SaveDocumentAsPdf(parent, f.TX, f.settings(), saveName, caption);
        };
        // An exception from the build restores the hook and then passes on to the caller.
        try {
            refused = doc->build(form, request);
        } catch (...) {
            form.showPreview = previous;
            throw;
        }
        form.showPreview = previous;
    }
    // The returned reason is shown only if the build prompted nothing, so a refusal is never read
    // twice.
    if (!refused.isEmpty() && counter.count == 0)
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"), refused);
    // True only when the build reached showing or saving, not when it refused.
    return shown;
}

} // namespace

const QList<ListButtonDef>& ListButtons(ListScope scope)
{
    // Any scope other than Trial or Show is treated as General.
    return scope == ListScope::Trial ? kTrial : scope == ListScope::Show ? kShow : kGeneral;
}

bool ShowTrialDocument(ListHost& host, const QString& document, int trialId, QWidget* parent)
{
    // Only the expert-knowledge dialog's table is searched; an unknown name returns false with
    // nothing shown. This path runs no check and never writes a PDF.
    for (const ListButtonDef& def : kTrialDialogs) {
        if (QLatin1String(def.document) != document)
            continue;
        applyPreview(host, def);
        DocumentRequest request;
        request.db = host.db;
        request.trialId = trialId;
        return buildDocument(host, parent, def, document, request, false);
    }
    return false;
}

// --- Panel ---------------------------------------------------------------------------------

TListPanel::TListPanel(ListHost& host, ListScope scope, const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), m_host(host), m_scope(scope)
{
    // Each table entry gives one row: the list button in column 0 and, for plain documents, a PDF
    // button in column 1 that runs the same entry with asPdf.
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(6);
    int row = 0;
    for (const ListButtonDef& def : ListButtons(scope)) {
        const QString name = QString::fromLatin1(def.objectName);
        auto* b = new QPushButton(QString::fromUtf8(def.caption), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // Captions are left-aligned. The minimum width set next is the caption's width without '&'
        // plus 30, but at least 260: a 200 px caption gets 260, a 300 px caption gets 330.
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
        // The longest captions stay whole also in the narrow documents windows.
        b->setMinimumWidth(std::max(260, b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 30));
        // The object name is captured rather than the entry, and run finds the entry again in the
        // scope's table at click time.
        connect(b, &QPushButton::clicked, this, [this, name] { run(name, false); });
        grid->addWidget(b, row, 0);
        m_buttons.insert(name, b);
        // The judge-sheet dialog and the expert-knowledge list have their own output buttons.
        if (def.action == ListAction::Document) {
            auto* pdf = new QToolButton(this);
            pdf->setObjectName(name + QStringLiteral("Pdf"));
            pdf->setText(QStringLiteral("PDF"));
            pdf->setToolTip(QStringLiteral("Als PDF speichern: ") + b->text().remove(QLatin1Char('&')));
            pdf->setAccessibleName(QStringLiteral("Als PDF speichern"));
            pdf->setFocusPolicy(Qt::StrongFocus);
            connect(pdf, &QToolButton::clicked, this, [this, name] { run(name, true); });
            grid->addWidget(pdf, row, 1);
            m_pdf.insert(name, pdf);
        }
        ++row;
    }
    // The general panel has no batch button. The batch button spans both columns below the last
    // list.
    if (scope != ListScope::General) {
        // On the trial panel every letter of it is taken.
        m_batch = new QPushButton(scope == ListScope::Trial ? QStringLiteral("Alle Unterlagen als PDF in einen Ordner …")
                                                             : QStringLiteral("A&lle Unterlagen als PDF in einen Ordner …"),
                                  this);
        m_batch->setObjectName(QStringLiteral("BatchPdfBtn"));
        m_batch->setAutoDefault(false);
        m_batch->setToolTip(scope == ListScope::Trial ? QStringLiteral("Richterblätter und Bescheinigungen aller Stufen mit den Listen der Prüfung")
                                                      : QStringLiteral("BW-Karten aller Klassen mit den Listen der Schau"));
        connect(m_batch, &QPushButton::clicked, this, &TListPanel::BatchPdfClick);
        grid->addWidget(m_batch, row, 0, 1, 2);
        ++row;
    }
    // The stretch row below and the stretch in column 2 keep the buttons at the top left, at their
    // natural size.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
}

bool TListPanel::run(const QString& objectName, bool asPdf)
{
    // Takes the first entry with that object name in this panel's scope; an unknown name does
    // nothing.
    for (const ListButtonDef& def : ListButtons(m_scope))
        if (QLatin1String(def.objectName) == objectName)
            return run(def, asPdf);
    return false;
}

bool TListPanel::check(ListCheck c) const
{
    // Every panel except the show panel checks the trial, the general panel included. That is how
    // a TrialRegistrations entry there needs the chosen trial.
    const bool trial = m_scope != ListScope::Show;
    // When the host's check is set, it is called with true and with whether registrations are
    // needed. Without it, only an id above zero counts, and registrations are not looked at.
    auto vorh = [&](bool withRegistrations) {
        const auto& f = trial ? m_host.pruefVorh : m_host.schauVorh;
        if (f)
            return f(true, withRegistrations);
        return (trial ? (m_host.trialId ? m_host.trialId() : 0) : (m_host.showId ? m_host.showId() : 0)) > 0;
    };
    switch (c) {
    case ListCheck::None:
        return true;
    case ListCheck::Event:
        return vorh(false);
    case ListCheck::Registrations:
    case ListCheck::TrialRegistrations:
        return vorh(true);
    }
    return false;
}

void TListPanel::applyPreviewSettings(const ListButtonDef& def)
{
    applyPreview(m_host, def);
}

bool TListPanel::run(const ListButtonDef& def, bool asPdf)
{
    DocumentRequest request;
    request.db = m_host.db;
    QString document = QString::fromLatin1(def.document);
    ListOptions& o = m_host.options;
    // The option dialogs come before the check; the list is built however they were closed.
    switch (def.option) {
    case ListOption::None:
        break;
    // The dialog edits the shared ListOptions, and its flags go into the request as "lang=…" and
    // "zwischen=…".
    case ListOption::ListenArt: {
        TListenArtForm d(o, this);
        m_host.run(d);
        request.options << option("lang", o.bAsGesList) << option("zwischen", o.bAsIntermedList);
        break;
    }
    case ListOption::BestenlisteArt: {
        TBestenlistenArtForm d(o, this);
        m_host.run(d);
        // For example, iPrfArt 3 with all levels together gives "art=3" and "zusammen=1".
        request.options << QStringLiteral("art=%1").arg(o.iPrfArt) << option("zusammen", o.bAlleStufenZusammen) << option("lang", o.bAsGesList);
        break;
    }
    case ListOption::Sortierung: {
        TfrmSortierung d(this);
        m_host.run(d);
        // Only the document name changes here; the file name and preview settings still come from
        // the entry.
        if (d.byLosNr())
            document = QStringLiteral("Zeitplan_LosNr");
        break;
    }
    case ListOption::RhRichter: {
        TRHRichtForm d(this);
        // Anything but OK shows nothing.
        if (m_host.run(d) != QDialog::Accepted)
            return false;
        // The dialog's choice counts from 0, so choice 0 sends "rh=RH1".
        request.options << QStringLiteral("rh=RH%1").arg(d.choice() + 1);
        break;
    }
    }
    // Preview settings are applied before the check, so they are set even when the check then
    // stops the list.
    applyPreviewSettings(def);
    if (!check(def.check))
        return false;
    // A missing id callback gives 0.
    request.trialId = m_host.trialId ? m_host.trialId() : 0;
    request.showId = m_host.showId ? m_host.showId() : 0;
    bool built = false;
    switch (def.action) {
    case ListAction::JudgeSheet:
        // Judge sheets open their own selection dialog; asPdf plays no part in this case.
        return openJudgeSheets(document);
    case ListAction::Sachkunde:
        // The expert-knowledge hook stands in for the list only on a plain click. The PDF button,
        // or a host without the hook, builds the list as a document.
        if (m_host.sachkunde && !asPdf) {
            m_host.sachkunde();
            return true;
        }
        built = build(def, document, request, asPdf);
        break;
    case ListAction::Document:
        built = build(def, document, request, asPdf);
        break;
    }
    // After every Bestenliste run, "all levels together" is switched back on, whatever the dialog
    // set.
    if (def.option == ListOption::BestenlisteArt)
        o.bAlleStufenZusammen = true;
    return built;
}

// Builds with this panel as the parent of any dialog.
bool TListPanel::build(const ListButtonDef& def, const QString& document, DocumentRequest& request, bool asPdf)
{
    return buildDocument(m_host, this, def, document, request, asPdf);
}

bool TListPanel::openJudgeSheets(const QString& document)
{
    // The dialog shares the host's database and print form.
    TRichterBlattFrm dialog(*m_host.db, *m_host.form, this);
    TRichterBlattFill& f = dialog.fill();
    // The flags set for this document tell the fill whether it belongs to a show, which decides
    // the id below.
    SetRichterBlattFlags(f, document);
    const int id = f.isShowDocument() ? (m_host.showId ? m_host.showId() : 0) : (m_host.trialId ? m_host.trialId() : 0);
    // If Open fails, this returns false; otherwise the dialog runs through the host and the result
    // is true.
    if (!dialog.Open(id, 0))
        return false;
    m_host.run(dialog);
    return true;
}

void TListPanel::BatchPdfClick()
{
    // The batch needs an event with registrations, and the general panel has no set to write.
    if (m_scope == ListScope::General || !check(ListCheck::Registrations))
        return;
    const bool trial = m_scope == ListScope::Trial;
    const int id = trial ? (m_host.trialId ? m_host.trialId() : 0) : (m_host.showId ? m_host.showId() : 0);
    // The folder dialog starts in the remembered document folder. Cancelling ends here; a chosen
    // folder is remembered for next time.
    const QString folder = FileDialogs::getExistingDirectory(this, QStringLiteral("Ordner für die PDF-Dateien"), DocumentFolder(m_host.form->settings()));
    if (folder.isEmpty())
        return;
    RememberDocumentFolder(m_host.form->settings(), folder);
    TPrintForm& form = *m_host.form;
    const QList<BatchItem> items = trial ? TrialDocumentSet(*m_host.db, form, id) : ShowDocumentSet(*m_host.db, form, id);
    // The range is the number of items, so each count the batch reports moves the bar. The dialog
    // is window-modal and appears at once.
    QProgressDialog progress(QStringLiteral("Die Unterlagen werden geschrieben …"), QStringLiteral("Abbrechen"), 0, int(items.size()), this);
    progress.setObjectName(QStringLiteral("BatchProgress"));
    progress.setWindowTitle(QStringLiteral("Alle Unterlagen als PDF"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // The callback shows the count done and any title, keeps the window responsive with
    // processEvents, and returns false once Abbrechen was pressed, which stops the batch.
    const BatchResult r = WriteDocumentBatch(form, items, folder, [&progress](int done, const QString& title) {
        progress.setValue(done);
        if (!title.isEmpty())
            progress.setLabelText(title);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    // With 12 files written and 2 failed, the text names the 12 and the folder, then lists the
    // failures (at most 15 of them), and the message becomes a warning.
    QString text = QStringLiteral("%1 PDF-Dateien wurden in %2 geschrieben.").arg(r.written.size()).arg(QDir::toNativeSeparators(folder));
    if (r.cancelled)
        text += QStringLiteral("\nDer Vorgang wurde abgebrochen.");
    if (!r.failed.isEmpty())
        text += QStringLiteral("\n\nNicht erstellt:\n") + r.failed.mid(0, 15).join(QLatin1Char('\n'));
    Prompter::current().message(r.failed.isEmpty() ? Prompter::Kind::Information : Prompter::Kind::Warning, QStringLiteral("Alle Unterlagen als PDF"),
                                text);
}

TfrPruefListen::TfrPruefListen(ListHost& host, QWidget* parent) : TListPanel(host, ListScope::Trial, QStringLiteral("Veranstaltung"), parent)
{
    setObjectName(QStringLiteral("frPruefListen"));
}

TfrSchauListen::TfrSchauListen(ListHost& host, QWidget* parent) : TListPanel(host, ListScope::Show, QStringLiteral("Schau"), parent)
{
    setObjectName(QStringLiteral("frSchauListen"));
}

TfrAllgListen::TfrAllgListen(ListHost& host, QWidget* parent) : TListPanel(host, ListScope::General, QStringLiteral("Allgemeine Listen :"), parent)
{
    setObjectName(QStringLiteral("frAllgListen"));
}

// --- Area "Formulare" ----------------------------------------------------------------------

TfrListen::TfrListen(ListHost& host, bool reducedDatabase, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("frListen"));
    ListenPage = new QTabWidget(this);
    ListenPage->setObjectName(QStringLiteral("ListenPage"));
    // Beside each panel a short word on what its buttons do.
    auto page = [this](QWidget* panel, const char* name, const QString& title, const QString& hint) {
        auto* sheet = new QWidget(ListenPage);
        sheet->setObjectName(QString::fromLatin1(name));
        auto* l = new QHBoxLayout(sheet);
        l->addWidget(panel);
        auto* text = new QLabel(hint, sheet);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setContentsMargins(12, 28, 0, 0);
        text->setMinimumWidth(220);
        l->addWidget(text, 1);
        ListenPage->addTab(sheet, title);
    };
    const QString lists = QStringLiteral("Ein Klick auf eine Liste zeigt sie in der Vorschau; dort wird gedruckt, gespeichert und "
                                         "exportiert. „PDF“ daneben speichert sie gleich als PDF-Datei.");
    const QString sheets = QStringLiteral("\n\nRichterblätter, Bescheinigungen, Meldescheine und Karten öffnen zuerst die Auswahl der "
                                          "Meldungen; dort stehen Vorschau, „Als PDF speichern“ und Drucken.");
    // The panels are created without a parent; the tab's layout gives them one.
    pruef = new TfrPruefListen(host);
    page(pruef, "PruefSheet", QStringLiteral("Prüfung"),
         lists + sheets + QStringLiteral("\n\nDer letzte Knopf schreibt alle Richterblätter und Bescheinigungen jeder Prüfungsstufe mit "
                                        "den Listen der Prüfung als PDF-Dateien in einen Ordner."));
    // With a reduced database the show tab and its panel are not created, and UpdateCaptions
    // allows for that.
    if (!reducedDatabase) {
        schau = new TfrSchauListen(host);
        page(schau, "SchauSheet", QStringLiteral("Schau"),
             lists + sheets + QStringLiteral("\n\nDer letzte Knopf schreibt die BW-Karten jeder Klasse mit den Listen der Schau als "
                                            "PDF-Dateien in einen Ordner."));
    }
    allg = new TfrAllgListen(host);
    page(allg, "AllgSheet", QStringLiteral("Allgemein"),
         lists + QStringLiteral("\n\nDie Richter- und Mitgliederlisten brauchen keine Veranstaltung; der Zeitplan ohne Hunde nimmt die "
                                "gewählte Prüfung."));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    l->addWidget(ListenPage);
}

void TfrListen::UpdateCaptions()
{
    // A missing place callback leaves only the label.
    pruef->setTitle(QStringLiteral("Veranstaltung : ") + (m_host.trialPlace ? m_host.trialPlace() : QString()));
    if (schau)
        schau->setTitle(QStringLiteral("Schau : ") + (m_host.showPlace ? m_host.showPlace() : QString()));
}

void TfrListen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The main window loads the event data right after showing the area.
    UpdateCaptions();
    // Runs once more after the pending events, so the captions pick up the event data loaded just
    // after showing.
    QTimer::singleShot(0, this, &TfrListen::UpdateCaptions);
}

// --- Documents windows ---------------------------------------------------------------------

TUnterlForm::TUnterlForm(ListHost& host, ListScope scope, const QString& caption, QWidget* parent)
    : QDialog(parent), m_host(host), m_scope(scope)
{
    setWindowTitle(caption);
    setModal(true);
    m_holder = new QWidget(this);
    auto* holder = new QVBoxLayout(m_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_fertig = new QPushButton(QStringLiteral("&Fertig"), this);
    m_fertig->setObjectName(QStringLiteral("FertigBtn"));
    m_fertig->setAutoDefault(false);
    connect(m_fertig, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_fertig);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_holder, 1);
    l->addLayout(buttons);
}

void TUnterlForm::createPanel()
{
    // The trial or show is activated at every showing, even when a panel already exists.
    const bool trial = m_scope == ListScope::Trial;
    const auto& activate = trial ? m_host.activateTrial : m_host.activateShow;
    if (activate)
        activate();
    // done() deletes the panel, so after each closing a new one is built here.
    if (m_panel)
        return;
    m_panel = trial ? static_cast<TListPanel*>(new TfrPruefListen(m_host, m_holder)) : new TfrSchauListen(m_host, m_holder);
    const auto& place = trial ? m_host.trialPlace : m_host.showPlace;
    // Both scopes use the "Veranstaltung : " label.
    m_panel->setTitle(QStringLiteral("Veranstaltung : ") + (place ? place() : QString()));
    m_holder->layout()->addWidget(m_panel);
    // Tab moves from the panel's buttons on to Fertig.
    setTabOrder(m_panel, m_fertig);
}

void TUnterlForm::showEvent(QShowEvent* event)
{
    // The panel is put in place before the base event, so the dialog appears with it.
    createPanel();
    QDialog::showEvent(event);
}

void TUnterlForm::done(int result)
{
    // Every showing starts with a fresh panel.
    delete m_panel;
    // Set back to null so that createPanel builds a new panel instead of keeping the deleted
    // pointer.
    m_panel = nullptr;
    QDialog::done(result);
}

TPruefUnterlForm::TPruefUnterlForm(ListHost& host, QWidget* parent) : TUnterlForm(host, ListScope::Trial, QStringLiteral("Prüfungsunterlagen"), parent)
{
    setObjectName(QStringLiteral("PruefUnterlForm"));
}

TSchauUnterlForm::TSchauUnterlForm(ListHost& host, QWidget* parent) : TUnterlForm(host, ListScope::Show, QStringLiteral("Schauunterlagen"), parent)
{
    setObjectName(QStringLiteral("SchauUnterlForm"));
}
