/*
 * Records the rating, placing and remark of each dog of a show, one class at a time. Oeffnen fills
 * the class box and calls ladeKlasse, which loads the class's registrations into the grid and
 * selects one; ZeigeErgebnis then fills the entry fields from that row and takes a snapshot
 * (renew) that changed() compares against. Every move to another class or dog first passes
 * CheckErgebnisse, which offers to save typed values. A save goes through
 * SchauMeldStore::SaveErgebnis, refreshes the form's overview list and reloads the class.
 * m_loading is set while the code moves the widgets itself, so their signal handlers stay quiet.
 */
#include "shows/SchauErgPage.h"

#include "data/DbConnection.h"
#include "data/dbForm.h"
#include "masterdata/EditorDialog.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"
#include "shows/SchauForm.h"
#include "shows/ShowWidgets.h"
#include "trials/TrialWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ShowWidgets;

namespace {

// Title of warnings on this page; database errors use "Achtung" without the bang (see fail).
const QString kAchtung = QStringLiteral("Achtung !");

// Shows a database error. Callers go on with what they already had, mostly an empty list.
void fail(const DbError& e)
{
    Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
}

} // namespace

TSchauErgPage::TSchauErgPage(TdbForm& db, TSchauForm& form) : QWidget(&form), m_db(db), m_form(form)
{
    setObjectName(QStringLiteral("ErgebnissePage"));
    build();
}

