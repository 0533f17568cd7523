/*
 * Entry page for the results of the active event's registrations: a grid of the registrations,
 * filtered by test level and searchable by catalog number, beside a sheet with sections A, B and C
 * and the totals. A TrialScoring object holds the scoring state; readInto copies the widgets into
 * it, its rules run, and showScoring writes the outcome back. iActiveMeldung names the
 * registration the sheet holds. bSaved and the snapshot mOrgBuff decide whether leaving that
 * registration asks to save. ErfassenBtnClick fills the filter, reloadList loads the grid, and
 * loadRow/FillErgFlds fill the sheet; a save writes, reloads the list and moves to the next row.
 */
#include "trials/ErgebnissePage.h"

#include "data/DbConnection.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"
#include "rules/RuleTable.h"
#include "trials/MeldungStore.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"
#include "trials/TrialWidgets.h"
#include "trials/VeranstStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace {

const QString kAchtung = QStringLiteral("Achtung");
const QString kAlle = QStringLiteral("Alle");
// Section letters used to build the object names of each section's fields.
const char* const kSection[3] = {"A", "B", "C"};

// The registrations of the event with every result column the page loads; the level filter
// and the event travel as bound values.
QString ergListStatement(bool filtered)
{
    QString sql = QStringLiteral("select m.KATNR, m.LOSNR, h.NAME \"HUNDNAME\", m.PRSTUFE, m.PKTA, m.PKTB, m.PKTC, m.PKTTOT,"
                                 " m.MEID, m.UNBEF, m.TSB, m.AUSFALL, m.NOTEA, m.NOTEB, m.NOTEC, m.NOTETOT, m.TAGA, m.TAGB, m.TAGC,"
                                 " m.ZEITA, m.ZEITB, m.ZEITC, m.BESTAND"
                                 " from MELDERG m join HUND h on h.LFNR = m.HUNDID where m.VERANID = ?");
    if (filtered)
        sql += QStringLiteral(" and m.PRSTUFE = ?");
    return sql;
}

QString pointsText(double v, bool decimals)
{
    // With decimals the German locale writes a comma, so 12.5 shows as "12,50"; without them the
    // value goes through WholePoints.
    return decimals ? QLocale(QLocale::German).toString(v, 'f', 2) : QString::number(TrialScoring::WholePoints(v));
}

} // namespace

