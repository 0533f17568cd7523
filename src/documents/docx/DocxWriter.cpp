/*
 * Writes a Document back into a WordprocessingML package. Writer::package starts from the package
 * that was read and removes the pictures, headers and footers linked from the old main part, along
 * with the pictures those headers and footers linked. It strips the even/odd header switch from
 * settings and adds minimal styles and settings parts when the main part has no relationship to
 * them. It then writes each section's headers and footers, and the document's own, before the
 * body, so their relationship ids exist when section breaks refer to them. Emitter walks
 * QTextDocument frames, blocks and tables into one PartWriter per part, which gathers the XML
 * bytes and that part's relationships; afterwards the content-types part is rebuilt from the
 * surviving entries and the new parts.
 */
#include "documents/docx/DocxWriter.h"

#include "documents/docx/XmlTree.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamWriter>

namespace Docx {
namespace {

// Namespaces, relationship types and content types used in the written parts; the relationship
// types are also compared literally with the Type attributes of the existing .rels, so they must
// match them character for character.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString RelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString TypesNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString RelImage = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
const QString RelHeader = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/header");
const QString RelFooter = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer");
const QString RelStyles = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
const QString RelSettings = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings");
const QString RelOffice = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
const QString CtMain = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
const QString CtHeader = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
const QString CtFooter = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");

// A layout length as whole twips in text form, rounded to the nearest twip; used for spacing,
// indents, tab positions, letter spacing and cell margins.
QString tw(double layout)
{
    return QString::number(qRound(layoutToTwips(layout)));
}

// One entry of a part's .rels; relsXml marks a target beginning with http:, https: or mailto: as
// External, every other target is taken as a part path.
struct RelOut {
    QString id, type, target; // target relative to the source part's folder
};

// One part being written with its relationships.
struct PartWriter {
    // The XML of the part; xml writes straight into it, so it holds the whole part only after the
    // root element has been ended.
    QByteArray data;
    // Declared after data: members are built in declaration order, so data exists before the
    // writer is pointed at it.
    QXmlStreamWriter xml{&data};
    QList<RelOut> rels;
    // Next number tried for a new relationship id; it only grows, so no id is handed out twice in
    // one part.
    int nextRel = 1;
    // An identical type and target returns the id already given, so a picture shown twice in one
    // part gets one relationship. Otherwise it makes rIdV<n> and skips any n whose id a kept
    // relationship already uses: with a kept rIdV1, the first new id is rIdV2.
    QString addRel(const QString& type, const QString& target)
    {
        for (const RelOut& r : rels)
            if (r.type == type && r.target == target)
                return r.id;
        QString id;
        do
            id = QStringLiteral("rIdV%1").arg(nextRel++);
        while (std::any_of(rels.begin(), rels.end(), [&](const RelOut& r) { return r.id == id; }));
        rels.append({id, type, target});
        return id;
    }
};

// A header or footer written for a section, by the relationship id it got.
struct AreaOut {
    Area area;
    QString rid;
};

// One w:headerReference or w:footerReference of a sectPr: type is first or default, rid the main
// part's relationship to the written header or footer.
struct AreaReference {
    QString element; // headerReference or footerReference
    QString type;
    QString rid;
};

// The references of a section to its headers and footers, headers first.
QList<AreaReference> areaReferences(const QList<AreaOut>& refs)
{
    // Two passes, headers in the first and footers in the second, each keeping the order of refs;
    // HeaderFirst and FooterFirst get type first, the other areas default.
    QList<AreaReference> out;
    for (const bool footers : {false, true})
        for (const AreaOut& a : refs) {
            const bool footer = a.area == Area::FooterDefault || a.area == Area::FooterFirst;
            if (footer != footers)
                continue;
            const bool first = a.area == Area::FooterFirst || a.area == Area::HeaderFirst;
            out.append({footer ? QStringLiteral("footerReference") : QStringLiteral("headerReference"),
                        first ? QStringLiteral("first") : QStringLiteral("default"), a.rid});
        }
    return out;
}

// Holds writing state shared by every part of one save: stored media, picture and content-control
// counters, bookmarks, pending floats and the section references. Because one Emitter writes the
// headers, the footers and then the body, ids drawn from these counters stay distinct across all
// parts. m_source must name the document whose part is being written, since run properties fall
// back to its default font and images come from its resources.
class Emitter {
public:
    Emitter(DocxPackage& pkg, const QTextDocument* source) : m_pkg(pkg), m_source(source) {}

    // Writes the blocks, tables and nested frames of frame in document order; for a root frame it
    // also ends with a paragraph holding any floats still pending.
    void writeFlow(PartWriter& part, QTextFrame* frame);
    void writeCellFlow(PartWriter& part, const QTextTableCell& cell);
    int pictureCount() const { return m_picture; }
    // Must be switched before each header, footer and the body is written: writeRunProps and
    // mediaFor read the default font and image resources from m_source.
    void setSource(const QTextDocument* d) { m_source = d; }
    // The headers and footers written for the sections before the last (Document::sections).
    void setSectionAreas(QList<QList<AreaOut>> refs) { m_sectionRefs = std::move(refs); }
    // Ends every bookmark still open; called after the body's last paragraph so each bookmarkStart
    // has its bookmarkEnd before sectPr.
    void closeBookmarks(QXmlStreamWriter& x);

private:
    void writeBlock(PartWriter& part, const QTextBlock& block);
    void writeTable(PartWriter& part, QTextTable* table);
    void writeRunProps(QXmlStreamWriter& x, const QTextCharFormat& f);
    void writeText(QXmlStreamWriter& x, const QTextCharFormat& f, const QString& text);
    void writeFieldChar(QXmlStreamWriter& x, const QTextCharFormat& f, const char* type);
    // begin, the code, separate: the field's result follows.
    void writeFieldStart(QXmlStreamWriter& x, const QTextCharFormat& f, const QString& code);
    // side: 0 in the line, else the FloatSide of an anchored picture.
    void writeImage(PartWriter& part, const QTextImageFormat& f, int side = 0);
    // A text box anchored at a side (FloatingBox), without line or fill.
    void writeBox(PartWriter& part, QTextFrame* frame, int side);
    // w:drawing and wp:inline or wp:anchor up to wp:docPr, left open; and a shape's place and form.
    // placement: where an anchored object stands (FloatDrop below the top of its paragraph; a
    // picture's FloatAlone, FloatIndent and FloatBelow).
    void writeDrawingStart(QXmlStreamWriter& x, int side, const QString& cx, const QString& cy, const QString& id, const QString& name,
                           const QTextFormat& placement);
    void writeShapeFrame(QXmlStreamWriter& x, const QString& cx, const QString& cy);
    // Text box frames met in the flow, waiting like the pictures in m_floats for the next
    // paragraph.
    QList<QTextFrame*> m_boxes;
    // Pictures of floating frames wait for the next paragraph: Word anchors them in one.
    void takeFloating(QTextFrame* frame);
    void writePendingFloats(PartWriter& part);
    // Bookmarks around the text: those the format of the next piece lies in are opened, the
    // others closed; each name is written once.
    void writeBookmarks(QXmlStreamWriter& x, const QTextCharFormat& f);
    QMap<QString, int> m_openBookmarks; // name -> id
    // Names started in any part so far; the set is never cleared, so a name already started in a
    // header, or earlier in the body, is not started again later.
    QSet<QString> m_writtenBookmarks;
    // Next bookmark id, shared by all parts so that a bookmarkEnd always pairs with one start.
    int m_bookmarkId = 0;
    // Floating pictures with their side, in the order they were met, until writePendingFloats
    // writes them.
    QList<std::pair<QTextImageFormat, int>> m_floats;
    // Whether the block written just before carried a SectionBreak; writeBlock reads and replaces
    // it.
    bool m_afterSection = false;
    // Header and footer references per section, indexed by a block's SectionIndex.
    QList<QList<AreaOut>> m_sectionRefs;
    QString mediaFor(const QString& name);

