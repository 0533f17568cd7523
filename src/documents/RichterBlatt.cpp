/*
 * A dialog where the user picks a level or class, a judge and registrations, then previews, prints
 * or saves to PDF the documents that TRichterBlattFill fills. Open decides which of the two grids
 * is shown, adds the judge buttons and fills the level box. Each level change refills the shown
 * grid through fillGrid. PreviewOrPrint hands the marked registration ids and the chosen judge to
 * the fill object, then passes that object to TPrintForm. MGrid always points at the visible grid,
 * and every cell keeps its registration id under Qt::UserRole. SavePdf reuses PreviewOrPrint with
 * the form's preview callback swapped for a PDF writer.
 */
#include "documents/RichterBlatt.h"

#include "documents/lists/DocumentBatch.h"
#include "platform/Prompter.h"
#include "documents/PrintPreview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// The buttons get ids from 1 up, so item i of the question is answered as i + 1 and the first item
// is checked beforehand.
TSchH3_Dlg::TSchH3_Dlg(const RbSectionQuestion& q, QWidget* parent)
    : QDialog(parent)
    , m_group(new QButtonGroup(this))
{
    setWindowTitle(q.title);
    auto* box = new QGroupBox(q.caption, this);
    auto* inner = new QVBoxLayout(box);
    for (int i = 0; i < q.items.size(); ++i) {
        auto* r = new QRadioButton(q.items.at(i), box);
        inner->addWidget(r);
        m_group->addButton(r, i + 1);
    }
    if (auto* first = m_group->button(1))
        first->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addWidget(ok, 0, Qt::AlignRight);
}

// checkedId() is -1 when no button is checked (for example, a question without items), so the
// answer then falls back to 1, the first choice.
int TSchH3_Dlg::choice() const
{
    return m_group->checkedId() > 0 ? m_group->checkedId() : 1;
}