TErgebnissePage::TErgebnissePage(TdbForm& db, TPruefForm& pruef) : QWidget(&pruef), m_db(db), m_pruef(pruef)
{
    // The scoring object reads from db1 and reports through the current Prompter.
    m_sc = std::make_unique<TrialScoring>(db.db1(), Prompter::current());
    setObjectName(QStringLiteral("ErgebnissePage"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("ErgVeranstBez"));

    auto* gridBox = new QGroupBox(QStringLiteral("Ergebnisse"), this);
    m_grid = new QTableView(gridBox);
    m_grid->setObjectName(QStringLiteral("ErgebnGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new SqlGridModel(db, QStringLiteral("VerMeldQu"), this);
    // The calculated column turns BESTAND 2 into "Ja" and 1 into "Nein"; any other value shows
    // blank.
    m_model->addCalculatedColumn(QStringLiteral("best."), [](const QSqlRecord& r) {
        const int b = r.value(QStringLiteral("BESTAND")).toInt();
        return QVariant(b == 2 ? QStringLiteral("Ja") : b == 1 ? QStringLiteral("Nein") : QString());
    });
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TrialGridDelegate(m_grid, 0));
    m_grid->setTabKeyNavigation(false);
    // Sorted by the database, one column at a time; the loaded registration stays chosen.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            m_model->sort(column);
            while (m_model->canFetchMore())
                m_model->fetchMore();
        } catch (const DbError& e) {
            showError(e.message());
        }
        // Sorting reorders the rows; if the held registration is not found, the selection is left
        // as the sort made it.
        const int row = rowOf(iActiveMeldung);
        if (row >= 0)
            m_grid->selectRow(row);
    });
    (new QVBoxLayout(gridBox))->addWidget(m_grid);

    auto* filterBox = new QGroupBox(QStringLiteral("P&rf.Ziel"), this);
    m_filter = new QComboBox(filterBox);
    m_filter->setObjectName(QStringLiteral("ErgPrStCB"));
    m_filter->view()->setMinimumWidth(100);
    (new QVBoxLayout(filterBox))->addWidget(m_filter);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("ErgSuchKatalognr"));
    // At most six digits, so SearchKatNr's toInt cannot overflow; an empty field is allowed.
    m_search->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_search));
    m_search->setMaximumWidth(100);
    auto* searchLabel = new QLabel(QStringLiteral("Suche über &Kat.-Nr."), this);
    searchLabel->setBuddy(m_search);

    m_inputs = new QGroupBox(QStringLiteral("Ergebnis"), this);
    auto* g = new QGridLayout(m_inputs);
    m_hundName = new QLabel(m_inputs);
    m_hundName->setObjectName(QStringLiteral("ErgHundNameCaption"));
    m_hundName->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    m_prStufe = new QLineEdit(m_inputs);
    m_prStufe->setObjectName(QStringLiteral("ErgPrStEd"));
    m_prStufe->setReadOnly(true);
    m_prStufe->setFocusPolicy(Qt::NoFocus);
    auto combo = [this](const QString& name, const QStringList& items, int popup = 0) {
        auto* c = new QComboBox(m_inputs);
        c->setObjectName(name);
        c->addItems(items);
        // Every box starts with nothing chosen.
        c->setCurrentIndex(-1);
        if (popup)
            c->view()->setMinimumWidth(popup);
        return c;
    };
    m_unbef = combo(QStringLiteral("ErgUnbPrCB"), {QString(), QStringLiteral("Ja"), QStringLiteral("Nein")});
    m_tsb = combo(QStringLiteral("ErgTSBCB"), TrialScoring::tsbEntries(), 140);
    QStringList reasons;
    // If the failure reasons cannot be read, the error is shown and the page goes on with an empty
    // list.
    try {
        reasons = TrialScoring::ausfallEntries(db.db1());
    } catch (const DbError& e) {
        showError(e.message());
    }
    // The box and the scoring object use one list, so a box index is also a stored failure index.
    m_sc->ausfall.entries = reasons;
    m_ausfall = combo(QStringLiteral("ErgAusfCB"), reasons, 450);
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, m_inputs);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(m_hundName, 0, 0, 1, 5);
    g->addWidget(label(QStringLiteral("Prf.-Stufe"), m_prStufe), 1, 0);
    g->addWidget(m_prStufe, 1, 1);
    g->addWidget(label(QStringLiteral("&Unbef.Probe"), m_unbef), 2, 0);
    g->addWidget(m_unbef, 2, 1);
    g->addWidget(label(QStringLiteral("TS&B"), m_tsb), 2, 2);
    g->addWidget(m_tsb, 2, 3);
    g->addWidget(label(QStringLiteral("Ausfa&ll"), m_ausfall), 3, 0);
    g->addWidget(m_ausfall, 3, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Punkte"), m_inputs), 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Note"), m_inputs), 4, 2);
    g->addWidget(new QLabel(QStringLiteral("Tag"), m_inputs), 4, 3);
    g->addWidget(new QLabel(QStringLiteral("Zeit"), m_inputs), 4, 4);
    const QString mn[3] = {QStringLiteral("Abt. &A"), QStringLiteral("Abt. &B"), QStringLiteral("Abt. &C")};
    // Index 0 is an empty entry, so a blank day can be chosen.
    QStringList days{QString()};
    days << Wochentage();
    for (int i = 0; i < 3; ++i) {
        const QString s = QLatin1String(kSection[i]);
        m_pkt[i] = new QLineEdit(m_inputs);
        m_pkt[i]->setObjectName(QStringLiteral("ErgPkt") + s);
        m_note[i] = combo(QStringLiteral("ErgNote%1CB").arg(s), {});
        m_tag[i] = combo(QStringLiteral("ErgTag%1CB").arg(s), days);
        m_zeit[i] = new QLineEdit(m_inputs);
        m_zeit[i]->setObjectName(QStringLiteral("ErgZeit") + s);
        m_zeit[i]->setMaxLength(20);
        // The ampersands are stripped, so these labels carry no mnemonic.
        g->addWidget(label(QString(mn[i]).remove(QLatin1Char('&')), m_pkt[i]), 5 + i, 0);
        g->addWidget(m_pkt[i], 5 + i, 1);
        g->addWidget(m_note[i], 5 + i, 2);
        g->addWidget(m_tag[i], 5 + i, 3);
        g->addWidget(m_zeit[i], 5 + i, 4);
        // Leaving a points field scores it at once.
        connect(m_pkt[i], &QLineEdit::editingFinished, this, [this, i] { PointsDone(i); });
        connect(m_note[i], &QComboBox::activated, this, [this, i] { ergChange(NoteBox, i); });
    }
    auto* leeren = new QPushButton(QStringLiteral("Felder leeren"), m_inputs);
    leeren->setObjectName(QStringLiteral("FelderLeerenBtn"));
    leeren->setFocusPolicy(Qt::NoFocus); // not part of the typing round
    g->addWidget(leeren, 6, 5);
    m_pktTot = new QLineEdit(m_inputs);
    m_pktTot->setObjectName(QStringLiteral("ErgPkt"));
    m_note[3] = combo(QStringLiteral("ErgNoteGesCB"), {});
    // The pass box lists the scoring object's own entries, so its index carries straight over into
    // bestanden.selected.
    m_best = combo(QStringLiteral("BestCB"), m_sc->bestanden.entries);
    g->addWidget(label(QStringLiteral("Ergebnis"), m_pktTot), 8, 0);
    g->addWidget(m_pktTot, 8, 1);
    g->addWidget(m_note[3], 8, 2);
    g->addWidget(m_best, 8, 3, 1, 2);
    connect(m_tsb, &QComboBox::activated, this, [this] { ergChange(TsbBox); });
    connect(m_best, &QComboBox::activated, this, [this] { checkPassChoice(); });
    connect(m_ausfall, &QComboBox::activated, this, [this] { ergChange(AusfallBox); });
    connect(m_unbef, &QComboBox::activated, this, [this] { ergChange(UnbefBox); });
    connect(leeren, &QPushButton::clicked, this, &TErgebnissePage::FelderLeeren);

    auto* zeitplan = new QPushButton(QStringLiteral("Aus Zeitplaner"), this);
    zeitplan->setObjectName(QStringLiteral("AusZeitplanerBtn"));
    auto* save = new QPushButton(QStringLiteral("&Speichern"), this);
    save->setObjectName(QStringLiteral("ErgSpeichernBtn"));
    auto* fertig = new QPushButton(QStringLiteral("Fer&tig"), this);
    fertig->setObjectName(QStringLiteral("ErgFertigBtn"));
    connect(zeitplan, &QPushButton::clicked, this, &TErgebnissePage::AusZeitplaner);
    connect(save, &QPushButton::clicked, this, &TErgebnissePage::SaveBtnClick);
    connect(fertig, &QPushButton::clicked, this, &TErgebnissePage::FertigBtnClick);

    auto* left = new QVBoxLayout;
    left->addWidget(gridBox, 1);
    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(filterBox);
    auto* sl = new QVBoxLayout;
    sl->addWidget(searchLabel);
    sl->addWidget(m_search);
    top->addLayout(sl);
    top->addStretch();
    right->addLayout(top);
    // The sheet keeps a compact width so that the list beside it shows the dog names.
    m_inputs->setMaximumWidth(560);
    right->addWidget(m_inputs);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zeitplan);
    buttons->addStretch();
    // The documents button belongs to the trial window, which uses the given name and text.
    buttons->addWidget(pruef.unterlagenButton(this, QStringLiteral("ErgUnterlagenBtn"), QStringLiteral("Unterlagen")));
    buttons->addWidget(save);
    buttons->addWidget(fertig);
    right->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_title);
    l->addLayout(body, 1);

    // The typing round: Enter moves on like Tab, through the open fields only.
    for (QWidget* w : m_inputs->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    // Enter in the search field runs the search.
    m_search->installEventFilter(this);
    // The grid is watched for key releases so that arrow keys load the row they land on.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this] { GridRowChosen(true); });
    connect(m_filter, &QComboBox::activated, this, &TErgebnissePage::LevelFilterChanged);

    auto* erfassen = new QPushButton(QStringLiteral("Ergebnisse erfassen"), &pruef);
    erfassen->setObjectName(QStringLiteral("ErgErfassenBtn"));
    connect(erfassen, &QPushButton::clicked, this, &TErgebnissePage::ErfassenBtnClick);
    pruef.overviewButtons()->addWidget(erfassen);
    pruef.setPageWidget(TPruefForm::PageErgebnisse, this);
    // The trial window runs CheckErgebnisse before this page is left.
    pruef.setPageLeaveCheck(TPruefForm::PageErgebnisse, [this] { return CheckErgebnisse(); });
    // After the documents dialog, the sheet as it stands becomes the baseline the leave check
    // compares against.
    connect(&pruef, &TPruefForm::unterlagenClosed, this, [this](int page) {
        if (page == TPruefForm::PageErgebnisse) {
            takeSnapshot();
            bSaved = false;
        }
    });
    // A new event holds no registration, so there is nothing to ask about.
    connect(&pruef, &TPruefForm::activeVeranstChanged, this, [this] {
        iActiveMeldung = 0;
        bSaved = true;
    });
}