    DocxPackage& m_pkg;
    const QTextDocument* m_source;
    QHash<QString, QString> m_media; // image name -> part
    // Counter for the docPr ids and names of pictures and text boxes alike, so each drawing across
    // all parts gets its own number.
    int m_picture = 0;
    // Counter behind the w:id of check box content controls.
    int m_sdtId = 0;
};

// attr, empty and val write attributes and empty elements in the w namespace; val is the common
// empty element carrying a single w:val.
void attr(QXmlStreamWriter& x, const QString& name, const QString& value)
{
    x.writeAttribute(W, name, value);
}

void empty(QXmlStreamWriter& x, const QString& name)
{
    x.writeEmptyElement(W, name);
}

void val(QXmlStreamWriter& x, const QString& name, const QString& v)
{
    x.writeEmptyElement(W, name);
    x.writeAttribute(W, QStringLiteral("val"), v);
}

// Writes a complete w:rPr: font, bold, italic, strike, colour, size and underline are written
// every time, with 0, none or auto when they are off, so a run's look does not rest on what a
// style supplies.
void Emitter::writeRunProps(QXmlStreamWriter& x, const QTextCharFormat& f)
{
    x.writeStartElement(W, QStringLiteral("rPr"));
    const QStringList families = f.fontFamilies().toStringList();
    // A format without font families takes the source document's default family; only the first
    // family is written, into the ascii, hAnsi and cs slots alike.
    const QString family = families.isEmpty() ? m_source->defaultFont().family() : families.first();
    x.writeEmptyElement(W, QStringLiteral("rFonts"));
    attr(x, QStringLiteral("ascii"), family);
    attr(x, QStringLiteral("hAnsi"), family);
    attr(x, QStringLiteral("cs"), family);
    // Weights from DemiBold up count as bold, so a Medium weight is written as not bold.
    val(x, QStringLiteral("b"), f.fontWeight() >= QFont::DemiBold ? QStringLiteral("1") : QStringLiteral("0"));
    val(x, QStringLiteral("i"), f.fontItalic() ? QStringLiteral("1") : QStringLiteral("0"));
    if (f.fontCapitalization() == QFont::AllUppercase)
        val(x, QStringLiteral("caps"), QStringLiteral("1"));
    else if (f.fontCapitalization() == QFont::SmallCaps)
        val(x, QStringLiteral("smallCaps"), QStringLiteral("1"));
    val(x, QStringLiteral("strike"), f.fontStrikeOut() ? QStringLiteral("1") : QStringLiteral("0"));
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        // QColor::name gives #rrggbb; dropping the # and upper-casing gives the six-digit form,
        // e.g. #1f4e79 becomes 1F4E79.
        val(x, QStringLiteral("color"), c.name().mid(1).toUpper());
    } else {
        // Without its own foreground brush the run takes the automatic colour.
        val(x, QStringLiteral("color"), QStringLiteral("auto"));
    }
    // Only absolute letter spacing is written; percentage spacing and a spacing of 0 write no
    // w:spacing.
    if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing && f.fontLetterSpacing() != 0)
        val(x, QStringLiteral("spacing"), tw(f.fontLetterSpacing()));
    // Without its own point size the run takes the document's default size. sz and szCs are in
    // half-points, so 10.5 pt becomes 21 and 11.3 pt, doubled to 22.6, rounds to 23.
    const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : m_source->defaultFont().pointSizeF();
    const QString half = QString::number(qRound(pt * 2));
    val(x, QStringLiteral("sz"), half);
    val(x, QStringLiteral("szCs"), half);
    val(x, QStringLiteral("u"), f.fontUnderline() ? QStringLiteral("single") : QStringLiteral("none"));
    // The background of the text (Word's highlight or shading); a table cell's own lies on
    // its cell, which Qt reports as the format of the cell's first paragraph.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && !f.isTableCellFormat() && f.background().style() != Qt::NoBrush) {
        x.writeEmptyElement(W, QStringLiteral("shd"));
        attr(x, QStringLiteral("val"), QStringLiteral("clear"));
        attr(x, QStringLiteral("color"), QStringLiteral("auto"));
        attr(x, QStringLiteral("fill"), f.background().color().name().mid(1).toUpper());
    }
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        val(x, QStringLiteral("vertAlign"), QStringLiteral("superscript"));
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        val(x, QStringLiteral("vertAlign"), QStringLiteral("subscript"));
    x.writeEndElement();
}

// Closes first, then opens: every open bookmark the format no longer lists ends, point bookmarks
// are written with their start and end side by side, and then listed names not yet open start.
// With {A} open and the next piece listing only B, this writes bookmarkEnd for A and then
// bookmarkStart for B.
void Emitter::writeBookmarks(QXmlStreamWriter& x, const QTextCharFormat& f)
{
    // Names of the bookmarks the next piece lies inside.
    const QStringList inside = f.property(Bookmarks).toStringList();
    // erase returns the following entry, so the iterator moves on only where an entry is kept.
    for (auto it = m_openBookmarks.begin(); it != m_openBookmarks.end();) {
        if (inside.contains(it.key())) {
            ++it;
            continue;
        }
        x.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
        attr(x, QStringLiteral("id"), QString::number(it.value()));
        it = m_openBookmarks.erase(it);
    }
    // Starts a bookmark and returns its id, or returns -1 without writing anything for a name
    // already started, so callers write no end for it either.
    auto start = [&](const QString& name) {
        if (m_writtenBookmarks.contains(name))
            return -1;
        m_writtenBookmarks.insert(name);
        x.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
        attr(x, QStringLiteral("id"), QString::number(m_bookmarkId));
        attr(x, QStringLiteral("name"), name);
        return m_bookmarkId++;
    };
    // Bookmarks of zero length: start and end are written together, just before the piece.
    for (const QString& name : f.property(BookmarkPoints).toStringList())
        if (const int id = start(name); id >= 0) {
            x.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
            attr(x, QStringLiteral("id"), QString::number(id));
        }
    // A name already open stays open and is not started a second time.
    for (const QString& name : inside)
        if (!m_openBookmarks.contains(name))
            if (const int id = start(name); id >= 0)
                m_openBookmarks.insert(name, id);
}

// An empty format lies in no bookmark and lists no point bookmarks, so every open bookmark ends
// and none starts.
void Emitter::closeBookmarks(QXmlStreamWriter& x)
{
    writeBookmarks(x, QTextCharFormat());
}

// Writes one w:r with the format's properties. Text gathers in w:t pieces, and tabs and line
// breaks become their own elements between them, so "a\tb" gives t(a), tab, t(b); a text of only
// skipped characters gives a run with properties and no w:t.
void Emitter::writeText(QXmlStreamWriter& x, const QTextCharFormat& f, const QString& text)
{
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        x.writeStartElement(W, QStringLiteral("t"));
        // preserve keeps leading, trailing and repeated spaces that XML readers would otherwise
        // collapse.
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        x.writeCharacters(pending);
        x.writeEndElement();
        pending.clear();
    };
    x.writeStartElement(W, QStringLiteral("r"));
    writeRunProps(x, f);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\t')) {
            flush();
            empty(x, QStringLiteral("tab"));
        } else if (ch == QChar::LineSeparator || ch == QLatin1Char('\n')) {
            flush();
            empty(x, QStringLiteral("br"));
        } else if (ch == QChar::ObjectReplacementCharacter || ch == QChar(0xFDD0) || ch == QChar(0xFDD1)) {
            // objects are written by their own element
        } else if (ch.unicode() < 0x20) {
            // control characters are not allowed in XML 1.0
        } else {
            pending += ch;
        }
    }
    flush();
    x.writeEndElement();
}

// The package part holding the image called name, stored on its first use; later uses of the same
// name return the same part.
QString Emitter::mediaFor(const QString& name)
{
    const auto it = m_media.constFind(name);
    if (it != m_media.constEnd())
        return *it;
    const QString ext = imageExtension(name);
    QString part;
    // New parts are numbered from the count of images stored so far, skipping names the package
    // already holds: with two images stored and image3 with that extension kept from the file, the
    // next part becomes image4.
    int n = m_media.size() + 1;
    do
        part = QStringLiteral("word/media/image%1.%2").arg(n++).arg(ext);
    while (m_pkg.contains(part));
    // When imageBytes gives nothing, the image is taken from the document's resources, encoded as
    // PNG, and the part name's extension is changed to .png to match the bytes.
    QByteArray bytes = imageBytes(m_source, name);
    if (bytes.isEmpty()) {
        const QImage img = m_source->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        part = part.left(part.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
    }
    // Recorded under the image's name, so writeImage and the content types see the final part
    // name.
    m_pkg.setPart(part, bytes);
    m_media.insert(name, part);
    return part;
}

// A run of its own that carries the field's text properties, holding one fldChar of the given type
// (begin, separate or end).
void Emitter::writeFieldChar(QXmlStreamWriter& x, const QTextCharFormat& f, const char* type)
{
    x.writeStartElement(W, QStringLiteral("r"));
    writeRunProps(x, f);
    x.writeEmptyElement(W, QStringLiteral("fldChar"));
    attr(x, QStringLiteral("fldCharType"), QString::fromLatin1(type));
    x.writeEndElement();
}

void Emitter::writeFieldStart(QXmlStreamWriter& x, const QTextCharFormat& f, const QString& code)
{
    writeFieldChar(x, f, "begin");
    x.writeStartElement(W, QStringLiteral("r"));
    writeRunProps(x, f);
    x.writeStartElement(W, QStringLiteral("instrText"));
    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    // The code is written with a space on each side, so PAGE is written as " PAGE ".
    x.writeCharacters(QLatin1Char(' ') + code + QLatin1Char(' '));
    x.writeEndElement();
    x.writeEndElement();
    writeFieldChar(x, f, "separate");
}

// Copies every picture of a floating frame into m_floats with the frame's side and placement.
// FloatDrop is always copied (0 when the frame has none), while FloatAlone, FloatIndent and
// FloatBelow are copied only when set, because writeDrawingStart tells alone pictures apart by
// whether FloatAlone is present.
void Emitter::takeFloating(QTextFrame* frame)
{
    const int side = frame->frameFormat().intProperty(FloatingPicture);
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        const QTextBlock b = it.currentBlock();
        for (auto f = b.begin(); b.isValid() && !f.atEnd(); ++f)
            if (f.fragment().charFormat().isImageFormat()) {
                QTextImageFormat image = f.fragment().charFormat().toImageFormat();
                image.setProperty(FloatDrop, frame->frameFormat().doubleProperty(FloatDrop));
                for (int p : {int(FloatAlone), int(FloatIndent), int(FloatBelow)})
                    if (frame->frameFormat().hasProperty(p))
                        image.setProperty(p, frame->frameFormat().property(p));
                m_floats.append({image, side});
            }
    }
}

