/*
 * Holds the show area: a tab widget on which only one page is visible at a time. The overview
 * lists the shows and the registrations of the current one; the event page edits a show with its
 * classes and judges, its leader and its SID officer; installPages puts the registration and
 * results pages in place of placeholders and stores their leave checks in m_checks.
 * iActiveVeranst, iActiveMeldung, sVeranst and m_klassen are state that both pages read. A new
 * show is inserted at once and deleted again when left unchanged; changes to the show are found by
 * comparing snapshots, while class rows are saved as their fields are left. m_loading silences
 * signal handlers while the code fills widgets itself.
 */
#include "shows/SchauForm.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AddressServices.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/NumberInput.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "shows/ChangeKlassDialog.h"
#include "shows/SchauErgPage.h"
#include "shows/SchauMeldPage.h"
#include "shows/ShowWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <algorithm>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ShowWidgets;

namespace {

// Title of warnings; errors shown by showError use "Achtung" without the bang.
const QString kAchtung = QStringLiteral("Achtung !");

// The special value text shows the minimum date as a blank field, and a new edit starts blank.
// dateOf and setDate translate between that minimum and an invalid QDate.
QDateEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    // The minimum stands for "no date".
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(d->minimumDate());
    return d;
}

void configureTable(QTableWidget* t)
{
    ConfigureGrid(t);
    t->horizontalHeader()->setHighlightSections(false);
}

QTableWidgetItem* cell(const QString& text)
{
    return new QTableWidgetItem(text);
}

} // namespace

// Both stores work on the same db1 connection. The three search dialogs are created once and
// reused for every search.
TSchauForm::TSchauForm(TdbForm& db, QWidget* parent) : QWidget(parent), m_db(db), m_store(db.db1()), m_meldStore(db.db1())
{
    setObjectName(QStringLiteral("SchauForm"));
    m_adrSearch = new TsearchAdrForm(db, this);
    m_lgSearch = new TSearchLgrForm(db, this);
    m_ogSearch = new TSearchOgrForm(db, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("SchauPages"));
    m_pages->addTab(buildUebersicht(), QStringLiteral("Übersicht"));
    m_pages->addTab(buildVeranstaltung(), QStringLiteral("Veranstaltung"));
    m_pages->addTab(placeholderPage(QStringLiteral("Die Meldungen einer Schau werden hier erfasst.")), QStringLiteral("Meldungen"));
    m_pages->addTab(placeholderPage(QStringLiteral("Die Ergebnisse einer Schau werden hier erfasst.")), QStringLiteral("Ergebnisse"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
    // A visible page is set before installPages, because replacePage shows iActiveSchauPage again
    // after each swap.
    ShowSchauPage(PageUebersicht);
    installPages();

    // Master data changes are ignored until the first activation has loaded the lists.
    connect(&AppEvents::instance(), &AppEvents::masterDataChanged, this, [this](bool leave) {
        if (!bFirst)
            ResetVeranst(leave, false);
    });
}

TSchauForm::~TSchauForm() = default;

// --- Building the pages ----------------------------------------------------------------------

QWidget* TSchauForm::buildUebersicht()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Uebersicht"));
    auto* veranst = new QGroupBox(QStringLiteral("Veranstaltung"), page);
    m_schauGrid = new QTableWidget(0, 5, veranst);
    m_schauGrid->setObjectName(QStringLiteral("SchauGrid"));
    configureTable(m_schauGrid);
    m_schauGrid->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Veranstaltungsort"), QStringLiteral("Veranstaltungsart"),
                                            QStringLiteral("Veranstaltungsleiter/in"), QStringLiteral("VDH")});
    m_schauGrid->setColumnWidth(0, 90);
    m_schauGrid->setColumnWidth(1, 200);
    m_schauGrid->setColumnWidth(2, 220);
    m_schauGrid->setColumnWidth(3, 200);
    m_schauGrid->horizontalHeader()->setStretchLastSection(true);
    // Only a move by the user takes the new show; LocateSchau moves the grid under m_loading and
    // takes the show itself.
    connect(m_schauGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            TakeCurrentSchau();
    });
    connect(m_schauGrid, &QTableWidget::cellDoubleClicked, this, [this] { BearbeitenBtnClick(); });

    m_neu = button(veranst, QStringLiteral("NeuErfassenBtn"), QStringLiteral("Ne&u erfassen"), QStringLiteral("Neue Schau anlegen"));
    m_bearbeiten = button(veranst, QStringLiteral("BearbeitenBtn"), QStringLiteral("&Bearbeiten"), QStringLiteral("Gewählte Schau bearbeiten"));
    m_loeschen = button(veranst, QStringLiteral("LoeschenBtn"), QStringLiteral("&Löschen"), QStringLiteral("Gewählte Schau löschen"));
    m_importBtn = button(veranst, QStringLiteral("VeranstImportBtn"), QStringLiteral("I&mport"), QStringLiteral("Schau aus dem Meldeportal übernehmen"));
    // Every letter of "Unterlagen" is taken on this page already; the button is reached by Tab.
    m_unterlagenBtn = button(veranst, QStringLiteral("UnterlagenBtn"), QStringLiteral("Unterlagen"), QStringLiteral("Unterlagen der Schau drucken"));
    // Both buttons stay hidden until setImportHandler or setUnterlagenHandler gives them a
    // handler.
    m_importBtn->hide();
    m_unterlagenBtn->hide();
    connect(m_neu, &QPushButton::clicked, this, &TSchauForm::NeuErfassenBtnClick);
    connect(m_bearbeiten, &QPushButton::clicked, this, &TSchauForm::BearbeitenBtnClick);
    connect(m_loeschen, &QPushButton::clicked, this, &TSchauForm::LoeschenBtnClick);
    connect(m_importBtn, &QPushButton::clicked, this, [this] {
        if (m_import)
            m_import();
    });
    connect(m_unterlagenBtn, &QPushButton::clicked, this, [this] {
        if (m_unterlagen)
            m_unterlagen();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_neu, m_bearbeiten, m_loeschen})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_importBtn);
    buttons->addWidget(m_unterlagenBtn);
    auto* vl = new QVBoxLayout(veranst);
    vl->addWidget(m_schauGrid, 1);
    vl->addLayout(buttons);

    m_meldeGroup = new QGroupBox(QStringLiteral("Meldungen zur Veranstaltung vom "), page);
    m_meldeGroup->setObjectName(QStringLiteral("MeldeGroup"));
    m_meldeGrid = new QTableWidget(0, 7, m_meldeGroup);
    m_meldeGrid->setObjectName(QStringLiteral("MeldeGrid"));
    configureTable(m_meldeGrid);
    m_meldeGrid->setHorizontalHeaderLabels({QStringLiteral("Kat.-Nr."), QStringLiteral("Klasse"), QStringLiteral("Hund"), QStringLiteral("ZB-Nr."),
                                            QStringLiteral("Eigentümer/in"), QStringLiteral("Note"), QStringLiteral("Platz")});
    m_meldeGrid->setColumnWidth(0, 70);
    m_meldeGrid->setColumnWidth(1, 190);
    m_meldeGrid->setColumnWidth(2, 250);
    m_meldeGrid->setColumnWidth(3, 120);
    m_meldeGrid->setColumnWidth(4, 200);
    m_meldeGrid->setColumnWidth(5, 60);
    m_meldeGrid->horizontalHeader()->setStretchLastSection(true);
    // A move by the user only records the registration; the grid is filled under m_loading, and
    // LocateMeldung sets iActiveMeldung for rows it selects itself.
    connect(m_meldeGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading && row >= 0 && row < m_meldRows.size())
            iActiveMeldung = m_meldRows.at(row).m.smid;
    });
    connect(m_meldeGrid, &QTableWidget::cellDoubleClicked, this, [this] { MeldBearbeitenBtnClick(); });
    m_meldeGrid->horizontalHeader()->setSectionsClickable(true);
    // A click on a column title sorts the registrations by that column (see SortMeldungen).
    connect(m_meldeGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSchauForm::SortMeldungen);
    // The context menu (also the menu key) moves a dog to another class.
    auto* verschieben = new QAction(QStringLiteral("Hund in andere Klasse verschieben"), m_meldeGrid);
    verschieben->setObjectName(QStringLiteral("KlasseVerschiebenAction"));
    connect(verschieben, &QAction::triggered, this, &TSchauForm::KlasseVerschieben);
    m_meldeGrid->addAction(verschieben);
    // With ActionsContextMenu the grid's context menu lists the actions added to it, here only the
    // class move.
    m_meldeGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* meldNeu = button(m_meldeGroup, QStringLiteral("MeldNeuBtn"), QStringLiteral("Neu erfa&ssen"), QStringLiteral("Neue Meldung erfassen"));
    auto* meldBearb = button(m_meldeGroup, QStringLiteral("MeldBearbBtn"), QStringLiteral("Bearbei&ten"), QStringLiteral("Gewählte Meldung bearbeiten"));
    auto* meldLoesch = button(m_meldeGroup, QStringLiteral("MeldLoeschBtn"), QStringLiteral("L&öschen"), QStringLiteral("Gewählte Meldung löschen"));
    auto* ergebnisse = button(m_meldeGroup, QStringLiteral("ErgErfassenBtn"), QStringLiteral("E&rfassen"), QStringLiteral("Ergebnisse erfassen"));
    connect(meldNeu, &QPushButton::clicked, this, &TSchauForm::MeldNeuBtnClick);
    connect(meldBearb, &QPushButton::clicked, this, &TSchauForm::MeldBearbeitenBtnClick);
    connect(meldLoesch, &QPushButton::clicked, this, &TSchauForm::MeldLoeschenBtnClick);
    connect(ergebnisse, &QPushButton::clicked, this, &TSchauForm::ErgebnisseBtnClick);
    auto* meldButtons = new QHBoxLayout;
    for (QPushButton* b : {meldNeu, meldBearb, meldLoesch})
        meldButtons->addWidget(b);
    meldButtons->addStretch();
    meldButtons->addWidget(new QLabel(QStringLiteral("Ergebnisse:"), m_meldeGroup));
    meldButtons->addWidget(ergebnisse);
    auto* ml = new QVBoxLayout(m_meldeGroup);
    ml->addWidget(m_meldeGrid, 1);
    ml->addLayout(meldButtons);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(veranst, 1);
    layout->addWidget(m_meldeGroup, 1);
    return page;
}

