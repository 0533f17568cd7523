#pragma once

#include <QDialog>
#include <QRect>
#include <functional>

class QComboBox;
class QPrinter;
class QPushButton;
class QScrollBar;
class Settings;
class TPrintForm;
class DocumentControl;
class TfrmPrintPreview;

// The folder a dialog for saving a document starts in: the last one a document was saved to,
// else the user's documents folder, created when it is missing.
QString DocumentFolder(Settings& settings);
void RememberDocumentFolder(Settings& settings, const QString& folder);

// Asks for a PDF file (the dialog offers `name`.pdf in the document folder) and writes the
// document into it. The file written; empty when cancelled or when it could not be written
// (that is told).
QString SaveDocumentAsPdf(QWidget* parent, DocumentControl& doc, Settings& settings, const QString& name, const QString& title);

// A page surface of the preview: paints one page of the document, nothing of its own.
class TPageSurface : public QWidget {
    Q_OBJECT
public:
    TPageSurface(TfrmPrintPreview* owner, int offset, QWidget* parent);
    // The zoom the last paint used (0 when the surface was too small to paint).
    int lastZoom() const { return m_lastZoom; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TfrmPrintPreview* m_owner;
    int m_offset; // 0: the current page, 1: the one after it
    int m_lastZoom = 0;
};

// The print preview of the fill engine's document: one or two pages, fitted or at 75 % or
// 100 %, printing with a page range, the page margins, saving as Word or PDF and the export
// buttons of trial and show documents. It paints the fill engine's document; it holds no copy.
class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // The main window's area the preview was opened from decides trial or show exports.
    enum Section { SectionOther = 0, SectionPruefung, SectionZuchtschau, SectionFormulare };

    TfrmPrintPreview(TPrintForm& printForm, Settings& settings, QWidget* parent = nullptr);
    ~TfrmPrintPreview() override;

    // Opens the preview modally for the fill engine's document.
    void ShowPreview();
    // Makes the document that of the window without showing it (followed by btnPrintClick).
    void PreparePrint();
    // Shows the preview without waiting (tests, grabs); ShowPreview without exec.
    void openModeless();

    void btnPrintClick();
    void PrSetupBtnClick();
    void btnPreviousClick();
    void btnNextClick();
    void btnPagesClick();
    void SaveBtnClick();
    void SavePdfBtnClick();
    void ExportClick(bool qzExport);
    void SetZoomMode(int mode);
    void UpdatePageInfo();
    void FormResize();
    // The zoom a surface of that size paints at (CalcPrintZoom); below 10 nothing is painted.
    // With a page number, for that page's size (sections differ).
    int CalcPrintZoom(const QSize& surface, int page = 0) const;

    // Default name offered when saving; set by each document before the preview.
    QString sFilename;
    // -1 general list, 0 trial document, 1 show document.
    int FPreviewTyp = -1;

    // Writes the results export file or its CSV form: iArt 1 trial, 2 show; true when written.
    std::function<bool(int iArt, const QString& fileName, bool bQZExport)> exportHook;
    // The main window's active area.
    std::function<Section()> activeSection;
    // The print dialog; true for OK. Tests replace it; the default shows QPrintDialog.
    std::function<bool(QPrinter& printer)> printDialog;
    // The text after "ERROR printing ".
    static const QString kPrintErrorTitle;

    QPushButton* btnPrint;
    QPushButton* PrSetupBtn;
    QPushButton* btnPrevious;
    QPushButton* btnNext;
    QPushButton* btnPages;
    QPushButton* SaveBtn;
    QPushButton* SavePdfBtn;
    QPushButton* ExpBtn;
    QPushButton* btnCSVExport;
    QPushButton* btnClose;
    QComboBox* cboZoom;
    QScrollBar* hScroll;
    QScrollBar* vScroll;
    QWidget* picMain;
    TPageSurface* picPage1;
    TPageSurface* picPage2;

    int lPageWidth = 0;
    int lPageHeight = 0;
    int lCurPage = 1;
    bool bTwoPages = false;
    bool bSaveTwoPages = false;
    int iZoomMode = 0;
    QRect saveGeometry1; // iSaveLeft/Top/Width/Height
    QRect saveGeometry2; // the same in two-page mode
    bool bFirst = true;

    DocumentControl& document() const;
    void surfaceClicked(TPageSurface* surface, const QPoint& pos);
    void paintSurface(TPageSurface* surface, int offset, QPainter& painter);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void prepare();
    void storeGeometry();
    QRect onScreen(QRect g) const;
    void writeGeometrySettings();
    bool m_layingOut = false;

    TPrintForm& m_pf;
    Settings& m_settings;
};
