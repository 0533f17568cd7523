// The Word reader and writer and the document control on real .docx files.
#include "DocxFixture.h"
#include "documents/DocumentControl.h"
#include "documents/docx/DocxReader.h"
#include "documents/docx/DocxWriter.h"
#include "documents/docx/XmlTree.h"

#include <QAbstractTextDocumentLayout>
#include <functional>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTextLayout>

using namespace Docx;

namespace {

// Builds one run with an inline picture of 914400 × 457200 EMU, docPr id 7 and blip relationship
// rIdImg. Each loaded copy of a file built from it carries the same id 7, which the unique-id
// check relies on.
QString drawingXml()
{
    return QStringLiteral(
        "<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:docPr id=\"7\" name=\"Bild\"/>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
}

// QTextDocument::begin/next visits every block, including those inside table cells. The image
// formats are returned in document order.
QList<QTextCharFormat> imagesOf(const QTextDocument* doc)
{
    QList<QTextCharFormat> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out.append(it.fragment().charFormat());
    return out;
}

} // namespace

// Each slot builds its own .docx fixtures in m_dir with DocxFixture and checks them through
// Reader, Writer, DocxPackage or DocumentControl.
class TestDocx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stylesResolveTheirBasedOnChain();
    void findsMarkersAcrossRuns_data();
    void findsMarkersAcrossRuns();
    void readsCheckBoxesFieldsAndCompatibilityBranches();
    void readsMergedCellsAndCellBorders();
    void saveAndLoadKeepTextTabsRulesAndPage();
    void copiesUntouchedPartsAndKeepsPictureIdsUnique();
    void refusesWhatIsNoWordDocument();
    void templateSavedByLibreOfficeStillLoads();
    void spacingAddsUpAndStaysInCells();
    void spacingLaidOutAgainOnlyWhereTheTextChanged();
    void highlightSmallCapsAndLetterSpacing();

private:
    // One temporary directory serves the whole test object; files stay until it is destroyed. The
    // data-driven marker test rewrites find.docx for each row.
    QTemporaryDir m_dir;
};

void TestDocx::stylesResolveTheirBasedOnChain()
{
    // The style chain is Child, based on Base, based on Normal, over document defaults of Arial at
    // 20 half-points. Each level adds a property that the checks below trace back to its level.
    const QString styles = QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
        "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:basedOn w:val=\"Base\"/><w:rPr><w:i/><w:rFonts w:ascii=\"Courier New\"/></w:rPr></w:style>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("styles.docx")),
                                            DocxFixture::para(QStringLiteral("Kind"), {}, QStringLiteral("<w:pStyle w:val=\"Child\"/>"))
                                                + DocxFixture::para(QStringLiteral("Direkt"), QStringLiteral("<w:b w:val=\"0\"/>"), QStringLiteral("<w:pStyle w:val=\"Base\"/>")),
                                            styles);
    Document doc;
    QVERIFY(Reader::read(file, doc));
    const QTextBlock child = doc.body->firstBlock();
    const QTextCharFormat f = child.begin().fragment().charFormat();
    QCOMPARE(f.fontPointSize(), 16.0);             // from Base
    QCOMPARE(f.fontWeight(), int(QFont::Bold));     // from Base
    QVERIFY(f.fontItalic());                        // own
    // Child's own rFonts replaces the default Arial. w:sz counts half-points, so Base's 32 becomes
    // the 16 pt checked above.
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    QVERIFY(child.blockFormat().alignment() & Qt::AlignHCenter);  // from Base
    // Normal's w:after of 200 twips becomes the block's bottom margin in layout units and converts
    // back to 200 through layoutToTwips.
    QCOMPARE(qRound(layoutToTwips(child.blockFormat().bottomMargin())), 200); // from Normal
    // The second paragraph turns bold off directly with w:val="0" under Base, which sets bold. Its
    // size still comes from Base.
    const QTextCharFormat direct = child.next().begin().fragment().charFormat();
    QCOMPARE(direct.fontWeight(), int(QFont::Normal)); // direct formatting wins over the style
    QCOMPARE(direct.fontPointSize(), 16.0);
}

