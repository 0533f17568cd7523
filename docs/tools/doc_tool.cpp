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
            const qreal natural = picture.width() * pixelScale;
            const qreal width = qMin(textWidth, natural * 1.5);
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
    doc.setPageSize(body);
    // Screenshots are taken at 96 dots per inch.
    fitImages(doc, dir, body.width(), writer.resolution() / 96.0);

    // Each chapter begins on a page of its own; the headings make the contents.
    QList<Heading> headings;
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level == 1 && !first) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
        }
        if (level == 1)
            first = false;
        if (level == 1 || level == 2)
            headings.append({level, b.text(), b});
    }

    // The contents follow the first chapter's title page; their numbers are written once the
    // pages are known (the digits take the room of the placeholders, the layout stays).
    QList<QTextBlock> entries;
    if (headings.size() > 1) {
        QTextBlock after = headings.at(1).block;
        QTextCursor c(after);
        c.movePosition(QTextCursor::StartOfBlock);
        QTextBlockFormat title;
        title.setHeadingLevel(1);
        title.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        title.setBottomMargin(writer.resolution() * 0.15);
        QTextCharFormat titleChar;
        titleChar.setFontPointSize(font.pointSizeF() * 1.8);
        titleChar.setFontWeight(QFont::Bold);
        c.insertBlock(title, titleChar);
        c.insertText(QStringLiteral("Inhalt"));
        for (int i = 1; i < headings.size(); ++i) {
            QTextBlockFormat line;
            line.setTabPositions({QTextOption::Tab(body.width(), QTextOption::RightTab)});
            line.setLeftMargin(headings.at(i).level == 2 ? writer.resolution() * 0.25 : 0);
            line.setTopMargin(headings.at(i).level == 1 ? writer.resolution() * 0.08 : 0);
            QTextCharFormat text;
            text.setFontPointSize(font.pointSizeF());
            text.setFontWeight(headings.at(i).level == 1 ? QFont::Bold : QFont::Normal);
            c.insertBlock(line, text);
            c.insertText(headings.at(i).text + QStringLiteral("\t000"));
            entries.append(c.block());
        }
        // The chapter after the contents starts on a new page anyway (its heading breaks).
    }

    const auto pageOf = [&](const QTextBlock& b) {
        return int(doc.documentLayout()->blockBoundingRect(b).top() / body.height()) + 1;
    };
    doc.documentLayout()->documentSize(); // lays the document out
    for (int i = 0; i < entries.size(); ++i) {
        QTextCursor c(entries.at(i));
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
        c.insertText(QString::number(pageOf(headings.at(i + 1).block)).rightJustified(3, QChar(0x2007)));
    }

    const int pages = doc.pageCount();
    QPainter painter(&writer);
    QFont small = font;
    small.setPointSizeF(8.5);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -p * body.height());
        const QRectF clip(0, p * body.height(), body.width(), body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        painter.setClipRect(clip);
        doc.documentLayout()->draw(&painter, ctx);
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