void TSchauErgPage::build()
{
    auto* top = new QGroupBox(QStringLiteral("Klasse"), this);
    m_schau = new QLineEdit(top);
    m_schau->setObjectName(QStringLiteral("ErgSchau"));
    m_schau->setReadOnly(true);
    m_schau->setFocusPolicy(Qt::NoFocus);
    m_klasse = new QComboBox(top);
    m_klasse->setObjectName(QStringLiteral("ErgPrStCB"));
    m_klasse->setMinimumWidth(240);
    m_suchKatNr = new QLineEdit(top);
    m_suchKatNr->setObjectName(QStringLiteral("ErgSuchKatalognr"));
    // Catalog numbers from 0 to 999999 can be typed; KatNrSuchen ignores 0 and anything that does
    // not parse.
    m_suchKatNr->setValidator(new QIntValidator(0, 999999, m_suchKatNr));
    m_suchKatNr->setMaximumWidth(80);
    m_suchKatNr->setToolTip(QStringLiteral("Katalognummer und Enter: Hund in der Klasse suchen"));
    auto* tl = new QGridLayout(top);
    tl->addWidget(new QLabel(QStringLiteral("Schau"), top), 0, 0);
    tl->addWidget(m_schau, 0, 1, 1, 3);
    tl->addWidget(buddyLabel(QStringLiteral("&Klasse"), m_klasse, top), 1, 0);
    tl->addWidget(m_klasse, 1, 1);
    tl->addWidget(buddyLabel(QStringLiteral("Suche über Kat.-N&r."), m_suchKatNr, top), 1, 2);
    tl->addWidget(m_suchKatNr, 1, 3);
    tl->setColumnStretch(1, 1);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("ErgebnGrid"));
    ConfigureGrid(m_grid);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Kat.-Nr."), QStringLiteral("Hund"), QStringLiteral("Bewertung"), QStringLiteral("Platz"),
                                       QStringLiteral("Eigentümer/in")});
    m_grid->setColumnWidth(0, 70);
    m_grid->setColumnWidth(1, 320);
    m_grid->setColumnWidth(2, 90);
    m_grid->setColumnWidth(3, 60);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* erg = new QGroupBox(QStringLiteral("Ergebnis"), this);
    m_hund = new QLineEdit(erg);
    m_hund->setObjectName(QStringLiteral("ErgSuchHunden"));
    m_hund->setReadOnly(true);
    m_hund->setFocusPolicy(Qt::NoFocus);
    m_note = new QComboBox(erg);
    m_note->setObjectName(QStringLiteral("ErgNote"));
    m_note->setMinimumWidth(80);
    // The steward's sheet is typed: what is typed is what the save checks and stores. No
    // completion may turn "V" into "VV", and Enter never adds a code to the list.
    m_note->setEditable(true);
    m_note->setInsertPolicy(QComboBox::NoInsert);
    m_note->setCompleter(nullptr);
    m_platz = new QLineEdit(erg);
    m_platz->setObjectName(QStringLiteral("ErgPlatz"));
    // Placings from 0 to 9999. An empty field becomes 0 when the save parses it with toInt.
    m_platz->setValidator(new QIntValidator(0, 9999, m_platz));
    m_platz->setMaximumWidth(70);
    m_memo = new QLineEdit(erg);
    m_memo->setObjectName(QStringLiteral("VerZusMemo"));
    m_memo->setMaxLength(240);
    m_memo->setToolTip(QStringLiteral("Enter speichert und geht zum nächsten Hund"));
    auto* el = new QGridLayout(erg);
    el->addWidget(new QLabel(QStringLiteral("Hund"), erg), 0, 0);
    el->addWidget(m_hund, 0, 1, 1, 5);
    el->addWidget(buddyLabel(QStringLiteral("&Bewertung"), m_note, erg), 1, 0);
    el->addWidget(m_note, 1, 1);
    el->addWidget(buddyLabel(QStringLiteral("P&latz"), m_platz, erg), 1, 2);
    el->addWidget(m_platz, 1, 3);
    el->addWidget(buddyLabel(QStringLiteral("Be&merkung"), m_memo, erg), 1, 4);
    el->addWidget(m_memo, 1, 5);
    el->setColumnStretch(5, 1);

    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("ErgSpeichernBtn"));
    auto* fertig = new QPushButton(QStringLiteral("Fer&tig"), this);
    fertig->setObjectName(QStringLiteral("ErgFertigBtn"));
    fertig->setToolTip(QStringLiteral("Zurück zur Übersicht"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Enter: Bewertung → Platz → Bemerkung → nächster Hund"), this));
    bottom->addStretch();
    bottom->addWidget(speichern);
    bottom->addWidget(fertig);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(erg);
    layout->addLayout(bottom);
    // The tab order follows the Enter path of the steward's sheet: class, search, grid, rating,
    // placing, remark, then the buttons.
    setTabOrder(m_klasse, m_suchKatNr);
    setTabOrder(m_suchKatNr, m_grid);
    setTabOrder(m_grid, m_note);
    setTabOrder(m_note, m_platz);
    setTabOrder(m_platz, m_memo);
    setTabOrder(m_memo, speichern);
    setTabOrder(speichern, fertig);

    // Filling or restoring the class box runs under m_loading; only a choice by the user starts
    // the leave check and the reload.
    connect(m_klasse, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            KlasseGewaehlt();
    });
    // The row comparison drops signals for the row already shown, such as a move to another column
    // of the same dog.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_loading && row != m_row)
            ZeileWaehlen(row);
    });
    connect(m_suchKatNr, &QLineEdit::returnPressed, this, &TSchauErgPage::KatNrSuchen);
    // Enter in the rating moves on to the placing with its text selected, so typing replaces the
    // old placing.
    OnEnter(m_note, [this] {
        m_platz->setFocus();
        m_platz->selectAll();
    });
    connect(m_platz, &QLineEdit::returnPressed, this, [this] {
        m_memo->setFocus();
        m_memo->selectAll();
    });
    connect(m_memo, &QLineEdit::returnPressed, this, &TSchauErgPage::NaechsterHund);
    connect(speichern, &QPushButton::clicked, this, [this] { SpeichernBtnClick(); });
    connect(fertig, &QPushButton::clicked, this, &TSchauErgPage::FertigBtnClick);
}

