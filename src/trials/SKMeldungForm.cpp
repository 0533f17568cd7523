#include "trials/SKMeldungForm.h"

#include "data/DbConnection.h"
#include "data/SqlGridModel.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AddressServices.h"
#include "platform/NumberInput.h"
#include "platform/Prompter.h"
#include "platform/widgets/DateEdit.h"
#include "trials/MeldungStore.h"
#include "trials/PruefForm.h"
#include "trials/TrialWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* readOnly(QWidget* parent, const QString& name)
{
    return TrialLineEdit(parent, name, 0, true);
}

// Fees with two decimals, dates in German order.
class SkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (value.typeId() == QMetaType::Double)
            return QLocale(QLocale::German).toString(value.toDouble(), 'f', 2);
        return value.toString();
    }
};

} // namespace

TSKMeldungForm::TSKMeldungForm(TdbForm& db, TPruefForm& pruef, QWidget* parent) : QDialog(parent), m_db(db), m_pruef(pruef)
{
    setObjectName(QStringLiteral("SKMeldungForm"));
    setWindowTitle(QStringLiteral("Sachkundetest"));
    resize(760, 600);
    m_heading = new QLabel(this);
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_heading->setFont(f);

    auto* top = new QGridLayout;
    m_veranst = readOnly(this, QStringLiteral("SKVeranst"));
    m_gebuehr = new QLineEdit(this);
    m_gebuehr->setObjectName(QStringLiteral("MeldGebuehr"));
    m_gebuehr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}([,.]\\d{0,2})?")), m_gebuehr));
    m_gebuehr->setMaximumWidth(90);
    m_bezahlt = new QCheckBox(QStringLiteral("be&zahlt"), this);
    m_bezahlt->setObjectName(QStringLiteral("Bezahlt"));
    m_anwesend = new QCheckBox(QStringLiteral("an&wesend"), this);
    m_anwesend->setObjectName(QStringLiteral("Anwesend"));
    m_eingDat = new TDateEdit(this);
    m_eingDat->setObjectName(QStringLiteral("EingDat"));
    auto* lv = new QLabel(QStringLiteral("Veranstaltung"), this);
    auto* lg = new QLabel(QStringLiteral("&Meldegebühr"), this);
    lg->setBuddy(m_gebuehr);
    auto* le = new QLabel(QStringLiteral("&Eingangsdatum"), this);
    le->setBuddy(m_eingDat);
    top->addWidget(lv, 0, 0);
    top->addWidget(m_veranst, 0, 1, 1, 4);
    top->addWidget(lg, 1, 0);
    top->addWidget(m_gebuehr, 1, 1);
    top->addWidget(m_bezahlt, 1, 2);
    top->addWidget(m_anwesend, 1, 3);
    top->addWidget(le, 2, 0);
    top->addWidget(m_eingDat, 2, 1);
    top->setColumnStretch(4, 1);

    m_grpHF = new QGroupBox(QStringLiteral("Hundeführer"), this);
    m_grpHF->setObjectName(QStringLiteral("GrpHundefuehrer"));
    auto* hg = new QGridLayout(m_grpHF);
    m_name = new QLineEdit(m_grpHF);
    m_name->setObjectName(QStringLiteral("SKName"));
    m_name->setMaxLength(60);
    OnEnter(m_name, [this] { SuchenBtnClick(true); });
    m_anschrift = readOnly(m_grpHF, QStringLiteral("SKAnschrift"));
    m_mtnr = readOnly(m_grpHF, QStringLiteral("SKMtNr"));
    m_og = readOnly(m_grpHF, QStringLiteral("SKOG"));
    m_jugendl = new QCheckBox(QStringLiteral("&Jugendlicher"), m_grpHF);
    m_jugendl->setObjectName(QStringLiteral("Jugendlicher"));
    auto* ln = new QLabel(QStringLiteral("&Name"), m_grpHF);
    ln->setBuddy(m_name);
    hg->addWidget(ln, 0, 0);
    hg->addWidget(m_name, 0, 1);
    auto* buttons = new QHBoxLayout;
    auto tool = [&](const QString& name, const QString& text, const QString& tip, std::function<void()> action) {
        auto* b = new QToolButton(m_grpHF);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QToolButton::clicked, this, std::move(action));
        buttons->addWidget(b);
        m_hfButtons << b;
    };
    tool(QStringLiteral("SKSuchenBtn"), QStringLiteral("Suchen…"), QStringLiteral("In Liste suchen"), [this] { SuchenBtnClick(false); });
    tool(QStringLiteral("SKLeerenBtn"), QStringLiteral("Leeren"), QStringLiteral("löschen"), [this] { LeerenBtnClick(); });
    tool(QStringLiteral("SKAdrNeuBtn"), QStringLiteral("Neu…"), QStringLiteral("Adresse neu anlegen"), [this] { AdresseNeuBtnClick(); });
    tool(QStringLiteral("SKAdrBearbBtn"), QStringLiteral("Bearbeiten…"), QStringLiteral("Adresse bearbeiten"),
         [this] { AdresseBearbeitenBtnClick(); });
    hg->addLayout(buttons, 0, 2);
    hg->addWidget(new QLabel(QStringLiteral("Anschrift"), m_grpHF), 1, 0);
    hg->addWidget(m_anschrift, 1, 1, 1, 2);
    hg->addWidget(new QLabel(QStringLiteral("Mitgl.-Nr"), m_grpHF), 2, 0);
    auto* last = new QHBoxLayout;
    last->addWidget(m_mtnr);
    last->addWidget(new QLabel(QStringLiteral("Ortsgruppe"), m_grpHF));
    last->addWidget(m_og, 2);
    hg->addLayout(last, 2, 1, 1, 2);
    hg->addWidget(m_jugendl, 3, 1);
    hg->setColumnStretch(1, 1);

    m_grpBestanden = new QGroupBox(QStringLiteral("SK bestanden"), this);
    m_grpBestanden->setObjectName(QStringLiteral("GrpSKBestanden"));
    auto* bl = new QHBoxLayout(m_grpBestanden);
    m_ja = new QRadioButton(QStringLiteral("J&a"), m_grpBestanden);
    m_ja->setObjectName(QStringLiteral("SKJa"));
    m_nein = new QRadioButton(QStringLiteral("Ne&in"), m_grpBestanden);
    m_nein->setObjectName(QStringLiteral("SKNein"));
    // No choice must be possible: "open".
    auto* group = new QButtonGroup(m_grpBestanden);
    group->setExclusive(false);
    group->addButton(m_ja);
    group->addButton(m_nein);
    connect(m_ja, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_nein->setChecked(false);
    });
    connect(m_nein, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_ja->setChecked(false);
    });
    bl->addWidget(m_ja);
    bl->addWidget(m_nein);
    bl->addStretch();

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("SKMeldGrid"));
    m_model = new SqlGridModel(db, QStringLiteral("VerSachkundeQu"), this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new SkDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) { ChooseRow(i.row()); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ChooseRow(i.row()); });
    // The arrow keys move the list's row; the entry follows when the key is released.
    m_grid->installEventFilter(this);

    auto* row = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_neu = button(QStringLiteral("SKNeuBtn"), QStringLiteral("Ne&u erfassen"));
    connect(m_neu, &QPushButton::clicked, this, &TSKMeldungForm::NeuErfassenBtnClick);
    m_loeschen = button(QStringLiteral("SKLoeschenBtn"), QStringLiteral("&Löschen"));
    connect(m_loeschen, &QPushButton::clicked, this, &TSKMeldungForm::LoeschenBtnClick);
    auto* save = button(QStringLiteral("SKSpeichernBtn"), QStringLiteral("&Speichern"));
    connect(save, &QPushButton::clicked, this, [this] { bMeldung ? SaveSKMeldung() : SaveSKErgebnis(); });
    row->addStretch();
    m_bwListe = button(QStringLiteral("SKBWListeBtn"), QStringLiteral("&Bewertungsliste"));
    m_meldeListe = button(QStringLiteral("SKMeldeListeBtn"), QStringLiteral("Mel&deliste"));
    for (QPushButton* b : {m_bwListe, m_meldeListe}) {
        const bool bw = b == m_bwListe;
        connect(b, &QPushButton::clicked, this, [this, bw] {
            if (iVeranId == 0) {
                Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                            QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen"));
                return;
            }
            if (m_model->rowCount() == 0) {
                Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                            QStringLiteral("Erst in der aktuellen Prüfung eine Meldung anlegen"));
                return;
            }
            Q_EMIT listRequested(bw, iVeranId);
        });
    }
    auto* fertig = button(QStringLiteral("SKFertigBtn"), QStringLiteral("&Fertig"));
    connect(fertig, &QPushButton::clicked, this, &QDialog::accept);

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_heading);
    l->addLayout(top);
    l->addWidget(m_grpHF);
    l->addWidget(m_grpBestanden);
    l->addWidget(m_grid, 1);
    l->addLayout(row);
}

