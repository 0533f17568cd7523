/*
 * Edits one trial registration on a page of the trial form. A top group holds the level, catalog
 * and lot numbers, entry date, fee, the paid and present boxes, and the nose-work or variant list;
 * six tabs hold the dog, owners, handler, last trial, insurance and lineage. The overview's
 * buttons lead to NeuErfassenBtnClick or BearbeitenBtnClick, which fill the level list and then
 * either clear the fields or load the registration through LoadMeldung; dog and persons are kept
 * as keys in the i… members, and their register data is only shown. record() gathers widgets and
 * keys into a MeldungRecord for the store's SaveMeldung, and changed() compares the widgets with a
 * snapshot (mOrgBuff) retaken after loading, clearing, saving and a confirmed discard, so leaving
 * the page asks only about real edits. m_loading is set while the page sets the level list itself,
 * so that the level-change handler stays quiet.
 */
#include "trials/MeldungenPage.h"

#include "data/DbConnection.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AddressServices.h"
#include "masterdata/DogStore.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/NumberInput.h"
#include "platform/Prompter.h"
#include "platform/widgets/FocusStart.h"
#include "platform/widgets/DateEdit.h"
#include "trials/KatNr.h"
#include "trials/PruefForm.h"
#include "trials/SKMeldungForm.h"
#include "trials/TrialWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false)
{
    return TrialLineEdit(parent, name, maxLength, readOnly);
}

// Builds a tool button that takes focus by Tab and by click; the action is connected with `parent`
// as context, so the connection ends when that parent is destroyed.
QToolButton* tool(QWidget* parent, const QString& name, const QString& text, const QString& tip, std::function<void()> action)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QToolButton::clicked, parent, std::move(action));
    return b;
}

// The label's "&" mnemonic moves the focus to `to`, so Alt+letter reaches the field and not the
// label.
QLabel* buddy(QWidget* parent, const QString& text, QWidget* to)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(to);
    return l;
}

// Zero shows as an empty field rather than "0,00"; other amounts get two decimals in German form,
// e.g. 1250 gives "1.250,00", which ParseNumberInput reads back when saving.
QString money(double v)
{
    return v == 0 ? QString() : QLocale(QLocale::German).toString(v, 'f', 2);
}

// Title of every error and warning box of the page.
const QString kAchtung = QStringLiteral("Achtung");

// Read-only fields look it; the style sheet reads the property only when polished.
void setReadOnly(QLineEdit* e, bool readOnly)
{
    e->setReadOnly(readOnly);
    e->style()->unpolish(e);
    e->style()->polish(e);
}

} // namespace

