/*
 * Shows the print form's document as a modal or modeless preview dialog, and lets the user print
 * it, change its margins, save it as a Word or PDF file, or write the results export. The dialog
 * owns a toolbar, a grey page area holding two TPageSurface widgets, and two scroll bars. Each
 * surface paints by calling back into paintSurface, which draws the current page, or the one after
 * it, straight from the document at a zoom from CalcPrintZoom. prepare has to run before the
 * dialog is shown, because it sets the page size in screen pixels that FormResize uses to lay out
 * the surfaces. Window geometry is kept separately for one-page and two-page mode and is written
 * to the settings when the dialog finishes.
 */
#include "documents/PrintPreview.h"

#include "documents/PageDlg.h"
#include "documents/PrintForm.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

const QString TfrmPrintPreview::kPrintErrorTitle = QStringLiteral("Velto Dokument");

namespace {

// Height of the toolbar strip. FormResize places the page area and the scroll bars directly below
// it.
constexpr int kToolbarHeight = 40;

// Reads a stored setting, or its default, as an integer. A value that does not parse as an integer
// gives 0.
int settingInt(const Settings& s, const char* name)
{
    return s.valueOrDefault(QString::fromLatin1(name)).toInt();
}

} // namespace

// Opaque painting is possible because paintSurface fills the whole surface rect before drawing
// anything, so Qt does not need to clear the background first.
TPageSurface::TPageSurface(TfrmPrintPreview* owner, int offset, QWidget* parent) : QWidget(parent), m_owner(owner), m_offset(offset)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void TPageSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_owner->paintSurface(this, m_offset, painter);
    // The zoom is computed from the document's default page size, not from the painted page's own
    // size. Anything below 10 is recorded as 0, matching the threshold below which paintSurface
    // draws nothing.
    m_lastZoom = m_owner->CalcPrintZoom(size()) >= 10 ? m_owner->CalcPrintZoom(size()) : 0;
}

void TPageSurface::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is in surface coordinates, which surfaceClicked turns into fractions of the
    // surface size. Releases of other mouse buttons are ignored.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_owner->surfaceClicked(this, event->position().toPoint());
}