// Pictures first, then boxes. Both lists are taken with std::exchange before writing, so floats
// met while a box's own text is written (writeBox calls writeFlow) land in fresh lists rather than
// the ones being walked.
void Emitter::writePendingFloats(PartWriter& part)
{
    const auto floats = std::exchange(m_floats, {});
    for (const auto& [image, side] : floats)
        writeImage(part, image, side);
    for (QTextFrame* box : std::exchange(m_boxes, {}))
        writeBox(part, box, box->frameFormat().intProperty(FloatingBox));
}

// A picture run: the image part from mediaFor, a relationship from this part to it (reused for the
// same file), and a DrawingML picture inline or anchored, sized in EMU.
void Emitter::writeImage(PartWriter& part, const QTextImageFormat& f, int side)
{
    const QString media = mediaFor(f.name());
    const QString rid = part.addRel(RelImage, QStringLiteral("media/") + media.section(QLatin1Char('/'), -1));
    // The twips size read with the picture is kept while it is still within one layout unit of the
    // laid-out size, so an untouched picture keeps its exact size instead of one rounded through
    // layout units; a resized picture is measured from its layout size.
    const double wTw = f.hasProperty(ImageWidthTwips) && qAbs(twipsToLayout(f.intProperty(ImageWidthTwips)) - f.width()) < 1
                           ? f.intProperty(ImageWidthTwips) : layoutToTwips(f.width());
    const double hTw = f.hasProperty(ImageHeightTwips) && qAbs(twipsToLayout(f.intProperty(ImageHeightTwips)) - f.height()) < 1
                           ? f.intProperty(ImageHeightTwips) : layoutToTwips(f.height());
    const QString cx = QString::number(twipsToEmu(wTw));
    const QString cy = QString::number(twipsToEmu(hTw));
    // Pictures and boxes share this counter, so docPr and cNvPr ids never repeat within one save.
    const QString id = QString::number(++m_picture);
    QXmlStreamWriter& x = part.xml;
    const QString WP = namespaceOf(QStringLiteral("wp"));
    const QString A = namespaceOf(QStringLiteral("a"));
    const QString PIC = namespaceOf(QStringLiteral("pic"));
    x.writeStartElement(W, QStringLiteral("r"));
    writeRunProps(x, f);
    writeDrawingStart(x, side, cx, cy, id, QStringLiteral("Bild ") + id, f);
    x.writeStartElement(WP, QStringLiteral("cNvGraphicFramePr"));
    // Locks the aspect ratio of the picture frame.
    x.writeEmptyElement(A, QStringLiteral("graphicFrameLocks"));
    x.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    x.writeEndElement();
    x.writeStartElement(A, QStringLiteral("graphic"));
    x.writeStartElement(A, QStringLiteral("graphicData"));
    x.writeAttribute(QStringLiteral("uri"), PIC);
    x.writeStartElement(PIC, QStringLiteral("pic"));
    x.writeStartElement(PIC, QStringLiteral("nvPicPr"));
    x.writeEmptyElement(PIC, QStringLiteral("cNvPr"));
    x.writeAttribute(QStringLiteral("id"), id);
    x.writeAttribute(QStringLiteral("name"), media.section(QLatin1Char('/'), -1));
    x.writeEmptyElement(PIC, QStringLiteral("cNvPicPr"));
    x.writeEndElement();
    x.writeStartElement(PIC, QStringLiteral("blipFill"));
    x.writeEmptyElement(A, QStringLiteral("blip"));
    x.writeAttribute(R, QStringLiteral("embed"), rid);
    x.writeStartElement(A, QStringLiteral("stretch"));
    x.writeEmptyElement(A, QStringLiteral("fillRect"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(PIC, QStringLiteral("spPr"));
    writeShapeFrame(x, cx, cy);
    x.writeEndElement(); // spPr
    x.writeEndElement(); // pic
    x.writeEndElement(); // graphicData
    x.writeEndElement(); // graphic
    x.writeEndElement(); // inline or anchor
    x.writeEndElement(); // drawing
    x.writeEndElement(); // r
}

// Writes a text box as an anchored wps shape around the frame's own flow; its paragraphs go into
// the same part through writeFlow, so their pictures and relationships belong to that part too.
void Emitter::writeBox(PartWriter& part, QTextFrame* frame, int side)
{
    // The width comes from the frame format's raw value; the height is measured from the laid-out
    // frame.
    const double wTw = layoutToTwips(frame->frameFormat().width().rawValue());
    // The box's height without the distance it keeps below its paragraph's top.
    const double hTw = layoutToTwips(m_source->documentLayout()->frameBoundingRect(frame).height() - frame->frameFormat().topMargin());
    const QString cx = QString::number(twipsToEmu(wTw));
    const QString cy = QString::number(twipsToEmu(hTw));
    const QString id = QString::number(++m_picture);
    QXmlStreamWriter& x = part.xml;
    const QString A = namespaceOf(QStringLiteral("a"));
    const QString WPS = namespaceOf(QStringLiteral("wps"));
    x.writeStartElement(W, QStringLiteral("r"));
    writeDrawingStart(x, side, cx, cy, id, QStringLiteral("Textfeld ") + id, frame->frameFormat());
    x.writeStartElement(A, QStringLiteral("graphic"));
    x.writeStartElement(A, QStringLiteral("graphicData"));
    x.writeAttribute(QStringLiteral("uri"), WPS);
    x.writeStartElement(WPS, QStringLiteral("wsp"));
    x.writeEmptyElement(WPS, QStringLiteral("cNvSpPr"));
    x.writeAttribute(QStringLiteral("txBox"), QStringLiteral("1"));
    x.writeStartElement(WPS, QStringLiteral("spPr"));
    writeShapeFrame(x, cx, cy);
    // The box's fill and line as it is drawn, or none.
    const QTextFrameFormat bf = frame->frameFormat();
    auto solid = [&](const QColor& c) {
        x.writeStartElement(A, QStringLiteral("solidFill"));
        x.writeEmptyElement(A, QStringLiteral("srgbClr"));
        x.writeAttribute(QStringLiteral("val"), c.name().mid(1).toUpper());
        x.writeEndElement();
    };
    if (bf.background().style() != Qt::NoBrush)
        solid(bf.background().color());
    else
        x.writeEmptyElement(A, QStringLiteral("noFill"));
    x.writeStartElement(A, QStringLiteral("ln"));
    // No line when the border is 0 wide or its style is None; then a:ln holds noFill.
    const bool line = bf.border() > 0 && bf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    if (line) {
        // The line width in EMU, from the border width in layout units through twips.
        x.writeAttribute(QStringLiteral("w"), QString::number(twipsToEmu(layoutToTwips(bf.border()))));
        solid(bf.borderBrush().color());
    } else {
        x.writeEmptyElement(A, QStringLiteral("noFill"));
    }
    x.writeEndElement();
    x.writeEndElement(); // spPr
    x.writeStartElement(WPS, QStringLiteral("txbx"));
    x.writeStartElement(W, QStringLiteral("txbxContent"));
    writeFlow(part, frame);
    x.writeEndElement(); // txbxContent
    x.writeEndElement(); // txbx
    // The text stands as far inside the box as we lay it out; the box grows with its text.
    x.writeStartElement(WPS, QStringLiteral("bodyPr"));
    // One inset from the frame's padding, used for all four sides.
    const QString inset = QString::number(twipsToEmu(layoutToTwips(bf.padding())));
    for (const char* side : {"lIns", "tIns", "rIns", "bIns"})
        x.writeAttribute(QString::fromLatin1(side), inset);
    x.writeEmptyElement(A, QStringLiteral("spAutoFit"));
    x.writeEndElement();
    x.writeEndElement(); // wsp
    x.writeEndElement(); // graphicData
    x.writeEndElement(); // graphic
    x.writeEndElement(); // anchor
    x.writeEndElement(); // drawing
    x.writeEndElement(); // r
}

// An a:xfrm at offset 0,0 with the drawing's size and a rectangle preset geometry; pictures and
// boxes both use it, so the shape's size always equals the extent written in writeDrawingStart.
void Emitter::writeShapeFrame(QXmlStreamWriter& x, const QString& cx, const QString& cy)
{
    const QString A = namespaceOf(QStringLiteral("a"));
    x.writeStartElement(A, QStringLiteral("xfrm"));
    x.writeEmptyElement(A, QStringLiteral("off"));
    x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    x.writeEmptyElement(A, QStringLiteral("ext"));
    x.writeAttribute(QStringLiteral("cx"), cx);
    x.writeAttribute(QStringLiteral("cy"), cy);
    x.writeEndElement();
    x.writeStartElement(A, QStringLiteral("prstGeom"));
    x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    x.writeEmptyElement(A, QStringLiteral("avLst"));
    x.writeEndElement();
}

// Opens w:drawing and, for side 0, wp:inline, otherwise wp:anchor; writes distances, position,
// extent and wrap, and ends after wp:docPr with both elements still open. Each caller writes its
// graphic and then closes the two elements itself.
void Emitter::writeDrawingStart(QXmlStreamWriter& x, int side, const QString& cx, const QString& cy, const QString& id, const QString& name,
                                const QTextFormat& placement)
{
    const QString WP = namespaceOf(QStringLiteral("wp"));
    x.writeStartElement(W, QStringLiteral("drawing"));
    x.writeStartElement(WP, side ? QStringLiteral("anchor") : QStringLiteral("inline"));
    // The side gap of wrapped anchors, in EMU.
    const QString gap = QString::number(twipsToEmu(114));
    // A picture with text only above and below it keeps the room below it it was read with.
    const bool alone = side && placement.hasProperty(FloatAlone);
    // d[4] is the side letter of distT, distB, distL and distR. An alone picture gets only distB,
    // taken from FloatBelow; other anchors get the gap left and right and 0 above and below;
    // inline drawings get 0 everywhere.
    for (const char* d : {"distT", "distB", "distL", "distR"})
        x.writeAttribute(QString::fromLatin1(d), alone ? QString::number(d[4] == 'B' ? twipsToEmu(placement.doubleProperty(FloatBelow)) : 0)
                                                       : side && d[4] != 'T' && d[4] != 'B' ? gap : QStringLiteral("0"));
    if (side) {
        x.writeAttribute(QStringLiteral("simplePos"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("relativeHeight"), QStringLiteral("2"));
        x.writeAttribute(QStringLiteral("behindDoc"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("0"));
        x.writeEmptyElement(WP, QStringLiteral("simplePos"));
        x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeStartElement(WP, QStringLiteral("positionH"));
        // Alone pictures are placed against the column, other anchors against the margin.
        x.writeAttribute(QStringLiteral("relativeFrom"), alone ? QStringLiteral("column") : QStringLiteral("margin"));
        const int align = placement.intProperty(FloatAlone);
        // An alone picture with a positive FloatIndent is placed by offset. Otherwise it is placed
        // by alignment: an alone picture takes center or right from its FloatAlone alignment bits,
        // any other anchor goes right only for FloatRightSide, and everything else goes left.
        if (alone && placement.doubleProperty(FloatIndent) > 0)
            x.writeTextElement(WP, QStringLiteral("posOffset"), QString::number(twipsToEmu(placement.doubleProperty(FloatIndent))));
        else
            x.writeTextElement(WP, QStringLiteral("align"),
                               alone && (align & Qt::AlignHCenter)           ? QStringLiteral("center")
                               : (alone ? bool(align & Qt::AlignRight) : side == FloatRightSide) ? QStringLiteral("right")
                                                                                                  : QStringLiteral("left"));
        x.writeEndElement();
        x.writeStartElement(WP, QStringLiteral("positionV"));
        x.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("paragraph"));
        // The vertical offset below the paragraph's top; a negative FloatDrop is written as 0.
        x.writeTextElement(WP, QStringLiteral("posOffset"), QString::number(twipsToEmu(std::max(0.0, placement.doubleProperty(FloatDrop)))));
        x.writeEndElement();
    }
    x.writeEmptyElement(WP, QStringLiteral("extent"));
    x.writeAttribute(QStringLiteral("cx"), cx);
    x.writeAttribute(QStringLiteral("cy"), cy);
    x.writeEmptyElement(WP, QStringLiteral("effectExtent"));
    for (const char* d : {"l", "t", "r", "b"})
        x.writeAttribute(QString::fromLatin1(d), QStringLiteral("0"));
    // Alone pictures keep text above and below only, other anchors let text flow on both sides,
    // and inline drawings write no wrap element.
    if (alone) {
        x.writeEmptyElement(WP, QStringLiteral("wrapTopAndBottom"));
    } else if (side) {
        x.writeEmptyElement(WP, QStringLiteral("wrapSquare"));
        x.writeAttribute(QStringLiteral("wrapText"), QStringLiteral("bothSides"));
    }
    x.writeEmptyElement(WP, QStringLiteral("docPr"));
    x.writeAttribute(QStringLiteral("id"), id);
    x.writeAttribute(QStringLiteral("name"), name);
}

namespace {

// Whether a paragraph holds only tabs that draw nothing: no leader, no underline, strike or
// shading of the tab.
bool blankTabsOnly(const QTextBlock& block)
{
    // Every character must be a tab, so "\t\t" passes and "\t \t" fails; an empty paragraph does
    // not count.
    const QString text = block.text();
    if (text.isEmpty() || text.count(QLatin1Char('\t')) != text.size())
        return false;
    // Any leader character other than whitespace draws something along a tab.
    if (block.blockFormat().stringProperty(TabLeaders).trimmed().size() > 0)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        // Underline, strike, background, fields and check boxes on any fragment make the tabs
        // visible or meaningful, so the runs are kept.
        if (f.fontUnderline() || f.fontStrikeOut() || f.hasProperty(QTextFormat::BackgroundBrush) || f.intProperty(FieldKind) || f.intProperty(CheckBoxKind))
            return false;
    }
    return true;
}

} // namespace

// Writes one w:p. w:pPr comes first: page break, numbering, borders, tabs, spacing, indents,
// alignment, the paragraph mark's run properties and any section break. Pending floats and a
// column break follow, then the runs of each fragment in order.
void Emitter::writeBlock(PartWriter& part, const QTextBlock& block)
{
    QXmlStreamWriter& x = part.xml;
    const QTextBlockFormat bf = block.blockFormat();
    // A FloatHost block of length 1 holds only its block separator, so nothing is written for it.
    if (bf.boolProperty(FloatHost) && block.length() <= 1)
        return;
    x.writeStartElement(W, QStringLiteral("p"));
    x.writeStartElement(W, QStringLiteral("pPr"));
    // The page break that follows a section break is the section's own.
    const bool sectionStart = std::exchange(m_afterSection, bf.hasProperty(SectionBreak));
    if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && !sectionStart)
        empty(x, QStringLiteral("pageBreakBefore"));
    // Numbering is written from the stored list id and level; the visible label fragment is
    // skipped further on.
    const bool listed = bf.hasProperty(NumId);
    if (listed) {
        x.writeStartElement(W, QStringLiteral("numPr"));
        val(x, QStringLiteral("ilvl"), QString::number(bf.intProperty(NumLevel)));
        val(x, QStringLiteral("numId"), bf.stringProperty(NumId));
        x.writeEndElement();
    }
    // Bits of FrameStyle choose the sides. Each chosen side is single and black; size defaults to
    // 4 and space to 1 when no own values are stored.
    const int frame = bf.intProperty(FrameStyle);
    if (frame) {
        const QString size = QString::number(bf.hasProperty(FrameLineWidth) ? bf.intProperty(FrameLineWidth) : 4);
        x.writeStartElement(W, QStringLiteral("pBdr"));
        const std::pair<int, const char*> sides[] = {{FrameTop, "top"}, {FrameLeft, "left"}, {FrameBottom, "bottom"}, {FrameRight, "right"}};
        for (const auto& [bit, name] : sides) {
            if (!(frame & bit))
                continue;
            x.writeEmptyElement(W, QString::fromLatin1(name));
            attr(x, QStringLiteral("val"), QStringLiteral("single"));
            attr(x, QStringLiteral("sz"), size);
            attr(x, QStringLiteral("space"), QString::number(bf.hasProperty(FrameSpace) ? bf.intProperty(FrameSpace) : 1));
            attr(x, QStringLiteral("color"), QStringLiteral("000000"));
        }
        x.writeEndElement();
    }
    const double left = bf.leftMargin();
    QList<QTextOption::Tab> tabs = bf.tabPositions();
    QString leaders = bf.stringProperty(TabLeaders);
    // The stop a list's hanging indent implies is Word's own, not one of the paragraph.
    if (listed && !tabs.isEmpty() && qAbs(tabs.first().position + bf.textIndent()) < 0.01) {
        // For example, textIndent -18 with a first stop at 18 sums to 0, so that stop and its
        // leader character are dropped.
        tabs.removeFirst();
        leaders = leaders.mid(1);
    }
    if (!tabs.isEmpty()) {
        x.writeStartElement(W, QStringLiteral("tabs"));
        for (int i = 0; i < tabs.size(); ++i) {
            const QTextOption::Tab& t = tabs[i];
            x.writeEmptyElement(W, QStringLiteral("tab"));
            // A DelimiterTab is written as decimal; any other type, left tabs included, is written
            // as left.
            const char* kind = t.type == QTextOption::RightTab ? "right" : t.type == QTextOption::CenterTab ? "center"
                             : t.type == QTextOption::DelimiterTab ? "decimal" : "left";
            attr(x, QStringLiteral("val"), QString::fromLatin1(kind));
            // One leader character per stop, in order; a missing one or a space writes no leader.
            const QChar leader = i < leaders.size() ? leaders[i] : QLatin1Char(' ');
            if (leader == QLatin1Char('.'))
                attr(x, QStringLiteral("leader"), QStringLiteral("dot"));
            else if (leader == QLatin1Char('-'))
                attr(x, QStringLiteral("leader"), QStringLiteral("hyphen"));
            else if (leader == QLatin1Char('_'))
                attr(x, QStringLiteral("leader"), QStringLiteral("underscore"));
            // Qt counts tab positions from the paragraph's left margin, while pos is written from
            // the text margin as position plus left: a stop at 50 in a block indented 20 gives
            // tw(70).
            attr(x, QStringLiteral("pos"), tw(t.position + left));
        }
        x.writeEndElement();
    }
    x.writeEmptyElement(W, QStringLiteral("spacing"));
    attr(x, QStringLiteral("before"), tw(spaceBefore(bf)));
    attr(x, QStringLiteral("after"), tw(spaceAfter(bf)));
    // A line rule kept from the file is written back with its raw value and rule; only otherwise
    // is the rule derived from Qt's line height type.
    if (bf.hasProperty(LineRule)) {
        attr(x, QStringLiteral("line"), QString::number(bf.intProperty(LineValue)));
        attr(x, QStringLiteral("lineRule"), bf.stringProperty(LineRule));
    } else {
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::FixedHeight:
            attr(x, QStringLiteral("line"), tw(bf.lineHeight()));
            attr(x, QStringLiteral("lineRule"), QStringLiteral("exact"));
            break;
        case QTextBlockFormat::MinimumHeight:
            attr(x, QStringLiteral("line"), tw(bf.lineHeight()));
            attr(x, QStringLiteral("lineRule"), QStringLiteral("atLeast"));
            break;
        case QTextBlockFormat::ProportionalHeight:
            // Proportional heights are percentages and auto lines count in 240ths of a line, so
            // 150 % becomes 360 and 115 % becomes 276.
            attr(x, QStringLiteral("line"), QString::number(qRound(bf.lineHeight() * 240 / 100)));
            attr(x, QStringLiteral("lineRule"), QStringLiteral("auto"));
            break;
        default:
            // Any other height type is written as single spacing.
            attr(x, QStringLiteral("line"), QStringLiteral("240"));
            attr(x, QStringLiteral("lineRule"), QStringLiteral("auto"));
        }
    }
    x.writeEmptyElement(W, QStringLiteral("ind"));
    attr(x, QStringLiteral("left"), tw(left));
    attr(x, QStringLiteral("right"), tw(bf.rightMargin()));
    // A negative first-line indent becomes a hanging indent of the same size, so -18 writes
    // hanging 18.
    if (bf.textIndent() < 0)
        attr(x, QStringLiteral("hanging"), tw(-bf.textIndent()));
    else
        attr(x, QStringLiteral("firstLine"), tw(bf.textIndent()));
    // Tested in the order center, right, justify; anything else, AlignLeft included, is written as
    // left.
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    val(x, QStringLiteral("jc"), a & Qt::AlignHCenter ? QStringLiteral("center") : a & Qt::AlignRight ? QStringLiteral("right")
                               : a & Qt::AlignJustify ? QStringLiteral("both") : QStringLiteral("left"));
    // The paragraph mark takes the block's char format.
    writeRunProps(x, block.charFormat());
    if (bf.hasProperty(SectionBreak))
        if (auto sect = fromXmlText(bf.stringProperty(SectionBreak))) {
            // QList::value returns an empty list for -1 or any index past the end, so a break
            // without its own SectionIndex gets no header or footer references.
            const QList<AreaOut> refs = m_sectionRefs.value(bf.hasProperty(SectionIndex) ? bf.intProperty(SectionIndex) : -1);
            int at = 0;
            for (const AreaReference& r : areaReferences(refs)) {
                auto ref = std::make_unique<XmlNode>();
                ref->name = QStringLiteral("w:") + r.element;
                ref->attributes = {{QStringLiteral("w:type"), r.type}, {QStringLiteral("r:id"), r.rid}};
                // The references go to the front of the stored sectPr, in areaReferences order; at
                // moves on so they keep that order.
                sect->children.insert(sect->children.begin() + at++, std::move(ref));
            }
            writeXml(x, *sect);
        }
    x.writeEndElement(); // pPr
    // Floats waiting from earlier frames become the first runs of this paragraph.
    writePendingFloats(part);
    if (bf.boolProperty(ColumnBreakBefore)) {
        x.writeStartElement(W, QStringLiteral("r"));
        x.writeEmptyElement(W, QStringLiteral("br"));
        attr(x, QStringLiteral("type"), QStringLiteral("column"));
        x.writeEndElement();
    }

    // A line of nothing but tabs prints nothing; written as an empty paragraph, Word and
    // LibreOffice both give it the height of its own font (LibreOffice takes the style's font
    // for a line of tabs alone, a taller one in the lists).
    if (blankTabsOnly(block)) {
        x.writeEndElement(); // p
        return;
    }

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        if (f.boolProperty(NumberLabel))
            continue; // Word numbers the paragraph itself
        // Bookmarks are settled before each piece, so a bookmark starts right before the first
        // piece that lies in it and ends before the first that does not.
        writeBookmarks(x, f);
        if (f.isImageFormat()) {
            // Each object replacement character is one picture, so a fragment of two such
            // characters writes the picture twice.
            for (int i = 0; i < frag.text().size(); ++i)
                writeImage(part, f.toImageFormat());
            continue;
        }
        if (f.intProperty(FieldKind) == FieldOther) {
            // A field of the file, kept with its code; its result may span several fragments.
            const QString code = f.stringProperty(FieldCode);
            QTextCharFormat plain = f;
            plain.clearProperty(FieldKind);
            plain.clearProperty(FieldCode);
            // A neighbour continues the field only if it is a FieldOther with the same code and
            // not a picture. Begin and separate go before the first such fragment and end after
            // the last, so three adjacent fragments of one code give one begin, three text runs
            // and one end.
            auto sameField = [&](const QTextBlock::iterator& other) {
                if (other.atEnd())
                    return false;
                const QTextCharFormat o = other.fragment().charFormat();
                return o.intProperty(FieldKind) == FieldOther && o.stringProperty(FieldCode) == code && !o.isImageFormat();
            };
            auto before = it;
            if (it == block.begin() || !sameField(--before))
                writeFieldStart(x, plain, code);
            writeText(x, plain, frag.text());
            auto after = it;
            if (!sameField(++after))
                writeFieldChar(x, plain, "end");
            continue;
        }
        // Any kind other than FieldPage is written as NUMPAGES; the shown text stays as the
        // field's result.
        if (const int field = f.intProperty(FieldKind)) {
            QTextCharFormat plain = f;
            plain.clearProperty(FieldKind);
            writeFieldStart(x, plain, field == FieldPage ? QStringLiteral("PAGE") : QStringLiteral("NUMPAGES"));
            writeText(x, plain, frag.text());
            writeFieldChar(x, plain, "end");
            continue;
        }
        // Each character of the fragment is one check box, written as a content control or as a
        // legacy form field.
        if (const int box = f.intProperty(CheckBoxKind)) {
            const bool on = f.boolProperty(CheckBoxChecked);
            for (int i = 0; i < frag.text().size(); ++i) {
                if (box == CheckBoxContentControl) {
                    const QString W14 = namespaceOf(QStringLiteral("w14"));
                    x.writeStartElement(W, QStringLiteral("sdt"));
                    x.writeStartElement(W, QStringLiteral("sdtPr"));
                    // Ids rise with each content control written, starting at 1001, across all
                    // parts.
                    val(x, QStringLiteral("id"), QString::number(++m_sdtId + 1000));
                    x.writeStartElement(W14, QStringLiteral("checkbox"));
                    x.writeEmptyElement(W14, QStringLiteral("checked"));
                    x.writeAttribute(W14, QStringLiteral("val"), on ? QStringLiteral("1") : QStringLiteral("0"));
                    x.writeEmptyElement(W14, QStringLiteral("checkedState"));
                    x.writeAttribute(W14, QStringLiteral("val"), QStringLiteral("2612"));
                    x.writeAttribute(W14, QStringLiteral("font"), QStringLiteral("MS Gothic"));
                    x.writeEmptyElement(W14, QStringLiteral("uncheckedState"));
                    x.writeAttribute(W14, QStringLiteral("val"), QStringLiteral("2610"));
                    x.writeAttribute(W14, QStringLiteral("font"), QStringLiteral("MS Gothic"));
                    x.writeEndElement();
                    x.writeEndElement();
                    x.writeStartElement(W, QStringLiteral("sdtContent"));
                    writeText(x, f, QString(QChar(on ? CheckedGlyph : UncheckedGlyph)));
                    x.writeEndElement();
                    x.writeEndElement();
                } else {
                    // A legacy check box field: begin carrying ffData with its default state, the
                    // FORMCHECKBOX instruction, then separate and end with no result text between
                    // them.
                    x.writeStartElement(W, QStringLiteral("r"));
                    writeRunProps(x, f);
                    x.writeStartElement(W, QStringLiteral("fldChar"));
                    attr(x, QStringLiteral("fldCharType"), QStringLiteral("begin"));
                    x.writeStartElement(W, QStringLiteral("ffData"));
                    val(x, QStringLiteral("name"), QString());
                    empty(x, QStringLiteral("enabled"));
                    val(x, QStringLiteral("calcOnExit"), QStringLiteral("0"));
                    x.writeStartElement(W, QStringLiteral("checkBox"));
                    empty(x, QStringLiteral("sizeAuto"));
                    val(x, QStringLiteral("default"), on ? QStringLiteral("1") : QStringLiteral("0"));
                    x.writeEndElement();
                    x.writeEndElement();
                    x.writeEndElement();
                    x.writeEndElement();
                    x.writeStartElement(W, QStringLiteral("r"));
                    x.writeStartElement(W, QStringLiteral("instrText"));
                    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    x.writeCharacters(QStringLiteral(" FORMCHECKBOX "));
                    x.writeEndElement();
                    x.writeEndElement();
                    for (const char* type : {"separate", "end"}) {
                        x.writeStartElement(W, QStringLiteral("r"));
                        x.writeEmptyElement(W, QStringLiteral("fldChar"));
                        attr(x, QStringLiteral("fldCharType"), QString::fromLatin1(type));
                        x.writeEndElement();
                    }
                }
            }
            continue;
        }
        writeText(x, f, frag.text());
    }
    x.writeEndElement(); // p
}