TMeldungenPage::TMeldungenPage(TdbForm& db, TPruefForm& pruef) : QWidget(&pruef), m_db(db), m_pruef(pruef)
{
    setObjectName(QStringLiteral("MeldungenPage"));
    // What comes from the register is shown, not typed.
    setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    // Every dialog the page opens runs through this function via runDialog, so replacing it
    // changes how all of them are run.
    m_runDialog = [](QDialog& d) { return d.exec(); };
    m_dogSearch = new TSearchDogForm(db, this);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("MeldTitel"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);

    // Group "Meldung": level, numbers, date, fee.
    m_grpMeldung = new QGroupBox(QStringLiteral("Meldung"), this);
    m_grpMeldung->setObjectName(QStringLiteral("GrpMeldung"));
    auto* g = new QGridLayout(m_grpMeldung);
    m_stufe = new QComboBox(m_grpMeldung);
    m_stufe->setObjectName(QStringLiteral("MeldPrStCB"));
    m_stufe->setMinimumWidth(110);
    // The filter lets eventFilter note the last key typed in the combo (chMeldPrSt), which
    // MeldPrStCBChange reads to tell typing-past from choosing.
    m_stufe->installEventFilter(this);
    connect(m_stufe, &QComboBox::currentIndexChanged, this, [this] {
        // While the page fills, clears or restores the combo itself, no SK dialog, results
        // question or variant reset may follow.
        if (m_loading)
            return;
        MeldPrStCBChange();
        // The note depends on the level, so it is recomputed after every change the person makes.
        updateNote();
    });
    m_stufeHinweis = new QLabel(m_grpMeldung);
    m_stufeHinweis->setObjectName(QStringLiteral("MeldStufeHinweis"));
    QFont italic = m_stufeHinweis->font();
    italic.setItalic(true);
    m_stufeHinweis->setFont(italic);
    m_stufeHinweis->hide();
    m_katNr = new KatNrEdit(m_grpMeldung);
    m_katNr->setObjectName(QStringLiteral("KatNr"));
    m_katNr->setMaximumWidth(90);
    m_nextKat = new QPushButton(QStringLiteral("Nächste freie Katalognummer"), m_grpMeldung);
    m_nextKat->setObjectName(QStringLiteral("NextKatNrBtn"));
    connect(m_nextKat, &QPushButton::clicked, this, [this] {
        try {
            // The next free catalog number of the active event; on a database error the field
            // keeps what it held.
            m_katNr->setNumber(NextTrialKatNr(m_db.db1(), m_pruef.iActiveVeranst));
        } catch (const DbError& e) {
            showError(e.message());
        }
    });
    // The button is offered only while the field holds no number (number() is 0).
    connect(m_katNr, &QLineEdit::textChanged, this, [this] { m_nextKat->setVisible(m_katNr->number() == 0); });
    m_losNr = lineEdit(m_grpMeldung, QStringLiteral("LosNr"), 6);
    // The range matches the six characters the field allows.
    m_losNr->setValidator(new QIntValidator(0, 999999, m_losNr));
    m_losNr->setMaximumWidth(70);
    m_eingDat = new TDateEdit(m_grpMeldung);
    m_eingDat->setObjectName(QStringLiteral("EingDat"));
    // No key filter: "1.250,00" must be typable, and what is no amount is refused on saving
    // with a message rather than swallowed key by key.
    m_gebuehr = lineEdit(m_grpMeldung, QStringLiteral("MeldGebuehr"), 10);
    m_gebuehr->setMaximumWidth(90);
    m_bezahlt = new QCheckBox(QStringLiteral("bezahlt"), m_grpMeldung);
    m_bezahlt->setObjectName(QStringLiteral("Bezahlt"));
    m_anwesend = new QCheckBox(QStringLiteral("an&wesend"), m_grpMeldung);
    m_anwesend->setObjectName(QStringLiteral("Anwesend"));
    m_rhCaption = new QLabel(QStringLiteral("Nasenarbeit"), m_grpMeldung);
    m_rhLabel = new QLabel(QStringLiteral("RH1"), m_grpMeldung);
    m_rh = new QComboBox(m_grpMeldung);
    m_rh->setObjectName(QStringLiteral("RH1ArtCB"));
    m_rh->setMinimumWidth(130);
    m_rhLabel->setBuddy(m_rh);

    g->addWidget(buddy(m_grpMeldung, QStringLiteral("Prf.-&Stufe"), m_stufe), 0, 0);
    g->addWidget(m_stufe, 0, 1);
    g->addWidget(buddy(m_grpMeldung, QStringLiteral("&Kat.-Nr."), m_katNr), 0, 2);
    g->addWidget(m_katNr, 0, 3);
    g->addWidget(m_nextKat, 0, 4);
    g->addWidget(buddy(m_grpMeldung, QStringLiteral("&Los-Nr."), m_losNr), 0, 5);
    g->addWidget(m_losNr, 0, 6);
    g->addWidget(m_rhCaption, 0, 7);
    g->addWidget(m_rhLabel, 0, 8);
    g->addWidget(m_rh, 0, 9);
    g->addWidget(buddy(m_grpMeldung, QStringLiteral("Eingangsdatum"), m_eingDat), 1, 0);
    g->addWidget(m_eingDat, 1, 1);
    g->addWidget(buddy(m_grpMeldung, QStringLiteral("&Meldegebühr"), m_gebuehr), 1, 2);
    g->addWidget(m_gebuehr, 1, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_bezahlt);
    boxes->addWidget(m_anwesend);
    boxes->addStretch();
    g->addLayout(boxes, 1, 4, 1, 3);
    g->addWidget(m_stufeHinweis, 2, 1, 1, 9);
    g->setColumnStretch(10, 1);

    m_sub = new QTabWidget(this);
    m_sub->setObjectName(QStringLiteral("MeldSubPages"));
    // Tab order matters elsewhere: index 0 is the dog, 1 the owners (Übernehmen switches there), 2
    // the handler, 3 the last trial, 4 the insurance, 5 the lineage.
    m_sub->addTab(buildHundPage(), QStringLiteral("H&und"));
    m_sub->addTab(buildEigentPage(), QStringLiteral("Eigen&tümer/in"));
    m_sub->addTab(buildHFuehrPage(), QStringLiteral("Hundef&ührer/in"));
    m_sub->addTab(buildPruefPage(), QStringLiteral("Prüfungsanga&ben"));
    m_sub->addTab(buildVersPage(), QStringLiteral("&Versicherung"));
    m_sub->addTab(buildAbstPage(), QStringLiteral("Abstammung / Züchter"));
    // A page opened by Alt+letter or Ctrl+Tab would otherwise get back the focus of its last
    // use, often a button, and the next Enter would press it unasked.
    connect(m_sub, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* first = FirstField(m_sub->widget(index)))
            first->setFocus(Qt::TabFocusReason);
    });

    // Bottom: copy from the last event (new registrations only), save, done.
    m_grpAdressen = new QGroupBox(QStringLiteral("Adressen"), this);
    m_grpAdressen->setObjectName(QStringLiteral("GrpAdressen"));
    auto* al = new QHBoxLayout(m_grpAdressen);
    al->addWidget(new QLabel(QStringLiteral("(aus letzter\nVeranstaltung)"), m_grpAdressen));
    auto* ueb = new QPushButton(QStringLiteral("Übernehmen"), m_grpAdressen);
    ueb->setObjectName(QStringLiteral("UebernehmenBtn"));
    connect(ueb, &QPushButton::clicked, this, &TMeldungenPage::UebernehmenBtnClick);
    al->addWidget(ueb);
    auto* save = new QPushButton(QStringLiteral("Spei&chern"), this);
    save->setObjectName(QStringLiteral("MeldSaveBtn"));
    connect(save, &QPushButton::clicked, this, &TMeldungenPage::SaveBtnClick);
    auto* fertig = new QPushButton(QStringLiteral("Fe&rtig"), this);
    fertig->setObjectName(QStringLiteral("MeldFertigBtn"));
    connect(fertig, &QPushButton::clicked, this, &TMeldungenPage::FertigBtnClick);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_grpAdressen);
    bottom->addStretch();
    // The documents button belongs to the trial form; closing what it opens from this page retakes
    // the snapshot below.
    bottom->addWidget(pruef.unterlagenButton(this, QStringLiteral("MeldUnterlagenBtn"), QStringLiteral("Unterlagen")));
    bottom->addWidget(save);
    bottom->addWidget(fertig);

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_title);
    l->addWidget(m_grpMeldung);
    l->addWidget(m_sub, 1);
    l->addLayout(bottom);

    // The overview's registration buttons sit with the registration list.
    auto* row = new QHBoxLayout;
    // The buttons live in the trial form's registration group but are connected with this page as
    // context, so they act on this page.
    auto add = [&](const QString& name, const QString& text, std::function<void()> action) {
        auto* b = new QPushButton(text, pruef.meldGroup());
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, std::move(action));
        row->addWidget(b);
    };
    add(QStringLiteral("MeldNeuBtn"), QStringLiteral("Meldung erfa&ssen"), [this] { NeuErfassenBtnClick(); });
    add(QStringLiteral("MeldBearbeitenBtn"), QStringLiteral("Meldung bearbei&ten"), [this] { BearbeitenBtnClick(); });
    add(QStringLiteral("MeldLoeschenBtn"), QStringLiteral("Meldung lös&chen"), [this] { LoeschenBtnClick(); });
    row->addStretch();
    add(QStringLiteral("AlleAnwesendBtn"), QStringLiteral("Meldungen auf \"an&wesend\" setzen"), [this] { AlleAnwesend(true); });
    add(QStringLiteral("AlleAbwesendBtn"), QStringLiteral("Meldungen auf \"abwesend\" setzen"), [this] { AlleAnwesend(false); });
    // The row goes below what the group's layout already holds.
    qobject_cast<QBoxLayout*>(pruef.meldGroup()->layout())->addLayout(row);
    // Double click and Enter in the overview grid both open the selected registration for editing.
    connect(pruef.meldGrid(), &QTableView::doubleClicked, this, [this] { BearbeitenBtnClick(); });
    OnEnter(pruef.meldGrid(), [this] { BearbeitenBtnClick(); });

    // Tracks whether the chosen event has expert-knowledge entries; key 0 (no event) gives false
    // without a query. SachkundeMeldeliste refuses to open the list when this is false.
    connect(&pruef, &TPruefForm::activeVeranstChanged, this, [this](int key) {
        try {
            FHasSachkunde = key && CountSachkunde(m_db.db1(), key) > 0;
        } catch (const DbError& e) {
            showError(e.message());
        }
    });
    pruef.setPageWidget(TPruefForm::PageMeldungen, this);
    // The trial form calls this before leaving the page; false keeps the person on it.
    pruef.setPageLeaveCheck(TPruefForm::PageMeldungen, [this] { return CheckMeldungen(); });
    connect(&AppEvents::instance(), &AppEvents::katNrFormatChanged, this, [this] {
        // Only the form of the number changes: a page without changes stays without.
        const bool unchanged = !changed();
        m_katNr->applyFormat();
        // Retaking the snapshot while there were edits would drop them from the leave check, so it
        // is retaken only when the page was unchanged.
        if (unchanged)
            takeSnapshot();
    });
    connect(&pruef, &TPruefForm::unterlagenClosed, this, [this](int page) {
        // From here on the leave check compares with the state at the moment the documents were
        // closed.
        if (page == TPruefForm::PageMeldungen)
            takeSnapshot();
    });
    // Without these calls Tab would follow creation order, which puts the variant list after
    // "anwesend"; here it comes right after the lot number, as in the grid's first row.
    setTabOrder(m_stufe, m_katNr);
    setTabOrder(m_katNr, m_nextKat);
    setTabOrder(m_nextKat, m_losNr);
    setTabOrder(m_losNr, m_rh);
    setTabOrder(m_rh, m_eingDat);
    setTabOrder(m_eingDat, m_gebuehr);
    setTabOrder(m_gebuehr, m_bezahlt);
    setTabOrder(m_bezahlt, m_anwesend);
    setTabOrder(m_anwesend, m_sub);
    // With no level chosen yet, the variant list is hidden and the Beihund field and buttons are
    // disabled.
    updateVariants(QString());
    updateBeiHund();
}

