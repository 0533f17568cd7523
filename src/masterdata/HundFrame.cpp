/*
 * The dog area of the main window. It builds six criterion fields, a filter combo and a result
 * grid over a SqlGridModel, and it opens the shared dog editor for the selected row or for a new
 * dog. Every search goes through SearchHund: DogStore::SearchHundStatement supplies the statement,
 * the model opens it, setUpColumns shows a fixed set of columns in a fixed order, and the first
 * row is selected. After the editor saves, ShowDog searches again so that the saved dog ends up
 * selected. After a deletion, the editor's searchAgain signal refills the criteria and repeats the
 * search.
 */
#include "masterdata/HundFrame.h"

#include "data/DisplayFields.h"
#include "data/SqlGridModel.h"
#include "data/dbForm.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/DogStore.h"
#include "masterdata/HundeBearbForm.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrHUnd::TfrHUnd(TdbForm& db, THundeBearbForm& editor, QWidget* parent) : QWidget(parent), m_db(db), m_editor(editor)
{
    setObjectName(QStringLiteral("frHUnd"));
    auto* criteria = new QGroupBox(QStringLiteral("Suchkriterien"), this);
    auto* g = new QGridLayout(criteria);
    auto make = [&](const QString& name, int limit) {
        auto* e = new QLineEdit(criteria);
        e->setObjectName(name);
        e->setMaxLength(limit);
        // Return in any criterion field runs the search, and AuswahlAnzeigenBtnClick clears the
        // status text first.
        connect(e, &QLineEdit::returnPressed, this, &TfrHUnd::AuswahlAnzeigenBtnClick);
        return e;
    };
    m_name = make(QStringLiteral("HundName"), 57);
    m_zbnr = make(QStringLiteral("ZBNR"), 20);
    m_tato = make(QStringLiteral("TaetowNr"), 8);
    m_zuechter = make(QStringLiteral("Zuechter"), 40);
    m_chip = make(QStringLiteral("IDNr"), 15);
    m_wtag = make(QStringLiteral("WTag"), 20);
    m_wtag->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_filter = new QComboBox(criteria);
    m_filter->addItems({QStringLiteral("Alle Hunde"), QStringLiteral("Eigene Hunde")});
    // Picking a filter entry searches at once. The index is passed on as the filter: 0 is "Alle
    // Hunde" and 1 is "Eigene Hunde".
    connect(m_filter, &QComboBox::activated, this, &TfrHUnd::AuswahlAnzeigenBtnClick);
    // The buddy makes the label's & mnemonic move the focus to its field.
    auto label = [criteria](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, criteria);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(label(QStringLiteral("Na&me"), m_name), 0, 0);
    g->addWidget(m_name, 0, 1);
    auto* hint = new QLabel(QStringLiteral("(Gross-/Kleinschreibung beachten)"), criteria);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    g->addWidget(hint, 0, 2, 1, 2);
    g->addWidget(label(QStringLiteral("SZ-N&r."), m_zbnr), 1, 0);
    g->addWidget(m_zbnr, 1, 1);
    g->addWidget(label(QStringLiteral("Tät&o-Nr."), m_tato), 1, 2);
    g->addWidget(m_tato, 1, 3);
    g->addWidget(label(QStringLiteral("Z&üchter"), m_zuechter), 2, 0);
    g->addWidget(m_zuechter, 2, 1);
    g->addWidget(label(QStringLiteral("&Chip/ID-Nr."), m_chip), 2, 2);
    g->addWidget(m_chip, 2, 3);
    g->addWidget(label(QStringLiteral("&Wurftag"), m_wtag), 3, 0);
    g->addWidget(m_wtag, 3, 1);
    auto* clear = new QPushButton(QStringLiteral("Felder &leeren"), criteria);
    clear->setObjectName(QStringLiteral("löschen"));
    auto* show = new QPushButton(QStringLiteral("Au&swahl anzeigen"), criteria);
    // Filter and buttons below the fields, so that Tab goes on as the eye reads.
    auto* actions = new QHBoxLayout;
    actions->addWidget(label(QStringLiteral("Fil&ter"), m_filter));
    actions->addWidget(m_filter);
    actions->addStretch();
    actions->addWidget(clear);
    actions->addWidget(show);
    g->addLayout(actions, 4, 0, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    connect(clear, &QPushButton::clicked, this, &TfrHUnd::LoeschenBtnClick);
    connect(show, &QPushButton::clicked, this, &TfrHUnd::AuswahlAnzeigenBtnClick);

    // setUpColumns takes the model's last column as the calculated "Züchter" column.
    m_model = new SqlGridModel(db, QStringLiteral("q2"), this);
    m_model->addCalculatedColumn(QStringLiteral("Züchter"), [](const QSqlRecord& r) {
        // Each row's breeder text is built from the INST, VNAM and NNAM values of that row.
        return Zuechter(r.value(QStringLiteral("INST")), r.value(QStringLiteral("VNAM")), r.value(QStringLiteral("NNAM")));
    });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("HundeGrid"));
    m_grid->setModel(m_model);
    ConfigureGrid(m_grid);
    // The last visible section takes the remaining width. FitColumns sizes the others.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrHUnd::BearbeitenBtnClick);
    connect(&editor, &THundeBearbForm::searchAgain, this,
            [this](const QString& n, const QString& z, const QString& s, const QString& t, const QString& c, const QString& w) {
                // The criteria on screen say what the list holds.
                setCriteria({n, z, s, t, c, w});
                SearchHund(false, n, z, s, t, c, w, 0);
            });

    auto* edit = new QPushButton(QStringLiteral("&Bearbeiten"), this);
    auto* neu = new QPushButton(QStringLiteral("Ne&u erfassen"), this);
    connect(edit, &QPushButton::clicked, this, &TfrHUnd::BearbeitenBtnClick);
    connect(neu, &QPushButton::clicked, this, &TfrHUnd::NeuErfassenBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addWidget(neu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(criteria);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    SetTabChain({m_name, m_zbnr, m_tato, m_zuechter, m_chip, m_wtag, m_filter, clear, show, m_grid, edit, neu});
    // The first list is the empty search. With bLeer set, SearchHund sets up the columns but
    // selects nothing and announces nothing.
    SearchHund(true, QString(), QString(), QString(), QString(), QString(), QString(), 0);
}

void TfrHUnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opening the area: typing starts in the first search field.
    m_name->setFocus();
}

void TfrHUnd::setCriteria(const QStringList& values)
{
    // Name, breeder, studbook number, tattoo, chip, whelping date; the filter back to all dogs.
    const QList<QLineEdit*> fields{m_name, m_zuechter, m_zbnr, m_tato, m_chip, m_wtag};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(values.value(i));
    m_filter->setCurrentIndex(0);
}

void TfrHUnd::ShowDog(int lfnr, const QString& name)
{
    // The list on screen is kept when it holds the dog; otherwise the dog is looked up by its
    // name among all dogs, and the criteria say so.
    searchWithCriteria();
    if (selectDog(lfnr))
        return;
    setCriteria({name});
    // The second try looks among all dogs by name only, because setCriteria has reset the filter
    // to 0.
    searchWithCriteria();
    // If the dog is still not among the rows SelectRowByKey examines, the list stays unselected.
    selectDog(lfnr);
}

bool TfrHUnd::selectDog(int lfnr)
{
    return SelectRowByKey(m_grid, m_model, QStringLiteral("LFNR"), lfnr);
}

QLineEdit* TfrHUnd::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

void TfrHUnd::setUpColumns()
{
    const struct {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"NAME", "Name", 200}, {"ZBNR", "SZ-Nr", 95}, {"TATO", "Täto-Nr.", 70}, {"SEX", "Ges", 35},
                   {"WUDT", "Wurftag", 80},  {"CHIP", "ID-Nr", 128}};
    const QSqlRecord rec = m_model->record();
    // Every column is hidden first, so only the columns passed to show below appear.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    auto* header = m_grid->horizontalHeader();
    int visual = 0;
    auto show = [&](int c, const QString& title, int width) {
        // indexOf returns -1 for a field the statement lacks, and such a column is skipped.
        if (c < 0)
            return;
        m_model->setHeaderData(c, Qt::Horizontal, title);
        m_grid->setColumnHidden(c, false);
        m_grid->setColumnWidth(c, width);
        // Each shown column moves to the next visual slot, so the order of the show calls is the
        // display order.
        header->moveSection(header->visualIndex(c), visual++);
    };
    for (const auto& col : columns)
        show(rec.indexOf(QLatin1String(col.field)), QString::fromUtf8(col.title), col.width);
    show(m_model->columnCount() - 1, QStringLiteral("Züchter"), 130);
    show(rec.indexOf(QStringLiteral("PLZ")), QStringLiteral("Plz"), 50);
    show(rec.indexOf(QStringLiteral("ORT")), QStringLiteral("Ort"), 110);
    // When there are rows, FitColumns replaces the preset widths with content widths. The preset
    // widths stay only for an empty result.
    FitColumns(m_grid);
}