// A border width in eighths of a point: twips divided by 2.5, at least 2. A width of 20 twips
// gives 8; one of 3 twips gives 1.2, rounded to 1 and raised to 2.
QString borderSize(double layoutWidth)
{
    return QString::number(std::max(2, qRound(layoutToTwips(layoutWidth) / 2.5)));
}

// Writes a fixed-layout table: the grid from the column width constraints, then each row's cells
// with width, spans, vertical merges, borders, shading, margins and vertical alignment; a cell's
// content goes through writeCellFlow, which recurses into nested tables.
void Emitter::writeTable(PartWriter& part, QTextTable* table)
{
    QXmlStreamWriter& x = part.xml;
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    QList<int> cols;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextLength l = c < widths.size() ? widths[c] : QTextLength();
        // Fixed widths are converted to twips; any other kind of width, or a column without a
        // constraint, gets 2000.
        cols.append(l.type() == QTextLength::FixedLength ? qRound(layoutToTwips(l.rawValue())) : 2000);
    }
    // The table width is the sum of the grid columns, so tblW always equals the grid.
    int total = 0;
    for (int w : cols)
        total += w;
    x.writeStartElement(W, QStringLiteral("tbl"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    if (tf.hasProperty(TableStyleId))
        val(x, QStringLiteral("tblStyle"), tf.stringProperty(TableStyleId));
    x.writeEmptyElement(W, QStringLiteral("tblW"));
    attr(x, QStringLiteral("w"), QString::number(total));
    attr(x, QStringLiteral("type"), QStringLiteral("dxa"));
    const Qt::Alignment a = tf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        val(x, QStringLiteral("jc"), QStringLiteral("center"));
    else if (a & Qt::AlignRight)
        val(x, QStringLiteral("jc"), QStringLiteral("right"));
    // A table indent is written only when the left margin is positive.
    if (tf.leftMargin() > 0) {
        x.writeEmptyElement(W, QStringLiteral("tblInd"));
        attr(x, QStringLiteral("w"), tw(tf.leftMargin()));
        attr(x, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    x.writeEmptyElement(W, QStringLiteral("tblLayout"));
    attr(x, QStringLiteral("type"), QStringLiteral("fixed"));
    x.writeEndElement();
    x.writeStartElement(W, QStringLiteral("tblGrid"));
    for (int w : cols) {
        x.writeEmptyElement(W, QStringLiteral("gridCol"));
        attr(x, QStringLiteral("w"), QString::number(w));
    }
    x.writeEndElement();

    for (int r = 0; r < table->rows(); ++r) {
        x.writeStartElement(W, QStringLiteral("tr"));
        // Row heights are in twips: 0 writes none, a positive value is a minimum and a negative
        // one exact, so -300 writes val 300 with hRule exact.
        const QVariantList heights = tf.property(RowHeights).toList();
        if (r < heights.size() && heights.at(r).toInt() != 0) {
            const int h = heights.at(r).toInt();
            x.writeStartElement(W, QStringLiteral("trPr"));
            x.writeEmptyElement(W, QStringLiteral("trHeight"));
            attr(x, QStringLiteral("val"), QString::number(std::abs(h)));
            attr(x, QStringLiteral("hRule"), h < 0 ? QStringLiteral("exact") : QStringLiteral("atLeast"));
            x.writeEndElement();
        }
        // c moves on by the cell's span, so a merged cell is written once: with a cell spanning
        // columns 1 and 2, c runs 0, 1, 3.
        for (int c = 0; c < table->columns();) {
            // Qt returns the merged cell for every position it covers, so its row and span
            // describe the whole merge.
            const QTextTableCell cell = table->cellAt(r, c);
            const int span = std::max(1, cell.columnSpan());
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            int width = 0;
            for (int k = c; k < c + span && k < cols.size(); ++k)
                width += cols[k];
            x.writeStartElement(W, QStringLiteral("tc"));
            x.writeStartElement(W, QStringLiteral("tcPr"));
            x.writeEmptyElement(W, QStringLiteral("tcW"));
            attr(x, QStringLiteral("w"), QString::number(width));
            attr(x, QStringLiteral("type"), QStringLiteral("dxa"));
            if (span > 1)
                val(x, QStringLiteral("gridSpan"), QString::number(span));
            // A position below the first row of a vertical merge returns a cell whose row differs
            // from r; it becomes a vMerge continuation holding only an empty paragraph, while the
            // first row carries restart.
            const bool continuation = cell.row() != r;
            if (continuation)
                empty(x, QStringLiteral("vMerge"));
            else if (cell.rowSpan() > 1)
                val(x, QStringLiteral("vMerge"), QStringLiteral("restart"));
            x.writeStartElement(W, QStringLiteral("tcBorders"));
            // A width of 0 or less, or style None, writes nil, which draws no border on that side.
            auto border = [&](const char* name, double w, QTextFrameFormat::BorderStyle s, const QBrush& b) {
                x.writeEmptyElement(W, QString::fromLatin1(name));
                if (w <= 0 || s == QTextFrameFormat::BorderStyle_None) {
                    attr(x, QStringLiteral("val"), QStringLiteral("nil"));
                    return;
                }
                attr(x, QStringLiteral("val"), QStringLiteral("single"));
                attr(x, QStringLiteral("sz"), borderSize(w));
                attr(x, QStringLiteral("space"), QStringLiteral("0"));
                attr(x, QStringLiteral("color"), b.color().name().mid(1).toUpper());
            };
            border("top", cf.topBorder(), cf.topBorderStyle(), cf.topBorderBrush());
            border("left", cf.leftBorder(), cf.leftBorderStyle(), cf.leftBorderBrush());
            border("bottom", cf.bottomBorder(), cf.bottomBorderStyle(), cf.bottomBorderBrush());
            border("right", cf.rightBorder(), cf.rightBorderStyle(), cf.rightBorderBrush());
            x.writeEndElement();
            // Cell shading from the cell format's own background.
            if (cf.hasProperty(QTextFormat::BackgroundBrush)) {
                x.writeEmptyElement(W, QStringLiteral("shd"));
                attr(x, QStringLiteral("val"), QStringLiteral("clear"));
                attr(x, QStringLiteral("color"), QStringLiteral("auto"));
                attr(x, QStringLiteral("fill"), cf.background().color().name().mid(1).toUpper());
            }
            x.writeStartElement(W, QStringLiteral("tcMar"));
            // Top and bottom come from cellTopMargin and cellBottomMargin, left and right straight
            // from the cell's padding.
            const std::pair<const char*, double> mars[] = {{"top", cellTopMargin(cf)}, {"left", cf.leftPadding()}, {"bottom", cellBottomMargin(cf)}, {"right", cf.rightPadding()}};
            for (const auto& [name, v] : mars) {
                x.writeEmptyElement(W, QString::fromLatin1(name));
                attr(x, QStringLiteral("w"), tw(v));
                attr(x, QStringLiteral("type"), QStringLiteral("dxa"));
            }
            x.writeEndElement();
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                val(x, QStringLiteral("vAlign"), QStringLiteral("center"));
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                val(x, QStringLiteral("vAlign"), QStringLiteral("bottom"));
            x.writeEndElement(); // tcPr
            if (continuation)
                empty(x, QStringLiteral("p"));
            else
                writeCellFlow(part, cell);
            x.writeEndElement(); // tc
            c += span;
        }
        x.writeEndElement(); // tr
    }
    x.writeEndElement(); // tbl
}

// Writes a cell's content like writeFlow does, but tracks whether anything was written and whether
// the last item was a table. A floating picture leaves lastWasTable as it was, since it writes
// nothing until the next paragraph.
void Emitter::writeCellFlow(PartWriter& part, const QTextTableCell& cell)
{
    bool any = false;
    bool lastWasTable = false;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(f)) {
                writeTable(part, t);
                lastWasTable = true;
            } else if (f->frameFormat().hasProperty(FloatingPicture)) {
                takeFloating(f);
            } else {
                writeFlow(part, f); // a text box: its paragraphs
                lastWasTable = false;
            }
        } else {
            writeBlock(part, it.currentBlock());
            lastWasTable = false;
        }
        any = true;
    }
    // A cell ends with a paragraph.
    if (!any || lastWasTable)
        empty(part.xml, QStringLiteral("p"));
}