QWidget* TMeldungenPage::buildHundPage()
{
    auto* page = new QWidget(this);
    m_grpHund = new QGroupBox(QStringLiteral("Hund"), page);
    m_grpHund->setObjectName(QStringLiteral("GrpHund"));
    auto* g = new QGridLayout(m_grpHund);
    struct F {
        const char* key;
        const char* caption;
        int len;
        bool ro;
    };
    // The four fields from the register have length 0 and are read-only; only name, SZ number,
    // tattoo, chip and birth date can be typed, and they serve as search keys.
    const F fields[] = {{"Name", "Name Hund", 60, false},   {"SZNR", "SZ-Nummer", 20, false}, {"Tato", "Tät&owier-Nr.", 8, false},
                        {"Chip", "ID-Nr.", 15, false},       {"Wurftag", "Wurftag", 20, false}, {"Rasse", "Rasse", 0, true},
                        {"Geschlecht", "Geschlecht", 0, true}, {"AKZ", "AKZ", 0, true},           {"Koer", "Körklasse", 0, true}};
    int row = 0;
    for (const F& fd : fields) {
        const QString key = QString::fromLatin1(fd.key);
        QLineEdit* e = lineEdit(m_grpHund, QStringLiteral("MeldHund_") + key, fd.len, fd.ro);
        m_hund[key] = e;
        // The first five fields fill column pair 0/1; the rest start again at row 0 in pair 3/4,
        // e.g. index 5 "Rasse" lands at row 0, column 3. Column 2 is only a gap of at least 16
        // pixels.
        const int r = row < 5 ? row : row - 5;
        const int c = row < 5 ? 0 : 3;
        g->addWidget(buddy(m_grpHund, QString::fromUtf8(fd.caption), e), r, c);
        g->addWidget(e, r, c + 1);
        // Enter in an editable field searches by that field alone; HundSuchen passes only its
        // text.
        if (!fd.ro)
            OnEnter(e, [this, key] { HundSuchen(key); });
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tool(m_grpHund, QStringLiteral("HundSuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("In Liste suchen"),
                            [this] { HundSuchen(QStringLiteral("Name")); }));
    buttons->addWidget(tool(m_grpHund, QStringLiteral("HundNeuBtn"), QStringLiteral("Neu…"), QStringLiteral("Hund neu anlegen"),
                            [this] { HundNeu(false); }));
    buttons->addWidget(tool(m_grpHund, QStringLiteral("HundBearbBtn"), QStringLiteral("Bearbeiten…"), QStringLiteral("Hund bearbeiten"),
                            [this] { HundBearbeiten(false); }));
    buttons->addWidget(tool(m_grpHund, QStringLiteral("HundLeerenBtn"), QStringLiteral("Leeren"), QStringLiteral("Felder leeren"),
                            [this] { HundLeeren(false); }));
    buttons->addStretch();
    // The button row sits in row 5, under the five left-hand fields.
    g->addLayout(buttons, 5, 1, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(4, 1);
    g->setColumnMinimumWidth(2, 16);

    auto* bei = new QGroupBox(QStringLiteral("Beihund (nur HGH)"), page);
    auto* bl = new QHBoxLayout(bei);
    m_beiHund = lineEdit(bei, QStringLiteral("BeiHund"), 60);
    OnEnter(m_beiHund, [this] { BeiHundSuchen(); });
    bl->addWidget(buddy(bei, QStringLiteral("Beihund"), m_beiHund));
    bl->addWidget(m_beiHund, 1);
    // Kept in a list so that updateBeiHund can enable or disable them together with the field.
    m_beiHundButtons << tool(bei, QStringLiteral("BeiHundSuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("In Liste suchen"),
                             [this] { BeiHundSuchen(); })
                     << tool(bei, QStringLiteral("BeiHundNeuBtn"), QStringLiteral("Neu…"), QStringLiteral("Beihund neu anlegen"),
                             [this] { HundNeu(true); })
                     << tool(bei, QStringLiteral("BeiHundBearbBtn"), QStringLiteral("Bearbeiten…"), QStringLiteral("Beihund bearbeiten"),
                             [this] { HundBearbeiten(true); })
                     << tool(bei, QStringLiteral("BeiHundLeerenBtn"), QStringLiteral("Leeren"), QStringLiteral("Felder leeren"),
                             [this] { HundLeeren(true); });
    for (QToolButton* b : m_beiHundButtons)
        bl->addWidget(b);

    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpHund);
    l->addWidget(bei);
    l->addStretch();
    return page;
}

// Fills one PersonBox: only the name can be typed; address, member number and local group are
// read-only and filled from the register by showPerson. Enter in the name searches, but
// PersonSuchen ignores it once a person is chosen and the name is read-only.
QGroupBox* TMeldungenPage::buildPerson(PersonBox& b, const QString& title, const QString& prefix, Person p)
{
    b.box = new QGroupBox(title, this);
    b.box->setObjectName(prefix + QStringLiteral("Group"));
    auto* g = new QGridLayout(b.box);
    b.name = lineEdit(b.box, prefix + QStringLiteral("_Name"), 60);
    b.anschrift = lineEdit(b.box, prefix + QStringLiteral("_Anschrift"), 0, true);
    b.mtnr = lineEdit(b.box, prefix + QStringLiteral("_MtNr"), 0, true);
    b.og = lineEdit(b.box, prefix + QStringLiteral("_OG"), 0, true);
    OnEnter(b.name, [this, p] { PersonSuchen(p, true); });
    g->addWidget(buddy(b.box, QStringLiteral("Name"), b.name), 0, 0);
    g->addWidget(b.name, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tool(b.box, prefix + QStringLiteral("SuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("In Liste suchen"),
                            [this, p] { PersonSuchen(p, false); }));
    buttons->addWidget(tool(b.box, prefix + QStringLiteral("LeerenBtn"), QStringLiteral("Leeren"), QStringLiteral("löschen"),
                            [this, p] { PersonLeeren(p); }));
    buttons->addWidget(tool(b.box, prefix + QStringLiteral("NeuBtn"), QStringLiteral("Neu…"), QStringLiteral("Adresse neu anlegen"),
                            [this, p] { PersonNeu(p); }));
    buttons->addWidget(tool(b.box, prefix + QStringLiteral("BearbBtn"), QStringLiteral("Bearbeiten…"),
                            QStringLiteral("Adresse bearbeiten"), [this, p] { PersonBearbeiten(p); }));
    g->addLayout(buttons, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Anschrift"), b.box), 1, 0);
    g->addWidget(b.anschrift, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Mitgl.-Nr"), b.box), 2, 0);
    auto* last = new QHBoxLayout;
    last->addWidget(b.mtnr);
    last->addWidget(new QLabel(QStringLiteral("Ortsgruppe"), b.box));
    last->addWidget(b.og, 2);
    g->addLayout(last, 2, 1, 1, 2);
    g->setColumnStretch(1, 1);
    return b.box;
}

QWidget* TMeldungenPage::buildEigentPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    const QString question = QStringLiteral("Wollen Sie die bestehende Adresse durch die Adresse vom Züchter ersetzen ?");
    // Owner and co-owner share the page; each box gets a "Züchter" button at column 3 of its own
    // grid.
    for (Person p : {Eigent, MitEigent}) {
        QGroupBox* box = buildPerson(m_person[p], p == Eigent ? QStringLiteral("Eigentümer/in") : QStringLiteral("Miteigentümer/in"),
                                     p == Eigent ? QStringLiteral("Eigent") : QStringLiteral("MitEigent"), p);
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        auto* copy = new QPushButton(QStringLiteral("Züchter"), box);
        copy->setObjectName(p == Eigent ? QStringLiteral("EigentZuechterBtn") : QStringLiteral("MitEigentZuechterBtn"));
        copy->setToolTip(QStringLiteral("Die Adresse des Züchters übernehmen"));
        // iZuechterID is read at click time, so the button copies the breeder of the dog shown
        // then (showDog sets it); with no breeder the click does nothing.
        connect(copy, &QPushButton::clicked, this, [this, p, question] { CopyPerson(p, iZuechterID, question); });
        grid->addWidget(copy, 0, 3);
        l->addWidget(box);
    }
    l->addStretch();
    return page;
}

QWidget* TMeldungenPage::buildHFuehrPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    QGroupBox* box = buildPerson(m_person[HFuehr], QStringLiteral("Hundeführer/in"), QStringLiteral("HFuehr"), HFuehr);
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* copies = new QHBoxLayout;
    // `source` picks the key read at click time: 0 breeder, 1 owner, 2 co-owner.
    const struct {
        const char* text;
        const char* name;
        const char* tip;
        int source;
        const char* question;
    } buttons[] = {
        {"Z.", "HFuehrZBtn", "Die Adresse des Züchters übernehmen", 0,
         "Wollen Sie die bestehende Adresse durch die Adresse vom Züchter ersetzen ?"},
        {"E.", "HFuehrEBtn", "Die Adresse der Eigentümerin / des Eigentümers übernehmen", 1,
         "Wollen Sie die bestehende Adresse durch die Adresse vom Eigentumer ersetzen ?"},
        {"ME.", "HFuehrMEBtn", "Die Adresse der Miteigentümerin / des Miteigentümers übernehmen", 2,
         "Wollen Sie die bestehende Adresse durch die Adresse vom Miteigentumer ersetzen ?"},
    };
    for (const auto& bt : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(bt.text), box);
        b->setObjectName(QString::fromLatin1(bt.name));
        b->setToolTip(QString::fromUtf8(bt.tip));
        b->setMaximumWidth(48);
        const int source = bt.source;
        const QString question = QString::fromUtf8(bt.question);
        connect(b, &QPushButton::clicked, this, [this, source, question] {
            CopyPerson(HFuehr, source == 0 ? iZuechterID : source == 1 ? iEigentID : iMitEigentID, question);
        });
        copies->addWidget(b);
    }
    copies->addStretch();
    grid->addLayout(copies, 0, 3);
    // Row 3 of the handler's grid, under the member number.
    m_jugendl = new QCheckBox(QStringLiteral("&Jugendlicher"), box);
    m_jugendl->setObjectName(QStringLiteral("Jugendlicher"));
    grid->addWidget(m_jugendl, 3, 1);
    l->addWidget(box);
    l->addStretch();
    return page;
}

QWidget* TMeldungenPage::buildPruefPage()
{
    auto* page = new QWidget(this);
    m_grpPruef = new QGroupBox(QStringLiteral("Letzte abgelegte Prüfung"), page);
    m_grpPruef->setObjectName(QStringLiteral("GrpLetztePruefung"));
    auto* g = new QGridLayout(m_grpPruef);
    m_lprDat = new TDateEdit(m_grpPruef);
    m_lprDat->setObjectName(QStringLiteral("LprDat"));
    m_lprOrt = lineEdit(m_grpPruef, QStringLiteral("LprOrt"), 40);
    m_lprRicht = lineEdit(m_grpPruef, QStringLiteral("LprRichter"), 60);
    // Enter searches the judges (SearchName's first argument true) rather than the addresses.
    OnEnter(m_lprRicht, [this] { PersonSuchen(Richter, true); });
    m_lprArt = lineEdit(m_grpPruef, QStringLiteral("LprArt"), 10);
    m_lprPkte = lineEdit(m_grpPruef, QStringLiteral("LprPkte"), 4);
    m_lprPkte->setValidator(new QIntValidator(0, 9999, m_lprPkte));
    m_lprNote = lineEdit(m_grpPruef, QStringLiteral("LprNote"), 2);
    m_lprBest = new QCheckBox(QStringLiteral("bestanden"), m_grpPruef);
    m_lprBest->setObjectName(QStringLiteral("LprBest"));
    m_lprBB = new QCheckBox(QStringLiteral("Beurteilungs- Bewertungsheft / Leistungsnachweis ausgestellt"), m_grpPruef);
    m_lprBB->setObjectName(QStringLiteral("LprBB"));
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Datum"), m_lprDat), 0, 0);
    g->addWidget(m_lprDat, 0, 1);
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Prüfungs&ort"), m_lprOrt), 1, 0);
    g->addWidget(m_lprOrt, 1, 1, 1, 2);
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Richter"), m_lprRicht), 2, 0);
    g->addWidget(m_lprRicht, 2, 1, 1, 2);
    auto* rb = new QHBoxLayout;
    rb->addWidget(tool(m_grpPruef, QStringLiteral("LprRichterSuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("In Liste suchen"),
                       [this] { PersonSuchen(Richter, false); }));
    rb->addWidget(tool(m_grpPruef, QStringLiteral("LprRichterLeerenBtn"), QStringLiteral("Leeren"), QStringLiteral("löschen"),
                       [this] { PersonLeeren(Richter); }));
    g->addLayout(rb, 2, 3);
    // The judge's buttons are created after the fields below them, so without these calls Tab
    // would reach them last; here they follow the judge's name.
    setTabOrder(m_lprRicht, rb->itemAt(0)->widget());
    setTabOrder(rb->itemAt(0)->widget(), rb->itemAt(1)->widget());
    setTabOrder(rb->itemAt(1)->widget(), m_lprArt);
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Prf.-Stufe"), m_lprArt), 3, 0);
    g->addWidget(m_lprArt, 3, 1);
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Punkte"), m_lprPkte), 4, 0);
    g->addWidget(m_lprPkte, 4, 1);
    g->addWidget(buddy(m_grpPruef, QStringLiteral("Note"), m_lprNote), 5, 0);
    g->addWidget(m_lprNote, 5, 1);
    g->addWidget(m_lprBest, 6, 1);
    g->addWidget(m_lprBB, 7, 1, 1, 3);
    g->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpPruef);
    l->addStretch();
    return page;
}

QWidget* TMeldungenPage::buildVersPage()
{
    auto* page = new QWidget(this);
    m_grpVers = new QGroupBox(QStringLiteral("Versicherung"), page);
    m_grpVers->setObjectName(QStringLiteral("GrpVersicherung"));
    auto* g = new QGridLayout(m_grpVers);
    m_hpfl = new QCheckBox(QStringLiteral("Es besteht eine Haftpflichtversicherung (bei fremden Hund Halterversicherung)"), m_grpVers);
    m_hpfl->setObjectName(QStringLiteral("HpflVers"));
    m_versich = lineEdit(m_grpVers, QStringLiteral("Versich"), 40);
    m_versNr = lineEdit(m_grpVers, QStringLiteral("VersNr"), 20);
    // Company and number can be typed only while liability insurance is ticked; record() also
    // stores them empty otherwise.
    connect(m_hpfl, &QCheckBox::toggled, this, [this](bool on) {
        m_versich->setEnabled(on);
        m_versNr->setEnabled(on);
    });
    // The box starts unticked and `toggled` is not emitted for that, so the fields are disabled
    // here by hand.
    m_versich->setEnabled(false);
    m_versNr->setEnabled(false);
    g->addWidget(m_hpfl, 0, 0, 1, 2);
    g->addWidget(buddy(m_grpVers, QStringLiteral("Versicherung"), m_versich), 1, 0);
    g->addWidget(m_versich, 1, 1);
    g->addWidget(buddy(m_grpVers, QStringLiteral("Versicherungs Nr."), m_versNr), 2, 0);
    g->addWidget(m_versNr, 2, 1);
    g->setColumnStretch(1, 1);
    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpVers);
    l->addStretch();
    return page;
}

QWidget* TMeldungenPage::buildAbstPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    // Builds one read-only group; each field is kept in m_abst as "prefix_caption" (e.g.
    // "Vater_SZ-Nr"), the key showDog writes through. Two fields per row: index i goes to row i/2
    // and column (i%2)*2, so "Rasse" (i = 3) has its label at row 1, column 2 and its field at
    // column 3.
    auto group = [&](const QString& title, const QString& prefix, const QStringList& captions) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(QStringLiteral("Grp") + prefix);
        auto* g = new QGridLayout(box);
        for (int i = 0; i < captions.size(); ++i) {
            QLineEdit* e = lineEdit(box, prefix + QStringLiteral("_") + captions[i], 0, true);
            m_abst[prefix + QStringLiteral("_") + captions[i]] = e;
            g->addWidget(new QLabel(captions[i], box), i / 2, (i % 2) * 2);
            g->addWidget(e, i / 2, (i % 2) * 2 + 1);
        }
        g->setColumnStretch(1, 2);
        g->setColumnStretch(3, 1);
        l->addWidget(box);
    };
    const QStringList dog = {QStringLiteral("Name"), QStringLiteral("SZ-Nr"), QStringLiteral("AKZ"), QStringLiteral("Rasse")};
    group(QStringLiteral("Vater"), QStringLiteral("Vater"), dog);
    group(QStringLiteral("Mutter"), QStringLiteral("Mutter"), dog);
    group(QStringLiteral("Züchter/in"), QStringLiteral("Zuechter"),
          {QStringLiteral("Name"), QStringLiteral("Mitgl.-Nr"), QStringLiteral("Anschrift")});
    l->addStretch();
    return page;
}

