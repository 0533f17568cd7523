/*
 * Implements the registration page of a show form: one group for the registration itself (class,
 * catalog number, fee, date of entry, paid, present), one for the dog, a tab widget with pedigree
 * data and four address roles, and buttons to save or go back. NeueMeldung and MeldungBearbeiten
 * fill the page, leeren empties it, and renew takes a snapshot that changed and CheckMeldungen
 * compare against before the page is left. Choosing a class suggests a fee and the next free
 * catalog number. Dogs and addresses are picked through search dialogs or editors and kept as ids
 * in the i…ID members; a name field is read-only while its id is set. SaveMeldung checks the
 * fields, the catalog number and the class against the dog, then hands a SchauMeldung to the
 * form's store, while m_loading keeps the class and catalog handlers quiet whenever the page fills
 * its own fields.
 */
#include "shows/SchauMeldPage.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AddressServices.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/DateInput.h"
#include "platform/NumberInput.h"
#include "platform/Prompter.h"
#include "rules/ShowEligibility.h"
#include "shows/SchauForm.h"
#include "shows/SchauMeldStore.h"
#include "shows/ShowWidgets.h"
#include "trials/TrialWidgets.h"
#include "masterdata/EditorDialog.h"
#include "trials/KatNr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ShowWidgets;

namespace {

// Title of the warning messages shown by KatNrVerlassen, HundUebernehmen and SaveMeldung; the
// error messages use the same word without the exclamation mark.
const QString kAchtung = QStringLiteral("Achtung !");

// Formats a fee the German way with two decimals, so 12.5 becomes "12,50"; it is used both for a
// loaded fee and for the class's suggested fee.
QString feeText(double fee)
{
    return QLocale(QLocale::German).toString(fee, 'f', 2);
}

// Both tables are indexed by Rolle cast to int, so their order must match the enum: the titles
// become tab captions (converted from UTF-8 for the umlauts), the short names prefix the object
// names of each role's widgets.
const char* const kRollenTitel[] = {"Eigentümer/in", "Miteigentümer/in", "Halter/in", "Hundeführer/in"};
const char* const kRollenName[] = {"Eigent", "MitEigent", "Halter", "HFuehrer"};

} // namespace

// Both search dialogs are created once with the page as parent and reused by every search, so
// search settings are set anew before each exec.
TSchauMeldPage::TSchauMeldPage(TdbForm& db, TSchauForm& form) : QWidget(&form), m_db(db), m_form(form)
{
    setObjectName(QStringLiteral("MeldungenPage"));
    m_dogSearch = new TSearchDogForm(db, this);
    m_adrSearch = new TsearchAdrForm(db, this);
    build();
}

// --- Building --------------------------------------------------------------------------------