QWidget* TSchauForm::buildVeranstaltung()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Veranstaltung"));
    m_datenGroup = new QGroupBox(QStringLiteral("Veranstaltungsdaten"), page);
    m_datenGroup->setObjectName(QStringLiteral("VeranstDaten"));
    QGroupBox* g = m_datenGroup;
    m_veranBez = lineEdit(g, QStringLiteral("VeranBez"), 80);
    m_og = new QRadioButton(QStringLiteral("OG"), g);
    m_og->setObjectName(QStringLiteral("VeranstalterOG"));
    m_lg = new QRadioButton(QStringLiteral("LG"), g);
    m_lg->setObjectName(QStringLiteral("VeranstalterLG"));
    m_veranstalter = new QButtonGroup(this);
    // Ids 0 and 1 of the organiser buttons.
    m_veranstalter->addButton(m_og, 0);
    m_veranstalter->addButton(m_lg, 1);
    m_lgNr = lineEdit(g, QStringLiteral("LGNr"), 10);
    m_lgName = lineEdit(g, QStringLiteral("LGName"), 40);
    m_ogNr = lineEdit(g, QStringLiteral("OGNr"), 10);
    m_ogName = lineEdit(g, QStringLiteral("OGName"), 40);
    for (QLineEdit* e : {m_lgNr, m_ogNr})
        e->setMaximumWidth(70);
    m_beginn = dateEdit(g, QStringLiteral("VerBeginnDatum"));
    m_ende = dateEdit(g, QStringLiteral("VerEndeDatum"));
    m_verOrt = lineEdit(g, QStringLiteral("VerOrt"), 40);
    m_verGelaende = lineEdit(g, QStringLiteral("VerGelaende"), 40);
    m_schauArt = new QComboBox(g);
    m_schauArt->setObjectName(QStringLiteral("SchauArtCB"));
    m_schauArt->setMinimumWidth(220);
    m_hf = new QCheckBox(QStringLiteral("HF e&rfassen"), g);
    m_hf->setObjectName(QStringLiteral("HFErfassenCB"));
    m_vdh = new QCheckBox(QStringLiteral("&VDH-Zuchtschau"), g);
    m_vdh->setObjectName(QStringLiteral("VDHCB"));

    auto* lgSuchen = button(g, QStringLiteral("LGSuchenBtn"), QStringLiteral("…"), QStringLiteral("Landesgruppe suchen"));
    auto* lgLeeren = button(g, QStringLiteral("LGLeerenBtn"), QStringLiteral("×"), QStringLiteral("Felder leeren"));
    auto* ogSuchen = button(g, QStringLiteral("OGSuchenBtn"), QStringLiteral("…"), QStringLiteral("Ortsgruppe suchen"));
    auto* ogLeeren = button(g, QStringLiteral("OGLeerenBtn"), QStringLiteral("×"), QStringLiteral("Felder leeren"));
    for (QPushButton* b : {lgSuchen, lgLeeren, ogSuchen, ogLeeren})
        b->setFixedWidth(30);

    auto* grid = new QGridLayout(g);
    grid->addWidget(buddyLabel(QStringLiteral("&Bezeichnung"), m_veranBez, g), 0, 0);
    grid->addWidget(m_veranBez, 0, 1, 1, 5);
    auto* organiser = new QHBoxLayout;
    organiser->addWidget(new QLabel(QStringLiteral("Veranstalter:"), g));
    organiser->addWidget(m_og);
    organiser->addWidget(m_lg);
    organiser->addSpacing(20);
    organiser->addWidget(m_vdh);
    organiser->addWidget(m_hf);
    organiser->addStretch();
    grid->addLayout(organiser, 0, 6, 1, 3);
    // Name, number, search and "Felder leeren" of the regional and the local group.
    const auto groupRow = [&](int row, const QString& label, QLineEdit* name, QLineEdit* nr, QPushButton* search, QPushButton* clear) {
        grid->addWidget(buddyLabel(label, name, g), row, 0);
        grid->addWidget(name, row, 1, 1, 3);
        grid->addWidget(buddyLabel(QStringLiteral("Nr."), nr, g), row, 4);
        grid->addWidget(nr, row, 5);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(search);
        buttons->addWidget(clear);
        buttons->addStretch();
        grid->addLayout(buttons, row, 6);
    };
    groupRow(1, QStringLiteral("&Landesgruppe"), m_lgName, m_lgNr, lgSuchen, lgLeeren);
    groupRow(2, QStringLiteral("&Ortsgruppe"), m_ogName, m_ogNr, ogSuchen, ogLeeren);
    grid->addWidget(buddyLabel(QStringLiteral("Beginn"), m_beginn, g), 3, 0);
    grid->addWidget(m_beginn, 3, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Ende"), m_ende, g), 3, 2);
    grid->addWidget(m_ende, 3, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Scha&uart"), m_schauArt, g), 3, 6);
    grid->addWidget(m_schauArt, 3, 7, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Ort"), m_verOrt, g), 4, 0);
    grid->addWidget(m_verOrt, 4, 1, 1, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Gel&ände"), m_verGelaende, g), 4, 6);
    grid->addWidget(m_verGelaende, 4, 7, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(8, 2);

    // Tab order as the fields are laid out, row by row.
    QWidget* order[] = {m_veranBez, m_og, m_lg, m_vdh, m_hf, m_lgName, m_lgNr, lgSuchen, lgLeeren, m_ogName, m_ogNr,
                        ogSuchen, ogLeeren, m_beginn, m_ende, m_schauArt, m_verOrt, m_verGelaende};
    // Each field is chained to the next one in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter in a name clears the number, and Enter in a number clears the name, so the search goes
    // by the field just typed.
    connect(m_lgName, &QLineEdit::returnPressed, this, [this] {
        m_lgNr->clear();
        LgSuchen();
    });
    connect(m_lgNr, &QLineEdit::returnPressed, this, [this] {
        m_lgName->clear();
        LgSuchen();
    });
    connect(m_ogName, &QLineEdit::returnPressed, this, [this] {
        m_ogNr->clear();
        OgSuchen();
    });
    connect(m_ogNr, &QLineEdit::returnPressed, this, [this] {
        m_ogName->clear();
        OgSuchen();
    });
    connect(lgSuchen, &QPushButton::clicked, this, &TSchauForm::LgSuchen);
    connect(ogSuchen, &QPushButton::clicked, this, &TSchauForm::OgSuchen);
    connect(lgLeeren, &QPushButton::clicked, this, &TSchauForm::LgLeeren);
    connect(ogLeeren, &QPushButton::clicked, this, &TSchauForm::OgLeeren);
    // A blank start date makes the kinds and classes use today's date.
    connect(m_beginn, &QDateEdit::editingFinished, this, [this] {
        if (m_loading)
            return;
        FillSchauartList();
        // The offered classes depend on the first day.
        SetUpSchauBearbList();
    });
    connect(m_ende, &QDateEdit::editingFinished, this, [this] {
        if (!m_loading)
            FillSchauartList();
    });
    // activated is sent only for a choice by the user, so filling the box or setting its index
    // from a stored show does not touch the HF flag.
    connect(m_schauArt, &QComboBox::activated, this, &TSchauForm::SchauartChanged);
    // The class list depends on the VDH flag as well as on the start date.
    connect(m_vdh, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            SetUpSchauBearbList();
    });

    m_inner = new QTabWidget(page);
    m_inner->setObjectName(QStringLiteral("VeranstTabs"));
    m_inner->addTab(buildKlassenTab(), QStringLiteral("Klassen/Richter"));
    // Both tabs are kept in m_person, so personField and the snapshots reach their fields.
    m_person[Leiter] = buildPersonTab(Leiter);
    m_person[Sid] = buildPersonTab(Sid);
    m_inner->addTab(m_person[Leiter].page, QStringLiteral("Schauleiter/in"));
    m_inner->addTab(m_person[Sid].page, QStringLiteral("SID-Beauftragter/in"));

    m_saveGroup = new QGroupBox(page);
    m_saveGroup->setObjectName(QStringLiteral("SaveGroup"));
    auto* speichern = button(m_saveGroup, QStringLiteral("SpeichernBtn"), QStringLiteral("&Speichern"), QStringLiteral("Schau speichern"));
    auto* fertig = button(m_saveGroup, QStringLiteral("FertigBtn"), QStringLiteral("Fer&tig"), QStringLiteral("Zurück zur Übersicht"));
    connect(speichern, &QPushButton::clicked, this, &TSchauForm::SpeichernBtnClick);
    connect(fertig, &QPushButton::clicked, this, &TSchauForm::FertigBtnClick);
    auto* sl = new QHBoxLayout(m_saveGroup);
    sl->setContentsMargins(6, 4, 6, 4);
    sl->addStretch();
    sl->addWidget(speichern);
    sl->addWidget(fertig);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_datenGroup);
    layout->addWidget(m_inner, 1);
    layout->addWidget(m_saveGroup);
    return page;
}

QWidget* TSchauForm::buildKlassenTab()
{
    auto* tab = new QWidget;
    m_klassenGrid = new QTableWidget(0, 3, tab);
    m_klassenGrid->setObjectName(QStringLiteral("QZKlassenGrid"));
    configureTable(m_klassenGrid);
    m_klassenGrid->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Klasse"), QString()});
    m_klassenGrid->setColumnWidth(0, 40);
    m_klassenGrid->setColumnHidden(2, true);
    m_klassenGrid->horizontalHeader()->setStretchLastSection(true);
    m_klassenGrid->setMinimumWidth(300);
    connect(m_klassenGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Class rows are numbered from 1 while grid rows start at 0; the comparison skips a click
        // on the class already loaded.
        if (!m_loading && row >= 0 && row + 1 != iActiveClassRow) {
            // Leaving a class with typed but unsaved values saves them first.
            KlasseFeldVerlassen();
            LoadSchauKlasse(row + 1);
        }
    });

    m_klasseGroup = new QGroupBox(QStringLiteral("Klasse"), tab);
    m_klasseGroup->setObjectName(QStringLiteral("KlasseGroup"));
    QGroupBox* g = m_klasseGroup;
    m_klNr = lineEdit(g, QStringLiteral("SchauKlNr"), 4, true);
    m_klNr->setMaximumWidth(50);
    m_klBez = lineEdit(g, QStringLiteral("SchauKlBez"), 30, true);
    m_klRichter = lineEdit(g, QStringLiteral("SchauKlZRicht"), 60);
    m_klRichter->setToolTip(QStringLiteral("Nachname[, Vorname] und Enter: Zuchtrichter suchen"));
    m_klKatOffs = lineEdit(g, QStringLiteral("SchauKlKatOffs"), 6);
    m_klKatOffs->setMaximumWidth(80);
    m_klGeb = lineEdit(g, QStringLiteral("SchauKlGeb"), 10);
    m_klGeb->setMaximumWidth(80);
    m_klAktiv = new QCheckBox(QStringLiteral("&wird durchgeführt"), g);
    m_klAktiv->setObjectName(QStringLiteral("SchauKlActCB"));
    auto* suchen = button(g, QStringLiteral("ZRichtSuchenBtn"), QStringLiteral("…"), QStringLiteral("Zuchtrichter suchen"));
    auto* leeren = button(g, QStringLiteral("ZRichtLeerenBtn"), QStringLiteral("×"), QStringLiteral("Felder leeren"));
    for (QPushButton* b : {suchen, leeren})
        b->setFixedWidth(30);
    auto* grid = new QGridLayout(g);
    grid->addWidget(new QLabel(QStringLiteral("Nr"), g), 0, 0);
    auto* nrRow = new QHBoxLayout;
    nrRow->addWidget(m_klNr);
    nrRow->addWidget(m_klBez, 1);
    grid->addLayout(nrRow, 0, 1, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Zuchtri&chter"), m_klRichter, g), 1, 0);
    grid->addWidget(m_klRichter, 1, 1);
    auto* rButtons = new QHBoxLayout;
    rButtons->addWidget(suchen);
    rButtons->addWidget(leeren);
    grid->addLayout(rButtons, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("1. &Kat.-Nr."), m_klKatOffs, g), 2, 0);
    grid->addWidget(m_klKatOffs, 2, 1, Qt::AlignLeft);
    grid->addWidget(buddyLabel(QStringLiteral("Geb&ühr"), m_klGeb, g), 3, 0);
    grid->addWidget(m_klGeb, 3, 1, Qt::AlignLeft);
    grid->addWidget(m_klAktiv, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    auto* hint = new QLabel(QStringLiteral("Änderungen einer Klasse werden beim Verlassen des Feldes gespeichert."), g);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #555;"));
    grid->addWidget(hint, 6, 0, 1, 3);

    connect(m_klRichter, &QLineEdit::returnPressed, this, &TSchauForm::RichterSuchen);
    connect(suchen, &QPushButton::clicked, this, &TSchauForm::RichterSuchen);
    connect(leeren, &QPushButton::clicked, this, &TSchauForm::RichterLeerenBtnClick);
    // editingFinished comes on Enter or when the field loses focus; KlasseFeldVerlassen saves only
    // when a value differs from the loaded one.
    for (QLineEdit* e : {m_klRichter, m_klKatOffs, m_klGeb})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (!m_loading)
                KlasseFeldVerlassen();
        });
    // The check box saves as soon as it is toggled.
    connect(m_klAktiv, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            KlasseFeldVerlassen();
    });

    auto* reihenfolge = new QGroupBox(QStringLiteral("Reihenfolge"), tab);
    reihenfolge->setObjectName(QStringLiteral("ReihenfolgeGroup"));
    auto* fortlaufend = button(reihenfolge, QStringLiteral("FortlaufendBtn"), QStringLiteral("fortlaufend"),
                               QStringLiteral("Alle Teilnehmer der Schau der Klassenliste nach durchnumerieren"));
    auto* nachKlassen = button(reihenfolge, QStringLiteral("NachKlassenBtn"), QStringLiteral("nach Klassen"),
                               QStringLiteral("Die Teilnehmer jeder Klasse ab ihrer 1. Katalognummer numerieren"));
    connect(fortlaufend, &QPushButton::clicked, this, &TSchauForm::FortlaufendBtnClick);
    connect(nachKlassen, &QPushButton::clicked, this, &TSchauForm::NachKlassenBtnClick);
    auto* rl = new QHBoxLayout(reihenfolge);
    rl->addWidget(new QLabel(QStringLiteral("Katalognummern neu vergeben:"), reihenfolge));
    rl->addWidget(fortlaufend);
    rl->addWidget(nachKlassen);
    rl->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(g, 1);
    right->addWidget(reihenfolge);
    auto* layout = new QHBoxLayout(tab);
    layout->addWidget(m_klassenGrid, 1);
    layout->addLayout(right, 1);
    return tab;
}

