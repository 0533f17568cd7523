// Templates of the kinds clubs make in Word (tables with styles, headers and footers with
// markers, pictures, text boxes, lists, tab leaders, sections, fields, content controls,
// tracked changes, text over several pages) are filled, printed and saved as Word files: every
// value stands where its marker stood, no marker is left, and LibreOffice lays the saved file
// out on the pages Velto prints.
#include "DocxFixture.h"
#include "SecondOpinion.h"
#include "documents/DocumentControl.h"
#include "documents/PrintForm.h"
#include "documents/docx/DocxDocument.h"
#include "platform/Settings.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Docx;

namespace {

// Reads a source literal as UTF-8, so the umlauts and dashes in the template texts become the
// intended characters.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A paragraph of runs; text between "|" goes into runs of its own (Word splits a marker like that
// where its letters were typed at different times).
QString p(const QString& text, const QString& pPr = QString(), const QString& rPr = QString())
{
    // Each piece between "|" becomes its own run, and every run gets the same rPr. For example,
    // "Bericht über |&|Hund|& von &Richter&" gives four runs: "Bericht über ", "&", "Hund" and "&
    // von &Richter&". The marker &Hund& is thus spread over three runs. The "|" itself never
    // reaches the text.
    QString runs;
    for (const QString& piece : text.split(QLatin1Char('|')))
        runs += QStringLiteral("<w:r>") + (rPr.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + rPr + QStringLiteral("</w:rPr>"))
              + QStringLiteral("<w:t xml:space=\"preserve\">") + piece.toHtmlEscaped() + QStringLiteral("</w:t></w:r>");
    // pPr is placed before the runs, as the paragraph schema orders them. toHtmlEscaped above lets
    // texts carry raw "&" markers; the hand-written XML in this file has to write "&amp;" instead.
    return QStringLiteral("<w:p>") + (pPr.isEmpty() ? QString() : QStringLiteral("<w:pPr>") + pPr + QStringLiteral("</w:pPr>")) + runs
         + QStringLiteral("</w:p>");
}

QString cell(const QString& content, int width, const QString& tcPr = QString())
{
    // The width is written in dxa (twips). Extra tcPr content such as gridSpan, vMerge or shading
    // follows tcW.
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width) + tcPr + QStringLiteral("</w:tcPr>") + content
         + QStringLiteral("</w:tc>");
}

QString row(const QStringList& cells, const QList<int>& widths, const QString& trPr = QString())
{
    // trPr such as tblHeader marks a heading row. Every cell text goes through p(), so "|" splits
    // work in cells too. widths needs one entry for each cell.
    QString out = QStringLiteral("<w:tr>") + (trPr.isEmpty() ? QString() : QStringLiteral("<w:trPr>") + trPr + QStringLiteral("</w:trPr>"));
    for (int i = 0; i < cells.size(); ++i)
        out += cell(p(cells.at(i)), widths.at(i));
    return out + QStringLiteral("</w:tr>");
}

QString table(const QString& rows, const QList<int>& widths, const QString& tblPr)
{
    QString grid;
    for (int w : widths)
        grid += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
    // Writes one gridCol per width, between the caller's tblPr and the rows. The grid widths
    // should add up to the cell widths used in the rows.
    return QStringLiteral("<w:tbl><w:tblPr>") + tblPr + QStringLiteral("</w:tblPr><w:tblGrid>") + grid + QStringLiteral("</w:tblGrid>") + rows
         + QStringLiteral("</w:tbl>");
}

// Borders for tables that have no table style (the judge's sheet and the nested tables). Every
// edge and inner line is single with size 4; border sizes are counted in eighths of a point, so
// each line is half a point.
const QString kGrid = QStringLiteral("<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                                     "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                                     "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders>");

// Styles as Word writes them for a new document: Calibri 11 with 8 pt after and 1.08 lines,
// a heading, a table grid style with banding and a list paragraph.
const QString kStyles = QStringLiteral(
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"22\"/>"
    "<w:lang w:val=\"de-DE\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"berschrift1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Standard\"/>"
    "<w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Listenabsatz\"><w:name w:val=\"List Paragraph\"/><w:basedOn w:val=\"Standard\"/>"
    "<w:pPr><w:ind w:left=\"720\"/><w:contextualSpacing/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Kopfzeile\"><w:name w:val=\"header\"/><w:basedOn w:val=\"Standard\"/>"
    "<w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4536\"/><w:tab w:val=\"right\" w:pos=\"9072\"/></w:tabs>"
    "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"NormaleTabelle\"><w:name w:val=\"Normal Table\"/>"
    "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
    "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Tabellenraster\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"NormaleTabelle\"/>"
    "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
    "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/>"
    "<w:right w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>"
    "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:val=\"clear\" w:fill=\"BFBFBF\"/></w:tcPr></w:tblStylePr>"
    "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"F2F2F2\"/></w:tcPr></w:tblStylePr></w:style>");

// A4 portrait in twips. Left and right margins of 1417 each leave a text width of 11906 − 2834 =
// 9072 twips. The column widths used below add up to this: 3000 + 6072, four times 2268, and 5772
// + 3300.
const QString kSect = QStringLiteral("<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1134\" "
                                     "w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>");

QByteArray part(const char* root, const QString& inner)
{
    // Wraps inner XML in a w:<root> element with only the w and r prefixes declared. For example,
    // part("ftr", ...) gives a w:ftr part. Content that uses other prefixes must declare them
    // itself, as the drawing snippets do.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:") + QString::fromLatin1(root)
            + QStringLiteral(" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">")
            + inner + QStringLiteral("</w:") + QString::fromLatin1(root) + QLatin1Char('>'))
        .toUtf8();
}

// The picture of the package ("rIdImg") as a drawing shows it, at a size in EMU.
QString pictureGraphic(int cx, int cy)
{
    // cx and cy are in EMU (914400 per inch). The blip refers to rIdImg, the id package() gives a
    // word/media part, so every template that uses this must put a picture there.
    return QStringLiteral("<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                          "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill>"
                          "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic>")
        .arg(QString::number(cx), QString::number(cy));
}

// The package's picture (3 x 3 cm) floating at the right margin, `offset` EMU below the top of
// its paragraph, the text flowing beside it.
QString pictureAtRight(const QString& offset)
{
    // The picture is aligned to the right margin and offset from its paragraph's top. The extent
    // is 1080000 EMU, which is 3 cm at 360000 EMU per cm. wrapSquare with bothSides lets text run
    // beside it. An offset of "720000" moves it 2 cm down.
    return QStringLiteral("<w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" distT=\"0\" "
                          "distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"3\" behindDoc=\"0\" locked=\"0\" "
                          "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align>"
                          "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>%1</wp:posOffset></wp:positionV>"
                          "<wp:extent cx=\"1080000\" cy=\"1080000\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"3\" name=\"Bild 3\"/>")
               .arg(offset)
         + pictureGraphic(1080000, 1080000) + QStringLiteral("</wp:anchor></w:drawing></w:r>");
}

