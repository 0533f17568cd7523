// Word files that broke the engine: what a person sees of each, and files it must refuse.
#include "DocxFixture.h"
#include "documents/DocumentControl.h"
#include "documents/docx/DocxReader.h"
#include "documents/docx/DocxWriter.h"
#include "documents/docx/XmlTree.h"
#include "platform/Clock.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <sys/resource.h>

using namespace Docx;

namespace {

using DocxFixture::render;

// Dark pixels in a rectangle given in twips of the page.
int darkPixels(const QImage& img, const QRectF& twips)
{
    // Twips to pixels at 96 dpi: 1440 twips are one inch and 96 pixels, so one pixel is 15 twips.
    // A left margin of 1134 twips lands at 75.6 and rounds to pixel 76. The rectangle is clipped
    // to the image, so a window that reaches past the page counts only what lies on it.
    const double s = 96.0 / 1440.0;
    const QRect r = QRectF(twips.x() * s, twips.y() * s, twips.width() * s, twips.height() * s).toRect().intersected(img.rect());
    int n = 0;
    // Both bounds are inclusive, because QRect's bottom() and right() are the last row and column
    // inside it. A pixel counts as dark when its grey value is below 128. Light shading such as
    // the D9D9D9 header fill (grey 217) is not counted; black text and lines are. Callers that
    // expect a fully black area divide width times height by 225, the square twips in one pixel,
    // and ask for nine tenths of that.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// Wraps inner in depth copies of open and close, so depth 2 gives open open inner close close, and
// depth 0 returns inner alone. The string grows only linearly with depth, so 20000 levels make a
// modest string while the element nesting gets as deep as the row asks.
QString nested(const QString& open, const QString& close, int depth, const QString& inner)
{
    QString s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

// Styles as Word writes them for a table typed in it ("Table Grid", header row bold and grey).
QString gridStyles()
{
    // The default table style gives cells 108 twips of left and right padding. TableGrid inherits
    // that through basedOn, adds single borders on every outer edge and between all cells, and
    // gives the first row bold text and a D9D9D9 fill when the table's look turns that row on. The
    // default run size 20 is in half points, i.e. 10 pt, the size the pixel checks of the table
    // tests assume for a line.
    return QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/><w:tblPr><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
        "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"TableNormal\"/><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/>"
        "<w:right w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
        "</w:tblBorders></w:tblPr><w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val=\"clear\" w:fill=\"D9D9D9\"/></w:tcPr>"
        "</w:tblStylePr></w:style>");
}

// Lists: decimal with lettered and roman sub-levels; bullets of the Symbol font.
QByteArray listNumbering()
{
    // Numbering id 1 uses the decimal list. Level 0 prints "1.", level 1 prints its parent's
    // number and its own letter ("1.a)"), and level 2 prints only its own upper Roman numeral
    // ("I."). Each level's text starts at its left indent with the number hanging before it: 720
    // and 360 put the number at 360 twips and the text at 720. Numbering id 2 maps to the bullet
    // list, whose level carries a Symbol-font run format.
    return
        "<?xml version=\"1.0\"?><w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:abstractNum w:abstractNumId=\"0\">"
        "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/><w:pPr><w:ind w:left=\"1440\" w:hanging=\"540\"/></w:pPr></w:lvl>"
        "<w:lvl w:ilvl=\"2\"><w:start w:val=\"1\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%3.\"/><w:pPr><w:ind w:left=\"2160\" w:hanging=\"360\"/></w:pPr></w:lvl>"
        "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">"
        "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xef\x82\xb7\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
        "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
}

// Adds a part of `size` bytes to a package, written in pieces so that the test stays small.
bool addLargePart(const QString& file, const QString& name, qint64 size)
{
    // Add mode appends a new entry to the existing package and leaves the parts the fixture wrote
    // in place.
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdAdd))
        return false;
    QuaZipFile part(&zip);
    // The last two arguments are the method and the level: deflate at level 1 keeps writing fast,
    // and a run of one repeated byte compresses to a tiny fraction of its size either way.
    if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1))
        return false;
    // One mebibyte of 'x' is written again and again until at least size bytes are out. The total
    // rounds up to whole chunks, so 100 * 1024 * 1024 takes exactly 100 writes, while a size that
    // is not a multiple of the chunk would come out larger. A short write stops the loop with
    // false.
    const QByteArray chunk(1 << 20, 'x');
    for (qint64 n = 0; n < size; n += chunk.size())
        if (part.write(chunk) != chunk.size())
            return false;
    // Closing the entry and then the archive writes the central directory. The zip error read
    // after close tells whether that finished, so it becomes the return value.
    part.close();
    zip.close();
    return zip.getZipError() == 0;
}

// Saves the document and returns the main part of the file written (empty when it failed).
QByteArray savedDocumentXml(DocumentControl& tx, const QString& file)
{
    // A zero from Save and a package that cannot be read back both give an empty array. Callers
    // test that with isEmpty before they search the markup, so a failed save is not mistaken for
    // missing content.
    DocxPackage pkg;
    if (!tx.Save(file) || !pkg.read(file))
        return {};
    return pkg.part(QStringLiteral("word/document.xml"));
}

// ru_maxrss is the peak resident set size of the process, in kilobytes on Linux, and it never goes
// down. A difference between two readings therefore shows only how far a step raised the peak
// above every earlier one.
long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Converts a file with LibreOffice (format as --convert-to takes it) into outDir; the name of
// the file written, empty when LibreOffice is not installed or failed.
QString convertWithLibreOffice(const QString& file, const QString& format, const QString& outDir)
{
    // Without soffice on the path, the empty result lets callers skip instead of fail.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    // A throw-away user profile keeps the headless run from sharing, locking or changing the
    // profile of a LibreOffice the user may have open. The directory is removed when the function
    // returns.
    QTemporaryDir profile;
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       format, QStringLiteral("--outdir"), outDir, file});
    // Three minutes covers a cold start and the conversion. A run that takes longer is treated
    // like a missing program and gives an empty name.
    if (!lo.waitForFinished(180000))
        return {};
    // LibreOffice names its output after the input's base name plus the extension before the
    // filter's colon. "docx:MS Word 2007 XML" with form-ours.docx gives form-ours.docx in outDir,
    // and "pdf" with sections-saved.docx gives sections-saved.pdf. Checking that the file exists
    // also catches a conversion that ended without writing anything.
    const QString out = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + format.section(QLatin1Char(':'), 0, 0));
    return QFile::exists(out) ? out : QString();
}

// An empty program name from findExecutable makes start fail; the wait then returns at once and
// the output is empty, which the parsers below turn into no pages and no text. Only standard
// output is read. After the 30 second limit, whatever was written so far is still returned.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page sizes of a PDF in points (poppler's pdfinfo).
QList<QSize> pdfPageSizes(const QString& pdf)
{
    QList<QSize> pages;
    // Matches pdfinfo's per-page lines; -f 1 -l 99 makes it print one such line for each of the
    // first 99 pages. Sizes are rounded to whole points, so an A4 page of 11906 x 16837 twips
    // (595.3 x 841.85 points) compares as 595 x 842.
    const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf});
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        pages.append(QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())));
    }
    return pages;
}

// The text of one page of a PDF (poppler's pdftotext).
QString pdfPageText(const QString& pdf, int page)
{
    // Setting the first and last page to the same number limits the text to that page. The output
    // name "-" sends the text to standard output, where runTool reads it.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                                                 QStringLiteral("-")});
}

} // namespace

// QTest runs each private slot as a test, in declaration order. All tests write their fixtures and
// saved files into the one temporary directory held here.
class TestDocxFaults : public QObject {
    Q_OBJECT
public:
    TestDocxFaults()
    {
        // To compare the fixtures with another program's rendering of them.
        if (qEnvironmentVariableIsSet("VELTO_KEEP_FIXTURES")) {
            // With auto-remove off, the directory and every fixture and saved file in it stay on
            // disk after the tests end. The path is logged because QTemporaryDir picks a new
            // random name on each run.
            m_dir.setAutoRemove(false);
            qInfo("fixtures in %s", qPrintable(m_dir.path()));
        }
    }

private Q_SLOTS:
    // A slot ending in _data adds columns and rows. QTest then calls the slot of the same name
    // once per row, and QFETCH inside it reads that row's value by column name.
    void refusesFilesThatWouldCrashOrHang_data();
    void refusesFilesThatWouldCrashOrHang();
    void refusesNumbersWordDoesNotTake_data();
    void refusesNumbersWordDoesNotTake();
    void longParagraphsLoadAndPrint();
    void sectionStartsAsItsOwnTypeSays_data();
    void sectionStartsAsItsOwnTypeSays();
    void unusedLargePartIsNeitherReadNorInflated();
    void pictureInCompatibilityFormKeepsItsSize();
    void tabLeadersAreDrawn();
    void tableStyleAndRowHeights();
    void spaceBeforeAfterATable();
    void listsAndFieldsKeepTheirNumbersAndCodes();
    void anchoredPictureFloatsBesideTheText();
    void wordFormSurvivesOurSaveAndLibreOffice();
    void sectionsPrintWithTheirOwnPages();
    void textBoxesShownAndUnrenderedContentReported();
    void wrappedRowsMovedTextNotesAndLinkedPictures();
    void tableStyleBandsAndFirstColumn();
    void pageLookNotDrawnIsNamed_data();
    void pageLookNotDrawnIsNamed();
    void floatingBoxesDrawTheirLineAndFill();
    void pageBorderIsDrawnAndSaved();
    void pictureWithTextOnlyAboveAndBelow();
    void nestedFieldPrintsItsResult();
    void evenPageSettingGoesWithTheEvenHeaders();
    void bookmarksKeptInTheSavedFile();
    void columnsHoldTablesAndPageBreaks();
    void objectsStandTheirDistanceBelowTheParagraph();

private:
    // Fixture names such as sections.docx, deep.docx and bands.docx are reused across rows and
    // tests. Each test writes its file before reading it, so no test depends on what an earlier
    // one left behind.
    QTemporaryDir m_dir;
};

void TestDocxFaults::refusesFilesThatWouldCrashOrHang_data()
{
    // Each row holds a document body and a text that the load error must contain. A refused file
    // must also leave the control's earlier text in place.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("refusal"); // empty: read
    const QString sdtOpen = QStringLiteral("<w:sdt><w:sdtContent>");
    const QString sdtClose = QStringLiteral("</w:sdtContent></w:sdt>");
    // p is the one paragraph with text that the loaded rows look for; it is the innermost content
    // of every nesting.
    const QString p = DocxFixture::para(QStringLiteral("innen"));
    // Some 40000 content controls inside each other: a few kilobytes compressed.
    QTest::newRow("content controls 20000 deep") << nested(sdtOpen, sdtClose, 20000, p) << QStringLiteral("zu tief verschachtelt");
    // Thirty levels stand for the nesting real files reach. This row must load, so a depth limit
    // cannot sit this low.
    QTest::newRow("content controls 30 deep") << nested(sdtOpen, sdtClose, 30, p) << QString();
    // Each level is a one-column table whose single cell holds the next level. The cell then ends
    // with an empty paragraph, since a cell must end with a paragraph after a table. For the same
    // reason the whole body ends with p after the outermost table.
    const QString tblOpen = QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>");
    const QString tblClose = QStringLiteral("<w:p/></w:tc></w:tr></w:tbl>");
    // Nine levels are refused with the same text as thirty, and three load. The limit the message
    // names therefore lies between three and nine, and these rows catch it moving to either side.
    QTest::newRow("tables 30 deep") << nested(tblOpen, tblClose, 30, p) + p << QStringLiteral("Tabellen in mehr als 8 Ebenen");
    QTest::newRow("tables 9 deep") << nested(tblOpen, tblClose, 9, p) + p << QStringLiteral("Tabellen in mehr als 8 Ebenen");
    QTest::newRow("tables 3 deep, as forms nest") << nested(tblOpen, tblClose, 3, p) + p << QString();
}