TSchauForm::PersonTab TSchauForm::buildPersonTab(Person who)
{
    PersonTab t;
    // The prefix makes the object names of the two tabs differ; personField looks fields up by the
    // same prefix.
    const QString pre = who == Leiter ? QStringLiteral("PrLeiter") : QStringLiteral("SIDB");
    t.page = new QWidget;
    t.page->setObjectName(pre + QStringLiteral("Tab"));
    QWidget* p = t.page;
    t.anrede = lineEdit(p, pre + QStringLiteral("Anrede"), 0, true);
    t.titel = lineEdit(p, pre + QStringLiteral("Titel"), 0, true);
    t.vorname = lineEdit(p, pre + QStringLiteral("VName"), 0, true);
    t.nachname = lineEdit(p, pre + QStringLiteral("NName"), 60);
    t.nachname->setToolTip(QStringLiteral("Nachname[, Vorname] und Enter: Adresse suchen"));
    t.mitglied = lineEdit(p, pre + QStringLiteral("MtglNr"), 0, true);
    t.strasse = lineEdit(p, pre + QStringLiteral("Str"), 0, true);
    t.hnr = lineEdit(p, pre + QStringLiteral("HNr"), 0, true);
    t.land = lineEdit(p, pre + QStringLiteral("Land"), 0, true);
    t.plz = lineEdit(p, pre + QStringLiteral("PLZ"), 0, true);
    t.ort = lineEdit(p, pre + QStringLiteral("Ort"), 0, true);
    t.telefon = lineEdit(p, pre + QStringLiteral("Tel"), 0, true);
    t.mobil = lineEdit(p, pre + QStringLiteral("Mobil"), 0, true);
    t.email = lineEdit(p, pre + QStringLiteral("EMail"), 0, true);
    for (QLineEdit* e : {t.hnr, t.land, t.plz})
        e->setMaximumWidth(70);
    auto* suchen = button(p, pre + QStringLiteral("SuchenBtn"), QStringLiteral("In Liste suchen"), QStringLiteral("Adresse suchen"));
    auto* neu = button(p, pre + QStringLiteral("NeuBtn"), QStringLiteral("Adresse neu anlegen"), QStringLiteral("Neue Adresse erfassen"));
    auto* leeren = button(p, pre + QStringLiteral("LeerenBtn"), QStringLiteral("Felder leeren"), QStringLiteral("Felder leeren"));
    // Each button captures the person it belongs to, so one set of methods serves both tabs.
    connect(suchen, &QPushButton::clicked, this, [this, who] { PersonSuchen(who); });
    connect(t.nachname, &QLineEdit::returnPressed, this, [this, who] { PersonSuchen(who); });
    connect(neu, &QPushButton::clicked, this, [this, who] { PersonNeuAnlegen(who); });
    connect(leeren, &QPushButton::clicked, this, [this, who] { PersonLeeren(who); });

    auto* grid = new QGridLayout(p);
    grid->addWidget(new QLabel(QStringLiteral("Anrede"), p), 0, 0);
    grid->addWidget(t.anrede, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Titel"), p), 0, 2);
    grid->addWidget(t.titel, 0, 3, 1, 3);
    grid->addWidget(buddyLabel(QStringLiteral("Nachna&me"), t.nachname, p), 1, 0);
    grid->addWidget(t.nachname, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vorname"), p), 1, 2);
    grid->addWidget(t.vorname, 1, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Straße"), p), 2, 0);
    grid->addWidget(t.strasse, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nr."), p), 2, 2);
    grid->addWidget(t.hnr, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mitgl.-Nr."), p), 2, 4);
    grid->addWidget(t.mitglied, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Land / PLZ"), p), 3, 0);
    auto* lp = new QHBoxLayout;
    lp->addWidget(t.land);
    lp->addWidget(t.plz);
    lp->addStretch();
    grid->addLayout(lp, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ort"), p), 3, 2);
    grid->addWidget(t.ort, 3, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Telefon"), p), 4, 0);
    grid->addWidget(t.telefon, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mobil"), p), 4, 2);
    grid->addWidget(t.mobil, 4, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("E-Mail"), p), 5, 0);
    grid->addWidget(t.email, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suchen);
    buttons->addWidget(neu);
    buttons->addWidget(leeren);
    grid->addLayout(buttons, 6, 0, 1, 6);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 1);
    return t;
}

QWidget* TSchauForm::placeholderPage(const QString& text)
{
    auto* page = new QWidget;
    auto* label = new QLabel(text, page);
    label->setAlignment(Qt::AlignCenter);
    auto* back = button(page, QString(), QStringLiteral("Zurück zur Ü&bersicht"));
    // The placeholder's button only leads back to the overview.
    connect(back, &QPushButton::clicked, this, [this] { ShowSchauPage(PageUebersicht); });
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(back, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

// Removing and inserting at the same index keeps the Page enum values valid as tab indices. The
// old widget is deleted only after it left the tab widget; the check is kept for CheckLeave, and
// showing the current page again hides the inserted tab unless it is the current one.
void TSchauForm::replacePage(int index, const QString& title, QWidget* page, std::function<bool(bool)> check)
{
    QWidget* old = m_pages->widget(index);
    m_pages->removeTab(index);
    m_pages->insertTab(index, page, title);
    delete old;
    m_checks[index] = std::move(check);
    ShowSchauPage(iActiveSchauPage);
}

void TSchauForm::setMeldungenPage(QWidget* page, std::function<bool(bool)> check)
{
    replacePage(PageMeldungen, QStringLiteral("Meldungen"), page, std::move(check));
}

void TSchauForm::setErgebnissePage(QWidget* page, std::function<bool(bool)> check)
{
    replacePage(PageErgebnisse, QStringLiteral("Ergebnisse"), page, std::move(check));
}

void TSchauForm::setImportHandler(std::function<void()> handler)
{
    m_import = std::move(handler);
    // The button is visible only while a handler is set; an empty handler hides it again.
    m_importBtn->setVisible(bool(m_import));
}

void TSchauForm::setUnterlagenHandler(std::function<void()> handler)
{
    m_unterlagen = std::move(handler);
    m_unterlagenBtn->setVisible(bool(m_unterlagen));
}

// --- Area ------------------------------------------------------------------------------------

void TSchauForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The lists are loaded only on the first show of the area, not when the form is built.
    if (bFirst)
        FirstActivation();
}

void TSchauForm::FirstActivation()
{
    if (!bFirst)
        return;
    bFirst = false;
    // The renumbering mode last used, "KLASSE" when none is stored; renumberDone writes it back.
    const QString sort = Settings().value(QString::fromLatin1(Settings::SCHAUSort)).trimmed();
    sSchauSort = sort.isEmpty() ? QStringLiteral("KLASSE") : sort;
    SetUpSchauList();
    ShowSchauPage(PageUebersicht);
    m_inner->setCurrentIndex(TabKlassen);
}

void TSchauForm::ActivateEventData()
{
    FirstActivation();
}

// On the first call FirstActivation loads the lists; later, an open show seen on the overview is
// reloaded. A negative page means the overview, the registration page opens a new registration,
// the results page opens through its button with that button's checks, and any other page is shown
// if mayOpenPage allows it.
void TSchauForm::SetActivePage(int page)
{
    if (bFirst)
        FirstActivation();
    else if (iActiveVeranst != 0 && iActiveSchauPage == PageUebersicht)
        ResetVeranst(false, false);
    if (page < 0)
        page = PageUebersicht;
    if (page == PageMeldungen)
        MeldNeuBtnClick();
    else if (page == PageErgebnisse)
        ErgebnisseBtnClick();
    else if (page == PageUebersicht || mayOpenPage(page))
        ShowSchauPage(page);
}

// Asks the page being left. For the event page its own check runs; the two installed pages use the
// function stored in m_checks, which gets forTrialButton; any other page may always be left.
bool TSchauForm::CheckLeave(bool forTrialButton)
{
    switch (iActiveSchauPage) {
    case PageVeranstaltung: {
        // The area opens on its overview again, so a page let go is left.
        const bool ok = CheckVeranstaltung(false);
        if (ok)
            ShowSchauPage(PageUebersicht);
        return ok;
    }
    case PageMeldungen:
    case PageErgebnisse:
        // A page without a stored check may always be left.
        return !m_checks[iActiveSchauPage] || m_checks[iActiveSchauPage](forTrialButton);
    default:
        return true;
    }
}

bool TSchauForm::HasRegistrations() const
{
    try {
        // No show means no registrations; a database error is shown and also counts as none.
        return iActiveVeranst != 0 && m_store.CountMeldungen(iActiveVeranst) > 0;
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
}

QString TSchauForm::EventPlace() const
{
    const int row = currentSchauRow();
    return row >= 0 ? m_schauRows.at(row).verOrt : QString();
}

// Only the registration and results pages have preconditions: a show must exist, and results need
// at least one registration.
bool TSchauForm::mayOpenPage(int page)
{
    if (page != PageMeldungen && page != PageErgebnisse)
        return true;
    if (iActiveVeranst == 0) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - bitte zuerst eine Schau mit \"Neu erfassen\" anlegen !"));
        return false;
    }
    if (page == PageErgebnisse && !HasRegistrations()) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - bitte zuerst eine Meldung mit \"Neu erfassen\" anlegen !"));
        return false;
    }
    return true;
}

void TSchauForm::ShowSchauPage(int page)
{
    // Every other tab is hidden, so the tab bar shows only the page in use and the pages are
    // changed by buttons.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, i == page);
    m_pages->setCurrentIndex(page);
    iActiveSchauPage = page;
}

// --- Lists -----------------------------------------------------------------------------------

int TSchauForm::currentSchauRow() const
{
    const int row = m_schauGrid->currentRow();
    return row >= 0 && row < m_schauRows.size() ? row : -1;
}

void TSchauForm::SetUpSchauList()
{
    // The show's id is kept, so LocateSchau finds the same show in the reloaded list.
    const int keep = iActiveVeranst;
    try {
        m_schauRows = m_store.Liste();
    } catch (const DbError& e) {
        showError(e.message());
        m_schauRows.clear();
    }
    m_loading = true;
    m_schauGrid->setRowCount(int(m_schauRows.size()));
    for (int r = 0; r < m_schauRows.size(); ++r) {
        const SchauListenZeile& s = m_schauRows.at(r);
        m_schauGrid->setItem(r, 0, cell(s.start.isValid() ? s.start.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        m_schauGrid->setItem(r, 1, cell(s.verOrt));
        m_schauGrid->setItem(r, 2, cell(s.artBez));
        m_schauGrid->setItem(r, 3, cell(s.leiter));
        m_schauGrid->setItem(r, 4, cell(s.vdh ? QStringLiteral("ja") : QString()));
    }
    m_loading = false;
    // With no shows and no show being edited, the date fields are set to today.
    if (m_schauRows.isEmpty() && iActiveSchauPage != PageVeranstaltung) {
        // Nothing to take over: a new show starts today.
        setDate(m_beginn, Clock::today());
        setDate(m_ende, Clock::today());
    }
    // LocateSchau takes the show it finds, which reloads its registrations and, off the event
    // page, its classes.
    LocateSchau(keep);
    Q_EMIT AppEvents::instance().recordCount(AppEvents::Shows, int(m_schauRows.size()));
}

void TSchauForm::LocateSchau(int id)
{
    // The first show is the default when the id is not in the list (0, or a deleted show); -1 only
    // for an empty list.
    int row = m_schauRows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_schauRows.size(); ++r)
        if (m_schauRows.at(r).id == id)
            row = r;
    m_loading = true;
    m_schauGrid->setCurrentCell(row, row < 0 ? -1 : 0);
    m_loading = false;
    TakeCurrentSchau();
}

// Makes the grid's current show the active one and reloads what depends on it.
void TSchauForm::TakeCurrentSchau()
{
    const int row = currentSchauRow();
    m_loading = true;
    // The widget changes below run under m_loading, so the VDH check box's handler does not reload
    // the classes in the middle; that is done once at the end.
    if (row < 0) {
        iActiveVeranst = 0;
        sVeranst.clear();
    } else {
        const SchauListenZeile& s = m_schauRows.at(row);
        iActiveVeranst = s.id;
        sVeranst = s.anzeige();
        // Lists reloaded while a show is being edited leave what was typed alone.
        if (iActiveSchauPage != PageVeranstaltung) {
            setDate(m_beginn, s.start);
            setDate(m_ende, s.ende);
            m_vdh->setChecked(s.vdh);
        }
    }
    m_loading = false;
    m_meldeGroup->setTitle(QStringLiteral("Meldungen zur Veranstaltung vom ") + sVeranst);
    SetUpMeldeList();
    // The registration and results pages follow the active show through this signal.
    Q_EMIT currentSchauChanged(iActiveVeranst);
    if (iActiveSchauPage != PageVeranstaltung)
        SetUpSchauBearbList();
}

void TSchauForm::ResetVeranst(bool bLeave, bool bMitFocus)
{
    // The lists are reloaded even when the page stays; bLeave returns to the overview, and
    // bMitFocus also puts the focus on the show list.
    SetUpSchauList();
    if (bLeave) {
        ShowSchauPage(PageUebersicht);
        if (bMitFocus)
            m_schauGrid->setFocus();
    }
}

void TSchauForm::SetUpMeldeList()
{
    // The list is emptied first, so a database error leaves it empty rather than holding the
    // previous show's rows.
    m_meldRows.clear();
    try {
        if (iActiveVeranst != 0)
            m_meldRows = m_meldStore.Liste(iActiveVeranst);
    } catch (const DbError& e) {
        showError(e.message());
    }
    // The list comes by catalog number; another column title chosen sorts it by that column.
    const auto key = [this](const MeldeZeile& z) -> QVariant {
        switch (m_meldSort) {
        case 1:
            return z.m.klasse;
        case 2:
            return z.hundName;
        case 3:
            return z.zbnr;
        case 4:
            return z.eigentNName;
        case 5:
            return z.m.note;
        case 6:
            return z.m.platz;
        default:
            return z.m.katNr;
        }
    };
    // A stable sort keeps the store's order among equal keys. The owner column reverses on a
    // repeated click: first click ascending, second descending (bETSort true), third ascending
    // again.
    std::stable_sort(m_meldRows.begin(), m_meldRows.end(), [&](const MeldeZeile& a, const MeldeZeile& b) {
        // QVariant::compare orders strings and numbers alike; an unordered pair counts as not
        // less, so it keeps its place.
        const QPartialOrdering order = QVariant::compare(key(a), key(b));
        return m_meldSort == 4 && bETSort ? order == QPartialOrdering::Greater : order == QPartialOrdering::Less;
    });
    m_loading = true;
    m_meldeGrid->setRowCount(int(m_meldRows.size()));
    for (int r = 0; r < m_meldRows.size(); ++r) {
        const MeldeZeile& z = m_meldRows.at(r);
        const QStringList cells = {z.m.katNr ? QString::number(z.m.katNr) : QString(), z.m.klasse, z.hundName, z.zbnr, z.eigent, z.m.note,
                                   z.m.platz ? QString::number(z.m.platz) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            m_meldeGrid->setItem(r, c, cell(cells.at(c)));
    }
    m_loading = false;
    // LocateMeldung selects the active registration again, or the first row when it is gone.
    LocateMeldung(iActiveMeldung);
}

void TSchauForm::SortMeldungen(int column)
{
    bETSort = column == 4 && m_meldSort == 4 && !bETSort;
    m_meldSort = column;
    SetUpMeldeList();
}

void TSchauForm::LocateMeldung(int smid)
{
    // The first registration is the default; with no rows, iActiveMeldung becomes 0 below.
    int row = m_meldRows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_meldRows.size(); ++r)
        if (m_meldRows.at(r).m.smid == smid)
            row = r;
    m_loading = true;
    m_meldeGrid->setCurrentCell(row, row < 0 ? -1 : 0);
    m_loading = false;
    iActiveMeldung = row < 0 ? 0 : m_meldRows.at(row).m.smid;
}

void TSchauForm::SetUpSchauBearbList()
{
    try {
        // The classes offered depend on the start date (today when blank) and on the VDH flag.
        m_klassen = m_store.KlassenListe(dateOf(m_beginn).isValid() ? dateOf(m_beginn) : Clock::today(), m_vdh->isChecked());
    } catch (const DbError& e) {
        showError(e.message());
        m_klassen.clear();
    }
    m_loading = true;
    m_klassenGrid->setRowCount(int(m_klassen.size()));
    for (int r = 0; r < m_klassen.size(); ++r) {
        // Numbers below 10 get a leading space so the column lines up: " 9", "10".
        const QString nr = (r + 1 < 10 ? QStringLiteral(" ") : QString()) + QString::number(r + 1);
        m_klassenGrid->setItem(r, 0, cell(nr));
        m_klassenGrid->setItem(r, 1, cell(m_klassen.at(r).klasse));
        // The hidden third column also holds the class name.
        m_klassenGrid->setItem(r, 2, cell(m_klassen.at(r).klasse));
    }
    m_loading = false;
    QStringList names;
    for (const KlassenEintrag& k : m_klassen)
        names << k.klasse;
    // The registration page gets the new class names through this signal.
    Q_EMIT klassenChanged(names);
    // Resetting the row makes LoadSchauKlasse(1) load the first class; with an empty list it goes
    // to its disabled branch.
    iActiveClassRow = 0;
    LoadSchauKlasse(1);
}

// --- Show kinds, groups ----------------------------------------------------------------------

QDate TSchauForm::dateOf(const QDateEdit* edit) const
{
    // The minimum date stands for "no date" and is returned as an invalid QDate.
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

void TSchauForm::setDate(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : edit->minimumDate());
}

void TSchauForm::FillSchauartList()
{
    const QDate today = Clock::today();
    // A blank start is today and a blank end is the start. Example: start 05.06. with a blank end
    // asks for kinds of 05.06. to 05.06.
    const QDate begin = dateOf(m_beginn).isValid() ? dateOf(m_beginn) : today;
    const QDate end = dateOf(m_ende).isValid() ? dateOf(m_ende) : begin;
    try {
        m_arten = m_store.SchauArten(begin, end);
    } catch (const DbError& e) {
        showError(e.message());
        m_arten.clear();
    }
    m_schauArt->clear();
    for (const SchauArt& a : m_arten)
        m_schauArt->addItem(a.bez, a.id);
    // The first kind offered is selected, or none when the store offers none.
    m_schauArt->setCurrentIndex(m_arten.isEmpty() ? -1 : 0);
}

void TSchauForm::SchauartChanged(int index)
{
    // From the eighth kind on, handlers are recorded.
    m_hf->setChecked(index > 6);
}

void TSchauForm::LgSuchen()
{
    // The dialog is run modally through the function passed in; PickLG takes the typed name and
    // number from the two fields.
    PickLG(*m_lgSearch, m_lgName, m_lgNr, [](QDialog& d) { return d.exec(); });
}

void TSchauForm::OgSuchen()
{
    PickOG(*m_ogSearch, m_ogName, m_ogNr, m_lgName, m_lgNr, [](QDialog& d) { return d.exec(); });
}

void TSchauForm::LgLeeren()
{
    m_lgName->clear();
    m_lgNr->clear();
}

void TSchauForm::OgLeeren()
{
    m_ogName->clear();
    m_ogNr->clear();
}

// --- Leader and SID officer ------------------------------------------------------------------

QLineEdit* TSchauForm::personField(Person who, const QString& name) const
{
    // Finds the field by the object name buildPersonTab gave it.
    return m_person[who].page->findChild<QLineEdit*>((who == Leiter ? QStringLiteral("PrLeiter") : QStringLiteral("SIDB")) + name);
}

// Clears the tab, unlocks the last name and records the address id before loading; with id 0 the
// tab stays empty.
void TSchauForm::fillPerson(Person who, int adnr)
{
    PersonTab& t = m_person[who];
    ClearGroup(t.page);
    t.nachname->setReadOnly(false);
    personId(who) = adnr;
    if (adnr == 0)
        return;
    AdrDatenBig d;
    try {
        GetADRDatenBig(m_db.db1(), adnr, d);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    // The loaded address is shown with its name in the last name field.
    showPerson(who, d);
}

void TSchauForm::showPerson(Person who, const AdrDatenBig& d)
{
    PersonTab& t = m_person[who];
    t.anrede->setText(d.anrede);
    t.titel->setText(d.titel);
    t.vorname->setText(d.vorname);
    t.nachname->setText(d.nachname);
    t.mitglied->setText(d.mitgliedsNr);
    t.strasse->setText(d.strasse);
    t.hnr->setText(d.hnr);
    t.land->setText(d.land);
    t.plz->setText(d.plz);
    t.ort->setText(d.ort);
    t.telefon->setText(d.telefon);
    t.mobil->setText(d.mobil);
    t.email->setText(d.email);
}

void TSchauForm::PersonSuchen(Person who)
{
    PersonTab& t = m_person[who];
    const QString typed = t.nachname->text();
    // The typed text is split into last and first name for the search.
    const auto [last, first] = splitName(typed);
    m_adrSearch->flag = AdrSearchFlag::None;
    m_adrSearch->sSearchNName = last;
    m_adrSearch->sSearchVName = first;
    // Only an accepted search with a result takes an address, by the ADNR of the selected row.
    if (m_adrSearch->exec() == QDialog::Accepted && m_adrSearch->rowCount() > 0) {
        PersonUebernehmen(who, m_adrSearch->current().value(QStringLiteral("ADNR")).toInt());
        return;
    }
    // A cancelled or empty search clears the tab and the id but keeps the text typed, so it can be
    // corrected and searched again.
    ClearGroup(t.page);
    personId(who) = 0;
    t.nachname->setText(typed);
}

void TSchauForm::PersonUebernehmen(Person who, int adnr)
{
    fillPerson(who, adnr);
}

void TSchauForm::PersonLeeren(Person who)
{
    ClearGroup(m_person[who].page);
    personId(who) = 0;
    m_person[who].nachname->setReadOnly(false);
}

void TSchauForm::PersonNeuAnlegen(Person who)
{
    AdrDatenBig d;
    // A key above 0 means a new address was created and d holds it.
    const int key = GetNewAdrBig(m_db, this, d);
    if (key > 0) {
        PersonLeeren(who);
        showPerson(who, d);
        personId(who) = key;
        // The name belongs to the new address now; another one is chosen by "Felder leeren".
        m_person[who].nachname->setReadOnly(true);
    }
    // The show list is reloaded whether or not an address was created.
    ResetVeranst(false, false);
}

// --- Creating, editing, saving, deleting -----------------------------------------------------

TSchauForm::Snapshot TSchauForm::takeSnapshot() const
{
    // The snapshot covers the show's data and both person tabs; class rows are not in it, since
    // they are saved as their fields are left.
    return {TMaskBuffer::Take(m_datenGroup), TMaskBuffer::Take(m_person[Leiter].page), TMaskBuffer::Take(m_person[Sid].page)};
}

void TSchauForm::renewSnapshot()
{
    mOrgBuff = takeSnapshot();
}

bool TSchauForm::changed() const
{
    return !(takeSnapshot() == mOrgBuff);
}

// Starts a new show: clears the event page, prefills the organiser with the own local group,
// inserts the show at once and sets today's dates.
void TSchauForm::NeuErfassenBtnClick()
{
    bNeueSchau = true;
    bUpdateVeranst = false;
    m_vdh->setEnabled(true);
    m_saveGroup->setEnabled(true);
    // The leader and SID officer ids start at 0, so readFields stores no person for the new show.
    iMerkPruefLID = 0;
    iMerkSIDBID = 0;
    ShowSchauPage(PageVeranstaltung);
    m_inner->setCurrentIndex(TabKlassen);
    m_loading = true;
    FillSchauartList();
    // The kind chosen by FillSchauartList is kept across the clearing of the group and set again
    // below.
    const int kind = m_schauArt->currentIndex();
    ClearGroup(m_datenGroup);
    ClearGroup(m_klasseGroup);
    ClearGroup(m_person[Leiter].page);
    ClearGroup(m_person[Sid].page);
    m_person[Leiter].nachname->setReadOnly(false);
    m_person[Sid].nachname->setReadOnly(false);
    m_schauArt->setCurrentIndex(kind);
    // The first save stores blank dates; today's dates are shown only afterwards.
    setDate(m_beginn, {});
    setDate(m_ende, {});
    int og = 0, lg = 0;
    // The own local group and its regional group are filled in as the organiser.
    const QString ogName = GetOwnOG(m_db.db1(), Prompter::current(), og, lg, false);
    m_ogName->setText(ogName);
    m_ogNr->setText(og ? QString::number(og) : QString());
    m_lgNr->setText(lg ? QString::number(lg) : QString());
    m_lgName->setText(lg ? GetLGBez(m_db.db1(), lg) : QString());
    m_og->setChecked(true);
    m_loading = false;
    // The show exists from now on; leaving without a change removes it again.
    if (!SaveSchau(false)) {
        bNeueSchau = false;
        ShowSchauPage(PageUebersicht);
        return;
    }
    // From now on saves update the inserted row.
    bUpdateVeranst = true;
    // The reload finds the new show by iActiveVeranst; as the event page is shown,
    // TakeCurrentSchau leaves the typed fields and the class list alone.
    SetUpSchauList();
    m_loading = true;
    setDate(m_beginn, Clock::today());
    setDate(m_ende, Clock::today());
    m_loading = false;
    FillSchauartList();
    SetUpSchauBearbList();
    // The snapshot includes today's dates, so leaving without typing anything counts as unchanged
    // and deletes the show.
    renewSnapshot();
    bSaved = false;
    m_veranBez->setFocus();
}

void TSchauForm::BearbeitenBtnClick()
{
    if (m_schauRows.isEmpty() || currentSchauRow() < 0)
        return;
    ShowSchauPage(PageVeranstaltung);
    m_inner->setCurrentIndex(TabKlassen);
    bUpdateVeranst = true;
    bNeueSchau = false;
    m_saveGroup->setEnabled(true);
    FillVeranstFlds();
    // A show's breed-club flag is fixed once it exists.
    m_vdh->setEnabled(false);
    // The class row last used is loaded again, the first one when none was yet.
    LoadSchauKlasse(qMax(1, iActiveClassRow));
    m_veranBez->setFocus();
}

void TSchauForm::FillVeranstFlds()
{
    // With no show found (or a database error) the fields stay as they were.
    std::optional<SchauDaten> d;
    try {
        d = m_store.Load(iActiveVeranst);
    } catch (const DbError& e) {
        showError(e.message());
    }
    if (!d)
        return;
    m_loading = true;
    // The id being edited; readFields and SaveSchau use it.
    iAVangezeigt = d->id;
    m_veranBez->setText(d->veranBez);
    m_lgNr->setText(d->lgNr ? QString::number(d->lgNr) : QString());
    m_lgName->setText(d->lgNr ? GetLGBez(m_db.db1(), d->lgNr) : QString());
    m_ogName->setText(d->ogName);
    m_ogNr->setText(d->ogNr ? QString::number(d->ogNr) : QString());
    m_verOrt->setText(d->verOrt);
    m_verGelaende->setText(d->verGelaende);
    setDate(m_beginn, d->start);
    setDate(m_ende, d->ende);
    // The kinds depend on the dates, so they are listed after the dates are set; the stored kind
    // is found by id, and -1 leaves the box empty when that kind is no longer offered.
    FillSchauartList();
    int kind = -1;
    for (int i = 0; i < m_arten.size(); ++i)
        if (m_arten.at(i).id == d->verArt)
            kind = i;
    m_schauArt->setCurrentIndex(kind);
    // Exclusive mode is turned off so both buttons can be unchecked: "OG" checks OG, an empty
    // value neither, any other value LG.
    m_veranstalter->setExclusive(false);
    m_og->setChecked(d->veranstalter == QLatin1String("OG"));
    m_lg->setChecked(!d->veranstalter.isEmpty() && d->veranstalter != QLatin1String("OG"));
    m_veranstalter->setExclusive(true);
    fillPerson(Leiter, d->verLeiter);
    fillPerson(Sid, d->sidBeauf);
    // The stored HF flag is set after the kind; setting the kind's index does not reach
    // SchauartChanged, so this flag stands.
    m_hf->setChecked(d->hfErfassen);
    m_vdh->setChecked(d->vdh);
    m_loading = false;
    // The class list is loaded after m_loading is cleared, for the show's date and VDH flag.
    SetUpSchauBearbList();
    renewSnapshot();
    bSaved = false;
}

SchauDaten TSchauForm::readFields() const
{
    SchauDaten d;
    d.id = iAVangezeigt;
    d.veranBez = m_veranBez->text();
    // LG only when its button is checked; with neither button checked the show is stored as OG.
    d.veranstalter = m_lg->isChecked() ? QStringLiteral("LG") : QStringLiteral("OG");
    d.lgNr = m_lgNr->text().trimmed().toInt();
    d.ogNr = m_ogNr->text().trimmed().toInt();
    d.ogName = m_ogName->text();
    d.start = dateOf(m_beginn);
    d.ende = dateOf(m_ende);
    d.verOrt = m_verOrt->text();
    d.verGelaende = m_verGelaende->text();
    // -1 when no offered kind has the text of the box; with two kinds of the same name the last
    // one wins.
    d.verArt = -1;
    for (const SchauArt& a : m_arten)
        if (a.bez == m_schauArt->currentText())
            d.verArt = a.id;
    d.verLeiter = iMerkPruefLID;
    d.sidBeauf = iMerkSIDBID;
    d.hfErfassen = m_hf->isChecked();
    d.vdh = m_vdh->isChecked();
    return d;
}

bool TSchauForm::SaveSchau(bool bCheck)
{
    // The required fields are checked in order; the first one missing gets its tab shown, a
    // warning and the focus.
    if (bCheck) {
        struct Required {
            QWidget* field;
            int tab;
            const char* text;
            bool missing;
        };
        const Required checks[] = {
            {m_person[Leiter].nachname, TabLeiter, "Der Veranstaltungsleiter ist ein Pflichtfeld ", m_person[Leiter].nachname->text().trimmed().isEmpty()},
            {m_person[Sid].nachname, TabSid, "Der SID-Beauftragte ist ein Pflichtfeld ", m_person[Sid].nachname->text().trimmed().isEmpty()},
            {m_beginn, TabKlassen, "Das Beginndatum ist ein Pflichtfeld ", !dateOf(m_beginn).isValid()},
            {m_ende, TabKlassen, "Das Endedatum ist ein Pflichtfeld ", !dateOf(m_ende).isValid()},
        };
        for (const Required& r : checks) {
            if (!r.missing)
                continue;
            m_inner->setCurrentIndex(r.tab);
            Prompter::current().message(Prompter::Kind::Warning, kAchtung, QString::fromUtf8(r.text));
            r.field->setFocus();
            return false;
        }
    }
    SchauDaten d = readFields();
    try {
        // A show without an id is inserted even when updating was meant; Insert fills d.id with
        // the new row's id.
        if (!bUpdateVeranst || iAVangezeigt == 0) {
            m_store.Insert(d);
            iAVangezeigt = d.id;
            iActiveVeranst = d.id;
        } else {
            m_store.Update(d);
        }
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void TSchauForm::SpeichernBtnClick()
{
    if (!SaveSchau(true))
        return;
    // After a successful save the show is no longer new, so leaving it no longer deletes it, and
    // its VDH flag is locked.
    bNeueSchau = false;
    bUpdateVeranst = true;
    m_vdh->setEnabled(false);
    ShowSchauPage(PageUebersicht);
    SetUpSchauList();
    LocateSchau(iAVangezeigt);
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    // The snapshot is taken again, so the saved values count as unchanged if the show is edited
    // again.
    renewSnapshot();
    bSaved = false;
    FillSchauartList();
}

void TSchauForm::FertigBtnClick()
{
    // Nothing happens when the leave check keeps the event page.
    if (!CheckVeranstaltung(false))
        return;
    ShowSchauPage(PageUebersicht);
    SetUpSchauList();
    m_meldeGrid->setFocus();
}

bool TSchauForm::CheckVeranstaltung(bool bKeepPage, const QString& sAusnahme)
{
    Q_UNUSED(sAusnahme);
    // The check applies only while the event page is shown and has not been checked since its last
    // snapshot.
    if (bSaved || iActiveSchauPage != PageVeranstaltung)
        return true;
    // Unchanged: a new show is deleted again, an existing one is left as stored.
    if (!changed()) {
        if (bNeueSchau)
            abandonNewShow();
        bSaved = true;
        return true;
    }
    // The question defaults to No; No keeps the event page with its typed values.
    if (!Prompter::current().questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                      QStringLiteral("Bei Abbruch gehen eventuelle Änderungen verloren - Wollen Sie abbrechen ?"))) {
        ShowSchauPage(PageVeranstaltung);
        return false;
    }
    bSaved = true;
    // The changes are discarded: a new show is deleted, and with bKeepPage an existing one is
    // shown again as stored.
    if (bNeueSchau)
        abandonNewShow();
    else if (bKeepPage)
        FillVeranstFlds();
    return true;
}

// Deletes the new show, forgets its id and reloads the list without it.
void TSchauForm::abandonNewShow()
{
    bNeueSchau = false;
    deleteShow(iAVangezeigt);
    iAVangezeigt = 0;
    SetUpSchauList();
}

void TSchauForm::deleteShow(int id)
{
    try {
        m_store.Delete(id);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TSchauForm::LoeschenBtnClick()
{
    if (m_schauRows.isEmpty() || currentSchauRow() < 0)
        return;
    // The show is taken from the grid first, so the deletion counts and removes the show that is
    // selected.
    TakeCurrentSchau();
    const int id = iActiveVeranst;
    Prompter& p = Prompter::current();
    int count = 0;
    try {
        count = m_store.CountMeldungen(id);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    bool yes;
    // With registrations two confirmations are needed, both defaulting to No; without
    // registrations one.
    if (count > 0)
        yes = p.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                         QStringLiteral("Achtung - es gibt noch Meldungen zu dieser Veranstaltung. Soll die Veranstaltung mit allen "
                                        "Teilnehmern wirklich gelöscht werden ?"))
              && p.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                            QStringLiteral("Sind Sie sich wirklich sicher dass Sie die Veranstaltung mit allen Teilnehmern löschen wollen?"));
    else
        yes = p.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Achtung - Soll die Veranstaltung wirklich gelöscht werden ?"));
    if (yes) {
        try {
            m_store.Delete(id);
            Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
        } catch (const DbError& e) {
            showError(e.message());
        }
        // The list is reloaded after a deletion, even when it failed.
        SetUpSchauList();
    }
    // The overview is shown whatever the answer.
    ShowSchauPage(PageUebersicht);
}

// --- Class rows ------------------------------------------------------------------------------

QString TSchauForm::gebuehrText(double fee) const
{
    // German format with two decimals: 25 becomes "25,00".
    return QLocale(QLocale::German).toString(fee, 'f', 2);
}

// Loads the class of the given row, counted from 1, into the class fields. A row out of range
// clears and disables them and empties sVPlausTxt, which makes the class save and the judge search
// do nothing. In range, the fields are editable only for an active show; with no stored row the
// class gets fee 0 and is active.
void TSchauForm::LoadSchauKlasse(int row)
{
    m_loading = true;
    ClearGroup(m_klasseGroup);
    iActiveSchauKlasse = 0;
    iMerkZuRichtID = 0;
    if (row < 1 || row > m_klassen.size()) {
        iActiveClassRow = 1;
        sVPlausTxt.clear();
        m_klAktiv->setChecked(true);
        m_klGeb->setText(gebuehrText(0));
        m_klasseGroup->setEnabled(false);
    } else {
        m_klasseGroup->setEnabled(iActiveVeranst != 0);
        iActiveClassRow = row;
        sVPlausTxt = m_klassen.at(row - 1).klasse;
        m_klNr->setText(QString::number(row));
        m_klBez->setText(sVPlausTxt);
        std::optional<SchauKlasse> k;
        try {
            // The class is looked up by show, VDH flag and class name.
            if (iActiveVeranst != 0)
                k = m_store.LoadKlasse(iActiveVeranst, m_vdh->isChecked(), sVPlausTxt);
        } catch (const DbError& e) {
            showError(e.message());
        }
        if (!k) {
            m_klGeb->setText(gebuehrText(0));
            m_klAktiv->setChecked(true);
        } else {
            iActiveSchauKlasse = k->skid;
            iMerkZuRichtID = k->richterId;
            m_klRichter->setText(m_store.RichterAnzeige(k->richterId));
            m_klKatOffs->setText(k->katalOffset ? QString::number(k->katalOffset) : QString());
            m_klGeb->setText(gebuehrText(k->gebuehr));
            m_klAktiv->setChecked(k->aktive);
        }
        // The grid is moved only when it is not already on the row; this runs under m_loading, so
        // the grid's handler does not load the class again.
        if (m_klassenGrid->currentRow() != row - 1)
            m_klassenGrid->setCurrentCell(row - 1, 1);
    }
    // The values as loaded; KlasseFeldVerlassen compares the fields with them to decide whether to
    // save.
    merkSchauKlZRicht = m_klRichter->text().trimmed();
    merkSchauKlKatOffs = m_klKatOffs->text().trimmed();
    merkSchauKlGeb = m_klGeb->text().trimmed();
    merkSchauKlActCB = m_klAktiv->isChecked();
    m_loading = false;
}

bool TSchauForm::katOffsOk()
{
    // Empty lets the class take its usual first number.
    const QString typed = m_klKatOffs->text().trimmed();
    bool ok = true;
    // "" passes; "12" passes; "0", "-3" and "abc" get the warning and the focus.
    const int number = typed.toInt(&ok);
    if (typed.isEmpty() || (ok && number > 0))
        return true;
    Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Bitte eine Zahl größer 0 eingeben "));
    m_klKatOffs->setFocus();
    return false;
}

bool TSchauForm::KlasseFeldVerlassen()
{
    // With no class loaded or no active show there is nothing to save, and leaving is allowed.
    if (sVPlausTxt.isEmpty() || iActiveVeranst == 0)
        return true;
    if (!katOffsOk())
        return false;
    const QString typed = m_klKatOffs->text().trimmed();
    // Any difference in judge, first number, fee or the check box saves the row; without a
    // difference nothing is written.
    const bool different = m_klRichter->text().trimmed() != merkSchauKlZRicht || typed != merkSchauKlKatOffs
                           || m_klGeb->text().trimmed() != merkSchauKlGeb || m_klAktiv->isChecked() != merkSchauKlActCB;
    return !different || SaveSchauKlasse();
}

bool TSchauForm::SaveSchauKlasse()
{
    if (sVPlausTxt.isEmpty() || iActiveVeranst == 0)
        return false;
    // The fee must pass the number check; otherwise it gets the focus and nothing is saved.
    if (!CheckNumberInput(m_klGeb->text())) {
        m_klGeb->setFocus();
        return false;
    }
    // An empty judge field stores no judge, even when one had been picked.
    if (m_klRichter->text().trimmed().isEmpty())
        iMerkZuRichtID = 0;
    SchauKlasse k;
    k.skid = iActiveSchauKlasse;
    k.klassenNr = iActiveClassRow;
    k.veranId = iActiveVeranst;
    k.klasse = sVPlausTxt;
    k.richterId = iMerkZuRichtID;
    k.katalOffset = m_klKatOffs->text().trimmed().toInt();
    k.gebuehr = ParseNumberInput(m_klGeb->text()).value;
    k.vdh = m_vdh->isChecked();
    k.aktive = m_klAktiv->isChecked();
    try {
        m_store.SaveKlasse(k);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    // Reloading the row makes the loaded values equal the stored ones, so leaving the fields does
    // not save the row again.
    LoadSchauKlasse(iActiveClassRow);
    return true;
}

void TSchauForm::RichterSuchen()
{
    if (sVPlausTxt.isEmpty() || iActiveVeranst == 0)
        return;
    // The typed judge text is split into last and first name; only judges are searched.
    const auto [last, first] = splitName(m_klRichter->text());
    m_adrSearch->flag = AdrSearchFlag::NurZuchtRichter;
    m_adrSearch->sSearchNName = last;
    m_adrSearch->sSearchVName = first;
    // A judge is taken only from an accepted search with a result; otherwise the judge id is
    // cleared and the typed text stays.
    if (m_adrSearch->exec() == QDialog::Accepted && m_adrSearch->rowCount() > 0)
        RichterUebernehmen(m_adrSearch->current().value(QStringLiteral("ADNR")).toInt());
    else
        iMerkZuRichtID = 0;
}

void TSchauForm::RichterUebernehmen(int adnr)
{
    iMerkZuRichtID = adnr;
    m_loading = true;
    // The judge's name is shown under m_loading and the row is saved at once when the first
    // catalog number is valid.
    m_klRichter->setText(m_store.RichterAnzeige(adnr));
    m_loading = false;
    if (katOffsOk())
        SaveSchauKlasse();
}

void TSchauForm::RichterLeerenBtnClick()
{
    // Clearing the judge saves the class row at once.
    m_klRichter->clear();
    iMerkZuRichtID = 0;
    SaveSchauKlasse();
}

void TSchauForm::showError(const QString& text)
{
    Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), text);
}

// --- Registrations, results, renumbering ------------------------------------------------------

void TSchauForm::installPages()
{
    // Both pages are built with this form and placed into the tab widget in place of the
    // placeholders.
    m_meldPage = new TSchauMeldPage(m_db, *this);
    m_ergPage = new TSchauErgPage(m_db, *this);
    // The registration page's check returns to the overview when it passes.
    setMeldungenPage(m_meldPage, [this](bool) {
        if (!m_meldPage->CheckMeldungen())
            return false;
        ShowSchauPage(PageUebersicht);
        return true;
    });
    // The results page's check is run without keeping its page; it returns to the overview itself.
    setErgebnissePage(m_ergPage, [this](bool) { return m_ergPage->CheckErgebnisse(false); });
    // The registration page follows the class list and both pages follow the active show through
    // these signals.
    connect(this, &TSchauForm::klassenChanged, m_meldPage, &TSchauMeldPage::SetKlassen);
    connect(this, &TSchauForm::currentSchauChanged, m_meldPage, &TSchauMeldPage::SchauGeaendert);
    connect(this, &TSchauForm::currentSchauChanged, m_ergPage, &TSchauErgPage::SchauGeaendert);
}

SchauListenZeile TSchauForm::aktuelleSchau() const
{
    const int row = currentSchauRow();
    // An empty row when no show is selected.
    return row >= 0 ? m_schauRows.at(row) : SchauListenZeile{};
}

void TSchauForm::MeldNeuBtnClick()
{
    if (!mayOpenPage(PageMeldungen))
        return;
    ShowSchauPage(PageMeldungen);
    m_meldPage->NeueMeldung();
}

bool TSchauForm::mayEditMeldung()
{
    if (!mayOpenPage(PageMeldungen))
        return false;
    // A registration must be selected, besides the checks for the page.
    if (m_meldRows.isEmpty() || iActiveMeldung == 0) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - bitte zuerst eine Meldung mit \"Neu erfassen\" anlegen !"));
        return false;
    }
    return true;
}

void TSchauForm::MeldBearbeitenBtnClick()
{
    if (!mayEditMeldung())
        return;
    ShowSchauPage(PageMeldungen);
    m_meldPage->MeldungBearbeiten(iActiveMeldung);
}

void TSchauForm::MeldLoeschenBtnClick()
{
    // Nothing is asked when no registration is selected.
    if (m_meldRows.isEmpty() || iActiveMeldung == 0)
        return;
    if (!Prompter::current().questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                               QStringLiteral("Achtung - Soll der Teilnehmer wirklich gelöscht werden ?")))
        return;
    try {
        m_meldStore.Delete(iActiveMeldung);
        Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    } catch (const DbError& e) {
        showError(e.message());
    }
    // The list is reloaded even when the deletion failed, and the overview is shown.
    SetUpMeldeList();
    ShowSchauPage(PageUebersicht);
}

void TSchauForm::ErgebnisseBtnClick()
{
    if (!mayOpenPage(PageErgebnisse))
        return;
    ShowSchauPage(PageErgebnisse);
    m_ergPage->Oeffnen();
}

void TSchauForm::KlasseVerschieben()
{
    const int row = m_meldeGrid->currentRow();
    if (row < 0 || row >= m_meldRows.size())
        return;
    const MeldeZeile& z = m_meldRows.at(row);
    QStringList names;
    // The dialog offers every class of the show's class list.
    for (const KlassenEintrag& k : m_klassen)
        names << k.klasse;
    TfrmChangeKlass dialog(m_meldStore, this);
    dialog.FMeldungID = z.m.smid;
    dialog.FHundID = z.m.hundId;
    dialog.FShowID = iActiveVeranst;
    dialog.setUp(sVeranst, z.hundName, z.m.klasse, names);
    // The list is reloaded whatever the dialog ended with, since a move changes the class column.
    dialog.exec();
    SetUpMeldeList();
}

// Runs the checks before a renumbering: the event page's leave check, saving the class fields
// being typed and the user's confirmation.
bool TSchauForm::renumberPrepare()
{
    // A show just created has no registrations yet; its leave check would remove it.
    if (iActiveVeranst == 0 || (!bNeueSchau && !CheckVeranstaltung(true)) || !KlasseFeldVerlassen())
        return false;
    if (Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Achtung"),
                                     QStringLiteral("Wollen Sie die Teilnehmer neu durchnumerieren ?")))
        return true;
    // The leave check above may have marked the page checked; keepEventPage makes it compare again
    // when the user declines.
    keepEventPage();
    return false;
}

void TSchauForm::keepEventPage()
{
    // The event page stays open and goes on checking what is typed there.
    if (iActiveSchauPage == PageVeranstaltung && !bNeueSchau) {
        renewSnapshot();
        bSaved = false;
    }
}

void TSchauForm::renumberDone(const QString& mode)
{
    // The class row is kept now, because reloading the lists can load the first class again.
    const int row = iActiveClassRow;
    sSchauSort = mode;
    Settings().setValue(QString::fromLatin1(Settings::SCHAUSort), mode);
    // An existing show leaves its event page; a new one stays open so it is still deleted if left
    // unchanged.
    if (!bNeueSchau) {
        bSaved = true;
        ShowSchauPage(PageUebersicht);
    }
    SetUpSchauList();
    LoadSchauKlasse(row);
    // The numbers change out of sight on the overview; say that they did.
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Hinweis"),
                                mode == QLatin1String("FORTLFD") ? QStringLiteral("Die Teilnehmer wurden fortlaufend neu durchnumeriert.")
                                                                 : QStringLiteral("Die Teilnehmer wurden nach Klassen neu durchnumeriert."));
}

