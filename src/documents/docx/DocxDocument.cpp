#include "documents/docx/DocxDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QAtomicInt>
#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

Q_GUI_EXPORT int qt_defaultDpiX();

namespace Docx {

double layoutDpi()
{
    // Qt lays out text without a paint device at this resolution; fonts, margins, tabs,
    // tables and pictures are then all in the same pixels.
    static const double dpi = qt_defaultDpiX() > 0 ? qt_defaultDpiX() : 96;
    return dpi;
}

QList<ColumnSpan> columnSpans(const PageSetup& page)
{
    const double textWidth = page.width - page.left - page.right;
    const ColumnSetup& c = page.columns;
    QList<ColumnSpan> spans;
    if (c.count > 1 && c.widths.size() == c.count) {
        // Columns of their own widths fill the text's width whatever margins the page got
        // since: the widths change in proportion, the spaces between them stay.
        double widths = 0;
        double spaces = 0;
        for (int i = 0; i < c.count; ++i) {
            widths += std::max(0, c.widths.at(i));
            spaces += i + 1 < c.count ? std::max(0, c.spaces.value(i)) : 0;
        }
        const double scale = widths > 0 ? (textWidth - spaces) / widths : 0;
        double x = 0;
        for (int i = 0; i < c.count; ++i) {
            const double width = std::max(0, c.widths.at(i)) * scale;
            if (width < MinColumnTwips)
                return {ColumnSpan{0, textWidth}};
            spans.append({x, width});
            x += width + std::max(0, c.spaces.value(i));
        }
        return spans;
    }
    const double width = c.count > 1 ? (textWidth - (c.count - 1) * double(std::max(0, c.space))) / c.count : textWidth;
    if (c.count <= 1 || width < MinColumnTwips)
        return {ColumnSpan{0, textWidth}};
    for (int i = 0; i < c.count; ++i)
        spans.append({i * (width + std::max(0, c.space)), width});
    return spans;
}

Document::Document() : body(newTextDocument()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

std::unique_ptr<QTextDocument> newTextDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    doc->setDefaultFont(f);
    return doc;
}

QTextCharFormat textOnly(const QTextCharFormat& format)
{
    QTextCharFormat out;
    const auto props = format.properties();
    for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
        const int id = it.key();
        const bool text = (id >= QTextFormat::FirstFontProperty && id < QTextFormat::ObjectType)
                       || id == QTextFormat::ForegroundBrush || id == QTextFormat::BackgroundBrush
                       || (id >= QTextFormat::UserProperty && id != ImageWidthTwips && id != ImageHeightTwips);
        if (text && id != NumberLabel && id != QTextFormat::ImageName && id != QTextFormat::ImageWidth && id != QTextFormat::ImageHeight)
            out.setProperty(id, it.value());
    }
    return out;
}

namespace {

// QTextDocument keeps its resources by URL alone, whatever their type: the encoded bytes need
// a URL of their own, or they replace the decoded picture (which then draws as nothing).
QUrl bytesUrl(const QString& name)
{
    return QUrl(QStringLiteral("velto-bytes:") + name);
}

} // namespace

QString addImage(QTextDocument* doc, const QByteArray& bytes, const QString& extension)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("velto-image-%1.%2").arg(counter.fetchAndAddRelaxed(1) + 1).arg(extension.toLower());
    QImage image;
    image.loadFromData(bytes);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    doc->addResource(QTextDocument::UserResource, bytesUrl(name), bytes);
    return name;
}

QTextImageFormat imageFormat(const QString& name, double widthTwips, double heightTwips, const QTextCharFormat& base)
{
    QTextImageFormat f;
    f.merge(base);
    f.setName(name);
    f.setWidth(twipsToLayout(widthTwips));
    f.setHeight(twipsToLayout(heightTwips));
    f.setProperty(ImageWidthTwips, qRound(widthTwips));
    f.setProperty(ImageHeightTwips, qRound(heightTwips));
    f.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    return f;
}