void TSchauMeldPage::build()
{
    // Top group: the show (read-only), class, catalog number with a button for the next free
    // number, fee, date of entry and the two check boxes, laid out on two grid rows.
    auto* meldung = new QGroupBox(QStringLiteral("Meldung"), this);
    m_schau = lineEdit(meldung, QStringLiteral("MeldSchau"), 0, true);
    m_klasse = new QComboBox(meldung);
    m_klasse->setObjectName(QStringLiteral("SchauKlasseCB"));
    m_klasse->setMinimumWidth(220);
    m_katNr = lineEdit(meldung, QStringLiteral("MeldKatNr"), 6, false);
    m_katNr->setMaximumWidth(80);
    // A show has catalog numbers of four digits, and the row is squeezed on a small screen.
    m_katNr->setMinimumWidth(m_katNr->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // Hidden until SaveMeldung finds the typed catalog number taken; leeren hides it again.
    m_naechste = button(meldung, QStringLiteral("NaechsteKatNrBtn"), QStringLiteral("Nächste freie Katalognummer"));
    m_naechste->hide();
    m_gebuehr = lineEdit(meldung, QStringLiteral("MeldGebuehr"), 10, false);
    m_gebuehr->setMaximumWidth(80);
    m_eingang = lineEdit(meldung, QStringLiteral("MeldeDatum"), 10, false);
    m_eingang->setMaximumWidth(100);
    m_eingang->setToolTip(QStringLiteral("Datum des Eingangs, z. B. 12.12.2026"));
    m_bezahlt = new QCheckBox(QStringLiteral("bezahlt"), meldung);
    m_bezahlt->setObjectName(QStringLiteral("MeldBezCB"));
    m_anwesend = new QCheckBox(QStringLiteral("an&wesend"), meldung);
    m_anwesend->setObjectName(QStringLiteral("MeldAnwCB"));
    auto* mg = new QGridLayout(meldung);
    mg->addWidget(new QLabel(QStringLiteral("Schau"), meldung), 0, 0);
    mg->addWidget(m_schau, 0, 1, 1, 7);
    mg->addWidget(buddyLabel(QStringLiteral("&Klasse"), m_klasse, meldung), 1, 0);
    mg->addWidget(m_klasse, 1, 1);
    mg->addWidget(buddyLabel(QStringLiteral("Kat.-N&r."), m_katNr, meldung), 1, 2);
    auto* kat = new QHBoxLayout;
    kat->addWidget(m_katNr);
    kat->addWidget(m_naechste);
    mg->addLayout(kat, 1, 3);
    mg->addWidget(buddyLabel(QStringLiteral("Geb&ühr"), m_gebuehr, meldung), 1, 4);
    mg->addWidget(m_gebuehr, 1, 5);
    mg->addWidget(buddyLabel(QStringLiteral("Me&ldedatum"), m_eingang, meldung), 1, 6);
    mg->addWidget(m_eingang, 1, 7);
    mg->addWidget(m_bezahlt, 1, 8);
    mg->addWidget(m_anwesend, 1, 9);
    mg->setColumnStretch(1, 2);
    mg->setColumnStretch(3, 1);

    // The dog group is kept as a member so HundLeeren can empty all its fields with ClearGroup in
    // one call.
    m_hundGroup = new QGroupBox(QStringLiteral("Hund"), this);
    QGroupBox* hg = m_hundGroup;
    m_hund = lineEdit(hg, QStringLiteral("MeldHund"), 60, false);
    m_hund->setToolTip(QStringLiteral("Name und Enter: Hund suchen"));
    auto* suchen = button(hg, QStringLiteral("HundSuchenBtn"), QStringLiteral("In Liste suchen"), QStringLiteral("Hund suchen"));
    auto* leeren = button(hg, QStringLiteral("HundLeerenBtn"), QStringLiteral("Felder leeren"), QStringLiteral("Hund leeren"));
    auto* neu = button(hg, QStringLiteral("HundNeuBtn"), QStringLiteral("Hund neu anlegen"));
    auto* bearb = button(hg, QStringLiteral("HundBearbBtn"), QStringLiteral("Hund bearbeiten"));
    m_zbnr = lineEdit(hg, QStringLiteral("MeldSZNR"), 20, false);
    m_tato = lineEdit(hg, QStringLiteral("MeldTato"), 8, false);
    m_chip = lineEdit(hg, QStringLiteral("MeldChip"), 15, false);
    m_wurftag = lineEdit(hg, QStringLiteral("MeldWTag"), 10, false);
    // Enter in any of these fields searches the dog by that field alone (see the returnPressed
    // connections below).
    for (QLineEdit* e : {m_zbnr, m_tato, m_chip, m_wurftag})
        e->setToolTip(QStringLiteral("Enter: Hund danach suchen"));
    auto* hl = new QGridLayout(hg);
    hl->addWidget(buddyLabel(QStringLiteral("H&und"), m_hund, hg), 0, 0);
    hl->addWidget(m_hund, 0, 1, 1, 7);
    auto* hb = new QHBoxLayout;
    for (QPushButton* b : {suchen, leeren, neu, bearb})
        hb->addWidget(b);
    hb->addStretch();
    // Beside the name the buttons would make the page wider than a small screen.
    hl->addLayout(hb, 1, 1, 1, 7);
    hl->addWidget(buddyLabel(QStringLiteral("Z&B-Nr."), m_zbnr, hg), 2, 0);
    hl->addWidget(m_zbnr, 2, 1);
    hl->addWidget(buddyLabel(QStringLiteral("Tät&o"), m_tato, hg), 2, 2);
    hl->addWidget(m_tato, 2, 3);
    hl->addWidget(buddyLabel(QStringLiteral("&Chip"), m_chip, hg), 2, 4);
    hl->addWidget(m_chip, 2, 5);
    hl->addWidget(buddyLabel(QStringLiteral("Wurftag"), m_wurftag, hg), 2, 6);
    hl->addWidget(m_wurftag, 2, 7);
    hl->setColumnStretch(1, 2);
    hl->setColumnStretch(3, 1);
    hl->setColumnStretch(5, 1);

    m_inner = new QTabWidget(this);
    m_inner->setObjectName(QStringLiteral("MeldTabs"));
    auto* abst = new QWidget;
    abst->setObjectName(QStringLiteral("AbstammungTab"));
    m_rasse = lineEdit(abst, QStringLiteral("MeldRasse"), 0, true);
    m_sex = lineEdit(abst, QStringLiteral("MeldSex"), 0, true);
    m_akz = lineEdit(abst, QStringLiteral("MeldAKZ"), 0, true);
    m_koer = lineEdit(abst, QStringLiteral("MeldKoer"), 0, true);
    m_haar = lineEdit(abst, QStringLiteral("MeldHaar"), 0, true);
    m_vater = lineEdit(abst, QStringLiteral("MeldVater"), 0, true);
    m_mutter = lineEdit(abst, QStringLiteral("MeldMutter"), 0, true);
    m_zuechter = lineEdit(abst, QStringLiteral("MeldZuechter"), 0, true);
    m_zuechterAdr = lineEdit(abst, QStringLiteral("MeldZuechterAdr"), 0, true);
    m_zuechterMtgl = lineEdit(abst, QStringLiteral("MeldZuechterMtgl"), 0, true);
    auto* al = new QGridLayout(abst);
    // Ten read-only pedigree fields laid out in two columns of five: entry i goes to row i % 5 and
    // to grid columns (i / 5) * 2 for the label and one more for the field, so entry 7 (breeder)
    // lands in row 2, columns 2 and 3.
    const QList<QPair<QString, QLineEdit*>> rows = {{QStringLiteral("Rasse"), m_rasse},   {QStringLiteral("Geschlecht"), m_sex},
                                                    {QStringLiteral("AKZ"), m_akz},       {QStringLiteral("Körklasse"), m_koer},
                                                    {QStringLiteral("Haarart"), m_haar},  {QStringLiteral("Vater"), m_vater},
                                                    {QStringLiteral("Mutter"), m_mutter}, {QStringLiteral("Züchter/in"), m_zuechter},
                                                    {QStringLiteral("Anschrift"), m_zuechterAdr}, {QStringLiteral("Mitgl.-Nr."), m_zuechterMtgl}};
    for (int i = 0; i < rows.size(); ++i) {
        al->addWidget(new QLabel(rows.at(i).first, abst), i % 5, (i / 5) * 2);
        al->addWidget(rows.at(i).second, i % 5, (i / 5) * 2 + 1);
    }
    al->setColumnStretch(1, 1);
    al->setColumnStretch(3, 2);
    // The stretch under the fifth row keeps the fields at the top of the tab when it is taller
    // than needed.
    al->setRowStretch(5, 1);
    m_inner->addTab(abst, QStringLiteral("Abstammung"));
    // Role tabs follow the pedigree tab in the enum's order, so the tab of role r has index 1 + r,
    // which UebernehmenBtnClick relies on.
    for (int r = 0; r < 4; ++r)
        m_inner->addTab(buildRolle(Rolle(r)), QString::fromUtf8(kRollenTitel[r]));

    // The group offering to copy all roles from the dog's last registration; MeldungBearbeiten
    // hides it and NeueMeldung shows it again.
    m_adressen = new QGroupBox(QStringLiteral("Adressen"), this);
    m_adressen->setObjectName(QStringLiteral("AdressenGroup"));
    auto* uebernehmen = button(m_adressen, QStringLiteral("UebernehmenBtn"), QStringLiteral("Überneh&men"),
                              QStringLiteral("Eigentümer, Halter und Hundeführer aus der letzten Meldung des Hundes übernehmen"));
    auto* adl = new QVBoxLayout(m_adressen);
    adl->addWidget(new QLabel(QStringLiteral("(aus letzter\nVeranstaltung)"), m_adressen));
    adl->addWidget(uebernehmen);
    adl->addStretch();

    auto* speichern = button(this, QStringLiteral("MeldSpeichernBtn"), QStringLiteral("&Speichern"), QStringLiteral("Meldung speichern"));
    auto* fertig = button(this, QStringLiteral("MeldFertigBtn"), QStringLiteral("Fer&tig"), QStringLiteral("Zurück zur Übersicht"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(speichern);
    bottom->addWidget(fertig);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_inner, 1);
    middle->addWidget(m_adressen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meldung);
    layout->addWidget(m_hundGroup);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // Reactions.
    connect(m_klasse, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            KlasseGewaehlt();
    });
    OnEnter(m_klasse, [this] { m_katNr->setFocus(); });
    connect(m_naechste, &QPushButton::clicked, this, &TSchauMeldPage::NaechsteKatNrBtnClick);
    // Leaving the catalog number field validates it, but not while the page is filling its fields.
    connect(m_katNr, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            KatNrVerlassen();
    });
    // Typing a dog name or catalog number before a class is chosen warns and clears the field;
    // textEdited fires only on user input, not on setText.
    for (QLineEdit* e : {m_hund, m_katNr})
        connect(e, &QLineEdit::textEdited, this, [this, e] { needsKlasse(e); });
    // Once a dog is chosen the name is read-only and Enter no longer starts a search.
    connect(m_hund, &QLineEdit::returnPressed, this, [this] {
        if (!m_hund->isReadOnly())
            HundSuchen();
    });
    connect(m_zbnr, &QLineEdit::returnPressed, this, [this] { HundSuchen(QStringLiteral("MeldSZNR")); });
    connect(m_tato, &QLineEdit::returnPressed, this, [this] { HundSuchen(QStringLiteral("MeldTato")); });
    connect(m_chip, &QLineEdit::returnPressed, this, [this] { HundSuchen(QStringLiteral("MeldChip")); });
    connect(m_wurftag, &QLineEdit::returnPressed, this, [this] { HundSuchen(QStringLiteral("MeldWTag")); });
    connect(suchen, &QPushButton::clicked, this, [this] { HundSuchen(); });
    connect(leeren, &QPushButton::clicked, this, &TSchauMeldPage::HundLeeren);
    connect(neu, &QPushButton::clicked, this, &TSchauMeldPage::HundNeuAnlegen);
    connect(bearb, &QPushButton::clicked, this, &TSchauMeldPage::HundBearbeiten);
    connect(uebernehmen, &QPushButton::clicked, this, &TSchauMeldPage::UebernehmenBtnClick);
    connect(speichern, &QPushButton::clicked, this, &TSchauMeldPage::SpeichernBtnClick);
    connect(fertig, &QPushButton::clicked, this, &TSchauMeldPage::FertigBtnClick);
}