void Emitter::writeFlow(PartWriter& part, QTextFrame* frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(f))
                writeTable(part, t);
            else if (f->frameFormat().hasProperty(FloatingPicture))
                takeFloating(f);
            else if (f->frameFormat().hasProperty(FloatingBox))
                m_boxes.append(f); // anchored in the next paragraph, as Word anchors it
            else
                writeFlow(part, f);
        } else {
            writeBlock(part, it.currentBlock());
        }
    }
    // Only the root frame flushes: floats left after its last paragraph get a paragraph of their
    // own, while nested frames leave them to the paragraph that follows.
    if (!frame->parentFrame() && (!m_floats.isEmpty() || !m_boxes.isEmpty())) {
        part.xml.writeStartElement(W, QStringLiteral("p"));
        writePendingFloats(part);
        part.xml.writeEndElement();
    }
}

// Starts a standalone document whose root declares every namespace prefix the emitter uses, so
// inner elements reuse them, and marks w14 as ignorable through mc:Ignorable, as the markup
// compatibility rules provide.
void startRoot(QXmlStreamWriter& x, const QString& name)
{
    x.setAutoFormatting(false);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeNamespace(R, QStringLiteral("r"));
    x.writeNamespace(namespaceOf(QStringLiteral("wp")), QStringLiteral("wp"));
    x.writeNamespace(namespaceOf(QStringLiteral("a")), QStringLiteral("a"));
    x.writeNamespace(namespaceOf(QStringLiteral("pic")), QStringLiteral("pic"));
    x.writeNamespace(namespaceOf(QStringLiteral("wps")), QStringLiteral("wps"));
    x.writeNamespace(namespaceOf(QStringLiteral("mc")), QStringLiteral("mc"));
    x.writeNamespace(namespaceOf(QStringLiteral("w14")), QStringLiteral("w14"));
    x.writeStartElement(W, name);
    x.writeAttribute(namespaceOf(QStringLiteral("mc")), QStringLiteral("Ignorable"), QStringLiteral("w14"));
}

