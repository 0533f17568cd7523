/*
 * Runs the trial window: a tab widget whose four top pages are the event overview, one event's
 * editor, and placeholder frames for Meldungen and Ergebnisse that setPageWidget swaps for the
 * real pages. ShowPruefPage keeps only the active page's tab visible. FillVeranstFlds loads an
 * event into the widgets, record() reads them back, and SaveVeranst hands that record to the free
 * save function. iActiveVeranst, iAVangezeigt, bUpdateVeranst and the mOrgBuff snapshot carry the
 * state between these steps. FirstActivate fills the choice lists once and must run before the
 * lists are used, so showEvent and the overview buttons call it first.
 */
#include "trials/PruefForm.h"

#include "data/DbConnection.h"
#include "data/ProgramState.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AddressServices.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/widgets/DateEdit.h"
#include "rules/RuleTable.h"
#include "trials/KatNr.h"
#include "trials/TrialWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a UTF-8 literal into a QString, for captions with umlauts and for the names in the char
// tables below.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Every line edit of this form goes through TrialLineEdit. buildPersonPage passes a length of 0
// for its read-only fields.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength)
{
    return TrialLineEdit(parent, name, maxLength);
}

// The object name is how the field is found again by name, for example through findChild.
TDateEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* d = new TDateEdit(parent);
    d->setObjectName(name);
    return d;
}

// Midnight is the empty time of this form: FirstActivate, clearEventFields and SelectTagPos all
// reset to 0:00 as well.
QTimeEdit* timeEdit(QWidget* parent, const QString& name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    t->setTime(QTime(0, 0));
    return t;
}

// A small button beside a field: opens a search or empties the group.
QToolButton* sideButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    // Strong focus lets Tab reach the button as well as a mouse click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The order matters. fillPerson pairs these names with its values array by index, and
// buildPersonPage puts the first six in the left column. "Nachname" is the only one the user can
// type into.
const char* const kPersonFields[] = {"Anrede", "Titel", "Vorname", "Nachname", "Mitgl.Nr.", "Strasse", "Hausnr.",
                                     "Land/Plz/Ort", "Tel.privat", "Mobil", "eMail"};

} // namespace

// The three search dialogs are created once here and reused for every search; the default dialog
// runner executes a dialog modally.
TPruefForm::TPruefForm(TdbForm& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("PruefForm"));
    m_runDialog = [](QDialog& d) { return d.exec(); };
    m_adrSearch = new TsearchAdrForm(db, this);
    m_ogSearch = new TSearchOgrForm(db, this);
    m_lgSearch = new TSearchLgrForm(db, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PruefPages"));
    m_pages->addTab(buildOverview(), u("Übersicht"));
    m_pages->addTab(buildEventPage(), QStringLiteral("Veranstaltung"));
    // Meldungen and Ergebnisse start as frames holding only a back button. Tabs are added in the
    // order overview, event, Meldungen, Ergebnisse, and the Page constants index them in that
    // order.
    for (const QString& title : {QStringLiteral("Meldungen"), QStringLiteral("Ergebnisse")}) {
        auto* frame = new QWidget(m_pages);
        frame->setObjectName(title + QStringLiteral("Page"));
        auto* l = new QVBoxLayout(frame);
        auto* back = new QPushButton(u("Zur Übersicht"), frame);
        back->setObjectName(title + QStringLiteral("Zurueck"));
        connect(back, &QPushButton::clicked, this, [this] {
            // The back button leaves only when the page's leave check accepts; otherwise the user
            // stays on the page.
            if (CheckLeave(false))
                ShowPruefPage(PageUebersicht);
        });
        l->addStretch();
        l->addWidget(back, 0, Qt::AlignRight);
        m_pages->addTab(frame, title);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
    // At start only the overview tab is visible.
    ShowPruefPage(PageUebersicht);

    // A master-data change reloads both lists, but only after FirstActivate has run, because
    // before that the combo boxes and lists are still empty. The signal's flag decides whether to
    // return to the overview.
    connect(&AppEvents::instance(), &AppEvents::masterDataChanged, this, [this](bool leave) {
        if (!m_first)
            ResetVeranst(leave, false);
    });
}

// Returns whatever widget sits at that tab: the placeholder frame, or the page installed through
// setPageWidget.
QWidget* TPruefForm::meldungenPage() const
{
    return m_pages->widget(PageMeldungen);
}

QWidget* TPruefForm::ergebnissePage() const
{
    return m_pages->widget(PageErgebnisse);
}

// Replaces a top page and keeps its tab title.
void TPruefForm::setPageWidget(int page, QWidget* widget)
{
    const QString title = m_pages->tabText(page);
    QWidget* old = m_pages->widget(page);
    m_pages->removeTab(page);
    m_pages->insertTab(page, widget, title);
    // The old widget is deleted only after the new one holds its index, so the tab indices never
    // shift.
    delete old;
    // insertTab adds a visible tab, so the one-visible-tab rule is applied again for the current
    // page.
    ShowPruefPage(iActivePruefPage);
}

// --- Building ------------------------------------------------------------------------------

QWidget* TPruefForm::buildOverview()
{
    // Builds the overview: the event list, the buttons for it, and below them the registrations of
    // the selected event.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("UebersichtPage"));
    auto* label = new QLabel(QStringLiteral("&Veranstaltungen"), page);
    m_veranstGrid = new QTableView(page);
    m_veranstGrid->setObjectName(QStringLiteral("VeranstGrid"));
    label->setBuddy(m_veranstGrid);
    // The model starts without a statement; SetUpVeranstList sets it and opens the model.
    m_veranstModel = new SqlGridModel(m_db, QStringLiteral("VeranQu"), this);
    m_veranstGrid->setModel(m_veranstModel);
    m_veranstGrid->setItemDelegate(new TrialGridDelegate(m_veranstGrid, -1));
    m_veranstGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_veranstGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_veranstGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting goes through the header clicks below, which call the model's sort and catch its
    // DbError.
    m_veranstGrid->setSortingEnabled(false);
    // Tab leaves the list for the buttons below it; the arrows move within it.
    m_veranstGrid->setTabKeyNavigation(false);
    m_veranstGrid->horizontalHeader()->setSectionsClickable(true);
    m_veranstGrid->verticalHeader()->hide();
    m_veranstGrid->verticalHeader()->setDefaultSectionSize(22);
    connect(m_veranstGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            m_veranstModel->sort(column);
        } catch (const DbError& e) {
            showError(e.message());
        }
        // Re-sorting moves rows, so the active event is selected again by its key, not by its old
        // row.
        selectActiveRow();
    });
    // A double click and Enter both open the selected event for editing.
    connect(m_veranstGrid, &QTableView::doubleClicked, this, &TPruefForm::BearbeitenBtnClick);
    OnEnter(m_veranstGrid, [this] { BearbeitenBtnClick(); });

    auto* buttons = new QHBoxLayout;
    m_overviewButtons = buttons;
    // Each button is connected straight to a member slot of this form and added to the overview's
    // button row.
    auto add = [&](const QString& name, const QString& text, void (TPruefForm::*slot)()) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("NeuErfassenBtn"), QStringLiteral("Ne&u erfassen"), &TPruefForm::NeuErfassenBtnClick);
    add(QStringLiteral("BearbeitenBtn"), QStringLiteral("Bea&rbeiten"), &TPruefForm::BearbeitenBtnClick);
    add(QStringLiteral("LoeschenBtn"), u("L&öschen"), &TPruefForm::LoeschenBtnClick);
    // The Unterlagen button is shown only when a handler is set; see setUnterlagenHandler.
    buttons->addWidget(unterlagenButton(page, QStringLiteral("UnterlagenBtn"), QStringLiteral("Unter&lagen")));
    buttons->addStretch();
    auto* beenden = new QPushButton(QStringLiteral("&Beenden"), page);
    beenden->setObjectName(QStringLiteral("BeendenBtn"));
    // Beenden only emits a signal; whatever owns this form decides what ending means.
    connect(beenden, &QPushButton::clicked, this, &TPruefForm::beendenRequested);
    buttons->addWidget(beenden);

    m_meldGroup = new QGroupBox(QStringLiteral("&Meldungen zur Veranstaltung"), page);
    m_meldGroup->setObjectName(QStringLiteral("MeldGroup"));
    m_meldGrid = new QTableView(m_meldGroup);
    m_meldGrid->setObjectName(QStringLiteral("MeldGrid"));
    m_meldModel = new SqlGridModel(m_db, QStringLiteral("VerMeldQu"), this);
    m_meldModel->setSortColumn(GridSort{QStringLiteral("KATNR"), false});
    m_meldGrid->setModel(m_meldModel);
    m_meldGrid->setItemDelegate(new TrialGridDelegate(m_meldGrid, 0));
    m_meldGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_meldGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_meldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_meldGrid->setTabKeyNavigation(false);
    m_meldGrid->verticalHeader()->hide();
    m_meldGrid->verticalHeader()->setDefaultSectionSize(22);
    // Unlike the event list, a re-sort here reselects nothing, because no registration key is
    // tracked on this page.
    connect(m_meldGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            m_meldModel->sort(column);
        } catch (const DbError& e) {
            showError(e.message());
        }
    });
    auto* ml = new QVBoxLayout(m_meldGroup);
    ml->addWidget(m_meldGrid);

    auto* l = new QVBoxLayout(page);
    l->addWidget(label);
    l->addWidget(m_veranstGrid, 1);
    l->addLayout(buttons);
    l->addWidget(m_meldGroup, 1);
    return page;
}

