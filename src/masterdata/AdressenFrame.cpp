/*
 * Browses addresses: search fields and a filter build a query whose rows fill a grid, and the
 * buttons act on the grid's current row. SearchAdr is the single path to a new list; it records
 * whether the empty list is shown, bumps a search counter and, when the model can still fetch
 * rows, defers the database count to a queued deliverCount that drops itself once a newer search
 * has begun. The shared editor dialog is opened for the current row or for a new address, and its
 * saved and listAll signals make the frame search again and reselect. The privacy actions write an
 * information export, anonymise an address or open the unused-addresses dialog, then refresh the
 * list.
 */
#include "masterdata/AdressenFrame.h"

#include "data/SqlGridModel.h"
#include "data/dbForm.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/AddressServices.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/Privacy.h"
#include "masterdata/UnusedAddressesDialog.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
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

// Builds the search box, the grid and the buttons, wires them up, and ends with an empty search so
// the grid has its columns before the user has searched.
TfrAdressen::TfrAdressen(TdbForm& db, TAdrBearbForm& editor, QWidget* parent) : QWidget(parent), m_db(db), m_editor(editor)
{
    setObjectName(QStringLiteral("frAdressen"));
    auto* criteria = new QGroupBox(QStringLiteral("Suchkriterien"), this);
    auto* g = new QGridLayout(criteria);
    m_nachname = new QLineEdit(criteria);
    m_ort = new QLineEdit(criteria);
    m_institut = new QLineEdit(criteria);
    for (QLineEdit* e : {m_nachname, m_ort, m_institut}) {
        e->setMaxLength(40);
        // Return in any of the three search fields runs the search with what is on screen.
        connect(e, &QLineEdit::returnPressed, this, &TfrAdressen::AuswahlAnzeigenBtnClick);
    }
    m_nachname->setToolTip(QStringLiteral("Platzhalter : *"));
    m_ort->setToolTip(QStringLiteral("z.B.(xx | *xx | xx* | *xx*) "));
    m_institut->setToolTip(QStringLiteral("z.B.(xx | *xx | xx* | *xx*) "));
    m_filter = new QComboBox(criteria);
    // The index order is relied on elsewhere: index 1 means judges in setCriteria, setUpColumns
    // and FilterChanged, and 0 means all addresses.
    m_filter->addItems({QStringLiteral("Alle Adressen"), QStringLiteral("Richter"), QStringLiteral("Eigene Adressen")});
    auto* lName = new QLabel(QStringLiteral("Nachna&me"), criteria);
    lName->setBuddy(m_nachname);
    auto* hint = new QLabel(QStringLiteral("(Gross-/Kleinschreibung beachten)"), criteria);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    auto* lOrt = new QLabel(QStringLiteral("&Ort"), criteria);
    lOrt->setBuddy(m_ort);
    m_institutLabel = new QLabel(QStringLiteral("Ins&titut"), criteria);
    m_institutLabel->setBuddy(m_institut);
    auto* lFilter = new QLabel(QStringLiteral("Filte&r"), criteria);
    lFilter->setBuddy(m_filter);
    auto* clear = new QPushButton(QStringLiteral("Felder &leeren"), criteria);
    clear->setObjectName(QStringLiteral("löschen"));
    auto* show = new QPushButton(QStringLiteral("Au&swahl anzeigen"), criteria);
    show->setDefault(true);
    g->addWidget(lName, 0, 0);
    g->addWidget(m_nachname, 0, 1);
    g->addWidget(hint, 0, 2);
    g->addWidget(lOrt, 1, 0);
    g->addWidget(m_ort, 1, 1);
    g->addWidget(m_institutLabel, 2, 0);
    g->addWidget(m_institut, 2, 1);
    // Filter and buttons below the fields, so that Tab goes on as the eye reads.
    auto* actions = new QHBoxLayout;
    actions->addWidget(lFilter);
    actions->addWidget(m_filter);
    actions->addStretch();
    actions->addWidget(clear);
    actions->addWidget(show);
    g->addLayout(actions, 3, 0, 1, 3);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 1);

    auto* edit = new QPushButton(QStringLiteral("&Bearbeiten"), this);
    auto* neu = new QPushButton(QStringLiteral("Ne&u erfassen"), this);
    auto* auskunft = new QPushButton(QStringLiteral("Aus&kunft"), this);
    auskunft->setObjectName(QStringLiteral("AuskunftBtn"));
    auskunft->setToolTip(QStringLiteral("Alles, was zu der Adresse gespeichert ist, als PDF und JSON"));
    auto* anonym = new QPushButton(QStringLiteral("Anon&ymisieren"), this);
    anonym->setObjectName(QStringLiteral("AnonymisierenBtn"));
    anonym->setToolTip(QStringLiteral("Name, Anschrift und Kommunikation einer eigenen Adresse löschen; Meldungen und Ergebnisse bleiben"));
    auto* unused = new QPushButton(QStringLiteral("Nicht &verwendete Adressen..."), this);
    unused->setObjectName(QStringLiteral("NichtVerwendetBtn"));
    for (QPushButton* b : {edit, neu, auskunft, anonym, unused})
        b->setAutoDefault(false);
    connect(auskunft, &QPushButton::clicked, this, &TfrAdressen::AuskunftBtnClick);
    connect(anonym, &QPushButton::clicked, this, &TfrAdressen::AnonymisierenBtnClick);
    connect(unused, &QPushButton::clicked, this, &TfrAdressen::NichtVerwendetBtnClick);
    connect(clear, &QPushButton::clicked, this, &TfrAdressen::FelderLeerenBtnClick);
    connect(show, &QPushButton::clicked, this, &TfrAdressen::AuswahlAnzeigenBtnClick);
    connect(edit, &QPushButton::clicked, this, &TfrAdressen::BearbeitenBtnClick);
    connect(neu, &QPushButton::clicked, this, &TfrAdressen::NeuErfassenBtnClick);
    // Changing the filter searches at once, with the label and the eighth column switched for the
    // judges.
    connect(m_filter, &QComboBox::currentIndexChanged, this, &TfrAdressen::FilterChanged);

    m_model = new SqlGridModel(db, QStringLiteral("adrQ2"), this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    ConfigureGrid(m_grid);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrAdressen::BearbeitenBtnClick);
    // The editor reports saves and deletions through signals, so the list is put right here and
    // not after exec returns.
    connect(&editor, &TAdrBearbForm::saved, this, &TfrAdressen::ShowSaved);
    connect(&editor, &TAdrBearbForm::listAll, this, [this] {
        // The criteria on screen say what the list holds: none, all addresses.
        setCriteria(QString(), QString(), QString(), 0);
        AuswahlAnzeigenBtnClick();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(auskunft);
    buttons->addWidget(anonym);
    buttons->addWidget(unused);
    buttons->addStretch();
    buttons->addWidget(edit);
    buttons->addWidget(neu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(criteria);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    SetTabChain({m_nachname, m_ort, m_institut, m_filter, clear, show, m_grid, auskunft, anonym, unused, edit, neu});
    // Empty search: the model is opened and the columns set up, but no rows are loaded.
    SearchAdr(true, 0, QString(), QString(), QString());
}

void TfrAdressen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opening the area: typing starts in the first search field.
    m_nachname->setFocus();
}

void TfrAdressen::setCriteria(const QString& lastName, const QString& place, const QString& institution, int filter)
{
    m_nachname->setText(lastName);
    m_ort->setText(place);
    m_institut->setText(institution);
    // Blocked so that setting the filter does not fire FilterChanged and a search; callers search
    // themselves afterwards, and the label is set by hand because the blocked signal would have
    // done it.
    const QSignalBlocker block(m_filter);
    m_filter->setCurrentIndex(filter);
    // Both label texts keep the same mnemonic letter t, so Alt+T reaches the field under either
    // filter.
    m_institutLabel->setText(filter == 1 ? QStringLiteral("    Am&t") : QStringLiteral("Ins&titut"));
}

bool TfrAdressen::selectKey(int key)
{
    // False when the key is not among the loaded rows; ShowSaved and showErased then fall back to
    // a narrower search.
    return SelectRowByKey(m_grid, m_model, QStringLiteral("ADNR"), key);
}

void TfrAdressen::ShowSaved(int key, const QString& lastName, const QString& place, const QString& institution)
{
    // The list on screen is kept when it holds the saved address; otherwise the address is
    // looked up by what was saved, among all addresses, and the criteria say so.
    if (!m_emptyShown) {
        AuswahlAnzeigenBtnClick();
        if (selectKey(key))
            return;
    }
    setCriteria(lastName, place, institution, 0);
    AuswahlAnzeigenBtnClick();
    selectKey(key);
}

void TfrAdressen::setUpColumns()
{
    // Fields in display order, with their titles and widths in pixels; a field the query does not
    // return is skipped.
    const struct {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"NNAM", "Name", 140}, {"VNAM", "Vorname", 90}, {"LKZ", "Land", 30}, {"PLZ", "PLZ", 50},
                   {"ORT", "Ort", 140},   {"STR", "Strasse", 120}, {"HNR", "Nr.", 34}};
    const QSqlRecord rec = m_model->record();
    // Everything is hidden first, so only the listed fields and the eighth column become visible.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const auto& col : columns) {
        const int c = rec.indexOf(QLatin1String(col.field));
        if (c < 0)
            continue;
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(col.title));
        m_grid->setColumnHidden(c, false);
        m_grid->setColumnWidth(c, col.width);
        // Moves each shown column to the next visual place, so the grid follows the table order
        // whatever order the query returns.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(c), visual++);
    }
    // The eighth column: the office for the judges, the institution otherwise.
    const bool judges = m_filter->currentIndex() == 1;
    const int last = rec.indexOf(judges ? QStringLiteral("BEZ") : QStringLiteral("INST"));
    if (last >= 0) {
        m_model->setHeaderData(last, Qt::Horizontal, judges ? QStringLiteral("Amt") : QStringLiteral("Institut"));
        m_grid->setColumnHidden(last, false);
        m_grid->setColumnWidth(last, 170);
        // With all seven fields present, visual is 7 here, so this column comes eighth; with
        // fewer, it follows the last one shown.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(last), visual);
    }
    FitColumns(m_grid);
}