TfrmPrintPreview::TfrmPrintPreview(TPrintForm& printForm, Settings& settings, QWidget* parent)
    : QDialog(parent), m_pf(printForm), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    // The width of 100 only holds until FormResize stretches the toolbar to the dialog's full
    // width.
    bar->setGeometry(0, 0, 100, kToolbarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    // Creates a toolbar button. autoDefault is off so that Enter does not trigger any of these
    // buttons. The minimum width is the caption's advance plus 16 pixels.
    auto button = [&](const QString& caption, const QString& hint, const char* name) {
        auto* b = new QPushButton(caption, bar);
        b->setToolTip(hint);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
        row->addWidget(b);
        return b;
    };
    btnPrint = button(QStringLiteral("&Drucken"), QStringLiteral("Drucken"), "btnPrint");
    PrSetupBtn = button(QStringLiteral("&Ränder"), QStringLiteral("Seitenränder"), "PrSetupBtn");
    btnPrevious = button(QStringLiteral("&<"), QStringLiteral("vorige Seite"), "btnPrevious");
    btnNext = button(QStringLiteral("&>"), QStringLiteral("nächste Seite"), "btnNext");
    btnPages = button(QStringLiteral("&Zwei Seiten"), QStringLiteral("1 / 2 Seitenvorschau"), "btnPages");
    cboZoom = new QComboBox(bar);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    // The item indices are the zoom modes used everywhere else: 0 fits the page, 1 is 3/4 of the
    // screen page size, 2 is the full screen page size.
    cboZoom->addItems({QStringLiteral("Ganze Seite"), QStringLiteral("75 %"), QStringLiteral("100 %")});
    cboZoom->setToolTip(QStringLiteral("Zoom"));
    row->addWidget(cboZoom);
    SaveBtn = button(QStringLiteral("&Speichern"), QStringLiteral("Dokument speichern"), "SaveBtn");
    SavePdfBtn = button(QStringLiteral("PD&F"), QStringLiteral("Als PDF speichern"), "SavePdfBtn");
    ExpBtn = button(QStringLiteral("&QZ-Export"), QStringLiteral("QZ-Export Datei erstellen (bitte als eMailanhang an QZ senden)."), "ExpBtn");
    btnCSVExport = button(QStringLiteral("&CSV"), QStringLiteral("CSV-Exportdatei erstellen"), "btnCSVExport");
    row->addStretch();
    btnClose = button(QStringLiteral("&OK"), QStringLiteral("Vorschau schließen"), "btnClose");
    // Never so narrow that the toolbar's captions are cut.
    setMinimumWidth(row->minimumSize().width());

    // The grey window colour of picMain shows around the pages. paintSurface also reuses it behind
    // pages whose shape differs from their surface.
    picMain = new QWidget(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setAutoFillBackground(true);
    QPalette pal = picMain->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    picMain->setPalette(pal);
    // Offset 0 paints the current page and offset 1 paints the page after it.
    picPage1 = new TPageSurface(this, 0, picMain);
    picPage1->setObjectName(QStringLiteral("picPage1"));
    picPage1->setToolTip(QStringLiteral("Zoomen mit Maustasten"));
    picPage2 = new TPageSurface(this, 1, picMain);
    picPage2->setObjectName(QStringLiteral("picPage2"));
    // The scroll bars are children of the dialog rather than of picMain, so they sit outside the
    // page area. They stay hidden until a zoom mode other than 0 is chosen.
    hScroll = new QScrollBar(Qt::Horizontal, this);
    vScroll = new QScrollBar(Qt::Vertical, this);
    hScroll->hide();
    vScroll->hide();

    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrintPreview::btnPrintClick);
    connect(PrSetupBtn, &QPushButton::clicked, this, &TfrmPrintPreview::PrSetupBtnClick);
    connect(btnPrevious, &QPushButton::clicked, this, &TfrmPrintPreview::btnPreviousClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPrintPreview::btnNextClick);
    connect(btnPages, &QPushButton::clicked, this, &TfrmPrintPreview::btnPagesClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TfrmPrintPreview::SaveBtnClick);
    connect(SavePdfBtn, &QPushButton::clicked, this, &TfrmPrintPreview::SavePdfBtnClick);
    connect(ExpBtn, &QPushButton::clicked, this, [this] { ExportClick(true); });
    connect(btnCSVExport, &QPushButton::clicked, this, [this] { ExportClick(false); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // activated fires only when the user picks an item. The setCurrentIndex calls made by this
    // code therefore never re-enter SetZoomMode.
    connect(cboZoom, &QComboBox::activated, this, [this](int index) { SetZoomMode(index); });
    // Scrolling never moves widgets directly. It re-runs the layout, which places picPage1 at 8
    // minus the scroll bar's value.
    connect(hScroll, &QScrollBar::valueChanged, this, [this] { FormResize(); });
    connect(vScroll, &QScrollBar::valueChanged, this, [this] { FormResize(); });

    // The default print dialog limits the page range to 1 through the page count at the moment it
    // opens.
    printDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
        dialog.setMinMax(1, document().CurrentPages());
        return dialog.exec() == QDialog::Accepted;
    };
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

DocumentControl& TfrmPrintPreview::document() const
{
    return m_pf.TX;
}

void TfrmPrintPreview::prepare()
{
    // Falls back to 96 logical dots per inch when the dialog has no screen yet.
    const double ppi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    // Page sizes are in 1/1440 inch units. An 11906-unit width at 96 ppi gives 11906 × 96 / 1440 =
    // 793.7, which rounds to 794 pixels.
    lPageWidth = qRound(document().PageWidth() * ppi / 1440.0);
    lPageHeight = qRound(document().PageHeight() * ppi / 1440.0);
    // Each preparation starts on page 1, fitted, with a single page. For later shows, showEvent
    // restores the two-page choice from bSaveTwoPages.
    lCurPage = 1;
    iZoomMode = 0;
    cboZoom->setCurrentIndex(0);
    bTwoPages = false;
    document().setEditMode(2);
    // Besides being hidden, the second surface is moved far outside the page area so that it
    // cannot overlap picPage1.
    picPage2->move(-5000, -5000);
    picPage2->hide();
    hScroll->hide();
    vScroll->hide();
    hScroll->setValue(0);
    vScroll->setValue(0);
}

void TfrmPrintPreview::ShowPreview()
{
    // prepare has to come first, because UpdatePageInfo and FormResize depend on the page size and
    // mode it sets. exec then blocks, and its show runs showEvent.
    prepare();
    UpdatePageInfo();
    FormResize();
    exec();
}

void TfrmPrintPreview::openModeless()
{
    prepare();
    UpdatePageInfo();
    // The dialog is shown before the layout runs, so FormResize works with the geometry that
    // showEvent applied.
    show();
    FormResize();
}

void TfrmPrintPreview::PreparePrint()
{
    // Prepares the page size and mode without showing anything, so that printing can run without
    // the dialog being visible.
    prepare();
}

void TfrmPrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    document().setMousePointer(2);
    // On the first show, the stored form geometry seeds both mode slots. On later shows, the
    // last-used mode returns with its own geometry, and onScreen keeps either one within the
    // current screen.
    if (bFirst) {
        const QRect g(settingInt(m_settings, Settings::FormLeft), settingInt(m_settings, Settings::FormTop),
                      settingInt(m_settings, Settings::FormWidth), settingInt(m_settings, Settings::FormHeight));
        saveGeometry1 = g;
        saveGeometry2 = g;
        bSaveTwoPages = false;
        bFirst = false;
        setGeometry(onScreen(g));
    } else {
        bTwoPages = bSaveTwoPages;
        if (bTwoPages)
            picPage2->show();
        setGeometry(onScreen(bTwoPages ? saveGeometry2 : saveGeometry1));
    }
    btnPages->setText(bTwoPages ? QStringLiteral("&Eine Seite") : QStringLiteral("&Zwei Seiten"));
    UpdatePageInfo();
    FormResize();
}

// A stored place from a larger screen, or a width below the toolbar's, is brought within the
// screen the preview opens on.
QRect TfrmPrintPreview::onScreen(QRect g) const
{
    // The width is raised to the toolbar's minimum before the size is bounded. Bounding before
    // clamping keeps each clamp's upper limit at or above its lower one. For example, with a
    // screen 1920 wide, a width of 800 and left 1500, the window is clamped to left = min(1500,
    // 1920 − 800) = 1120.
    g.setWidth(std::max(g.width(), minimumWidth()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        g.setSize(g.size().boundedTo(avail.size()));
        g.moveLeft(std::clamp(g.left(), avail.left(), avail.right() + 1 - g.width()));
        g.moveTop(std::clamp(g.top(), avail.top(), avail.bottom() + 1 - g.height()));
    }
    return g;
}

void TfrmPrintPreview::UpdatePageInfo()
{
    const int n = document().CurrentPages();
    const bool zoomed = iZoomMode != 0;
    // In two-page mode the pair already shows lCurPage and lCurPage + 1. With 5 pages and lCurPage
    // 4, Next is disabled because 4 + 1 < 5 is false.
    btnNext->setEnabled((!bTwoPages || zoomed) ? lCurPage < n : lCurPage + 1 < n);
    btnPrevious->setEnabled(lCurPage > 1);
    // Two-page mode is offered only when fitted and when the document has more than one page.
    btnPages->setEnabled(!zoomed && n > 1);
    setWindowTitle(QStringLiteral("Druckvorschau - Seite %1 von %2").arg(lCurPage).arg(n));
}

void TfrmPrintPreview::btnNextClick()
{
    // No upper bound is checked here. The enabled state that UpdatePageInfo gives btnNext decides
    // when advancing is possible. Even in two-page mode, each click advances by one page.
    ++lCurPage;
    UpdatePageInfo();
    picPage1->update();
    picPage2->update();
}

void TfrmPrintPreview::btnPreviousClick()
{
    if (lCurPage > 1)
        --lCurPage;
    UpdatePageInfo();
    picPage1->update();
    picPage2->update();
}

void TfrmPrintPreview::btnPagesClick()
{
    // Switching layout always returns to fitted mode.
    iZoomMode = 0;
    cboZoom->setCurrentIndex(0);
    hScroll->hide();
    vScroll->hide();
    // The geometry is stored before the mode flips, so it lands in the slot of the mode being
    // left.
    storeGeometry();
    bTwoPages = !bTwoPages;
    // Remembered so that the next showEvent reopens in this mode.
    bSaveTwoPages = bTwoPages;
    picPage2->setVisible(bTwoPages);
    if (!bTwoPages)
        picPage2->move(-5000, -5000);
    UpdatePageInfo();
    if (bTwoPages) {
        // In two-page mode surfaceClicked ignores clicks, so the zoom cursor is shown only in
        // single-page mode.
        picPage1->setCursor(Qt::ArrowCursor);
        document().setMousePointer(1);
        btnPages->setText(QStringLiteral("&Eine Seite"));
    } else {
        picPage1->setCursor(Qt::SizeAllCursor);
        document().setMousePointer(2);
        btnPages->setText(QStringLiteral("&Zwei Seiten"));
    }
    // While the dialog is hidden, showEvent applies the saved geometry instead.
    if (isVisible())
        setGeometry(bTwoPages ? saveGeometry2 : saveGeometry1);
    FormResize();
}

void TfrmPrintPreview::storeGeometry()
{
    // Nothing is stored while hidden or before the first show, because geometry at those times
    // would overwrite the values showEvent loaded from the settings.
    if (!isVisible() || bFirst)
        return;
    (bTwoPages ? saveGeometry2 : saveGeometry1) = geometry();
}

void TfrmPrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every resize re-runs the layout, which also stores the geometry. A move only needs to store
    // it.
    FormResize();
}

void TfrmPrintPreview::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    storeGeometry();
}