void TestDocxFaults::refusesFilesThatWouldCrashOrHang()
{
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("deep.docx")), body);
    DocumentControl tx;
    // Text is set before loading. After a refusal, Text() must still return it, which shows that a
    // failed load leaves the document as it was instead of clearing it or showing part of the
    // file.
    tx.setText(QStringLiteral("bleibt"));
    QElapsedTimer t;
    t.start();
    // Load gives 1 when the file was read and 0 when it was refused; these rows expect no other
    // value.
    const int loaded = tx.Load(file);
    if (refusal.isEmpty()) {
        QCOMPARE(loaded, 1);
        QVERIFY(tx.Text().contains(QStringLiteral("innen")));
        QVERIFY(tx.CurrentPages() >= 1);
        // A zero at the top-left pixel of the rendered page would mean nothing was painted there.
        // The check asks only that rendering produced some value.
        QVERIFY(render(tx).pixel(0, 0) != 0); // laid out and painted
    } else {
        QCOMPARE(loaded, 0);
        // The message is matched as a substring, so each row names only the part of the German
        // text that identifies its limit. The whole message is printed when it does not match.
        QVERIFY2(tx.lastError().contains(refusal), qPrintable(tx.lastError()));
        QCOMPARE(tx.Text(), QStringLiteral("bleibt"));
    }
}

void TestDocxFaults::refusesNumbersWordDoesNotTake_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("numbering");
    QTest::addColumn<QString>("refusal"); // empty: read
    const QString p = DocxFixture::para(QStringLiteral("innen"));
    // Builds a one-row table from the given grid with a single cell spanning span columns. The
    // table is followed by p so the body does not end in a table.
    const auto table = [&](const QString& grid, const QString& span) {
        return QStringLiteral("<w:tbl><w:tblGrid>") + grid + QStringLiteral("</w:tblGrid><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"") + span
             + QStringLiteral("\"/></w:tcPr>") + p + QStringLiteral("</w:tc></w:tr></w:tbl>") + p;
    };
    // Grid columns are 100 twips wide, so 63 of them make 6300 twips, well under an A4 page's
    // 11906. The accepted row therefore tests the column count and not the page width.
    const QString col = QStringLiteral("<w:gridCol w:w=\"100\"/>");
    // 2147483647 is the largest 32-bit signed value. Both this span and the span of a million must
    // be refused by their count.
    QTest::newRow("gridSpan 2147483647") << table(col, QStringLiteral("2147483647")) << QByteArray() << QStringLiteral("Spalten einer Tabelle");
    QTest::newRow("gridSpan 1000000") << table(col, QStringLiteral("1000000")) << QByteArray() << QStringLiteral("Spalten einer Tabelle");
    // A grid of 100000 columns with a span of 1 tests the grid itself, not the span.
    QTest::newRow("100000 grid columns") << table(col.repeated(100000), QStringLiteral("1")) << QByteArray() << QStringLiteral("Spalten einer Tabelle");
    // Sixty-three columns spanned by one cell are the most the row name credits Word with. This
    // row must load and print on one page.
    QTest::newRow("63 columns, Word's most") << table(col.repeated(63), QStringLiteral("63")) << QByteArray() << QString();
    // Builds a numbering part with one abstract list whose level 0 takes the given start, number
    // format and level text. Numbering id 1 refers to it.
    const auto list = [](const QByteArray& start, const QByteArray& format, const QByteArray& text) {
        return "<?xml version=\"1.0\"?><w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
               "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"" + start + "\"/><w:numFmt w:val=\"" + format
             + "\"/><w:lvlText w:val=\"" + text + "\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    };
    // Three numbered paragraphs make the numbering run two steps past its start value, from 3999
    // to 4001 in the Roman row.
    const QString listed = DocxFixture::para(QStringLiteral("innen"), {}, QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>")).repeated(3);
    // The level text would be printed before each of the three items. The refusal message names
    // the list sign.
    QTest::newRow("level text of 180000 characters") << listed << list("1", "decimal", QByteArray(180000, 'x') + "%1") << QStringLiteral("Listenzeichens");
    QTest::newRow("roman start 2147483647") << listed << list("2147483647", "upperRoman", "%1.") << QStringLiteral("Startnummer");
    // 3999 is the largest number written with standard Roman numerals. Starting the list there
    // must still load and print.
    QTest::newRow("roman start 3999") << listed << list("3999", "upperRoman", "%1.") << QString();
    // Builds one paragraph followed by a section with the given page size and margins, as the
    // body's last element.
    const auto page = [&](const QString& size, const QString& margins) {
        return p + QStringLiteral("<w:sectPr><w:pgSz ") + size + QStringLiteral("/><w:pgMar ") + margins + QStringLiteral("/></w:sectPr>");
    };
    // The margins are 1134 twips on every side (about 2 cm at 567 twips per centimetre), with 709
    // twips for header and footer.
    const QString margins = QStringLiteral("w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\"");
    QTest::newRow("page 0 x 0") << page(QStringLiteral("w:w=\"0\" w:h=\"0\""), margins) << QByteArray() << QStringLiteral("Seitenbreite");
    // 2147483648 is one more than the largest 32-bit signed value, so it cannot be read into an
    // int without overflow.
    QTest::newRow("page 2^31") << page(QStringLiteral("w:w=\"2147483648\" w:h=\"2147483648\""), margins) << QByteArray() << QStringLiteral("Seitenbreite");
    // Top and bottom margins of 9000 twips each add up to 18000, more than the page's 16837
    // height, so no room is left for text. This must be refused instead of giving an empty page.
    QTest::newRow("margins fill the page") << page(QStringLiteral("w:w=\"11906\" w:h=\"16837\""), QStringLiteral("w:top=\"9000\" w:bottom=\"9000\" w:left=\"1134\" w:right=\"1134\""))
                                           << QByteArray() << QStringLiteral("keinen Platz");
    QTest::newRow("spacing 2^31") << DocxFixture::para(QStringLiteral("innen"), {}, QStringLiteral("<w:spacing w:before=\"2147483648\"/>")) << QByteArray()
                                  << QStringLiteral("Abstand vor");
    // -2147483648 is the smallest 32-bit signed value and does fit in an int, yet it is refused
    // just like the positive one.
    QTest::newRow("spacing -2^31") << DocxFixture::para(QStringLiteral("innen"), {}, QStringLiteral("<w:spacing w:after=\"-2147483648\"/>")) << QByteArray()
                                   << QStringLiteral("Abstand nach");
    // %1 takes the column settings; the margins are the same as in the page rows.
    const QString cols = p + QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16837\"/><w:pgMar ") + margins + QStringLiteral("/>%1</w:sectPr>");
    // With a gap of 0, 46 columns still leave each column about 210 twips of the 9638-twip text
    // width. The refusal is therefore by count, one above the row that loads.
    QTest::newRow("46 text columns") << cols.arg(QStringLiteral("<w:cols w:num=\"46\" w:space=\"0\"/>")) << QByteArray() << QStringLiteral("Spalten eines Abschnitts");
    QTest::newRow("45 text columns, Word's most") << cols.arg(QStringLiteral("<w:cols w:num=\"45\" w:space=\"0\"/>")) << QByteArray() << QString();
    QTest::newRow("column space 2^31") << cols.arg(QStringLiteral("<w:cols w:num=\"2\" w:space=\"2147483648\"/>")) << QByteArray()
                                       << QStringLiteral("Spaltenabstand");
    // equalWidth 0 makes the listed column widths count, and the first of them is 2147483648
    // twips.
    QTest::newRow("column width 2^31") << cols.arg(QStringLiteral("<w:cols w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"2147483648\"/><w:col w:w=\"100\"/></w:cols>"))
                                       << QByteArray() << QStringLiteral("Spaltenbreite");
    // w:sz is in half points, so 10000 means a 5000-point font.
    QTest::newRow("font of 5000 points") << DocxFixture::para(QStringLiteral("innen"), QStringLiteral("<w:sz w:val=\"10000\"/>")) << QByteArray()
                                         << QStringLiteral("Schriftgröße");
}

// Numbers beyond what Word takes crashed, hung or printed a blank page reported as written.
void TestDocxFaults::refusesNumbersWordDoesNotTake()
{
    QFETCH(QString, body);
    QFETCH(QByteArray, numbering);
    QFETCH(QString, refusal);
    // The numbering part is added only for rows that bring one. Further parts go to
    // DocxFixture::write as a map from part name to bytes.
    QMap<QString, QByteArray> extra;
    if (!numbering.isEmpty())
        extra.insert(QStringLiteral("word/numbering.xml"), numbering);
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("numbers.docx")), body, {}, extra);
    DocumentControl tx;
    tx.setText(QStringLiteral("bleibt"));
    const int loaded = tx.Load(file);
    if (refusal.isEmpty()) {
        QCOMPARE(loaded, 1);
        QVERIFY(tx.Text().contains(QStringLiteral("innen")));
        // An accepted row must lay out on one page and put more than 20 dark pixels anywhere on
        // its 11906 x 16837 twips. This catches a page that counts as written but stays blank.
        QCOMPARE(tx.CurrentPages(), 1);
        const QImage page = render(tx);
        QVERIFY(darkPixels(page, QRectF(0, 0, 11906, 16837)) > 20);
    } else {
        QCOMPARE(loaded, 0);
        QVERIFY2(tx.lastError().contains(refusal), qPrintable(tx.lastError()));
        QCOMPARE(tx.Text(), QStringLiteral("bleibt"));
    }
}

// A paragraph of a million characters or 125000 tabs is laid out and printed (the layout took
// minutes, growing with the square of the paragraph's length).
void TestDocxFaults::longParagraphsLoadAndPrint()
{
    // A 19-character phrase repeated 1000000 / 19 = 52631 times makes 999989 characters in a
    // single paragraph.
    const QString words = QStringLiteral("Aron vom Lindenhof ").repeated(1000000 / 19);
    // 125000 pairs of a letter run and a tab run make 250000 characters in one paragraph. The
    // paragraph has a single stop at 4000 twips with a dot leader.
    const QString tabs = QStringLiteral("<w:r><w:t>a</w:t></w:r><w:r><w:tab/></w:r>").repeated(125000);
    // Both bodies go through the same steps. The file name is reused, so each pass writes over the
    // last.
    for (const QString& body : {DocxFixture::para(words), QStringLiteral("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:leader=\"dot\" w:pos=\"4000\"/></w:tabs></w:pPr>") + tabs + QStringLiteral("</w:p>")}) {
        const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("long.docx")), body);
        DocumentControl tx;
        QCOMPARE(tx.Load(file), 1);
        const int pages = tx.CurrentPages();
        // More than ten pages shows the text was broken into pages instead of being cut off. The
        // count is printed when the check fails.
        QVERIFY2(pages > 10, qPrintable(QString::number(pages)));
        // The middle page is rendered, not the first, so a layout that covers only the start of
        // the paragraph fails.
        QVERIFY(darkPixels(render(tx, pages / 2), QRectF(0, 0, 11906, 16837)) > 1000);
        QVERIFY(tx.exportPdf(m_dir.filePath(QStringLiteral("long.pdf"))));
    }
}

void TestDocxFaults::sectionStartsAsItsOwnTypeSays_data()
{
    QTest::addColumn<QString>("firstType"); // of the section that ends first
    QTest::addColumn<QString>("lastType");
    QTest::addColumn<int>("pages");
    // An empty type writes no w:type element, which in WordprocessingML means the section starts
    // on a new page. Only the later section's own type decides the break between the two. A
    // continuous second section keeps both on one page, while a continuous first section still
    // gives two pages.
    QTest::newRow("second continuous") << QString() << QStringLiteral("continuous") << 1;
    QTest::newRow("only the first continuous") << QStringLiteral("continuous") << QString() << 2;
    QTest::newRow("both on new pages") << QString() << QString() << 2;
}

// A section's type says how that section begins; it was read from the section before, so a
// continuous break turned into a page break and the other way round.
void TestDocxFaults::sectionStartsAsItsOwnTypeSays()
{
    QFETCH(QString, firstType);
    QFETCH(QString, lastType);
    QFETCH(int, pages);
    // Builds a section property block with an optional type, an A4 page and 1134-twip margins.
    const auto sect = [](const QString& type) {
        return QStringLiteral("<w:sectPr>") + (type.isEmpty() ? QString() : QStringLiteral("<w:type w:val=\"") + type + QStringLiteral("\"/>"))
             + QStringLiteral("<w:pgSz w:w=\"11906\" w:h=\"16837\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" "
                              "w:header=\"709\" w:footer=\"709\"/></w:sectPr>");
    };
    // The first section's properties sit inside the first paragraph's properties, which ends that
    // section after Eins. The second sectPr is the body's last element and governs the section
    // holding Zwei.
    const QString body = QStringLiteral("<w:p><w:pPr>") + sect(firstType) + QStringLiteral("</w:pPr><w:r><w:t>Eins</w:t></w:r></w:p>")
                       + DocxFixture::para(QStringLiteral("Zwei")) + sect(lastType);
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("sections.docx")), body);
    const QString saved = m_dir.filePath(QStringLiteral("sections-saved.docx"));
    // The original is loaded and saved in the first pass, and the next pass loads the saved file,
    // so the page count is checked on both. The order of the list is what makes the second file
    // exist by the time it is read.
    for (const QString& name : {file, saved}) {
        DocumentControl tx;
        QCOMPARE(tx.Load(name), 1);
        QCOMPARE(tx.CurrentPages(), pages);
        if (name == file)
            QCOMPARE(tx.Save(saved), 1);
    }
}