void TfrHUnd::SearchHund(bool bLeer, const QString& name, const QString& zuechter, const QString& sznr, const QString& tato,
                         const QString& chip, const QString& wtag, int filter)
{
    m_model->setStatement(DogStore::SearchHundStatement(bLeer, name, zuechter, sznr, tato, chip, wtag, filter));
    // The wait cursor is restored on both paths before anything else is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model->open();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    setUpColumns();
    // The empty search reports nothing and selects nothing.
    if (bLeer)
        return;
    if (m_model->rowCount() == 0)
        Q_EMIT AppEvents::instance().announce(QStringLiteral("Es wurde kein Datensatz gefunden"));
    else
        m_grid->selectRow(0);
}

void TfrHUnd::AuswahlAnzeigenBtnClick()
{
    // An explicit search clears the status text. searchWithCriteria alone leaves the text in place
    // for ShowDog.
    Q_EMIT AppEvents::instance().announce(QString());
    searchWithCriteria();
}

void TfrHUnd::searchWithCriteria()
{
    // Criteria are trimmed, so spaces alone count as an empty criterion. The filter is the combo's
    // index.
    SearchHund(false, m_name->text().trimmed(), m_zuechter->text().trimmed(), m_zbnr->text().trimmed(), m_tato->text().trimmed(),
               m_chip->text().trimmed(), m_wtag->text().trimmed(), m_filter->currentIndex());
}