void TfrmPrintPreview::FormResize()
{
    // Setting scroll bar ranges can change their values, and valueChanged calls FormResize again.
    // This flag stops that nested layout.
    if (m_layingOut)
        return;
    m_layingOut = true;
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("toolbar")))
        bar->setGeometry(0, 0, width(), kToolbarHeight);
    const bool scrolling = iZoomMode != 0;
    // Room for the scroll bars is reserved only in the zoom modes.
    const int sb = scrolling ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const QRect main(10, kToolbarHeight, std::max(0, width() - 10 - sb), std::max(0, height() - kToolbarHeight - sb));
    picMain->setGeometry(main);
    hScroll->setVisible(scrolling);
    vScroll->setVisible(scrolling);
    if (scrolling) {
        vScroll->setGeometry(width() - sb, kToolbarHeight, sb, std::max(0, main.height()));
        hScroll->setGeometry(10, height() - sb, std::max(0, main.width()), sb);
    }
    const int mw = main.width();
    const int mh = main.height();
    // Fitted single page, with an 800×600 area and a 794×1123 page: h = 582 and w = 582 × 794 /
    // 1123 = 411. Since 411 fits within 782, the page is centred horizontally at x = 194, y = 8. A
    // page too wide for the area is fitted to the width instead and centred vertically.
    if (iZoomMode == 0 && lPageWidth > 0 && lPageHeight > 0) {
        if (!bTwoPages) {
            int h = mh - 18;
            int w = h * lPageWidth / lPageHeight;
            if (w > mw - 18) {
                w = mw - 18;
                h = w * lPageHeight / lPageWidth;
                if (w > 0 && h > 0)
                    picPage1->setGeometry(8, (mh - h) / 2, w, h);
            } else if (w > 0 && h > 0) {
                picPage1->setGeometry((mw - w) / 2, 8, w, h);
            }
        } else {
            // Two pages, with an 800×600 area: w = 384 and h = 384 × 1123 / 794 = 543, which fits
            // within 576, so the pages sit at x = 8 and x = 402, y = 28. When the pages are too
            // tall, they are fitted to the height and the leftover width is split into three equal
            // gaps.
            int w = (mw - 32) / 2;
            int h = w * lPageHeight / lPageWidth;
            if (h > mh - 24) {
                h = mh - 24;
                w = h * lPageWidth / lPageHeight;
                const int gap = (mw - 2 * w) / 3;
                if (w > 0 && h > 0) {
                    picPage1->setGeometry(gap, 8, w, h);
                    picPage2->setGeometry(2 * gap + w, 8, w, h);
                }
            } else if (w > 0 && h > 0) {
                picPage1->setGeometry(8, (mh - h) / 2, w, h);
                picPage2->setGeometry(w + 18, (mh - h) / 2, w, h);
            }
        }
    } else if (iZoomMode != 0) {
        const int w = iZoomMode == 1 ? lPageWidth * 3 / 4 : lPageWidth;
        const int h = iZoomMode == 1 ? lPageHeight * 3 / 4 : lPageHeight;
        // For one axis, this sets the scroll range, which includes an 18-pixel margin, along with
        // the page step and the single step. It returns the surface's position. For a surface of
        // 794 in a view of 600: max = 212, page step = 157, single step = 42. The position is 8 −
        // value, so the surface runs from 8 down to −204. A surface that fits with 7 pixels to
        // spare is centred instead, and the bar is disabled.
        auto axis = [](QScrollBar* bar, int surface, int view) {
            const int max = std::max(0, surface - view + 18);
            bar->setMaximum(max);
            bar->setPageStep(max > 0 ? qRound(double(view) / (surface + 18) * max) : 0);
            bar->setSingleStep(std::max(1, qRound(max * 0.2)));
            const bool fits = surface + 7 < view;
            bar->setEnabled(!fits);
            return fits ? (view - surface) / 2 : 8 - bar->value();
        };
        const int x = axis(hScroll, w, mw);
        const int y = axis(vScroll, h, mh);
        picPage1->setGeometry(x, y, w, h);
        // Only picPage1 is shown when zoomed.
        picPage2->move(-5000, -5000);
    }
    storeGeometry();
    m_layingOut = false;
    picPage1->update();
    picPage2->update();
}