void TSKMeldungForm::showError(const QString& text)
{
    Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), text);
}

void TSKMeldungForm::showEvent(QShowEvent* event)
{
    if (iVeranId)
        SetUpSKList();
    applyMode();
    FillSKFlds();
    QDialog::showEvent(event);
}

bool TSKMeldungForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a key pressed in the list chooses: the release of the Tab that brought the
        // focus here, or of a mnemonic's letter after a save put it here, must not replace
        // what the fields show.
        const int k = key->key();
        const bool modifier = k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_AltGr || k == Qt::Key_Meta;
        if (event->type() == QEvent::KeyPress)
            m_gridKey = modifier ? 0 : k;
        else if (!key->isAutoRepeat() && key->key() == m_gridKey) {
            m_gridKey = 0;
            ChooseRow(m_grid->currentIndex().row());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSKMeldungForm::applyMode()
{
    m_veranst->setText(m_pruef.sVeranst);
    m_heading->setText(bMeldung ? QStringLiteral("Sachkundenachweis - Theorie / Meldungen")
                                : QStringLiteral("Sachkundenachweis - Theorie / Ergebnisse"));
    m_grpBestanden->setVisible(!bMeldung);
    // The results save stores the result only: what it would not store cannot be typed.
    for (QWidget* w : {static_cast<QWidget*>(m_gebuehr), static_cast<QWidget*>(m_bezahlt), static_cast<QWidget*>(m_anwesend),
                       static_cast<QWidget*>(m_eingDat), static_cast<QWidget*>(m_jugendl)})
        w->setEnabled(bMeldung);
    m_bwListe->setVisible(!bMeldung);
    m_meldeListe->setVisible(bMeldung);
    for (QWidget* b : m_hfButtons)
        b->setVisible(bMeldung);
    m_neu->setVisible(bMeldung);
    m_loeschen->setVisible(bMeldung);
}

void TSKMeldungForm::SetUpSKList(int key)
{
    try {
        m_model->setStatement(SachkundeListStatement(iVeranId));
        m_model->setSortColumn(GridSort{QStringLiteral("m.SKID"), false});
        m_model->open();
        while (m_model->canFetchMore())
            m_model->fetchMore();
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    const QStringList titles = {QStringLiteral("Teilnehmer/in"), QStringLiteral("Eingang"),  QStringLiteral("Gebühr"),
                                QStringLiteral("Bezahlt"),       QStringLiteral("Anwesend"), QStringLiteral("Jugend"),
                                QStringLiteral("Bestanden")};
    const int widths[] = {200, 80, 70, 65, 80, 65, 85};
    for (int c = 0; c < m_model->columnCount(); ++c) {
        m_grid->setColumnHidden(c, c >= titles.size());
        if (c < titles.size()) {
            m_model->setHeaderData(c, Qt::Horizontal, titles[c]);
            m_grid->setColumnWidth(c, widths[c]);
        }
    }
    if (key == 0) {
        iActiveSKMeldung = m_model->rowCount() ? m_model->value(0, QStringLiteral("SKID")).toInt() : 0;
        iHFuehrID = m_model->rowCount() ? m_model->value(0, QStringLiteral("HFUEHRID")).toInt() : 0;
    }
    selectActive();
}

void TSKMeldungForm::selectActive()
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->value(r, QStringLiteral("SKID")).toInt() == iActiveSKMeldung) {
            m_grid->selectRow(r);
            return;
        }
}