QWidget* TPruefForm::buildEventPage()
{
    // Builds the event editor: eight sub-pages plus the Unterlagen, Save and Fertig buttons, which
    // serve all of them.
    m_eventPage = new QWidget(this);
    m_eventPage->setObjectName(QStringLiteral("VeranstaltungPage"));
    m_sub = new QTabWidget(m_eventPage);
    m_sub->setObjectName(QStringLiteral("VeranstSubPages"));
    // Eight tabs in the work space of the main window: narrow padding keeps them all in view.
    m_sub->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    // The sub-page order must match the Sub constants used by focusRefused, snapshot and
    // NeuErfassenBtnClick.
    m_sub->addTab(buildDatenPage(), QStringLiteral("Daten"));
    m_sub->addTab(buildRichterPage(), QStringLiteral("Richter/Helfer(in)"));
    m_sub->addTab(buildPersonPage(m_leiter, QStringLiteral("Leiter"), false), QStringLiteral("Prüfungsleiter/in"));
    m_sub->addTab(buildPersonPage(m_sid, QStringLiteral("SID"), true), QStringLiteral("SID-Beauftragte(r)"));
    m_sub->addTab(buildZahlungPage(), QStringLiteral("Zahlungsdaten"));
    m_sub->addTab(buildAblaufPage(), QStringLiteral("Prüfungsablauf"));
    m_flagHost = new QWidget(m_sub);
    m_flagHost->setObjectName(QStringLiteral("PruefungenPage"));
    (new QVBoxLayout(m_flagHost))->addStretch();
    m_sub->addTab(m_flagHost, QStringLiteral("Prüfungen"));
    m_sub->addTab(buildAuslosungPage(), QStringLiteral("Auslosung"));
    for (int i = 0; i < m_sub->count(); ++i)
        m_sub->setTabToolTip(i, QStringLiteral("Strg+Tab: nächste Seite, Strg+Umschalt+Tab: vorige Seite"));
    // The sub-pages by keyboard from wherever the focus is on the page (a date or time field
    // would keep Ctrl+Tab to itself).
    auto step = [this](int by) { m_sub->setCurrentIndex((m_sub->currentIndex() + by + m_sub->count()) % m_sub->count()); };
    // Wraps at both ends. With 8 tabs at index 0, a step of -1 gives (0 - 1 + 8) % 8 = 7, the last
    // tab; at index 7, a step of +1 gives 15 % 8 = 0.
    for (const auto& [keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1}, std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, m_eventPage);
        // Scoped to the event page and its children, so the keys work only while the focus is
        // somewhere on this page.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The init-capture copies the step of this pair into the lambda.
        connect(shortcut, &QShortcut::activated, this, [step, by = by] { step(by); });
    }

    auto* save = new QPushButton(QStringLiteral("&Speichern"), m_eventPage);
    save->setObjectName(QStringLiteral("SpeichernBtn"));
    // The bool result of SaveVeranst is not needed for a button click.
    connect(save, &QPushButton::clicked, this, [this] { SaveVeranst(); });
    auto* fertig = new QPushButton(QStringLiteral("Fer&tig"), m_eventPage);
    fertig->setObjectName(QStringLiteral("FertigBtn"));
    connect(fertig, &QPushButton::clicked, this, &TPruefForm::FertigBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unterlagenButton(m_eventPage, QStringLiteral("VerUnterlagenBtn"), QStringLiteral("&Unterlagen")));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(fertig);
    auto* l = new QVBoxLayout(m_eventPage);
    l->addWidget(m_sub);
    l->addLayout(buttons);
    return m_eventPage;
}

QWidget* TPruefForm::buildDatenPage()
{
    // Builds the event data: type, organiser, regional and local group, place, kind and period.
    auto* page = new QWidget(this);
    m_grpDaten = new QGroupBox(QStringLiteral("Veranstaltungsdaten"), page);
    m_grpDaten->setObjectName(QStringLiteral("GrpVeranstDaten"));
    auto* form = new QGridLayout(m_grpDaten);
    form->setColumnStretch(1, 1);
    int row = 0;

    m_vtyp = new QComboBox(m_grpDaten);
    m_vtyp->setObjectName(QStringLiteral("VerTypCB"));
    auto* typLabel = new QLabel(QStringLiteral("Veranstaltungst&yp"), m_grpDaten);
    typLabel->setBuddy(m_vtyp);
    form->addWidget(typLabel, row, 0);
    form->addWidget(m_vtyp, row++, 1, 1, 2);
    // A type change enables or disables the level boxes on the Prüfungen tab.
    connect(m_vtyp, &QComboBox::currentIndexChanged, this, [this] { VerTypCBChange(); });

    auto* veranstalter = new QGroupBox(QStringLiteral("Veranstalte&r"), m_grpDaten);
    veranstalter->setObjectName(QStringLiteral("Veranstalter"));
    auto* vl = new QHBoxLayout(veranstalter);
    // The names double as the organiser values. record() maps the checked button back to "OG",
    // "LG" or "HV".
    const char* names[] = {"OG", "LG", "HV"};
    for (int i = 0; i < 3; ++i) {
        m_rbVeranstalter[i] = new QRadioButton(u(names[i]), veranstalter);
        m_rbVeranstalter[i]->setObjectName(QStringLiteral("Veranstalter") + u(names[i]));
        vl->addWidget(m_rbVeranstalter[i]);
    }
    vl->addStretch();
    // A new form defaults to the local group as organiser.
    m_rbVeranstalter[0]->setChecked(true);
    form->addWidget(veranstalter, row++, 0, 1, 3);

    // One row with name, number, a search button and a clear button. Enter in either field runs
    // the same search as the button.
    auto groupRow = [&](const QString& caption, const QString& prefix, QLineEdit*& name, QLineEdit*& number, std::function<void()> search) {
        auto* label = new QLabel(caption, m_grpDaten);
        name = lineEdit(m_grpDaten, prefix + QStringLiteral("Name"), 60);
        number = lineEdit(m_grpDaten, prefix + QStringLiteral("Nr"), 6);
        // The validator range 0..999999 matches the six-character limit.
        number->setValidator(new QIntValidator(0, 999999, number));
        number->setMaximumWidth(70);
        number->setToolTip(QStringLiteral("Nummer"));
        label->setBuddy(name);
        auto* find = sideButton(m_grpDaten, prefix + QStringLiteral("SuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("Suchen (Eingabetaste)"));
        auto* clear = sideButton(m_grpDaten, prefix + QStringLiteral("LeerenBtn"), QStringLiteral("Felder leeren"), QStringLiteral("Felder leeren"));
        connect(find, &QToolButton::clicked, this, search);
        OnEnter(name, search);
        OnEnter(number, search);
        // No key is kept for a group: record() reads the number field, and an empty field reads as
        // 0.
        connect(clear, &QToolButton::clicked, this, [name, number] {
            name->clear();
            number->clear();
        });
        auto* h = new QHBoxLayout;
        h->addWidget(name, 1);
        h->addWidget(number);
        h->addWidget(find);
        h->addWidget(clear);
        form->addWidget(label, row, 0);
        form->addLayout(h, row++, 1, 1, 2);
    };
    // The LG row comes first because OGSuchen also fills the LG fields from the chosen local
    // group.
    groupRow(QStringLiteral("&LG"), QStringLiteral("LG"), m_lgName, m_lgNr, [this] { LGSuchen(); });
    groupRow(QStringLiteral("&Ortsgruppe"), QStringLiteral("OG"), m_ogName, m_ogNr, [this] { OGSuchen(); });

    auto textRow = [&](const QString& caption, const QString& name, int length) {
        auto* e = lineEdit(m_grpDaten, name, length);
        auto* label = new QLabel(caption, m_grpDaten);
        label->setBuddy(e);
        form->addWidget(label, row, 0);
        form->addWidget(e, row++, 1, 1, 2);
        return e;
    };
    m_verort = textRow(QStringLiteral("Pr&üfungsort"), QStringLiteral("VerOrt"), 40);
    m_vergelaende = textRow(QStringLiteral("Prüfungsgelände"), QStringLiteral("VerGelaende"), 40);

    m_verart = new QComboBox(m_grpDaten);
    m_verart->setObjectName(QStringLiteral("VerArtCB"));
    // A long list of kinds: 20 visible entries avoid scrolling in most cases.
    m_verart->setMaxVisibleItems(20);
    auto* artLabel = new QLabel(QStringLiteral("&Veranstaltungsart"), m_grpDaten);
    artLabel->setBuddy(m_verart);
    form->addWidget(artLabel, row, 0);
    form->addWidget(m_verart, row++, 1, 1, 2);

    auto* zeitraum = new QGroupBox(QStringLiteral("Zeitraum"), m_grpDaten);
    auto* zl = new QHBoxLayout(zeitraum);
    m_beginn = dateEdit(zeitraum, QStringLiteral("VerBeginnDatum"));
    m_ende = dateEdit(zeitraum, QStringLiteral("VerEndeDatum"));
    auto* bl = new QLabel(QStringLiteral("&Beginn"), zeitraum);
    bl->setBuddy(m_beginn);
    auto* el = new QLabel(QStringLiteral("Ende"), zeitraum);
    el->setBuddy(m_ende);
    zl->addWidget(bl);
    zl->addWidget(m_beginn);
    zl->addSpacing(20);
    zl->addWidget(el);
    zl->addWidget(m_ende);
    zl->addStretch();
    // Leaving the start date rebuilds the level boxes for that date's layout. SaveVeranst repeats
    // this because the field may not have been left.
    connect(m_beginn, &QDateEdit::editingFinished, this, &TPruefForm::VerBeginnDatumExit);
    form->addWidget(zeitraum, row++, 0, 1, 3);

    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpDaten);
    l->addStretch();
    return page;
}

QWidget* TPruefForm::buildRichterPage()
{
    // Builds the judges and helpers. Each of the four judges keeps a key in an iMerkLR field, and
    // the line shows only the display text.
    auto* page = new QWidget(this);
    m_grpRichter = new QGroupBox(QStringLiteral("Richter/Helfer(in)"), page);
    m_grpRichter->setObjectName(QStringLiteral("GrpRichter"));
    auto* form = new QGridLayout(m_grpRichter);
    form->setColumnStretch(1, 1);
    const QString captions[] = {QStringLiteral("&Leistungsrichter/in A"), QStringLiteral("Leistungs&richter/in B"),
                                QStringLiteral("Leistungsri&chter/in C"), QStringLiteral("Richter/in zus&ätzlich")};
    const QString names[] = {QStringLiteral("RichterA"), QStringLiteral("RichterB"), QStringLiteral("RichterC"), QStringLiteral("RichterZus")};
    int row = 0;
    for (int i = 0; i < 4; ++i) {
        m_richter[i] = lineEdit(m_grpRichter, names[i], 60);
        // SearchName splits this text at the first comma into surname and first name.
        m_richter[i]->setPlaceholderText(QStringLiteral("Nachname, Vorname – Eingabetaste sucht"));
        auto* label = new QLabel(captions[i], m_grpRichter);
        label->setBuddy(m_richter[i]);
        auto* find = sideButton(m_grpRichter, names[i] + QStringLiteral("SuchenBtn"), QStringLiteral("Suchen…"),
                                QStringLiteral("Richter suchen (Eingabetaste)"));
        auto* clear = sideButton(m_grpRichter, names[i] + QStringLiteral("LeerenBtn"), QStringLiteral("Felder leeren"), QStringLiteral("Felder leeren"));
        connect(find, &QToolButton::clicked, this, [this, i] { RichterSuchen(i); });
        connect(clear, &QToolButton::clicked, this, [this, i] { RichterLeeren(i); });
        OnEnter(m_richter[i], [this, i] { RichterSuchen(i); });
        form->addWidget(label, row, 0);
        form->addWidget(m_richter[i], row, 1);
        form->addWidget(find, row, 2);
        form->addWidget(clear, row++, 3);
    }
    // The helper lines are plain text with no address key; record() stores their text as typed.
    auto helper = [&](const QString& caption, const QString& name) {
        auto* e = lineEdit(m_grpRichter, name, 80);
        auto* label = new QLabel(caption, m_grpRichter);
        label->setBuddy(e);
        form->addWidget(label, row, 0);
        form->addWidget(e, row++, 1, 1, 3);
        return e;
    };
    m_faehrtenl = helper(QStringLiteral("Fährtenleger/in"), QStringLiteral("Faehrtenleger"));
    m_schutzdh = helper(QStringLiteral("Schutzdiensthelfer/in"), QStringLiteral("Schutzdiensthelfer"));
    m_versteckp = helper(QStringLiteral("Verstec&kperson"), QStringLiteral("Versteckperson"));
    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpRichter);
    l->addStretch();
    return page;
}