void TfrmPrintPreview::SetZoomMode(int mode)
{
    // Indices outside the combo box's three items are ignored.
    if (mode < 0 || mode > 2)
        return;
    iZoomMode = mode;
    // Keeps the combo box in step when the mode changes from a click on the page rather than from
    // the combo box itself.
    cboZoom->setCurrentIndex(mode);
    if (mode != 0) {
        picPage2->move(-5000, -5000);
        picPage2->hide();
    } else if (bTwoPages) {
        picPage2->show();
    }
    UpdatePageInfo();
    FormResize();
}

void TfrmPrintPreview::surfaceClicked(TPageSurface* surface, const QPoint& pos)
{
    // Click zoom applies only to the single page in single-page mode.
    if (surface != picPage1 || bTwoPages)
        return;
    const double rx = surface->width() > 0 ? double(pos.x()) / surface->width() : 0;
    const double ry = surface->height() > 0 ? double(pos.y()) / surface->height() : 0;
    if (iZoomMode == 0) {
        // SetZoomMode runs the layout first, so the scroll maxima already hold for 100 % when the
        // values are set. For example, a click 30 % across the page sets the horizontal value to
        // 0.3 × max. At 75 %, clicks do nothing.
        SetZoomMode(2);
        // The clicked point keeps its place in the page.
        hScroll->setValue(qRound(rx * hScroll->maximum()));
        vScroll->setValue(qRound(ry * vScroll->maximum()));
    } else if (iZoomMode == 2) {
        SetZoomMode(0);
    }
}