void TfrAdressen::SearchAdr(bool empty, int filter, const QString& institution, const QString& place, const QString& lastName)
{
    // The counter makes any count still queued from an earlier search stale, and the flag says no
    // count is owed yet.
    m_emptyShown = empty;
    ++m_search;
    m_countOwed = false;
    const BoundSql statement = SearchAdrStatement(empty, filter, institution, place, lastName);
    m_model->setStatement(statement.sql, statement.values);
    // The empty list needs neither wait cursor nor error handling, and its count is simply 0.
    if (empty) {
        m_model->open();
        m_count = 0;
        setUpColumns();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model->open();
    } catch (const DbError& e) {
        // The cursor is restored before the message, and the columns and count are left as they
        // were.
        QApplication::restoreOverrideCursor();
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    setUpColumns();
    if (m_model->rowCount() == 0)
        Q_EMIT AppEvents::instance().announce(QStringLiteral("Es wurde kein Datensatz gefunden"));
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    // The grid fetches rows as it scrolls; the count comes from the database, after the first
    // rows are on screen (a list that is complete already counts itself).
    if (!m_model->canFetchMore()) {
        m_count = m_model->rowCount();
        Q_EMIT AppEvents::instance().recordCount(AppEvents::Addresses, m_count);
        return;
    }
    m_countStatement = SearchAdrCountStatement(filter, institution, place, lastName);
    m_countOwed = true;
    // Queued, so the grid paints its first rows before the count query runs; the captured search
    // number lets deliverCount recognise a newer search.
    QMetaObject::invokeMethod(this, [this, search = m_search] { deliverCount(search); }, Qt::QueuedConnection);
}

void TfrAdressen::deliverCount(quint64 search)
{
    // Stale when another search has started since, and nothing to do when the count has been
    // delivered already.
    if (search != m_search || !m_countOwed)
        return;
    // Cleared before the query, so a failing count is reported once and not tried again by
    // resultCount.
    m_countOwed = false;
    try {
        m_count = scalarBound(m_db.db1(), m_countStatement.sql, m_countStatement.values).toInt();
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    Q_EMIT AppEvents::instance().recordCount(AppEvents::Addresses, m_count);
}

int TfrAdressen::resultCount()
{
    // Runs an owed count at once instead of waiting for the queued call; when none is owed,
    // m_count is returned as it stands.
    deliverCount(m_search);
    return m_count;
}

void TfrAdressen::AuswahlAnzeigenBtnClick()
{
    // Trimmed texts, passed in SearchAdr's order: institution, place, last name.
    SearchAdr(false, m_filter->currentIndex(), m_institut->text().trimmed(), m_ort->text().trimmed(), m_nachname->text().trimmed());
}

void TfrAdressen::FelderLeerenBtnClick()
{
    m_nachname->clear();
    m_ort->clear();
    m_institut->clear();
    // Only the search fields are cleared; the filter keeps its setting, though the empty search
    // passes filter 0.
    SearchAdr(true, 0, QString(), QString(), QString());
    Q_EMIT AppEvents::instance().announce(QString());
}

void TfrAdressen::FilterChanged(int index)
{
    m_institutLabel->setText(index == 1 ? QStringLiteral("    Am&t") : QStringLiteral("Ins&titut"));
    AuswahlAnzeigenBtnClick();
}

int TfrAdressen::currentKey() const
{
    const QModelIndex i = m_grid->currentIndex();
    // 0 when the grid has no current row; callers treat a key of 0 or less as nothing to act on.
    return i.isValid() ? m_model->value(i.row(), QStringLiteral("ADNR")).toInt() : 0;
}

void TfrAdressen::openEditor(bool searchAgain)
{
    if (m_model->rowCount() == 0)
        return;
    // Without a current row the editor opens on the first row.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    const int key = m_model->value(row, QStringLiteral("ADNR")).toInt();
    const QVariant amt = m_model->value(row, QStringLiteral("AMT"));
    m_editor.bNeuErfassen = false;
    m_editor.bFromExt = false;
    // An office code that is null or 0 is passed as an empty string.
    m_editor.setBrowserRow(key, amt.isNull() || amt.toInt() == 0 ? QString() : amt.toString());
    // A save or a deletion has put the list right already (ShowSaved, listAll).
    if (m_editor.exec() == QDialog::Accepted || !searchAgain) {
        m_grid->setFocus();
        return;
    }
    // The editor was cancelled: the list is searched again with the criteria on screen.
    AuswahlAnzeigenBtnClick();
    // Back on the edited address.
    selectKey(key);
    m_grid->setFocus();
}

void TfrAdressen::BearbeitenBtnClick()
{
    openEditor(true);
}

void TfrAdressen::NeuErfassenBtnClick()
{
    // The result of exec is not needed: a save reaches ShowSaved through the saved signal.
    m_editor.bNeuErfassen = true;
    m_editor.bFromExt = false;
    m_editor.setBrowserRow(0, QString());
    m_editor.exec();
}

void TfrAdressen::keyPressEvent(QKeyEvent* event)
{
    // Return in the grid opens the editor without searching again after a cancel; every other key
    // goes to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus()) {
        openEditor(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrAdressen::AuskunftBtnClick()
{
    const int key = currentKey();
    if (key <= 0)
        return;
    Settings settings;
    // The last folder used, or the documents folder when none is stored.
    QString folder = settings.value(QString::fromLatin1(Settings::UserPath));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString who = m_model->value(m_grid->currentIndex().row(), QStringLiteral("NNAM")).toString().trimmed();
    // The name is Auskunft_, the last name (or the key when it is blank), an underscore and
    // today's date as yyyyMMdd, with .pdf; for key 17 and a blank name it starts "Auskunft_17_".
    const QString proposed = QStringLiteral("Auskunft_") + (who.isEmpty() ? QString::number(key) : who) + QLatin1Char('_')
                             + Clock::today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
    const QString pdf = FileDialogs::getSaveFileName(this, QStringLiteral("Auskunft speichern"), QDir(folder).filePath(proposed),
                                                     QStringLiteral("PDF-Dateien (*.pdf)"), QStringLiteral("pdf"));
    if (pdf.isEmpty())
        return;
    // The chosen folder is stored before writing, so the next export proposes it even if this one
    // fails.
    settings.setValue(QString::fromLatin1(Settings::UserPath), QFileInfo(pdf).absolutePath());
    // The data for machines beside the document for people, under the same name.
    const QFileInfo info(pdf);
    // completeBaseName drops only the last suffix: ".../Auskunft_Meier.pdf" gives
    // ".../Auskunft_Meier.json".
    const QString json = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".json"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty string means both files were written; otherwise it is the message shown.
    const QString failure = WritePrivacyFiles(m_db.db1(), key, Clock::today(), json, pdf);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), failure);
        return;
    }
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Auskunft"),
                                QStringLiteral("Die Auskunft ist erstellt worden:\r\n") + QDir::toNativeSeparators(pdf) + QStringLiteral("\r\n")
                                    + QDir::toNativeSeparators(json));
    m_grid->setFocus();
}

