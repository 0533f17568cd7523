// The print preview and the page dialog, offscreen.
#include "documents/PageDlg.h"
#include "documents/PageMargins.h"
#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// All slots share one TPrintForm, one Settings file and one recording prompter, built once in
// initTestCase, and QTest runs the slots in the order declared. Values a test stores in
// m_settings, such as margins, window size or user path, therefore remain for the tests after it.
// Each test that needs a document rebuilds its text with document() first.
class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void marginTextToTwips_data();
    void marginTextToTwips();
    void pageDialogValidatesAndStores_data();
    void pageDialogValidatesAndStores();
    void pageDialogPaperSizes();
    void onePageDocument();
    void twoPagesWithThreePages();
    void portraitCoverBeforeLandscapeList();
    void zoomByMouseAndTinySurface();
    void printsRangeAndReportsFailure();
    void savesAsWordAndPdf();
    void certificatePreviewShowsTheFilledPage();
    void fillTemplateCommand();

private:
    void document(int pages);
    // Members are destroyed in reverse order. m_pf, which holds a pointer to m_settings, goes
    // first, then the settings, then the scope before the prompter it points to, and the directory
    // last, after everything that writes into it.
    QTemporaryDir m_dir;
    RecordingPrompter m_prompter;
    // Held through a pointer so that it is made in initTestCase and removed before m_prompter
    // itself is destroyed.
    std::unique_ptr<ScopedPrompter> m_scope;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TPrintForm> m_pf;
};

void TestPreview::initTestCase()
{
    // Installed before the form, dialog or preview is used, so their messages are recorded in
    // m_prompter, where the tests read them with log() and texts().
    m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("velto.ini")));
    // The program directory is given with a trailing slash because the form appends paths such as
    // "Formulare/..." straight to it. Templates like "Pruefungsbescheinigung" are read from there.
    m_pf = std::make_unique<TPrintForm>(QStringLiteral(VELTO_PROGRAM_DIR "/"));
    m_pf->setSettings(m_settings.get());
    m_pf->TX.setLanguage(49);
    m_pf->iMeasureUnit = 2;
}

void TestPreview::init()
{
    // Clears the message log before each test, so the empty-log checks and texts() comparisons see
    // only what that test caused.
    m_prompter.clear();
}

// Replaces the shared document's text with the given number of pages, each holding "Seite n" and
// separated by form feeds; for 3 the text is "Seite 1\fSeite 2\fSeite 3". A failing QCOMPARE here
// returns only from this helper, but QTest still records the calling test as failed.
void TestPreview::document(int pages)
{
    DocumentControl& tx = m_pf->TX;
    tx.clear();
    QString text = QStringLiteral("Seite 1");
    // Starts at 2 because page 1 is already in the text; for a count of 1 or less the loop does
    // nothing and one page results.
    for (int i = 2; i <= pages; ++i)
        text += QStringLiteral("\fSeite %1").arg(i);
    tx.setText(text);
    QCOMPARE(tx.CurrentPages(), pages);
}

void TestPreview::marginTextToTwips_data()
{
    // Twips are 1440 per inch, so a centimetre is about 566.93. The expected values show that the
    // fraction is dropped: 2.5 cm is 1417.3 and gives 1417, 0.7 cm is 396.9 and gives 396. Comma
    // and point both count as the decimal sign, and text that holds no number gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("twips");
    QTest::newRow("2,5 cm") << QStringLiteral("2,5") << int(PageMargins::Cm) << 1417;
    QTest::newRow("0,7 cm") << QStringLiteral("0,7") << int(PageMargins::Cm) << 396;
    QTest::newRow("2.5 cm with point") << QStringLiteral("2.5") << int(PageMargins::Cm) << 1417;
    QTest::newRow("1 inch") << QStringLiteral("1") << int(PageMargins::Inch) << 1440;
    QTest::newRow("0,25 inch") << QStringLiteral("0,25") << int(PageMargins::Inch) << 360;
    QTest::newRow("no number") << QStringLiteral("abc") << int(PageMargins::Cm) << 0;
}

void TestPreview::marginTextToTwips()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(int, twips);
    // The unit travels through the data table as an int and is cast back to the enum here.
    QCOMPARE(PageMargins::textToTwips(text, PageMargins::Unit(unit)), twips);
}