QByteArray imageBytes(const QTextDocument* doc, const QString& name)
{
    return doc->resource(QTextDocument::UserResource, bytesUrl(name)).toByteArray();
}

QString imageExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral("png") : name.mid(dot + 1);
}

std::unique_ptr<QTextDocument> cloneText(const QTextDocument* doc)
{
    std::unique_ptr<QTextDocument> copy(doc->clone());
    copyImages(doc, copy.get());
    return copy;
}

void copyImages(const QTextDocument* from, QTextDocument* to)
{
    for (QTextBlock b = from->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            const QUrl url(name);
            if (to->resource(QTextDocument::UserResource, bytesUrl(name)).isValid())
                continue;
            to->addResource(QTextDocument::ImageResource, url, from->resource(QTextDocument::ImageResource, url));
            to->addResource(QTextDocument::UserResource, bytesUrl(name), from->resource(QTextDocument::UserResource, bytesUrl(name)));
        }
    }
}

namespace {

// Word's value of a spacing that wordSpacing may have laid out as another margin: what it set
// stands for the value it kept; any other margin was set since and is the spacing itself.
double wordValue(const QTextFormat& f, double laid, int wordProperty, int laidProperty)
{
    if (f.hasProperty(laidProperty) && qAbs(laid - f.doubleProperty(laidProperty)) < 0.001)
        return f.doubleProperty(wordProperty);
    return laid;
}

double ownValue(const QTextFormat& f, int property, double current)
{
    return f.hasProperty(property) ? f.doubleProperty(property) : current;
}

bool differs(double a, double b)
{
    return qAbs(a - b) >= 0.001;
}

// The room Word makes for a paragraph's line above or below its text: the space between them
// and the line's width.
double frameRoom(const QTextBlockFormat& f)
{
    if (!f.hasProperty(FrameSpace))
        return 0;
    return twipsToLayout(f.intProperty(FrameSpace) * 20 + f.intProperty(FrameLineWidth) * 2.5);
}

// Space before of the first paragraph of a flow and space after of its last.
struct FlowEdges {
    double firstBefore = 0;
    double lastAfter = 0;
};

FlowEdges spaceFlow(QTextFrame::iterator it, bool inCell);

void spaceTable(QTextTable* table, double above)
{
    QTextTableFormat tf = table->format();
    const double ownTop = ownValue(tf, TableTopMargin, tf.topMargin());
    if (differs(tf.topMargin(), ownTop + above) || !tf.hasProperty(TableTopMargin)) {
        tf.setProperty(TableTopMargin, ownTop);
        tf.setTopMargin(ownTop + above);
        table->setFormat(tf);
    }
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const FlowEdges edges = spaceFlow(cell.begin(), true);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const double ownTop = ownValue(cf, CellTopMargin, cf.topPadding());
            const double ownBottom = ownValue(cf, CellBottomMargin, cf.bottomPadding());
            if (!cf.hasProperty(CellTopMargin) || !cf.hasProperty(CellBottomMargin) || differs(cf.topPadding(), ownTop + edges.firstBefore)
                || differs(cf.doubleProperty(CellSpaceAfter), edges.lastAfter)) {
                cf.setProperty(CellTopMargin, ownTop);
                cf.setProperty(CellBottomMargin, ownBottom);
                cf.setProperty(CellSpaceAfter, edges.lastAfter);
                cf.setTopPadding(ownTop + edges.firstBefore);
                cf.setBottomPadding(ownBottom + edges.lastAfter);
                cell.setFormat(cf);
            }
        }
    }
}

// The walk through one flow (a frame's or a cell's text), element by element: what the
// element before left to the next one is all it needs, so it can begin anywhere.
struct Flow {
    bool inCell = false;
    FlowEdges edges;
    bool first = true;
    bool afterBlock = false;
    double above = 0;
    QTextTable* tableAbove = nullptr;