int TfrmPrintPreview::CalcPrintZoom(const QSize& surface, int page) const
{
    // The DPI of picPage1 is used for both surfaces.
    const double ppi = picPage1->logicalDpiX();
    const Docx::PageSetup setup = page > 0 ? document().pageSetupOf(page) : Docx::PageSetup();
    const double pageW = (page > 0 ? setup.width : document().PageWidth()) * ppi / 1440.0;
    const double pageH = (page > 0 ? setup.height : document().PageHeight()) * ppi / 1440.0;
    if (pageW <= 0 || pageH <= 0)
        return 0;
    // This is the zoom at which the page width fills the surface. For a 411×582 surface and a
    // 794×1123 page, the width gives 52 and the height gives 52, so the result is 52. Results
    // below 10 return early without the height check.
    const int z = qRound(surface.width() * 100.0 / pageW);
    if (z < 10)
        return z;
    return std::min(z, int(qRound(surface.height() * 100.0 / pageH)));
}

void TfrmPrintPreview::paintSurface(TPageSurface* surface, int offset, QPainter& painter)
{
    painter.fillRect(surface->rect(), Qt::white);
    DocumentControl& tx = document();
    const int page = lCurPage + offset;
    // The page number is capped at the page count, so a second surface past the end still gets a
    // zoom but is left white by the check below.
    const int zoom = CalcPrintZoom(surface->size(), std::min(page, tx.CurrentPages()));
    if (zoom < 10)
        return;
    if (page > tx.CurrentPages())
        return;
    // A page of another shape than the surface (a landscape section in a portrait document)
    // stands in its middle, on the background, so that its edges show.
    const Docx::PageSetup setup = tx.pageSetupOf(page);
    const double scale = surface->logicalDpiX() / 1440.0 * zoom / 100.0;
    const QSizeF pagePx(setup.width * scale, setup.height * scale);
    // The offset is clamped at 0, so a page larger than the surface is drawn from its top-left
    // corner.
    const QPointF at(std::max(0.0, (surface->width() - pagePx.width()) / 2), std::max(0.0, (surface->height() - pagePx.height()) / 2));
    painter.save();
    // Offsets of up to 2 pixels are treated as rounding error and are not framed.
    if (at.x() > 2 || at.y() > 2) {
        painter.fillRect(surface->rect(), picMain->palette().color(QPalette::Window));
        painter.fillRect(QRectF(at, pagePx), Qt::white);
        painter.translate(at);
    }
    tx.setPrintZoom(zoom);
    // The painter lives only for this paint event, so the document is handed it only for the
    // duration of this one call.
    tx.setPrintDevice(&painter);
    tx.PrintPage(page);
    tx.setPrintDevice(nullptr);
    painter.restore();
}