TErgebnissePage::~TErgebnissePage() = default;

void TErgebnissePage::showError(const QString& text)
{
    Prompter::current().message(Prompter::Kind::Error, kAchtung, text);
}

bool TErgebnissePage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key events are handled here; all others go on as usual.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_grid) {
        // Arrow keys move to another registration: typed values are asked about, as on a click.
        if (event->type() == QEvent::KeyRelease && !enter && key->key() != Qt::Key_Tab)
            GridRowChosen(true);
        // Returning false lets the grid move its cursor as normal.
        return false;
    }
    if (event->type() != QEvent::KeyPress || !enter)
        return false;
    if (watched == m_search) {
        SearchKatNr();
        return true;
    }
    auto* combo = qobject_cast<QComboBox*>(watched);
    // With its list open, Enter picks the entry and does not move the focus.
    if (combo && combo->view()->isVisible())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    for (int i = 0; i < 3; ++i) {
        if (w == m_pkt[i] && !PointsDone(i))
            return true; // refused: the focus stays
    }
    // Every other open field passes Enter on like Tab.
    focusNextPrevChild(true);
    return true;
}

// A key of 0 returns -1 without a scan; the scan only sees loaded rows, which is why reloadList
// and the sort fetch every row.
int TErgebnissePage::rowOf(int meid) const
{
    for (int r = 0; meid != 0 && r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("MEID")).toInt() == meid)
            return r;
    return -1;
}

int TErgebnissePage::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    // Without a current index the first row counts, or -1 when the list is empty.
    return i.isValid() ? i.row() : (m_model->rowCount() > 0 ? 0 : -1);
}

void TErgebnissePage::takeSnapshot()
{
    mOrgBuff = TMaskBuffer::Take(m_inputs);
}

