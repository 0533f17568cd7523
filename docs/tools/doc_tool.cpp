// Build-time helper for what ships beside the program:
//   velto-doc-tool manual DIR OUT.pdf     the chapters DIR/*.md (in name order) as one PDF
//   velto-doc-tool icon IN.svg SIZE OUT.png   the program icon at one size
// Runs without a screen; writes its output under a temporary name and renames it when whole.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextStream>
#include <QTextTable>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fputs((QStringLiteral("velto-doc-tool: ") + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return 1;
}

int icon(const QString& in, int size, const QString& out)
{
    QImageReader reader(in);
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(in + QStringLiteral(": ") + reader.errorString());
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return fail(out + QStringLiteral(" kann nicht geschrieben werden"));
    return 0;
}

struct Heading {
    int level;
    QString text;
    QTextBlock block;
};

// Pictures as wide as the text at most, and never blown up beyond half again their size, so
// that a small dialog stays readable without filling a page.
void fitImages(QTextDocument& doc, const QDir& base, qreal textWidth, qreal pixelScale)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QImage picture(base.filePath(image.name()));
            if (picture.isNull())
                continue;
            // The layout scales a picture's given size by the printer's resolution over 96
            // dots per inch: the size is given at 96 dots per inch.
            const qreal width = qMin(textWidth / pixelScale, picture.width() * 1.5);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
}