void TestDocxFaults::unusedLargePartIsNeitherReadNorInflated()
{
    // 100 MB of an embedded part nobody uses, written in pieces so that this test itself
    // stays small; compressed it is about 100 KB.
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("big.docx")), DocxFixture::para(QStringLiteral("Text")));
    // 104857600 bytes, exactly 100 of the chunks addLargePart writes.
    const qint64 bigSize = 100LL * 1024 * 1024;
    QVERIFY(addLargePart(file, QStringLiteral("word/embeddings/video.bin"), bigSize));
    // Peak memory is read before the load and the save. The check below lets the peak rise by less
    // than 40 MiB (40 * 1024 kilobytes), under half of the 100 MiB part, so holding the inflated
    // part in memory even once would fail it.
    const long before = maxRssKb();
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    const QString saved = m_dir.filePath(QStringLiteral("big-saved.docx"));
    QCOMPARE(tx.Save(saved), 1);
    // Neither reading nor saving held the part in memory.
    QVERIFY2(maxRssKb() - before < 40 * 1024, qPrintable(QString::number(maxRssKb() - before)));
    // The saved package is opened directly to read the entry's header. Its uncompressed size must
    // equal the 104857600 bytes written, which shows the unused part was carried over whole and
    // not dropped.
    QuaZip zip(saved);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QVERIFY(zip.setCurrentFile(QStringLiteral("word/embeddings/video.bin")));
    QuaZipFileInfo64 info;
    QVERIFY(zip.getCurrentFileInfo(&info));
    QCOMPARE(qint64(info.uncompressedSize), bigSize); // copied through whole
    zip.close();
    // Loading the saved file again checks that the copied part leaves the package readable and the
    // text unchanged.
    DocumentControl again;
    QCOMPARE(again.Load(saved), 1);
    QCOMPARE(again.Text(), QStringLiteral("Text"));

    // The same part used as a picture is refused with a message.
    const QString used = DocxFixture::write(
        m_dir.filePath(QStringLiteral("big-used.docx")),
        QStringLiteral("<w:p><w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"width:72pt;height:36pt\">"
                       "<v:imagedata r:id=\"rIdImg\"/></v:shape></w:pict></w:r></w:p>"),
        {}, {{QStringLiteral("word/media/image1.png"), QByteArray("x")}});
    {
        // Replaced by the large part under the picture's name.
        DocxPackage pkg;
        // The small placeholder picture is removed and the package rewritten before the large
        // entry is appended under the same name. The archive then holds one entry of that name, so
        // the reader can only find the 100 MiB one.
        QVERIFY(pkg.read(used));
        pkg.removePart(QStringLiteral("word/media/image1.png"));
        QVERIFY(pkg.write(used));
        QVERIFY(addLargePart(used, QStringLiteral("word/media/image1.png"), bigSize));
    }
    DocumentControl refused;
    // A picture that is actually shown cannot be skipped the way the unused part was. The load
    // must return 0, and the message must name the part in parentheses.
    QCOMPARE(refused.Load(used), 0);
    QVERIFY2(refused.lastError().contains(QStringLiteral("zu großen Bestandteil (word/media/image1.png")), qPrintable(refused.lastError()));
}

void TestDocxFaults::pictureInCompatibilityFormKeepsItsSize()
{
    // As LibreOffice writes a picture in a frame: the shape form for Word 2010, VML beside it;
    // and plain VML as Word writes in compatibility mode.
    const QString vml = QStringLiteral("<w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"position:absolute;width:144pt;height:72pt\">"
                                       "<v:imagedata r:id=\"rIdImg\" o:title=\"\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"/></v:shape></w:pict>");
    // The first picture sits in an alternate-content block whose preferred choice is an empty
    // drawing and whose fallback holds the VML shape. The second paragraph has the same VML on its
    // own. Both must come out as pictures.
    const QString body = QStringLiteral("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing/></mc:Choice><mc:Fallback>")
                       + vml + QStringLiteral("</mc:Fallback></mc:AlternateContent></w:r></w:p>") + QStringLiteral("<w:p><w:r>") + vml
                       + QStringLiteral("</w:r></w:p>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("vml.docx")), body, {},
                                            {{QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::black)}});
    // Round 0 reads the fixture and saves it, and round 1 reads that saved file, so every check
    // runs on both the original and what the save wrote.
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : m_dir.filePath(QStringLiteral("vml-saved.docx"))), 1);
        int pictures = 0;
        for (QTextBlock b = tx.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                ++pictures;
                // 144 pt by 72 pt at 20 twips per point gives 2880 x 1440 twips.
                QCOMPARE(f.intProperty(ImageWidthTwips), 2880);
                QCOMPARE(f.intProperty(ImageHeightTwips), 1440);
            }
        // Exactly two pictures are expected: the empty drawing of the preferred choice must
        // neither add a third nor replace the fallback's picture with nothing.
        QCOMPARE(pictures, 2);
        // Drawn: the first picture's area on the page is black.
        const QImage page = render(tx);
        // The window starts 200 twips inside the top-left corner of the margins and is 2400 x 1000
        // twips, so it lies wholly inside the black 2880 x 1440 picture. 2400 * 1000 / 225 = 10666
        // pixels, and nine tenths of that in integer arithmetic, 9599, must be dark.
        QVERIFY(darkPixels(page, QRectF(1134 + 200, 1134 + 200, 2400, 1000)) > 2400 * 1000 / 225 * 9 / 10);
        if (round == 0)
            QCOMPARE(tx.Save(m_dir.filePath(QStringLiteral("vml-saved.docx"))), 1);
    }
}

void TestDocxFaults::tabLeadersAreDrawn()
{
    // %1 is the kind of leader. The right-aligned stop is 9000 twips from the left margin, i.e.
    // 10134 twips from the page edge.
    const QString tabs = QStringLiteral("<w:tabs><w:tab w:val=\"right\" w:leader=\"%1\" w:pos=\"9000\"/></w:tabs>");
    const QString body = DocxFixture::para(QStringLiteral("Name\t"), {}, tabs.arg(QStringLiteral("dot")))
                       + DocxFixture::para(QStringLiteral("Ort\t"), {}, tabs.arg(QStringLiteral("underscore")))
                       + DocxFixture::para(QStringLiteral("Frei\t"), {}, tabs.arg(QStringLiteral("none")))
                       + QStringLiteral("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF2\"/><w:pgSz w:w=\"11906\" w:h=\"16837\"/>"
                                        "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\"/></w:sectPr>");
    // The signature line in the footer.
    const QByteArray footer = "<?xml version=\"1.0\"?><w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9000\"/></w:tabs></w:pPr>"
                              "<w:r><w:t>Datum</w:t></w:r><w:r><w:tab/></w:r></w:p></w:ftr>";
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("leaders.docx")), body, {}, {{QStringLiteral("word/footer2.xml"), footer}});
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    const QImage page = render(tx);
    // Between the label and the stop, on each line (10 pt lines from the top margin).
    const double line = 230;
    // The window starts 1500 twips inside the margin, past the short labels, and ends 100 twips
    // before the stop at 1134 + 9000, so it holds only the leader. row picks the line, 230 twips
    // per line.
    auto inGap = [&](int row) { return darkPixels(page, QRectF(1134 + 1500, 1134 + row * line, 9000 - 1600, line)); };
    // A dotted leader needs only more than 40 dark pixels, and the underscore leader, a solid
    // line, more than 200. The tab without a leader must leave the window with none at all.
    QVERIFY2(inGap(0) > 40, "dotted leader");
    QVERIFY2(inGap(1) > 200, "line leader");
    QCOMPARE(inGap(2), 0);
    // The footer's single line ends 709 twips above the bottom edge, so 16837 - 709 - 230 = 15898
    // twips is its top.
    const double footerLine = 16837 - 709 - line;
    QVERIFY2(darkPixels(page, QRectF(1134 + 1500, footerLine, 9000 - 1600, line)) > 40, "dotted leader in the footer");
}

void TestDocxFaults::tableStyleAndRowHeights()
{
    // As Word types a table: the lines come from the "Table Grid" style, the header row is
    // bold and shaded by the style; rows for handwriting have heights of their own.
    const QString styles = gridStyles();
    const QString cell = QStringLiteral("<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    // Three rows: a header row that the style's first-row part applies to, a row exactly 1134
    // twips high, and a row at least 851 twips high. The paragraph after the table keeps it from
    // ending the body.
    const QString body = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblLook w:val=\"04A0\" w:firstRow=\"1\"/></w:tblPr>"
                                        "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>")
                       + QStringLiteral("<w:tr>") + cell.arg(QStringLiteral("Name")) + cell.arg(QStringLiteral("Ort")) + QStringLiteral("</w:tr>")
                       + QStringLiteral("<w:tr><w:trPr><w:trHeight w:val=\"1134\" w:hRule=\"exact\"/></w:trPr>") + cell.arg(QStringLiteral("a"))
                       + cell.arg(QStringLiteral("b")) + QStringLiteral("</w:tr>")
                       + QStringLiteral("<w:tr><w:trPr><w:trHeight w:val=\"851\"/></w:trPr>") + cell.arg(QStringLiteral("c"))
                       + cell.arg(QStringLiteral("d")) + QStringLiteral("</w:tr></w:tbl>") + DocxFixture::para(QStringLiteral("nach"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("grid.docx")), body, styles);
    const QString saved = m_dir.filePath(QStringLiteral("grid-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QCOMPARE(tx.CurrentPages(), 1);
        // Later checks read one pixel in the header row, at (1134 + 2500) / 15 = 242 and (1134 +
        // 120) / 15 = 84. D9D9D9 has a grey of 217, under the 240 asked, while white paper is 255.
        // The empty window from 2634 to 3634 twips across lies past the letter a at the first
        // cell's left edge and before the second column at 4134, so only the exact row's height is
        // there.
        const QImage page = render(tx);
        // A line across the table at the top edge and under each row.
        const double top = 1134;
        // The lines are expected at the table's top (1134), under the header (1374), under the
        // exact row (1374 + 1134 = 2508) and under the last row (2508 + 851 = 3359). The last row
        // holds one line of text, so its 851-twip minimum is its height.
        const double header = 230 + 10; // one 10 pt line and the rule
        for (const double y : {top, top + header, top + header + 1134, top + header + 1134 + 851}) {
            // Each band is 80 twips high, centred on an expected line, and 5000 twips (333 pixels)
            // wide. More than 250 dark pixels means a line runs across most of it.
            const int dark = darkPixels(page, QRectF(1134 + 500, y - 40, 5000, 80));
            QVERIFY2(dark > 250, qPrintable(QStringLiteral("round %1: no line near %2 twips (%3)").arg(round).arg(y).arg(dark)));
        }
        // Nothing between those lines in the handwriting rows but their letters.
        QVERIFY(darkPixels(page, QRectF(1134 + 1500, top + header + 400, 1000, 600)) == 0);
        // The header row: grey and bold.
        QVERIFY(qGray(page.pixel(qRound((1134 + 2500) * 96.0 / 1440), qRound((top + 120) * 96.0 / 1440))) < 240);
        // Find gives the position where Name starts. One character further on, the cursor's
        // charFormat is the format of the N, since QTextCursor reports the format of the character
        // before its position.
        QTextCursor c(tx.document());
        c.setPosition(tx.Find(QStringLiteral("Name"), 0, 20) + 1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        if (round == 0) {
            // Only round 0 saves, and round 1 reads that file. The style reference and both row
            // heights must be written back; the height given without a rule must come back with
            // hRule atLeast.
            const QByteArray xml = savedDocumentXml(tx, saved);
            QVERIFY(!xml.isEmpty());
            QVERIFY(xml.contains("<w:tblStyle w:val=\"TableGrid\"/>"));
            QVERIFY(xml.contains("<w:trHeight w:val=\"1134\" w:hRule=\"exact\"/>"));
            QVERIFY(xml.contains("<w:trHeight w:val=\"851\" w:hRule=\"atLeast\"/>"));
        }
    }
}

// Qt drops a paragraph's space before when a table stands right above it; Word and LibreOffice
// keep it, for a paragraph with text and for an empty one that only makes room (whose own line
// Qt still lays into that room).
void TestDocxFaults::spaceBeforeAfterATable()
{
    // A one-column table 4000 twips wide; %1 is the cell's text, which is used to find the cell's
    // block.
    const QString table = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"4000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid>"
                                         "<w:tr><w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
    // The first pair is a table followed by a paragraph with 1440 twips of space before it. The
    // second pair is a table, then an empty paragraph with 720 before and nothing after, then a
    // paragraph with no spacing, so any gap beyond 720 would come from the empty paragraph's own
    // line.
    const QString body = table.arg(QStringLiteral("eins")) + DocxFixture::para(QStringLiteral("direkt"), QString(), QStringLiteral("<w:spacing w:before=\"1440\" w:after=\"0\"/>"))
                       + table.arg(QStringLiteral("zwei")) + QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"720\" w:after=\"0\"/></w:pPr></w:p>")
                       + DocxFixture::para(QStringLiteral("danach"), QString(), QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\"/>"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("space.docx")), body);
    const QString saved = m_dir.filePath(QStringLiteral("space-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QCOMPARE(tx.CurrentPages(), 1);
        QAbstractTextDocumentLayout* layout = tx.document()->documentLayout();
        // From the bottom of the text in the table's cell (its padding and line lie below it)
        // to the top of the paragraph that follows.
        const auto gapBelow = [&](const QString& cellText, const QString& next) {
            // The gap runs from the bottom of the cell's text block to the top of the block that
            // follows, in layout units.
            const QRectF cell = layout->blockBoundingRect(tx.document()->findBlock(tx.Find(cellText, 0, 20)));
            return layout->blockBoundingRect(tx.document()->findBlock(tx.Find(next, 0, 20))).top() - cell.bottom();
        };
        const double direct = gapBelow(QStringLiteral("eins"), QStringLiteral("direkt"));
        // The gap must be at least the spacing converted to layout units and less than 10 units
        // more. The allowance covers the cell's bottom padding and border, which fall inside the
        // measured gap.
        QVERIFY2(direct >= twipsToLayout(1440) && direct < twipsToLayout(1440) + 10, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(direct)));
        // Through the empty paragraph, the gap must also be 720 twips plus at most that allowance:
        // its space before counts, and its empty line adds nothing.
        const double viaEmpty = gapBelow(QStringLiteral("zwei"), QStringLiteral("danach"));
        QVERIFY2(viaEmpty >= twipsToLayout(720) && viaEmpty < twipsToLayout(720) + 10, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(viaEmpty)));
        if (round == 0) {
            // Both spacings must be written back as space-before values.
            const QByteArray xml = savedDocumentXml(tx, saved);
            QVERIFY(xml.contains("w:before=\"1440\""));
            QVERIFY(xml.contains("w:before=\"720\""));
        }
    }
}