void TfrmPrintPreview::btnPrintClick()
{
    DocumentControl& tx = document();
    const int keptZoom = tx.PrintZoom();
    const int n = tx.CurrentPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // The printer's page takes the document's size in inches with zero margins, so document
    // coordinates map to the full sheet.
    printer.setPageSize(QPageSize(QSizeF(tx.PageWidth() / 1440.0, tx.PageHeight() / 1440.0), QPageSize::Inch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setCopyCount(1);
    printer.setFromTo(1, n);
    printer.setDocName(sFilename.isEmpty() ? QStringLiteral("Velto") : sFilename);
    // Without a dialog function, or when the dialog is cancelled, nothing is printed.
    if (!printDialog || !printDialog(printer))
        return;
    int from = printer.fromPage();
    int to = printer.toPage();
    // "All pages", or a range that was not set, prints the whole document.
    if (printer.printRange() == QPrinter::AllPages || from <= 0) {
        from = 1;
        to = n;
    }
    // The end of the range is clamped. For example, from 2 to 9 with 5 pages becomes 2 to 5, and
    // an end before the start becomes the start.
    to = std::min(std::max(to, from), n);
    // Printing runs at 100 %, and the zoom the preview used is restored whether or not printing
    // succeeded.
    tx.setPrintZoom(100);
    const bool ok = tx.printPages(&printer, from, to);
    tx.setPrintZoom(keptZoom);
    if (!ok)
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Fehler"), QStringLiteral("ERROR printing ") + kPrintErrorTitle);
}

void TfrmPrintPreview::PrSetupBtnClick()
{
    TfrmPageDlg dialog(m_pf, m_settings, this);
    dialog.exec();
    // The margins dialog can change the page size, so the screen page size is recomputed. The
    // current page and the mode are kept.
    const double ppi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    lPageWidth = qRound(document().PageWidth() * ppi / 1440.0);
    lPageHeight = qRound(document().PageHeight() * ppi / 1440.0);
    UpdatePageInfo();
    FormResize();
}

QString DocumentFolder(Settings& settings)
{
    const QString user = settings.value(QString::fromLatin1(Settings::UserPath));
    // A stored folder is used only while it still exists.
    if (!user.isEmpty() && QDir(user).exists())
        return user;
    // A dialog told to start in a folder that does not exist starts in the working directory.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder is created so that the dialog can start in it.
    QDir().mkpath(documents);
    return documents;
}

void RememberDocumentFolder(Settings& settings, const QString& folder)
{
    // Stored as an absolute path, so a later run does not depend on the working directory.
    settings.setValue(QString::fromLatin1(Settings::UserPath), QDir(folder).absolutePath());
}

void TfrmPrintPreview::SaveBtnClick()
{
    const QString file = FileDialogs::getSaveFileName(this, QStringLiteral("Dokument speichern"),
                                                      QDir(DocumentFolder(m_settings)).filePath(sFilename + QStringLiteral(".docx")),
                                                      QStringLiteral("Word-Dokument (*.docx)"), QStringLiteral("docx"));
    if (file.isEmpty())
        return;
    DocumentControl& tx = document();
    // The page width, height and the left, top, right and bottom margins are handed to the
    // document as save attributes 0 to 5, in that order, before saving.
    const int page[6] = {tx.PageWidth(), tx.PageHeight(), tx.PageMarginL(), tx.PageMarginT(), tx.PageMarginR(), tx.PageMarginB()};
    for (int i = 0; i < 6; ++i)
        tx.setLoadSaveAttribute(i, page[i]);
    if (!tx.Save(file)) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Fehler"),
                                    QStringLiteral("Das Dokument konnte nicht gespeichert werden:\n") + QDir::toNativeSeparators(file));
        return;
    }
    // The folder is remembered only after a successful save.
    RememberDocumentFolder(m_settings, QFileInfo(file).absolutePath());
}