int manual(const QString& dirName, const QString& out)
{
    const QDir dir(dirName);
    QString markdown;
    for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return fail(f.fileName() + QStringLiteral(" kann nicht gelesen werden"));
        markdown += QString::fromUtf8(f.readAll()) + QStringLiteral("\n\n");
    }
    if (markdown.isEmpty())
        return fail(dirName + QStringLiteral(" enthält keine Kapitel"));

    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return fail(out + QStringLiteral(" kann nicht geschrieben werden"));
    QPdfWriter writer(&file);
    writer.setTitle(QStringLiteral("Velto – Programmbeschreibung"));
    writer.setCreator(QStringLiteral("Velto"));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal footer = writer.resolution() * 0.35; // room for the page number
    const QSizeF body(page.width(), page.height() - footer);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setBaseUrl(QUrl::fromLocalFile(dir.absolutePath() + QLatin1Char('/')));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // One long page, cut into pages here: Qt's own pagination loses the text after a picture
    // that it moves to the next page.
    doc.setTextWidth(body.width());
    // Lengths in the document (pictures, tabs, margins) are given at 96 dots per inch; the
    // layout scales them to the printer.
    const qreal pixelScale = writer.resolution() / 96.0;
    fitImages(doc, dir, body.width(), pixelScale);

    // Each chapter begins on a page of its own; the headings make the contents.
    QList<Heading> headings;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level == 1 || level == 2)
            headings.append({level, b.text(), b});
    }
    QList<QTextBlock> breaks; // blocks that start a page
    for (int i = 1; i < headings.size(); ++i)
        if (headings.at(i).level == 1)
            breaks.append(headings.at(i).block);

    // The contents follow the title page; their numbers are written once the pages are known
    // (the digits take the room of the placeholders, the layout stays).
    QList<QTextCursor> numbers;
    if (headings.size() > 1) {
        QTextCursor c(headings.at(1).block.previous());
        c.movePosition(QTextCursor::EndOfBlock);
        QTextBlockFormat title;
        title.setBottomMargin(14);
        QTextCharFormat titleChar;
        titleChar.setFontPointSize(font.pointSizeF() * 1.8);
        titleChar.setFontWeight(QFont::Bold);
        c.insertBlock(title, titleChar);
        c.insertText(QStringLiteral("Inhalt"));
        breaks.prepend(c.block());
        QTextTableFormat table;
        table.setBorder(0);
        table.setCellPadding(1);
        table.setCellSpacing(0);
        table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 92), QTextLength(QTextLength::PercentageLength, 8)});
        QTextTable* contents = c.insertTable(headings.size() - 1, 2, table);
        for (int i = 1; i < headings.size(); ++i) {
            const bool chapter = headings.at(i).level == 1;
            QTextCharFormat text;
            text.setFontPointSize(font.pointSizeF());
            text.setFontWeight(chapter ? QFont::Bold : QFont::Normal);
            QTextBlockFormat left;
            left.setLeftMargin(chapter ? 0 : 24);
            left.setTopMargin(chapter ? 8 : 0);
            QTextCursor cell = contents->cellAt(i - 1, 0).firstCursorPosition();
            cell.setBlockFormat(left);
            cell.insertText(headings.at(i).text, text);
            QTextBlockFormat right;
            right.setAlignment(Qt::AlignRight);
            right.setTopMargin(chapter ? 8 : 0);
            QTextCursor number = contents->cellAt(i - 1, 1).firstCursorPosition();
            number.setBlockFormat(right);
            number.insertText(QStringLiteral("000"), text);
            number.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
            numbers.append(number);
        }
    }

    // Page starts: a chapter's heading, or the first line that would run past the page's end.
    // Changed formats leave the layout behind them stale; lay the whole document out anew.
    doc.markContentsDirty(0, doc.characterCount());
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    layout->documentSize();
    QList<qreal> starts{0};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (breaks.contains(b) && r.top() > starts.last()) {
            starts.append(r.top());
            continue;
        }
        // A heading stays with the first line (or picture) after it.
        if (b.blockFormat().headingLevel() > 0 && b.next().isValid() && r.top() > starts.last()) {
            const QTextBlock next = b.next();
            const QRectF n = layout->blockBoundingRect(next);
            const qreal firstLine = next.layout() && next.layout()->lineCount() > 0
                                        ? next.layout()->lineAt(0).y() + next.layout()->lineAt(0).height()
                                        : n.height();
            if (n.top() + firstLine > starts.last() + body.height()) {
                starts.append(r.top());
                continue;
            }
        }
        QTextLayout* lines = b.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal top = r.top() + line.y();
            if (top > starts.last() && top + line.height() > starts.last() + body.height())
                starts.append(top);
        }
    }
    const auto pageOf = [&](const QTextBlock& b) {
        const qreal top = layout->blockBoundingRect(b).top();
        int page = 0;
        while (page + 1 < starts.size() && starts.at(page + 1) <= top)
            ++page;
        return page + 1;
    };
    for (int i = 0; i < numbers.size(); ++i)
        numbers[i].insertText(QString::number(pageOf(headings.at(i + 1).block)).rightJustified(3, QChar(0x2007)));

    const int pages = starts.size();
    starts.append(layout->documentSize().height());
    QPainter painter(&writer);
    QFont small = font;
    small.setPointSizeF(8.5);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -starts.at(p));
        const QRectF clip(0, starts.at(p), body.width(), qMin(starts.at(p + 1) - starts.at(p), body.height()));
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        painter.setClipRect(clip);
        layout->draw(&painter, ctx);
        painter.restore();
        if (p > 0) {
            painter.setFont(small);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignBottom | Qt::AlignLeft,
                             QStringLiteral("Velto – Programmbeschreibung"));
            painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignBottom | Qt::AlignRight,
                             QStringLiteral("Seite ") + QString::number(p + 1) + QStringLiteral(" von ") + QString::number(pages));
        }
    }
    if (!painter.end() || !file.commit())
        return fail(out + QStringLiteral(" kann nicht geschrieben werden"));
    QTextStream(stdout) << out << " (" << pages << " Seiten)\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("manual"))
        return manual(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == QStringLiteral("icon"))
        return icon(args.at(2), args.at(3).toInt(), args.at(4));
    return fail(QStringLiteral("Aufruf: velto-doc-tool manual VERZ AUS.pdf | icon EIN.svg GRÖSSE AUS.png"));
}
