/*
 * Implements the search dialogs: each time one is shown, the base dialog asks its subclass for a
 * statement and a default order, runs both through a grid model, then lets the subclass set up the
 * columns, pick the starting row and react to the result. Sorting by a column title replaces only
 * the order clause and reruns the stored statement with its bound values. The subclasses differ in
 * dataset, statement, order and columns; the address search also positions on the typed names, and
 * the dog search adds a calculated breeder column and closes itself when nothing matched. PickLG
 * and PickOG fill a group search from line edits and write the chosen row back into them.
 */
#include "masterdata/SearchDialogs.h"

#include <QLineEdit>

#include "data/DisplayFields.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "masterdata/DogStore.h"
#include "data/dbForm.h"
#include "masterdata/EditorDialog.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

// The model is built on the dataset name before the grid; a header click sorts by the field name
// of that section, and a double click accepts only when there are rows, so an empty result can
// never be taken over.
TSearchDialog::TSearchDialog(TdbForm& db, const QString& caption, const QString& datasetName, QWidget* parent)
    : QDialog(parent), m_db(db)
{
    setWindowTitle(caption);
    m_model = new SqlGridModel(db, datasetName, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    ConfigureGrid(m_grid);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setAlternatingRowColors(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        SortByColumn(m_model->record().fieldName(section));
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (rowCount() > 0)
            accept();
    });
    m_nothingFound = new QLabel(QStringLiteral("Keinen Datensatz gefunden"), this);
    QFont f = m_nothingFound->font();
    f.setBold(true);
    m_nothingFound->setFont(f);
    m_nothingFound->setStyleSheet(QStringLiteral("color: #a33;"));
    // Übernehmen is the default button, and Abbruch is not auto-default, so Enter outside the grid
    // takes over rather than cancelling, even while Abbruch has the focus.
    m_take = new QPushButton(QStringLiteral("&Übernehmen"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_take->setDefault(true);
    cancel->setAutoDefault(false);
    connect(m_take, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nothingFound);
    buttons->addStretch();
    buttons->addWidget(m_take);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

void TSearchDialog::showEvent(QShowEvent* event)
{
    // Prepare runs before the base show, so search values changed between showings take effect;
    // the grid then gets the focus for Enter and the arrow keys.
    Prepare();
    QDialog::showEvent(event);
    m_grid->setFocus();
}

void TSearchDialog::Prepare()
{
    const BoundSql statement = BuildStatement();
    sSQL = statement.sql;
    sValues = statement.values;
    // Every showing starts from the default order and drops an earlier sort by column title.
    sSort = DefaultOrder();
    rerun();
}

void TSearchDialog::rerun()
{
    try {
        // On a DbError the message is shown and the columns, the label and the Übernehmen button
        // stay as they were.
        m_model->setStatement(sSQL + sSort, sValues);
        m_model->open();
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    // The columns only exist once the model is open, so SetUpColumns has to follow open; Locate
    // comes after the row 0 selection so it can move away from it, and AfterOpen comes last so it
    // sees the final row count.
    SetUpColumns();
    FitColumns(m_grid);
    widenToColumns();
    const bool empty = m_model->rowCount() == 0;
    // With no rows, Übernehmen is disabled, and the label appears only in dialogs that leave
    // m_showNothingFound set.
    m_nothingFound->setVisible(empty && m_showNothingFound);
    m_take->setEnabled(!empty);
    if (!empty)
        m_grid->selectRow(0);
    Locate();
    AfterOpen();
}

void TSearchDialog::widenToColumns()
{
    // Wide enough for every column, as far as the screen allows.
    int need = m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth() + 2;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c))
            need += m_grid->columnWidth(c);
    const int extra = width() - m_grid->width();
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() - 20 : need + extra;
    const int wanted = std::min(need + extra, most);
    if (width() < wanted)
        resize(wanted, height());
}

void TSearchDialog::SortByColumn(const QString& column)
{
    // A second click on the same title turns the order round.
    const QString asc = QStringLiteral(" order by ") + column;
    // Toggle: a click on NNAM gives " order by NNAM", a second " order by NNAM DESC", a third the
    // ascending order again; a click on another column always starts ascending.
    sSort = sSort == asc ? asc + QStringLiteral(" DESC") : asc;
    const GridSort check = ParseGridSort(QStringLiteral("[%1]").arg(column));
    // The column name is checked by parsing it as a bracketed grid sort; when that yields empty
    // text there is no rerun.
    if (ApplyGridSort(QString(), check).isEmpty())
        return; // not a plain column name
    rerun();
}

QSqlRecord TSearchDialog::current() const
{
    const QModelIndex i = m_grid->currentIndex();
    // An empty record when the grid has no current index or the result has no rows.
    if (!i.isValid() || m_model->rowCount() == 0)
        return {};
    return m_model->record(i.row());
}

int TSearchDialog::rowCount() const
{
    return m_model->rowCount();
}

bool TSearchDialog::nothingFoundShown() const
{
    // isHidden reports the label's own state, so the answer holds even while the dialog itself is
    // not on screen.
    return !m_nothingFound->isHidden();
}

void TSearchDialog::setColumn(const QString& field, const QString& title, int width)
{
    const int c = m_model->record().indexOf(field);
    // Field names missing from the record are skipped without a message.
    if (c < 0)
        return;
    m_model->setHeaderData(c, Qt::Horizontal, title);
    showColumn(c, width);
}

void TSearchDialog::showColumn(int c, int width)
{
    m_grid->setColumnHidden(c, false);
    // A width of zero or less keeps the column's current width.
    if (width > 0)
        m_grid->setColumnWidth(c, width);
    // Shown in the order they are set up.
    QHeaderView* header = m_grid->horizontalHeader();
    // m_nextVisual counts the columns shown since hideAllColumns; example: NNAM moves to visual
    // place 0, VNAM to place 1, so columns appear in the order they are set up.
    header->moveSection(header->visualIndex(c), m_nextVisual++);
}

void TSearchDialog::hideAllColumns()
{
    // Resetting the counter here is what lets each rerun arrange the columns from place 0 again.
    m_nextVisual = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
}

void TSearchDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter in the grid is consumed even when there are no rows, so it never reaches the dialog's
    // default-button handling; other keys go on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus()) {
        if (rowCount() > 0)
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Addresses -------------------------------------------------------------------------------

TsearchAdrForm::TsearchAdrForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Adresse suchen"), QStringLiteral("adrQ2"), parent)
{
    setObjectName(QStringLiteral("searchAdrForm"));
    resize(900, 460);
}

BoundSql TsearchAdrForm::BuildStatement()
{
    // Only the last name and the flag shape the statement; the first name is used by Locate alone.
    return AdrSearchStatement(sSearchNName, flag);
}

void TsearchAdrForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("NNAM"), QStringLiteral("Nachname"), 140);
    setColumn(QStringLiteral("VNAM"), QStringLiteral("Vorname"), 93);
    setColumn(QStringLiteral("LKZ"), QStringLiteral("Land"), 40);
    setColumn(QStringLiteral("PLZ"), QStringLiteral("PLZ"), 45);
    setColumn(QStringLiteral("ORT"), QStringLiteral("Ort"), 134);
    setColumn(QStringLiteral("STR"), QStringLiteral("Strasse"), 130);
    setColumn(QStringLiteral("HNR"), QStringLiteral("Nr."), 40);
    // The last column depends on the flag: the institute without one, otherwise BEZ, titled
    // Funktion for breeders and Amt for the other flags.
    if (flag == AdrSearchFlag::None)
        setColumn(QStringLiteral("INST"), QStringLiteral("Institut"), 128);
    else
        setColumn(QStringLiteral("BEZ"), flag == AdrSearchFlag::NurZuechter ? QStringLiteral("Funktion") : QStringLiteral("Amt"), 128);
}