void TestDocx::findsMarkersAcrossRuns_data()
{
    QTest::addColumn<QString>("runs");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("firstBold");
    // &amp; is the escaped '&', so every row holds the marker &3& after "Name: ", which is 6
    // characters; hence the position 6.
    QTest::newRow("one run") << QStringLiteral("<w:r><w:t>Name: &amp;3&amp;</w:t></w:r>") << 6 << false;
    // The marker is split over three runs with different formats. firstBold records whether the
    // text that replaces it is expected to take the bold of the run the marker starts in.
    QTest::newRow("two runs, first bold")
        << QStringLiteral("<w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>&amp;3</w:t></w:r>"
                          "<w:r><w:rPr><w:i/></w:rPr><w:t>&amp;</w:t></w:r>")
        << 6 << true;
    // proofErr elements sit between the runs and must not stop the match. The marker's first run
    // is plain here, so the replacement is expected not bold.
    QTest::newRow("three runs with proofing marks")
        << QStringLiteral("<w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r><w:r><w:t>&amp;</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                          "<w:r><w:rPr><w:b/></w:rPr><w:t>3</w:t></w:r><w:proofErr w:type=\"spellEnd\"/><w:r><w:t>&amp;</w:t></w:r>")
        << 6 << false;
}

void TestDocx::findsMarkersAcrossRuns()
{
    QFETCH(QString, runs);
    QFETCH(int, position);
    QFETCH(bool, firstBold);
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("find.docx")), QStringLiteral("<w:p>") + runs + QStringLiteral("</w:p>"));
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    // Find returns the marker's start and leaves the marker selected, as SelText shows.
    QCOMPARE(tx.Find(QStringLiteral("&3&"), 0, 20), position);
    QCOMPARE(tx.SelText(), QStringLiteral("&3&"));
    // The selection becomes field "1", and setting the field text replaces the marker. The marker
    // is gone afterwards, so the last Find returns -1.
    tx.FieldInsert(QStringLiteral("1"));
    tx.setFieldText(QStringLiteral("Aron vom Lindenhof"));
    QCOMPARE(tx.Text(), QStringLiteral("Name: Aron vom Lindenhof"));
    QTextCursor c(tx.document());
    // A cursor's charFormat is that of the character before it, so position + 3 reads the third
    // character of "Aron".
    c.setPosition(position + 3);
    QCOMPARE(c.charFormat().fontWeight() >= QFont::Bold, firstBold);
    QCOMPARE(tx.Find(QStringLiteral("&3&"), 0, 20), -1);
}

void TestDocx::readsCheckBoxesFieldsAndCompatibilityBranches()
{
    // The first paragraph holds a checked content-control box, a legacy FORMCHECKBOX with default
    // 0 whose shown result is "X", and a MERGEFIELD showing "Ergebnis". The second paragraph holds
    // two AlternateContent blocks, one requiring w14 and one requiring wps.
    const QString body = QStringLiteral(
        "<w:p><w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val=\"1\"/></w14:checkbox></w:sdtPr>"
        "<w:sdtContent><w:r><w:t>\u2612</w:t></w:r></w:sdtContent></w:sdt>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:checkBox><w:sizeAuto/><w:default w:val=\"0\"/></w:checkBox></w:ffData></w:fldChar></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> FORMCHECKBOX </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>X</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> MERGEFIELD Name </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Ergebnis</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><mc:AlternateContent><mc:Choice Requires=\"w14\"><w:r><w:t>Wahl</w:t></w:r></mc:Choice>"
        "<mc:Fallback><w:r><w:t>Ersatz</w:t></w:r></mc:Fallback></mc:AlternateContent>"
        "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:r><w:t>Form</w:t></w:r></mc:Choice>"
        "<mc:Fallback><w:r><w:t>Bild</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>"
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF2\"/><w:pgSz w:w=\"11906\" w:h=\"16837\"/></w:sectPr>");
    // PAGE comes as a simple field and NUMPAGES as a complex field, both with a stored result of
    // 9.
    const QByteArray footer = "<?xml version=\"1.0\"?><w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:p><w:r><w:t xml:space=\"preserve\">Seite </w:t></w:r><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>9</w:t></w:r></w:fldSimple>"
                              "<w:r><w:t xml:space=\"preserve\"> von </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                              "<w:r><w:instrText> NUMPAGES </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                              "<w:r><w:t>9</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:ftr>";
    // The footer is added as the extra part word/footer2.xml, beside the sectPr's default footer
    // reference rIdF2.
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("boxes.docx")), body, {}, {{QStringLiteral("word/footer2.xml"), footer}});
    Document doc;
    QVERIFY(Reader::read(file, doc));
    // Both boxes read as ☒ and ☐ whatever glyph was stored: the legacy box stored "X" but reads
    // unchecked from its default 0. The merge field keeps only its result text.
    QCOMPARE(doc.body->firstBlock().text(), QStringLiteral("\u2612\u2610Ergebnis"));
    QList<int> kinds;
    QList<bool> states;
    for (auto it = doc.body->firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        // intProperty and boolProperty give 0 and false where the property is missing, so plain
        // fragments add neutral entries; only the first two entries are compared.
        kinds.append(f.intProperty(CheckBoxKind));
        states.append(f.boolProperty(CheckBoxChecked));
    }
    QCOMPARE(kinds.mid(0, 2), (QList<int>{CheckBoxContentControl, CheckBoxLegacy}));
    QCOMPARE(states.mid(0, 2), (QList<bool>{true, false}));
    // The w14 block takes its Choice ("Wahl") and the wps block its Fallback ("Bild").
    QCOMPARE(doc.body->lastBlock().text(), QStringLiteral("WahlBild"));
    QTextDocument* footerDoc = doc.area(Area::FooterDefault);
    QVERIFY(footerDoc);
    // The fields show computed values: the document has one page, so both stored 9s become 1.
    QCOMPARE(footerDoc->toPlainText(), QStringLiteral("Seite 1 von 1"));
    QList<int> fields;
    for (auto it = footerDoc->firstBlock().begin(); !it.atEnd(); ++it)
        if (const int k = it.fragment().charFormat().intProperty(FieldKind))
            fields.append(k);
    QCOMPARE(fields, (QList<int>{FieldPage, FieldNumPages}));

    // Written back as check boxes and fields, read again the same.
    const QString again = m_dir.filePath(QStringLiteral("boxes2.docx"));
    QVERIFY(Writer::write(doc, again));
    Document reread;
    QVERIFY(Reader::read(again, reread));
    QCOMPARE(reread.body->firstBlock().text(), doc.body->firstBlock().text());
    QCOMPARE(reread.area(Area::FooterDefault)->toPlainText(), QStringLiteral("Seite 1 von 1"));
    // Writer::package builds the package in memory, so the written document.xml can be searched
    // for both check-box forms without reading a file.
    const QByteArray xml = Writer::package(doc).part(QStringLiteral("word/document.xml"));
    QVERIFY(xml.contains("w14:checkbox"));
    QVERIFY(xml.contains("FORMCHECKBOX"));
}