void TestDocxFaults::listsAndFieldsKeepTheirNumbersAndCodes()
{
    const QByteArray numbering = listNumbering();
    // Each item is a paragraph with numbering id num at the given level; the expected text below
    // traces how the counters run.
    auto item = [](int num, int level, const QString& text) {
        return DocxFixture::para(text, {}, QStringLiteral("<w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr>").arg(level).arg(num));
    };
    const QString fields = QStringLiteral(
        "<w:p><w:r><w:t xml:space=\"preserve\">Datum: </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> DATE \\@ \"dd.MM.yyyy\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>01.01.2000</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> Verweis: </w:t></w:r><w:fldSimple w:instr=\" REF Marke \\h \"><w:r><w:t>Wert</w:t></w:r></w:fldSimple></w:p>");
    // Trace: Eins is level 0, item 1. The two level-1 items follow as 1.a) and 1.b). Zwei steps
    // level 0 to 2 and restarts level 1, giving 2.a). tief at level 2 shows only its own Roman
    // counter, I. Punkt uses numbering id 2, the bullet list.
    const QString body = item(1, 0, QStringLiteral("Eins")) + item(1, 1, QStringLiteral("Unterpunkt")) + item(1, 1, QStringLiteral("Zweiter"))
                       + item(1, 0, QStringLiteral("Zwei")) + item(1, 1, QStringLiteral("wieder")) + item(1, 2, QStringLiteral("tief"))
                       + item(2, 0, QStringLiteral("Punkt")) + fields;
    // The clock is fixed before loading so the DATE field gives a known text. The test expects
    // that field to show the clock's day in its dd.MM.yyyy picture instead of the result stored in
    // the file. The clock is cleared again at the end of the test.
    Clock::setFixed(QDateTime(QDate(2026, 5, 9), QTime(10, 0)));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("lists.docx")), body, {},
                                            {{QStringLiteral("word/numbering.xml"), numbering}});
    const QString saved = m_dir.filePath(QStringLiteral("lists-saved.docx"));
    // The numbers, the tab after each and the bullet as U+2022 are all part of Text(). The REF
    // field keeps its stored result, Wert, while the DATE field shows the fixed clock's day.
    const QString expected = QStringLiteral("1.\tEins\n1.a)\tUnterpunkt\n1.b)\tZweiter\n2.\tZwei\n2.a)\twieder\nI.\ttief\n\u2022\tPunkt\n"
                                            "Datum: 09.05.2026 Verweis: Wert");
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QCOMPARE(tx.Text(), expected);
        // The text after the number starts at the list's indent.
        QCOMPARE(tx.CurrentPages(), 1);
        const QTextBlock first = tx.document()->firstBlock();
        QVERIFY(first.layout()->lineCount() > 0);
        const QTextLine line = first.layout()->lineAt(0);
        // Position 3 of the first block is just after "1." and its tab, where Eins starts. It must
        // sit at the level's 720-twip left indent.
        QCOMPARE(qRound(layoutToTwips(line.cursorToX(3))), 720);
        // Word's bullet of the Symbol font prints in the paragraph's font, which has the sign.
        QTextCursor bullet(tx.document());
        // The cursor goes one past the bullet, so its charFormat is the bullet's own.
        bullet.setPosition(tx.Text().indexOf(QChar(0x2022)) + 1);
        // Only the first family name on each side is compared; an empty family list gives an empty
        // string.
        QCOMPARE(bullet.charFormat().fontFamilies().toStringList().value(0), tx.document()->firstBlock().charFormat().fontFamilies().toStringList().value(0));
        if (round == 0) {
            const QByteArray xml = savedDocumentXml(tx, saved);
            QVERIFY(!xml.isEmpty());
            QVERIFY(xml.contains("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>"));
            // Item numbers must stay generated from the numbering part and not be written into the
            // text, so "1.a)" must not appear in the saved XML.
            QVERIFY(!xml.contains("1.a)"));
            // Either form of the quotes in the field code is valid XML text, so both are accepted.
            QVERIFY(xml.contains(" DATE \\@ &quot;dd.MM.yyyy&quot; ") || xml.contains(" DATE \\@ \"dd.MM.yyyy\" "));
            QVERIFY(xml.contains(" REF Marke \\h "));
            DocxPackage pkg;
            QVERIFY(pkg.read(saved) && pkg.contains(QStringLiteral("word/numbering.xml")));
        }
    }
    Clock::setFixed(QDateTime());
}

void TestDocxFaults::anchoredPictureFloatsBesideTheText()
{
    // A logo at the right margin, anchored in the first paragraph, 2 x 1 inch.
    const QString logo = QStringLiteral(
        "<w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" distT=\"0\" distB=\"0\" "
        "distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
        "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1828800\" cy=\"914400\"/>"
        "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"1\" name=\"Logo\"/>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>");
    // The picture run comes before the text in the same paragraph. 1828800 x 914400 EMU at 914400
    // EMU per inch is 2 x 1 inch, i.e. 2880 x 1440 twips, placed against the right margin.
    const QString body = QStringLiteral("<w:p>") + logo + QStringLiteral("<w:r><w:t>Ortsgruppe Musterstadt</w:t></w:r></w:p>")
                       + DocxFixture::para(QStringLiteral("Zweite Zeile"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("logo.docx")), body, {},
                                            {{QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::black)}});
    const QString saved = m_dir.filePath(QStringLiteral("logo-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QVERIFY(tx.Text().contains(QStringLiteral("Ortsgruppe Musterstadt")));
        const QImage page = render(tx);
        // The right margin lies at 11906 - 1134 = 10772 twips.
        const double right = 11906 - 1134;
        // The picture at the right margin, from the first line down.
        QVERIFY(darkPixels(page, QRectF(right - 2800, 1134 + 60, 2700, 1300)) > 2700 * 1300 / 225 * 9 / 10);
        // The text starts at the top at the left, beside the picture, not below it.
        QVERIFY(darkPixels(page, QRectF(1134, 1134, 3000, 250)) > 30);
        QVERIFY(darkPixels(page, QRectF(1134, 1134 + 250, 3000, 250)) > 30); // second line
        // Below the two lines, from 1734 to 3234 twips down the left side, nothing may be dark:
        // the text was not pushed below the 1440-twip-tall picture.
        QCOMPARE(darkPixels(page, QRectF(1134, 1134 + 600, 3000, 1500)), 0);
        if (round == 0) {
            const QByteArray xml = savedDocumentXml(tx, saved);
            QVERIFY(!xml.isEmpty());
            QVERIFY(xml.contains("<wp:align>right</wp:align>"));
            // Counting "<w:p>" and "<w:p " catches paragraph tags with and without attributes and
            // leaves out <w:pPr>. A total of two means the save added no paragraph for the
            // floating picture.
            QCOMPARE(xml.count("<w:p>") + xml.count("<w:p "), 2);
        }
    }
}