// --- State -----------------------------------------------------------------------------------

int TMeldungenPage::runDialog(QDialog& d)
{
    return m_runDialog(d);
}

void TMeldungenPage::showError(const QString& text)
{
    Prompter::current().message(Prompter::Kind::Error, kAchtung, text);
}

// Created on first use and then reused for every new or edited dog and Beihund.
THundeBearbForm* TMeldungenPage::dogEditor()
{
    if (!m_dogEditor)
        m_dogEditor = new THundeBearbForm(m_db, this);
    return m_dogEditor;
}

// Created on first use; its list requests open the evaluation list or the participant list of the
// given event through the trial form.
TSKMeldungForm* TMeldungenPage::skDialog()
{
    if (!m_sk) {
        m_sk = new TSKMeldungForm(m_db, m_pruef, this);
        connect(m_sk, &TSKMeldungForm::listRequested, this, [this](bool bewertungsliste, int veranst) {
            m_pruef.ShowDocument(bewertungsliste ? QStringLiteral("SKBWListe") : QStringLiteral("SKTeilnehmerListe"), veranst);
        });
    }
    return m_sk;
}

// 0 when no row is current or when the row's HUNDNAME is blank, so editing and deleting do nothing
// on such a row.
int TMeldungenPage::currentMeid() const
{
    const int row = m_pruef.meldGrid()->currentIndex().row();
    if (row < 0)
        return 0;
    SqlGridModel* model = m_pruef.meldModel();
    if (TrimmedText(model->value(row, QStringLiteral("HUNDNAME"))).isEmpty())
        return 0;
    return model->value(row, QStringLiteral("MEID")).toInt();
}