// A simple PAGE field whose stored result is 1. It is used in footers and in the field template.
QString pageField() { return QStringLiteral("<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"); }

// A paragraph of a report, some 400 characters.
QString reportParagraph(int n)
{
    // %1 is filled with the paragraph's number. Several of these paragraphs fill pages in the
    // report, picture, first-page and column templates. Each pages value there is set from the
    // layout the program gives them.
    return p(u("%1. Der Rüde zeigt sich im Stand und in der Bewegung gut ausgeglichen; die Vorhand ist gut gewinkelt, die "
               "Hinterhand kräftig, der Rücken fest. Im Gangwerk greift er raumgreifend aus, der Schub aus der Hinterhand ist "
               "kraftvoll, die Ellenbogen liegen gut an. Das Wesen ist sicher und aufmerksam, die Triebveranlagung ausgeprägt, "
               "die Unbefangenheit gegeben. Gebiss vollzählig, Scherengebiss.")
                 .arg(n));
}

// One template: its file name (without .docx), the body XML including its final sectPr, and the
// extra package parts for package().
struct Template {
    QString name;
    QString body;
    QMap<QString, QByteArray> extra;
    // Each marker's name, its value, and the text the value stands in once filled.
    QList<std::tuple<QString, QString, QString>> values;
    // Defaults to 1. Multi-page templates set it, and the first test compares it with
    // CurrentPages().
    int pages = 1; // as Velto prints it filled
};