QWidget* TPruefForm::buildPersonPage(PersonGroup& g, const QString& prefix, bool sid)
{
    // Builds the person page for the trial leader or the SID officer. Object names are prefix,
    // underscore and field label.
    auto* page = new QWidget(this);
    g.box = new QGroupBox(sid ? QStringLiteral("SID-Beauftragte(r)") : QStringLiteral("Prüfungsleiter/in"), page);
    g.box->setObjectName(QStringLiteral("Grp") + prefix);
    auto* form = new QGridLayout(g.box);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    int i = 0;
    for (const char* f : kPersonFields) {
        const QString label = u(f);
        // Only the surname has a length limit of 60. The other fields pass 0 and are filled by
        // fillPerson, not typed.
        auto* e = lineEdit(g.box, prefix + QLatin1Char('_') + label, label == QLatin1String("Nachname") ? 60 : 0);
        const bool typed = label == QLatin1String("Nachname");
        // Read-only lines with click focus stay out of the Tab chain, so Tab moves from the
        // surname straight to the buttons.
        e->setReadOnly(!typed);
        if (!typed)
            e->setFocusPolicy(Qt::ClickFocus);
        g.f[label] = e;
        auto* l = new QLabel(typed ? QStringLiteral("Nachna&me") : label, g.box);
        l->setBuddy(e);
        // Two columns: name lines on the left, contact lines on the right.
        const int r = i < 6 ? i : i - 6;
        // Example: index 6, "Strasse", goes to row 0, column 2; index 10, "eMail", goes to row 4.
        // The left column holds six lines and the right five.
        const int c = i < 6 ? 0 : 2;
        form->addWidget(l, r, c);
        form->addWidget(e, r, c + 1);
        ++i;
    }
    g.f[QStringLiteral("Nachname")]->setPlaceholderText(QStringLiteral("Nachname, Vorname – Eingabetaste sucht"));
    // Enter in the surname searches, as the Suchen button does; the sid flag selects which group
    // and key are used.
    OnEnter(g.f[QStringLiteral("Nachname")], [this, sid] { PersonSuchen(sid); });
    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("Su&chen"), g.box);
    find->setObjectName(prefix + QStringLiteral("SuchenBtn"));
    auto* neu = new QPushButton(QStringLiteral("Adresse neu an&legen"), g.box);
    neu->setObjectName(prefix + QStringLiteral("NeuBtn"));
    auto* clear = new QPushButton(QStringLiteral("Felder lee&ren"), g.box);
    clear->setObjectName(prefix + QStringLiteral("LeerenBtn"));
    connect(find, &QPushButton::clicked, this, [this, sid] { PersonSuchen(sid); });
    connect(neu, &QPushButton::clicked, this, [this, sid] { PersonNeu(sid); });
    connect(clear, &QPushButton::clicked, this, [this, sid] { PersonLeeren(sid); });
    buttons->addWidget(find);
    buttons->addWidget(neu);
    buttons->addWidget(clear);
    buttons->addStretch();
    // Row 6 lies below both columns, so the buttons span all four grid columns.
    form->addLayout(buttons, 6, 0, 1, 4);
    auto* l = new QVBoxLayout(page);
    l->addWidget(g.box);
    l->addStretch();
    return page;
}

QWidget* TPruefForm::buildZahlungPage()
{
    // Builds the payment data: payment kind plus three bank lines, stored as typed text.
    auto* page = new QWidget(this);
    m_grpZahlung = new QGroupBox(QStringLiteral("Zahlungsdaten"), page);
    m_grpZahlung->setObjectName(QStringLiteral("GrpZahlung"));
    auto* form = new QFormLayout(m_grpZahlung);
    m_zahlart = new QComboBox(m_grpZahlung);
    m_zahlart->setObjectName(QStringLiteral("ZahlartCB"));
    m_bank = lineEdit(m_grpZahlung, QStringLiteral("Bank"), 50);
    m_blz = lineEdit(m_grpZahlung, QStringLiteral("BLZ"), 20);
    m_kontonr = lineEdit(m_grpZahlung, QStringLiteral("KontoNr"), 20);
    form->addRow(QStringLiteral("Zah&lart"), m_zahlart);
    form->addRow(QStringLiteral("&Bankverbindung"), m_bank);
    form->addRow(QStringLiteral("Ban&kleitzahl"), m_blz);
    form->addRow(QStringLiteral("K&ontonummer"), m_kontonr);
    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpZahlung);
    l->addStretch();
    return page;
}

QWidget* TPruefForm::buildAblaufPage()
{
    // Builds the trial schedule: application number, begin and end times for up to three days, and
    // the memo.
    auto* page = new QWidget(this);
    m_grpAblauf = new QGroupBox(QStringLiteral("Prüfungsablauf"), page);
    m_grpAblauf->setObjectName(QStringLiteral("GrpAblauf"));
    auto* grid = new QGridLayout(m_grpAblauf);
    m_antrnr = lineEdit(m_grpAblauf, QStringLiteral("AntrNr"), 8);
    m_antrnr->setMaximumWidth(120);
    auto* al = new QLabel(QStringLiteral("Antrags-Nr. de&r HG"), m_grpAblauf);
    al->setBuddy(m_antrnr);
    grid->addWidget(al, 0, 0);
    grid->addWidget(m_antrnr, 0, 1, 1, 2, Qt::AlignLeft);

    auto* plan = new QGroupBox(QStringLiteral("Zeitplan"), m_grpAblauf);
    auto* pl = new QGridLayout(plan);
    pl->addWidget(new QLabel(QStringLiteral("Beginn"), plan), 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Ende"), plan), 0, 2);
    // Three days, with object names BegTag1..3 and EndTag1..3, matching r.begTag and r.endTag by
    // index.
    for (int d = 0; d < 3; ++d) {
        m_beg[d] = timeEdit(plan, QStringLiteral("BegTag%1").arg(d + 1));
        m_end[d] = timeEdit(plan, QStringLiteral("EndTag%1").arg(d + 1));
        auto* label = new QLabel(QStringLiteral("&%1. Tag").arg(d + 1), plan);
        label->setBuddy(m_beg[d]);
        pl->addWidget(label, d + 1, 0);
        pl->addWidget(m_beg[d], d + 1, 1);
        pl->addWidget(m_end[d], d + 1, 2);
    }
    pl->setColumnStretch(3, 1);
    grid->addWidget(plan, 1, 0, 1, 3);

    auto* memoLabel = new QLabel(QStringLiteral("Be&merkungen zur\nUnbefangenheitsprobe /\nID-Kontrolle"), m_grpAblauf);
    m_memo = new QPlainTextEdit(m_grpAblauf);
    m_memo->setObjectName(QStringLiteral("Memo"));
    // Tab leaves the memo rather than inserting a tab character.
    m_memo->setTabChangesFocus(true);
    memoLabel->setBuddy(m_memo);
    // The column holds 240 characters; more is cut off while typing.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_memo->toPlainText();
        // setPlainText fires textChanged again; the second pass sees exactly 240 characters and
        // stops, so there is no loop.
        if (t.size() > 240) {
            m_memo->setPlainText(t.left(240));
            // setPlainText puts the cursor at the start, so it is moved back to the end where the
            // user was typing.
            m_memo->moveCursor(QTextCursor::End);
        }
    });
    grid->addWidget(memoLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_memo, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* l = new QVBoxLayout(page);
    l->addWidget(m_grpAblauf);
    return page;
}