void TSKMeldungForm::ChooseRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!m_model->value(row, QStringLiteral("HFUEHRID")).isNull())
        iHFuehrID = m_model->value(row, QStringLiteral("HFUEHRID")).toInt();
    iActiveSKMeldung = m_model->value(row, QStringLiteral("SKID")).toInt();
    FillSKFlds();
}

void TSKMeldungForm::FillSKFlds()
{
    if (iActiveSKMeldung > 0) {
        try {
            const SachkundeRecord r = LoadSachkunde(m_db.db1(), iActiveSKMeldung);
            m_gebuehr->setText(r.meldgeb == 0 ? QString() : QLocale(QLocale::German).toString(r.meldgeb, 'f', 2));
            m_bezahlt->setChecked(r.bezahlt);
            m_anwesend->setChecked(r.anwesend);
            m_eingDat->setValue(r.eingdat);
            m_jugendl->setChecked(r.jugendl);
            m_ja->setChecked(!bMeldung && r.bestand == 2);
            m_nein->setChecked(!bMeldung && r.bestand == 1);
        } catch (const DbError& e) {
            showError(e.message());
        }
    }
    ShowSKHandler();
}

bool TSKMeldungForm::ShowSKHandler()
{
    if (iHFuehrID == 0) {
        m_grpHF->setEnabled(false);
        return false;
    }
    m_grpHF->setEnabled(true);
    try {
        const AdrDaten a = GetADRDaten(m_db.db1(), iHFuehrID);
        m_name->setText(a.name);
        m_anschrift->setText(a.anschrift);
        m_og->setText(a.ogName);
        m_mtnr->setText(a.mitgliedsNr);
        iHundeFuehrerOG = a.ogName.isEmpty() ? 0 : SearchOGbyOGName(m_db.db1(), a.ogName);
    } catch (const DbError& e) {
        showError(e.message());
    }
    m_name->setReadOnly(true);
    m_name->setFrame(false);
    return true;
}