void TestDocx::readsMergedCellsAndCellBorders()
{
    const QString cell = QStringLiteral("<w:tc><w:tcPr>%1</w:tcPr><w:p><w:r><w:t>%2</w:t></w:r></w:p></w:tc>");
    const QString border = QStringLiteral("<w:tcBorders><w:bottom w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/></w:tcBorders>");
    // The grid is 1000, 2000 and 3000 twips wide. Row one holds "AB" spanning two columns with a
    // bottom border, and "C", which starts a vertical merge. Row two holds "a", "b" and the
    // continuation of C. The table's insideV line supplies the inner vertical borders.
    const QString body = QStringLiteral("<w:tbl><w:tblPr><w:tblBorders><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>"
                                        "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>")
        + QStringLiteral("<w:tr>") + cell.arg(QStringLiteral("<w:gridSpan w:val=\"2\"/>") + border, QStringLiteral("AB"))
        + cell.arg(QStringLiteral("<w:vMerge w:val=\"restart\"/>"), QStringLiteral("C")) + QStringLiteral("</w:tr>")
        + QStringLiteral("<w:tr>") + cell.arg(QString(), QStringLiteral("a")) + cell.arg(QString(), QStringLiteral("b"))
        + cell.arg(QStringLiteral("<w:vMerge/>"), QString()) + QStringLiteral("</w:tr></w:tbl>") + DocxFixture::para(QStringLiteral("nach"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("table.docx")), body);
    // Pass 0 reads the fixture and writes table2.docx; pass 1 reads that file. Every check must
    // hold both for the reader alone and after a writer round trip.
    for (int pass = 0; pass < 2; ++pass) {
        Document doc;
        QVERIFY(Reader::read(file, doc));
        QTextTable* table = nullptr;
        for (QTextFrame* f : doc.body->rootFrame()->childFrames())
            if ((table = qobject_cast<QTextTable*>(f)))
                break;
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 3);
        QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
        QCOMPARE(table->cellAt(0, 2).rowSpan(), 2);
        // The continuation cell at (1,2) is covered by the merged cell that starts in row 0.
        QCOMPARE(table->cellAt(1, 2).row(), 0);
        // Column widths are kept in layout units; converting back gives the grid's 3000 twips.
        QCOMPARE(qRound(layoutToTwips(table->format().columnWidthConstraints().at(2).rawValue())), 3000);
        const QTextTableCellFormat ab = table->cellAt(0, 0).format().toTableCellFormat();
        QVERIFY(ab.bottomBorder() > 0);
        QCOMPARE(ab.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        // The table's insideV line shows as a right border on a cell that is not last in its row,
        // while the outer left edge of the first column gets none.
        QCOMPARE(table->cellAt(1, 0).format().toTableCellFormat().rightBorderStyle(), QTextFrameFormat::BorderStyle_Solid); // inside line
        QCOMPARE(table->cellAt(1, 0).format().toTableCellFormat().leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
        QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("AB"));
        QCOMPARE(doc.body->lastBlock().text(), QStringLiteral("nach"));
        // The second pass reads what the writer made of it.
        if (pass == 0)
            QVERIFY(Writer::write(doc, m_dir.filePath(QStringLiteral("table2.docx"))));
        // Points file at the written copy, so the next pass, with a fresh Document, reads what
        // pass 0 wrote.
        const_cast<QString&>(file) = m_dir.filePath(QStringLiteral("table2.docx"));
    }
}