namespace {

// Cells cannot be edited and selection takes whole rows; extended selection lets several
// registrations be marked for one print run.
QTableWidget* makeGrid(const QStringList& headers, QWidget* parent)
{
    auto* g = new QTableWidget(0, headers.size(), parent);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

// Both grids are built here, but only one stays visible after Open. Until Open chooses, MGrid
// points at MeldGrid.
TRichterBlattFrm::TRichterBlattFrm(DbConnection& db, TPrintForm& form, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_form(form)
    , m_fill(std::make_unique<TRichterBlattFill>(db, form))
{
    resize(820, 520);
    auto* top = new QHBoxLayout;
    m_levelLabel = new QLabel(QStringLiteral("&Prf.-Stufe"), this);
    MeldPrStCB = new QComboBox(this);
    MeldPrStCB->setMinimumWidth(180);
    m_levelLabel->setBuddy(MeldPrStCB);
    top->addWidget(m_levelLabel);
    top->addWidget(MeldPrStCB);
    top->addStretch();

    RichterRG = new QGroupBox(QStringLiteral("Richter auswählen"), this);
    m_judgeLayout = new QVBoxLayout(RichterRG);
    m_judges = new QButtonGroup(this);

    MeldGrid = makeGrid({QStringLiteral("Kat. Nr."), QStringLiteral("Los Nr."), QStringLiteral("Hund"), QStringLiteral("Hundeführer"),
                         QStringLiteral("Prf. Ziel"), QStringLiteral("anwesend")},
                        this);
    MeldGrid2 = makeGrid({QStringLiteral("Kat. Nr."), QStringLiteral("Hund"), QStringLiteral("Hundeführer"), QStringLiteral("Klasse"),
                          QStringLiteral("anwesend")},
                         this);
    MGrid = MeldGrid;

    VorschauBtn = new QPushButton(QStringLiteral("&Vorschau"), this);
    PdfBtn = new QPushButton(QStringLiteral("Als PD&F speichern"), this);
    PdfBtn->setObjectName(QStringLiteral("PdfBtn"));
    DruckenBtn = new QPushButton(QStringLiteral("&Drucken"), this);
    AbbruchBtn = new QPushButton(QStringLiteral("Abbruch"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(VorschauBtn);
    buttons->addWidget(PdfBtn);
    buttons->addWidget(DruckenBtn);
    buttons->addWidget(AbbruchBtn);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(RichterRG);
    lay->addWidget(MeldGrid, 1);
    lay->addWidget(MeldGrid2, 1);
    lay->addLayout(buttons);

    // Open blocks this signal while it fills the box and then calls MeldPrStCBChange itself, so
    // the grid is filled once.
    connect(MeldPrStCB, &QComboBox::currentIndexChanged, this, [this] { MeldPrStCBChange(); });
    connect(VorschauBtn, &QPushButton::clicked, this, [this] { PreviewOrPrint(false); });
    connect(DruckenBtn, &QPushButton::clicked, this, [this] { PreviewOrPrint(true); });
    connect(PdfBtn, &QPushButton::clicked, this, &TRichterBlattFrm::SavePdf);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QTableWidget* g : {MeldGrid, MeldGrid2})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { PreviewOrPrint(false); });

    // The default question is a modal TSchH3_Dlg whose checked choice becomes the answer.
    askSection = [this](const RbSectionQuestion& q) {
        TSchH3_Dlg dlg(q, this);
        dlg.exec();
        return dlg.choice();
    };
    // The fill object reads askSection only when it asks, so a replacement set after construction
    // still applies. With askSection empty, the answer is 1.
    m_fill->askSection = [this](const RbSectionQuestion& q) { return askSection ? askSection(q) : 1; };
    m_fill->message = [](const QString& caption, const QString& text) { Prompter::current().message(Prompter::Kind::Warning, caption, text); };
}

TRichterBlattFrm::~TRichterBlattFrm() = default;

bool TRichterBlattFrm::Open(int iVeranst, int iSelRec)
{
    TRichterBlattFill& f = *m_fill;
    f.iVeranst = iVeranst;
    const bool show = f.isShowDocument();
    // The show documents use the grid without the lot-number column, and the label becomes
    // "Klasse".
    MGrid = show ? MeldGrid2 : MeldGrid;
    MeldGrid->setVisible(!show);
    MeldGrid2->setVisible(show);
    setWindowTitle(f.caption());
    m_levelLabel->setText(show ? QStringLiteral("&Klasse") : QStringLiteral("&Prf.-Stufe"));

    // Judges only for the sheets a judge signs.
    const bool judges = !(f.bMeldeSchein || show);
    RichterRG->setVisible(judges);
    if (judges) {
        const QStringList names = f.Judges();
        // Open gives up before the level box is filled, and the caller then does not show the
        // dialog.
        if (names.isEmpty()) {
            Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                        QStringLiteral("Achtung - es wurden noch keine Richter festgelegt"));
            return false;
        }
        for (int i = 0; i < names.size(); ++i) {
            auto* r = new QRadioButton(names.at(i), RichterRG);
            m_judgeLayout->addWidget(r);
            m_judges->addButton(r, i);
            r->setChecked(i == 0);
        }
    }

    // The level (class) of the calling window's registration comes first selected.
    const QStringList levels = f.LevelList();
    QString current;
    // The first level other than "Alles" whose rows hold iSelRec is preselected. For example, with
    // levels {"Alles", "VJP"} and the registration in both, "VJP" wins.
    if (iSelRec > 0) {
        for (const QString& l : levels)
            for (const TRichterBlattFill::GridRow& r : f.GridRows(l))
                if (r.id == iSelRec && current.isEmpty() && l != QLatin1String("Alles"))
                    current = l;
    }
    {
        const QSignalBlocker block(MeldPrStCB);
        MeldPrStCB->clear();
        MeldPrStCB->addItems(levels);
        // A level that was not found leaves index 0, the first level of the list.
        MeldPrStCB->setCurrentIndex(current.isEmpty() ? 0 : levels.indexOf(current));
    }
    // Called directly because the box's signal was blocked above.
    MeldPrStCBChange();
    // The registration of the calling window becomes the grid's current row when it is among the
    // rows of the chosen level.
    for (int row = 0; row < MGrid->rowCount(); ++row)
        if (MGrid->item(row, 0)->data(Qt::UserRole).toInt() == iSelRec)
            MGrid->setCurrentCell(row, 0);
    return true;
}

void TRichterBlattFrm::MeldPrStCBChange()
{
    m_fill->sLevel = MeldPrStCB->currentText();
    fillGrid();
}

void TRichterBlattFrm::fillGrid()
{
    // The visible grid decides the column layout: MeldGrid2 has no "Los Nr." column.
    const bool show = MGrid == MeldGrid2;
    const auto rows = m_fill->GridRows(m_fill->sLevel);
    MGrid->clearSelection();
    MGrid->setRowCount(int(rows.size()));
    // setRowCount replaces the whole content, and every cell of a row carries the row's id, so any
    // column can give the key.
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows.at(i);
        const QStringList cells = show ? QStringList{QString::number(r.katNr), r.hund, r.hfuehrer, r.stufe, r.anwes}
                                       : QStringList{QString::number(r.katNr), QString::number(r.losNr), r.hund, r.hfuehrer, r.stufe, r.anwes};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setData(Qt::UserRole, r.id);
            MGrid->setItem(i, c, item);
        }
    }
    MGrid->resizeColumnsToContents();
}