void TestPreview::pageDialogValidatesAndStores_data()
{
    // Accepted widths end at 16383 twips: 28,8943 cm passes, while 28,8961 cm, just past the next
    // whole twip, disables OK. A left margin of 0, a margin wider than the 21 cm paper and a width
    // that is no number disable it as well.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("ok");
    QTest::newRow("A4") << QStringLiteral("21,00") << QStringLiteral("2,5") << true;
    QTest::newRow("16383 twips") << QStringLiteral("28,8943") << QStringLiteral("2,5") << true;   // 16383.07
    QTest::newRow("16384 twips") << QStringLiteral("28,8961") << QStringLiteral("2,5") << false;  // 16384.08
    QTest::newRow("margin 0") << QStringLiteral("21,00") << QStringLiteral("0") << false;
    QTest::newRow("margin wider than paper") << QStringLiteral("21,00") << QStringLiteral("22") << false;
    QTest::newRow("no number") << QStringLiteral("breit") << QStringLiteral("2,5") << false;
}

void TestPreview::pageDialogValidatesAndStores()
{
    QFETCH(QString, width);
    QFETCH(QString, left);
    QFETCH(bool, ok);
    document(1);
    TfrmPageDlg dlg(*m_pf, *m_settings);
    // FormShow fills the fields from the document. The A4 width of 21,00 and an enabled OK button
    // are the state every row starts from.
    dlg.FormShow();
    QCOMPARE(dlg.txtPaperWidth->text(), QStringLiteral("21,00"));
    QVERIFY(dlg.OKButton->isEnabled());
    dlg.txtPaperWidth->setText(width);
    dlg.txtLeftMargin->setText(left);
    // Validation runs as the fields are edited: the button's state already reflects the two texts
    // set above, without any click.
    QCOMPARE(dlg.OKButton->isEnabled(), ok);
    // Refused rows end here; only accepted ones go on to apply and store.
    if (!ok)
        return;
    dlg.txtTopMargin->setText(QStringLiteral("0,7"));
    // OK applies the margins to the document in twips, 2,5 cm to 1417 and 0,7 cm to 396 as in
    // marginTextToTwips. It stores the texts exactly as typed, comma included.
    dlg.OKButton->click();
    QCOMPARE(m_pf->TX.PageMarginL(), 1417);
    QCOMPARE(m_pf->TX.PageMarginT(), 396);
    QCOMPARE(m_settings->value(QString::fromLatin1(Settings::PAGELinks)), left);
    QCOMPARE(m_settings->value(QString::fromLatin1(Settings::PAGEOben)), QStringLiteral("0,7"));
    // The fill engine applies what was stored to the next document.
    m_pf->TX.setPageMarginL(100);
    // Overwriting the left margin first makes this check mean something: 1417 can only come back
    // from the stored "2,5", not from what the document held.
    TfrmPageDlg::Initiate(*m_pf, *m_settings);
    QCOMPARE(m_pf->TX.PageMarginL(), 1417);
}

void TestPreview::pageDialogPaperSizes()
{
    document(1);
    TfrmPageDlg dlg(*m_pf, *m_settings);
    dlg.FormShow();
    // Choosing a size changes the document at once, before OK is pressed. A5 is 8418 by 11906
    // twips, and the chosen index is kept in Doc.nPaperSize.
    dlg.cboPaperSize->setCurrentIndex(1); // A5
    QCOMPARE(m_pf->TX.PageWidth(), 8418);
    QCOMPARE(m_pf->TX.PageHeight(), 11906);
    QCOMPARE(m_pf->Doc.nPaperSize, 1);
    dlg.cboPaperSize->setCurrentIndex(3); // Letter: only the index
    QCOMPARE(m_pf->TX.PageWidth(), 8418);
    dlg.cboPaperSize->setCurrentIndex(0);
    // Back to A4, 11906 twips wide. The height field shows its 16837 twips in centimetres with two
    // decimals.
    QCOMPARE(m_pf->TX.PageWidth(), 11906);
    QCOMPARE(dlg.txtPaperHeight->text(), QStringLiteral("29,69")); // (16837 + 0.0005) / 567
    dlg.CancelButton->click();
}