    void frame(QTextFrame* frame)
    {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            spaceTable(table, afterBlock ? above : 0);
            tableAbove = table;
            afterBlock = false;
            above = 0;
            edges.lastAfter = 0;
        } else {
            // A frame beside the text (a floating picture or box) leaves the flow around it
            // as it is.
            spaceFlow(frame->begin(), false);
        }
        first = false;
    }

    void block(const QTextBlock& block)
    {
        QTextBlockFormat bf = block.blockFormat();
        const double before = wordValue(bf, bf.topMargin(), SpaceBefore, LaidTop);
        const double after = wordValue(bf, bf.bottomMargin(), SpaceAfter, LaidBottom);
        const double lineTop = (bf.intProperty(FrameStyle) & FrameTop) ? frameRoom(bf) : 0;
        const double lineBelow = (bf.intProperty(FrameStyle) & FrameBottom) ? frameRoom(bf) : 0;
        // Qt lays out the larger of a paragraph's space after and the next one's space before
        // between them: the next one takes both.
        double top = before + lineTop + (afterBlock ? above : 0);
        if (first && inCell) {
            edges.firstBefore = before + lineTop;
            top = 0;
        }
        if (tableAbove) {
            // Qt drops the space before a paragraph below a table; the table keeps it.
            QTextTableFormat tf = tableAbove->format();
            const double own = ownValue(tf, TableBottomMargin, tf.bottomMargin());
            const double wanted = std::max(own, before);
            if (differs(tf.bottomMargin(), wanted) || !tf.hasProperty(TableBottomMargin)) {
                tf.setProperty(TableBottomMargin, own);
                tf.setBottomMargin(wanted);
                tableAbove->setFormat(tf);
            }
            tableAbove = nullptr;
        }
        if (!bf.hasProperty(LaidTop) || differs(bf.topMargin(), top) || differs(bf.bottomMargin(), 0)
            || differs(bf.doubleProperty(SpaceBefore), before) || differs(bf.doubleProperty(SpaceAfter), after)) {
            bf.setProperty(SpaceBefore, before);
            bf.setProperty(SpaceAfter, after);
            bf.setTopMargin(top);
            bf.setBottomMargin(0);
            bf.setProperty(LaidTop, top);
            bf.setProperty(LaidBottom, 0.0);
            QTextCursor(block).setBlockFormat(bf);
        }
        first = false;
        afterBlock = true;
        above = after + lineBelow;
        edges.lastAfter = after + lineBelow;
    }

    // Takes over what an element laid out before (and unchanged since) leaves to the next one.
    // A frame beside the text passes on what stood before it: not known here.
    bool follow(const QTextBlock& laid)
    {
        const QTextBlockFormat bf = laid.blockFormat();
        if (!bf.hasProperty(LaidTop))
            return false;
        first = false;
        afterBlock = true;
        above = spaceAfter(bf) + ((bf.intProperty(FrameStyle) & FrameBottom) ? frameRoom(bf) : 0);
        edges.lastAfter = above;
        return true;
    }
    bool follow(QTextFrame* laid)
    {
        auto* table = qobject_cast<QTextTable*>(laid);
        if (!table)
            return false;
        first = false;
        afterBlock = false;
        above = 0;
        tableAbove = table;
        edges.lastAfter = 0;
        return true;
    }
};

FlowEdges spaceFlow(QTextFrame::iterator it, bool inCell)
{
    Flow flow;
    flow.inCell = inCell;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame())
            flow.frame(frame);
        else
            flow.block(it.currentBlock());
    }
    return flow.edges;
}

// The element of the main flow that holds a block: the block itself, or the frame (table,
// box) of the main flow it stands in.
QTextFrame* outerFrameOf(const QTextDocument* doc, const QTextBlock& block)
{
    QTextFrame* root = doc->rootFrame();
    QTextFrame* frame = QTextCursor(block).currentFrame();
    if (!frame || frame == root)
        return nullptr;
    while (frame->parentFrame() && frame->parentFrame() != root)
        frame = frame->parentFrame();
    return frame;
}