void TestDocxFaults::wordFormSurvivesOurSaveAndLibreOffice()
{
    // The test is skipped, not failed, when LibreOffice is missing.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    // A form in the way Word writes one: a styled table with a handwriting row, a numbered
    // list and a dotted fill-in line.
    const QString cell = QStringLiteral("<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    // The second row's first cell holds the marker &1&, escaped for XML. Its second cell is empty
    // because %1 is replaced by nothing.
    const QString body =
        QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblLook w:val=\"04A0\" w:firstRow=\"1\"/></w:tblPr>"
                       "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>")
        + cell.arg(QStringLiteral("Name")) + cell.arg(QStringLiteral("Ort"))
        + QStringLiteral("</w:tr><w:tr><w:trPr><w:trHeight w:val=\"1134\" w:hRule=\"exact\"/></w:trPr>") + cell.arg(QStringLiteral("&amp;1&amp;"))
        + cell.arg(QString()) + QStringLiteral("</w:tr></w:tbl>")
        + DocxFixture::para(QStringLiteral("Erstens"), {}, QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"))
        + DocxFixture::para(QStringLiteral("Zweitens"), {}, QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"))
        + DocxFixture::para(QStringLiteral("Unterschrift\t"), {}, QStringLiteral("<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9000\"/></w:tabs>"));
    // The form uses the same styles and numbering as the earlier tests; numbering id 1 is the
    // decimal list.
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("form.docx")), body, gridStyles(),
                                            {{QStringLiteral("word/numbering.xml"), listNumbering()}});
    const QString ours = m_dir.filePath(QStringLiteral("form-ours.docx"));
    {
        DocumentControl tx;
        QCOMPARE(tx.Load(file), 1);
        // The marker is found and then filled through the control, so the saved file carries the
        // filled text into LibreOffice.
        QVERIFY(tx.Find(QStringLiteral("&1&"), 0, 20) >= 0);
        tx.FieldInsert(QStringLiteral("1"));
        tx.setFieldText(QStringLiteral("Aron"));
        QCOMPARE(tx.Save(ours), 1);
    }
    QTemporaryDir out;
    // The output goes into its own temporary directory. Converting to docx keeps the base name, so
    // writing next to the input would replace the file being converted.
    const QString back = convertWithLibreOffice(ours, QStringLiteral("docx:MS Word 2007 XML"), out.path());
    QVERIFY(!back.isEmpty());
    DocumentControl tx;
    QCOMPARE(tx.Load(back), 1);
    const QString text = tx.Text();
    // The list numbers and their tabs must come back in the text of the file LibreOffice wrote.
    QVERIFY2(text.contains(QStringLiteral("1.\tErstens")) && text.contains(QStringLiteral("2.\tZweitens")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Aron")));
    const QImage page = render(tx);
    const double top = 1134;
    // The positions are those of tableStyleAndRowHeights: the top line at 1134, a header of 240
    // twips, and the exact row of 1134 twips, whose bottom line lies at 1134 + 240 + 1134 = 2508.
    QVERIFY(darkPixels(page, QRectF(1134 + 500, top - 40, 5000, 80)) > 250);           // the table's top line
    QVERIFY(darkPixels(page, QRectF(1134 + 1500, top + 240 + 400, 1000, 500)) == 0);   // the handwriting row kept its height
    QVERIFY(darkPixels(page, QRectF(1134 + 500, top + 240 + 1134 - 40, 5000, 80)) > 250);
}

void TestDocxFaults::sectionsPrintWithTheirOwnPages()
{
    // Both poppler tools are needed, one to read page sizes and one to read page text.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils are not installed");
    // A portrait page, a landscape section with a table wider than a portrait page can hold,
    // and a portrait page again; each section with a footer of its own.
    const QString sect = QStringLiteral("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF%1\"/><w:pgSz w:w=\"%2\" w:h=\"%3\"%4/>"
                                        "<w:pgMar w:top=\"%5\" w:right=\"%5\" w:bottom=\"%5\" w:left=\"%5\" w:header=\"567\" w:footer=\"567\"/></w:sectPr>");
    // The arguments fill %1 to %5 in order: footer relation number, width, height, orientation
    // attribute and all four margins. Each section points to its own footer part, rIdF2 to rIdF4.
    const QString portrait1 = sect.arg(2).arg(11906).arg(16837).arg(QString()).arg(1134);
    // Landscape A4 with 851-twip margins leaves 16837 - 2 * 851 = 15135 twips, enough for the
    // 14400-twip table. A portrait page with 1134-twip margins has only 9638.
    const QString landscape = sect.arg(3).arg(16837).arg(11906).arg(QStringLiteral(" w:orient=\"landscape\"")).arg(851);
    const QString portrait2 = sect.arg(4).arg(11906).arg(16837).arg(QString()).arg(1134);
    // Four columns of 3600 twips make 14400 twips, too wide for portrait, so the table fits only
    // on the landscape page.
    const QString cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3600\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    QString table = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"14400\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\"/>"
                                   "<w:left w:val=\"single\" w:sz=\"8\"/><w:bottom w:val=\"single\" w:sz=\"8\"/><w:right w:val=\"single\" w:sz=\"8\"/>"
                                   "<w:insideH w:val=\"single\" w:sz=\"8\"/><w:insideV w:val=\"single\" w:sz=\"8\"/></w:tblBorders></w:tblPr><w:tblGrid>")
                  + QStringLiteral("<w:gridCol w:w=\"3600\"/>").repeated(4) + QStringLiteral("</w:tblGrid>");
    for (int row = 0; row < 3; ++row)
        table += QStringLiteral("<w:tr>") + cell.arg(QStringLiteral("Nr")) + cell.arg(QStringLiteral("Name")) + cell.arg(QStringLiteral("Ort"))
               + cell.arg(QStringLiteral("Rechts außen")) + QStringLiteral("</w:tr>");
    table += QStringLiteral("</w:tbl>");
    // Section 1 ends with the Deckblatt paragraph, whose properties hold portrait1. Section 2
    // holds the table and ends with an empty paragraph carrying the landscape properties. The last
    // section holds Schluss and ends with the body's sectPr.
    const QString body = QStringLiteral("<w:p><w:pPr>") + portrait1 + QStringLiteral("</w:pPr><w:r><w:t>Deckblatt</w:t></w:r></w:p>") + table
                       + QStringLiteral("<w:p><w:pPr>") + landscape + QStringLiteral("</w:pPr></w:p>") + DocxFixture::para(QStringLiteral("Schluss"))
                       + portrait2;
    // The footer's text and "Seite N von M", counted over the whole document.
    auto footer = [](const QString& text) {
        // The stored field results are all 1, while the expected footers read Seite N von 3. PAGE
        // and NUMPAGES must therefore be worked out per page and across all pages.
        return (QStringLiteral("<?xml version=\"1.0\"?><w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t xml:space=\"preserve\">")
                + text + QStringLiteral(" Seite </w:t></w:r><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
                                        "<w:r><w:t xml:space=\"preserve\"> von </w:t></w:r><w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:ftr>"))
            .toUtf8();
    };
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("sections.docx")), body, {},
                                            {{QStringLiteral("word/footer2.xml"), footer(QStringLiteral("Fußzeile hoch"))},
                                             {QStringLiteral("word/footer3.xml"), footer(QStringLiteral("Fußzeile quer"))},
                                             {QStringLiteral("word/footer4.xml"), footer(QStringLiteral("Fußzeile Ende"))}});
    // A4 portrait, landscape, then portrait, in PDF points after rounding.
    const QList<QSize> a4 = {QSize(595, 842), QSize(842, 595), QSize(595, 842)};
    const QStringList pageTexts[3] = {{QStringLiteral("Deckblatt"), QStringLiteral("Fußzeile hoch")},
                                      {QStringLiteral("Rechts außen"), QStringLiteral("Fußzeile quer")},
                                      {QStringLiteral("Schluss"), QStringLiteral("Fußzeile Ende")}};
    // For each page, its own footer appears and the other two do not, its main text appears, and
    // the footer numbers it N of 3.
    auto printsAsWritten = [&](const QString& pdf) {
        QCOMPARE(pdfPageSizes(pdf), a4);
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfPageText(pdf, page);
            for (int other = 0; other < 3; ++other)
                QVERIFY2(text.contains(pageTexts[other].last()) == (other == page - 1), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text)));
            QVERIFY2(text.contains(pageTexts[page - 1].first()), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Seite %1 von 3").arg(page)), qPrintable(text));
        }
    };
    const QString saved = m_dir.filePath(QStringLiteral("sections-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QVERIFY(tx.unsupported().isEmpty());
        QCOMPARE(tx.CurrentPages(), 3);
        const QString pdf = m_dir.filePath(QStringLiteral("sections-%1.pdf").arg(round));
        QVERIFY(tx.exportPdf(pdf));
        printsAsWritten(pdf);
        // A failed check inside the lambda returns only from the lambda, so the test asks QTest
        // whether it failed and stops instead of going on with wrong pages. Next, on landscape
        // page 2, the window at 851 + 10800 + 300 = 11951 twips lies 300 twips into the fourth
        // column, which begins at 11651, and well left of the right margin at 15986. Dark pixels
        // there show the last column was printed and not cut off.
        if (QTest::currentTestFailed())
            return;
        // The table's last column is on the landscape page, inside its right margin.
        QVERIFY(darkPixels(render(tx, 2), QRectF(851 + 10800 + 300, 851, 3000, 600)) > 40);
        if (round == 0) {
            const QByteArray xml = savedDocumentXml(tx, saved);
            // Three sections must be saved with three footer references, and no page-break
            // property may stand in for a section break.
            QCOMPARE(xml.count("<w:sectPr"), 3);
            QCOMPARE(xml.count("<w:footerReference"), 3);
            QVERIFY(!xml.contains("pageBreakBefore"));
        }
    }
    {
        // Copies of a form with sections, one after the other (as the judge sheets are made):
        // the text before a copy's first section break belongs to that section.
        DocumentControl copies;
        QCOMPARE(copies.Load(file), 1);
        // A form feed goes at the end, and the cursor moves after it. The later Load with extra
        // arguments is expected to add the file at that point, so the second copy begins on a new
        // page.
        copies.setSelStart(copies.TextLength());
        copies.setSelText(QStringLiteral("\f"));
        copies.setSelStart(copies.TextLength());
        QCOMPARE(copies.Load(file, 0, DocumentControl::FormatWord, true), 1);
        const QString pdf = m_dir.filePath(QStringLiteral("copies.pdf"));
        QVERIFY(copies.exportPdf(pdf));
        // Six pages: portrait, landscape, portrait, twice over. Page 5 is the second copy's
        // landscape page and must carry that copy's landscape footer, so the text before the
        // copy's first break belongs to the copy's own section.
        QCOMPARE(pdfPageSizes(pdf), a4 + a4);
        QVERIFY(pdfPageText(pdf, 5).contains(QStringLiteral("Fußzeile quer")));
    }
    // LibreOffice prints the saved file with the same pages and footers.
    const QString lo = convertWithLibreOffice(saved, QStringLiteral("pdf"), m_dir.path());
    // The saved file is converted to PDF and read with the same checks. Without LibreOffice, the
    // rest of the test, including the landscape list below, is skipped.
    if (lo.isEmpty())
        QSKIP("LibreOffice is not installed");
    printsAsWritten(lo);
    if (QTest::currentTestFailed())
        return;

    // A list appended in landscape after a portrait cover, as a list builder writes it.
    DocumentControl list;
    QCOMPARE(list.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("cover.docx")), DocxFixture::para(QStringLiteral("Deckblatt")))), 1);
    // 16837 x 11906 twips is A4 turned to landscape.
    PageSetup across;
    across.width = 16837;
    across.height = 11906;
    list.newSection(across);
    // Sixty short lines, each ending in CR LF, are appended after the new section so the landscape
    // part runs over several pages.
    for (int i = 1; i <= 60; ++i)
        list.appendText(QStringLiteral("Zeile %1\r\n").arg(i), 12);
    const int pages = list.CurrentPages();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // The first value of CurrentInputPosition must be the last page, where appending stopped.
    QCOMPARE(list.CurrentInputPosition().value(0), pages);
    const QString listPdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(list.exportPdf(listPdf));
    const QList<QSize> sizes = pdfPageSizes(listPdf);
    // The PDF must have one page per laid-out page; the cover stays portrait and every page after
    // it is landscape.
    QCOMPARE(sizes.size(), pages);
    QCOMPARE(sizes.first(), QSize(595, 842));
    for (int page = 2; page <= pages; ++page)
        QCOMPARE(sizes.at(page - 1), QSize(842, 595));
    // The landscape section must start page 2 with its first line, so newSection began a new page.
    QVERIFY(pdfPageText(listPdf, 2).startsWith(QStringLiteral("Zeile 1\n")));
    // The builder's line count starts anew on each landscape page.
    QVERIFY(list.CurrentInputPosition().value(1) < 60);
}

void TestDocxFaults::textBoxesShownAndUnrenderedContentReported()
{
    // A text box at the right margin (as Word writes it in VML for older readers), one in the
    // line, and a form text field.
    const QString floating = QStringLiteral(
        "<w:p><w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"position:absolute;margin-left:0;margin-top:0;"
        "width:144pt;height:40pt;mso-position-horizontal:right\"><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>Kat.-Nr. &amp;1&amp;</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>"
        "<w:r><w:t>Anmeldung</w:t></w:r></w:p>");
    // The same box without absolute position, set in the line of its paragraph.
    const QString inLine = QStringLiteral(
        "<w:p><w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"width:144pt;height:40pt\"><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>im Kasten</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>");
    // A legacy form text field whose shown value is Eingabe. The value must stay in the text while
    // the field itself is reported.
    const QString form = QStringLiteral(
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Eingabe</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("report.docx")), floating + inLine + form);
    DocumentControl tx;
    // The notices are compared as one list, in order. The floating box gives the first, about its
    // vertical place; the in-line box gives the next two; the form field gives the last.
    QCOMPARE(tx.Load(file), 1);
    // The floating box draws its line; the one set as paragraphs cannot.
    QCOMPARE(tx.unsupported(), (QStringList{QStringLiteral("Textfeld ohne seine Höhenlage gesetzt"), QStringLiteral("Rahmen und Füllung eines Textfelds nicht gedruckt"),
                                            QStringLiteral("Textfeld als Absatz gesetzt"), QStringLiteral("Formfeld ignoriert")}));
    // The boxes' text is there and its marker is filled.
    QVERIFY(tx.Find(QStringLiteral("&1&"), 0, 20) >= 0);
    // Once &1& has been found, FieldInsert with "1" and setFieldText are expected to turn the
    // marker inside the floating box into 17.
    tx.FieldInsert(QStringLiteral("1"));
    tx.setFieldText(QStringLiteral("17"));
    const QString text = tx.Text();
    QVERIFY(text.contains(QStringLiteral("Kat.-Nr. 17")) && text.contains(QStringLiteral("im Kasten")) && text.contains(QStringLiteral("Eingabe")));
    // The floating box stands at the right margin beside the first line; the anchor's text
    // starts at the top left.
    // Saved, the box stays a box at the right beside the anchor's text.
    DocumentControl saved;
    // A second document holds only the floating box, so the save and reload are checked on the box
    // alone.
    QCOMPARE(saved.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("report-in.docx")), floating)), 1);
    QVERIFY(saved.Find(QStringLiteral("&1&"), 0, 20) >= 0);
    saved.FieldInsert(QStringLiteral("1"));
    saved.setFieldText(QStringLiteral("17"));
    QVERIFY(saved.Save(m_dir.filePath(QStringLiteral("report-saved.docx"))));
    DocumentControl again;
    QCOMPARE(again.Load(m_dir.filePath(QStringLiteral("report-saved.docx"))), 1);
    // The text must survive the round trip unchanged, including the filled marker.
    QCOMPARE(again.Text(), saved.Text());
    // Saved as a box of its own standing at its paragraph's top, it is read at its height.
    QCOMPARE(again.unsupported(), QStringList());
    // Both the first document and the reloaded one are checked. There must be dark pixels in the
    // 2880-twip strip at the right margin, the box's 144 pt, and at the top left, where the
    // anchor's text Anmeldung starts.
    for (DocumentControl* shown : {&tx, &again}) {
        const QImage page = render(*shown);
        const double right = 11906 - 1134;
        QVERIFY(darkPixels(page, QRectF(right - 2880, 1134, 2880, 250)) > 30);
        QVERIFY(darkPixels(page, QRectF(1134, 1134, 2000, 250)) > 30);
    }
    DocumentControl plain;
    // A plain paragraph gives no notice at all, so the list is empty instead of holding something
    // by default.
    QCOMPARE(plain.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("plain.docx")), DocxFixture::para(QStringLiteral("x")))), 1);
    QVERIFY(plain.unsupported().isEmpty());
}