void TsearchAdrForm::Locate()
{
    // Start on the first row whose names begin with the given ones, in any case.
    const QString last = sSearchNName.trimmed().remove(QLatin1Char('*'));
    const QString first = sSearchVName.trimmed();
    if (last.isEmpty())
        return;
    SqlGridModel* m = model();
    // All rows are fetched first, so a match beyond the first fetched batch is found as well.
    while (m->canFetchMore())
        m->fetchMore();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->value(r, QStringLiteral("NNAM")).toString().startsWith(last, Qt::CaseInsensitive))
            continue;
        if (!first.isEmpty() && !m->value(r, QStringLiteral("VNAM")).toString().startsWith(first, Qt::CaseInsensitive))
            continue;
        grid()->selectRow(r);
        return;
    }
}

// --- Groups, associations, offices ------------------------------------------------------------

TSearchOgrForm::TSearchOgrForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Ortsgruppe suchen"), QStringLiteral("OG_Qu"), parent)
{
    setObjectName(QStringLiteral("SearchOgrForm"));
    resize(580, 420);
}

void TSearchOgrForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("OG"), QStringLiteral("OG-Nr."), 50);
    setColumn(QStringLiteral("BEZ"), QStringLiteral("Ortsgruppe"), 297);
    setColumn(QStringLiteral("LGNAME"), QStringLiteral("Landesgruppe"), 187);
}

TSearchLgrForm::TSearchLgrForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Landesgruppe suchen"), QStringLiteral("LG_Qu"), parent)
{
    setObjectName(QStringLiteral("SearchLgrForm"));
    resize(340, 420);
}

void TSearchLgrForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("LGNR"), QStringLiteral("LG-Nr."), 48);
    setColumn(QStringLiteral("LGNAME"), QStringLiteral("Landesgruppe"), 225);
}