int TSchauErgPage::aktuelleMeldung() const
{
    // 0 when no row is selected or the index lies outside the loaded rows.
    return m_row >= 0 && m_row < m_rows.size() ? m_rows.at(m_row).m.smid : 0;
}

QStringList TSchauErgPage::werte() const
{
    // The values change detection compares. The placing is trimmed, so spaces typed alone do not
    // count as a change.
    return {m_hund->text(), m_note->currentText(), m_platz->text().trimmed(), m_memo->text()};
}

void TSchauErgPage::renew()
{
    // Called after the fields were filled, so the shown values become the base; bSaved false makes
    // the next leave check compare again.
    mOrgBuff = werte();
    bSaved = false;
}

void TSchauErgPage::SchauGeaendert()
{
    m_schau->setText(m_form.sVeranst);
}

void TSchauErgPage::Oeffnen()
{
    m_schau->setText(m_form.sVeranst);
    QStringList classes;
    try {
        // On a database error the class list stays empty and the page opens with no class and no
        // dog.
        classes = m_form.meldStore().ErgebnisKlassen(m_form.iActiveVeranst, m_form.aktuelleSchau().vdh);
    } catch (const DbError& e) {
        fail(e);
    }
    // The class of the registration the overview stands on.
    const int current = m_form.iActiveMeldung;
    QString klasse;
    try {
        if (const auto m = m_form.meldStore().Load(current))
            klasse = m->klasse;
    } catch (const DbError& e) {
        fail(e);
    }
    // The first class whose text begins with the stored class is taken; with no match the first
    // class is taken, and -1 only when there are no classes. A registration without a class also
    // gets the first class.
    int index = classes.isEmpty() ? -1 : 0;
    for (int i = 0; i < classes.size(); ++i)
        if (!klasse.isEmpty() && classes.at(i).startsWith(klasse)) {
            index = i;
            break;
        }
    // Under m_loading the box's currentIndexChanged does not reach KlasseGewaehlt, which would run
    // the leave check and load the class with no dog to locate. ladeKlasse below loads it once, on
    // the overview's registration.
    m_loading = true;
    m_klasse->clear();
    m_klasse->addItems(classes);
    m_klasse->setCurrentIndex(index);
    m_loading = false;
    m_suchKatNr->clear();
    ladeKlasse(current);
    m_note->setFocus();
}

void TSchauErgPage::ladeKlasse(int smid)
{
    // The class the grid holds. KlasseGewaehlt compares the box against it, and the rating list
    // and the save use it.
    m_klasseAktuell = m_klasse->currentText();
    try {
        // An empty class name gives no rows without asking the store.
        m_rows = m_klasseAktuell.isEmpty() ? QList<MeldeZeile>{} : m_form.meldStore().Liste(m_form.iActiveVeranst, m_klasseAktuell);
    } catch (const DbError& e) {
        fail(e);
        m_rows.clear();
    }
    m_loading = true;
    m_grid->setRowCount(int(m_rows.size()));
    // The first dog is the default when the wanted registration is not in the class (as with 0
    // from KlasseGewaehlt); -1 only for an empty class.
    int row = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const MeldeZeile& z = m_rows.at(r);
        // A catalog number or placing of 0 is shown as an empty cell.
        const QStringList cells = {z.m.katNr ? QString::number(z.m.katNr) : QString(), z.hundName, z.m.note,
                                   z.m.platz ? QString::number(z.m.platz) : QString(), z.eigent};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
        if (z.m.smid == smid)
            row = r;
    }
    m_row = row;
    // Moving the grid under m_loading keeps currentCellChanged from running ZeileWaehlen and its
    // leave check.
    m_grid->setCurrentCell(row, row < 0 ? -1 : 0);
    m_loading = false;
    ZeigeErgebnis();
}