// Rows and cells in content controls and moved text print; footnotes and a picture linked to an
// outside file are named in the notice instead of vanishing without a word.
void TestDocxFaults::wrappedRowsMovedTextNotesAndLinkedPictures()
{
    const QString cell = QStringLiteral("<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    // Row 1 wraps only its second cell in a content control, and row 2 is wrapped whole, with an
    // alias. Both must be read as parts of the table.
    const QString table = QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>")
        + QStringLiteral("<w:tr>") + cell.arg(QStringLiteral("Name")) + QStringLiteral("<w:sdt><w:sdtContent>") + cell.arg(QStringLiteral("&amp;5&amp;"))
        + QStringLiteral("</w:sdtContent></w:sdt></w:tr>")
        + QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"Zeile\"/></w:sdtPr><w:sdtContent><w:tr>") + cell.arg(QStringLiteral("Verein"))
        + cell.arg(QStringLiteral("&amp;6&amp;")) + QStringLiteral("</w:tr></w:sdtContent></w:sdt></w:tbl>");
    // moveFrom holds text moved away and must not print; moveTo holds the text at its new place
    // and must print.
    const QString moved = QStringLiteral("<w:p><w:moveFrom w:id=\"1\" w:author=\"A\"><w:r><w:t>alt</w:t></w:r></w:moveFrom>"
                                         "<w:r><w:t>Text </w:t></w:r><w:moveTo w:id=\"2\" w:author=\"A\"><w:r><w:t>verschoben</w:t></w:r></w:moveTo></w:p>");
    const QString note = QStringLiteral("<w:p><w:r><w:t>Fußnote</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>");
    // The picture is linked to an outside file by r:link rather than embedded, so there is nothing
    // to show.
    const QString linked = QStringLiteral(
        "<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:docPr id=\"7\" name=\"Bild\"/>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip r:link=\"rIdLink\"/></pic:blipFill></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("wrapped.docx")), table + moved + note + linked);
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    const QString text = tx.Text();
    // The markers &5& and &6& must be read from inside the content controls. Text verschoben joins
    // the plain run and the moveTo run.
    for (const char* shown : {"Name", "&5&", "Verein", "&6&", "Text verschoben"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    QVERIFY(!text.contains(QStringLiteral("alt")));
    // Exactly two notices, in this order, for the footnote reference and the linked picture; the
    // content controls and moved text give none.
    QCOMPARE(tx.unsupported(), (QStringList{QStringLiteral("Fuß- und Endnoten ignoriert"), QStringLiteral("Verknüpftes Bild (nicht eingebettet) ignoriert")}));
}

// A table style's banded rows and first column are shaded as Word shades them, unless the
// table's own look switches them off.
void TestDocxFaults::tableStyleBandsAndFirstColumn()
{
    // replace works on the copy gridStyles returns. Before the style ends, it closes the first-row
    // part and adds a first-column part (bold on AAAAAA) and a banded-row part (EEEEEE). The
    // pattern occurs once, at the end of TableGrid.
    const QString styles = gridStyles().replace(
        QStringLiteral("</w:tblStylePr></w:style>"),
        QStringLiteral("</w:tblStylePr><w:tblStylePr w:type=\"firstCol\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val=\"clear\" w:fill=\"AAAAAA\"/></w:tcPr></w:tblStylePr>"
                       "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"EEEEEE\"/></w:tcPr></w:tblStylePr></w:style>"));
    const QString cell = QStringLiteral("<w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc>");
    // Builds four rows of two cells, a0/b0 to a3/b3, with the given tblLook attributes, and a
    // paragraph after the table.
    auto table = [&](const QString& look) {
        QString rows;
        for (int r = 0; r < 4; ++r)
            rows += QStringLiteral("<w:tr>") + cell.arg(QStringLiteral("a%1").arg(r)) + cell.arg(QStringLiteral("b%1").arg(r)) + QStringLiteral("</w:tr>");
        return QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblLook ") + look
            + QStringLiteral("/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>") + rows + QStringLiteral("</w:tbl>")
            + DocxFixture::para(QStringLiteral("nach"));
    };
    // Expected fills are written the way QColor::name() gives them, as lower-case #rrggbb; an
    // empty string stands for no brush.
    struct Case {
        const char* look;
        QStringList column1; // fills of the second column, rows 0..3
        QString firstColumn; // fill of a data row's first cell
    };
    // With the look Word writes, row 0 takes the header fill and the bands count from the row
    // after it: row 1 is band 1, row 2 band 2 (no fill defined), and row 3 band 1 again. Rows 1
    // and 3 are therefore EEEEEE. The second case turns the first column and the horizontal bands
    // off, leaving only the header fill.
    const Case cases[] = {
        {"w:val=\"04A0\"", {QStringLiteral("#d9d9d9"), QStringLiteral("#eeeeee"), QString(), QStringLiteral("#eeeeee")}, QStringLiteral("#aaaaaa")},
        {"w:firstRow=\"1\" w:firstColumn=\"0\" w:noHBand=\"1\"", {QStringLiteral("#d9d9d9"), QString(), QString(), QString()}, QString()},
    };
    for (const Case& c : cases) {
        DocumentControl tx;
        // Both cases use the same file name; each is written before it is loaded.
        QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("bands.docx")), table(QString::fromLatin1(c.look)), styles)), 1);
        QTextTable* t = nullptr;
        // Finds the first child frame that is a table. The assignment in the condition leaves t
        // null when there is none.
        for (QTextFrame* f : tx.document()->rootFrame()->childFrames())
            if ((t = qobject_cast<QTextTable*>(f)))
                break;
        QVERIFY(t);
        for (int r = 0; r < 4; ++r) {
            // Row 2 has no band fill, so the first-column colour expected in its first cell can
            // only come from the first-column part.
            const QBrush b = t->cellAt(r, 1).format().background();
            QCOMPARE(b.style() == Qt::NoBrush ? QString() : b.color().name(), c.column1.at(r));
        }
        const QBrush first = t->cellAt(2, 0).format().background();
        QCOMPARE(first.style() == Qt::NoBrush ? QString() : first.color().name(), c.firstColumn);
    }
}

namespace {

// An object anchored in its paragraph: `position` and `wrap` as Word writes them, `graphic` the
// picture or text box it shows.
QString anchored(const QString& position, const QString& wrap, const QString& graphic, const QString& behind = QStringLiteral("0"))
{
    // Every anchored object here is 1440000 x 720000 EMU, about 2268 x 1134 twips at 635 EMU per
    // twip. It keeps 114300 EMU (180 twips) from the text on the left and right. The run Text
    // daneben follows it in the same paragraph, and behind is written into behindDoc.
    return QStringLiteral("<w:p><w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                          "distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"")
         + behind + QStringLiteral("\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>") + position
         + QStringLiteral("<wp:extent cx=\"1440000\" cy=\"720000\"/>") + wrap + QStringLiteral("<wp:docPr id=\"5\" name=\"Objekt\"/>"
                          "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">")
         + graphic + QStringLiteral("</a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>Text daneben</w:t></w:r></w:p>");
}

// Sets the object against the right edge of the column, with its top level with the top of its
// paragraph.
const QString kBesideRight = QStringLiteral("<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH>"
                                            "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>");
// Text wraps on both sides of the object's rectangle.
const QString kSquare = QStringLiteral("<wp:wrapSquare wrapText=\"bothSides\"/>");
// A picture that refers to its image by r:embed rIdImg; the tests that use it add
// word/media/image1.png.
const QString kPicture = QStringLiteral(
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
    "<pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill></pic:pic></a:graphicData>");

QString textBox(const QString& look)
{
    // Builds a rectangular text box in the newer shape form whose text is im Kasten. look goes
    // into the shape properties, so the caller chooses the fill and line.
    return QStringLiteral("<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:spPr><a:prstGeom prst=\"rect\"/>")
         + look + QStringLiteral("</wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>im Kasten</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>");
}

} // namespace

// What of a page's look is not drawn is named in the notice; what is drawn is not.
void TestDocxFaults::pageLookNotDrawnIsNamed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("notices");
    // A4 with 1134-twip margins on all sides; %1 takes the page borders or column settings.
    const QString sect = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\"/>%1</w:sectPr>");
    const QString text = DocxFixture::para(QStringLiteral("Text"));
    // Single and double page borders are drawn, so they bring no notice. A picture border such as
    // apples is not drawn and is named.
    QTest::newRow("page border, single line") << text + sect.arg(QStringLiteral("<w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"single\" w:sz=\"4\" w:space=\"24\"/></w:pgBorders>"))
                                              << QStringList();
    QTest::newRow("page border, double line") << text + sect.arg(QStringLiteral("<w:pgBorders><w:top w:val=\"double\" w:sz=\"4\" w:space=\"24\"/></w:pgBorders>"))
                                              << QStringList();
    QTest::newRow("page border, art") << text + sect.arg(QStringLiteral("<w:pgBorders><w:top w:val=\"apples\" w:sz=\"20\" w:space=\"24\"/></w:pgBorders>"))
                                      << QStringList{QStringLiteral("Seitenrahmen nicht gedruckt")};
    // Two columns of (9638 - 708) / 2 = 4465 twips each are set with no notice.
    QTest::newRow("two columns") << text + sect.arg(QStringLiteral("<w:cols w:num=\"2\" w:space=\"708\"/>")) << QStringList();
    // Twenty columns with 708 twips between each need 19 * 708 = 13452 twips of gaps alone, more
    // than the 9638-twip text width. The section is therefore set in one column, and this is
    // named.
    QTest::newRow("columns too narrow to set") << text + sect.arg(QStringLiteral("<w:cols w:num=\"20\" w:space=\"708\"/>"))
                                               << QStringList{QStringLiteral("Abschnitt mit zu schmalen Spalten einspaltig gesetzt")};
    // cols without num is the one-column form Word writes, not a request for columns.
    QTest::newRow("one column as Word writes it") << text + sect.arg(QStringLiteral("<w:cols w:space=\"708\"/>")) << QStringList();
    const QString boxNotice = QStringLiteral("Textfeld ohne seine Höhenlage gesetzt");
    // A floating box with a yellow fill and a black line draws both, so it brings no notice. The
    // same line on a box set in the line cannot be drawn and gives two notices.
    QTest::newRow("box with border and fill")
        << anchored(kBesideRight, kSquare, textBox(QStringLiteral("<a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>")))
        << QStringList();
    QTest::newRow("box in the line with border") << QStringLiteral("<w:p><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
                                                                  "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:docPr id=\"3\" name=\"Kasten\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">")
                                                         + textBox(QStringLiteral("<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>"))
                                                         + QStringLiteral("</a:graphic></wp:inline></w:drawing></w:r></w:p>") + text
                                                  << QStringList{QStringLiteral("Rahmen und Füllung eines Textfelds nicht gedruckt"), QStringLiteral("Textfeld als Absatz gesetzt")};
    // The older form of a floating box, placed absolutely at the right. It gives the one box
    // notice whether it has a fill or not.
    const QString vmlBox = QStringLiteral("<w:p><w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"position:absolute;width:144pt;height:40pt;"
                                          "mso-position-horizontal:right\" %1><v:textbox><w:txbxContent><w:p><w:r><w:t>Text</w:t></w:r></w:p>"
                                          "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>");
    QTest::newRow("older box, yellow") << vmlBox.arg(QStringLiteral("stroked=\"f\" fillcolor=\"yellow\"")) << QStringList{boxNotice};
    QTest::newRow("older box, white without line") << vmlBox.arg(QStringLiteral("stroked=\"f\" fillcolor=\"white\"")) << QStringList{boxNotice};
    // A box with neither fill nor line gives no notice, since nothing about it is left undrawn.
    QTest::newRow("box without either") << anchored(kBesideRight, kSquare, textBox(QStringLiteral("<a:noFill/><a:ln><a:noFill/></a:ln>"))) << QStringList();
    // A box placed from the page's top is set at its paragraph instead, with a notice for that as
    // well as the box notice.
    QTest::newRow("box from the page's top")
        << anchored(QStringLiteral("<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH>"
                                   "<wp:positionV relativeFrom=\"page\"><wp:posOffset>360000</wp:posOffset></wp:positionV>"), kSquare, textBox(QString()))
        << QStringList{QStringLiteral("An der Seite verankertes Objekt an seinen Absatz gesetzt"), boxNotice};
    // -360000 EMU puts the picture above the top of its paragraph. It is set at the paragraph
    // instead, and this is named.
    QTest::newRow("picture above its paragraph")
        << anchored(QStringLiteral("<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH>"
                                   "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>-360000</wp:posOffset></wp:positionV>"), kSquare, kPicture)
        << QStringList{QStringLiteral("Objekt über seinem Absatz an den Absatz gesetzt")};
    QTest::newRow("picture at the page's top")
        << anchored(QStringLiteral("<wp:positionH relativeFrom=\"page\"><wp:posOffset>720000</wp:posOffset></wp:positionH>"
                                   "<wp:positionV relativeFrom=\"page\"><wp:posOffset>360000</wp:posOffset></wp:positionV>"), kSquare, kPicture)
        << QStringList{QStringLiteral("An der Seite verankertes Objekt an seinen Absatz gesetzt")};
    // behindDoc 1 with no wrapping: the picture is set beside the text, and this is named.
    QTest::newRow("picture behind the text") << anchored(kBesideRight, QStringLiteral("<wp:wrapNone/>"), kPicture, QStringLiteral("1"))
                                             << QStringList{QStringLiteral("Objekt hinter oder vor dem Text neben den Text gesetzt")};
    // Text only above and below is drawn for a picture, but not for a box.
    QTest::newRow("picture with text above and below") << anchored(kBesideRight, QStringLiteral("<wp:wrapTopAndBottom/>"), kPicture) << QStringList();
    QTest::newRow("box with text above and below") << anchored(kBesideRight, QStringLiteral("<wp:wrapTopAndBottom/>"), textBox(QString()))
                                                   << QStringList{QStringLiteral("Objekt mit Text nur darüber und darunter neben den Text gesetzt")};
    QTest::newRow("picture beside the text") << anchored(kBesideRight, kSquare, kPicture) << QStringList();
}