void TMeldungenPage::takeSnapshot()
{
    // One buffer for the top group and one per tab, in tab order; changed() builds its list the
    // same way, so both lists line up.
    mOrgBuff = {TMaskBuffer::Take(m_grpMeldung)};
    for (int i = 0; i < m_sub->count(); ++i)
        mOrgBuff << TMaskBuffer::Take(m_sub->widget(i));
}

bool TMeldungenPage::changed() const
{
    QList<TMaskBuffer> now = {TMaskBuffer::Take(m_grpMeldung)};
    for (int i = 0; i < m_sub->count(); ++i)
        now << TMaskBuffer::Take(m_sub->widget(i));
    return now != mOrgBuff;
}

// True lets the page be left; on Yes the snapshot is retaken, so the edits still on screen no
// longer count and the next check does not ask again. The default answer is No.
bool TMeldungenPage::CheckMeldungen()
{
    if (!changed())
        return true;
    if (!Prompter::current().questionDefaultNo(Prompter::Kind::Warning, kAchtung,
                                      QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")))
        return false;
    takeSnapshot();
    return true;
}

void TMeldungenPage::reloadOverview(int selectMeid)
{
    // Reloads the event and its registration list; afterwards the row with selectMeid is selected,
    // and 0 selects nothing.
    m_pruef.ResetVeranst(false, false);
    SqlGridModel* model = m_pruef.meldModel();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->value(r, QStringLiteral("MEID")).toInt() == selectMeid && selectMeid) {
            m_pruef.meldGrid()->selectRow(r);
            break;
        }
    try {
        // The reload may change the expert-knowledge entries, so the flag is recomputed.
        FHasSachkunde = m_pruef.iActiveVeranst && CountSachkunde(m_db.db1(), m_pruef.iActiveVeranst) > 0;
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TMeldungenPage::fillLevels()
{
    // Index -1 leaves no level chosen, and m_loading keeps the change handler from running for the
    // emptied list.
    m_loading = true;
    m_pruef.LoadLevelList();
    m_stufe->clear();
    m_stufe->addItems(m_pruef.levelList());
    m_stufe->setCurrentIndex(-1);
    m_loading = false;
}

// --- Overview buttons ----------------------------------------------------------------------

void TMeldungenPage::NeuErfassenBtnClick()
{
    m_pruef.FirstActivate();
    // A failed entry check of the event page stops here before anything is cleared.
    if (!m_pruef.CheckPageEntry(TPruefForm::PageVeranstaltung))
        return;
    // The level list is that of the event: its page holds the dates.
    m_pruef.BearbeitenBtnClick();
    m_pruef.ShowPruefPage(TPruefForm::PageMeldungen);
    fillLevels();
    // false makes record() send key 0, so the save inserts a new registration.
    bUpdateMeldung = false;
    // The address copy from the last event is offered for new registrations only.
    m_grpAdressen->setVisible(true);
    m_sub->setCurrentIndex(0);
    ClearMeldung();
    m_title->setText(QStringLiteral("Neue Meldung zur Veranstaltung vom ") + m_pruef.sVeranst);
    // Taken after ClearMeldung, so today's date and the next catalog number it fills in do not
    // count as edits.
    takeSnapshot();
    m_stufe->setFocus();
}

void TMeldungenPage::BearbeitenBtnClick()
{
    m_pruef.FirstActivate();
    // Set before the entry check; with no registration selected (0) nothing is opened.
    iActiveMeldung = currentMeid();
    if (!m_pruef.CheckPageEntry(TPruefForm::PageMeldungen) || iActiveMeldung == 0)
        return;
    m_pruef.BearbeitenBtnClick();
    m_pruef.ShowPruefPage(TPruefForm::PageMeldungen);
    fillLevels();
    bUpdateMeldung = true;
    m_grpAdressen->setVisible(false);
    m_sub->setCurrentIndex(0);
    // FillMeldFlds takes the snapshot itself once the fields are loaded.
    FillMeldFlds();
    m_title->setText(QStringLiteral("Meldung zur Veranstaltung vom ") + m_pruef.sVeranst);
    m_stufe->setFocus();
}

void TMeldungenPage::LoeschenBtnClick()
{
    const int key = currentMeid();
    if (key == 0)
        return;
    try {
        // DeleteMeldung asks first; false means declined or not deleted, and nothing is reloaded.
        if (DeleteMeldung(m_db.db1(), Prompter::current(), key)) {
            iActiveMeldung = 0;
            reloadOverview(0);
            Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
        }
    } catch (const DbError& e) {
        showError(e.message());
    }
    // Back to the overview in every case, also after a declined question or an error.
    m_pruef.ShowPruefPage(TPruefForm::PageUebersicht);
}

void TMeldungenPage::AlleAnwesend(bool present)
{
    // Nothing to do without an event or without registrations.
    if (m_pruef.iActiveVeranst == 0 || m_pruef.meldModel()->rowCount() == 0)
        return;
    try {
        SetAllAnwesend(m_db.db1(), m_pruef.iActiveVeranst, present);
    } catch (const DbError& e) {
        showError(e.message());
    }
    // currentMeid() is read before the reload, so the selected row stays selected; the reload also
    // runs after an error.
    reloadOverview(currentMeid());
    // The reload counted the events; what changed is the registration list.
    Q_EMIT AppEvents::instance().recordCount(AppEvents::Trials, m_pruef.meldModel()->rowCount());
}

void TMeldungenPage::Sachkunde(bool results)
{
    m_pruef.FirstActivate();
    m_pruef.BearbeitenBtnClick();
    // The trial form's flag is set before the dialog runs.
    m_pruef.bSaved = true;
    TSKMeldungForm* sk = skDialog();
    // The same dialog serves entering participants (results false) and entering their results.
    sk->bMeldung = !results;
    sk->iVeranId = m_pruef.iActiveVeranst;
    runDialog(*sk);
    // Back to the overview, as "Fertig" does.
    takeSnapshot();
    m_pruef.ShowPruefPage(TPruefForm::PageUebersicht);
    reloadOverview(iActiveMeldung);
    m_pruef.meldGrid()->setFocus();
}

void TMeldungenPage::SachkundeMeldeliste()
{
    if (!FHasSachkunde) {
        Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Die Aktuelle Prüfung hat keine SK-Teilnehmer"));
        return;
    }
    Sachkunde(false);
}

// --- Loading -------------------------------------------------------------------------------

void TMeldungenPage::ClearMeldung()
{
    m_loading = true;
    // The level is kept through the clearing, so after a save the next dog is entered for the same
    // level.
    const int stufe = m_stufe->currentIndex();
    // ClearGroup empties every group on the tabs; the top group's fields are cleared one by one
    // below.
    for (QWidget* w : m_sub->findChildren<QGroupBox*>())
        ClearGroup(w);
    m_katNr->clear();
    m_losNr->clear();
    m_gebuehr->clear();
    // A new registration is neither paid nor present because the last one was.
    m_bezahlt->setChecked(false);
    m_anwesend->setChecked(false);
    m_stufe->setCurrentIndex(stufe);
    m_loading = false;
    iActiveMeldung = 0;
    // Every kept key goes back to 0, including the remembered catalog and lot numbers, so the next
    // save counts as one without earlier numbers.
    iMeldHundID = iMeldBeiHundID = iEigentID = iMitEigentID = iHundeFuehrID = iHundeFuehrerOG = 0;
    iLetztRichtID = iZuechterID = iMerkKatalogNr = iMerkLosNr = 0;
    m_eingDat->setValue(Clock::today());
    // A null date leaves the last-trial date empty, while the entry date starts at today.
    m_lprDat->setValue(QDate());
    try {
        // A new registration starts with the event's next free catalog number; a database error
        // leaves the field empty.
        m_katNr->setNumber(NextTrialKatNr(m_db.db1(), m_pruef.iActiveVeranst));
    } catch (const DbError& e) {
        showError(e.message());
    }
    // With no person chosen, all name fields can be typed again for searching.
    for (PersonBox& b : m_person)
        setReadOnly(b.name, false);
    setReadOnly(m_lprRicht, false);
    // The variant list is rebuilt for the kept level with nothing chosen.
    updateVariants(QString());
    updateBeiHund();
    updateNote();
}

void TMeldungenPage::updateNote()
{
    MeldungRecord r;
    // Only key, dog and level are filled in; that is what the note is computed from, and key 0
    // stands for a new registration.
    r.key = bUpdateMeldung ? iActiveMeldung : 0;
    r.hund = iMeldHundID;
    r.prstufe = m_stufe->currentText();
    QString note;
    try {
        note = MeldungNote(m_db.db1(), r);
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_stufeHinweis->setText(note);
    // An empty note, as after an error, hides the label.
    m_stufeHinweis->setVisible(!note.isEmpty());
}

void TMeldungenPage::showDog()
{
    // With key 0, or when loading fails, the default Dog leaves every field empty.
    DogStore::Dog d;
    try {
        if (iMeldHundID)
            d = DogStore::LoadDog(m_db.db1(), iMeldHundID);
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_hund[QStringLiteral("Name")]->setText(d.name);
    m_hund[QStringLiteral("SZNR")]->setText(d.zbnr);
    m_hund[QStringLiteral("Tato")]->setText(d.tato);
    m_hund[QStringLiteral("Chip")]->setText(d.chip);
    m_hund[QStringLiteral("Wurftag")]->setText(d.wurftag.isValid() ? d.wurftag.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_hund[QStringLiteral("Rasse")]->setText(d.rasse);
    // The sex is left empty without a dog, as the default Dog's flag would otherwise show "Rüde".
    m_hund[QStringLiteral("Geschlecht")]->setText(iMeldHundID == 0 ? QString()
                                                  : d.female ? QStringLiteral("Hündin")
                                                             : QStringLiteral("Rüde"));
    m_hund[QStringLiteral("AKZ")]->setText(d.akz);
    m_hund[QStringLiteral("Koer")]->setText(d.koer);
    auto parent = [&](const QString& prefix, const DogStore::Parent& p) {
        // The markers for no sire, no dam or key 0 all show an empty parent.
        const bool none = p.id == DogStore::NoSire || p.id == DogStore::NoDam || p.id == 0;
        m_abst[prefix + QStringLiteral("_Name")]->setText(none ? QString() : p.name);
        m_abst[prefix + QStringLiteral("_SZ-Nr")]->setText(none ? QString() : p.zbnr);
        m_abst[prefix + QStringLiteral("_AKZ")]->setText(none ? QString() : p.akz);
        m_abst[prefix + QStringLiteral("_Rasse")]->setText(none ? QString() : p.rasse);
    };
    parent(QStringLiteral("Vater"), d.vater);
    parent(QStringLiteral("Mutter"), d.mutter);
    // Kept for the "Züchter" copy buttons, which read it when clicked.
    iZuechterID = d.zuechter.adnr;
    AdrDaten z;
    try {
        if (iZuechterID)
            z = GetADRDaten(m_db.db1(), iZuechterID);
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_abst[QStringLiteral("Zuechter_Name")]->setText(z.name);
    m_abst[QStringLiteral("Zuechter_Mitgl.-Nr")]->setText(z.mitgliedsNr);
    m_abst[QStringLiteral("Zuechter_Anschrift")]->setText(z.anschrift);
}

int& TMeldungenPage::keyOf(Person p)
{
    // Returns the key member itself, so callers can set it; every Person other than the three
    // named goes to the judge's key.
    return p == Eigent ? iEigentID : p == MitEigent ? iMitEigentID : p == HFuehr ? iHundeFuehrID : iLetztRichtID;
}

void TMeldungenPage::showPerson(Person p)
{
    const int key = keyOf(p);
    AdrDaten a;
    try {
        if (key)
            a = GetADRDaten(m_db.db1(), key);
        if (p == HFuehr)
            iHundeFuehrerOG = key && !a.ogName.isEmpty() ? SearchOGbyOGName(m_db.db1(), a.ogName) : 0;
    } catch (const DbError& e) {
        showError(e.message());
    }
    if (p == Richter) {
        m_lprRicht->setText(a.name);
        // While a person is chosen their name is read-only, so Enter cannot search over it;
        // PersonLeeren makes it editable again.
        setReadOnly(m_lprRicht, key != 0);
        return;
    }
    PersonBox& b = m_person[p];
    b.name->setText(a.name);
    b.anschrift->setText(a.anschrift);
    b.mtnr->setText(a.mitgliedsNr);
    b.og->setText(a.ogName);
    setReadOnly(b.name, key != 0);
}

void TMeldungenPage::SetPerson(Person p, int key)
{
    keyOf(p) = key;
    showPerson(p);
}

void TMeldungenPage::FillMeldFlds()
{
    MeldungRecord r;
    try {
        r = LoadMeldung(m_db.db1(), iActiveMeldung);
    } catch (const DbError& e) {
        showError(e.message());
        // On a load error the fields keep what they showed, and no snapshot is taken.
        return;
    }
    m_loading = true;
    m_stufe->setCurrentIndex(-1);
    for (int i = 0; i < m_stufe->count(); ++i)
        if (m_stufe->itemText(i).startsWith(r.prstufe) && !r.prstufe.isEmpty()) {
            m_stufe->setCurrentIndex(i);
            break;
        }
    // A level the event no longer offers stays what the registration holds.
    if (m_stufe->currentIndex() < 0 && !r.prstufe.isEmpty()) {
        m_stufe->addItem(r.prstufe);
        m_stufe->setCurrentIndex(m_stufe->count() - 1);
    }
    m_loading = false;
    // Kept so that a declined results question in MeldPrStCBChange can go back to this level.
    m_storedLevel = r.prstufe;
    // What SaveMeldung hands to the store to notice a change made on another PC since this load.
    m_loaded = r;
    m_katNr->setNumber(r.katNr);
    // The numbers the registration was loaded with, which the store's SaveMeldung receives as
    // merkKatNr and merkLosNr.
    iMerkKatalogNr = r.katNr;
    iMerkLosNr = r.losNr;
    m_losNr->setText(r.losNr ? QString::number(r.losNr) : QString());
    m_eingDat->setValue(r.eingdat);
    m_gebuehr->setText(money(r.meldgeb));
    m_bezahlt->setChecked(r.bezahlt);
    m_anwesend->setChecked(r.anwesend);
    iMeldHundID = r.hund;
    showDog();
    // Runs after the level is set, so the stored value is looked up among that level's choices.
    updateVariants(r.rh1Art);
    // Runs before the stored Beihund key is taken, so its clearing for a level other than HGH does
    // not discard the loaded key.
    updateBeiHund();
    iMeldBeiHundID = r.beiHund;
    m_beiHund->clear();
    if (r.beiHund > 0) {
        try {
            m_beiHund->setText(DogStore::LoadDog(m_db.db1(), r.beiHund).name);
        } catch (const DbError& e) {
            showError(e.message());
        }
    }
    m_lprDat->setValue(r.lprDat);
    m_lprOrt->setText(r.lprOrt);
    SetPerson(Richter, r.lprRicht);
    m_lprArt->setText(r.lprArt);
    m_lprPkte->setText(r.lprPkte ? QString::number(r.lprPkte) : QString());
    m_lprNote->setText(r.lprNote);
    m_lprBest->setChecked(r.lprBest);
    m_lprBB->setChecked(r.lprBB);
    SetPerson(Eigent, r.eigent);
    SetPerson(MitEigent, r.mitEigent);
    SetPerson(HFuehr, r.hfuehr);
    // The youth box counts only with a handler set.
    m_jugendl->setChecked(r.hfuehr && r.jugendl);
    m_hpfl->setChecked(r.hpflVers);
    m_versich->setText(r.versich);
    m_versNr->setText(r.versNr);
    updateNote();
    // Last, so that every loaded value is part of the reference.
    takeSnapshot();
}

MeldungRecord TMeldungenPage::record() const
{
    MeldungRecord r;
    // Key 0 for a new registration, which makes the save insert.
    r.key = bUpdateMeldung ? iActiveMeldung : 0;
    r.veranst = m_pruef.iActiveVeranst;
    r.hund = iMeldHundID;
    r.hundName = m_hund.value(QStringLiteral("Name"))->text();
    r.prstufe = m_stufe->currentText().trimmed();
    r.katNr = m_katNr->number();
    // An empty or non-numeric lot number gives 0.
    r.losNr = m_losNr->text().trimmed().toInt();
    r.eingdat = m_eingDat->value();
    // SaveMeldung has checked the text with CheckNumberInput before calling this.
    r.meldgeb = ParseNumberInput(m_gebuehr->text()).value;
    r.bezahlt = m_bezahlt->isChecked();
    r.anwesend = m_anwesend->isChecked();
    r.beiHund = iMeldBeiHundID;
    r.eigent = iEigentID;
    r.mitEigent = iMitEigentID;
    r.hfuehr = iHundeFuehrID;
    r.jugendl = m_jugendl->isChecked();
    r.hfuehrOG = iHundeFuehrerOG;
    r.lprDat = m_lprDat->value();
    r.lprOrt = m_lprOrt->text();
    r.lprRicht = iLetztRichtID;
    r.lprArt = m_lprArt->text();
    r.lprPkte = m_lprPkte->text().trimmed().toInt();
    r.lprNote = m_lprNote->text();
    r.lprBest = m_lprBest->isChecked();
    r.lprBB = m_lprBB->isChecked();
    r.hpflVers = m_hpfl->isChecked();
    r.versich = r.hpflVers ? m_versich->text() : QString();
    r.versNr = r.hpflVers ? m_versNr->text() : QString();
    // !isHidden() counts the list as shown even while the page is not on screen; only a list
    // hidden by updateVariants for a level without choices stores empty.
    r.rh1Art = m_rh->isVisible() || !m_rh->isHidden() ? Rh1ArtStored(r.prstufe, m_rh->currentText()) : QString();
    return r;
}

// --- Level ---------------------------------------------------------------------------------

void TMeldungenPage::updateVariants(const QString& stored)
{
    const QString level = m_stufe->currentText();
    const QStringList choices = Rh1ArtChoices(level);
    m_rh->clear();
    m_rh->addItems(choices);
    const bool show = !choices.isEmpty();
    m_rh->setHidden(!show);
    m_rhLabel->setHidden(!show);
    // The caption "Nasenarbeit" is shown only when the label is "RH1", not beside a level name.
    m_rhCaption->setHidden(!show || Rh1ArtLabel(level) != QLatin1String("RH1"));
    m_rhLabel->setText(Rh1ArtLabel(level));
    // The stored value selects its choice; -1 when the level offers none or the value is not among
    // them.
    m_rh->setCurrentIndex(show ? Rh1ArtIndex(level, stored) : -1);
}

void TMeldungenPage::updateBeiHund()
{
    // Only the exact level "HGH" enables the Beihund; any other level drops a Beihund already
    // chosen.
    const bool hgh = m_stufe->currentText() == QLatin1String("HGH");
    m_beiHund->setEnabled(hgh);
    for (QToolButton* b : m_beiHundButtons)
        b->setEnabled(hgh);
    if (!hgh) {
        m_beiHund->clear();
        iMeldBeiHundID = 0;
    }
}

bool TMeldungenPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stufe && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only keys that produce text are noted; the event is passed on, so the combo still
        // handles the key.
        if (!typed.isEmpty())
            chMeldPrSt = typed;
    }
    return QWidget::eventFilter(watched, event);
}

void TMeldungenPage::MeldPrStCBChange()
{
    const QString level = m_stufe->currentText();
    // Typing "S" to reach a level further down passes "SK-Theorie" without opening its dialog.
    const bool passingBy = !bUpdateMeldung && chMeldPrSt.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
    // Reset after every change, so a later change by mouse or arrow key is not taken as typed.
    chMeldPrSt = QStringLiteral("-");
    if (level == QLatin1String("SK-Theorie")) {
        if (!passingBy)
            Sachkunde(false);
        // The variant list and the Beihund state are left as they were for this level.
        return;
    }
    // Only a stored registration can hold results; for a new one the change goes straight to the
    // variants.
    if (bUpdateMeldung && iActiveMeldung && !level.isEmpty()) {
        try {
            if (HasResultsForOtherLevel(m_db.db1(), m_pruef.iActiveVeranst, iActiveMeldung, level)) {
                if (Prompter::current().questionDefaultNo(Prompter::Kind::Warning, kAchtung,
                                                 QStringLiteral("Achtung - es liegen bereits Meldergebnisse vor. Beim Wechsel der "
                                                                "Prüfungsstufe gehen diese verloren! - Sollen die Ergebnisse gelöscht werden ?"))) {
                    // The results are cleared at once in the database, whether or not the
                    // registration is saved afterwards.
                    ClearResults(m_db.db1(), m_pruef.iActiveVeranst, iActiveMeldung);
                } else {
                    m_loading = true;
                    // Back to the level the registration was loaded with; m_loading keeps this
                    // handler from running again for the change.
                    m_stufe->setCurrentIndex(m_stufe->findText(m_storedLevel));
                    m_loading = false;
                    m_stufe->setFocus();
                    return;
                }
            }
        } catch (const DbError& e) {
            // After an error the variant list and the Beihund state are still updated for the new
            // level.
            showError(e.message());
        }
    }
    // A new level starts with no variant chosen.
    updateVariants(QString());
    updateBeiHund();
}

// --- Dog -----------------------------------------------------------------------------------

void TMeldungenPage::TakeDog(int lfnr)
{
    iMeldHundID = lfnr;
    showDog();
    // The note depends on the dog, so it is recomputed.
    updateNote();
}

void TMeldungenPage::TakeBeiHund(int lfnr)
{
    iMeldBeiHundID = lfnr;
    try {
        // Key 0 clears the name.
        m_beiHund->setText(lfnr ? DogStore::LoadDog(m_db.db1(), lfnr).name : QString());
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TMeldungenPage::HundSuchen(const QString& field)
{
    auto text = [&](const char* k) {
        // Only the field the search started from is passed; the others go empty, e.g. Enter in
        // "Tato" searches by tattoo only.
        return field == QLatin1String(k) ? m_hund.value(QString::fromLatin1(k))->text().trimmed() : QString();
    };
    m_dogSearch->setSearch(text("Name"), text("SZNR"), text("Tato"), text("Chip"), text("Wurftag"), QString());
    // A cancelled search or an empty result list keeps the dog shown.
    if (runDialog(*m_dogSearch) != QDialog::Accepted || m_dogSearch->rowCount() == 0)
        return;
    TakeDog(m_dogSearch->current().value(QStringLiteral("LFNR")).toInt());
    // Back to the dog tab in case the search was started elsewhere.
    m_sub->setCurrentIndex(0);
}

void TMeldungenPage::BeiHundSuchen()
{
    m_dogSearch->setSearch(m_beiHund->text().trimmed(), QString(), QString(), QString(), QString(), QString());
    if (runDialog(*m_dogSearch) != QDialog::Accepted || m_dogSearch->rowCount() == 0)
        return;
    TakeBeiHund(m_dogSearch->current().value(QStringLiteral("LFNR")).toInt());
}

void TMeldungenPage::HundNeu(bool beihund)
{
    THundeBearbForm* e = dogEditor();
    e->bNeuErfassen = true;
    e->bFromExt = true;
    e->iHundID = 0;
    // The name typed for the search need not be typed a second time; a chosen dog's name
    // belongs to that dog.
    const int chosen = beihund ? iMeldBeiHundID : iMeldHundID;
    // The name typed in the field is offered only while no dog is chosen (key 0 or less);
    // otherwise the new dog starts without a name.
    e->presetNewDog(chosen > 0 ? QString() : (beihund ? m_beiHund : m_hund.value(QStringLiteral("Name")))->text(), std::nullopt);
    // An accepted dialog that left no key (0 or less) takes nothing.
    if (runDialog(*e) != QDialog::Accepted || e->iHundID <= 0)
        return;
    beihund ? TakeBeiHund(e->iHundID) : TakeDog(e->iHundID);
}

void TMeldungenPage::HundBearbeiten(bool beihund)
{
    const int id = beihund ? iMeldBeiHundID : iMeldHundID;
    // Without a chosen dog there is nothing to edit.
    if (id <= 0)
        return;
    THundeBearbForm* e = dogEditor();
    e->bNeuErfassen = false;
    e->bFromExt = true;
    e->iHundID = id;
    if (runDialog(*e) != QDialog::Accepted)
        return;
    // Reloads after the edit so the fields show what was saved.
    beihund ? TakeBeiHund(id) : TakeDog(id);
}

void TMeldungenPage::HundLeeren(bool beihund)
{
    if (beihund) {
        m_beiHund->clear();
        iMeldBeiHundID = 0;
        return;
    }
    TakeDog(0);
}

// --- Persons -------------------------------------------------------------------------------

void TMeldungenPage::PersonSuchen(Person p, bool byEnter)
{
    QLineEdit* name = p == Richter ? m_lprRicht : m_person[p].name;
    // Enter on a read-only name (a person is already chosen) does nothing; the search button still
    // searches.
    if (name->isReadOnly() && byEnter)
        return;
    const TPruefForm::SearchResult found = m_pruef.SearchName(p == Richter, false, name->text());
    if (found.key == 0) {
        // Enter on a typed name that finds no one, with no person chosen, clears what was typed; a
        // search by button leaves it.
        if (byEnter && keyOf(p) == 0)
            PersonLeeren(p);
        return;
    }
    SetPerson(p, found.key);
}

void TMeldungenPage::PersonNeu(Person p)
{
    AdrDaten a;
    // Any key above 0 is taken for the person; 0 or less leaves the box as it was.
    const int key = GetNewAdr(m_db, this, a);
    if (key > 0)
        SetPerson(p, key);
}

void TMeldungenPage::PersonBearbeiten(Person p)
{
    const int key = keyOf(p);
    // Saved shows the edited address again; Removed clears the person from the registration; any
    // other result changes nothing.
    switch (EditAdrFromOther(m_db, this, key)) {
    case AdrEditResult::Saved:
        showPerson(p);
        break;
    case AdrEditResult::Removed:
        PersonLeeren(p);
        break;
    default:
        break;
    }
}

void TMeldungenPage::PersonLeeren(Person p)
{
    keyOf(p) = 0;
    // The handler's local group goes with the handler.
    if (p == HFuehr)
        iHundeFuehrerOG = 0;
    if (p == Richter) {
        m_lprRicht->clear();
        setReadOnly(m_lprRicht, false);
        return;
    }
    PersonBox& b = m_person[p];
    for (QLineEdit* e : {b.name, b.anschrift, b.mtnr, b.og})
        e->clear();
    setReadOnly(b.name, false);
}

void TMeldungenPage::CopyPerson(Person target, int sourceKey, const QString& question)
{
    // No source person (key 0): nothing is copied and nothing is asked.
    if (sourceKey == 0)
        return;
    // Asks only when the target already holds a person; the default is No, which keeps it.
    if (keyOf(target) != 0 && !Prompter::current().questionDefaultNo(Prompter::Kind::Confirmation, kAchtung, question))
        return;
    SetPerson(target, sourceKey);
}

void TMeldungenPage::UebernehmenBtnClick()
{
    std::optional<LastAddresses> a;
    try {
        // Without a chosen dog `a` stays empty, and the message below is shown.
        if (iMeldHundID)
            a = LastMeldungAddresses(m_db.db1(), iMeldHundID);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    if (!a) {
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Information"),
                                    QStringLiteral("Die Daten sind nicht vorhanden."));
        return;
    }
    SetPerson(Eigent, a->eigent);
    SetPerson(MitEigent, a->mitEigent);
    SetPerson(HFuehr, a->hfuehr);
    // The youth box counts only with a handler set.
    m_jugendl->setChecked(a->hfuehr && a->jugendl);
    m_hpfl->setChecked(a->hpflVers);
    m_versich->setText(a->versich);
    m_versNr->setText(a->versNr);
    // Shows the owners' tab so the copied persons are seen.
    m_sub->setCurrentIndex(1);
}

// --- Save and leave ------------------------------------------------------------------------

bool TMeldungenPage::SaveMeldung()
{
    // What was typed must be read as it stands; a number that is not one stays on screen.
    if (!IsKatNrText(m_katNr->text())) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), KatNrTextError(m_katNr->text()));
        m_katNr->setFocus();
        return false;
    }
    // An amount that is no number is refused before record() reads it; the focus goes to the fee.
    if (!CheckNumberInput(m_gebuehr->text())) {
        m_gebuehr->setFocus();
        return false;
    }
    const MeldungRecord r = record();
    MeldungSaveResult s;
    try {
        // The loaded state is compared only when editing and it belongs to the key being saved; a
        // new registration is saved without it.
        s = ::SaveMeldung(m_db.db1(), Prompter::current(), r, !bUpdateMeldung, iMerkKatalogNr, iMerkLosNr,
                          bUpdateMeldung && m_loaded.key == r.key ? &m_loaded : nullptr);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    // The focus follows the refused field; an empty focus (a declined warning or overwrite
    // question) leaves the focus where it is.
    if (!s.saved) {
        if (s.focus == QLatin1String("KatNr")) {
            m_nextKat->setVisible(true);
            m_katNr->setFocus();
        } else if (s.focus == QLatin1String("LosNr")) {
            m_losNr->setFocus();
        } else if (s.focus == QLatin1String("Hund")) {
            m_sub->setCurrentIndex(0);
            m_hund[QStringLiteral("Name")]->setFocus();
        } else if (s.focus == QLatin1String("PrStufe")) {
            m_stufe->setFocus();
        }
        return false;
    }
    iActiveMeldung = s.key;
    // Another PC took the typed number meanwhile: the next free one was stored.
    if (s.katNr != r.katNr)
        m_katNr->setNumber(s.katNr);
    // The saved state becomes the new reference, so a later save of the same registration compares
    // with it and not with the earlier load.
    m_loaded = r;
    m_loaded.key = s.key;
    m_loaded.katNr = s.katNr;
    return true;
}

void TMeldungenPage::SaveBtnClick()
{
    // A refused or failed save leaves the page as it is, edits included.
    if (!SaveMeldung())
        return;
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    if (bUpdateMeldung) {
        // Editing: the saved state becomes the reference, then back to the overview with the
        // registration selected.
        takeSnapshot();
        m_pruef.ShowPruefPage(TPruefForm::PageUebersicht);
        reloadOverview(iActiveMeldung);
        m_pruef.meldGrid()->setFocus();
        return;
    }
    // Ready for the next dog of the same level.
    const int saved = iActiveMeldung;
    // The new row is selected on the overview while this page stays open.
    reloadOverview(saved);
    m_pruef.ShowPruefPage(TPruefForm::PageMeldungen);
    m_sub->setCurrentIndex(0);
    ClearMeldung();
    // ClearMeldung takes no snapshot itself, so without this call its defaults would count as
    // unsaved edits.
    takeSnapshot();
    m_hund[QStringLiteral("Name")]->setFocus();
}

void TMeldungenPage::FertigBtnClick()
{
    // Declining the question keeps the page open with the edits.
    if (!CheckMeldungen())
        return;
    m_pruef.ShowPruefPage(TPruefForm::PageUebersicht);
    // The registration last opened or saved is selected again.
    reloadOverview(iActiveMeldung);
    m_pruef.meldGrid()->setFocus();
}