QWidget* TPruefForm::buildAuslosungPage()
{
    // Builds the lot time plan: the list of lot numbers and, for the chosen one, day, time and an
    // active flag for parts A to C.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("AuslosungPage"));
    // Four columns: the lot number and one for each part.
    m_tpGrid = new QTableWidget(0, 4, page);
    m_tpGrid->setObjectName(QStringLiteral("TagPosGrid"));
    m_tpGrid->setHorizontalHeaderLabels({QStringLiteral("Los-Nr."), QStringLiteral("Abteilung A"), QStringLiteral("Abteilung B"),
                                         QStringLiteral("Abteilung C")});
    m_tpGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tpGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tpGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the fields of the chosen lot number; arrows move in it.
    m_tpGrid->setTabKeyNavigation(false);
    m_tpGrid->verticalHeader()->hide();
    m_tpGrid->verticalHeader()->setDefaultSectionSize(22);
    m_tpGrid->horizontalHeader()->setStretchLastSection(true);
    // Column 0 is 60 wide, columns 1 and 2 are 125, and the last column stretches.
    m_tpGrid->setColumnWidth(0, 60);
    for (int c = 1; c < 3; ++c)
        m_tpGrid->setColumnWidth(c, 125);
    // The lot number sits in the UserRole of column 0. reloadTagPosGrid blocks these signals while
    // filling and then calls SelectTagPos itself.
    connect(m_tpGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && m_tpGrid->item(row, 0))
            SelectTagPos(m_tpGrid->item(row, 0)->data(Qt::UserRole).toInt());
    });
    auto* gridLabel = new QLabel(QStringLiteral("Zeitplan der Losnummern"), page);
    gridLabel->setBuddy(m_tpGrid);

    // Alt+M starts at part A: its own letter belongs to the main window's "Adressen".
    auto* edit = new QGroupBox(QStringLiteral("Losnu&mmer bearbeiten"), page);
    auto* el = new QGridLayout(edit);
    m_tpLos = new QLabel(edit);
    m_tpLos->setObjectName(QStringLiteral("TagPosLos"));
    el->addWidget(new QLabel(QStringLiteral("Los-Nr."), edit), 0, 0);
    el->addWidget(m_tpLos, 0, 1);
    const QString parts[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int p = 0; p < 3; ++p) {
        // Part A gets no mnemonic here; the group box title carries it, as the comment above
        // explains.
        auto* label = new QLabel(p == 0 ? QStringLiteral("Abt. A") : QStringLiteral("Abt. &") + parts[p], edit);
        m_tpTag[p] = new QComboBox(edit);
        m_tpTag[p]->setObjectName(QStringLiteral("TagPosTag") + parts[p]);
        m_tpTag[p]->addItems(Wochentage());
        // No day is chosen at first: index -1 stands for no entry, and TagPosSpeichernBtnClick
        // skips such a part.
        m_tpTag[p]->setCurrentIndex(-1);
        m_tpZeit[p] = timeEdit(edit, QStringLiteral("TagPosZeit") + parts[p]);
        m_tpAktiv[p] = new QCheckBox(QStringLiteral("aktiv"), edit);
        m_tpAktiv[p]->setObjectName(QStringLiteral("TagPosAktiv") + parts[p]);
        m_tpAktiv[p]->setChecked(true);
        label->setBuddy(m_tpTag[p]);
        el->addWidget(label, p + 1, 0);
        el->addWidget(m_tpTag[p], p + 1, 1);
        el->addWidget(m_tpZeit[p], p + 1, 2);
        el->addWidget(m_tpAktiv[p], p + 1, 3);
        // An inactive part cannot be edited, and saving needs at least one active part.
        connect(m_tpAktiv[p], &QCheckBox::toggled, this, [this, p](bool on) {
            m_tpTag[p]->setEnabled(on);
            m_tpZeit[p]->setEnabled(on);
            updateTagPosButtons();
        });
    }
    el->setColumnStretch(4, 1);
    // Row by row: day, time, active of part A, then of B and C.
    for (int p = 0; p < 3; ++p) {
        // The explicit chain replaces the default creation order, which would visit all day boxes
        // before the times.
        setTabOrder(m_tpTag[p], m_tpZeit[p]);
        setTabOrder(m_tpZeit[p], m_tpAktiv[p]);
        if (p < 2)
            setTabOrder(m_tpAktiv[p], m_tpTag[p + 1]);
    }
    auto* buttons = new QHBoxLayout;
    auto* neu = new QPushButton(QStringLiteral("Neue &Losnummer"), edit);
    neu->setObjectName(QStringLiteral("NeueLosnummerBtn"));
    m_tpSave = new QPushButton(QStringLiteral("Speiche&rn"), edit);
    m_tpSave->setObjectName(QStringLiteral("TagPosSpeichernBtn"));
    auto* del = new QPushButton(QStringLiteral("Letzte l&öschen"), edit);
    del->setObjectName(QStringLiteral("LetzteLoeschenBtn"));
    connect(neu, &QPushButton::clicked, this, &TPruefForm::NeueLosnummerBtnClick);
    connect(m_tpSave, &QPushButton::clicked, this, &TPruefForm::TagPosSpeichernBtnClick);
    connect(del, &QPushButton::clicked, this, &TPruefForm::LetzteLoeschenBtnClick);
    buttons->addWidget(neu);
    buttons->addWidget(m_tpSave);
    buttons->addWidget(del);
    buttons->addStretch();
    // The buttons span all five grid columns below the three parts.
    el->addLayout(buttons, 4, 0, 1, 5);

    auto* l = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(gridLabel);
    left->addWidget(m_tpGrid);
    l->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(edit);
    right->addStretch();
    l->addLayout(right, 2);
    return page;
}

// --- Layout of the level boxes -------------------------------------------------------------

void TPruefForm::createLayout(bool layout2012)
{
    // Rebuilds the level boxes only when none exist or the layout rule changes. Deleting the frame
    // deletes its boxes, so the map and the PRANDERE pointers are reset before anything is
    // rebuilt.
    if (m_flagFrame && m_layout2012 == layout2012)
        return;
    delete m_flagFrame;
    m_flagBoxes.clear();
    m_andereBox = nullptr;
    m_andereText = nullptr;
    m_layout2012 = layout2012;
    m_flagFrame = new QGroupBox(QStringLiteral("Prüfungen"), m_flagHost);
    m_flagFrame->setObjectName(layout2012 ? QStringLiteral("frTerminschutz2012") : QStringLiteral("frTerminschutz"));
    auto* grid = new QGridLayout(m_flagFrame);
    const QList<LevelBox>& boxes = layout2012 ? LevelBoxes2012() : LevelBoxesOld();
    // Example: 11 boxes give 6 per column. Box 6 lands at row 0 of grid column 2, and the second
    // column holds one box fewer.
    const int perColumn = (boxes.size() + 1) / 2;
    // Two columns as on the application form, created column by column: Tab goes down the
    // first column before it moves to the second, as the form is read.
    for (int i = 0; i < boxes.size(); ++i) {
        const int r = i % perColumn;
        const QString caption = u(boxes[i].caption);
        const QString column = u(boxes[i].column);
        auto* box = new QCheckBox(caption, m_flagFrame);
        box->setObjectName(QStringLiteral("cb") + column);
        // Grid column 0 or 2; column 1 stays empty as a spacer with a minimum width of 40.
        const int c = (i / perColumn) * 2;
        if (column == QLatin1String("PRANDERE")) {
            m_andereBox = box;
            m_andereText = lineEdit(m_flagFrame, QStringLiteral("PrAndere"), 30);
            auto* h = new QHBoxLayout;
            h->addWidget(box);
            h->addWidget(m_andereText, 1);
            grid->addLayout(h, r, c);
            // Box and text go together: a text ticks the box, clearing either clears both.
            connect(m_andereText, &QLineEdit::textChanged, this, [this](const QString& t) { m_andereBox->setChecked(!t.trimmed().isEmpty()); });
            connect(box, &QCheckBox::toggled, this, [this](bool on) {
                if (!on)
                    m_andereText->clear();
            });
        } else {
            // The boxes are keyed by database column, which is how FillVeranstFlds and record()
            // match them to the stored flags.
            m_flagBoxes[column] = box;
            grid->addWidget(box, r, c);
        }
    }
    grid->setColumnMinimumWidth(1, 40);
    grid->setColumnStretch(3, 1);
    // Index 0 places the frame above the stretch that buildEventPage put into the host layout.
    static_cast<QVBoxLayout*>(m_flagHost->layout())->insertWidget(0, m_flagFrame);
    // The new boxes take the enabled state of the current type.
    VerTypCBChange();
}

void TPruefForm::clearLayoutBoxes()
{
    // Before the first createLayout there is no frame and nothing to clear.
    if (m_flagFrame)
        ClearGroup(m_flagFrame);
}

