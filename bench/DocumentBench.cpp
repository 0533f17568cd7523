#include "DocumentBench.h"

#include "documents/PrintForm.h"
#include "documents/docx/DocxFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <map>

namespace {

constexpr int Runs = 9;

// A participant list of 200 pages built the way the list builders do: a page-break decision
// (the line of the input position) before every entry, three 8-point lines and a rule.
const int ListPages = qEnvironmentVariableIsSet("VELTO_BENCH_PAGES") ? qEnvironmentVariableIntValue("VELTO_BENCH_PAGES") : 200;

void buildList(TPrintForm& pf, int pages = ListPages)
{
    pf.SetAddPages(0);
    pf.SetAddFooter(QString());
    if (!pf.SetFormular(QStringLiteral("Teilnehmerliste_Pruef_KatSort")) || !pf.FormularPreView(true, false, false, 0, QString()))
        qFatal("template Teilnehmerliste_Pruef_KatSort missing");
    pf.TX.setFontName(QStringLiteral("Arial"));
    for (int i = 1; pf.TX.CurrentPages() < pages || pf.TX.CurrentInputPosition().value(1) < 60; ++i) {
        if (pf.TX.CurrentInputPosition().value(1) >= 80) {
            pf.TX.setSelStart(pf.TX.TextLength());
            pf.TX.setSelText(QStringLiteral("\f"));
        }
        pf.WriteLn(QStringLiteral("%1\t%2\tSabine Mustermann\tAron vom Lindenhof\tIGP%3").arg(i).arg(i % 97, 4).arg(1 + i % 3), 1, 40, 8, true);
        pf.WriteLn(QStringLiteral("\t\tLindenweg 12, 12345 Musterstadt\tSZ 2345678, 01.02.2020, 276098106543210"), -1, -1, 8, false);
        pf.WriteLn(QStringLiteral("\t\t123456 OG Musterstadt\tDSH, R, Deutscher Schäferhund"), -1, -1, 8, false);
        const int rule = pf.WriteLn(QStringLiteral("\t\t\t"), -1, -1, 8, false);
        pf.WriteSepLn(rule, 8, 8, false);
    }
}

QString programDir()
{
    return QStringLiteral(VELTO_PROGRAM_DIR "/");
}

// The finished list as the plain engine would be given it: its blocks (with their formats and
// pictures) and the page they are laid out on.
struct PlainContent {
    const QTextDocument* source = nullptr;
    QTextDocumentFragment blocks;
    explicit PlainContent(const DocumentControl& tx) : source(tx.document()), blocks(tx.document()) {}
};

// The baseline of building: the same blocks written into a bare document with one cursor, on
// the same page, and laid out once.
std::unique_ptr<QTextDocument> layOutOnce(const PlainContent& c)
{
    auto doc = Docx::newTextDocument();
    doc->setDefaultFont(c.source->defaultFont());
    doc->setDefaultTextOption(c.source->defaultTextOption());
    doc->setPageSize(c.source->pageSize());
    doc->rootFrame()->setFrameFormat(c.source->rootFrame()->frameFormat());
    Docx::copyImages(c.source, doc.get());
    QTextCursor cursor(doc.get());
    cursor.insertFragment(c.blocks);
    doc->pageCount();
    return doc;
}

// The baseline of drawing: one page (from 0) of a laid-out document painted the plain way,
// at the zoom and with the render hints of the program's page.
void paintPlainPage(QPainter& p, QTextDocument& doc, int index, int zoom)
{
    const double scale = zoom / 100.0 * p.device()->logicalDpiX() / Docx::layoutDpi();
    const QSizeF page = doc.pageSize();
    p.save();
    p.scale(scale, scale);
    p.setClipRect(QRectF(QPointF(0, 0), page), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(0, -index * page.height());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.clip = QRectF(QPointF(0, index * page.height()), page);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

// A PDF writer set up as the program's export sets up its own.
void setUpPdfWriter(QPdfWriter& writer, const DocumentControl& tx)
{
    writer.setCreator(QStringLiteral("Velto"));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(tx.PageWidth() / 1440.0, tx.PageHeight() / 1440.0), QPageSize::Inch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// LibreOffice turning the list (saved as .docx) into PDF, its start included; 0 when it is
// not installed. Measured once for both lines that compare with it.
double libreOfficeMs()
{
    static double ms = -1;
    if (ms >= 0)
        return ms;
    ms = 0;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        qWarning("LibreOffice (soffice) is not installed: no baseline");
        return ms;
    }
    QTemporaryDir dir;
    {
        TPrintForm pf(programDir());
        buildList(pf);
        if (!pf.TX.Save(dir.filePath(QStringLiteral("liste.docx"))))
            qFatal("list cannot be saved");
    }
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile"));
    ms = medianMs(1, [&] {
        QProcess lo;
        lo.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                           dir.filePath(QStringLiteral("lo")), dir.filePath(QStringLiteral("liste.docx"))});
        if (!lo.waitForFinished(600000) || !QFile::exists(dir.filePath(QStringLiteral("lo/liste.pdf"))))
            qFatal("LibreOffice did not convert the list");
    });
    return ms;
}

} // namespace