void TestDocx::saveAndLoadKeepTextTabsRulesAndPage()
{
    const QString image = m_dir.filePath(QStringLiteral("punkt.png"));
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(DocxFixture::pngBytes(Qt::red));
    }
    // Two tab stops, a left stop at 700 and a right stop at 5200 with a dot leader, go on an empty
    // paragraph indented by 300.
    const QString tabs = QStringLiteral("<w:tabs><w:tab w:val=\"left\" w:pos=\"700\"/><w:tab w:val=\"right\" w:pos=\"5200\" w:leader=\"dot\"/></w:tabs>");
    // The page is 8418 × 11906 twips, with top, right, bottom and left margins of 400, 500, 600
    // and 700.
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("vorlage.docx")),
                                            DocxFixture::para(QStringLiteral("Kopf"), QStringLiteral("<w:b/><w:sz w:val=\"28\"/>"))
                                                + DocxFixture::para(QString(), {}, tabs + QStringLiteral("<w:ind w:left=\"300\"/>"))
                                                + QStringLiteral("<w:sectPr><w:pgSz w:w=\"8418\" w:h=\"11906\"/>"
                                                                 "<w:pgMar w:top=\"400\" w:right=\"500\" w:bottom=\"600\" w:left=\"700\" w:header=\"300\" w:footer=\"200\"/></w:sectPr>"));
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    QCOMPARE(tx.PageWidth(), 8418);
    QCOMPARE(tx.PageMarginB(), 600);
    // After the reload, this line is expected to be bold at 8 pt and to carry two tab stops.
    tx.appendText(QStringLiteral("1\t12\tRex\r\n"), 8, 2, 2);
    // appendText returns a position, used to select the empty line that then gets frame style 8
    // and the inline image.
    const int ruleLine = tx.appendText(QStringLiteral("\r\n"), 4);
    tx.setSelStart(ruleLine);
    tx.setFrameStyle(8);
    QVERIFY(tx.ImageInsertAsChar(image, 0, 100, 100));
    // The left margin is changed after loading, so the saved file must carry 1417, not the
    // template's 700.
    tx.setPageMarginL(1417);
    // Switching to the footer makes setSelText type there. Switching back to the main text leaves
    // the footer holding only "Fußzeile".
    tx.HeaderFooterSelect(DocumentControl::AreaFooter);
    tx.setSelText(QStringLiteral("Fußzeile"));
    tx.HeaderFooterSelect(DocumentControl::AreaMainText);

    const QString saved = m_dir.filePath(QStringLiteral("gespeichert.docx"));
    QCOMPARE(tx.Save(saved), 1);
    DocumentControl back;
    QCOMPARE(back.Load(saved), 1);
    QCOMPARE(back.Text(), tx.Text());
    QCOMPARE(back.PageWidth(), 8418);
    QCOMPARE(back.PageHeight(), 11906);
    // The expected list shows LoadSaveAttribute 0 to 5 as width, height and the left, top, right
    // and bottom margins, all in twips.
    const int page[6] = {back.LoadSaveAttribute(0), back.LoadSaveAttribute(1), back.LoadSaveAttribute(2),
                         back.LoadSaveAttribute(3), back.LoadSaveAttribute(4), back.LoadSaveAttribute(5)};
    QCOMPARE(QList<int>(page, page + 6), (QList<int>{8418, 11906, 1417, 400, 500, 600}));
    QTextBlock line = back.document()->findBlock(back.Text().indexOf(QStringLiteral("1\t12")));
    QCOMPARE(line.blockFormat().tabPositions().size(), 2);
    // Tab positions are kept relative to the left indent, so adding leftMargin back gives the 5200
    // twips stored in the file.
    QCOMPARE(qRound(layoutToTwips(line.blockFormat().tabPositions().at(1).position + line.blockFormat().leftMargin())), 5200);
    QCOMPARE(line.blockFormat().tabPositions().at(1).type, QTextOption::RightTab);
    // TabLeaders holds one character per tab stop, and '.' marks the dot leader of the second
    // stop.
    QCOMPARE(line.blockFormat().stringProperty(TabLeaders).at(1), QLatin1Char('.'));
    QTextCursor bold(back.document());
    // position + 3 reads the format of the character at index 2 of "1\t12", the '1' after the tab.
    bold.setPosition(line.position() + 3);
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(bold.charFormat().fontPointSize(), 8.0);
    QCOMPARE(line.next().blockFormat().intProperty(FrameStyle), 8);
    QCOMPARE(imagesOf(back.document()).size(), 1);
    // The image data is found by the format's name and must equal the red PNG written at the
    // start.
    QCOMPARE(imageBytes(back.document(), imagesOf(back.document()).first().toImageFormat().name()), DocxFixture::pngBytes(Qt::red));
    QCOMPARE(back.docx().area(Area::FooterDefault)->toPlainText(), QStringLiteral("Fußzeile"));
}