void TfrAdressen::AnonymisierenBtnClick()
{
    const int key = currentKey();
    if (key <= 0)
        return;
    // Stays false on a database error or a declined confirmation, so the list is then left as it
    // is.
    bool done = false;
    try {
        done = ConfirmAndAnonymise(m_db.db1(), Prompter::current(), {key});
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    if (done)
        showErased(key);
    m_grid->setFocus();
}

void TfrAdressen::showErased(int key)
{
    Q_EMIT AppEvents::instance().masterDataChanged(false);
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Adresse wurde anonymisiert !"));
    // The search may no longer find it by its old name: the list keeps its rows where it can.
    AuswahlAnzeigenBtnClick();
    // When the search on screen no longer finds the address, it is looked up among all addresses
    // under the name anonymised addresses get.
    if (!selectKey(key)) {
        setCriteria(AnonymisedName(), QString(), QString(), 0);
        AuswahlAnzeigenBtnClick();
        selectKey(key);
    }
}

void TfrAdressen::NichtVerwendetBtnClick()
{
    // The dialog lives on the stack for one exec; erasedAny is read from it afterwards.
    TUnusedAddressesDialog dialog(m_db, this);
    dialog.exec();
    if (dialog.erasedAny()) {
        Q_EMIT AppEvents::instance().masterDataChanged(false);
        // An empty list stays empty; any other list is searched again so erased addresses leave
        // it.
        if (!m_emptyShown)
            AuswahlAnzeigenBtnClick();
    }
    m_grid->setFocus();
}