void TestDocxFaults::pageLookNotDrawnIsNamed()
{
    QFETCH(QString, body);
    QFETCH(QStringList, notices);
    DocumentControl tx;
    // A blue picture part is added to every row; only rows whose body refers to it use it.
    QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("look.docx")), body, {},
                                        {{QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::blue)}})),
             1);
    // The notices are compared as a whole list in order, so an extra or missing notice fails just
    // as a wrong one does.
    QCOMPARE(tx.unsupported(), notices);
    // Every row's body holds the word Text somewhere: in the paragraph, in Text daneben, or in the
    // older box's content.
    QVERIFY(tx.Text().contains(QStringLiteral("Text")));
}

// A box beside the text is drawn with its line and fill, and saved with them.
void TestDocxFaults::floatingBoxesDrawTheirLineAndFill()
{
    // A yellow fill and a red line of 19050 EMU, which is 1.5 pt at 12700 EMU per point.
    const QString body = anchored(kBesideRight, kSquare,
                                  textBox(QStringLiteral("<a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln>")));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("boxlook.docx")), body);
    const QString saved = m_dir.filePath(QStringLiteral("boxlook-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        const QImage page = render(tx);
        // Counts run over the whole page. Yellow means high red and green with little blue; red
        // means high red with little green and blue. Edge pixels blended between the two fall in
        // neither count.
        int yellow = 0, red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                yellow += c.red() > 230 && c.green() > 230 && c.blue() < 40;
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        QVERIFY2(yellow > 200, qPrintable(QStringLiteral("round %1: %2 yellow").arg(round).arg(yellow)));
        QVERIFY2(red > 100, qPrintable(QStringLiteral("round %1: %2 red").arg(round).arg(red)));
        // The frame-and-fill notice must not be raised for a floating box that draws both.
        QVERIFY(!tx.unsupported().contains(QStringLiteral("Rahmen und Füllung eines Textfelds nicht gedruckt")));
        // In round 0 the save happens inside this check, before round 1 reads the saved file.
        if (round == 0)
            QVERIFY(!savedDocumentXml(tx, saved).isEmpty());
    }
}

// A page border of single lines is drawn where Word draws it and kept in the saved file.
void TestDocxFaults::pageBorderIsDrawnAndSaved()
{
    // The borders are measured from the page edge, 24 pt out, all red. Top and left are single
    // lines of 12 eighths of a point (1.5 pt); the bottom is a double line of 24 eighths (3 pt).
    // There is no right border.
    const QString body = DocxFixture::para(QStringLiteral("Text"))
        + QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\"/>"
                         "<w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"single\" w:sz=\"12\" w:space=\"24\" w:color=\"FF0000\"/>"
                         "<w:left w:val=\"single\" w:sz=\"12\" w:space=\"24\" w:color=\"FF0000\"/>"
                         "<w:bottom w:val=\"double\" w:sz=\"24\" w:space=\"24\" w:color=\"FF0000\"/></w:pgBorders></w:sectPr>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("pageborder.docx")), body);
    const QString saved = m_dir.filePath(QStringLiteral("pageborder-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QVERIFY(tx.unsupported().isEmpty());
        const QImage page = render(tx);
        // 24 pt from the top and the left edge (32 pixels at 96 dpi); nothing at the right.
        auto red = [&](int x, int y) {
            const QColor c = page.pixelColor(x, y);
            return c.red() > 200 && c.green() < 80 && c.blue() < 80;
        };
        // 24 pt from the edge is a third of an inch, 32 pixels at 96 dpi. The top line is looked
        // for at half the page width on row 32, the left line at column 32 at half the height.
        QVERIFY2(red(page.width() / 2, 32), qPrintable(QStringLiteral("round %1: top").arg(round)));
        QVERIFY2(red(32, page.height() / 2), qPrintable(QStringLiteral("round %1: left").arg(round)));
        // Nothing may be red 32 pixels from the right edge, since no right border is given.
        QVERIFY(!red(page.width() - 32, page.height() / 2));
        // At the foot two 3-point lines, one line's width apart: red, white, red going up.
        int runs = 0;
        bool inRed = false;
        for (int y = page.height() - 1; y > page.height() - 60; --y) {
            if (red(page.width() / 2, y) && !inRed)
                ++runs;
            inRed = red(page.width() / 2, y);
        }
        QVERIFY2(runs == 2, qPrintable(QStringLiteral("round %1: %2 lines at the foot").arg(round).arg(runs)));
        if (round == 0) {
            const QByteArray xml = savedDocumentXml(tx, saved);
            // Both offsetFrom page and the double bottom border with its size must be written
            // back.
            QVERIFY(xml.contains("<w:pgBorders w:offsetFrom=\"page\">"));
            QVERIFY(xml.contains("<w:bottom w:val=\"double\" w:sz=\"24\""));
        }
    }
}

// A picture with text only above and below it (a club's logo centred over its letter): the
// text of its paragraph goes on below it, not beside it; saved so, and read back the same.
void TestDocxFaults::pictureWithTextOnlyAboveAndBelow()
{
    // Centred on the column, with the top level with the top of its paragraph.
    const QString centred = QStringLiteral("<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
                                           "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>");
    // The anchored paragraph stands between Oben and Unten, and its own text is Text daneben.
    const QString body = DocxFixture::para(QStringLiteral("Oben")) + anchored(centred, QStringLiteral("<wp:wrapTopAndBottom/>"), kPicture)
                       + DocxFixture::para(QStringLiteral("Unten"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("alone.docx")), body, {},
                                            {{QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::blue)}});
    const QString saved = m_dir.filePath(QStringLiteral("alone-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QCOMPARE(tx.Load(round == 0 ? file : saved), 1);
        QVERIFY2(tx.unsupported().isEmpty(), qPrintable(tx.unsupported().join(QLatin1Char(','))));
        const QImage page = render(tx);
        // The picture (1440000 EMU: 1.57 in, 151 pixels at 96 dpi) stands in the middle of the text.
        int left = page.width(), right = 0, bottom = 0;
        for (int y = 0; y < page.height() / 2; ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        QVERIFY2(right > left, qPrintable(QStringLiteral("round %1: no picture").arg(round)));
        // The centre of the text area in pixels: the left margin plus half the width between the
        // margins, converted at 96 / 1440.
        const double textMiddle = (tx.PageMarginL() + (tx.PageWidth() - tx.PageMarginR() - tx.PageMarginL()) / 2.0) * 96 / 1440;
        // The picture's centre must lie within 4 pixels of that point.
        QVERIFY2(qAbs((left + right) / 2.0 - textMiddle) < 4, qPrintable(QStringLiteral("round %1: %2..%3").arg(round).arg(left).arg(right)));
        // The text of its paragraph and the one after it stand below it.
        QTextDocument* doc = tx.document();
        for (const QString& text : {QStringLiteral("Text daneben"), QStringLiteral("Unten")}) {
            QTextBlock b = doc->begin();
            while (b.isValid() && b.text() != text)
                b = b.next();
            QVERIFY2(b.isValid(), qPrintable(text));
            // The top of the block's first line is the block's layout top plus the line's offset
            // inside the block, so space before the block is not counted as text.
            const double top = doc->documentLayout()->blockBoundingRect(b).top() + b.layout()->lineAt(0).y();
            // The line may start at most one row above the picture's lowest pixel, i.e. the text
            // lies below the picture and not beside it.
            QVERIFY2(top >= bottom - 1, qPrintable(QStringLiteral("round %1: %2 at %3, picture to %4").arg(round).arg(text).arg(top).arg(bottom)));
        }
        if (round == 0) {
            const QByteArray xml = savedDocumentXml(tx, saved);
            // Both the wrapping and the centring must survive the save.
            QVERIFY(xml.contains("<wp:wrapTopAndBottom/>"));
            QVERIFY(xml.contains("<wp:align>center</wp:align>"));
        }
    }
}

// A field inside another's code (first-page text: IF { PAGE } = 1 "erste" "") prints the
// result Word shows, not the inner page number in front of it; saved, it is that text.
void TestDocxFaults::nestedFieldPrintsItsResult()
{
    // Helpers that build runs, field characters and field-code runs. instr keeps the spaces with
    // xml:space preserve, because a field code needs the spaces between its parts.
    auto run = [](const QString& inner) { return QStringLiteral("<w:r>") + inner + QStringLiteral("</w:r>"); };
    auto fldChar = [&](const char* type) { return run(QStringLiteral("<w:fldChar w:fldCharType=\"%1\"/>").arg(QLatin1String(type))); };
    auto instr = [&](const QString& code) { return run(QStringLiteral("<w:instrText xml:space=\"preserve\">") + code + QStringLiteral("</w:instrText>")); };
    // The nesting is: begin IF, then a whole PAGE field with result 1 inside the code, then the
    // rest of the code and the outer result erste. Only the outer result may print, giving Seite
    // erste Ende.
    const QString body = QStringLiteral("<w:p>") + run(QStringLiteral("<w:t xml:space=\"preserve\">Seite </w:t>")) + fldChar("begin") + instr(QStringLiteral(" IF "))
                       + fldChar("begin") + instr(QStringLiteral(" PAGE ")) + fldChar("separate") + run(QStringLiteral("<w:t>1</w:t>")) + fldChar("end")
                       + instr(QStringLiteral(" = 1 \"erste\" \"\" ")) + fldChar("separate") + run(QStringLiteral("<w:t>erste</w:t>")) + fldChar("end")
                       + run(QStringLiteral("<w:t xml:space=\"preserve\"> Ende</w:t>")) + QStringLiteral("</w:p>");
    DocumentControl tx;
    QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("if.docx")), body)), 1);
    QCOMPARE(tx.Text(), QStringLiteral("Seite erste Ende"));
    const QString saved = m_dir.filePath(QStringLiteral("if-saved.docx"));
    const QByteArray xml = savedDocumentXml(tx, saved);
    // The saved file holds the result as plain text, with neither the IF code nor any field
    // characters.
    QVERIFY(!xml.contains("IF") && !xml.contains("fldChar"));
    DocumentControl again;
    QCOMPARE(again.Load(saved), 1);
    QCOMPARE(again.Text(), QStringLiteral("Seite erste Ende"));
}