void TestPreview::onePageDocument()
{
    document(1);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    preview.openModeless();
    // The title counts pages as "Seite current von total". With one page there is nothing to page
    // through, so the two-page toggle and both arrows are disabled.
    QCOMPARE(preview.windowTitle(), QStringLiteral("Druckvorschau - Seite 1 von 1"));
    QVERIFY(!preview.btnPages->isEnabled());
    QVERIFY(!preview.btnNext->isEnabled());
    QVERIFY(!preview.btnPrevious->isEnabled());
    // The defaults of the settings, but never narrower than the toolbar with its captions whole.
    QWidget* toolbar = preview.findChild<QWidget*>(QStringLiteral("toolbar"));
    QVERIFY(toolbar);
    QCOMPARE(preview.minimumWidth(), toolbar->layout()->minimumSize().width());
    QVERIFY(preview.minimumWidth() > 500);
    // With no stored size, the window opens 720 high and as narrow as its minimum allows.
    QCOMPARE(preview.geometry().size(), QSize(preview.minimumWidth(), 720));
    // The size at closing is written to the shared settings as text, where it stays for the later
    // tests of this fixture.
    preview.resize(940, 800);
    preview.btnClose->click();
    QCOMPARE(m_settings->value(QString::fromLatin1(Settings::FormWidth)), QStringLiteral("940"));
    QCOMPARE(m_settings->value(QString::fromLatin1(Settings::FormHeight)), QStringLiteral("800"));
}

void TestPreview::twoPagesWithThreePages()
{
    document(3);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    preview.openModeless();
    // Three pages allow the two-page view. The toggle shows the second surface and relabels itself
    // to switch back.
    QVERIFY(preview.btnPages->isEnabled());
    preview.btnPages->click();
    QVERIFY(preview.bTwoPages);
    QVERIFY(preview.picPage2->isVisible());
    QCOMPARE(preview.btnPages->text(), QStringLiteral("&Eine Seite"));
    QVERIFY(preview.btnNext->isEnabled());
    // In two-page mode the next step shows pages 2 and 3. The current page becomes 2, nothing lies
    // beyond, and going back is possible.
    preview.btnNext->click();
    QCOMPARE(preview.lCurPage, 2);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Druckvorschau - Seite 2 von 3"));
    QVERIFY(!preview.btnNext->isEnabled());
    QVERIFY(preview.btnPrevious->isEnabled());
    // Both surfaces stand side by side, the same size.
    QCOMPARE(preview.picPage1->size(), preview.picPage2->size());
    QVERIFY(preview.picPage2->x() > preview.picPage1->x() + preview.picPage1->width());
    // Leaving two-page mode keeps the current page at 2, so page 3 makes the next arrow active
    // again.
    preview.btnPages->click();
    QVERIFY(!preview.bTwoPages);
    QVERIFY(preview.btnNext->isEnabled()); // page 3 is still to come in one-page mode
    preview.close();
}

void TestPreview::portraitCoverBeforeLandscapeList()
{
    DocumentControl& tx = m_pf->TX;
    tx.clear();
    tx.setText(QStringLiteral("Deckblatt"));
    // The cover stays a portrait page; newSection adds a landscape section of 16837 by 11906
    // twips, giving two pages of different shape.
    Docx::PageSetup across;
    across.width = 16837;
    across.height = 11906;
    tx.newSection(across);
    tx.appendText(QStringLiteral("Liste"), 10);
    QCOMPARE(tx.CurrentPages(), 2);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    preview.openModeless();
    preview.resize(1000, 700);
    // The surfaces have the shape of the last section's page; the portrait cover stands in
    // the middle of its surface, the background on both sides of it.
    const QImage cover = preview.picPage1->grab().toImage();
    // The surface is wider than high even while the portrait cover is shown. The centre pixel
    // falls on the page, and the pixels two in from each side at half height fall on the
    // background.
    QVERIFY(cover.width() > cover.height());
    QCOMPARE(cover.pixelColor(cover.width() / 2, cover.height() / 2), QColor(Qt::white));
    QVERIFY(cover.pixelColor(2, cover.height() / 2) != QColor(Qt::white));
    QVERIFY(cover.pixelColor(cover.width() - 3, cover.height() / 2) != QColor(Qt::white));
    preview.btnNext->click();
    const QImage list = preview.picPage1->grab().toImage();
    // The landscape list fills the surface's width, so the same spot near the left edge is now
    // white page.
    QCOMPARE(list.pixelColor(2, list.height() / 2), QColor(Qt::white));
    preview.close();
    tx.clear();
}

