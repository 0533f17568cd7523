/*
 * Builds WordprocessingML packages for tests from small XML snippets and paints pages of a loaded
 * document onto images. package() does most of the work: it wraps the body with document(),
 * supplies a default styles part when none is given, and derives the content types and the
 * document's relationships from the names of the extra parts. Because of that, templates can use
 * fixed relationship ids such as rIdF2, rIdH1 or rIdImg without writing relationship XML. write()
 * saves such a package, and para() and pngBytes() produce content for it. render() is independent
 * of the rest: it draws one page through the DocumentControl's print path onto a white image sized
 * from that page's section.
 */
#include "DocxFixture.h"

#include "documents/DocumentControl.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>

namespace DocxFixture {

namespace {

// Namespace declarations shared by the document and styles parts. The w14, wps and mc prefixes
// must be declared here so that bodies can hold text boxes in mc:AlternateContent, and so that
// mc:Ignorable in document() can name w14.
const char* kNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                  "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                  "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
                  "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

} // namespace

// Builds a complete document part around the body's inner XML, adding a final section when the
// body has none.
QByteArray document(const QString& bodyXml)
{
    QString body = bodyXml;
    // The test looks for "<w:sectPr" anywhere in the body, including a section break inside a
    // paragraph's pPr. A body whose only section break sits in a paragraph therefore gets no final
    // section added. The default is an A4 portrait page with 1134 twip margins.
    if (!body.contains(QLatin1String("<w:sectPr")))
        body += QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16837\"/>"
                               "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"709\" w:footer=\"709\"/></w:sectPr>");
    // The XML declaration states UTF-8 and toUtf8 encodes to match it. mc:Ignorable lets readers
    // that do not know w14 skip it instead of rejecting the part.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") + QString::fromLatin1(kNs)
            + QStringLiteral(" mc:Ignorable=\"w14\"><w:body>") + body + QStringLiteral("</w:body></w:document>"))
        .toUtf8();
}

// Assembles the package parts in this order: content types, root relationships, the document, its
// relationships, styles, then every extra part exactly as given under its own name.
DocxPackage package(const QString& bodyXml, const QString& stylesXml, const QMap<QString, QByteArray>& extra)
{
    DocxPackage pkg;
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>");
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>");
    // Each extra part name may add one relationship and, for some kinds, a content-type override.
    // Names matching none of the prefixes are still stored, but nothing relates them.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
        const QString name = it.key();
        if (name.startsWith(QLatin1String("word/footer"))) {
            // footer3.xml and on: rIdF3 ..., for documents with a footer per section.
            const int number = QString(name).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt();
            const QString id = name.contains(QLatin1String("first")) ? QStringLiteral("rIdF1")
                             : number >= 3                            ? QStringLiteral("rIdF%1").arg(number)
                                                                      : QStringLiteral("rIdF2");
            rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"%2\"/>")
                        .arg(id, name.mid(5));
            types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>").arg(name);
        } else if (name.startsWith(QLatin1String("word/header"))) {
            // Header ids are built from the digits alone, so "word/header2.xml" is related as
            // rIdH2.
            const QString id = QStringLiteral("rIdH") + QString(name).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"%2\"/>")
                        .arg(id, name.mid(5));
            types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>").arg(name);
        } else if (name.startsWith(QLatin1String("word/media/"))) {
            // Every picture under word/media is related with the same id, rIdImg. No override is
            // written for pictures, because the PNG default in the content types covers them.
            rels += QStringLiteral("<Relationship Id=\"rIdImg\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"%1\"/>")
                        .arg(name.mid(5));
        } else if (name == QLatin1String("word/settings.xml")) {
            rels += QStringLiteral("<Relationship Id=\"rIdSet\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>");
            types += QStringLiteral("<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>");
        } else if (name == QLatin1String("word/numbering.xml")) {
            rels += QStringLiteral("<Relationship Id=\"rIdN\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/>");
            types += QStringLiteral("<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>");
        } else if (name.startsWith(QLatin1String("word/theme/"))) {
            rels += QStringLiteral("<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" Target=\"%1\"/>")
                        .arg(name.mid(5));
        }
    }
    types += QStringLiteral("</Types>");
    rels += QStringLiteral("</Relationships>");
    pkg.setPart(QStringLiteral("[Content_Types].xml"), types.toUtf8());
    pkg.setPart(QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                "</Relationships>");
    // The package root relationship above points at word/document.xml, so this part is the main
    // document the reader opens.
    pkg.setPart(QStringLiteral("word/document.xml"), document(bodyXml));
    pkg.setPart(QStringLiteral("word/_rels/document.xml.rels"), rels.toUtf8());
    // The default styles use Arial at size 20 in half-points, that is 10 pt, plus a default
    // paragraph style "Standard". A non-empty stylesXml replaces both; it is the inner content of
    // w:styles only, because the root element is added below.
    const QString styles = stylesXml.isEmpty()
        ? QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/></w:style>")
        : stylesXml;
    pkg.setPart(QStringLiteral("word/styles.xml"),
                (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles ") + QString::fromLatin1(kNs) + QLatin1Char('>') + styles
                 + QStringLiteral("</w:styles>"))
                    .toUtf8());
    // Extra parts are stored last, after all the generated parts.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        pkg.setPart(it.key(), it.value());
    return pkg;
}

// Returns the file name it was given, so a test can pass the result straight on to a loader.
QString write(const QString& fileName, const QString& bodyXml, const QString& stylesXml, const QMap<QString, QByteArray>& extra)
{
    package(bodyXml, stylesXml, extra).write(fileName);
    return fileName;
}

// The image is filled with one colour, encoded as PNG into an in-memory buffer, and the bytes are
// returned.
QByteArray pngBytes(QColor color, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Builds one paragraph with one run. Empty property strings leave out pPr and rPr entirely.
QString para(const QString& text, const QString& runProps, const QString& paraProps)
{
    // toHtmlEscaped turns "&" and "<" in the text into entities, so markers like "&Name&" can be
    // passed in literally. xml:space="preserve" keeps leading and trailing spaces of the text.
    return QStringLiteral("<w:p>") + (paraProps.isEmpty() ? QString() : QStringLiteral("<w:pPr>") + paraProps + QStringLiteral("</w:pPr>"))
         + QStringLiteral("<w:r>") + (runProps.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + runProps + QStringLiteral("</w:rPr>"))
         + QStringLiteral("<w:t xml:space=\"preserve\">") + text.toHtmlEscaped() + QStringLiteral("</w:t></w:r></w:p>");
}

QImage render(DocumentControl& tx, int page, int zoom)
{
    // Converts twips to pixels at 96 dpi (1440 twips per inch), then applies zoom in per cent. For
    // example, an A4 width of 11906 twips at zoom 100 gives 11906 × 96 / 1440 ≈ 793.7, which
    // qRound makes 794 pixels.
    const double scale = 96.0 / 1440.0 * zoom / 100.0;
    // Each section has its own page size: the picture takes the size of the page drawn.
    const Docx::PageSetup setup = tx.pageSetupOf(page);
    QImage img(qRound(setup.width * scale), qRound(setup.height * scale), QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi (96 / 0.0254 ≈ 3779.5). This matches the pixel scale
    // used above.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    // The painter must be set as the print device before PrintPage draws into it.
    tx.setPrintDevice(&p);
    tx.setPrintZoom(zoom);
    tx.PrintPage(page);
    // The painter is ended before the image is returned. The print device is then reset to null so
    // the control does not keep a pointer to a painter that goes away when this function returns.
    p.end();
    tx.setPrintDevice(nullptr);
    return img;
}

} // namespace DocxFixture