// A .rels part listing rels in order.
QByteArray relsXml(const QList<RelOut>& rels)
{
    QByteArray data;
    QXmlStreamWriter x(&data);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeDefaultNamespace(RelNs);
    x.writeStartElement(RelNs, QStringLiteral("Relationships"));
    for (const RelOut& r : rels) {
        x.writeEmptyElement(RelNs, QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), r.id);
        x.writeAttribute(QStringLiteral("Type"), r.type);
        x.writeAttribute(QStringLiteral("Target"), r.target);
        // Web and mail targets are marked External so they are not read as part paths.
        if (r.target.startsWith(QLatin1String("http:")) || r.target.startsWith(QLatin1String("https:")) || r.target.startsWith(QLatin1String("mailto:")))
            x.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
    }
    x.writeEndElement();
    x.writeEndDocument();
    return data;
}

// Written only when the main part has no styles relationship.
const char* kMinimalStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"de-DE\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    "</w:styles>\n";

// Written only when the main part has no settings relationship.
const char* kMinimalSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"708\"/><w:characterSpacingControl w:val=\"doNotCompress\"/></w:settings>\n";

} // namespace

// Order matters here. Old pictures, headers and footers leave the package before new names are
// chosen, so new parts may reuse freed numbers. Headers and footers are written before the body so
// that section breaks can refer to their relationship ids.
DocxPackage Writer::package(const Document& doc)
{
    DocxPackage pkg = doc.package;
    // The main part and its existing relationships.
    QString main;
    {
        // The main part is found through the root relationship whose type ends in /officeDocument;
        // when several match, the last one wins.
        auto rootRels = parseXml(pkg.part(QStringLiteral("_rels/.rels")));
        if (rootRels)
            for (const auto& c : rootRels->children)
                if (c->attr(QStringLiteral("Type")).endsWith(QLatin1String("/officeDocument")))
                    main = DocxPackage::resolveTarget(QString(), c->attr(QStringLiteral("Target")));
    }
    // Without one, the main part becomes word/document.xml and the root .rels is rewritten with
    // that single relationship.
    if (main.isEmpty()) {
        main = QStringLiteral("word/document.xml");
        pkg.setPart(QStringLiteral("_rels/.rels"), relsXml({{QStringLiteral("rId1"), RelOffice, main}}));
    }
    PartWriter body;
    // Parts to remove, collected first and removed after the relationships are read.
    QSet<QString> dropped;
    {
        auto rels = parseXml(pkg.part(DocxPackage::relsPathOf(main)));
        if (rels) {
            for (const auto& c : rels->children) {
                const QString type = c->attr(QStringLiteral("Type"));
                const QString target = c->attr(QStringLiteral("Target"));
                // Images, headers and footers of the old main part are not carried over, since all
                // of them are written anew. Internal ones are dropped together with a header's or
                // footer's .rels and the internal pictures those list; external ones simply get no
                // relationship.
                if (type == RelImage || type == RelHeader || type == RelFooter) {
                    if (c->attr(QStringLiteral("TargetMode")) != QLatin1String("External")) {
                        const QString part = DocxPackage::resolveTarget(main, target);
                        dropped.insert(part);
                        if (type != RelImage)
                            dropped.insert(DocxPackage::relsPathOf(part));
                        // Pictures of the old headers and footers go with them.
                        if (type != RelImage) {
                            auto areaRels = parseXml(pkg.part(DocxPackage::relsPathOf(part)));
                            if (areaRels)
                                for (const auto& ar : areaRels->children)
                                    if (ar->attr(QStringLiteral("Type")) == RelImage)
                                        dropped.insert(DocxPackage::resolveTarget(part, ar->attr(QStringLiteral("Target"))));
                        }
                    }
                    continue;
                }
                // All other relationships keep their ids, which is why addRel skips ids already
                // taken.
                body.rels.append({c->attr(QStringLiteral("Id")), type, target});
            }
        }
    }
    for (const QString& d : std::as_const(dropped))
        pkg.removePart(d);
    bool hasStyles = false, hasSettings = false;
    for (const RelOut& r : std::as_const(body.rels)) {
        // Recorded so that minimal styles and settings are added only when no such relationship
        // was kept.
        hasStyles |= r.type == RelStyles;
        hasSettings |= r.type == RelSettings;
        // Headers and footers of even pages are not kept: with the file's setting left on,
        // other programs would print the even pages without any.
        if (r.type == RelSettings) {
            const QString part = DocxPackage::resolveTarget(main, r.target);
            // Matches both the empty-element form and an empty start/end pair, with or without
            // attributes; each match is removed.
            static const QRegularExpression evenOdd(QStringLiteral("<w:evenAndOddHeaders(\\s[^>]*)?/>|<w:evenAndOddHeaders(\\s[^>]*)?>\\s*</w:evenAndOddHeaders>"));
            const QString text = QString::fromUtf8(pkg.part(part));
            if (text.contains(evenOdd))
                pkg.setPart(part, QString(text).remove(evenOdd).toUtf8());
        }
    }
    if (!hasStyles) {
        const QString name = QStringLiteral("word/styles.xml");
        pkg.setPart(name, kMinimalStyles);
        // Targets are relative to the main part's folder, word/.
        body.addRel(RelStyles, QStringLiteral("styles.xml"));
    }
    if (!hasSettings) {
        pkg.setPart(QStringLiteral("word/settings.xml"), kMinimalSettings);
        body.addRel(RelSettings, QStringLiteral("settings.xml"));
    }

    Emitter emit(pkg, doc.body.get());
    // Headers and footers first, so that their relationship ids are known to the sections.
    QStringList newParts;
    int areaNo = 0;
    // Writes each area of one set that has a document as a new part and returns its references.
    // headerN and footerN draw on one counter, so names run header1, footer2, header3 and so on,
    // skipping names already in the package.
    auto writeAreas = [&](const std::unique_ptr<QTextDocument> (&areas)[AreaCount]) {
        QList<AreaOut> refs;
        for (int i = 0; i < AreaCount; ++i) {
            const QTextDocument* a = areas[i].get();
            if (!a)
                continue;
            const bool footer = Area(i) == Area::FooterDefault || Area(i) == Area::FooterFirst;
            QString name;
            do
                name = QStringLiteral("word/%1%2.xml").arg(footer ? QStringLiteral("footer") : QStringLiteral("header")).arg(++areaNo);
            while (pkg.contains(name));
            PartWriter part;
            // Run properties and images of the area are taken from the area's own document.
            emit.setSource(a);
            startRoot(part.xml, footer ? QStringLiteral("ftr") : QStringLiteral("hdr"));
            emit.writeFlow(part, a->rootFrame());
            part.xml.writeEndElement();
            part.xml.writeEndDocument();
            pkg.setPart(name, part.data);
            // A .rels part is written only when the area linked something, such as a picture.
            if (!part.rels.isEmpty())
                pkg.setPart(DocxPackage::relsPathOf(name), relsXml(part.rels));
            newParts.append(name);
            // The main part links the area, so all section breaks and the final sectPr use ids of
            // the main part.
            refs.append({Area(i), body.addRel(footer ? RelFooter : RelHeader, name.section(QLatin1Char('/'), -1))});
        }
        return refs;
    };
    QList<QList<AreaOut>> sectionRefs;
    // One list per section in doc.sections order, so a block's SectionIndex looks up its section's
    // references by position.
    for (const Section& section : doc.sections)
        sectionRefs.append(writeAreas(section.areas));
    emit.setSectionAreas(sectionRefs);
    // The document's own areas belong to the final sectPr written after the body.
    const QList<AreaOut> areaRefs = writeAreas(doc.areas);
    // Back to the body document before the body is written.
    emit.setSource(doc.body.get());

    QXmlStreamWriter& x = body.xml;
    startRoot(x, QStringLiteral("document"));
    x.writeStartElement(W, QStringLiteral("body"));
    emit.writeFlow(body, doc.body->rootFrame());
    // Open bookmarks end before sectPr, inside the body.
    emit.closeBookmarks(x);
    x.writeStartElement(W, QStringLiteral("sectPr"));
    for (const AreaReference& r : areaReferences(areaRefs)) {
        x.writeEmptyElement(W, r.element);
        attr(x, QStringLiteral("type"), r.type);
        x.writeAttribute(R, QStringLiteral("id"), r.rid);
    }
    // continuous is written only when there are earlier sections.
    if (doc.continuousStart && !doc.sections.empty())
        val(x, QStringLiteral("type"), QStringLiteral("continuous"));
    x.writeEmptyElement(W, QStringLiteral("pgSz"));
    attr(x, QStringLiteral("w"), QString::number(doc.page.width));
    attr(x, QStringLiteral("h"), QString::number(doc.page.height));
    // A page wider than it is tall is marked landscape; width and height are written as stored.
    if (doc.page.width > doc.page.height)
        attr(x, QStringLiteral("orient"), QStringLiteral("landscape"));
    x.writeEmptyElement(W, QStringLiteral("pgMar"));
    attr(x, QStringLiteral("top"), QString::number(doc.page.top));
    attr(x, QStringLiteral("right"), QString::number(doc.page.right));
    attr(x, QStringLiteral("bottom"), QString::number(doc.page.bottom));
    attr(x, QStringLiteral("left"), QString::number(doc.page.left));
    attr(x, QStringLiteral("header"), QString::number(doc.page.header));
    attr(x, QStringLiteral("footer"), QString::number(doc.page.footer));
    attr(x, QStringLiteral("gutter"), QStringLiteral("0"));
    bool anyBorder = false;
    // Page borders are written only if some side is wider than 0.
    for (const PageBorderLine& b : doc.page.borders)
        anyBorder |= b.eighths > 0;
    if (anyBorder) {
        x.writeStartElement(W, QStringLiteral("pgBorders"));
        attr(x, QStringLiteral("offsetFrom"), doc.page.bordersFromPage ? QStringLiteral("page") : QStringLiteral("text"));
        // borders[0..3] are top, left, bottom, right; sides of width 0 or less are left out.
        const char* sides[4] = {"top", "left", "bottom", "right"};
        for (int i = 0; i < 4; ++i) {
            const PageBorderLine& b = doc.page.borders[i];
            if (b.eighths <= 0)
                continue;
            x.writeEmptyElement(W, QString::fromLatin1(sides[i]));
            attr(x, QStringLiteral("val"), b.style);
            attr(x, QStringLiteral("sz"), QString::number(b.eighths));
            attr(x, QStringLiteral("space"), QString::number(b.space));
            attr(x, QStringLiteral("color"), b.color.isEmpty() ? QStringLiteral("auto") : b.color);
        }
        x.writeEndElement();
    }
    // Nothing is written for a single column, since columnsElement returns null.
    if (const auto cols = columnsElement(doc.page.columns))
        writeXml(x, *cols);
    if (doc.titlePage)
        empty(x, QStringLiteral("titlePg"));
    x.writeEndElement(); // sectPr
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();
    pkg.setPart(main, body.data);
    pkg.setPart(DocxPackage::relsPathOf(main), relsXml(body.rels));

    // Content types: what was there, less the parts that went, plus ours.
    QList<std::pair<QString, QString>> defaults;
    QList<std::pair<QString, QString>> overrides;
    // Default entries are kept with lower-cased extensions. Overrides are kept only for parts
    // still present, leaving out the main part and the new areas, which get fresh entries below.
    if (auto types = parseXml(pkg.part(QStringLiteral("[Content_Types].xml")))) {
        for (const auto& c : types->children) {
            if (c->name.endsWith(QLatin1String("Default")))
                defaults.append({c->attr(QStringLiteral("Extension")).toLower(), c->attr(QStringLiteral("ContentType"))});
            else if (c->name.endsWith(QLatin1String("Override"))) {
                // PartName starts with a slash; mid(1) drops it to match package part names.
                const QString part = c->attr(QStringLiteral("PartName")).mid(1);
                if (pkg.contains(part) && part != main && !newParts.contains(part))
                    overrides.append({part, c->attr(QStringLiteral("ContentType"))});
            }
        }
    }
    // The first entry for an extension wins; later ones for the same extension are ignored.
    auto ensureDefault = [&](const QString& ext, const QString& type) {
        for (const auto& d : defaults)
            if (d.first == ext)
                return;
        defaults.append({ext, type});
    };
    ensureDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    ensureDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
    // Every image extension still present gets a default, whether the part is new or was kept.
    for (const QString& p : pkg.partNames()) {
        const QString ext = p.section(QLatin1Char('.'), -1).toLower();
        if (ext == QLatin1String("png"))
            ensureDefault(ext, QStringLiteral("image/png"));
        else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            ensureDefault(ext, QStringLiteral("image/jpeg"));
        else if (ext == QLatin1String("gif"))
            ensureDefault(ext, QStringLiteral("image/gif"));
        else if (ext == QLatin1String("bmp"))
            ensureDefault(ext, QStringLiteral("image/bmp"));
    }
    overrides.append({main, CtMain});
    for (const QString& p : newParts)
        overrides.append({p, p.contains(QLatin1String("footer")) ? CtFooter : CtHeader});
    auto hasOverride = [&](const QString& part) {
        for (const auto& o : overrides)
            if (o.first == part)
                return true;
        return false;
    };
    // Styles and settings get an override only when present and not already listed, as is the case
    // after minimal parts are added.
    if (!hasOverride(QStringLiteral("word/styles.xml")) && pkg.contains(QStringLiteral("word/styles.xml")))
        overrides.append({QStringLiteral("word/styles.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml")});
    if (!hasOverride(QStringLiteral("word/settings.xml")) && pkg.contains(QStringLiteral("word/settings.xml")))
        overrides.append({QStringLiteral("word/settings.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml")});
    QByteArray data;
    QXmlStreamWriter t(&data);
    t.writeStartDocument(QStringLiteral("1.0"), true);
    t.writeDefaultNamespace(TypesNs);
    t.writeStartElement(TypesNs, QStringLiteral("Types"));
    for (const auto& d : defaults) {
        t.writeEmptyElement(TypesNs, QStringLiteral("Default"));
        t.writeAttribute(QStringLiteral("Extension"), d.first);
        t.writeAttribute(QStringLiteral("ContentType"), d.second);
    }
    for (const auto& o : overrides) {
        t.writeEmptyElement(TypesNs, QStringLiteral("Override"));
        t.writeAttribute(QStringLiteral("PartName"), QLatin1Char('/') + o.first);
        t.writeAttribute(QStringLiteral("ContentType"), o.second);
    }
    t.writeEndElement();
    t.writeEndDocument();
    pkg.setPart(QStringLiteral("[Content_Types].xml"), data);
    return pkg;
}