void TestPreview::zoomByMouseAndTinySurface()
{
    document(2);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    preview.openModeless();
    // A left click near the bottom centre switches to zoom mode 2, where the surface is the page
    // at full size and scrolls vertically. A scroll value past half shows the view moved toward
    // the clicked point.
    QTest::mouseClick(preview.picPage1, Qt::LeftButton, {}, QPoint(preview.picPage1->width() / 2, preview.picPage1->height() - 2));
    QCOMPARE(preview.iZoomMode, 2);
    QCOMPARE(preview.picPage1->size(), QSize(preview.lPageWidth, preview.lPageHeight));
    QVERIFY(preview.vScroll->isVisible());
    QVERIFY(preview.vScroll->value() > preview.vScroll->maximum() / 2); // the clicked point stays in view
    // While zoomed, the two-page toggle is disabled.
    QVERIFY(!preview.btnPages->isEnabled());
    // The right button returns to mode 0, and the vertical scrollbar is hidden again.
    QTest::mouseClick(preview.picPage1, Qt::RightButton);
    QCOMPARE(preview.iZoomMode, 0);
    QVERIFY(!preview.vScroll->isVisible());
    // Mode 1 shows the page at three quarters of its full width. An unknown mode such as 7 leaves
    // the current mode as it was.
    preview.SetZoomMode(1);
    QCOMPARE(preview.picPage1->width(), preview.lPageWidth * 3 / 4);
    preview.SetZoomMode(7); // ignored
    QCOMPARE(preview.iZoomMode, 1);
    // CalcPrintZoom is checked only against 10: a 40 by 60 surface gives less, and a 400 by 600
    // surface gives at least that.
    QVERIFY(preview.CalcPrintZoom(QSize(40, 60)) < 10);
    QVERIFY(preview.CalcPrintZoom(QSize(400, 600)) >= 10);
    preview.close();
}

void TestPreview::printsRangeAndReportsFailure()
{
    document(3);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    // Prepares the preview for printing without opening its window.
    preview.PreparePrint();
    const QString pdf = m_dir.filePath(QStringLiteral("druck.pdf"));
    int min = 0, max = 0;
    // printDialog stands in for the print dialog. It receives the printer as the preview set it
    // up, here with the full range 1 to 3, and returning true counts as accepted. The hook then
    // sends the output to a PDF limited to pages 2 and 3.
    preview.printDialog = [&](QPrinter& printer) {
        min = printer.fromPage();
        max = printer.toPage();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    // A print zoom set beforehand shows that printing leaves the document's zoom as it found it.
    m_pf->TX.setPrintZoom(37);
    preview.btnPrintClick();
    QCOMPARE(min, 1);
    QCOMPARE(max, 3);
    QCOMPARE(m_pf->TX.PrintZoom(), 37);
    QVERIFY(m_prompter.log().isEmpty());
    QVERIFY(QFile::exists(pdf));
    // pdfinfo is optional. Where it is installed, its page count of 2 proves that only the chosen
    // range was printed; otherwise only the file's existence is checked.
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!info.isEmpty()) {
        QProcess p;
        p.start(info, {pdf});
        QVERIFY(p.waitForFinished());
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    }
    // A printer that cannot print.
    preview.printDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("fehlt/nicht/da.pdf")));
        return true;
    };
    // The file lies in directories that do not exist, so it cannot be written and printing fails.
    // The log was empty after the first print, so the single entry checked below comes from this
    // failure.
    preview.btnPrintClick();
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("ERROR printing ") + TfrmPrintPreview::kPrintErrorTitle});
    QCOMPARE(m_prompter.log().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_pf->TX.PrintZoom(), 37);
}

void TestPreview::savesAsWordAndPdf()
{
    document(2);
    // The margin set here is read back from the saved file, showing that page settings survive the
    // round trip.
    m_pf->TX.setPageMarginL(1417);
    TfrmPrintPreview preview(*m_pf, *m_settings);
    // The dialog proposes sFilename plus the extension, in the folder stored as UserPath.
    preview.sFilename = QStringLiteral("Teilnehmer_Pruef");
    m_settings->setValue(QString::fromLatin1(Settings::UserPath), m_dir.path());
    const QString docx = m_dir.filePath(QStringLiteral("ab/Liste.docx"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("ab")));
    // setNextFileName scripts the answer of the next file dialog, and lastOffered returns what
    // that dialog proposed. The answer points into the folder ab, created just above.
    FileDialogs::setNextFileName(docx);
    preview.SaveBtn->click();
    QCOMPARE(FileDialogs::lastOffered(), m_dir.filePath(QStringLiteral("Teilnehmer_Pruef.docx")));
    DocumentControl back;
    QCOMPARE(back.Load(docx), 1);
    QCOMPARE(back.LoadSaveAttribute(2), 1417);
    QCOMPARE(back.CurrentPages(), 2);
    // Saving remembers the chosen file's folder as UserPath, which is why the PDF dialog below
    // proposes ab/Teilnehmer_Pruef.pdf.
    QCOMPARE(m_settings->value(QString::fromLatin1(Settings::UserPath)), m_dir.filePath(QStringLiteral("ab")));
    // Cancelled: nothing written, nothing said.
    FileDialogs::setNextFileName(QString());
    // An empty scripted answer acts as a cancelled dialog.
    preview.SavePdfBtn->click();
    QVERIFY(m_prompter.log().isEmpty());
    const QString pdf = m_dir.filePath(QStringLiteral("ab/Liste.pdf"));
    FileDialogs::setNextFileName(pdf);
    preview.SavePdfBtn->click();
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Said once the file is there, with where it went.
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Das PDF-Dokument wurde gespeichert:\n") + QDir::toNativeSeparators(pdf)});
    QCOMPARE(FileDialogs::lastOffered(), m_dir.filePath(QStringLiteral("ab/Teilnehmer_Pruef.pdf")));
}