TSearchVBForm::TSearchVBForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Verband suchen"), QStringLiteral("VB_Qu"), parent)
{
    setObjectName(QStringLiteral("SearchVBForm"));
    // This search, and the function and dog searches, show no "nothing found" label.
    m_showNothingFound = false;
    resize(360, 320);
}

void TSearchVBForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("ABK"), QStringLiteral("Kürzel"), 40);
    setColumn(QStringLiteral("BEZ"), QStringLiteral("Verband"), 260);
}

TSearchAmtForm::TSearchAmtForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Funktion suchen"), QStringLiteral("AmtQu"), parent)
{
    setObjectName(QStringLiteral("SearchAmtForm"));
    m_showNothingFound = false;
    resize(360, 420);
}

void TSearchAmtForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("BEZ"), QStringLiteral("Funktion"), 300);
}

// --- Dogs ------------------------------------------------------------------------------------

TSearchDogForm::TSearchDogForm(TdbForm& db, QWidget* parent) : TSearchDialog(db, QStringLiteral("Hund suchen"), QStringLiteral("SearchDogQu"), parent)
{
    setObjectName(QStringLiteral("SearchDogForm"));
    m_showNothingFound = false;
    // The calculated breeder column is appended, and SetUpColumns reaches it as the model's last
    // column.
    model()->addCalculatedColumn(QStringLiteral("Züchter"), [](const QSqlRecord& r) {
        return PersonName(r.value(QStringLiteral("VNAM")), r.value(QStringLiteral("NNAM")));
    });
    resize(900, 440);
}

void TSearchDogForm::setSearch(const QString& name, const QString& sznr, const QString& tato, const QString& chip, const QString& wurftag,
                               const QString& sex)
{
    sSearchName = name;
    sSearchSZNR = sznr;
    sSearchTato = tato;
    sSearchID = chip;
    sSearchWurftag = wurftag;
    sSearchSex = sex;
}

BoundSql TSearchDogForm::BuildStatement()
{
    return DogStore::SearchDogStatement(sSearchName, sSearchSZNR, sSearchTato, sSearchID, sSearchWurftag, sSearchSex);
}

void TSearchDogForm::SetUpColumns()
{
    hideAllColumns();
    setColumn(QStringLiteral("NAME"), QStringLiteral("Name"), 220);
    setColumn(QStringLiteral("ZBNR"), QStringLiteral("SZ-Nr."), 100);
    setColumn(QStringLiteral("TATO"), QStringLiteral("Täto-Nr."), 70);
    setColumn(QStringLiteral("SEX"), QStringLiteral("Ges"), 35);
    setColumn(QStringLiteral("CHIP"), QStringLiteral("Chip"), 120);
    setColumn(QStringLiteral("WUDT"), QStringLiteral("Wurftag"), 80);
    // Placed between Wurftag and Ort because showColumn follows the order of the calls.
    showColumn(model()->columnCount() - 1, 150); // the breeder's name, calculated
    setColumn(QStringLiteral("ORT"), QStringLiteral("Ort"), 110);
}

void TSearchDogForm::AfterOpen()
{
    // With no rows, a warning worded for the searched sex is shown; when the dialog is visible it
    // is rejected through a queued call, so the close only happens after the current showing and
    // rerun have finished.
    if (rowCount() > 0)
        return;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), DogStore::NothingFoundText(sSearchSex));
    if (isVisible())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool PickLG(TSearchLgrForm& search, QLineEdit* lgName, QLineEdit* lgNr, const std::function<int(QDialog&)>& run)
{
    // The trimmed texts of the fields are the search inputs; when the dialog is rejected or has no
    // rows, false comes back and the fields are left unchanged.
    search.sSearchName = lgName->text().trimmed();
    search.sSearchNr = lgNr->text().trimmed();
    if (run(search) != QDialog::Accepted || search.rowCount() == 0)
        return false;
    const QSqlRecord r = search.current();
    lgName->setText(TrimmedText(r.value(QStringLiteral("LGNAME"))));
    lgNr->setText(TrimmedText(r.value(QStringLiteral("LGNR"))));
    return true;
}

bool PickOG(TSearchOgrForm& search, QLineEdit* ogName, QLineEdit* ogNr, QLineEdit* lgName, QLineEdit* lgNr,
            const std::function<int(QDialog&)>& run)
{
    // The chosen local group's row also carries its regional group, so all four fields come from
    // that one row.
    search.sSearchName = ogName->text().trimmed();
    search.sSearchNr = ogNr->text().trimmed();
    if (run(search) != QDialog::Accepted || search.rowCount() == 0)
        return false;
    const QSqlRecord r = search.current();
    ogName->setText(TrimmedText(r.value(QStringLiteral("BEZ"))));
    ogNr->setText(TrimmedText(r.value(QStringLiteral("OG"))));
    lgName->setText(TrimmedText(r.value(QStringLiteral("LGNAME"))));
    lgNr->setText(TrimmedText(r.value(QStringLiteral("LGNR"))));
    return true;
}