void TErgebnissePage::ErfassenBtnClick()
{
    // The trial window may refuse the page, and then nothing is loaded.
    if (!m_pruef.CheckPageEntry(TPruefForm::PageErgebnisse))
        return;
    m_pruef.ShowPruefPage(TPruefForm::PageErgebnisse);
    try {
        m_title->setText(VeranstTitle(m_db.db1(), m_pruef.iActiveVeranst));
        const VeranstRecord v = LoadVeranst(m_db.db1(), m_pruef.iActiveVeranst);
        m_sc->date = v.start;
        m_filter->clear();
        m_filter->addItem(kAlle);
        // The levels come from both results and expert-knowledge rows; union drops duplicates and
        // empty levels are skipped. "Alle" sits at index 0, which reloadList reads as no filter.
        QSqlQuery q = m_db.db1().prepare(QStringLiteral("select distinct trim(PRSTUFE) from MELDERG where VERANID = ?"
                                                        " union select distinct trim(PRSTUFE) from SACHKUNDE where VERANID = ?"));
        m_db.db1().execPrepared(q, {m_pruef.iActiveVeranst, m_pruef.iActiveVeranst});
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                m_filter->addItem(q.value(0).toString());
    } catch (const DbError& e) {
        showError(e.message());
        // On a read error the list and sheet are not reloaded.
        return;
    }
    m_filter->setCurrentIndex(0);
    m_model->setSortColumn(GridSort{QStringLiteral("m.KATNR"), false});
    // Key 0 matches no row, so the first row is selected.
    reloadList(0);
    loadRow(currentRow());
    m_grid->setFocus();
}

void TErgebnissePage::LevelFilterChanged()
{
    if (m_filter->currentText() == QLatin1String("SK-Theorie")) {
        // Setting bSaved makes CheckErgebnisse pass at once while the other dialog runs; the grid
        // is not reloaded for this level.
        bSaved = true;
        // The expert-knowledge results have their own dialog, which the registration page runs.
        if (auto* meld = m_pruef.findChild<TMeldungenPage*>())
            meld->Sachkunde(true);
        return;
    }
    reloadList(0);
    loadRow(currentRow());
}

void TErgebnissePage::reloadList(int selectMeid)
{
    // Index 0 ("Alle") or no choice at all means no level filter.
    const bool all = m_filter->currentIndex() <= 0;
    QVariantList values{m_pruef.iActiveVeranst};
    if (!all)
        values << m_filter->currentText();
    try {
        m_model->setStatement(ergListStatement(!all), values);
        m_model->open();
        while (m_model->canFetchMore())
            m_model->fetchMore();
    } catch (const DbError& e) {
        showError(e.message());
        // After a failed load the grid keeps the rows it had.
        return;
    }
    const QSqlRecord rec = m_model->record();
    const QList<QPair<QString, QPair<QString, int>>> visible = {
        {QStringLiteral("KATNR"), {QStringLiteral("Kat-Nr."), 43}}, {QStringLiteral("LOSNR"), {QStringLiteral("Los-Nr."), 45}},
        {QStringLiteral("HUNDNAME"), {QStringLiteral("Hund"), 277}}, {QStringLiteral("PRSTUFE"), {QStringLiteral("Prf.Ziel"), 75}},
        {QStringLiteral("PKTA"), {QStringLiteral("Abt. A"), 40}},     {QStringLiteral("PKTB"), {QStringLiteral("Abt. B"), 40}},
        {QStringLiteral("PKTC"), {QStringLiteral("Abt. C"), 40}},     {QStringLiteral("PKTTOT"), {QStringLiteral("Gesamt"), 50}},
    };
    // Every field of the query is hidden first; columns past the record's fields stay visible. The
    // listed fields then get a header, a width and visibility.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, c < rec.count());
    for (const auto& [field, tw] : visible) {
        const int c = rec.indexOf(field);
        if (c < 0)
            continue;
        m_model->setHeaderData(c, Qt::Horizontal, tw.first);
        m_grid->setColumnHidden(c, false);
        m_grid->setColumnWidth(c, tw.second);
    }
    // The last column is where the calculated "best." column sits.
    m_grid->setColumnWidth(m_model->columnCount() - 1, 34);
    // If the given registration is not in the list, the first row is selected instead.
    int row = rowOf(selectMeid);
    if (row < 0)
        row = m_model->rowCount() > 0 ? 0 : -1;
    if (row >= 0)
        m_grid->selectRow(row);
}

void TErgebnissePage::loadRow(int row)
{
    // A row out of range leaves no registration held, and FillErgFlds then clears the sheet.
    if (row >= 0 && row < m_model->rowCount()) {
        m_grid->selectRow(row);
        iActiveMeldung = m_model->value(row, QStringLiteral("MEID")).toInt();
    } else {
        iActiveMeldung = 0;
    }
    FillErgFlds();
}

bool TErgebnissePage::mayLeave()
{
    // "Nein" discards the typed values and the clerk still moves on; only a save that was
    // refused keeps the registration (its values and the message stay on screen).
    CheckErgebnisse();
    // This is also true after a "Nein", because CheckErgebnisse sets bSaved then.
    return bSaved || iActiveMeldung == 0;
}