void TestPreview::certificatePreviewShowsTheFilledPage()
{
    m_settings->setValue(QString::fromLatin1(Settings::PAGELinks), QStringLiteral("2"));
    m_settings->setValue(QString::fromLatin1(Settings::PAGERechts), QStringLiteral("2"));
    TfrmPrintPreview preview(*m_pf, *m_settings);
    // The hook makes FormularPreView open this preview object modelessly, so the test keeps
    // control. It captures preview by reference and is reset at the end of the test.
    m_pf->showPreview = [&](TPrintForm&, bool) { preview.openModeless(); };
    QVERIFY(m_pf->SetFormular(QStringLiteral("Pruefungsbescheinigung")));
    // The variables of a trial certificate in the order the certificate sets them.
    const QList<std::tuple<int, QString, QString>> vars = {
        {1, QStringLiteral("7"), QStringLiteral("Dr. Hans Richter")}, {1, QStringLiteral("1"), QStringLiteral("Sabine Mustermann")},
        {1, QStringLiteral("2"), QStringLiteral("123456")}, {1, QStringLiteral("3"), QStringLiteral("Aron vom Lindenhof")},
        {1, QStringLiteral("4"), QStringLiteral("SZ 2345678")}, {1, QStringLiteral("5"), QStringLiteral("276098106543210")},
        {3, QStringLiteral("[1"), QStringLiteral("TRUE")}, {3, QStringLiteral("[2"), QStringLiteral("FALSE")},
        {1, QStringLiteral("8"), QStringLiteral("Lindenfeld - 14.03.2026")}, {1, QStringLiteral("9"), QStringLiteral("IGP1")},
        {3, QStringLiteral("[3"), QStringLiteral("TRUE")}, {3, QStringLiteral("[4"), QStringLiteral("FALSE")},
        {1, QStringLiteral("11"), QStringLiteral("96")}, {1, QStringLiteral("12"), QStringLiteral("88")},
        {1, QStringLiteral("13"), QStringLiteral("91")}, {1, QStringLiteral("15"), QStringLiteral("SG")},
        {1, QStringLiteral("14"), QStringLiteral("275")}, {3, QStringLiteral("[5"), QStringLiteral("TRUE")},
        {3, QStringLiteral("[6"), QStringLiteral("FALSE")}, {3, QStringLiteral("[7"), QStringLiteral("FALSE")}};
    // Kind 1 fills a text marker. Kind 3 is a big check box, which, as checkMarks in the form
    // tests shows, becomes a picture for any value. Each call must succeed, so the variable table
    // never overflows.
    for (const auto& [art, name, value] : vars)
        QVERIFY(m_pf->SetFormularVar(art, name, value));
    QVERIFY(m_pf->FormularPreView(true, false, false, 0, QString()));
    QVERIFY(preview.isVisible());
    QCOMPARE(m_pf->TX.CurrentPages(), 1);
    // arr is counted from 1 to iIndx. Every variable must have found its marker, and a failure
    // prints the variable's name.
    for (int i = 1; i <= m_pf->iIndx; ++i)
        QVERIFY2(m_pf->arr[i].bSet, qPrintable(m_pf->arr[i].sVar));
    const QString text = m_pf->TX.Text();
    QVERIFY(text.contains(QLatin1String("Aron vom Lindenhof")));
    // No marker remains, since no & or [ is left. The seven kind-3 variables, [1 to [7, each left
    // one picture, counted as object replacement characters.
    QVERIFY(!text.contains(QLatin1Char('&')));
    QVERIFY(!text.contains(QLatin1Char('[')));
    QCOMPARE(text.count(QChar::ObjectReplacementCharacter), 7);
    preview.resize(900, 1100);
    QApplication::processEvents();
    const QImage grab = preview.grab().toImage();
    QVERIFY(!grab.isNull());
    // The page is painted: dark text on the white surface.
    const QImage page = preview.picPage1->grab().toImage();
    // Counts dark pixels on every second row and column. More than 200 means text was painted, not
    // just the white page.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 100;
    QVERIFY(dark > 200);
    // Setting VELTO_GRAB_DIR keeps a screenshot and a PDF of the filled certificate for
    // inspection; without it nothing is written.
    const QByteArray out = qgetenv("VELTO_GRAB_DIR");
    if (!out.isEmpty()) {
        grab.save(QString::fromLocal8Bit(out) + QStringLiteral("/preview.png"));
        m_pf->TX.exportPdf(QString::fromLocal8Bit(out) + QStringLiteral("/certificate.pdf"));
    }
    preview.close();
    // preview is destroyed when this test returns while m_pf lives on, so the hook that captures
    // it is removed here.
    m_pf->showPreview = nullptr;
}

