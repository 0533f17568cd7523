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

void collectTables(QTextFrame* frame, QList<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            out.append(t);
        collectTables(child, out);
    }
}

} // namespace

void fitRowHeights(QTextDocument* doc)
{
    QList<QTextTable*> tables;
    collectTables(doc->rootFrame(), tables);
    // Inner tables first: their height is part of the outer cell's content.
    std::reverse(tables.begin(), tables.end());
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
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
                const double base = cf.hasProperty(CellBottomMargin) ? cf.doubleProperty(CellBottomMargin) : cf.bottomPadding();
                tallest = std::max(tallest, cf.topPadding() + (bottom.bottom() - top.top()) + base);
                cells.append(cell);
            }
            const double extra = std::max(0.0, target - tallest);
            for (QTextTableCell& cell : cells) {
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                const double base = cf.hasProperty(CellBottomMargin) ? cf.doubleProperty(CellBottomMargin) : cf.bottomPadding();
                if (qAbs(cf.bottomPadding() - (base + extra)) < 0.01)
                    continue;
                cf.setProperty(CellBottomMargin, base);
                cf.setBottomPadding(base + extra);
                cell.setFormat(cf);
            }
        }
    }
}

void spaceBelowTables(QTextDocument* doc)
{
    QList<QTextTable*> tables;
    collectTables(doc->rootFrame(), tables);
    for (QTextTable* table : std::as_const(tables)) {
        QTextTableFormat tf = table->format();
        const double own = tf.hasProperty(TableBottomMargin) ? tf.doubleProperty(TableBottomMargin) : tf.bottomMargin();
        const int after = table->lastPosition() + 1;
        const QTextBlock next = doc->findBlock(after);
        if (!next.isValid() || next.position() != after)
            continue;
        const double wanted = std::max(own, next.blockFormat().topMargin());
        if (qAbs(tf.bottomMargin() - wanted) < 0.01)
            continue;
        tf.setProperty(TableBottomMargin, own);
        tf.setBottomMargin(wanted);
        table->setFormat(tf);
    }
}

} // namespace Docx