// Builds 26 templates. The first test runs all of them; the second runs only those whose names
// start with "Spalten".
QList<Template> clubTemplates()
{
    QList<Template> t;
    const QList<int> two = {3000, 6072};
    const QList<int> four = {2268, 2268, 2268, 2268};
    // Table properties for the styled tables. The Tabellenraster style from kStyles supplies the
    // borders, a bold and shaded first row, and horizontal banding. In tblLook, firstRow="1" and
    // noHBand="0" switch on the first-row and band formats, and noVBand="1" switches off vertical
    // bands.
    const QString styled = QStringLiteral("<w:tblStyle w:val=\"Tabellenraster\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                                          "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" "
                                          "w:noHBand=\"0\" w:noVBand=\"1\"/>");
    // These ids rely on package()'s naming: word/footer2.xml is related as rIdF2 and
    // word/header1.xml as rIdH1. A template using a reference must therefore add that part to
    // extra.
    const QString footerRef = QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rIdF2\"/>");
    const QString headerRef = QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rIdH1\"/>");

    // 1. Registration form: a styled table of label and marker.
    {
        QString rows = row({u("Angabe"), u("Eintrag")}, two, QStringLiteral("<w:tblHeader/>"));
        const QStringList labels = {u("Hund"), u("Zuchtbuch-Nr."), u("Rasse"), u("Eigentümer"), u("Anschrift"), u("Hundeführer"), u("Prüfung"), u("Datum")};
        Template x{QStringLiteral("Meldung"), {}, {}, {}};
        const QStringList vals = {u("Aron vom Lindenhof"), u("SZ 2345678"), u("Deutscher Schäferhund"), u("Renate Hofmann"),
                                  u("Am Mühlbach 12, 74321 Bietigheim"), u("Jens-Peter Brandauer"), u("IGP1"), u("12.10.2026")};
        for (int i = 0; i < labels.size(); ++i) {
            // Markers &M0& to &M7&, one per label. A cell holds only its marker, so the expected
            // text is just the value.
            rows += row({labels.at(i), QStringLiteral("&M%1&").arg(i)}, two);
            x.values.append({QStringLiteral("M%1").arg(i), vals.at(i), vals.at(i)});
        }
        x.body = p(u("Meldeschein"), QStringLiteral("<w:pStyle w:val=\"berschrift1\"/>")) + table(rows, two, styled)
               + p(u("Unterschrift: ____________________")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        t << x;
    }
    // 2. Header and footer carrying markers and the page number.
    {
        Template x{QStringLiteral("KopfFuss"), {}, {}, {}};
        // The header paragraph uses the Kopfzeile style, with a centre tab at 4536 and a right tab
        // at 9072. The second tab carries the date text to the right edge.
        x.extra.insert(QStringLiteral("word/header1.xml"),
                       part("hdr", p(u("&Verein&\t\tPrüfung vom &Datum&"), QStringLiteral("<w:pStyle w:val=\"Kopfzeile\"/>"))));
        x.extra.insert(QStringLiteral("word/footer2.xml"),
                       part("ftr", QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Kopfzeile\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Ort: &amp;Ort&amp;\tSeite </w:t></w:r>")
                                       + pageField() + QStringLiteral("</w:p>")));
        // Header and footer references come first in sectPr, before the page size and margins from
        // kSect.
        x.body = p(u("Bewertung für &Hund&")) + p(u("Richter: &Richter&")) + QStringLiteral("<w:sectPr>") + headerRef + footerRef + kSect
               + QStringLiteral("</w:sectPr>");
        x.values = {{u("Verein"), u("OG Lindenhof"), u("OG Lindenhof")},
                    {u("Datum"), u("12.10.2026"), u("Prüfung vom 12.10.2026")},
                    {u("Ort"), u("Bietigheim"), u("Ort: Bietigheim")},
                    {u("Hund"), u("Aron vom Lindenhof"), u("Bewertung für Aron vom Lindenhof")},
                    {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        t << x;
    }
    // 3. A logo as a picture in the line above the title.
    {
        Template x{QStringLiteral("Logo"), {}, {}, {}};
        // The PNG is 120 × 60 pixels. The inline extent below is 1828800 × 914400 EMU (2 × 1
        // inch), the same 2:1 shape.
        x.extra.insert(QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::darkGreen, 120, 60));
        const QString drawing = QStringLiteral(
            "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
            "<wp:extent cx=\"1828800\" cy=\"914400\"/><wp:docPr id=\"1\" name=\"Logo\"/>"
            ) + pictureGraphic(1828800, 914400) + QStringLiteral("</wp:inline></w:drawing></w:r></w:p>");
        x.body = drawing + p(u("Einladung zur &Veranst&"), QStringLiteral("<w:jc w:val=\"center\"/>"), QStringLiteral("<w:b/><w:sz w:val=\"36\"/>"))
               + p(u("am &Datum& in &Ort&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Veranst"), u("Körung"), u("Einladung zur Körung")},
                    {u("Datum"), u("12.10.2026"), u("am 12.10.2026 in Bietigheim")},
                    {u("Ort"), u("Bietigheim"), u("am 12.10.2026 in Bietigheim")}};
        t << x;
    }
    // 4. A text box beside the address (as Word writes it: the shape and its older form).
    {
        Template x{QStringLiteral("Textfeld"), {}, {}, {}};
        // The same content goes into both the drawing and the fallback, so the text holds the
        // marker &Nr& twice. The raw-marker check fails if either copy stays unfilled in the text
        // the program keeps.
        const QString content = p(u("Startnummer &Nr&"), QStringLiteral("<w:spacing w:after=\"0\"/>"));
        // mc:Choice requires the wps prefix that kNs declares. mc:Fallback holds a VML shape with
        // the same text box. A run after the shape, in the same paragraph, carries the address
        // marker.
        const QString box = QStringLiteral(
            "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
            "<wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" distT=\"45720\" distB=\"45720\" distL=\"114300\" distR=\"114300\" "
            "simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
            "<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
            "<wp:extent cx=\"2160000\" cy=\"720000\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"2\" name=\"Textfeld 2\"/>"
            "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
            "<wps:wsp><wps:spPr><a:prstGeom prst=\"rect\"/></wps:spPr><wps:txbx><w:txbxContent>")
            + content
            + QStringLiteral("</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
                             "<mc:Fallback><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"position:absolute;margin-left:0;margin-top:0;"
                             "width:170pt;height:56.7pt;mso-position-horizontal:right\"><v:textbox><w:txbxContent>")
            + content
            + QStringLiteral("</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>"
                             "<w:r><w:t xml:space=\"preserve\">An &amp;Name&amp;</w:t></w:r></w:p>");
        x.body = box + p(u("&Strasse&")) + p(u("&PlzOrt&")) + p(u("Ihre Meldung ist eingegangen.")) + QStringLiteral("<w:sectPr>") + kSect
               + QStringLiteral("</w:sectPr>");
        x.values = {{u("Nr"), u("7"), u("Startnummer 7")},
                    {u("Name"), u("Renate Hofmann"), u("An Renate Hofmann")},
                    {u("Strasse"), u("Am Mühlbach 12"), u("Am Mühlbach 12")},
                    {u("PlzOrt"), u("74321 Bietigheim"), u("74321 Bietigheim")}};
        t << x;
    }
    // 5. Bulleted and numbered lists with markers in their items.
    {
        Template x{QStringLiteral("Liste"), {}, {}, {}};
        // numId 1 points to abstract list 0 (bullets) and numId 2 to abstract list 1 (decimal).
        // The "%1." in lvlText is the list's own level placeholder, not a QString argument,
        // because no arg() is called on this string.
        x.extra.insert(QStringLiteral("word/numbering.xml"),
                       part("numbering",
                            QStringLiteral("<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
                                           "<w:lvlText w:val=\"\uF0B7\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr>"
                                           "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr></w:lvl></w:abstractNum>"
                                           "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                                           "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
                                           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>")));
        const QString bullet = QStringLiteral("<w:pStyle w:val=\"Listenabsatz\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>");
        const QString number = QStringLiteral("<w:pStyle w:val=\"Listenabsatz\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr>");
        x.body = p(u("Mitzubringen:")) + p(u("Impfpass von &Hund&"), bullet) + p(u("Leistungsheft Nr. &Heft&"), bullet) + p(u("Ablauf:"))
               + p(u("Fährte ab &Zeit1& Uhr"), number) + p(u("Unterordnung ab &Zeit2& Uhr"), number) + p(u("Schutzdienst ab &Zeit3& Uhr"), number)
               + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Hund"), u("Aron"), u("Impfpass von Aron")},
                    {u("Heft"), u("4711"), u("Leistungsheft Nr. 4711")},
                    {u("Zeit1"), u("07:30"), u("Fährte ab 07:30 Uhr")},
                    {u("Zeit2"), u("10:00"), u("Unterordnung ab 10:00 Uhr")},
                    {u("Zeit3"), u("13:15"), u("Schutzdienst ab 13:15 Uhr")}};
        t << x;
    }
    // 6. Tab leaders: dotted and underlined answer lines.
    {
        Template x{QStringLiteral("Tabstopps"), {}, {}, {}};
        // A right tab at 9072 with a dot leader draws dots from the label up to the value.
        const QString dots = QStringLiteral("<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9072\"/></w:tabs>");
        // A left tab at 2835 starts the value, and a right tab at 9072 with an underscore leader
        // draws the answer line. The trailing "\t" in those paragraphs is what draws that line
        // after the value.
        const QString line = QStringLiteral("<w:tabs><w:tab w:val=\"left\" w:pos=\"2835\"/><w:tab w:val=\"right\" w:leader=\"underscore\" w:pos=\"9072\"/></w:tabs>");
        x.body = p(u("Fährte\t&P1&"), dots) + p(u("Unterordnung\t&P2&"), dots) + p(u("Schutzdienst\t&P3&"), dots) + p(u("Gesamt\t&Summe&"), dots)
               + p(u("Richter:\t&Richter&\t"), line) + p(u("Ort, Datum:\t&Ort&\t"), line) + QStringLiteral("<w:sectPr>") + kSect
               + QStringLiteral("</w:sectPr>");
        // The expected texts keep the tab character, because plain text reproduces tabs as "\t".
        x.values = {{u("P1"), u("96"), u("Fährte\t96")},           {u("P2"), u("88"), u("Unterordnung\t88")},
                    {u("P3"), u("91"), u("Schutzdienst\t91")},     {u("Summe"), u("275"), u("Gesamt\t275")},
                    {u("Richter"), u("Renate Hofmann"), u("Richter:\tRenate Hofmann")}, {u("Ort"), u("Bietigheim"), u("Ort, Datum:\tBietigheim")}};
        t << x;
    }
    // 7. Two sections, each on its own page with its own page setup.
    {
        Template x{QStringLiteral("Abschnitte"), {}, {}, {}};
        // The first sectPr sits in a paragraph's pPr and ends section 1 (portrait). The body-level
        // sectPr describes the last section, landscape at 16838 × 11906. It has no w:type, so that
        // section starts on a new page, which gives pages = 2.
        x.body = p(u("Deckblatt der &Veranst&"), QStringLiteral("<w:jc w:val=\"center\"/>"), QStringLiteral("<w:sz w:val=\"48\"/>"))
               + QStringLiteral("<w:p><w:pPr><w:sectPr>") + kSect + QStringLiteral("</w:sectPr></w:pPr></w:p>")
               + p(u("Teilnehmer: &Anzahl&")) + QStringLiteral("<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                                                               "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"708\" w:footer=\"708\"/></w:sectPr>");
        x.values = {{u("Veranst"), u("Körung"), u("Deckblatt der Körung")}, {u("Anzahl"), u("24"), u("Teilnehmer: 24")}};
        x.pages = 2;
        t << x;
    }
    // 8. Fields: a date written by Word and the page count, the markers beside them.
    {
        Template x{QStringLiteral("Felder"), {}, {}, {}};
        // A complex DATE field: begin, instruction, separate, stored result, end. The marker sits
        // in a plain run after the end mark, so filling it must leave the field's runs in place.
        x.body = QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Gedruckt am </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                                "<w:r><w:instrText xml:space=\"preserve\"> DATE \\@ \"dd.MM.yyyy\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                                "<w:r><w:t>01.01.2026</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                                "<w:r><w:t xml:space=\"preserve\"> für &amp;Verein&amp;</w:t></w:r></w:p>")
               + QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Seite </w:t></w:r>") + pageField()
               + QStringLiteral("<w:r><w:t xml:space=\"preserve\"> von </w:t></w:r><w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
                                "<w:r><w:t xml:space=\"preserve\">, Hund &amp;Hund&amp;</w:t></w:r></w:p>")
               + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Verein"), u("OG Lindenhof"), u("für OG Lindenhof")}, {u("Hund"), u("Aron"), u(", Hund Aron")}};
        t << x;
    }
    // 9. Content controls around a run, a paragraph and a table row.
    {
        Template x{QStringLiteral("Steuerelemente"), {}, {}, {}};
        // A content control wrapping a whole table row. It sits inside w:tbl after the first row.
        const QString rowInSdt = QStringLiteral("<w:sdt><w:sdtPr><w:tag w:val=\"zeile\"/></w:sdtPr><w:sdtContent>")
                               + row({u("Führer"), u("&Fuehrer&")}, two) + QStringLiteral("</w:sdtContent></w:sdt>");
        // An inline content control inside a paragraph around one run, followed by a block-level
        // one around a whole paragraph.
        x.body = QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Verein: </w:t></w:r><w:sdt><w:sdtPr><w:alias w:val=\"Verein\"/></w:sdtPr><w:sdtContent>"
                                "<w:r><w:t>&amp;Verein&amp;</w:t></w:r></w:sdtContent></w:sdt></w:p>")
               + QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"Absatz\"/></w:sdtPr><w:sdtContent>") + p(u("Richter: &Richter&"))
               + QStringLiteral("</w:sdtContent></w:sdt>") + table(row({u("Hund"), u("&Hund&")}, two) + rowInSdt, two, styled) + p(QString())
               + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Verein"), u("OG Lindenhof"), u("Verein: OG Lindenhof")},
                    {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")},
                    {u("Hund"), u("Aron"), u("Aron")},
                    {u("Fuehrer"), u("Jens-Peter Brandauer"), u("Jens-Peter Brandauer")}};
        t << x;
    }
    // 10. Tracked changes: an inserted marker prints, a deleted one does not.
    {
        Template x{QStringLiteral("Aenderungen"), {}, {}, {}};
        // The marker &Alt& appears only in w:delText inside w:del and is not among the values. The
        // raw-marker check fails if deleted text reaches the printed text. The inserted run in
        // w:ins carries &Name&.
        x.body = QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Eigentümer: </w:t></w:r>"
                                "<w:del w:id=\"1\" w:author=\"K\" w:date=\"2026-01-01T00:00:00Z\"><w:r><w:delText>&amp;Alt&amp; </w:delText></w:r></w:del>"
                                "<w:ins w:id=\"2\" w:author=\"K\" w:date=\"2026-01-01T00:00:00Z\"><w:r><w:t>&amp;Name&amp;</w:t></w:r></w:ins></w:p>")
               + p(u("Zuchtbuch-Nr. &ZB&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Name"), u("Renate Hofmann"), u("Eigentümer: Renate Hofmann")}, {u("ZB"), u("SZ 2345678"), u("Zuchtbuch-Nr. SZ 2345678")}};
        t << x;
    }
    // 11.-13. Breed-show reports over two, three and four pages, markers split into runs.
    for (const int pages : {2, 3, 4}) {
        Template x{QStringLiteral("Bericht%1").arg(pages), {}, {}, {}};
        // Each report gets a centred footer with the &Schau& marker and the page field. The body's
        // final sectPr relates it through footerRef (rIdF2).
        x.extra.insert(QStringLiteral("word/footer2.xml"), part("ftr", QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t xml:space=\"preserve\">&amp;Schau&amp; – Seite </w:t></w:r>") + pageField() + QStringLiteral("</w:p>")));
        // The heading splits &Hund& over three runs with "|". The expected text "Bericht über …
        // von" checks that the split marker is filled as one piece.
        x.body = p(u("Bericht über |&|Hund|& von &Richter&"), QStringLiteral("<w:pStyle w:val=\"berschrift1\"/>"));
        x.pages = pages;
        // Each added page adds 11 report paragraphs: 2 pages give 16, 3 give 27 and 4 give 38. The
        // heading and the Formwert line come on top.
        const int paragraphs = pages * 11 - 6;
        for (int i = 1; i <= paragraphs; ++i)
            x.body += reportParagraph(i);
        x.body += p(u("Formwert: &FW&"), QString(), QStringLiteral("<w:b/>")) + QStringLiteral("<w:sectPr>") + footerRef + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Hund"), u("Aron vom Lindenhof"), u("Bericht über Aron vom Lindenhof von")},
                    {u("Richter"), u("Renate Hofmann"), u("von Renate Hofmann")},
                    {u("FW"), u("SG"), u("Formwert: SG")},
                    {u("Schau"), u("Landesgruppenschau"), u("Landesgruppenschau – Seite")}};
        t << x;
    }
    // 14. A catalogue over two pages: a long styled table with a repeated heading row.
    {
        Template x{QStringLiteral("Katalog"), {}, {}, {}};
        // A repeated heading row, 50 dog rows and a sum row. "SZ 23%1" with 4500 + i gives "SZ
        // 234501" for i = 1. The sum row's two empty cells still get a paragraph with an empty run
        // from p().
        QString rows = row({u("Nr."), u("Hund"), u("Zuchtbuch"), u("Bewertung")}, four, QStringLiteral("<w:tblHeader/>"));
        for (int i = 1; i <= 50; ++i)
            rows += row({QString::number(i), u("Hund Nummer %1 vom Lindenhof").arg(i), u("SZ 23%1").arg(4500 + i), u("V")}, four);
        rows += row({u("Summe"), u("&Anzahl& Hunde"), QString(), QString()}, four);
        x.body = p(u("Katalog der &Schau&"), QStringLiteral("<w:pStyle w:val=\"berschrift1\"/>")) + table(rows, four, styled) + p(QString())
               + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Katalog der Landesgruppenschau")}, {u("Anzahl"), u("50"), u("50 Hunde")}};
        x.pages = 2;
        t << x;
    }
    // 15. A judge's sheet: merged cells across and down, shaded cells, fixed row heights.
    {
        Template x{QStringLiteral("Richterblatt"), {}, {}, {}};
        const QString shade = QStringLiteral("<w:shd w:val=\"clear\" w:fill=\"D9D9D9\"/>");
        // The title cell spans all four grid columns (4 × 2268 = 9072) and is shaded with D9D9D9.
        QString rows = QStringLiteral("<w:tr>") + cell(p(u("Richterblatt &Stufe&"), QStringLiteral("<w:jc w:val=\"center\"/>"), QStringLiteral("<w:b/>")), 9072,
                                                       QStringLiteral("<w:gridSpan w:val=\"4\"/>") + shade)
                     + QStringLiteral("</w:tr>");
        // The first column starts a vertical merge here, and each exercise row continues it with a
        // bare vMerge. Those rows are fixed at 397 twips, and their markers &U0& to &U6& stand in
        // the points column.
        rows += QStringLiteral("<w:tr>") + cell(p(u("Abteilung")), 2268, QStringLiteral("<w:vMerge w:val=\"restart\"/>")) + cell(p(u("Übung")), 2268)
              + cell(p(u("Punkte")), 2268) + cell(p(u("Bemerkung")), 2268) + QStringLiteral("</w:tr>");
        const QStringList exercises = {u("Freifolge"), u("Sitz"), u("Platz"), u("Bringen"), u("Hürde"), u("Wand"), u("Voraus")};
        for (int i = 0; i < exercises.size(); ++i)
            rows += QStringLiteral("<w:tr><w:trPr><w:trHeight w:val=\"397\"/></w:trPr>") + cell(p(QString()), 2268, QStringLiteral("<w:vMerge/>"))
                  + cell(p(exercises.at(i)), 2268) + cell(p(QStringLiteral("&U%1&").arg(i)), 2268) + cell(p(QString()), 2268) + QStringLiteral("</w:tr>");
        x.body = table(rows, four, kGrid) + p(u("Hundeführer: &Fuehrer&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Stufe"), u("IGP1"), u("Richterblatt IGP1")}, {u("Fuehrer"), u("Jens-Peter Brandauer"), u("Hundeführer: Jens-Peter Brandauer")}};
        for (int i = 0; i < exercises.size(); ++i)
            x.values.append({QStringLiteral("U%1").arg(i), QString::number(5 + i), QString::number(5 + i)});
        t << x;
    }
    // 16. A certificate: large centred lines with space before them.
    {
        Template x{QStringLiteral("Urkunde"), {}, {}, {}};
        // Each centred line has 480 twips of space before it and 240 after.
        const QString centre = QStringLiteral("<w:jc w:val=\"center\"/><w:spacing w:before=\"480\" w:after=\"240\"/>");
        x.body = p(u("URKUNDE"), centre, QStringLiteral("<w:b/><w:sz w:val=\"72\"/>")) + p(u("Der Hund"), centre)
               + p(u("&Hund&"), centre, QStringLiteral("<w:b/><w:sz w:val=\"48\"/>")) + p(u("geführt von &Fuehrer&"), centre)
               + p(u("hat die Prüfung &Stufe& mit &Punkte& Punkten bestanden."), centre) + p(u("&Ort&, den &Datum&"), centre)
               + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Hund"), u("Aron vom Lindenhof"), u("Aron vom Lindenhof")},
                    {u("Fuehrer"), u("Jens-Peter Brandauer"), u("geführt von Jens-Peter Brandauer")},
                    {u("Stufe"), u("IGP1"), u("Prüfung IGP1 mit")},
                    {u("Punkte"), u("275"), u("mit 275 Punkten")},
                    {u("Ort"), u("Bietigheim"), u("Bietigheim, den")},
                    {u("Datum"), u("12.10.2026"), u("den 12.10.2026")}};
        t << x;
    }
    // 17. A continuous section break: the second part goes on on the same page.
    {
        Template x{QStringLiteral("Fortlaufend"), {}, {}, {}};
        // The paragraph's sectPr ends section 1. The final sectPr makes section 2 continuous, so
        // it goes on on the same page, and pages stays 1.
        x.body = p(u("Teil 1 für &Hund&")) + QStringLiteral("<w:p><w:pPr><w:sectPr>") + kSect + QStringLiteral("</w:sectPr></w:pPr></w:p>")
               + p(u("Teil 2 für &Fuehrer&")) + QStringLiteral("<w:sectPr><w:type w:val=\"continuous\"/>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Hund"), u("Aron"), u("Teil 1 für Aron")}, {u("Fuehrer"), u("Renate Hofmann"), u("Teil 2 für Renate Hofmann")}};
        t << x;
    }
    // 18. A picture floating at the right margin, the text flowing beside it.
    {
        Template x{QStringLiteral("Bildrechts"), {}, {}, {}};
        x.extra.insert(QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::darkBlue, 80, 80));
        const QString drawing = pictureAtRight(QStringLiteral("0"));
        // The floating picture's run comes first in the heading paragraph, ahead of the marker
        // text. Two report paragraphs and the judge's line follow it.
        x.body = QStringLiteral("<w:p>") + drawing + QStringLiteral("<w:r><w:t xml:space=\"preserve\">Zuchtschau &amp;Schau&amp;</w:t></w:r></w:p>")
               + reportParagraph(1) + reportParagraph(2) + p(u("Richter: &Richter&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Zuchtschau Landesgruppenschau")}, {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        t << x;
    }
    // 19. A first page with its own header; the pages after it with the club's header.
    {
        Template x{QStringLiteral("ErsteSeite"), {}, {}, {}};
        // header1 is the default header (rIdH1) and header2 the first-page one (rIdH2). w:titlePg
        // in the sectPr switches the first-page header on, so each header's marker appears on only
        // one kind of page.
        x.extra.insert(QStringLiteral("word/header1.xml"), part("hdr", p(u("Fortsetzung – &Schau&"), QStringLiteral("<w:pStyle w:val=\"Kopfzeile\"/>"))));
        x.extra.insert(QStringLiteral("word/header2.xml"), part("hdr", p(u("&Verein& lädt ein"), QStringLiteral("<w:pStyle w:val=\"Kopfzeile\"/><w:jc w:val=\"center\"/>"))));
        x.body = p(u("Meldeschluss: &Schluss&"));
        for (int i = 1; i <= 12; ++i)
            x.body += reportParagraph(i);
        x.body += QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH1\"/><w:headerReference w:type=\"first\" r:id=\"rIdH2\"/>") + kSect
                + QStringLiteral("<w:titlePg/></w:sectPr>");
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Fortsetzung – Landesgruppenschau")},
                    {u("Verein"), u("OG Lindenhof"), u("OG Lindenhof lädt ein")},
                    {u("Schluss"), u("01.10.2026"), u("Meldeschluss: 01.10.2026")}};
        x.pages = 2;
        t << x;
    }
    // 20. A table inside a table cell, as clubs nest their score boxes.
    {
        Template x{QStringLiteral("Verschachtelt"), {}, {}, {}};
        const QList<int> inner = {1500, 1400};
        // The inner table's widths (1500 + 1400 = 2900) fit inside the 3300 cell. The empty
        // paragraph after it closes the cell's content with a paragraph.
        const QString nested = table(row({u("Punkte"), u("&Punkte&")}, inner) + row({u("Wertung"), u("&Wertung&")}, inner), inner, kGrid) + p(QString());
        const QString rows = QStringLiteral("<w:tr>") + cell(p(u("Hund &Hund&")), 5772) + cell(nested, 3300) + QStringLiteral("</w:tr>");
        x.body = table(rows, {5772, 3300}, kGrid) + p(QString()) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Hund"), u("Aron"), u("Hund Aron")}, {u("Punkte"), u("96"), u("96")}, {u("Wertung"), u("vorzüglich"), u("vorzüglich")}};
        t << x;
    }
    // Sections in columns: the page a section ends with and how its columns look (w:cols).
    const auto sect = [](const QString& type, const QString& cols) {
        // Builds a sectPr. An empty type writes no w:type, and cols is appended after the page
        // setup. For example, sect("continuous", "<w:cols w:num=\"2\" w:space=\"708\"/>") starts a
        // two-column section on the current page.
        return QStringLiteral("<w:sectPr>") + (type.isEmpty() ? QString() : QStringLiteral("<w:type w:val=\"%1\"/>").arg(type)) + kSect + cols
             + QStringLiteral("</w:sectPr>");
    };
    // Paragraphs with no space after them, so many short catalogue lines fit in each column.
    const QString tight = QStringLiteral("<w:spacing w:after=\"0\"/>");
    // 21. A catalogue in two columns of its own section that runs over a page, between a heading
    // and the judge's line, which follows the evened-out columns on the second page.
    {
        Template x{QStringLiteral("Spalten2"), {}, {}, {}};
        x.body = p(u("Katalog &Veranst&"), QStringLiteral("<w:pStyle w:val=\"berschrift1\"/>"))
               + p(u("Alle gemeldeten Hunde in der Reihenfolge des Katalogs."), sect(QString(), QString()));
        for (int i = 1; i <= 140; ++i) {
            const QString text = i == 60 ? u("60\t&Rechts&") : QStringLiteral("%1\tHund Nummer %1").arg(i);
            // Paragraphs 1 to 140 form the two-column section, and the 140th carries its sectPr.
            // Its w:type is continuous, which is the type of the section that begins after the
            // break, so the columns start on page 1 below the intro. Every line except entry 60
            // reads like "7\tHund Nummer 7".
            x.body += p(text, tight + (i == 140 ? sect(QStringLiteral("continuous"), QStringLiteral("<w:cols w:num=\"2\" w:space=\"708\"/>")) : QString()));
        }
        // The judge's line forms a third, single-column section that also starts continuous. It
        // therefore follows the columns on the same page instead of a new one.
        x.body += p(u("Richter: &Richter&")) + sect(QStringLiteral("continuous"), QString());
        x.values = {{u("Veranst"), u("Körung"), u("Katalog Körung")}, {u("Rechts"), u("Aron vom Lindenhof"), u("60\tAron vom Lindenhof")},
                    {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        x.pages = 2;
        t << x;
    }
    // 22. Classes in three columns with a line between them, between continuous breaks: text
    // before and after on the same page.
    {
        Template x{QStringLiteral("Spalten3"), {}, {}, {}};
        x.body = p(u("&Verein& lädt ein"), sect(QString(), QString()));
        for (int i = 1; i <= 12; ++i)
            x.body += p(i == 12 ? u("Klasse 12 &Letzte&") : QStringLiteral("Klasse %1").arg(i),
                        tight + (i == 12 ? sect(QStringLiteral("continuous"), QStringLiteral("<w:cols w:num=\"3\" w:space=\"425\" w:sep=\"1\"/>")) : QString()));
        x.body += p(u("Ort: &Ort&")) + sect(QStringLiteral("continuous"), QString());
        x.values = {{u("Verein"), u("OG Lindenhof"), u("OG Lindenhof lädt ein")}, {u("Letzte"), u("Offene Klasse"), u("Klasse 12 Offene Klasse")},
                    {u("Ort"), u("Bietigheim"), u("Ort: Bietigheim")}};
        t << x;
    }
    // 23. A report in a narrow and a wide column (w:equalWidth="0"), the document's only
    // section: the first column fills to the page's foot before the second begins.
    {
        Template x{QStringLiteral("SpaltenBreit"), {}, {}, {}};
        x.body = p(u("Bericht &Schau&"), QStringLiteral("<w:pStyle w:val=\"berschrift1\"/>"));
        for (int i = 1; i <= 5; ++i)
            x.body += reportParagraph(i);
        // Two columns of their own widths, 3000 and 5505 twips with 567 between them: 3000 + 567 +
        // 5505 = 9072, the full text width of kSect. This is the document's only section.
        x.body += p(u("Richter: &Richter&"))
                + sect(QString(), QStringLiteral("<w:cols w:num=\"2\" w:space=\"567\" w:equalWidth=\"0\"><w:col w:w=\"3000\" w:space=\"567\"/>"
                                                 "<w:col w:w=\"5505\"/></w:cols>"));
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Bericht Landesgruppenschau")},
                    {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        t << x;
    }
    // 24. A column break: what follows it starts the right column.
    {
        Template x{QStringLiteral("SpaltenUmbruch"), {}, {}, {}};
        // The column break run sits inside the paragraph. "Ende links" stays in the left column,
        // and the rest of the paragraph starts the right one.
        x.body = p(u("Meldungen: &Anzahl&")) + p(u("Links steht die Liste."))
               + QStringLiteral("<w:p><w:r><w:t>Ende links</w:t></w:r><w:r><w:br w:type=\"column\"/></w:r>"
                                "<w:r><w:t xml:space=\"preserve\">Rechts: &amp;Ort&amp;</w:t></w:r></w:p>")
               + sect(QString(), QStringLiteral("<w:cols w:num=\"2\" w:space=\"708\"/>"));
        x.values = {{u("Anzahl"), u("24"), u("Meldungen: 24")}, {u("Ort"), u("Bietigheim"), u("Rechts: Bietigheim")}};
        t << x;
    }
    // 25. A picture 2 cm below the top of the report paragraph it is anchored in, at the right.
    {
        Template x{QStringLiteral("BildTiefer"), {}, {}, {}};
        x.extra.insert(QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::darkBlue, 80, 80));
        const QString drawing = pictureAtRight(QStringLiteral("720000"));
        // The picture is inserted as the first run of report paragraph 1. reportParagraph has no
        // pPr, so placing it right after "<w:p>" keeps the schema order. The offset of 720000 EMU
        // is 2 cm.
        x.body = p(u("Zuchtschau &Schau&")) + reportParagraph(1).replace(QStringLiteral("<w:p>"), QStringLiteral("<w:p>") + drawing) + reportParagraph(2)
               + p(u("Richter: &Richter&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Zuchtschau Landesgruppenschau")}, {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        t << x;
    }
    // 26. The club's picture at the right of the report, text only above and below it: the report
    // goes on below it, not beside it, and runs onto a second page.
    {
        Template x{QStringLiteral("BildAllein"), {}, {}, {}};
        x.extra.insert(QStringLiteral("word/media/image1.png"), DocxFixture::pngBytes(Qt::darkBlue, 80, 80));
        QString drawing = pictureAtRight(QStringLiteral("0"));
        // Switches the wrap to top-and-bottom and the size to 2880000 EMU (8 cm). replace changes
        // every match, so both the anchor's extent and the graphic's a:ext change.
        drawing.replace(QStringLiteral("<wp:wrapSquare wrapText=\"bothSides\"/>"), QStringLiteral("<wp:wrapTopAndBottom/>"))
            .replace(QStringLiteral("cx=\"1080000\" cy=\"1080000\""), QStringLiteral("cx=\"2880000\" cy=\"2880000\""));
        x.body = p(u("Zuchtschau &Schau&")) + reportParagraph(1).replace(QStringLiteral("<w:p>"), QStringLiteral("<w:p>") + drawing);
        // Eight more report paragraphs push the judge's line onto a second page below the large
        // picture.
        for (int i = 2; i <= 9; ++i)
            x.body += reportParagraph(i);
        x.body += p(u("Richter: &Richter&")) + QStringLiteral("<w:sectPr>") + kSect + QStringLiteral("</w:sectPr>");
        x.values = {{u("Schau"), u("Landesgruppenschau"), u("Zuchtschau Landesgruppenschau")}, {u("Richter"), u("Renate Hofmann"), u("Richter: Renate Hofmann")}};
        x.pages = 2;
        t << x;
    }
    return t;
}

QString allText(const DocumentControl& tx)
{
    // Collects the body's plain text, then every document-wide area, then every section's areas,
    // one per line. Missing areas are skipped. Markers in headers and footers are therefore
    // checked as well.
    QString out = tx.document()->toPlainText();
    for (int a = 0; a < AreaCount; ++a)
        if (const QTextDocument* area = tx.docx().area(Area(a)))
            out += QLatin1Char('\n') + area->toPlainText();
    for (const Section& s : tx.docx().sections)
        for (int a = 0; a < AreaCount; ++a)
            if (const QTextDocument* area = s.area(Area(a)))
                out += QLatin1Char('\n') + area->toPlainText();
    return out;
}

// Writes a template into the program's folder and fills it as the program does; false where
// it cannot be.
bool fill(TPrintForm& form, const Template& t, const QString& program, Settings& settings)
{
    // The file is written under "Formulare/" in the program folder, where SetFormular looks it up
    // by the template's name.
    DocxFixture::write(program + QStringLiteral("Formulare/") + t.name + QStringLiteral(".docx"), t.body, kStyles, t.extra);
    form.setSettings(&settings);
    // The preview callback is replaced with one that does nothing, so filling runs without showing
    // anything.
    form.showPreview = [](TPrintForm&, bool) {};
    if (!form.SetFormular(t.name))
        return false;
    // Values are set before FormularPreView builds the document. FormularPreView's result is what
    // fill returns.
    for (const auto& [marker, value, where] : t.values)
        form.SetFormularVar(1, marker, value);
    return form.FormularPreView(true, false, false, 0, QString());
}

// A word of a PDF as pdftotext places it: page (from 1), left and top edge in points.
struct PdfWord {
    // Page 0 means no page tag came before the word, or findWord found no match.
    int page;
    double x;
    // Top edge measured from the top of the page, so a larger y is lower on the page.
    double y;
    QString text;
};

// The words of a PDF and the width of its pages; empty when pdftotext cannot read it.
QList<PdfWord> pdfWords(const QString& pdf, double* pageWidth)
{
    QProcess run;
    // "-" sends pdftotext's output to stdout. With -bbox the output is HTML with one element for
    // each page and each word.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // If the tool does not finish within 60 seconds, the result is empty and the caller's
    // non-empty check fails.
    if (!run.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    QList<PdfWord> words;
    // Either a page tag (group 1, the width) or a word tag (groups 2 to 4: xMin, yMin, text). This
    // relies on xMin and yMin coming first in the word tag.
    static const QRegularExpression token(QStringLiteral("<page width=\"([0-9.]+)\"|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            *pageWidth = m.captured(1).toDouble();
            continue;
        }
        words.append({page, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4)});
    }
    return words;
}

// The first word of that text (after `after` others of it), or a word on page 0.
PdfWord findWord(const QList<PdfWord>& words, const QString& text, int after = 0)
{
    for (const PdfWord& w : words)
        if (w.text == text && after-- == 0)
            return w;
    // The fallback has page 0 and position 0, so the callers' page comparisons fail instead of
    // crashing.
    return {0, 0, 0, text};
}

} // namespace

class TestClubTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filledPrintedAndSavedAlike();
    void columnsStandWhereWordSetsThem();
};