// Spaces the main flow from the element holding `from` to its end; false when the element
// before it leaves a state that is not known without walking from the start.
bool spaceMainFlowFrom(QTextDocument* doc, int from)
{
    const QTextBlock at = doc->findBlock(from);
    if (!at.isValid())
        return false;
    QTextFrame* f = outerFrameOf(doc, at);
    const QTextBlock before = doc->findBlock((f ? f->firstPosition() : at.position()) - 1);
    if (!before.isValid())
        return false;
    Flow flow;
    QTextFrame* beforeFrame = outerFrameOf(doc, before);
    if ((f && beforeFrame == f) || !(beforeFrame ? flow.follow(beforeFrame) : flow.follow(before)))
        return false;
    QTextBlock b = at;
    while (b.isValid()) {
        if (f) {
            flow.frame(f);
            const int end = f->lastPosition();
            b = doc->findBlock(end + 1);
            while (b.isValid() && b.position() <= end)
                b = b.next();
        } else {
            flow.block(b);
            b = b.next();
        }
        f = b.isValid() ? outerFrameOf(doc, b) : nullptr;
    }
    return true;
}

void collectTables(QTextFrame* frame, QList<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out.append(t);
        collectTables(child, out);
    }
}

} // namespace

double spaceBefore(const QTextBlockFormat& f)
{
    return wordValue(f, f.topMargin(), SpaceBefore, LaidTop);
}

double spaceAfter(const QTextBlockFormat& f)
{
    return wordValue(f, f.bottomMargin(), SpaceAfter, LaidBottom);
}

double cellTopMargin(const QTextTableCellFormat& f)
{
    return ownValue(f, CellTopMargin, f.topPadding());
}

double cellBottomMargin(const QTextTableCellFormat& f)
{
    return ownValue(f, CellBottomMargin, f.bottomPadding());
}

void wordSpacing(QTextDocument* doc, int from)
{
    if (from > 0 && spaceMainFlowFrom(doc, from))
        return;
    spaceFlow(doc->rootFrame()->begin(), false);
}

void fitRowHeights(QTextDocument* doc, int from)
{
    QList<QTextTable*> tables;
    collectTables(doc->rootFrame(), tables);
    // A table that ends before the change keeps its rows as they were fitted.
    tables.removeIf([from](const QTextTable* t) { return t->lastPosition() < from; });
    // Inner tables first: their height is part of the outer cell's content.
    std::reverse(tables.begin(), tables.end());
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Below the content: the cell's own margin and the space after its last paragraph.
    auto baseOf = [](const QTextTableCellFormat& cf) {
        return cf.hasProperty(CellBottomMargin) ? cf.doubleProperty(CellBottomMargin) + cf.doubleProperty(CellSpaceAfter) : cf.bottomPadding();
    };
    for (QTextTable* table : std::as_const(tables)) {
        const QVariantList heights = table->format().property(RowHeights).toList();
        for (int r = 0; r < table->rows() && r < heights.size(); ++r) {
            const int h = std::abs(heights.at(r).toInt());
            if (h == 0)
                continue;
            const double target = twipsToLayout(h);
            QList<QTextTableCell> cells;
            double tallest = 0;
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                c += std::max(1, cell.columnSpan());
                if (cell.row() != r || cell.rowSpan() > 1)
                    continue;
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const QRectF top = layout->blockBoundingRect(cell.firstCursorPosition().block());
                const QRectF bottom = layout->blockBoundingRect(cell.lastCursorPosition().block());
                tallest = std::max(tallest, cf.topPadding() + (bottom.bottom() - top.top()) + baseOf(cf));
                cells.append(cell);
            }
            const double extra = std::max(0.0, target - tallest);
            for (QTextTableCell& cell : cells) {
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const double base = baseOf(cf);
                if (qAbs(cf.bottomPadding() - (base + extra)) < 0.01)
                    continue;
                if (!cf.hasProperty(CellBottomMargin))
                    cf.setProperty(CellBottomMargin, base);
                cf.setBottomPadding(base + extra);
                cell.setFormat(cf);
            }
        }
    }
}

} // namespace Docx