void TSchauErgPage::ZeigeErgebnis()
{
    m_loading = true;
    QStringList ratings;
    try {
        // The rating codes offered depend on the class and the show's start date; on an error the
        // box stays empty.
        ratings = m_form.meldStore().Bewertungen(m_klasseAktuell, m_form.aktuelleSchau().start);
    } catch (const DbError& e) {
        fail(e);
    }
    m_note->clear();
    m_note->addItems(ratings);
    if (m_row < 0) {
        m_hund->clear();
        m_note->setCurrentIndex(-1);
        m_platz->clear();
        m_memo->clear();
        m_suchKatNr->clear();
    } else {
        const MeldeZeile& z = m_rows.at(m_row);
        // The search field shows the catalog number of the dog on screen, so Enter there finds the
        // same dog again.
        m_suchKatNr->setText(QString::number(z.m.katNr));
        m_hund->setText(z.hundName);
        // Index 0 is taken only for an empty stored code. Otherwise the search starts at entry 1
        // and the first entry beginning with the stored code wins; with none found the index stays
        // -1.
        int index = z.m.note.isEmpty() ? 0 : -1;
        for (int i = 1; i < m_note->count() && index < 0; ++i)
            if (m_note->itemText(i).startsWith(z.m.note))
                index = i;
        m_note->setCurrentIndex(index);
        // A stored code the class no longer offers stays visible rather than vanish on the next save.
        if (index < 0)
            m_note->setEditText(z.m.note);
        // Unlike the grid, a placing of 0 is shown here as "0".
        m_platz->setText(QString::number(z.m.platz));
        m_memo->setText(z.m.memo);
    }
    m_loading = false;
    renew();
}

void TSchauErgPage::KlasseGewaehlt()
{
    // Choosing the class already shown does nothing.
    if (m_klasse->currentText() == m_klasseAktuell)
        return;
    // The check keeps this page (true); it fails only when the user chose to save and the save was
    // refused.
    if (!CheckErgebnisse(true)) {
        // The dog being typed stays: back to its class.
        m_loading = true;
        // The restore runs under m_loading, so it does not come back here.
        m_klasse->setCurrentIndex(m_klasse->findText(m_klasseAktuell));
        m_loading = false;
        return;
    }
    // With no registration to locate, ladeKlasse shows the first dog of the new class.
    ladeKlasse(0);
}

bool TSchauErgPage::ZeileWaehlen(int row)
{
    // A result typed but not saved is not lost by a click on another dog.
    if (!CheckErgebnisse(true)) {
        m_loading = true;
        // The grid has already moved to the clicked row; it is set back to the dog being typed.
        m_grid->setCurrentCell(m_row, 0);
        m_loading = false;
        return false;
    }
    m_loading = true;
    // The column is set to 0 so every selection starts in the catalog number column.
    m_grid->setCurrentCell(row, 0);
    m_loading = false;
    // A row outside the list gives -1, for which ZeigeErgebnis clears the fields.
    m_row = row >= 0 && row < m_rows.size() ? row : -1;
    ZeigeErgebnis();
    return true;
}

void TSchauErgPage::KatNrSuchen()
{
    // toInt gives 0 for text that does not parse, and 0 or less is ignored.
    const int nr = m_suchKatNr->text().trimmed().toInt();
    if (nr <= 0)
        return;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).m.katNr != nr)
            continue;
        // The focus goes to the rating only when the leave check let the dog change.
        if (ZeileWaehlen(r))
            m_note->setFocus();
        return;
    }
    Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Katalognummer nicht in Liste - evtl. eine andere Klasse wählen"));
    // "0" marks the failed search; the focus goes to the class box because the dog may be in
    // another class.
    m_suchKatNr->setText(QStringLiteral("0"));
    m_klasse->setFocus();
}