// Each template is written, filled and checked: no marker is left, every expected text is present,
// and the page count is right. The document is then saved for LibreOffice, and the collected files
// are compared in one run at the end.
void TestClubTemplates::filledPrintedAndSavedAlike()
{
    QTemporaryDir dir;
    const QString program = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(program + QStringLiteral("Formulare")));
    Settings settings(dir.filePath(QStringLiteral("velto.ini")));
    // Collects the saved files and the program's page counts in a temporary folder.
    SecondOpinion lo;
    const QList<Template> templates = clubTemplates();
    QVERIFY(templates.size() >= 20); // the twenty kinds a club uses, and more
    // Matches any leftover marker: "&", one to eight characters that are neither "&" nor
    // whitespace, then "&". For example, "&Fuehrer&" matches, while "& von &" does not because of
    // its spaces.
    const QRegularExpression rawMarker(QStringLiteral("&[^&\\s]{1,8}&"));
    for (const Template& t : templates) {
        // A fresh TPrintForm for each template, so no filled values carry over. The folder and
        // settings are shared.
        TPrintForm form(program);
        QVERIFY2(fill(form, t, program, settings), qPrintable(t.name));
        const QString text = allText(form.TX);
        QVERIFY2(!rawMarker.match(text).hasMatch(), qPrintable(t.name + QStringLiteral(": ") + rawMarker.match(text).captured()));
        for (const auto& [marker, value, where] : t.values)
            QVERIFY2(text.contains(where), qPrintable(t.name + QStringLiteral(": '") + where + QStringLiteral("' fehlt in\n") + text));
        // Compares the program's page count with the pages value the template expects.
        QVERIFY2(form.TX.CurrentPages() == t.pages, qPrintable(t.name + QStringLiteral(": %1 Seiten").arg(form.TX.CurrentPages())));
        QVERIFY2(lo.add(t.name, form.TX), qPrintable(t.name));
    }
    // Skips the rest if LibreOffice or pdfinfo is missing. Otherwise it requires more than ten
    // saved documents (26 are added here) and reports every one laid out on a different number of
    // pages.
    VERIFY_SECOND_OPINION(lo);
}