void TestDocx::copiesUntouchedPartsAndKeepsPictureIdsUnique()
{
    // Neither the theme nor the customXml part is touched by the editing below. The save must
    // still carry both, with the same bytes.
    const QByteArray theme = "<?xml version=\"1.0\"?><a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Eigenes Thema\">"
                             "<a:themeElements><a:fontScheme name=\"x\"><a:minorFont><a:latin typeface=\"Verdana\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>";
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("bild.docx")),
                                            QStringLiteral("<w:p>") + drawingXml() + QStringLiteral("<w:r><w:t>Bild</w:t></w:r></w:p>"), {},
                                            {{QStringLiteral("word/media/logo.png"), DocxFixture::pngBytes(Qt::blue)},
                                             {QStringLiteral("word/theme/theme1.xml"), theme},
                                             {QStringLiteral("customXml/item1.xml"), "<daten>bleibt</daten>"}});
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    // Each pass puts a page break at the end and loads the same file again at the end, with the
    // last argument true. That leaves three copies of the picture paragraph on three pages.
    for (int i = 0; i < 2; ++i) {
        tx.setSelStart(tx.TextLength());
        tx.setSelText(QStringLiteral("\f"));
        tx.setSelStart(tx.TextLength());
        QCOMPARE(tx.Load(file, 0, DocumentControl::FormatWord, true), 1);
    }
    QCOMPARE(tx.CurrentPages(), 3);
    const QString saved = m_dir.filePath(QStringLiteral("bild3.docx"));
    QCOMPARE(tx.Save(saved), 1);
    DocxPackage pkg;
    QVERIFY(pkg.read(saved));
    // Parts the program does not edit are copied into the saved package byte for byte.
    QCOMPARE(pkg.part(QStringLiteral("word/theme/theme1.xml")), theme);
    QCOMPARE(pkg.part(QStringLiteral("customXml/item1.xml")), QByteArray("<daten>bleibt</daten>"));
    const QString xml = QString::fromUtf8(pkg.part(QStringLiteral("word/document.xml")));
    QSet<QString> ids;
    int count = 0;
    // Every copy came in with docPr id 7. Three matches with three distinct ids show that the ids
    // were renumbered on insertion or save.
    const QRegularExpression docPr(QStringLiteral("<wp:docPr id=\"(\\d+)\""));
    for (auto it = docPr.globalMatch(xml); it.hasNext();) {
        ids.insert(it.next().captured(1));
        ++count;
    }
    QCOMPARE(count, 3);
    QCOMPARE(ids.size(), 3);
    // The copied theme must also stay referenced from the document's relationships.
    QVERIFY(QString::fromUtf8(pkg.part(QStringLiteral("word/_rels/document.xml.rels"))).contains(QLatin1String("theme/theme1.xml")));
    DocumentControl back;
    QCOMPARE(back.Load(saved), 1);
    QCOMPARE(back.Text().count(QStringLiteral("Bild")), 3);
    QCOMPARE(back.CurrentPages(), 3);
}