// True only if the package built by package() is written to fileName.
bool Writer::write(const Document& doc, const QString& fileName)
{
    return package(doc).write(fileName);
}

// Null for one column or fewer, so single-column pages write no w:cols. Per-column widths are
// written only when widths has exactly count entries.
std::unique_ptr<XmlNode> columnsElement(const ColumnSetup& columns)
{
    if (columns.count <= 1)
        return nullptr;
    auto cols = std::make_unique<XmlNode>();
    cols->name = QStringLiteral("w:cols");
    const bool unequal = columns.widths.size() == columns.count;
    cols->attributes.append({QStringLiteral("w:num"), QString::number(columns.count)});
    cols->attributes.append({QStringLiteral("w:space"), QString::number(columns.space)});
    if (columns.separator)
        cols->attributes.append({QStringLiteral("w:sep"), QStringLiteral("1")});
    if (unequal) {
        cols->attributes.append({QStringLiteral("w:equalWidth"), QStringLiteral("0")});
        for (int i = 0; i < columns.count; ++i) {
            auto col = std::make_unique<XmlNode>();
            col->name = QStringLiteral("w:col");
            col->attributes.append({QStringLiteral("w:w"), QString::number(columns.widths.at(i))});
            // Every column but the last gets its spacing from spaces, 0 where spaces is short.
            // With count 2, widths {4000, 5000} and spaces {500}, this writes equalWidth 0, a
            // column of 4000 with space 500, and a column of 5000.
            if (i + 1 < columns.count)
                col->attributes.append({QStringLiteral("w:space"), QString::number(columns.spaces.value(i))});
            cols->children.push_back(std::move(col));
        }
    }
    return cols;
}

} // namespace Docx