// Prints the four "Spalten" templates to PDF and checks where pdftotext finds their words. It also
// checks that saving and reloading keeps each section's columns and the page count.
void TestClubTemplates::columnsStandWhereWordSetsThem()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed; scripts/install-deps installs it");
    QTemporaryDir dir;
    const QString program = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(program + QStringLiteral("Formulare")));
    Settings settings(dir.filePath(QStringLiteral("velto.ini")));
    QHash<QString, QList<PdfWord>> printed;
    double width = 0;
    int textWidth = 0; // twips, of the margins the page dialog's settings give
    for (const Template& t : clubTemplates()) {
        if (!t.name.startsWith(QLatin1String("Spalten")))
            continue;
        TPrintForm form(program);
        QVERIFY2(fill(form, t, program, settings), qPrintable(t.name));
        // Any "unsupported" entry mentioning columns fails the test before the positions are
        // checked.
        QVERIFY2(form.TX.unsupported().filter(QStringLiteral("Spalten")).isEmpty(), qPrintable(form.TX.unsupported().join(QLatin1Char(','))));
        const QString pdf = dir.filePath(t.name + QStringLiteral(".pdf"));
        QVERIFY(form.TX.exportPdf(pdf));
        printed.insert(t.name, pdfWords(pdf, &width));
        // The saved file keeps every section's columns: Word and LibreOffice set it alike.
        const QString saved = dir.filePath(t.name + QStringLiteral(".docx"));
        QVERIFY(form.TX.Save(saved));
        DocumentControl again;
        QCOMPARE(again.Load(saved), 1);
        // The document-wide page setup and every section's page setup must keep their columns
        // after a save and reload.
        QVERIFY(again.docx().page.columns == form.TX.docx().page.columns);
        QCOMPARE(again.docx().sections.size(), form.TX.docx().sections.size());
        int most = again.docx().page.columns.count;
        for (size_t i = 0; i < again.docx().sections.size(); ++i) {
            QVERIFY(again.docx().sections[i].page.columns == form.TX.docx().sections[i].page.columns);
            most = std::max(most, again.docx().sections[i].page.columns.count);
        }
        // At least one section must have more than one column, otherwise the round trip proves
        // nothing about columns.
        QVERIFY(most > 1);
        QCOMPARE(again.CurrentPages(), form.TX.CurrentPages());
        if (t.name == QLatin1String("Spalten2")) {
            // Where the lists look for their entries' pages.
            DocumentControl& tx = form.TX;
            // Entry 60's value must be on page 1 and entry 130 on page 2, as the page lookups see
            // them.
            QCOMPARE(tx.PageOfPosition(tx.Find(u("Aron vom Lindenhof"))), 1);
            QCOMPARE(tx.PageOfPosition(tx.Find(u("Hund Nummer 130"))), 2);
            tx.Find(u("Richter: Renate"));
            // Find moves the input position to the judge's line. Its first value must then read 2,
            // the page that line is on.
            QCOMPARE(tx.CurrentInputPosition().value(0), 2);
            const QStringList pages = tx.PageTexts();
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages.at(0).contains(u("Aron vom Lindenhof")) && !pages.at(0).contains(u("Hund Nummer 130")));
            QVERIFY(pages.at(1).contains(u("Hund Nummer 130")) && pages.at(1).contains(u("Richter: Renate Hofmann")));
        }
        // Taken after each template, so the last one decides. It is the page width minus the left
        // and right margins, in twips, as the program applies its settings.
        textWidth = form.TX.PageWidth() - form.TX.PageMarginL() - form.TX.PageMarginR();
        QVERIFY2(!printed.value(t.name).isEmpty(), qPrintable(t.name));
    }
    // Half the PDF page width in points. Words left of it are in the left column, words right of
    // it in the right one.
    const double middle = width / 2;

    // Two columns over two pages: the 60th entry stands in the right column of the first
    // page; the second page's columns are evened out and the judge's line follows below them.
    const QList<PdfWord>& two = printed.value(QStringLiteral("Spalten2"));
    // The first occurrence of this word is in entry 60's value, because no other catalogue line or
    // the heading contains it.
    const PdfWord entry60 = findWord(two, QStringLiteral("Lindenhof"));
    QCOMPARE(entry60.page, 1);
    QVERIFY2(entry60.x > middle, qPrintable(QString::number(entry60.x)));
    QVERIFY(findWord(two, QStringLiteral("Alle")).x < middle);
    int left = 0, right = 0;
    double lowest = 0;
    // Counts the "Nummer" words on page 2 per side of the middle and keeps the lowest one's top
    // edge.
    for (const PdfWord& w : two)
        if (w.page == 2 && w.text == QLatin1String("Nummer")) {
            (w.x < middle ? left : right) += 1;
            lowest = std::max(lowest, w.y);
        }
    // Balanced columns: more than five entries on the left and at most one more on either side.
    QVERIFY2(left > 5 && std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 links, %2 rechts").arg(left).arg(right)));
    const PdfWord judge = findWord(two, QStringLiteral("Richter:"));
    QCOMPARE(judge.page, 2);
    // The judge's line must start below the lowest entry of the balanced columns, back at the
    // left.
    QVERIFY(judge.y > lowest && judge.x < middle);

    // Three short columns on the page of the text before and after them, evened out: four
    // classes each, the last one in the right column.
    const QList<PdfWord>& three = printed.value(QStringLiteral("Spalten3"));
    // "1", "5" and "9" are the first classes of the three columns when twelve classes are split
    // four to a column.
    const PdfWord first = findWord(three, QStringLiteral("1"));
    const PdfWord fifth = findWord(three, QStringLiteral("5"));
    const PdfWord ninth = findWord(three, QStringLiteral("9"));
    const PdfWord fourth = findWord(three, QStringLiteral("4"));
    // The first class of each column shares one top edge, within 1 point.
    QVERIFY2(std::abs(first.y - fifth.y) < 1 && std::abs(first.y - ninth.y) < 1, qPrintable(QStringLiteral("%1 %2 %3").arg(first.y).arg(fifth.y).arg(ninth.y)));
    QVERIFY(first.x < fifth.x && fifth.x < ninth.x);
    // Class 12's value must lie in the right third of the page, that is, in the last column.
    QVERIFY(findWord(three, QStringLiteral("Offene")).x > width * 0.6);
    const PdfWord place = findWord(three, QStringLiteral("Ort:"));
    QCOMPARE(place.page, 1);
    // "Ort:" follows the columns on the same page, below the fourth class, the last line of the
    // first column.
    QVERIFY(place.y > fourth.y);

    // Columns of their own widths: the heading at the left margin, the report's end in the
    // wide column. The page dialog's margins widen the text: the columns widen in proportion
    // (3000 to 5505), the space between them stays 567 twips.
    const QList<PdfWord>& wide = printed.value(QStringLiteral("SpaltenBreit"));
    const PdfWord heading = findWord(wide, QStringLiteral("Bericht"));
    const PdfWord signature = findWord(wide, QStringLiteral("Richter:"));
    QCOMPARE(signature.page, 1);
    // The text width minus the 567 gap is split 3000 : 5505 (out of 8505). The first column's
    // share plus the gap gives the second column's offset, and dividing by 20 turns twips into
    // points. With a text width of 9072: (3000 + 567) / 20 = 178.35 pt.
    const double secondColumn = (3000.0 * (textWidth - 567) / 8505 + 567) / 20;
    QVERIFY2(std::abs(signature.x - heading.x - secondColumn) < 2, qPrintable(QStringLiteral("%1 %2 %3").arg(heading.x).arg(signature.x).arg(secondColumn)));

    // After a column break the text goes on at the top of the next column.
    const QList<PdfWord>& broken = printed.value(QStringLiteral("SpaltenUmbruch"));
    const PdfWord top = findWord(broken, QStringLiteral("Meldungen:"));
    const PdfWord after = findWord(broken, QStringLiteral("Rechts:"));
    QCOMPARE(after.page, 1);
    // The text after the column break must start in the right column, level with the page's first
    // line within 1 point.
    QVERIFY2(after.x > middle && std::abs(after.y - top.y) < 1, qPrintable(QStringLiteral("%1 %2 %3").arg(after.x).arg(after.y).arg(top.y)));
}

QTEST_MAIN(TestClubTemplates)
#include "tst_clubtemplates.moc"