void TestDocx::refusesWhatIsNoWordDocument()
{
    const QString notZip = m_dir.filePath(QStringLiteral("kaputt.docx"));
    {
        QFile f(notZip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Word-Dokument");
    }
    DocumentControl tx;
    tx.setText(QStringLiteral("bleibt"));
    // A file that is no zip, a missing file and an insertion from the broken file each return 0.
    // The check below shows that none of them touches the current text.
    QCOMPARE(tx.Load(notZip), 0);
    QCOMPARE(tx.Load(m_dir.filePath(QStringLiteral("fehlt.docx"))), 0);
    QCOMPARE(tx.Load(notZip, 0, DocumentControl::FormatWord, true), 0);
    QCOMPARE(tx.Text(), QStringLiteral("bleibt"));
    // Saving into a directory that does not exist returns 0.
    QCOMPARE(tx.Save(m_dir.filePath(QStringLiteral("gibt-es-nicht/x.docx"))), 0);
}

void TestDocx::templateSavedByLibreOfficeStillLoads()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    // The template is taken from the program directory compiled in through VELTO_PROGRAM_DIR.
    const QString source = QStringLiteral(VELTO_PROGRAM_DIR "/Formulare/Pruefungsbescheinigung.docx");
    QVERIFY(QFile::exists(source));
    QTemporaryDir profile;
    QTemporaryDir out;
    QProcess lo;
    // A fresh temporary profile keeps the conversion off the user's own LibreOffice profile, and
    // --headless runs it without windows.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"), out.path(), source});
    // The wait is limited to three minutes. If the converted file is missing, the check below
    // shows LibreOffice's error output.
    QVERIFY(lo.waitForFinished(180000));
    const QString converted = out.filePath(QStringLiteral("Pruefungsbescheinigung.docx"));
    QVERIFY2(QFile::exists(converted), lo.readAllStandardError().constData());
    DocumentControl tx;
    QCOMPARE(tx.Load(converted), 1);
    // LibreOffice keeps lengths in hundredths of a millimetre: a twip either way.
    QVERIFY(qAbs(tx.PageWidth() - 11906) <= 2);
    QVERIFY(qAbs(tx.PageHeight() - 16837) <= 2);
    QVERIFY(qAbs(tx.PageMarginL() - 1134) <= 2);
    // Each marker must still be found after LibreOffice has rewritten the runs.
    for (const char* marker : {"&1&", "&3&", "&15&", "[1", "[7"})
        QVERIFY2(tx.Find(QString::fromLatin1(marker), 0, 20) >= 0, marker);
    QVERIFY(tx.Text().contains(QStringLiteral("Prüfungsbescheinigung")));
    // The first-page footer has its own area; it holds the distribution line.
    tx.HeaderFooterSelect(DocumentControl::AreaFirstFooter);
    QVERIFY(tx.Text().contains(QLatin1String("Verteiler: 1) QZ-HG")));
}

// Word adds a paragraph's space after to the next one's space before, keeps the spacing of the
// first and last paragraph of a cell inside the cell, and keeps the space after the paragraph
// above a table; a table style's paragraph and text properties stand above the default style.
void TestDocx::spacingAddsUpAndStaysInCells()
{
    // Normal adds 200 after each paragraph. The table style Gitter sets after to 0 and text to 16
    // half-points, which is 8 pt, for the paragraphs in its cells.
    const QString styles = QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Gitter\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:sz w:val=\"16\"/></w:rPr>"
        "<w:tblPr><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>");
    auto cell = [](const QString& paras) {
        return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>") + paras + QStringLiteral("</w:tc>");
    };
    const QString spaced = QStringLiteral("<w:spacing w:before=\"80\" w:after=\"80\"/>");
    const QString body =
        DocxFixture::para(QStringLiteral("Eins"), {}, QStringLiteral("<w:spacing w:after=\"200\"/>"))
        + DocxFixture::para(QStringLiteral("Zwei"), {}, QStringLiteral("<w:spacing w:before=\"100\" w:after=\"240\"/>"))
        + QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"Gitter\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                         "<w:tr>")
        + cell(DocxFixture::para(QStringLiteral("Freifolge"), {}, spaced)) + cell(DocxFixture::para(QStringLiteral("15"), {}, spaced))
        + QStringLiteral("</w:tr><w:tr>") + cell(DocxFixture::para(QStringLiteral("Stil"))) + cell(DocxFixture::para(QStringLiteral("Zeile 1")) + DocxFixture::para(QStringLiteral("Zeile 2")))
        + QStringLiteral("</w:tr></w:tbl>") + DocxFixture::para(QStringLiteral("Danach"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("spacing.docx")), body, styles);
    const QString saved = m_dir.filePath(QStringLiteral("spacing-saved.docx"));
    // The first pass loads the fixture and saves it, and the second loads the saved file. The
    // spacing must come out the same before and after a round trip.
    for (const QString& name : {file, saved}) {
        DocumentControl tx;
        QCOMPARE(tx.Load(name), 1);
        QCOMPARE(tx.CurrentPages(), 1);
        QTextDocument* doc = tx.document();
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        auto block = [&](const QString& text) {
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                if (b.text() == text)
                    return b;
            return QTextBlock();
        };
        auto rect = [&](const QString& text) { return layout->blockBoundingRect(block(text)); };
        auto twips = [](double px) { return qRound(layoutToTwips(px)); };
        // After 200 and before 100: 300 between them, not the larger of the two.
        QCOMPARE(twips(rect(QStringLiteral("Zwei")).top() - rect(QStringLiteral("Eins")).bottom()), 300);
        QTextTable* table = QTextCursor(block(QStringLiteral("Freifolge"))).currentTable();
        QVERIFY(table);
        // The paragraph above keeps its 240 after before the table.
        const double rowTop = layout->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).top()
                            - table->cellAt(0, 0).format().toTableCellFormat().topPadding();
        QCOMPARE(twips(rowTop - rect(QStringLiteral("Zwei")).bottom()), 240);
        // The row holds its paragraph with 80 above and below it.
        const QTextLine line = block(QStringLiteral("Freifolge")).layout()->lineAt(0);
        const double nextRowTop = layout->blockBoundingRect(block(QStringLiteral("Stil"))).top()
                                - table->cellAt(1, 0).format().toTableCellFormat().topPadding();
        const int row = twips(nextRowTop - rowTop);
        // The row should be its text line plus 80 before and 80 after, 160 twips in all, within 10
        // twips for rounding.
        QVERIFY2(qAbs(row - (twips(line.height()) + 160)) <= 10, qPrintable(QString::number(row)));
        // The table style's spacing after 0 and 8 points win over the default style's 200.
        QCOMPARE(qRound(layoutToTwips(spaceAfter(block(QStringLiteral("Zeile 1")).blockFormat()))), 0);
        QCOMPARE(qRound(layoutToTwips(spaceAfter(block(QStringLiteral("Danach")).blockFormat()))), 200);
        QCOMPARE(block(QStringLiteral("Stil")).begin().fragment().charFormat().fontPointSize(), 8.0);
        // Both lines take the table style's after of 0, so no gap opens between them.
        QCOMPARE(qRound(rect(QStringLiteral("Zeile 2")).top() - rect(QStringLiteral("Zeile 1")).bottom()), 0);
        // Saving writes Word's spacing, not the margins laid out for Qt.
        QCOMPARE(qRound(layoutToTwips(spaceBefore(block(QStringLiteral("Freifolge")).blockFormat()))), 80);
        // spaceBefore and cellTopMargin read Word's own values from the formats. So the file holds
        // 80 before and no cell top margin, whatever margins Qt lays out.
        QCOMPARE(qRound(layoutToTwips(cellTopMargin(table->cellAt(0, 0).format().toTableCellFormat()))), 0);
        if (name == file)
            QCOMPARE(tx.Save(saved), 1);
    }
}