bool TSchauErgPage::SpeichernBtnClick()
{
    // Nothing shown counts as done, so NaechsterHund and CheckErgebnisse go on instead of
    // stopping.
    if (m_hund->text().isEmpty() || m_row < 0)
        return true;
    const int smid = m_rows.at(m_row).m.smid;
    SchauMeldStore::ErgebnisStatus status;
    try {
        // The store decides whether the values are taken; its status is read below and nothing is
        // written when it refuses.
        status = m_form.meldStore().SaveErgebnis(smid, m_form.iActiveVeranst, m_klasseAktuell, m_platz->text().trimmed().toInt(),
                                                 m_note->currentText(), m_memo->text());
    } catch (const DbError& e) {
        fail(e);
        return false;
    }
    // Another dog of the class already holds this rating and placing; the focus goes to the
    // placing to change it.
    if (status == SchauMeldStore::ErgebnisStatus::Clash) {
        Prompter::current().message(Prompter::Kind::Warning, kAchtung, QStringLiteral("Note und Platz muss in einer Schauklasse einmalig sein !"));
        m_platz->setFocus();
        return false;
    }
    if (status == SchauMeldStore::ErgebnisStatus::NotOffered || status == SchauMeldStore::ErgebnisStatus::NoRating) {
        // Lists the non-empty codes of the box, so the warning names what may be typed.
        QStringList offered;
        for (int i = 0; i < m_note->count(); ++i)
            if (!m_note->itemText(i).isEmpty())
                offered << m_note->itemText(i);
        const QString why = status == SchauMeldStore::ErgebnisStatus::NotOffered
                                ? QStringLiteral("Die Bewertung \"") + m_note->currentText().trimmed() + QStringLiteral("\" gibt es in der Klasse \"")
                                      + m_klasseAktuell + QStringLiteral("\" nicht.")
                                : QStringLiteral("Ein Platz ohne Bewertung kann nicht gespeichert werden.");
        Prompter::current().message(Prompter::Kind::Warning, kAchtung, why + QStringLiteral("\r\nMögliche Bewertungen: ") + offered.join(QStringLiteral(", ")));
        m_note->setFocus();
        return false;
    }
    Q_EMIT AppEvents::instance().announce(QStringLiteral("Änderung wurde gespeichert !"));
    // The overview is rebuilt standing on the saved dog; ladeKlasse then reloads the class from
    // the store and locates the dog, so the grid and the snapshot hold the stored values.
    m_form.iActiveMeldung = smid;
    m_form.SetUpMeldeList();
    ladeKlasse(smid);
    m_grid->setFocus();
    return true;
}

void TSchauErgPage::NaechsterHund()
{
    if (!SpeichernBtnClick())
        return;
    // No leave check is needed here: the save has just reloaded the class and renewed the
    // snapshot. m_row is the saved dog's row in the reloaded list, so m_row + 1 is the dog after
    // it.
    if (m_row + 1 < m_rows.size()) {
        m_loading = true;
        m_grid->setCurrentCell(m_row + 1, 0);
        m_loading = false;
        m_row = m_row + 1;
        ZeigeErgebnis();
        m_note->setFocus();
    } else {
        // The class is done: the next one is chosen.
        m_klasse->setFocus();
    }
}

bool TSchauErgPage::CheckErgebnisse(bool bKeepPage, const QString& sAusnahme)
{
    // sAusnahme is accepted but not used.
    Q_UNUSED(sAusnahme);
    // bSaved is set after every passed check and cleared by renew, so values already checked are
    // not asked about twice.
    if (!bSaved && changed()) {
        if (Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Werte wurden verändert !"), QStringLiteral("Änderungen speichern ?"))) {
            if (!SpeichernBtnClick())
                return false;
        } else {
            // "No" discards the typed values by showing the stored ones of the same dog again.
            ZeigeErgebnis();
        }
    }
    bSaved = true;
    if (!bKeepPage) {
        // Leaving the page: the show list is reloaded, the overview shown and the focus put on its
        // registrations grid.
        m_form.ResetVeranst(true, false);
        m_form.meldeGrid()->setFocus();
    }
    return true;
}

void TSchauErgPage::FertigBtnClick()
{
    // The result is ignored; when the check fails, the page stays as it is.
    CheckErgebnisse(false);
}