BenchResult documentBuildListOf(int pages)
{
    static std::map<int, BenchResult> done;
    if (const auto it = done.find(pages); it != done.end())
        return it->second;
    TPrintForm list(programDir());
    buildList(list, pages);
    const PlainContent content(list.TX);
    if (layOutOnce(content)->pageCount() != list.TX.CurrentPages())
        qWarning("the plain document has %d pages, the list %d", layOutOnce(content)->pageCount(), list.TX.CurrentPages());
    const BenchResult r = interleaved(
        3,
        [pages] {
            TPrintForm pf(programDir());
            buildList(pf, pages);
        },
        [&] { layOutOnce(content); });
    done[pages] = r;
    return r;
}

BenchResult documentBuildList(TdbForm&, DbConnection&)
{
    return documentBuildListOf(ListPages);
}

// A page at 96 dpi, as the preview shows it at 100 %.
static QImage pageImage(const DocumentControl& tx)
{
    QImage image(qRound(tx.PageWidth() * 96 / 1440.0), qRound(tx.PageHeight() * 96 / 1440.0), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

BenchResult documentRenderPage(TdbForm&, DbConnection&)
{
    TPrintForm list(programDir());
    buildList(list);
    const auto plain = layOutOnce(PlainContent(list.TX));
    QImage image = pageImage(list.TX);
    return interleaved(
        Runs,
        [&] {
            image.fill(Qt::white);
            QPainter p(&image);
            list.TX.setPrintDevice(&p);
            list.TX.setPrintZoom(100);
            list.TX.PrintPage(ListPages / 2);
            list.TX.setPrintDevice(nullptr);
        },
        [&] {
            image.fill(Qt::white);
            QPainter p(&image);
            paintPlainPage(p, *plain, ListPages / 2 - 1, 100);
        });
}

BenchResult documentExportPdf(TdbForm&, DbConnection&)
{
    QTemporaryDir dir;
    TPrintForm list(programDir());
    buildList(list);
    const auto plain = layOutOnce(PlainContent(list.TX));
    return interleaved(
        3, [&] { list.TX.exportPdf(dir.filePath(QStringLiteral("liste.pdf"))); },
        [&] {
            QPdfWriter writer(dir.filePath(QStringLiteral("plain.pdf")));
            setUpPdfWriter(writer, list.TX);
            QPainter p(&writer);
            for (int page = 0; page < plain->pageCount(); ++page) {
                if (page > 0)
                    writer.newPage();
                paintPlainPage(p, *plain, page, 100);
            }
        });
}

BenchResult documentBuildListVsLibreOffice(TdbForm&, DbConnection&)
{
    // What a user waits for: the list built and written as PDF.
    QTemporaryDir dir;
    BenchResult r;
    r.oursMs = medianMs(1, [&] {
        TPrintForm pf(programDir());
        buildList(pf);
        pf.TX.exportPdf(dir.filePath(QStringLiteral("liste.pdf")));
    });
    r.baseMs = libreOfficeMs();
    return r;
}

BenchResult documentExportPdfVsLibreOffice(TdbForm&, DbConnection&)
{
    QTemporaryDir dir;
    TPrintForm list(programDir());
    buildList(list);
    BenchResult r;
    r.oursMs = medianMs(1, [&] { list.TX.exportPdf(dir.filePath(QStringLiteral("liste.pdf"))); });
    r.baseMs = libreOfficeMs();
    return r;
}