// Lists ask for the page after every entry, so Word's spacing is laid out again only from the
// first change on: whatever was changed where, the result is that of laying out all of it.
void TestDocx::spacingLaidOutAgainOnlyWhereTheTextChanged()
{
    const QString styles = QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:style>");
    auto cell = [](const QString& paras) {
        return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>") + paras + QStringLiteral("</w:tc>");
    };
    const QString spaced = QStringLiteral("<w:spacing w:before=\"80\" w:after=\"120\"/>");
    const QString body = DocxFixture::para(QStringLiteral("Eins"), {}, QStringLiteral("<w:spacing w:after=\"300\"/>"))
                       + DocxFixture::para(QStringLiteral("Zwei"), {}, QStringLiteral("<w:spacing w:before=\"100\" w:after=\"240\"/>"))
                       + QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>")
                       + cell(DocxFixture::para(QStringLiteral("Zelle"), {}, spaced)) + cell(DocxFixture::para(QStringLiteral("Zeile 1")) + DocxFixture::para(QStringLiteral("Zeile 2"), {}, spaced))
                       + QStringLiteral("</w:tr></w:tbl>") + DocxFixture::para(QStringLiteral("Danach"), {}, QStringLiteral("<w:spacing w:before=\"400\"/>"))
                       + DocxFixture::para(QStringLiteral("Ende"));
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("respacing.docx")), body, styles);

    // Every margin the spacing pass lays out, in document order.
    auto margins = [](QTextDocument* doc) {
        QList<double> out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            out << b.blockFormat().topMargin() << b.blockFormat().bottomMargin();
        QList<QTextFrame*> frames = doc->rootFrame()->childFrames();
        while (!frames.isEmpty()) {
            QTextFrame* f = frames.takeFirst();
            frames += f->childFrames();
            if (auto* t = qobject_cast<QTextTable*>(f)) {
                out << t->format().topMargin() << t->format().bottomMargin();
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c)
                        out << t->cellAt(r, c).format().toTableCellFormat().topPadding() << t->cellAt(r, c).format().toTableCellFormat().bottomPadding();
            }
        }
        return out;
    };
    auto find = [](QTextDocument* doc, const QString& text) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text() == text)
                return QTextCursor(b);
        return QTextCursor();
    };
    using Edit = std::function<void(QTextDocument*)>;
    // The edits touch the end, the spot before the table, a cell, the spot below the table, the
    // start, and plain text. They accumulate, each applied to the state the one before left.
    const QList<QPair<const char*, Edit>> edits = {
        {"a paragraph appended", [](QTextDocument* d) { QTextCursor c(d); c.movePosition(QTextCursor::End); c.insertBlock(); c.insertText(QStringLiteral("Neu")); }},
        {"a paragraph split in front of the table", [&](QTextDocument* d) { QTextCursor c = find(d, QStringLiteral("Zwei")); c.movePosition(QTextCursor::Right); c.insertBlock(); }},
        {"a paragraph added in a cell", [&](QTextDocument* d) { QTextCursor c = find(d, QStringLiteral("Zeile 1")); c.movePosition(QTextCursor::EndOfBlock); c.insertBlock(); c.insertText(QStringLiteral("Zeile 1b")); }},
        {"the space before the paragraph below the table changed", [&](QTextDocument* d) {
             QTextCursor c = find(d, QStringLiteral("Danach"));
             QTextBlockFormat f = c.blockFormat();
             f.setTopMargin(30);
             c.setBlockFormat(f);
         }},
        {"a paragraph put between the table and the one below it", [&](QTextDocument* d) { QTextCursor c = find(d, QStringLiteral("Danach")); c.insertBlock(); }},
        {"the first paragraph removed", [&](QTextDocument* d) { QTextCursor c = find(d, QStringLiteral("Eins")); c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor); c.removeSelectedText(); }},
        {"text typed into the last paragraph", [&](QTextDocument* d) { QTextCursor c = find(d, QStringLiteral("Ende")); c.insertText(QStringLiteral("Das ")); }},
    };
    DocumentControl tx;
    QCOMPARE(tx.Load(file), 1);
    // Asking for the page count runs the spacing pass once, giving the state the first edit starts
    // from.
    tx.CurrentPages();
    for (const auto& [what, edit] : edits) {
        edit(tx.document());
        tx.CurrentPages();
        const QList<double> incremental = margins(tx.document());
        // wordSpacing lays out the whole document again. The margins must stay as the pass after
        // the edit left them, so that pass matched a full layout.
        wordSpacing(tx.document());
        QVERIFY2(margins(tx.document()) == incremental, what);
    }
}