// Headers of even pages are not kept; the file's setting for them goes with them, else other
// programs print every second page without a header. Other settings stay.
void TestDocxFaults::evenPageSettingGoesWithTheEvenHeaders()
{
    // Besides the setting for even and odd headers, the settings part holds a default tab stop and
    // a compat element, and both must survive.
    const QByteArray settings = "<?xml version=\"1.0\"?><w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                "<w:defaultTabStop w:val=\"709\"/><w:evenAndOddHeaders/><w:compat/></w:settings>";
    const QByteArray footer = "<?xml version=\"1.0\"?><w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>gerade</w:t></w:r></w:p></w:ftr>";
    // The section refers only to an even-page footer, which is not kept and is named.
    const QString body = DocxFixture::para(QStringLiteral("Text"))
                       + QStringLiteral("<w:sectPr><w:footerReference w:type=\"even\" r:id=\"rIdF2\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    DocumentControl tx;
    QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("even.docx")), body, {},
                                        {{QStringLiteral("word/settings.xml"), settings}, {QStringLiteral("word/footer2.xml"), footer}})),
             1);
    QCOMPARE(tx.unsupported(), QStringList{QStringLiteral("Kopf-/Fußzeile gerader Seiten ignoriert")});
    const QString saved = m_dir.filePath(QStringLiteral("even-saved.docx"));
    QVERIFY(tx.Save(saved));
    DocxPackage pkg;
    QVERIFY(pkg.read(saved));
    const QByteArray written = pkg.part(QStringLiteral("word/settings.xml"));
    QVERIFY(written.contains("<w:defaultTabStop w:val=\"709\"/>") && written.contains("<w:compat/>"));
    // The setting is dropped together with the even footer.
    QVERIFY(!written.contains("evenAndOddHeaders"));
}

// Bookmarks (which REF fields and a club's macros name) stay in the saved file, around the
// text they held, also around a filled marker; an empty one keeps its place.
void TestDocxFaults::bookmarksKeptInTheSavedFile()
{
    // Anfang is empty at the start of the paragraph, Hund holds the marker, and _GoBack is empty
    // at the end. Block stands between paragraphs and spans two whole ones.
    const QString body = QStringLiteral(
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Anfang\"/><w:bookmarkEnd w:id=\"0\"/><w:r><w:t xml:space=\"preserve\">Hund: </w:t></w:r>"
        "<w:bookmarkStart w:id=\"1\" w:name=\"Hund\"/><w:r><w:t>&amp;1&amp;</w:t></w:r><w:bookmarkEnd w:id=\"1\"/>"
        "<w:bookmarkStart w:id=\"9\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"9\"/></w:p>"
        "<w:bookmarkStart w:id=\"2\" w:name=\"Block\"/><w:p><w:r><w:t>erster</w:t></w:r></w:p><w:p><w:r><w:t>zweiter</w:t></w:r></w:p>"
        "<w:bookmarkEnd w:id=\"2\"/><w:p><w:r><w:t>danach</w:t></w:r></w:p>");
    DocumentControl tx;
    QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("marks.docx")), body)), 1);
    QVERIFY(tx.Find(QStringLiteral("&1&"), 0, 20) >= 0);
    tx.FieldInsert(QStringLiteral("1"));
    tx.setFieldText(QStringLiteral("Aron"));
    // How the paragraphs read once the marker is filled.
    const QString text = QStringLiteral("Hund: Aron\nerster\nzweiter\ndanach");
    QCOMPARE(tx.Text(), text);
    const QString saved = m_dir.filePath(QStringLiteral("marks-saved.docx"));
    // Round 0 saves the edited document and reads it back into tx. Round 1 saves that reloaded
    // document again, so the bookmarks must also survive a second save.
    for (int round = 0; round < 2; ++round) {
        const QString xml = QString::fromUtf8(savedDocumentXml(tx, saved));
        QVERIFY(!xml.isEmpty());
        // Each kept once, each closed by its own id, where it stood.
        const QRegularExpression start(QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\" w:name=\"([^\"]+)\"/>"));
        QMap<QString, QString> ids;
        // A name seen a second time fails at once.
        for (auto it = start.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            QVERIFY2(!ids.contains(m.captured(2)), qPrintable(m.captured(2)));
            ids.insert(m.captured(2), m.captured(1));
        }
        // QMap sorts its keys, so this list is in alphabetical order, not document order. _GoBack
        // must not be written at all.
        QCOMPARE(ids.keys(), (QStringList{QStringLiteral("Anfang"), QStringLiteral("Block"), QStringLiteral("Hund")}));
        for (const QString& id : ids)
            QCOMPARE(xml.count(QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id)), 1);
        auto between = [&](const QString& name) {
            // Takes the text between the end of the named start tag and the end tag of its id,
            // with every tag stripped. Anfang gives an empty string, Hund the filled value, and
            // Block the text of its two paragraphs.
            const int from = xml.indexOf(QStringLiteral("/>"), xml.indexOf(QStringLiteral("w:name=\"%1\"").arg(name))) + 2;
            const int to = xml.indexOf(QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(ids.value(name)));
            return QString(xml.mid(from, to - from)).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        };
        QCOMPARE(between(QStringLiteral("Anfang")), QString());
        // The empty Anfang must stay before the paragraph's text instead of moving elsewhere.
        QVERIFY(xml.indexOf(QStringLiteral("w:name=\"Anfang\"")) < xml.indexOf(QStringLiteral("Hund: ")));
        QCOMPARE(between(QStringLiteral("Hund")), QStringLiteral("Aron"));
        QVERIFY(between(QStringLiteral("Block")).contains(QStringLiteral("erster")) && between(QStringLiteral("Block")).contains(QStringLiteral("zweiter")));
        QVERIFY(!between(QStringLiteral("Block")).contains(QStringLiteral("danach")));
        // Reloading into the same control replaces its text, and the next round saves from it.
        QVERIFY(tx.Load(saved));
        QCOMPARE(tx.Text(), text);
    }
}

// Columns that open with a table, hold a paragraph that starts a new page and run over
// pages lose nothing and keep the page break. (A table is not split between columns: one
// longer than its column runs on below it.)
void TestDocxFaults::columnsHoldTablesAndPageBreaks()
{
    QString rows;
    // Thirty one-cell rows 4000 twips wide. A column of (9638 - 708) / 2 = 4465 twips can hold
    // that width.
    for (int i = 1; i <= 30; ++i)
        rows += QStringLiteral("<w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>") + DocxFixture::para(QStringLiteral("Zeile %1").arg(i))
              + QStringLiteral("</w:tc></w:tr>");
    QString body = QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid>") + rows + QStringLiteral("</w:tbl>")
                       + DocxFixture::para(QStringLiteral("Nach der Tabelle"));
    // Eighty paragraphs after the table fill the columns past the first page.
    for (int i = 1; i <= 80; ++i)
        body += DocxFixture::para(QStringLiteral("Absatz %1").arg(i));
    body += DocxFixture::para(QStringLiteral("Vor dem Umbruch"))
                       + DocxFixture::para(QStringLiteral("Neue Seite"), {}, QStringLiteral("<w:pageBreakBefore/>")) + DocxFixture::para(QStringLiteral("Ende"))
                       + QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16837\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" "
                                        "w:left=\"1134\" w:header=\"709\" w:footer=\"709\"/><w:cols w:num=\"2\" w:space=\"708\"/></w:sectPr>");
    DocumentControl tx;
    QCOMPARE(tx.Load(DocxFixture::write(m_dir.filePath(QStringLiteral("columns.docx")), body)), 1);
    // Each page's text is joined with newlines. Searching for Zeile N followed by a newline keeps
    // Zeile 1 from matching inside Zeile 12.
    const QString printed = tx.PageTexts().join(QLatin1Char('\n'));
    for (int i = 1; i <= 30; ++i)
        QVERIFY2(printed.contains(QStringLiteral("Zeile %1\n").arg(i)), qPrintable(QString::number(i)));
    for (int i = 1; i <= 80; ++i)
        QVERIFY2(printed.contains(QStringLiteral("Absatz %1\n").arg(i)), qPrintable(QString::number(i)));
    for (const char* text : {"Nach der Tabelle", "Vor dem Umbruch", "Neue Seite", "Ende"})
        QVERIFY(printed.contains(QString::fromLatin1(text)));
    // Neue Seite must be on the page right after Vor dem Umbruch, be the last page, and start that
    // page's text. This shows the page break before it was kept inside the columns.
    const int before = tx.PageOfPosition(tx.Find(QStringLiteral("Vor dem Umbruch")));
    QCOMPARE(tx.PageOfPosition(tx.Find(QStringLiteral("Neue Seite"))), before + 1);
    QCOMPARE(tx.CurrentPages(), before + 1);
    QVERIFY(tx.PageTexts().constLast().startsWith(QStringLiteral("Neue Seite")));
    // The right half of page 1, from x = 5953 twips, must hold text, so the second column was
    // filled.
    QVERIFY(darkPixels(render(tx, 1), QRectF(5953, 0, 5953, 16837)) > 100); // the right column holds text
}

// A picture Word puts an inch below the top of its paragraph, and a text box only newer Word
// versions show (its fallback for older ones empty), print where Word prints them and stay so
// in the saved file.
void TestDocxFaults::objectsStandTheirDistanceBelowTheParagraph()
{
    // 914400 EMU is one inch, i.e. 1440 twips below the top of the paragraph.
    const QString inchDown = QStringLiteral("<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH>"
                                            "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>914400</wp:posOffset></wp:positionV>");
    // The drawing of an anchored box, in a branch for newer Word versions only.
    const QString newerOnly = anchored(kBesideRight, kSquare, textBox(QStringLiteral("<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>")))
                                  .replace(QStringLiteral("<w:r><w:drawing>"), QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"))
                                  .replace(QStringLiteral("</w:drawing></w:r>"), QStringLiteral("</w:drawing></mc:Choice><mc:Fallback/></mc:AlternateContent></w:r>"));
    // Twelve paragraphs after the picture's anchor make the text run alongside the picture and
    // past it.
    const QString body = anchored(inchDown, kSquare, kPicture) + DocxFixture::para(QStringLiteral("Zweiter Absatz")).repeated(12) + newerOnly;
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("drop.docx")), body, {},
                                            {{QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::black)}});
    const QString saved = m_dir.filePath(QStringLiteral("drop-saved.docx"));
    for (int round = 0; round < 2; ++round) {
        DocumentControl tx;
        QVERIFY2(tx.Load(round == 0 ? file : saved) == 1, qPrintable(tx.lastError()));
        QCOMPARE(tx.unsupported(), QStringList());
        QVERIFY(tx.Text().contains(QStringLiteral("im Kasten")));
        const QImage page = render(tx);
        const double right = 11906 - 1134;
        // The picture (2268 x 1134 twips) an inch below the first line's top, nothing above it.
        QCOMPARE(darkPixels(page, QRectF(right - 2000, 1134, 1900, 1300)), 0);
        // The picture begins at 1134 + 1440 = 2574 twips and ends at 3708. This window, from 2634
        // to 3134, lies inside it, while the empty window above ended at 2434.
        QVERIFY(darkPixels(page, QRectF(right - 2000, 1134 + 1500, 1900, 500)) > 1900 * 500 / 225 * 9 / 10);
        // The vertical offset must be written back unchanged.
        if (round == 0)
            QVERIFY(savedDocumentXml(tx, saved).contains("<wp:posOffset>914400</wp:posOffset>"));
    }
}

// Creates the application QTest needs and runs every slot. The moc include supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestDocxFaults)
#include "tst_docxfaults.moc"