// The keys follow the order of the grid from top to bottom, not the order in which the rows were
// selected.
QList<int> TRichterBlattFrm::selectedKeys() const
{
    QList<int> rows;
    for (const QModelIndex& i : MGrid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QList<int> out;
    for (int row : rows)
        out << MGrid->item(row, 0)->data(Qt::UserRole).toInt();
    return out;
}

bool TRichterBlattFrm::GetActRec(int iNr)
{
    // iNr 0 means the grid's current row, and false comes back when there is none.
    if (iNr == 0) {
        const int row = MGrid->currentRow();
        if (row < 0)
            return false;
        iNr = MGrid->item(row, 0)->data(Qt::UserRole).toInt();
    }
    return m_fill->GetActRec(iNr);
}

bool TRichterBlattFrm::PreviewOrPrint(bool onlyPrint)
{
    TRichterBlattFill& f = *m_fill;
    f.marked = selectedKeys();
    // With nothing marked, the current row is used, or row 0 when there is no current row. An
    // empty grid leaves the list empty and leads to the error below.
    if (f.marked.isEmpty() && MGrid->rowCount() > 0)
        f.marked << MGrid->item(std::max(0, MGrid->currentRow()), 0)->data(Qt::UserRole).toInt();
    iAnzRichtBlTeiln = int(f.marked.size());
    m_form.SetAddPages(0);
    m_form.SetAddFooter(QString());
    if (auto* judge = m_judges->checkedButton()) {
        QString s = judge->text();
        // A judge's text is cut before "LG:" and to 27 characters. For example, "Name Vorname LG:
        // 3" becomes "Name Vorname". Without a checked judge button, sRichter keeps its earlier
        // value.
        const int lg = s.indexOf(QLatin1String("LG:"));
        if (lg >= 0)
            s = s.left(lg).left(27).trimmed();
        f.sRichter = s;
    }
    // Short-circuit order: the first marked registration is made current before the form is filled
    // for it.
    const bool ok = !f.marked.isEmpty() && f.GetActRec(f.marked.first()) && f.FillForm(true);
    if (!ok) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Fehler"),
                                    QStringLiteral("Formular für die Prüfungsstufe - ") + f.sLevel + QStringLiteral(" - nicht vorhanden!"));
        return false;
    }
    // The endurance-test levels printed their list already; only their certificates and
    // registration forms go on.
    if (TRichterBlattFill::isEnduranceLevel(f.sLevel.trimmed()) && f.bRichterBlatt)
        return true;
    // The form sees the fill object only for the duration of this one preview or print call.
    m_form.markedDocs = &f;
    const bool shown = m_form.FormularPreView(false, false, onlyPrint, 0, QString());
    m_form.markedDocs = nullptr;
    // After printing, the marks are dropped so the next run does not repeat them by accident.
    if (onlyPrint)
        MGrid->clearSelection();
    return shown;
}

bool TRichterBlattFrm::SavePdf()
{
    // A file of one dog where none was marked would pass for the set of the whole list.
    const bool noneMarked = MGrid->selectionModel()->selectedRows().isEmpty();
    if (noneMarked) {
        // An empty grid has nothing to save, so the PDF is skipped.
        if (MGrid->rowCount() == 0)
            return false;
        // A single row is saved without asking. With several rows, the user must confirm saving
        // all of them.
        if (MGrid->rowCount() > 1
            && !Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Als PDF speichern"),
                                             QStringLiteral("Es ist kein Hund markiert. Sollen die Unterlagen aller ") + QString::number(MGrid->rowCount())
                                                 + QStringLiteral(" Hunde der Liste in eine PDF-Datei gespeichert werden ?"))) {
            MGrid->setFocus();
            return false;
        }
        // Selecting every row makes selectedKeys return all the ids for PreviewOrPrint.
        MGrid->selectAll();
    }
    // The old callback is kept and put back after the call, also when PreviewOrPrint returns
    // early. While swapped, the callback writes the built text to a PDF named after caption and
    // level instead of showing it.
    const auto previous = m_form.showPreview;
    m_form.showPreview = [this](TPrintForm& f, bool) {
        const QString name = BatchFileName(m_fill->caption() + QLatin1Char('_') + m_fill->sLevel);
        SaveDocumentAsPdf(this, f.TX, f.settings(), name, m_fill->caption());
    };
    const bool built = PreviewOrPrint(false);
    m_form.showPreview = previous;
    // Only a selection made by selectAll above is cleared; marks the user set stay.
    if (noneMarked)
        MGrid->clearSelection();
    return built;
}

void TRichterBlattFrm::done(int r)
{
    // Both grids lose their marks on closing so that a reopened dialog starts without them.
    MeldGrid->clearSelection();
    MeldGrid2->clearSelection();
    QDialog::done(r);
}