void TErgebnissePage::GridRowChosen(bool withCheck)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int meid = m_model->value(row, QStringLiteral("MEID")).toInt();
    // Clicking the held row again keeps the typed values untouched.
    if (meid == iActiveMeldung)
        return;
    if (withCheck && !mayLeave()) {
        // The grid shows the registration the page still holds.
        const int active = rowOf(iActiveMeldung);
        if (active >= 0)
            m_grid->selectRow(active);
        return;
    }
    // The leave check may have reloaded the list: find the chosen registration again.
    loadRow(rowOf(meid));
}

void TErgebnissePage::SearchKatNr()
{
    const int nr = m_search->text().toInt();
    // An empty field or 0 searches for nothing.
    if (nr <= 0)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->value(r, QStringLiteral("KATNR")).toInt() == nr) {
            const int meid = m_model->value(r, QStringLiteral("MEID")).toInt();
            if (meid != iActiveMeldung && !mayLeave())
                return;
            loadRow(rowOf(meid));
            focusFirstInput();
            return;
        }
    }
    const bool all = m_filter->currentIndex() <= 0;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"),
                                all ? QStringLiteral("Katalognummer nicht in Liste")
                                    : QStringLiteral("Katalognummer nicht in Liste - evntl. anderes Prüfungsziel wählen"));
    (all ? static_cast<QWidget*>(m_search) : m_filter)->setFocus();
    m_search->setText(QStringLiteral("0"));
}

void TErgebnissePage::ClearErgFlds()
{
    // Every line edit is emptied and every box set to no choice.
    const QSignalBlocker b(this);
    for (QLineEdit* e : m_inputs->findChildren<QLineEdit*>())
        e->clear();
    for (QComboBox* c : m_inputs->findChildren<QComboBox*>())
        c->setCurrentIndex(-1);
    m_hundName->clear();
}

void TErgebnissePage::ApplyEFelder(const QString& level)
{
    // When no field rules are found for the level, the fields keep their current open state.
    const auto f = ReadResultFields(m_db.db1(), level, m_sc->date, Prompter::current());
    if (!f)
        return;
    auto open = [](QWidget* w, bool on) {
        w->setEnabled(on);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!on);
    };
    open(m_unbef, f->unbef);
    open(m_tsb, f->tsb);
    const bool pts[3] = {f->pointsA, f->pointsB, f->pointsC};
    const bool rat[3] = {f->ratingA, f->ratingB, f->ratingC};
    // Some levels open day and time of section A even when the rules do not.
    const bool dt[3] = {f->dayTimeA || AlwaysOpensDayTimeA(level), f->dayTimeB, f->dayTimeC};
    for (int i = 0; i < 3; ++i) {
        open(m_pkt[i], pts[i]);
        open(m_note[i], rat[i]);
        open(m_tag[i], dt[i]);
        open(m_zeit[i], dt[i]);
    }
    open(m_pktTot, f->totalPoints);
    open(m_note[3], f->totalRating);
    // Two decimals only where the level keeps them; never below 0.
    const QString pattern = m_sc->keepsDecimals() ? QStringLiteral("\\d{0,3}([.,]\\d{0,2})?") : QStringLiteral("\\d{0,3}");
    for (QLineEdit* e : {m_pkt[0], m_pkt[1], m_pkt[2], m_pktTot})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

// The box is refilled with its signals blocked, so the refill starts none of the page's reactions.
void TErgebnissePage::showBox(QComboBox* combo, const RatingBox& box)
{
    const QSignalBlocker b(combo);
    combo->clear();
    combo->addItems(box.entries);
    combo->setCurrentIndex(box.selected);
}