// A club marks a field yellow, writes a heading in small capitals and spaces a title out: shown,
// printed and kept on save.
void TestDocx::highlightSmallCapsAndLetterSpacing()
{
    // Three runs: a yellow highlight, small capitals, and letter spacing of 60 twips.
    const QString body = QStringLiteral("<w:p><w:r><w:rPr><w:highlight w:val=\"yellow\"/></w:rPr><w:t>Gelb</w:t></w:r>"
                                        "<w:r><w:rPr><w:smallCaps/></w:rPr><w:t>Kapit</w:t></w:r>"
                                        "<w:r><w:rPr><w:spacing w:val=\"60\"/></w:rPr><w:t>Weit</w:t></w:r></w:p>");
    const QString file = DocxFixture::write(m_dir.filePath(QStringLiteral("marks.docx")), body);
    const QString saved = m_dir.filePath(QStringLiteral("marks-saved.docx"));
    for (const QString& name : {file, saved}) {
        DocumentControl tx;
        QCOMPARE(tx.Load(name), 1);
        auto formatAt = [&](const QString& text) {
            QTextCursor c(tx.document());
            // Find gives the word's start. A cursor one character further reads the format of the
            // word's first character.
            c.setPosition(tx.Find(text, 0, 20) + 1);
            return c.charFormat();
        };
        QCOMPARE(formatAt(QStringLiteral("Gelb")).background().color(), QColor(Qt::yellow));
        QCOMPARE(formatAt(QStringLiteral("Kapit")).fontCapitalization(), QFont::SmallCaps);
        QCOMPARE(formatAt(QStringLiteral("Weit")).fontLetterSpacingType(), QFont::AbsoluteSpacing);
        QCOMPARE(qRound(layoutToTwips(formatAt(QStringLiteral("Weit")).fontLetterSpacing())), 60);
        // Letter spacing must not bring a background with it; only the highlight sets one.
        QCOMPARE(formatAt(QStringLiteral("Weit")).background().style(), Qt::NoBrush);
        // The highlight is painted behind its word.
        const QImage page = DocxFixture::render(tx);
        bool yellow = false;
        // Scans a 40 × 30 pixel patch near the top left of the rendered page, where the first word
        // is expected. It looks for a yellowish pixel: red above 200, blue below 100.
        for (int y = 70; y < 100 && !yellow; ++y)
            for (int x = 70; x < 110 && !yellow; ++x)
                yellow = page.pixelColor(x, y).blue() < 100 && page.pixelColor(x, y).red() > 200;
        QVERIFY(yellow);
        if (name == file)
            QCOMPARE(tx.Save(saved), 1);
    }
}

// QTEST_MAIN sets up a GUI application, which the layout, font and page-rendering checks need.
QTEST_MAIN(TestDocx)
#include "tst_docx.moc"