void TfrHUnd::LoeschenBtnClick()
{
    Q_EMIT AppEvents::instance().announce(QString());
    for (QLineEdit* e : {m_name, m_zbnr, m_tato, m_zuechter, m_chip, m_wtag})
        e->clear();
    m_filter->setCurrentIndex(0);
    // Clearing the fields also falls back to the empty search, not to a search with empty
    // criteria.
    SearchHund(true, QString(), QString(), QString(), QString(), QString(), QString(), 0);
}

void TfrHUnd::BearbeitenBtnClick()
{
    Q_EMIT AppEvents::instance().announce(QString());
    // An empty list opens no editor.
    if (m_model->rowCount() == 0)
        return;
    // Without a current index the first row is edited.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    // Fill reads these flags and iHundID when the editor is shown, so they must be set before
    // exec.
    m_editor.bNeuErfassen = false;
    m_editor.bFromExt = false;
    const int lfnr = m_model->value(row, QStringLiteral("LFNR")).toInt();
    m_editor.iHundID = lfnr;
    // A deletion accepts the dialog but sets iHundID to 0. Only a save therefore counts here.
    const bool saved = m_editor.exec() == QDialog::Accepted && m_editor.iHundID > 0;
    // After a save the list shows what was saved (a deletion has set the list already).
    if (saved)
        ShowDog(lfnr, m_editor.field(QStringLiteral("Hund_Name"))->text().trimmed());
    m_grid->setFocus();
}

void TfrHUnd::NeuErfassenBtnClick()
{
    Q_EMIT AppEvents::instance().announce(QString());
    m_editor.bNeuErfassen = true;
    m_editor.bFromExt = false;
    // After a new dog is saved, SaveBtnClick has set iHundID to the saved key.
    if (m_editor.exec() == QDialog::Accepted && m_editor.iHundID > 0)
        ShowDog(m_editor.iHundID, m_editor.field(QStringLiteral("Hund_Name"))->text().trimmed());
    else if (!m_name->text().trimmed().isEmpty())
        AuswahlAnzeigenBtnClick();
}

void TfrHUnd::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter in the grid opens the editor for the current row. Elsewhere the key goes on
    // to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus()) {
        BearbeitenBtnClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