QMap<QString, QCheckBox*> TPruefForm::levelBoxes() const
{
    // Keyed by caption text and including the PRANDERE box. Two boxes with one caption would leave
    // only the later one in the map.
    QMap<QString, QCheckBox*> byCaption;
    if (!m_flagFrame)
        return byCaption;
    for (QCheckBox* b : m_flagFrame->findChildren<QCheckBox*>())
        byCaption[b->text()] = b;
    return byCaption;
}

void TPruefForm::VerBeginnDatumExit()
{
    // The start date picks the layout, and type index 0 marks a herding event.
    createLayout(UsesLayout2012(m_beginn->value()));
    IstHGH = m_vtyp->currentIndex() == 0;
}

void TPruefForm::VerTypCBChange()
{
    // Enabling depends on the combo index: index 0 enables only the herding boxes, index 1 only
    // the others, and any other type none. It therefore relies on the order in which FirstActivate
    // adds the types.
    const int type = m_vtyp->currentIndex();
    for (QCheckBox* b : levelBoxes()) {
        const bool herding = IsHerdingBox(b->text());
        b->setEnabled(type == 0 ? herding : type == 1 ? !herding : false);
    }
    if (m_andereText)
        m_andereText->setEnabled(type == 1);
    IstHGH = type == 0;
}

// --- Activation and lists ------------------------------------------------------------------

void TPruefForm::showEvent(QShowEvent* event)
{
    // The choice lists are filled on first show, before Qt paints the widget.
    FirstActivate();
    QWidget::showEvent(event);
}

void TPruefForm::FirstActivate()
{
    // Runs once. m_first is cleared before the queries, so a database error is shown once and not
    // retried on the next call.
    if (!m_first)
        return;
    m_first = false;
    try {
        DbConnection& db = m_db.db1();
        QSqlQuery t = db.exec(QStringLiteral("select typ, bez from VTYP"));
        while (t.next()) {
            const QString bez = TrimmedText(t.value(1));
            // Entries named "Schau" are left out of the type list. The item data holds the type
            // code that FillVeranstFlds and activeRowChanged compare with.
            if (bez != QLatin1String("Schau"))
                m_vtyp->addItem(bez, TrimmedText(t.value(0)));
        }
        QSqlQuery a = db.exec(QStringLiteral("select verartid, bez from VERART"));
        while (a.next())
            m_verart->addItem(TrimmedText(a.value(1)), a.value(0).toInt());
        QSqlQuery z = db.exec(QStringLiteral("select zahlartid, bez from ZAHLART"));
        while (z.next())
            m_zahlart->addItem(TrimmedText(z.value(1)), z.value(0).toInt());
        // No payment kind is preselected; record() stores 0 for none.
        m_zahlart->setCurrentIndex(-1);
        m_vtyp->setCurrentIndex(m_vtyp->findText(QStringLiteral("Prüfung")));
        // The fifth kind is preselected when there are more than four; otherwise nothing is.
        m_verart->setCurrentIndex(m_verart->count() > 4 ? 4 : -1);
        // Starts the time plan at the lot number that LastTagPos returns.
        iMerkTPIndx = LastTagPos(db);
    } catch (const DbError& e) {
        showError(e.message());
    }
    for (int d = 0; d < 3; ++d) {
        m_beg[d]->setTime(QTime(0, 0));
        m_end[d]->setTime(QTime(0, 0));
    }
    // The lists come last because SetUpVeranstList sets the dates and titles that use the filled
    // widgets.
    SetUpVeranstList();
    reloadTagPosGrid();
}

void TPruefForm::SetUpVeranstList()
{
    // Reloads the event list and keeps a valid active event: none when the list is empty,
    // otherwise the remembered one or the first row.
    try {
        m_veranstModel->setStatement(VeranstListStatement());
        // The default sort on the start column applies only while no header click has set a sort,
        // so the user's sort survives reloads.
        if (!m_veranstModel->currentSort().isValid())
            m_veranstModel->setSortColumn(GridSort{QStringLiteral("v.\"START\""), true});
        m_veranstModel->open();
        // All rows are fetched, because rowOfActive scans every row and the row count is reported
        // below.
        while (m_veranstModel->canFetchMore())
            m_veranstModel->fetchMore();
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    const QList<QPair<QString, QString>> titles = {
        {QStringLiteral("DATUM"), QStringLiteral("Datum")},
        {QStringLiteral("VERORT"), QStringLiteral("Prüfungsort")},
        {QStringLiteral("BEZ"), QStringLiteral("Prüfungsart")},
        {QStringLiteral("PRLEITER"), QStringLiteral("Prüfungsleiter/in")},
        {QStringLiteral("BEGTAG1"), QStringLiteral("Beginn 1. Tag")},
        {QStringLiteral("ENDTAG1"), QStringLiteral("Ende 1. Tag")},
        {QStringLiteral("BEGTAG2"), QStringLiteral("Beginn 2. Tag")},
        {QStringLiteral("ENDTAG2"), QStringLiteral("Ende 2. Tag")},
        {QStringLiteral("BEGTAG3"), QStringLiteral("Beginn 3. Tag")},
        {QStringLiteral("ENDTAG3"), QStringLiteral("Ende 3. Tag")},
        {QStringLiteral("VERSTECKP"), QStringLiteral("Versteckperson")},
    };
    const QSqlRecord rec = m_veranstModel->record();
    for (int c = 0; c < m_veranstModel->columnCount(); ++c)
        m_veranstGrid->setColumnHidden(c, true);
    for (const auto& [field, title] : titles) {
        const int c = rec.indexOf(field);
        if (c < 0)
            continue;
        m_veranstModel->setHeaderData(c, Qt::Horizontal, title);
        m_veranstGrid->setColumnHidden(c, false);
    }
    // The widths go by position: the first four columns, assuming the statement lists date, place,
    // kind and leader first. Later columns are 95 wide, and VERSTECKP is 180.
    const int widths[] = {80, 190, 180, 180};
    for (int c = 0; c < 4; ++c)
        m_veranstGrid->setColumnWidth(c, widths[c]);
    for (int c = 4; c < m_veranstModel->columnCount(); ++c)
        m_veranstGrid->setColumnWidth(c, c == rec.indexOf(QStringLiteral("VERSTECKP")) ? 180 : 95);

    // With no event, both dates start at today so a new event opens with a sensible period.
    if (m_veranstModel->rowCount() == 0) {
        iActiveVeranst = 0;
        m_beginn->setDate(Clock::today());
        m_ende->setDate(Clock::today());
    } else if (rowOfActive() < 0) {
        iActiveVeranst = m_veranstModel->value(0, QStringLiteral("VERANSTID")).toInt();
    }
    selectActiveRow();
    rebuildTitle();
    SetUpMeldList();
    Q_EMIT AppEvents::instance().recordCount(AppEvents::Trials, m_veranstModel->rowCount());
}

// Key 0 never matches, so "no active event" always gives -1.
int TPruefForm::rowOfActive() const
{
    for (int r = 0; r < m_veranstModel->rowCount(); ++r)
        if (m_veranstModel->value(r, QStringLiteral("VERANSTID")).toInt() == iActiveVeranst && iActiveVeranst != 0)
            return r;
    return -1;
}

void TPruefForm::selectActiveRow()
{
    // Selects the active event's row without triggering activeRowChanged. The connection is
    // dropped before selecting and made again afterwards, and dropping all connections first keeps
    // them from piling up over repeated calls.
    if (!m_veranstGrid->selectionModel())
        return;
    disconnect(m_veranstGrid->selectionModel(), nullptr, this, nullptr);
    int row = rowOfActive();
    // Falls back to the first row and makes it active.
    if (row < 0 && m_veranstModel->rowCount() > 0) {
        row = 0;
        iActiveVeranst = m_veranstModel->value(0, QStringLiteral("VERANSTID")).toInt();
    }
    if (row >= 0)
        m_veranstGrid->selectRow(row);
    connect(m_veranstGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TPruefForm::activeRowChanged);
}

void TPruefForm::activeRowChanged()
{
    // Follows the user's row change: new key, title, registration list and herding flag.
    const int row = m_veranstGrid->currentIndex().row();
    if (row < 0)
        return;
    iActiveVeranst = m_veranstModel->value(row, QStringLiteral("VERANSTID")).toInt();
    rebuildTitle();
    SetUpMeldList();
    const QString typ = TrimmedText(m_veranstModel->value(row, QStringLiteral("VTYP")));
    // Herding when the row's type code equals the code of the first type entry, the same index-0
    // rule VerTypCBChange uses.
    IstHGH = m_vtyp->count() > 0 && !typ.isEmpty() && m_vtyp->itemData(0).toString() == typ;
}

void TPruefForm::rebuildTitle()
{
    // On a database error the previous title is kept. The activeVeranstChanged signal fires on
    // every call, even for an unchanged key.
    try {
        sVeranst = iActiveVeranst ? VeranstTitle(m_db.db1(), iActiveVeranst) : QString();
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_meldGroup->setTitle(sVeranst.isEmpty() ? QStringLiteral("&Meldungen zur Veranstaltung")
                                             : QStringLiteral("&Meldungen zur Veranstaltung vom ") + sVeranst);
    Q_EMIT activeVeranstChanged(iActiveVeranst);
}

void TPruefForm::SetUpMeldList()
{
    // Loads the registrations of the active event; with key 0 the statement gets 0 as its event.
    try {
        m_meldModel->setStatement(MeldListStatement(iActiveVeranst));
        m_meldModel->open();
        while (m_meldModel->canFetchMore())
            m_meldModel->fetchMore();
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    const QList<QPair<QString, QString>> titles = {
        {QStringLiteral("KATNR"), QStringLiteral("Kat-Nr.")},     {QStringLiteral("LOSNR"), QStringLiteral("Los-Nr.")},
        {QStringLiteral("HUNDNAME"), QStringLiteral("Hund")},     {QStringLiteral("HFUEHRER"), QStringLiteral("Hundeführer")},
        {QStringLiteral("PRSTUFE"), QStringLiteral("Prf.Ziel")},  {QStringLiteral("ANWES"), QStringLiteral("anw.")},
        {QStringLiteral("TAGA"), QStringLiteral("Tag A")},        {QStringLiteral("ZEITA"), QStringLiteral("Zeit A")},
        {QStringLiteral("PKTA"), QStringLiteral("Pkt. A")},       {QStringLiteral("TAGB"), QStringLiteral("Tag B")},
        {QStringLiteral("ZEITB"), QStringLiteral("Zeit B")},      {QStringLiteral("PKTB"), QStringLiteral("Pkt. B")},
        {QStringLiteral("TAGC"), QStringLiteral("Tag C")},        {QStringLiteral("ZEITC"), QStringLiteral("Zeit C")},
        {QStringLiteral("PKTC"), QStringLiteral("Pkt. C")},       {QStringLiteral("PKTTOT"), QStringLiteral("Gesamt")},
    };
    const QSqlRecord rec = m_meldModel->record();
    for (int c = 0; c < m_meldModel->columnCount(); ++c)
        m_meldGrid->setColumnHidden(c, true);
    for (const auto& [field, title] : titles) {
        const int c = rec.indexOf(field);
        if (c < 0)
            continue;
        m_meldModel->setHeaderData(c, Qt::Horizontal, title);
        m_meldGrid->setColumnHidden(c, false);
        // Titled columns first get 60; the first six are then set by position below.
        m_meldGrid->setColumnWidth(c, 60);
    }
    const int widths[] = {56, 52, 272, 156, 70, 36};
    for (int c = 0; c < 6; ++c)
        m_meldGrid->setColumnWidth(c, widths[c]);
}

bool TPruefForm::HasRegistrations() const
{
    // True only for a selected event that has at least one registration in the loaded list.
    return iActiveVeranst != 0 && m_meldModel->rowCount() > 0;
}

void TPruefForm::setUnterlagenHandler(std::function<void()> handler)
{
    // Buttons made earlier follow the handler here; buttons made later read it in
    // unterlagenButton.
    m_unterlagen = std::move(handler);
    for (QPushButton* b : m_unterlagenBtns)
        b->setVisible(bool(m_unterlagen));
}

QPushButton* TPruefForm::unterlagenButton(QWidget* parent, const QString& name, const QString& text)
{
    // Each button is remembered so setUnterlagenHandler can show or hide it later.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setVisible(bool(m_unterlagen));
    connect(b, &QPushButton::clicked, this, &TPruefForm::UnterlagenBtnClick);
    m_unterlagenBtns << b;
    return b;
}

void TPruefForm::setDocumentHandler(std::function<void(const QString& document, int veranst)> handler)
{
    m_showDocument = std::move(handler);
}

void TPruefForm::ShowDocument(const QString& document, int veranst)
{
    // Without a handler, a document request does nothing.
    if (m_showDocument)
        m_showDocument(document, veranst);
}

void TPruefForm::UnterlagenBtnClick()
{
    // Does nothing until a handler is set.
    if (!m_unterlagen)
        return;
    // The open page finishes its input first; a refusal keeps the user on it.
    const int page = m_pages->currentIndex();
    // The event page uses its own change check. The other pages use a check stored for their
    // index, and none stored means none is needed.
    if (page == PageVeranstaltung) {
        if (!CheckVeranstaltung())
            return;
    } else if (page != PageUebersicht) {
        const auto check = m_leaveChecks.value(page);
        if (check && !check())
            return;
    }
    m_unterlagen();
    if (page == PageVeranstaltung) {
        // What is on screen counts as the new start.
        takeSnapshot();
        // Marks the event as not saved since the documents ran.
        bSaved = false;
    }
    // Reports which page the user was on, so that page can refresh.
    Q_EMIT unterlagenClosed(page);
}

QString TPruefForm::EventPlace() const
{
    // Empty when no event row is active.
    const int row = rowOfActive();
    return row < 0 ? QString() : TrimmedText(m_veranstModel->value(row, QStringLiteral("VERORT")));
}

void TPruefForm::ResetVeranst(bool bLeave, bool bMitFocus)
{
    // Reloads both lists and the time plan; bMitFocus matters only together with bLeave.
    SetUpVeranstList();
    reloadTagPosGrid();
    if (bLeave) {
        ShowPruefPage(PageUebersicht);
        if (bMitFocus)
            m_veranstGrid->setFocus();
    }
}

void TPruefForm::LoadLevelList()
{
    // The level list depends on the event period and the program state flag. On error the previous
    // list stays.
    try {
        m_levels = LevelList(m_db.db1(), m_beginn->value(), m_ende->value(), programState().bPruefStufenAktuell);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

// --- Pages ---------------------------------------------------------------------------------

void TPruefForm::ShowPruefPage(int index)
{
    // Only one tab is visible at a time, so the tab bar never lets the user skip the checks the
    // buttons make.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, i == index);
    m_pages->setCurrentIndex(index);
    iActivePruefPage = index;
    if (index == PageUebersicht) {
        // The overview sets narrower widths than SetUpMeldList: 46, 46, 272, 156, 70 and 30.
        const int widths[] = {46, 46, 272, 156, 70, 30};
        for (int c = 0; c < 6 && c < m_meldModel->columnCount(); ++c)
            m_meldGrid->setColumnWidth(c, widths[c]);
    }
}

void TPruefForm::SetActivePage(int page)
{
    // A negative page means the overview with the focus in the event list.
    FirstActivate();
    ShowPruefPage(page < 0 ? PageUebersicht : page);
    if (page < 0)
        m_veranstGrid->setFocus();
}

bool TPruefForm::CheckPageEntry(int index)
{
    // Allows entering a page. An event with expert-knowledge entries passes at once; otherwise
    // there must be events, and the Meldungen page and the pages after it need at least one
    // registration.
    try {
        if (iActiveVeranst && CountSachkunde(m_db.db1(), iActiveVeranst) > 0)
            return true;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    if (m_veranstModel->rowCount() == 0) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - bitte zuerst eine Prüfung mit \"Neu erfassen\" anlegen !"));
        return false;
    }
    if (index >= PageMeldungen && m_meldModel->rowCount() == 0) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - bitte zuerst eine Meldung mit \"Neu erfassen\" anlegen !"));
        return false;
    }
    return true;
}