void TestPreview::fillTemplateCommand()
{
    // The command-line tool runs only when VELTO_ADMIN names it; otherwise the test is skipped.
    const QString admin = QString::fromLocal8Bit(qgetenv("VELTO_ADMIN"));
    if (admin.isEmpty())
        QSKIP("velto-admin not named");
    const QString pdf = m_dir.filePath(QStringLiteral("haarart.pdf"));
    const QString docx = m_dir.filePath(QStringLiteral("haarart.docx"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process gets the system environment plus VELTO_SETTINGS, naming an ini file inside
    // the temporary directory.
    env.insert(QStringLiteral("VELTO_SETTINGS"), m_dir.filePath(QStringLiteral("admin.ini")));
    p.setProcessEnvironment(env);
    // Each --set gives name=value. A text marker may be written with its ampersands, as &9&, or
    // bare, as 22, and names starting with [ are check boxes. &99& does not occur in the template.
    p.start(admin, {QStringLiteral("fill-template"), QStringLiteral("Haarartbescheinigung"), QStringLiteral("--set"), QStringLiteral("&9&=Aron vom Lindenhof"),
                    QStringLiteral("--set"), QStringLiteral("22=Erika Zuchtrichter"), QStringLiteral("--set"), QStringLiteral("[1=TRUE"),
                    QStringLiteral("--set"), QStringLiteral("[10=FALSE"), QStringLiteral("--set"), QStringLiteral("&99&=nirgends"),
                    QStringLiteral("--pdf"), pdf, QStringLiteral("--docx"), docx});
    QVERIFY(p.waitForFinished(60000));
    // A value without a marker is only warned about on standard error; the run still exits 0 and
    // writes both files.
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("nicht in der Vorlage: &99&")));
    QVERIFY(QFileInfo(pdf).size() > 0);
    DocumentControl back;
    QCOMPARE(back.Load(docx), 1);
    const QString text = back.Text();
    QVERIFY(text.contains(QLatin1String("Aron vom Lindenhof")));
    QVERIFY(text.contains(QLatin1String("Erika Zuchtrichter")));
    // [1 set TRUE leaves " X" before the tab and "Stockhaar". [10 was filled, while [11, never
    // set, still stands.
    QVERIFY(text.contains(QLatin1String(" X\tStockhaar")));
    QVERIFY(!text.contains(QLatin1String("[10")));
    QVERIFY(text.contains(QLatin1String("[11")));
    // Like pdfinfo above, pdftotext is optional; where found, it checks that the name reached the
    // PDF's text.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess t;
        t.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(t.waitForFinished());
        QVERIFY(QString::fromUtf8(t.readAllStandardOutput()).contains(QLatin1String("Aron vom Lindenhof")));
    }
    // A template that is not there: the warning, and no file.
    p.start(admin, {QStringLiteral("fill-template"), QStringLiteral("Gibtsnicht"), QStringLiteral("--pdf"), m_dir.filePath(QStringLiteral("x.pdf"))});
    QVERIFY(p.waitForFinished(60000));
    // The same QProcess and environment are reused for a template name with no file. The run exits
    // 1, reports the missing file, and writes no PDF.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("Gibtsnicht.docx nicht gefunden")));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