// Builds the tab of one address role, stores its fields in m_rollen[r] and returns the page for
// the caller to add as a tab.
QWidget* TSchauMeldPage::buildRolle(Rolle r)
{
    RolleFelder& f = m_rollen[r];
    const QString pre = QString::fromLatin1(kRollenName[r]);
    f.page = new QWidget;
    f.page->setObjectName(pre + QStringLiteral("Tab"));
    QWidget* p = f.page;
    f.name = lineEdit(p, pre + QStringLiteral("Name"), 60, false);
    f.name->setToolTip(QStringLiteral("Nachname[, Vorname] und Enter: Adresse suchen"));
    auto* suchen = button(p, pre + QStringLiteral("SuchenBtn"), QStringLiteral("In Liste suchen"), QStringLiteral("Adresse suchen"));
    auto* leeren = button(p, pre + QStringLiteral("LeerenBtn"), QStringLiteral("Felder leeren"));
    auto* neu = button(p, pre + QStringLiteral("NeuBtn"), QStringLiteral("Adresse neu anlegen"));
    auto* bearb = button(p, pre + QStringLiteral("BearbBtn"), QStringLiteral("Adresse bearbeiten"));
    f.anschrift = lineEdit(p, pre + QStringLiteral("Anschrift"), 0, true);
    f.mitglied = lineEdit(p, pre + QStringLiteral("Mtgl"), 0, true);
    f.og = lineEdit(p, pre + QStringLiteral("OG"), 0, true);
    auto* g = new QGridLayout(p);
    g->addWidget(buddyLabel(QStringLiteral("Name"), f.name, p), 0, 0);
    g->addWidget(f.name, 0, 1, 1, 3);
    auto* b = new QHBoxLayout;
    for (QPushButton* x : {suchen, leeren, neu, bearb})
        b->addWidget(x);
    // Copying another person of the registration.
    const QList<QPair<Quelle, QString>> sources = r <= MitEigentuemer
                                                      ? QList<QPair<Quelle, QString>>{{VomZuechter, QStringLiteral("Züchter")}}
                                                      : QList<QPair<Quelle, QString>>{{VomZuechter, QStringLiteral("Z.")},
                                                                                      {VomEigentuemer, QStringLiteral("E.")},
                                                                                      {VomMitEigentuemer, QStringLiteral("ME.")}};
    for (const auto& [from, text] : sources) {
        // Each copy button's object name ends with the source's number, which keeps the names
        // unique within a role tab.
        auto* copy = button(p, pre + QStringLiteral("Copy") + QString::number(int(from)), text,
                           from == VomZuechter       ? QStringLiteral("Adresse vom Züchter übernehmen")
                           : from == VomEigentuemer ? QStringLiteral("Adresse vom Eigentümer übernehmen")
                                                    : QStringLiteral("Adresse vom Miteigentümer übernehmen"));
        // The style's minimum width for a button would push the page beyond a small screen.
        copy->setFixedWidth(copy->fontMetrics().horizontalAdvance(text) + 24);
        connect(copy, &QPushButton::clicked, this, [this, r, from] { RolleKopieren(r, from); });
        b->addWidget(copy);
    }
    b->addStretch();
    // The buttons under the name: beside it they would not fit a small screen.
    g->addLayout(b, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Anschrift"), p), 2, 0);
    g->addWidget(f.anschrift, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Mitgl.-Nr."), p), 3, 0);
    g->addWidget(f.mitglied, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Ortsgruppe"), p), 3, 2);
    g->addWidget(f.og, 3, 3);
    // Only the handler tab gets the youth check box, so m_jugendl exists once build has run;
    // leeren, MeldungBearbeiten, UebernehmenBtnClick and SaveMeldung use it without a null check.
    if (r == Fuehrer) {
        m_jugendl = new QCheckBox(QStringLiteral("&Jugendl."), p);
        m_jugendl->setObjectName(QStringLiteral("JugendlCB"));
        m_jugendl->setToolTip(QStringLiteral("Der Hundeführer ist ein Jugendlicher"));
        g->addWidget(m_jugendl, 4, 1);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
    // Enter searches only while no address is set; zeigeRolle makes the name read-only once an id
    // is stored.
    connect(f.name, &QLineEdit::returnPressed, this, [this, r] {
        if (!m_rollen[r].name->isReadOnly())
            RolleSuchen(r);
    });
    connect(suchen, &QPushButton::clicked, this, [this, r] { RolleSuchen(r); });
    connect(leeren, &QPushButton::clicked, this, [this, r] { RolleLeeren(r); });
    connect(neu, &QPushButton::clicked, this, [this, r] { RolleNeuAnlegen(r); });
    connect(bearb, &QPushButton::clicked, this, [this, r] { RolleBearbeiten(r); });
    return p;
}

// --- State -----------------------------------------------------------------------------------

int& TSchauMeldPage::rolleId(Rolle r)
{
    // Returns a reference so callers such as zeigeRolle can store a role's address id through it;
    // any role other than the first three maps to the handler id.
    switch (r) {
    case Eigentuemer:
        return iEigentID;
    case MitEigentuemer:
        return iMitEigentID;
    case Halter:
        return iHHalterID;
    default:
        return iHundeFuehrID;
    }
}

int TSchauMeldPage::m_klasseIndex() const
{
    return m_klasse->currentIndex();
}

// Takes the current field contents as the baseline for changed and marks the page as not saved; it
// must run after the page has been filled, or the filling itself would count as a change.
void TSchauMeldPage::renew()
{
    mOrgBuff = TMaskBuffer::Take(this);
    bSaved = false;
}

bool TSchauMeldPage::changed() const
{
    return TMaskBuffer::Take(this) != mOrgBuff;
}

// Reloads the class list and keeps the class that was selected: with no previous class the first
// entry is selected (none if the list is empty), and a previous class missing from the new list
// gives index -1, no selection. m_loading keeps the index change from suggesting fee and number.
void TSchauMeldPage::SetKlassen(const QStringList& names)
{
    const QString keep = m_klasse->currentText();
    m_loading = true;
    m_klasse->clear();
    m_klasse->addItems(names);
    // A reloaded list keeps the class being worked with.
    m_klasse->setCurrentIndex(keep.isEmpty() ? (names.isEmpty() ? -1 : 0) : int(names.indexOf(keep)));
    m_loading = false;
}

void TSchauMeldPage::SchauGeaendert()
{
    m_schau->setText(m_form.sVeranst);
}

// Empties every field for a new entry, with m_loading set so the class reset does not trigger a
// suggestion; the date of entry becomes today and the pedigree tab is shown. With keepKlasse the
// class chosen before stays selected.
void TSchauMeldPage::leeren(bool keepKlasse)
{
    m_loading = true;
    // Read before HundLeeren and the role resets, which leave the class alone, so it can be
    // restored at the end.
    const int klasse = m_klasse->currentIndex();
    HundLeeren();
    for (int r = 0; r < 4; ++r)
        RolleLeeren(Rolle(r));
    m_jugendl->setChecked(false);
    m_katNr->clear();
    m_gebuehr->clear();
    m_eingang->setText(Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    m_bezahlt->setChecked(false);
    m_anwesend->setChecked(false);
    m_naechste->hide();
    m_klasse->setCurrentIndex(keepKlasse ? klasse : -1);
    m_schau->setText(m_form.sVeranst);
    m_inner->setCurrentIndex(TabAbstammung);
    m_loading = false;
}

// --- New and edit ----------------------------------------------------------------------------

void TSchauMeldPage::NeueMeldung()
{
    // A new registration: no active id, and iMerkKlasse -1 and iMerkKatalogNr 0 mean nothing was
    // stored before, which SaveMeldung uses for the class and catalog number checks.
    bUpdateMeldung = false;
    m_form.iActiveMeldung = 0;
    iMerkKlasse = -1;
    iMerkKatalogNr = 0;
    m_adressen->show();
    leeren(false);
    renew();
    m_klasse->setFocus();
}

// Loads registration smid into the page; if the store throws, the error is shown and the page
// stays as it was. The loaded record is kept in m_loaded so SaveMeldung can pass it to the store
// when saving the same registration.
void TSchauMeldPage::MeldungBearbeiten(int smid)
{
    std::optional<SchauMeldung> m;
    try {
        m = m_form.meldStore().Load(smid);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    if (!m)
        return;
    m_loaded = m;
    bUpdateMeldung = true;
    m_adressen->hide();
    // leeren clears m_loading at its end, so it is set again right after for the rest of the
    // filling.
    leeren(false);
    m_loading = true;
    m_form.iActiveMeldung = m->smid;
    // The first entry that begins with the stored class.
    int index = -1;
    for (int i = 0; i < m_klasse->count() && index < 0; ++i)
        if (m_klasse->itemText(i).startsWith(m->klasse))
            index = i;
    m_klasse->setCurrentIndex(index);
    // The class and number as loaded; SaveMeldung compares the class index with the current one
    // and passes the number to the catalog number check.
    iMerkKlasse = index;
    iMerkKatalogNr = m->katNr;
    // Catalog number 0 means none and is shown as an empty field.
    m_katNr->setText(m->katNr ? QString::number(m->katNr) : QString());
    m_eingang->setText(m->eingDat.isValid() ? m->eingDat.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_gebuehr->setText(feeText(m->meldGeb));
    m_bezahlt->setChecked(m->bezahlt);
    m_anwesend->setChecked(m->anwesend);
    try {
        // A failing dog load only shows the error; the dog id is still taken from the registration
        // below.
        zeigeHund(DogStore::LoadDog(m_db.db1(), m->hundId));
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    iMeldHundID = m->hundId;
    // The dog of a stored registration cannot be searched anew by Enter; the clear button makes
    // the name editable again.
    m_hund->setReadOnly(true);
    zeigeRolle(Eigentuemer, m->eigentId);
    zeigeRolle(MitEigentuemer, m->mitEigId);
    zeigeRolle(Halter, m->halterId);
    zeigeRolle(Fuehrer, m->hFuehrId);
    m_jugendl->setChecked(m->jugendl);
    m_loading = false;
    renew();
    m_katNr->setFocus();
}

// --- Class and catalog number ----------------------------------------------------------------

int TSchauMeldPage::naechsteKatNr(int first)
{
    // Asks the database for the next free catalog number of the current class in the active show,
    // starting from first.
    return NextShowKatNr(m_db.db1(), m_form.sSchauSort, m_klasse->currentText(), m_form.iActiveVeranst, first);
}

// Fills in the class's default fee and the next free catalog number starting from that class's
// first number, which is also kept for the next-number button. If the store throws, the fields set
// before the failure keep their new values and the rest stay unchanged.
void TSchauMeldPage::vorschlagen()
{
    SchauMeldStore::KlassenVorgabe v;
    try {
        v = m_form.meldStore().Vorgabe(m_form.iActiveVeranst, m_form.aktuelleSchau().vdh, klassenNr(), m_klasse->currentText());
        m_firstKatNr = v.first;
        m_gebuehr->setText(feeText(v.gebuehr));
        m_katNr->setText(QString::number(naechsteKatNr(v.first)));
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
}

void TSchauMeldPage::KlasseGewaehlt()
{
    vorschlagen();
}

void TSchauMeldPage::NaechsteKatNrBtnClick()
{
    try {
        // With no class selected the search starts at 1, otherwise at the first number the last
        // suggestion found for the class.
        m_katNr->setText(QString::number(naechsteKatNr(m_klasse->currentIndex() < 0 ? 1 : m_firstKatNr)));
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
}

// Accepts an empty field or a whole number above 0 after trimming: " 12 " passes, "0", "-3" and
// "abc" warn and return focus to the field. The modal message takes focus from the field, which
// can emit editingFinished again; m_checkingKatNr makes that nested call return false at once
// instead of warning twice.
bool TSchauMeldPage::KatNrVerlassen()
{
    if (m_checkingKatNr)
        return false;
    const QString typed = m_katNr->text().trimmed();
    bool ok = true;
    const int n = typed.toInt(&ok);
    if (typed.isEmpty() || (ok && n > 0))
        return true;
    m_checkingKatNr = true;
    Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Bitte eine Zahl größer 0 eingeben "));
    m_katNr->setFocus();
    m_checkingKatNr = false;
    return false;
}

// Returns true when nothing needs to be done: during loading, with a class chosen, or with an
// empty field. Otherwise it warns, empties the field the user typed into and moves focus to the
// class.
bool TSchauMeldPage::needsKlasse(QLineEdit* field)
{
    if (m_loading || m_klasse->currentIndex() >= 0 || field->text().isEmpty())
        return true;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Achtung - bitte zuerst eine Schauklasse auswählen !"));
    field->clear();
    m_klasse->setFocus();
    return false;
}

// --- The dog ---------------------------------------------------------------------------------

void TSchauMeldPage::zeigeHund(const DogStore::Dog& d)
{
    // Shows a loaded dog in the dog group and the pedigree tab, and keeps the breeder's address id
    // for the copy buttons.
    m_hund->setText(d.name);
    m_zbnr->setText(d.zbnr);
    m_tato->setText(d.tato);
    m_chip->setText(d.chip);
    m_wurftag->setText(d.wurftag.isValid() ? d.wurftag.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_rasse->setText(d.rasse);
    m_haar->setText(d.haar);
    m_sex->setText(d.female ? QStringLiteral("Hündin") : QStringLiteral("Rüde"));
    m_akz->setText(d.akz);
    m_koer->setText(d.koer);
    // A parent is shown as "name (ZB number)", as the name alone when it has no number, and as
    // nothing when it has no name.
    const auto parent = [](const DogStore::Parent& p) {
        return p.name.isEmpty() ? QString() : p.zbnr.isEmpty() ? p.name : p.name + QStringLiteral(" (") + p.zbnr + QLatin1Char(')');
    };
    m_vater->setText(parent(d.vater));
    m_mutter->setText(parent(d.mutter));
    const DogStore::Breeder& z = d.zuechter;
    iZuechterID = z.adnr;
    // Joining and trimming drops the blank when one of the two parts is empty.
    m_zuechter->setText(QStringList{z.vorname, z.nachname}.join(QLatin1Char(' ')).trimmed());
    // The address reads postcode and town, then street and house number after a comma, which is
    // left out when either half is empty.
    QString adr = QStringList{z.plz, z.ort}.join(QLatin1Char(' ')).trimmed();
    const QString street = QStringList{z.strasse, z.hnr}.join(QLatin1Char(' ')).trimmed();
    if (!street.isEmpty())
        adr += (adr.isEmpty() ? QString() : QStringLiteral(", ")) + street;
    m_zuechterAdr->setText(adr);
    m_zuechterMtgl->setText(z.mitgliedsNr);
}

bool TSchauMeldPage::klasseFuerRueden() const
{
    // As the class check counts it: a class without "Rüde" in its name is one for bitches.
    return m_klasse->currentText().contains(QStringLiteral("Rüde"));
}

// Searches a dog by name (no field given) or by exactly one of the number and date fields, leaving
// the other criteria empty. Searches by ZB number, tattoo or chip ignore the sex; searches by name
// or whelp date are limited to the sex of the chosen class, "R" or "H". Without a class it only
// warns, naming the field that holds text.
void TSchauMeldPage::HundSuchen(const QString& byField)
{
    if (m_klasse->currentIndex() < 0) {
        needsKlasse(m_hund->text().isEmpty() ? m_zbnr : m_hund);
        return;
    }
    const QString sex = klasseFuerRueden() ? QStringLiteral("R") : QStringLiteral("H");
    const bool byNumber = byField == QLatin1String("MeldSZNR") || byField == QLatin1String("MeldTato") || byField == QLatin1String("MeldChip");
    m_dogSearch->setSearch(byField.isEmpty() ? m_hund->text().trimmed() : QString(), byField == QLatin1String("MeldSZNR") ? m_zbnr->text().trimmed() : QString(),
                           byField == QLatin1String("MeldTato") ? m_tato->text().trimmed() : QString(),
                           byField == QLatin1String("MeldChip") ? m_chip->text().trimmed() : QString(),
                           byField == QLatin1String("MeldWTag") ? m_wurftag->text().trimmed() : QString(), byNumber ? QString() : sex);
    // An accepted dialog with no rows leaves the page unchanged.
    if (m_dogSearch->exec() == QDialog::Accepted && m_dogSearch->rowCount() > 0)
        HundUebernehmen(m_dogSearch->current().value(QStringLiteral("LFNR")).toInt());
}

// Takes a dog into the registration unless the store reports it already registered for this show;
// the id of the registration being edited, or 0 for a new one, is passed to that check. On success
// the name becomes read-only; on a duplicate or a database error nothing changes and false is
// returned.
bool TSchauMeldPage::HundUebernehmen(int hundId)
{
    try {
        if (m_form.meldStore().HundGemeldet(m_form.iActiveVeranst, hundId, bUpdateMeldung ? m_form.iActiveMeldung : 0)) {
            Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Hund wurde bereits ausgewählt "));
            return false;
        }
        zeigeHund(DogStore::LoadDog(m_db.db1(), hundId));
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    iMeldHundID = hundId;
    m_hund->setReadOnly(true);
    return true;
}

// Empties the dog group and the pedigree tab and drops the dog and breeder ids, so the name field
// is editable and searchable again.
void TSchauMeldPage::HundLeeren()
{
    ClearGroup(m_hundGroup);
    ClearGroup(m_inner->widget(TabAbstammung));
    iMeldHundID = 0;
    iZuechterID = 0;
    m_hund->setReadOnly(false);
}

// The dog editor is created on first use with the page as parent and reused afterwards; callers
// set its mode fields before each exec.
THundeBearbForm* TSchauMeldPage::hundeEditor()
{
    if (!m_hundeEditor)
        m_hundeEditor = new THundeBearbForm(m_db, this);
    return m_hundeEditor;
}

void TSchauMeldPage::HundNeuAnlegen()
{
    THundeBearbForm* e = hundeEditor();
    e->bNeuErfassen = true;
    e->bFromExt = true;
    e->iHundID = 0;
    // The name typed for the search and the class's sex need not be typed a second time; a
    // chosen dog's name belongs to that dog.
    std::optional<bool> female;
    if (m_klasse->currentIndex() >= 0)
        female = !klasseFuerRueden();
    e->presetNewDog(iMeldHundID > 0 ? QString() : m_hund->text(), female);
    // A dog saved in the editor still goes through HundUebernehmen and its duplicate check before
    // it is taken.
    if (e->exec() == QDialog::Accepted && e->iHundID > 0)
        HundUebernehmen(e->iHundID);
}

// Opens the editor for the chosen dog and reloads its data after an accepted edit; without a dog
// nothing happens.
void TSchauMeldPage::HundBearbeiten()
{
    if (iMeldHundID <= 0)
        return;
    THundeBearbForm* e = hundeEditor();
    e->bNeuErfassen = false;
    e->bFromExt = true;
    e->iHundID = iMeldHundID;
    if (e->exec() == QDialog::Accepted) {
        try {
            zeigeHund(DogStore::LoadDog(m_db.db1(), iMeldHundID));
        } catch (const DbError& err) {
            Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), err.message());
        }
    }
}

// --- Address roles ---------------------------------------------------------------------------

void TSchauMeldPage::zeigeRolle(Rolle r, int adnr)
{
    // Shows address adnr in role r, or empties the role for 0 or less. The id is stored before
    // loading, so it stays set even when the load fails and only the error is shown.
    RolleFelder& f = m_rollen[r];
    rolleId(r) = adnr;
    for (QLineEdit* e : {f.name, f.anschrift, f.mitglied, f.og})
        e->clear();
    // A role with an address cannot be searched by Enter, as the returnPressed handler checks
    // this.
    f.name->setReadOnly(adnr > 0);
    if (adnr <= 0)
        return;
    try {
        const AdrDaten d = GetADRDaten(m_db.db1(), adnr);
        f.name->setText(d.name);
        f.anschrift->setText(d.anschrift);
        f.mitglied->setText(d.mitgliedsNr);
        f.og->setText(d.ogName);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
}

void TSchauMeldPage::RolleSuchen(Rolle r)
{
    // The typed name is split into last and first name for the search dialog, as the tooltip asks
    // for "Nachname[, Vorname]".
    const auto [last, first] = splitName(m_rollen[r].name->text());
    m_adrSearch->flag = AdrSearchFlag::None;
    m_adrSearch->sSearchNName = last;
    m_adrSearch->sSearchVName = first;
    if (m_adrSearch->exec() == QDialog::Accepted && m_adrSearch->rowCount() > 0)
        RolleUebernehmen(r, m_adrSearch->current().value(QStringLiteral("ADNR")).toInt());
    else
        // Cancelled: the role keeps the address it had (none: the group is emptied).
        zeigeRolle(r, rolleId(r));
}

void TSchauMeldPage::RolleUebernehmen(Rolle r, int adnr)
{
    zeigeRolle(r, adnr);
}

void TSchauMeldPage::RolleLeeren(Rolle r)
{
    zeigeRolle(r, 0);
}

// Creates a new address and puts it in role r when one was created; the form's registration list
// is rebuilt whether or not an address was made.
void TSchauMeldPage::RolleNeuAnlegen(Rolle r)
{
    AdrDaten d;
    const int key = GetNewAdr(m_db, this, d);
    if (key > 0)
        zeigeRolle(r, key);
    m_form.SetUpMeldeList();
}

// Edits the role's address in the address editor; a saved address is shown anew, a removed one
// empties the role, any other result keeps the role as it is.
void TSchauMeldPage::RolleBearbeiten(Rolle r)
{
    const int id = rolleId(r);
    if (id <= 0)
        return;
    switch (EditAdrFromOther(m_db, this, id)) {
    case AdrEditResult::Saved:
        zeigeRolle(r, id);
        break;
    case AdrEditResult::Removed:
        zeigeRolle(r, 0);
        break;
    default:
        break;
    }
}

// Copies the breeder's, owner's or co-owner's address into role r. A filled role is replaced only
// after a confirmation that defaults to no; an empty source leaves the role unchanged even after
// confirming.
void TSchauMeldPage::RolleKopieren(Rolle r, Quelle from)
{
    const int source = from == VomZuechter ? iZuechterID : from == VomEigentuemer ? iEigentID : iMitEigentID;
    if (rolleId(r) > 0) {
        // Owner roles offer only the breeder as source (see buildRolle), so their question always
        // names the breeder.
        const QString text = r <= MitEigentuemer
                                 ? QStringLiteral("Wollen Sie die bestehende Adresse durch die Adresse vom Züchter ersetzen ?")
                                 : QStringLiteral("Wollen Sie die bestehende Adresse durch die Adresse vom %1 ersetzen ?")
                                       .arg(from == VomZuechter       ? QStringLiteral("Züchter")
                                            : from == VomEigentuemer ? QStringLiteral("Eigentümer")
                                                                     : QStringLiteral("Miteigentümer"));
        if (!Prompter::current().questionDefaultNo(Prompter::Kind::Confirmation, QStringLiteral("Achtung"), text))
            return;
    }
    if (source > 0)
        zeigeRolle(r, source);
}

// Fills all four roles and the youth box from the dog's last registration. Without a chosen dog
// the store is not asked, and that case and an empty answer both show the same note; afterwards
// the owner tab is shown.
void TSchauMeldPage::UebernehmenBtnClick()
{
    std::optional<MeldeRollen> roles;
    try {
        if (iMeldHundID > 0)
            roles = m_form.meldStore().LetzteRollen(iMeldHundID);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    if (!roles) {
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Achtung"), QStringLiteral("Daten sind nicht vorhanden"));
        return;
    }
    zeigeRolle(Eigentuemer, roles->eigentId);
    zeigeRolle(MitEigentuemer, roles->mitEigId);
    zeigeRolle(Fuehrer, roles->hFuehrId);
    zeigeRolle(Halter, roles->halterId);
    m_jugendl->setChecked(roles->jugendl);
    m_inner->setCurrentIndex(1 + Eigentuemer);
}

// --- Saving and leaving ----------------------------------------------------------------------

bool TSchauMeldPage::SaveMeldung()
{
    // Checks in this order, stopping at the first failure with focus on the field concerned:
    // catalog number format, catalog number free, dog name, dog chosen, class, date of entry, fee,
    // then the class against the dog. Only then is the registration stored.
    Prompter& p = Prompter::current();
    const auto refuse = [&](QWidget* focus, const QString& text) {
        p.message(Prompter::Kind::Warning, kAchtung, text);
        focus->setFocus();
        return false;
    };
    if (!KatNrVerlassen())
        return false;
    const int show = m_form.iActiveVeranst;
    const int nr = m_katNr->text().trimmed().toInt();
    try {
        m_db.db1().endReading(); // the numbers other PCs saved meanwhile count
        // An empty or zero catalog number skips the check; a taken one reveals the next-number
        // button so the user can fetch a free one.
        if (nr != 0 && !IsKatNrFree(m_db.db1(), 2, show, nr, iMerkKatalogNr)) {
            m_naechste->show();
            return refuse(m_katNr, QStringLiteral("Die gewählte Katalognummer ist bereits vergeben "));
        }
    } catch (const DbError& e) {
        p.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    if (m_hund->text().trimmed().isEmpty())
        return refuse(m_hund, QStringLiteral("Der Hundename ist ein Pflichtfeld "));
    if (iMeldHundID == 0)
        return refuse(m_hund, QStringLiteral("Bitte Hundename aus Liste auswählen "));
    if (m_klasse->currentIndex() < 0 || m_klasse->currentText().trimmed().isEmpty())
        return refuse(m_klasse, QStringLiteral("Bitte Klasse aus Liste auswählen "));
    // The typed date is parsed with today as reference; an unreadable date keeps focus in the
    // field.
    const DateInput eingang = ParseDateInput(m_eingang->text(), Clock::today());
    if (!eingang.ok) {
        p.message(Prompter::Kind::Warning, kAchtung, DateInputError(m_eingang->text()));
        m_eingang->setFocus();
        return false;
    }
    if (!CheckNumberInput(m_gebuehr->text())) {
        m_gebuehr->setFocus();
        return false;
    }

    const SchauListenZeile schau = m_form.aktuelleSchau();
    ShowClassCheck check;
    check.className = m_klasse->currentText();
    check.sexField = m_sex->text();
    check.coat = m_haar->text();
    check.whelpText = m_wurftag->text();
    check.showStart = schau.start;
    // A show without an end date counts as ending on its start date.
    check.showEnd = schau.ende.isValid() ? schau.ende : schau.start;
    check.vdh = schau.vdh;
    // A new registration and a changed class are reported separately, since iMerkKlasse holds the
    // class index as loaded or -1 for a new one.
    check.newRegistration = !bUpdateMeldung;
    check.classChanged = m_klasse->currentIndex() != iMerkKlasse;
    ShowClassVerdict verdict;
    try {
        verdict = CheckShowClass(m_db.db1(), p, check);
    } catch (const DbError& e) {
        p.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    // The check may also ask for the dog fields to be emptied and names the field to focus; a
    // refusal never stores anything.
    if (!verdict.mayBeSaved) {
        if (verdict.clearDogFields)
            HundLeeren();
        if (verdict.focus == ShowClassVerdict::ClassField)
            m_klasse->setFocus();
        else if (verdict.focus == ShowClassVerdict::WhelpDateField)
            m_wurftag->setFocus();
        return false;
    }

    SchauMeldung m;
    // 0 asks the store for a new registration; an update keeps the active id.
    m.smid = bUpdateMeldung ? m_form.iActiveMeldung : 0;
    m.veranId = show;
    m.hundId = iMeldHundID;
    m.klasse = m_klasse->currentText();
    m.katNr = nr;
    m.eingDat = eingang.date;
    m.meldGeb = ParseNumberInput(m_gebuehr->text()).value;
    m.bezahlt = m_bezahlt->isChecked();
    m.anwesend = m_anwesend->isChecked();
    m.eigentId = iEigentID;
    m.mitEigId = iMitEigentID;
    m.hFuehrId = iHundeFuehrID;
    m.jugendl = m_jugendl->isChecked();
    m.halterId = iHHalterID;
    try {
        // The loaded record is handed to the store only when it belongs to the registration being
        // saved; otherwise nullptr is passed.
        const bool checked = m_loaded && m_loaded->smid == m.smid;
        if (!m_form.meldStore().Save(m, &p, checked ? &*m_loaded : nullptr))
            return false;
    } catch (const DbError& e) {
        p.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    // The saved record becomes the active and loaded one, so a second save of the same page passes
    // it to the store again.
    m_form.iActiveMeldung = m.smid;
    m_loaded = m;
    return true;
}

// After a save an edited registration returns to the overview; a new one leaves the page ready for
// the next dog of the same class.
void TSchauMeldPage::SpeichernBtnClick()
{
    if (!SaveMeldung())
        return;
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    if (bUpdateMeldung) {
        bSaved = true;
        m_form.ResetVeranst(true, false);
        m_form.meldeGrid()->setFocus();
        return;
    }
    // The next registration of the same class follows; the overview stays on the one saved.
    m_form.SetUpMeldeList();
    leeren(true);
    // leeren(true) kept the class but emptied fee and number, so a fresh suggestion follows, and
    // renew makes that filled state the baseline for changed.
    vorschlagen();
    renew();
    m_hund->setFocus();
}

// Goes back to the overview, unless there are unsaved changes and the user answers no to dropping
// them.
void TSchauMeldPage::FertigBtnClick()
{
    if (!CheckMeldungen())
        return;
    m_form.ResetVeranst(true, false);
    m_form.meldeGrid()->setFocus();
}

// Returns true when the page may be left: after a save, without changes, or when the user confirms
// dropping the changes (the question defaults to no). Each of these sets bSaved so later calls
// pass at once until renew runs.
bool TSchauMeldPage::CheckMeldungen(const QString& sAusnahme)
{
    Q_UNUSED(sAusnahme);
    if (bSaved || !changed()) {
        bSaved = true;
        return true;
    }
    if (!Prompter::current().questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                      QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")))
        return false;
    bSaved = true;
    return true;
}