QString SaveDocumentAsPdf(QWidget* parent, DocumentControl& doc, Settings& settings, const QString& name, const QString& title)
{
    const QString file = FileDialogs::getSaveFileName(parent, QStringLiteral("Als PDF speichern"),
                                                      QDir(DocumentFolder(settings)).filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return {};
    if (!doc.exportPdf(file, title)) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Fehler"),
                                    QStringLiteral("Das PDF-Dokument konnte nicht geschrieben werden:\n") + QDir::toNativeSeparators(file));
        return {};
    }
    RememberDocumentFolder(settings, QFileInfo(file).absolutePath());
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Als PDF speichern"),
                                QStringLiteral("Das PDF-Dokument wurde gespeichert:\n") + QDir::toNativeSeparators(file));
    return file;
}

void TfrmPrintPreview::SavePdfBtnClick()
{
    // The document's name serves both as the offered file name and as the PDF title.
    SaveDocumentAsPdf(this, document(), m_settings, sFilename, sFilename);
}

void TfrmPrintPreview::ExportClick(bool qzExport)
{
    // Without an activeSection function, the forms section is assumed. In that section FPreviewTyp
    // decides the kind: 0 gives 1 and 1 gives 2, while any other value gives 0 and returns without
    // a message.
    const Section section = activeSection ? activeSection() : SectionFormulare;
    int iArt = 0;
    if (section == SectionPruefung)
        iArt = 1;
    else if (section == SectionZuchtschau)
        iArt = 2;
    else if (section == SectionFormulare)
        iArt = FPreviewTyp == 0 ? 1 : FPreviewTyp == 1 ? 2 : 0;
    if (iArt == 0)
        return;
    QString name;
    QString suffix = QStringLiteral("txt");
    QString filter = QStringLiteral("Exportdatei (*.txt)");
    if (qzExport) {
        name = iArt == 1 ? QStringLiteral("QZVeltoPrf_Exp") : QStringLiteral("QZVeltoSchau_Exp");
    } else {
        // The CSV form asks for confirmation before the file dialog opens.
        if (!Prompter::current().question(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                          QStringLiteral("Wollen Sie wirklich Excel-Datei\r\n(NICHT FÜR EXPORT AN QZ-HG GEEIGNET)\r\nstarten?")))
            return;
        suffix = QStringLiteral("csv");
        filter = QStringLiteral("CSV-Datei (*.csv)");
        name = iArt == 1 ? QStringLiteral("QZVeltoPrf") : QStringLiteral("QZVeltoSchau");
    }
    const QString file = FileDialogs::getSaveFileName(this, QStringLiteral("Exportdatei speichern"),
                                                      QDir(DocumentFolder(m_settings)).filePath(name + QLatin1Char('.') + suffix), filter, suffix);
    // Without an exportHook, a chosen file is silently not written.
    if (file.isEmpty() || !exportHook)
        return;
    if (!exportHook(iArt, file, qzExport))
        return;
    QString text = QStringLiteral("Die Exportdatei ist erstellt worden.");
    if (qzExport) {
        text += QStringLiteral("\rSenden Sie bitte die exportierte Datei zusammen mit dem Word-Dokument an die QZ-HG.");
        if (iArt == 1)
            text += QStringLiteral("\r") + QStringLiteral("Teilnehmerlisten laden Sie bitte direkt in QZ-Tulx hoch!!!");
    }
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Export"), text);
}

void TfrmPrintPreview::writeGeometrySettings()
{
    const QRect g = geometry();
    // Stored as decimal strings under the same keys that showEvent reads on the first show of a
    // later dialog.
    m_settings.setValue(QString::fromLatin1(Settings::FormHeight), QString::number(g.height()));
    m_settings.setValue(QString::fromLatin1(Settings::FormWidth), QString::number(g.width()));
    m_settings.setValue(QString::fromLatin1(Settings::FormTop), QString::number(g.top()));
    m_settings.setValue(QString::fromLatin1(Settings::FormLeft), QString::number(g.left()));
}

void TfrmPrintPreview::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TfrmPrintPreview::done(int result)
{
    // Every way of finishing the dialog passes through done, so the last-used mode's geometry is
    // always stored and saved before it closes.
    storeGeometry();
    writeGeometrySettings();
    QDialog::done(result);
}