QList<TMaskBuffer> TPruefForm::snapshot() const
{
    // The time plan is not part of the event: it is saved on its own, and choosing a lot there
    // changes no event.
    QList<TMaskBuffer> pages;
    // One buffer per event sub-page in tab order, so two snapshots compare page by page.
    for (int i = 0; i < m_sub->count(); ++i)
        if (i != SubAuslosung)
            pages << TMaskBuffer::Take(m_sub->widget(i));
    return pages;
}

bool TPruefForm::changed() const
{
    // Compares what is on screen now with the last snapshot.
    return snapshot() != mOrgBuff;
}

void TPruefForm::takeSnapshot()
{
    // Sets the current screen as the unchanged state.
    mOrgBuff = snapshot();
}

bool TPruefForm::CheckVeranstaltung()
{
    // Asks only when something changed. The question defaults to No, and Yes means the changes are
    // given up.
    if (!changed())
        return true;
    return Prompter::current().questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                        QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?"));
}

bool TPruefForm::CheckLeave(bool)
{
    // The event page asks before it is left, and an accepted leave resets the baseline so the
    // dropped edits no longer count.
    if (iActivePruefPage == PageVeranstaltung) {
        if (!CheckVeranstaltung())
            return false;
        // A new event that is abandoned leaves insert mode with the page.
        bUpdateVeranst = true;
        takeSnapshot();
        return true;
    }
    // Other pages use their stored check; a page without one may always be left.
    const auto check = m_leaveChecks.value(iActivePruefPage);
    return !check || check();
}

void TPruefForm::FertigBtnClick()
{
    // Leaves the event page for the overview, reloads it and puts the focus on the registrations.
    if (!CheckLeave(false))
        return;
    ShowPruefPage(PageUebersicht);
    ResetVeranst(false, false);
    m_meldGrid->setFocus();
}

// --- New, edit, load -----------------------------------------------------------------------

void TPruefForm::clearEventFields()
{
    // ClearGroup on the data group would also reset the type and kind combos, so their indices are
    // saved and restored around each group.
    for (QWidget* g : {static_cast<QWidget*>(m_grpDaten), static_cast<QWidget*>(m_grpRichter), static_cast<QWidget*>(m_leiter.box),
                       static_cast<QWidget*>(m_sid.box), static_cast<QWidget*>(m_grpZahlung), static_cast<QWidget*>(m_grpAblauf)}) {
        const int typ = m_vtyp->currentIndex();
        const int art = m_verart->currentIndex();
        ClearGroup(g);
        m_vtyp->setCurrentIndex(typ);
        m_verart->setCurrentIndex(art);
    }
    // Times go back to 0:00 and the dates to empty.
    for (int d = 0; d < 3; ++d) {
        m_beg[d]->setTime(QTime(0, 0));
        m_end[d]->setTime(QTime(0, 0));
    }
    m_beginn->setValue(QDate());
    m_ende->setValue(QDate());
}

