#include "DocumentBench.h"

#include "documents/PrintForm.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int Runs = 9;

// A participant list of 200 pages built the way the list builders do: a page-break decision
// (the line of the input position) before every entry, three 8-point lines and a rule.
const int ListPages = qEnvironmentVariableIsSet("VELTO_BENCH_PAGES") ? qEnvironmentVariableIntValue("VELTO_BENCH_PAGES") : 200;

void buildList(TPrintForm& pf)
{
    pf.SetAddPages(0);
    pf.SetAddFooter(QString());
    if (!pf.SetFormular(QStringLiteral("Teilnehmerliste_Pruef_KatSort")) || !pf.FormularPreView(true, false, false, 0, QString()))
        qFatal("template Teilnehmerliste_Pruef_KatSort missing");
    pf.TX.setFontName(QStringLiteral("Arial"));
    for (int i = 1; pf.TX.CurrentPages() < ListPages || pf.TX.CurrentInputPosition().value(1) < 60; ++i) {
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

// The same number of pages, empty.
void buildEmpty(TPrintForm& pf)
{
    pf.TX.clear();
    pf.TX.setText(QString(ListPages - 1, QLatin1Char('\f')));
    if (pf.TX.CurrentPages() != ListPages)
        qFatal("empty document has %d pages", pf.TX.CurrentPages());
}

QString programDir()
{
    return QStringLiteral(VELTO_PROGRAM_DIR "/");
}

} // namespace

BenchResult documentBuildList(TdbForm&, DbConnection&)
{
    BenchResult r;
    r.oursMs = medianMs(3, [] {
        TPrintForm pf(programDir());
        buildList(pf);
    });
    r.baseMs = medianMs(3, [] {
        TPrintForm pf(programDir());
        buildEmpty(pf);
    });
    return r;
}

static double renderPage(DocumentControl& tx, int page)
{
    QImage image(qRound(tx.PageWidth() * 96 / 1440.0), qRound(tx.PageHeight() * 96 / 1440.0), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return medianMs(Runs, [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        tx.setPrintDevice(&p);
        tx.setPrintZoom(100);
        tx.PrintPage(page);
        tx.setPrintDevice(nullptr);
    });
}

BenchResult documentRenderPage(TdbForm&, DbConnection&)
{
    TPrintForm list(programDir());
    buildList(list);
    TPrintForm empty(programDir());
    buildEmpty(empty);
    BenchResult r;
    r.oursMs = renderPage(list.TX, ListPages / 2);
    r.baseMs = renderPage(empty.TX, ListPages / 2);
    return r;
}

BenchResult documentExportPdf(TdbForm&, DbConnection&)
{
    QTemporaryDir dir;
    TPrintForm list(programDir());
    buildList(list);
    TPrintForm empty(programDir());
    buildEmpty(empty);
    BenchResult r;
    r.oursMs = medianMs(3, [&] { list.TX.exportPdf(dir.filePath(QStringLiteral("liste.pdf"))); });
    r.baseMs = medianMs(3, [&] { empty.TX.exportPdf(dir.filePath(QStringLiteral("leer.pdf"))); });
    return r;
}


BenchResult documentBuildListVsLibreOffice(TdbForm&, DbConnection&)
{
    // What a user waits for: the list built and written as PDF, against LibreOffice turning the
    // same list (saved as .docx) into PDF, its start included.
    QTemporaryDir dir;
    BenchResult r;
    r.oursMs = medianMs(1, [&] {
        TPrintForm pf(programDir());
        buildList(pf);
        pf.TX.exportPdf(dir.filePath(QStringLiteral("liste.pdf")));
    });
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        qWarning("LibreOffice (soffice) is not installed: no baseline");
        return r;
    }
    {
        TPrintForm pf(programDir());
        buildList(pf);
        if (!pf.TX.Save(dir.filePath(QStringLiteral("liste.docx"))))
            qFatal("list cannot be saved");
    }
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile"));
    r.baseMs = medianMs(1, [&] {
        QProcess lo;
        lo.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                           dir.filePath(QStringLiteral("lo")), dir.filePath(QStringLiteral("liste.docx"))});
        if (!lo.waitForFinished(600000) || !QFile::exists(dir.filePath(QStringLiteral("lo/liste.pdf"))))
            qFatal("LibreOffice did not convert the list");
    });
    return r;
}