void TErgebnissePage::FillErgFlds()
{
    // The wait cursor is restored at the end on both branches.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The registration the page holds, wherever the grid's cursor is.
    const int row = rowOf(iActiveMeldung);
    if (row < 0) {
        ClearErgFlds();
    } else {
        auto v = [&](const char* c) { return m_model->value(row, QLatin1String(c)); };
        // The values as loaded are kept with their key; SaveErgebnis passes them only when it
        // saves that same key.
        m_loadedErgebnis.clear();
        for (const QString& c : ErgebnisColumns())
            m_loadedErgebnis << m_model->value(row, c);
        m_loadedMeid = iActiveMeldung;
        m_level = v("PRSTUFE").toString().trimmed();
        m_sc->level = m_level;
        m_hundName->setText(v("HUNDNAME").toString().trimmed());
        m_search->setText(QString::number(v("KATNR").toInt()));
        m_prStufe->setText(m_level);
        try {
            ApplyEFelder(m_level);
            // Each section gets its rating list; a total rating list exists only for "Pokal" and
            // is emptied for every other level.
            for (auto s : {TrialScoring::A, TrialScoring::B, TrialScoring::C})
                m_sc->LoadNotenListe(s);
            m_sc->note[TrialScoring::Total].clear();
            if (m_level == QLatin1String("Pokal"))
                m_sc->LoadNotenListe(TrialScoring::Total);
        } catch (const DbError& e) {
            showError(e.message());
        }
        const QString unbef = v("UNBEF").toString().trimmed();
        // Empty maps to the blank entry, "J" to "Ja" and anything else to "Nein".
        m_unbef->setCurrentIndex(unbef.isEmpty() ? 0 : unbef == QLatin1String("J") ? 1 : 2);
        const QString tsb = v("TSB").toString();
        m_sc->tsb.selected = 0;
        if (!tsb.trimmed().isEmpty())
            m_sc->tsb.selectStartingWith(tsb.trimmed());
        // AUSFALL is stored as an index into the reasons; a value past the list counts as none.
        m_sc->ausfall.selected = v("AUSFALL").isNull() ? -1 : v("AUSFALL").toInt();
        if (m_sc->ausfall.selected >= m_sc->ausfall.entries.size())
            m_sc->ausfall.selected = -1;
        const char* notes[4] = {"NOTEA", "NOTEB", "NOTEC", "NOTETOT"};
        const char* pkts[3] = {"PKTA", "PKTB", "PKTC"};
        const char* tage[3] = {"TAGA", "TAGB", "TAGC"};
        const char* zeiten[3] = {"ZEITA", "ZEITB", "ZEITC"};
        const bool pokal = m_level == QLatin1String("Pokal");
        for (int i = 0; i < 4; ++i) {
            RatingBox& box = m_sc->note[i];
            const QString code = v(notes[i]).toString().trimmed();
            if (i < 3)
                m_sc->pkt[i] = v(pkts[i]).toDouble();
            if (code.isEmpty())
                continue;
            const bool special = code == QLatin1String("UZ") || code == QLatin1String("EZ") || code == QLatin1String("DI") || code == QLatin1String("--");
            // For "Pokal" the stored code is chosen from the list. For the total it replaces the
            // first entry. For UZ, EZ, DI or "--" the first entry becomes the rating derived from
            // the points and the code is chosen among the rest. Otherwise the code itself becomes
            // the first, chosen entry. A derived entry from an earlier load is removed first.
            if (pokal) {
                box.selectStartingWith(code);
            } else if (i == 3) {
                box.removeFirst();
                box.insertFirst(code);
                box.selected = 0;
            } else if (special) {
                if (box.hasDerived())
                    box.removeFirst();
                // "abc"[i] gives the section letter 'a', 'b' or 'c' for GetNote.
                box.insertFirst(m_sc->GetNote(QString(QLatin1Char("abc"[i])), m_sc->pkt[i]));
                box.selectStartingWith(code);
            } else {
                if (box.hasDerived())
                    box.removeFirst();
                box.insertFirst(code);
                box.selected = 0;
            }
        }
        m_sc->pktTot = v("PKTTOT").toDouble();
        // A stored pass value outside 0 to 2 is clamped into that range.
        m_sc->bestanden.selected = qBound(0, v("BESTAND").toInt(), 2);
        for (int i = 0; i < 3; ++i) {
            const QString tag = v(tage[i]).toString().trimmed();
            m_tag[i]->setCurrentIndex(tag.isEmpty() ? -1 : m_tag[i]->findText(tag, Qt::MatchStartsWith));
            const QVariant z = v(zeiten[i]);
            m_zeit[i]->setText(z.isNull() ? QString() : z.toTime().toString(QStringLiteral("HH:mm")));
        }
        showScoring();
        // The points as loaded count as already scored, so scoreTypedPoints rescoring only what is
        // typed afterwards.
        for (int i = 0; i < 3; ++i)
            m_scored[i] = m_sc->pkt[i];
    }
    // The snapshot is taken on both branches, so the leave check compares against what this load
    // showed.
    takeSnapshot();
    bSaved = false;
    QApplication::restoreOverrideCursor();
}

// A comma counts as the decimal point, so "12,5" gives 12.5; an empty field gives 0.
double TErgebnissePage::pointsOf(int section) const
{
    QString t = m_pkt[section]->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// Must run before any rule of m_sc, so the rules see what is on screen and not what was last
// shown.
void TErgebnissePage::readInto()
{
    for (int i = 0; i < 3; ++i) {
        m_sc->pkt[i] = pointsOf(i);
        m_sc->note[i].selected = m_note[i]->currentIndex();
    }
    m_sc->note[3].selected = m_note[3]->currentIndex();
    m_sc->tsb.selected = m_tsb->currentIndex();
    m_sc->ausfall.selected = m_ausfall->currentIndex();
    m_sc->bestanden.selected = m_best->currentIndex();
}

void TErgebnissePage::showScoring()
{
    const bool dec = m_sc->keepsDecimals();
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker b(m_pkt[i]);
        // A closed section shows nothing when its points are 0, but still shows points it was
        // loaded with.
        m_pkt[i]->setText(m_pkt[i]->isEnabled() || m_sc->pkt[i] != 0 ? pointsText(m_sc->pkt[i], dec) : QString());
        showBox(m_note[i], m_sc->note[i]);
    }
    showBox(m_note[3], m_sc->note[3]);
    m_pktTot->setText(pointsText(m_sc->pktTot, dec));
    showBox(m_tsb, m_sc->tsb);
    showBox(m_ausfall, m_sc->ausfall);
    showBox(m_best, m_sc->bestanden);
}