void TSchauForm::FortlaufendBtnClick()
{
    if (!renumberPrepare())
        return;
    try {
        // The store is given the show's classes for its VDH flag and the class list shown, and
        // numbers all registrations in one run.
        m_meldStore.RenumberFortlaufend(iActiveVeranst, m_meldStore.Klassen(iActiveVeranst, m_vdh->isChecked(), m_klassen));
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    renumberDone(QStringLiteral("FORTLFD"));
}

void TSchauForm::NachKlassenBtnClick()
{
    if (!renumberPrepare())
        return;
    std::optional<KatNrUeberlauf> overrun;
    try {
        // A result means the participants of one class run past the first catalog number of
        // another class.
        overrun = m_meldStore.RenumberNachKlassen(iActiveVeranst, m_meldStore.Klassen(iActiveVeranst, m_vdh->isChecked(), m_klassen));
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    if (overrun) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Die Anzahl der Teilnehmer in der Klasse \"") + overrun->klasse
                                        + QStringLiteral("\" überschreitet die 1.Katalognummer der Klasse \"") + overrun->andere + QLatin1Char('"'));
        // What is corrected is the first number the other class starts from: that class is
        // selected with its number ready to be typed over.
        for (int i = 0; i < m_klassen.size(); ++i)
            if (m_klassen.at(i).klasse == overrun->andere)
                LoadSchauKlasse(i + 1);
        // The event page stays open and keeps checking what is typed, and the first catalog number
        // gets the focus selected.
        keepEventPage();
        m_inner->setCurrentIndex(TabKlassen);
        m_klKatOffs->setFocus(Qt::OtherFocusReason);
        m_klKatOffs->selectAll();
        return;
    }
    // Only a renumbering without overrun records "KLASSE" as the mode.
    renumberDone(QStringLiteral("KLASSE"));
}