void TSKMeldungForm::SuchenBtnClick(bool byEnter)
{
    const TPruefForm::SearchResult found = m_pruef.SearchName(false, false, m_name->text());
    if (found.key == 0) {
        if (byEnter && iHFuehrID == 0)
            LeerenBtnClick();
        return;
    }
    iHFuehrID = found.key;
    ShowSKHandler();
}

void TSKMeldungForm::LeerenBtnClick()
{
    m_grpHF->setEnabled(true);
    for (QLineEdit* e : {m_name, m_anschrift, m_mtnr, m_og})
        e->clear();
    m_jugendl->setChecked(false);
    m_name->setReadOnly(false);
    m_name->setFrame(true);
    iHFuehrID = 0;
    m_name->setFocus();
}

void TSKMeldungForm::AdresseNeuBtnClick()
{
    AdrDaten a;
    const int key = GetNewAdr(m_db, this, a);
    if (key <= 0)
        return;
    iHFuehrID = key;
    ShowSKHandler();
}

void TSKMeldungForm::AdresseBearbeitenBtnClick()
{
    if (iHFuehrID < 1)
        return;
    if (EditAdrFromOther(m_db, this, iHFuehrID) == AdrEditResult::Saved)
        ShowSKHandler();
}

void TSKMeldungForm::NeuErfassenBtnClick()
{
    iHundeFuehrerOG = 0;
    iActiveSKMeldung = -1;
    LeerenBtnClick();
}

void TSKMeldungForm::SaveSKMeldung()
{
    SachkundeRecord r;
    r.key = iActiveSKMeldung;
    r.veranst = iVeranId;
    r.hfuehr = iHFuehrID;
    r.hfuehrOG = iHundeFuehrerOG;
    r.eingdat = m_eingDat->value();
    if (!CheckNumberInput(m_gebuehr->text())) {
        m_gebuehr->setFocus();
        return;
    }
    r.meldgeb = ParseNumberInput(m_gebuehr->text()).value;
    r.bezahlt = m_bezahlt->isChecked();
    r.anwesend = m_anwesend->isChecked();
    r.jugendl = m_jugendl->isChecked();
    if (r.hfuehr == 0) {
        // Nobody to register: the entry would list no one.
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"),
                                    QStringLiteral("Bitte einen Hundeführer aus der Liste auswählen"));
        m_name->setFocus();
        return;
    }
    try {
        const int key = SaveSachkunde(m_db.db1(), Prompter::current(), r);
        if (key > 0) {
            iActiveSKMeldung = key;
            bSaved = true;
        }
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    showAgain(iActiveSKMeldung);
}

void TSKMeldungForm::showAgain(int key)
{
    SetUpSKList(key);
    m_grid->setFocus();
    FillSKFlds();
}

void TSKMeldungForm::SaveSKErgebnis()
{
    if (iActiveSKMeldung <= 0)
        return;
    try {
        SaveSachkundeErgebnis(m_db.db1(), iActiveSKMeldung, iHFuehrID, iVeranId, m_ja->isChecked() ? 2 : m_nein->isChecked() ? 1 : 0);
        bSaved = true;
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    showAgain(iActiveSKMeldung);
}

void TSKMeldungForm::LoeschenBtnClick()
{
    if (iActiveSKMeldung <= 0)
        return;
    try {
        DeleteSachkunde(m_db.db1(), iActiveSKMeldung);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    showAgain(0);
}