bool TErgebnissePage::PointsDone(int section)
{
    // m_busy stops a nested call from scoring again while one runs; with no registration held
    // there is nothing to score, and the call counts as accepted.
    if (m_busy || iActiveMeldung == 0)
        return true;
    m_busy = true;
    readInto();
    m_sc->CalcErgebnis(TrialScoring::Section(section));
    const bool refused = m_sc->pointsRefused;
    if (!refused)
        m_scored[section] = m_sc->pkt[section];
    if (refused) {
        // The derived rating was removed; show the box as it is and keep the typed points.
        showBox(m_note[section], m_sc->note[section]);
        QLineEdit* e = m_pkt[section];
        // The focus is set back through the event loop, so a focus move already under way finishes
        // first and is then undone.
        QTimer::singleShot(0, e, [e] {
            e->setFocus();
            e->selectAll();
        });
    } else {
        showScoring();
    }
    m_busy = false;
    return !refused;
}

// Any box change first scores points that were typed and not yet scored; a refusal there stops the
// change.
void TErgebnissePage::ergChange(Box box, int section)
{
    if (iActiveMeldung == 0)
        return;
    // Points typed before the box was chosen count first.
    if (!scoreTypedPoints())
        return;
    readInto();
    m_sc->CheckBestanden();
    if (box == AusfallBox)
        m_sc->AusfallChanged();
    if (box == NoteBox && section >= 0)
        m_sc->CalcErgebnis(TrialScoring::Section(section));
    showScoring();
    // A rating change marks only its own section as scored; any other box marks all three.
    for (int i = 0; i < 3; ++i)
        if (box != NoteBox || i == section)
            m_scored[i] = m_sc->pkt[i];
}

// An open section is scored again when its typed points differ from the last scored value or are
// too high. For example, 40 scored and 45 typed runs PointsDone for that section; the first
// refusal stops the loop and returns false.
bool TErgebnissePage::scoreTypedPoints()
{
    for (int i = 0; i < 3; ++i) {
        if (!m_pkt[i]->isEnabled())
            continue;
        const double typed = pointsOf(i);
        const bool tooHigh = typed > 0 && m_sc->PunkteZuHoch(TrialScoring::Section(i), typed);
        if ((typed != m_scored[i] || tooHigh) && !PointsDone(i))
            return false;
    }
    return true;
}

bool TErgebnissePage::checkPassChoice()
{
    if (iActiveMeldung == 0)
        return true;
    readInto();
    // Only the choice "bestanden" is checked against the results.
    if (m_sc->bestanden.shown() != QLatin1String("bestanden"))
        return true;
    const QString why = m_sc->PassRefusal();
    if (why.isEmpty())
        return true;
    Prompter::current().message(Prompter::Kind::Warning, kAchtung,
                                QStringLiteral("\"bestanden\" ist mit diesen Ergebnissen nicht möglich: ") + why);
    // After a refusal the rules set the pass choice again and the box shows it.
    m_sc->CheckBestanden();
    showBox(m_best, m_sc->bestanden);
    m_best->setFocus();
    return false;
}

void TErgebnissePage::FelderLeeren()
{
    // Only the day and time fields are emptied; points and ratings stay.
    for (int i = 0; i < 3; ++i) {
        m_tag[i]->setCurrentIndex(-1);
        m_zeit[i]->clear();
    }
}

void TErgebnissePage::AusZeitplaner()
{
    // Uses the row under the grid's cursor, which may differ from the held registration.
    const int row = currentRow();
    const int los = row >= 0 ? m_model->value(row, QStringLiteral("LOSNR")).toInt() : 0;
    if (los <= 0)
        return;
    try {
        const TagPosRow t = LoadTagPos(m_db.db1(), los);
        // A negative position key means the lot number has no entry in the planner.
        if (t.posId < 0) {
            Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Losnummer im Zeitplaner nicht erfasst."));
            return;
        }
        for (int i = 0; i < 3; ++i) {
            // Closed sections are left as they are.
            if (!m_tag[i]->isEnabled())
                continue;
            m_tag[i]->setCurrentIndex(t.part[i].tag.isEmpty() ? -1 : m_tag[i]->findText(t.part[i].tag, Qt::MatchStartsWith));
            m_zeit[i]->setText(t.part[i].zeit);
        }
    } catch (const DbError& e) {
        showError(e.message());
    }
}