void TPruefForm::NeuErfassenBtnClick()
{
    // Starts a new event: judge and person keys reset to 0, fields cleared, and the layout chosen
    // for the cleared start date.
    FirstActivate();
    iMerkPruefLID = iMerkSIDBID = iMerkLRAID = iMerkLRBID = iMerkLRCID = iMerkLRZusID = 0;
    clearLayoutBoxes();
    clearEventFields();
    VerBeginnDatumExit();
    // Clears again, because VerBeginnDatumExit may have just built a new frame.
    clearLayoutBoxes();
    ShowPruefPage(PageVeranstaltung);
    m_sub->setCurrentIndex(SubDaten);
    LoadLevelList();
    // Insert mode: SaveVeranst will insert instead of updating.
    bUpdateVeranst = false;

    // The own local group organises unless the user says otherwise.
    int og = 0, lg = 0;
    try {
        // Proposes the own local group; GetOwnOG returns its name and fills og and lg. Zero means
        // none, and the field stays empty.
        const QString name = GetOwnOG(m_db.db1(), Prompter::current(), og, lg, false);
        m_ogName->setText(name);
        m_ogNr->setText(og ? QString::number(og) : QString());
        m_lgNr->setText(lg ? QString::number(lg) : QString());
        m_lgName->setText(lg ? GetLGBez(m_db.db1(), lg) : QString());
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_verart->setCurrentIndex(m_verart->count() > 4 ? 4 : -1);
    // New events are trials; the type list's herding entries are chosen on purpose.
    m_vtyp->setCurrentIndex(m_vtyp->findText(QStringLiteral("Prüfung")));
    m_rbVeranstalter[0]->setChecked(true);
    // The snapshot is taken after the defaults, so the proposed values alone do not count as
    // changes.
    takeSnapshot();
    VerTypCBChange();
    m_vtyp->setFocus();
}

void TPruefForm::BearbeitenBtnClick()
{
    // Opens the active event; CheckPageEntry refuses when there is no event.
    FirstActivate();
    if (!CheckPageEntry(PageVeranstaltung))
        return;
    ShowPruefPage(PageVeranstaltung);
    m_sub->setCurrentIndex(SubDaten);
    // Update mode for the save of this event.
    bUpdateVeranst = true;
    FillVeranstFlds();
    LoadLevelList();
    VerTypCBChange();
    m_vtyp->setFocus();
}

void TPruefForm::fillPerson(PersonGroup& g, int key)
{
    // Fills a person group from an address key. On error p keeps its default values, which are
    // shown instead.
    PersonFields p;
    try {
        p = LoadPerson(m_db.db1(), key);
    } catch (const DbError& e) {
        showError(e.message());
    }
    const QString values[] = {p.anrede, p.titel, p.vorname, p.nachname, p.mitgliedsNr, p.strasse, p.hnr, p.landPlzOrt, p.telefon, p.mobil, p.email};
    int i = 0;
    for (const char* f : kPersonFields)
        g.f[u(f)]->setText(values[i++]);
}

void TPruefForm::FillVeranstFlds()
{
    // Loads the active event into the widgets. On a load error nothing changes, not even
    // iAVangezeigt.
    VeranstRecord r;
    try {
        r = LoadVeranst(m_db.db1(), iActiveVeranst);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    // iAVangezeigt is the key of the event on screen; record() uses it as the key to save.
    iAVangezeigt = iActiveVeranst;
    int typ = -1;
    // The type is found by its stored code. No match or an empty code leaves index -1.
    for (int i = 0; i < m_vtyp->count(); ++i)
        if (!r.vtyp.isEmpty() && m_vtyp->itemData(i).toString() == r.vtyp)
            typ = i;
    m_vtyp->setCurrentIndex(typ);
    // Any value other than "OG" or "LG" checks the HV button.
    m_rbVeranstalter[r.veranstalter == QLatin1String("OG") ? 0 : r.veranstalter == QLatin1String("LG") ? 1 : 2]->setChecked(true);
    m_lgNr->setText(r.lgnr ? QString::number(r.lgnr) : QString());
    try {
        m_lgName->setText(r.lgnr ? GetLGBez(m_db.db1(), r.lgnr) : QString());
    } catch (const DbError&) {
        m_lgName->clear();
    }
    m_ogNr->setText(r.ognr ? QString::number(r.ognr) : QString());
    m_ogName->setText(r.ogname);
    m_verort->setText(r.verort);
    m_vergelaende->setText(r.vergelaende);
    m_verart->setCurrentIndex(m_verart->findData(r.verart));
    m_beginn->setValue(r.start);
    m_ende->setValue(r.ende);
    iMerkLRAID = r.richterA;
    iMerkLRBID = r.richterB;
    iMerkLRCID = r.richterC;
    iMerkLRZusID = r.richterZus;
    const int judges[] = {r.richterA, r.richterB, r.richterC, r.richterZus};
    for (int i = 0; i < 4; ++i) {
        try {
            m_richter[i]->setText(RichterAnzeige(m_db.db1(), judges[i]));
        } catch (const DbError& e) {
            showError(e.message());
        }
    }
    m_faehrtenl->setText(r.faehrtenl);
    m_schutzdh->setText(r.schutzdh);
    m_versteckp->setText(r.versteckp);
    iMerkPruefLID = r.verleiter;
    iMerkSIDBID = r.sidbeauf;
    fillPerson(m_leiter, r.verleiter);
    fillPerson(m_sid, r.sidbeauf);
    // Payment kind 0 means none and clears the choice.
    m_zahlart->setCurrentIndex(r.zahlart == 0 ? -1 : m_zahlart->findData(r.zahlart));
    m_bank->setText(r.bank);
    m_blz->setText(r.blz);
    m_kontonr->setText(r.kontonr);
    m_antrnr->setText(r.antrnr);
    for (int d = 0; d < 3; ++d) {
        m_beg[d]->setTime(r.begTag[d]);
        m_end[d]->setTime(r.endTag[d]);
    }
    m_memo->setPlainText(r.memo);
    // The layout stored with the event wins over the start date. The boxes are cleared and then
    // set, and a column missing from r.flags reads as false.
    createLayout(r.layout2012);
    clearLayoutBoxes();
    for (auto it = m_flagBoxes.begin(); it != m_flagBoxes.end(); ++it)
        it.value()->setChecked(r.flags.value(it.key()));
    if (m_andereText)
        m_andereText->setText(r.prAndere);
    IstHGH = typ == 0;
    // Saved state and a fresh snapshot: the loaded values are the baseline for changed().
    bSaved = true;
    takeSnapshot();
}

VeranstRecord TPruefForm::record() const
{
    // Reads the screen into a record, the reverse of FillVeranstFlds.
    VeranstRecord r;
    r.key = iAVangezeigt;
    // The type is stored as the first character of the shown text; for example "Prüfung" gives
    // "P".
    r.vtyp = m_vtyp->currentText().left(1);
    r.veranstalter = m_rbVeranstalter[1]->isChecked() ? QStringLiteral("LG") : m_rbVeranstalter[2]->isChecked() ? QStringLiteral("HV") : QStringLiteral("OG");
    r.lgnr = m_lgNr->text().trimmed().toInt();
    r.ognr = m_ogNr->text().trimmed().toInt();
    r.ogname = m_ogName->text();
    r.verort = m_verort->text();
    r.vergelaende = m_vergelaende->text();
    // No kind gives -1 and no payment kind gives 0, the values the save receives for "nothing
    // chosen".
    r.verart = m_verart->currentIndex() < 0 ? -1 : m_verart->currentData().toInt();
    r.start = m_beginn->value();
    r.ende = m_ende->value();
    r.verleiter = iMerkPruefLID;
    r.sidbeauf = iMerkSIDBID;
    r.richterA = iMerkLRAID;
    r.richterB = iMerkLRBID;
    r.richterC = iMerkLRCID;
    r.richterZus = iMerkLRZusID;
    r.faehrtenl = m_faehrtenl->text();
    r.schutzdh = m_schutzdh->text();
    r.versteckp = m_versteckp->text();
    r.zahlart = m_zahlart->currentIndex() < 0 ? 0 : m_zahlart->currentData().toInt();
    r.bank = m_bank->text();
    r.blz = m_blz->text();
    r.kontonr = m_kontonr->text();
    r.antrnr = m_antrnr->text();
    for (int d = 0; d < 3; ++d) {
        r.begTag[d] = m_beg[d]->time();
        r.endTag[d] = m_end[d]->time();
    }
    r.memo = m_memo->toPlainText();
    // Without a frame the layout follows the start date, as VerBeginnDatumExit would choose it.
    r.layout2012 = m_flagFrame ? m_layout2012 : UsesLayout2012(r.start);
    for (auto it = m_flagBoxes.begin(); it != m_flagBoxes.end(); ++it)
        r.flags[it.key()] = it.value()->isChecked();
    r.prAndere = m_andereText ? m_andereText->text() : QString();
    // The leader's surname goes with the record as it appears in the field.
    r.leiterNachname = m_leiter.f.value(QStringLiteral("Nachname"))->text();
    return r;
}

// --- Save and delete -----------------------------------------------------------------------

void TPruefForm::focusRefused(const QString& focus)
{
    // Moves to the field the refused save named: the leader's surname, or the start, end or kind
    // on the data page.
    if (focus == QLatin1String("Leiter")) {
        m_sub->setCurrentIndex(SubLeiter);
        m_leiter.f[QStringLiteral("Nachname")]->setFocus();
        return;
    }
    m_sub->setCurrentIndex(SubDaten);
    if (focus == QLatin1String("Beginn"))
        m_beginn->setFocus();
    else if (focus == QLatin1String("Ende"))
        m_ende->setFocus();
    else if (focus == QLatin1String("Art"))
        m_verart->setFocus();
}

bool TPruefForm::SaveVeranst()
{
    // The layout must match the start date typed last, even when the field was not left.
    VerBeginnDatumExit();
    // An event is inserted when in insert mode, or when there is no event yet even in update mode.
    const bool insert = !bUpdateVeranst || m_veranstModel->rowCount() == 0;
    VeranstSaveResult result;
    try {
        // The save checks and may ask questions through the prompter. It throws DbError on
        // database failure and reports a refusal in result.saved.
        result = ::SaveVeranst(m_db.db1(), Prompter::current(), record(), insert);
    } catch (const DbError& e) {
        showError(e.message());
        LoadLevelList();
        return false;
    }
    if (!result.saved) {
        // A refusal leaves the user on the page at the named field, and the level list is
        // reloaded.
        focusRefused(result.focus);
        LoadLevelList();
        return false;
    }
    // The saved key becomes both the active and the shown event, so the reloaded list selects it.
    iActiveVeranst = iAVangezeigt = result.key;
    bSaved = true;
    ShowPruefPage(PageUebersicht);
    ResetVeranst(false, false);
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    takeSnapshot();
    // After the first insert, further saves of this event are updates.
    bUpdateVeranst = true;
    LoadLevelList();
    m_veranstGrid->setFocus();
    return true;
}

void TPruefForm::LoeschenBtnClick()
{
    // Deletes the active event; DeleteVeranst gets the prompter and returns whether it deleted.
    FirstActivate();
    if (iActiveVeranst == 0)
        return;
    bool deleted = false;
    try {
        deleted = DeleteVeranst(m_db.db1(), Prompter::current(), iActiveVeranst);
    } catch (const DbError& e) {
        showError(e.message());
    }
    if (deleted) {
        // Key 0 makes the reload fall back to the first event.
        iActiveVeranst = 0;
        ResetVeranst(false, false);
        Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    }
    // Returns to the overview whether or not anything was deleted.
    ShowPruefPage(PageUebersicht);
}

// --- Groups and persons --------------------------------------------------------------------

int TPruefForm::runDialog(QDialog& dialog)
{
    // All searches run their dialogs through this one runner.
    return m_runDialog(dialog);
}

void TPruefForm::LGSuchen()
{
    // Picks a regional group into the name and number fields.
    PickLG(*m_lgSearch, m_lgName, m_lgNr, [this](QDialog& d) { return runDialog(d); });
}

void TPruefForm::OGSuchen()
{
    // Picking a local group fills its LG fields as well.
    PickOG(*m_ogSearch, m_ogName, m_ogNr, m_lgName, m_lgNr, [this](QDialog& d) { return runDialog(d); });
}

TPruefForm::SearchResult TPruefForm::SearchName(bool bRichter, bool bMitOrt, const QString& text)
{
    // Splits the text at the first comma: "Name, Vorname" searches surname "Name" and first name
    // "Vorname"; text without a comma is all surname.
    SearchResult result;
    const int comma = text.indexOf(QLatin1Char(','));
    const QString surname = comma < 0 ? text.trimmed() : text.left(comma).trimmed();
    const QString firstName = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
    m_adrSearch->sSearchNName = surname;
    m_adrSearch->sSearchVName = firstName;
    // Judge searches list judges only.
    m_adrSearch->flag = bRichter ? AdrSearchFlag::NurRichter : AdrSearchFlag::None;
    // A cancel or an empty result returns the typed text as surname and sets no key.
    if (runDialog(*m_adrSearch) != QDialog::Accepted || m_adrSearch->rowCount() == 0) {
        result.nachname = text;
        return result;
    }
    const QSqlRecord r = m_adrSearch->current();
    result.key = r.value(QStringLiteral("ADNR")).toInt();
    result.nachname = TrimmedText(r.value(QStringLiteral("NNAM")));
    result.vorname = TrimmedText(r.value(QStringLiteral("VNAM")));
    if (bMitOrt)
        result.ort = TrimmedText(r.value(QStringLiteral("ORT")));
    return result;
}

namespace {
int& judgeKey(TPruefForm& f, int which)
{
    // 0 to 2 are judges A to C; any other value is the additional judge.
    return which == 0 ? f.iMerkLRAID : which == 1 ? f.iMerkLRBID : which == 2 ? f.iMerkLRCID : f.iMerkLRZusID;
}
} // namespace

void TPruefForm::RichterSuchen(int which)
{
    // The key always takes the search result, so a cancelled search leaves key 0 and the typed
    // text unchanged.
    const SearchResult s = SearchName(true, false, m_richter[which]->text());
    judgeKey(*this, which) = s.key;
    if (s.key == 0)
        return;
    try {
        m_richter[which]->setText(RichterAnzeige(m_db.db1(), s.key));
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TPruefForm::RichterLeeren(int which)
{
    // Empties both the key and the shown text.
    judgeKey(*this, which) = 0;
    m_richter[which]->clear();
}

void TPruefForm::PersonSuchen(bool sid)
{
    // With no hit the group is cleared and the typed surname put back, so the key stays 0 and the
    // text is kept.
    PersonGroup& g = sid ? m_sid : m_leiter;
    const SearchResult s = SearchName(false, false, g.f[QStringLiteral("Nachname")]->text());
    (sid ? iMerkSIDBID : iMerkPruefLID) = s.key;
    if (s.key == 0) {
        ClearGroup(g.box);
        g.f[QStringLiteral("Nachname")]->setText(s.nachname);
        return;
    }
    fillPerson(g, s.key);
}

void TPruefForm::PersonNeu(bool sid)
{
    // Creates an address through the address dialog. A key of 0 or less means nothing was created,
    // and the current person stays.
    AdrDatenBig big;
    const int key = GetNewAdrBig(m_db, this, big);
    if (key <= 0)
        return;
    (sid ? iMerkSIDBID : iMerkPruefLID) = key;
    fillPerson(sid ? m_sid : m_leiter, key);
}

void TPruefForm::PersonLeeren(bool sid)
{
    // Empties the group's fields and its key.
    ClearGroup((sid ? m_sid : m_leiter).box);
    (sid ? iMerkSIDBID : iMerkPruefLID) = 0;
}

// --- Time plan -----------------------------------------------------------------------------

void TPruefForm::reloadTagPosGrid()
{
    // Refills the lot list and selects the remembered lot. On a load error the list ends up empty.
    QList<TagPosRow> rows;
    try {
        rows = LoadTagPosList(m_db.db1());
    } catch (const DbError& e) {
        showError(e.message());
    }
    // Blocks currentCellChanged while filling, so SelectTagPos runs once at the end and not for
    // each row.
    QSignalBlocker block(m_tpGrid);
    m_tpGrid->setRowCount(rows.size());
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        auto* id = new QTableWidgetItem(QString::number(rows[i].posId));
        id->setData(Qt::UserRole, rows[i].posId);
        m_tpGrid->setItem(i, 0, id);
        for (int p = 0; p < 3; ++p)
            m_tpGrid->setItem(i, p + 1, new QTableWidgetItem((rows[i].part[p].tag + QLatin1Char(' ') + rows[i].part[p].zeit).trimmed()));
        if (rows[i].posId == iMerkTPIndx)
            current = i;
    }
    if (current >= 0)
        m_tpGrid->selectRow(current);
    SelectTagPos(iMerkTPIndx);
}

void TPruefForm::SelectTagPos(int posId)
{
    // Shows a lot. Id 0 or less loads nothing and clears the fields. When the load fails, the
    // requested id stays remembered.
    TagPosRow row;
    if (posId > 0) {
        try {
            row = LoadTagPos(m_db.db1(), posId);
        } catch (const DbError& e) {
            showError(e.message());
        }
    }
    iMerkTPIndx = row.posId > 0 ? row.posId : posId;
    m_tpLos->setText(iMerkTPIndx > 0 ? QString::number(iMerkTPIndx) : QStringLiteral("–"));
    for (int p = 0; p < 3; ++p) {
        // The day is matched by text; a day not in the list shows no choice.
        m_tpTag[p]->setCurrentIndex(row.part[p].tag.isEmpty() ? -1 : m_tpTag[p]->findText(row.part[p].tag));
        const QTime t = QTime::fromString(row.part[p].zeit, QStringLiteral("HH:mm"));
        // An unreadable time shows 0:00.
        m_tpZeit[p]->setTime(t.isValid() ? t : QTime(0, 0));
    }
    updateTagPosButtons();
}

void TPruefForm::updateTagPosButtons()
{
    // Saving needs at least one active part.
    m_tpSave->setEnabled(m_tpAktiv[0]->isChecked() || m_tpAktiv[1]->isChecked() || m_tpAktiv[2]->isChecked());
}

void TPruefForm::NeueLosnummerBtnClick()
{
    // Creates a lot number and shows it as the current one.
    try {
        iMerkTPIndx = NewTagPos(m_db.db1());
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    reloadTagPosGrid();
}

void TPruefForm::TagPosSpeichernBtnClick()
{
    // Saves the current lot. Inactive parts and parts without a day are written empty.
    if (iMerkTPIndx <= 0 || !m_tpSave->isEnabled())
        return;
    TagPosRow row;
    row.posId = iMerkTPIndx;
    for (int p = 0; p < 3; ++p) {
        if (m_tpAktiv[p]->isChecked() && m_tpTag[p]->currentIndex() >= 0) {
            row.part[p].tag = m_tpTag[p]->currentText();
            row.part[p].zeit = m_tpZeit[p]->time().toString(QStringLiteral("HH:mm"));
        }
    }
    try {
        SaveTagPos(m_db.db1(), row);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    reloadTagPosGrid();
    // Also resets the event page's change baseline.
    takeSnapshot();
}

void TPruefForm::LetzteLoeschenBtnClick()
{
    // Deletes the last lot; the returned index becomes the one shown.
    try {
        iMerkTPIndx = DeleteLastTagPos(m_db.db1());
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    reloadTagPosGrid();
}

void TPruefForm::showError(const QString& text)
{
    // Errors go through the current prompter, so a replaced prompter also receives them.
    Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), text);
}