bool TErgebnissePage::SaveErgebnis()
{
    if (iActiveMeldung == 0)
        return true;
    // For these levels an empty TSB only draws a warning; the save still goes on.
    static const QStringList tsbLevels = {"IPO1", "IPO2", "IPO3", "IPO V", "APr1", "APr2", "APr3", "SPr1", "SPr2", "SPr3", "IP1", "IP2", "IP3"};
    // A time the engine could not read would be lost: refuse it at its field.
    QTime zeiten[3];
    for (int i = 0; i < 3; ++i) {
        const QString t = m_zeit[i]->text().trimmed();
        if (t.isEmpty())
            continue;
        // "H:mm" accepts "9:05" and "09:05"; "9.05" is refused and the focus goes to that field.
        zeiten[i] = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!zeiten[i].isValid()) {
            Prompter::current().message(Prompter::Kind::Warning, kAchtung,
                                        QStringLiteral("Die Zeit \"") + t + QStringLiteral("\" ist keine Uhrzeit (Stunden:Minuten)."));
            m_zeit[i]->setFocus();
            return false;
        }
    }
    // Whatever way the save came (Alt+S straight from a points field, a button, the leave
    // check), the values written are the ones the rules give for what is on screen.
    if (!scoreTypedPoints() || !checkPassChoice())
        return false;
    readInto();
    m_sc->CheckBestanden();
    showBox(m_best, m_sc->bestanden);
    if (m_tsb->isEnabled() && tsbLevels.contains(m_level) && m_tsb->currentIndex() <= 0)
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Warnung"),
                                    QStringLiteral("Achtung - Sie haben kein TSB-Ergebnis ausgewählt. Bitte korrigieren!"));
    ErgebnisRecord r;
    r.key = iActiveMeldung;
    r.veranst = m_pruef.iActiveVeranst;
    r.ausfall = m_ausfall->currentIndex() < 0 ? -1 : m_ausfall->currentIndex();
    // A blank or closed box leaves unbef unset.
    if (m_unbef->isEnabled() && m_unbef->currentIndex() > 0)
        r.unbef = m_unbef->currentIndex() == 1;
    r.tsb = m_tsb->isEnabled() ? m_sc->StoredTsb() : QString();
    const bool dec = m_sc->keepsDecimals();
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // With decimals the points round to hundredths, so 12.346 becomes 12.35. The sum uses the
        // unrounded points, and so does the stored total below.
        r.pkt[i] = dec ? qRound(m_sc->pkt[i] * 100) / 100.0 : TrialScoring::WholePoints(m_sc->pkt[i]);
        sum += m_sc->pkt[i];
        r.note[i] = m_note[i]->currentText();
        r.tag[i] = m_tag[i]->currentText();
        r.zeit[i] = zeiten[i];
    }
    r.pktTot = dec ? qRound(sum * 100) / 100.0 : TrialScoring::WholePoints(sum);
    r.noteTot = m_note[3]->currentText();
    r.bestand = m_sc->StoredBestand();
    // The ranking sort key is built from the total field's text, not from the computed sum.
    m_sc->pktTot = m_pktTot->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    r.platzSort = m_sc->MakePlatzSort();
    try {
        const bool checked = m_loadedMeid == r.key;
        // The loaded values go along only when they belong to this registration; a false return
        // means the write was refused and the sheet stays as it is.
        if (!::SaveErgebnis(m_db.db1(), r, &Prompter::current(), checked ? &m_loadedErgebnis : nullptr))
            return false;
        // Reloaded after the write, so the next save of this registration compares against what is
        // now stored.
        m_loadedErgebnis = LoadErgebnisValues(m_db.db1(), r.key);
        m_loadedMeid = r.key;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void TErgebnissePage::SaveBtnClick()
{
    // An empty dog name means no registration is loaded.
    if (m_hundName->text().trimmed().isEmpty())
        return;
    const int saved = iActiveMeldung;
    if (!SaveErgebnis())
        return;
    m_pruef.SetUpMeldList();
    // The clerk works down the sheets: the next registration by catalog number comes up.
    reloadList(saved);
    int row = currentRow();
    // On the last row the same registration is loaded again.
    if (row + 1 < m_model->rowCount())
        ++row;
    loadRow(row);
    m_grid->setFocus();
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    focusFirstInput();
}

void TErgebnissePage::focusFirstInput()
{
    // The first open field of the sheet; the pass box is always open.
    for (QWidget* w : std::initializer_list<QWidget*>{m_unbef, m_tsb, m_pkt[0], m_note[0], m_tag[0], m_pkt[1], m_pkt[2], m_best}) {
        if (w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

bool TErgebnissePage::CheckErgebnisse()
{
    if (bSaved || iActiveMeldung == 0)
        return true;
    // An unchanged sheet counts as saved without asking.
    if (TMaskBuffer::Take(m_inputs) == mOrgBuff) {
        bSaved = true;
        return true;
    }
    m_pruef.ShowPruefPage(TPruefForm::PageErgebnisse);
    if (Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Werte wurden verändert !"),
                                     QStringLiteral("Änderungen speichern ?"))) {
        // A refused save returns false and keeps the typed values on screen.
        if (!SaveErgebnis())
            return false;
        m_pruef.SetUpMeldList();
        const int keep = iActiveMeldung;
        reloadList(keep);
        bSaved = true;
        return true;
    }
    // "Nein" reloads the sheet from the list, discarding the typed values. It returns false even
    // though bSaved is now set, and mayLeave reads that flag.
    FillErgFlds();
    bSaved = true;
    return false;
}

void TErgebnissePage::FertigBtnClick()
{
    // Its result is not used: the overview is shown either way.
    CheckErgebnisse();
    m_pruef.ShowPruefPage(TPruefForm::PageUebersicht);
    m_pruef.meldGrid()->setFocus();
}
