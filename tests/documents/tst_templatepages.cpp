// Every shipped template, filled with a club's values and saved as Word file, lays out on as
// many pages in LibreOffice (the second opinion on layout) as Velto prints it.
#include "documents/PrintForm.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kProgram = QStringLiteral(VELTO_PROGRAM_DIR "/");

// Values of the lengths a season's documents carry, taken in turn.
const QStringList kValues = {
    QStringLiteral("Aron vom Lindenhof"), QStringLiteral("OG Lindenhof"), QStringLiteral("12.10.2026"), QStringLiteral("SZ 2345678"),
    QStringLiteral("Renate Hofmann"), QStringLiteral("96"), QStringLiteral("SG"), QStringLiteral("Am Mühlbach 12, 74321 Bietigheim"),
    QStringLiteral("IGP1"), QStringLiteral("Deutscher Schäferhund, Stockhaar"), QStringLiteral("Jens-Peter Brandauer"), QStringLiteral("7"),
};

int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(-1))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestTemplatePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filledTemplatesKeepTheirPagesElsewhere();
};

void TestTemplatePages::filledTemplatesKeepTheirPagesElsewhere()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("LibreOffice (soffice) or pdfinfo is not installed; scripts/install-deps installs them");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString docxDir = dir.filePath(QStringLiteral("docx"));
    const QString pdfDir = dir.filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(docxDir) && QDir().mkpath(pdfDir));

    const QStringList names = QDir(kProgram + QStringLiteral("Formulare")).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    QVERIFY(names.size() > 50);
    // Text markers and check boxes as the fill engine finds them; "[1" before "[10" does not
    // matter here, every box is ticked or cleared.
    const QRegularExpression textMarker(QStringLiteral("&([^&\\s]{1,8})&"));
    const QRegularExpression boxMarker(QStringLiteral("\\[([A-Za-z0-9]{1,3})"));
    QHash<QString, int> ours;
    QStringList faults;
    for (const QString& file : names) {
        const QString name = file.chopped(5);
        TPrintForm form(kProgram);
        form.showPreview = [](TPrintForm&, bool) {};
        form.SetAddPages(0);
        form.SetAddFooter(QString());
        QVERIFY(form.SetFormular(name));
        DocumentControl probe;
        QVERIFY2(probe.Load(form.sDocFile), qPrintable(name));
        const QString text = probe.Text();
        int n = 0;
        for (auto it = textMarker.globalMatch(text); it.hasNext();)
            form.SetFormularVar(1, it.next().captured(1), kValues.at(n++ % kValues.size()));
        for (auto it = boxMarker.globalMatch(text); it.hasNext(); ++n) {
            const QString box = QLatin1Char('[') + it.next().captured(1);
            form.SetFormularVar(n % 3 == 0 ? 3 : 2, box, n % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
        QVERIFY2(form.FormularPreView(true, false, false, 0, QString()), qPrintable(name));
        DocumentControl& tx = form.TX;
        const int page[6] = {tx.PageWidth(), tx.PageHeight(), tx.PageMarginL(), tx.PageMarginT(), tx.PageMarginR(), tx.PageMarginB()};
        for (int i = 0; i < 6; ++i)
            tx.setLoadSaveAttribute(i, page[i]);
        QVERIFY2(tx.Save(docxDir + QLatin1Char('/') + file), qPrintable(name));
        ours.insert(name, tx.CurrentPages());
    }

    // One call for all files: LibreOffice starts once.
    QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), pdfDir};
    for (const QString& file : names)
        args << docxDir + QLatin1Char('/') + file;
    QProcess lo;
    lo.start(soffice, args);
    QVERIFY(lo.waitForFinished(-1));
    for (const QString& file : names) {
        const QString name = file.chopped(5);
        const int theirs = pdfPages(pdfDir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        if (theirs != ours.value(name))
            faults << QStringLiteral("%1: Velto %2 Seiten, LibreOffice %3").arg(name).arg(ours.value(name)).arg(theirs);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTemplatePages)
#include "tst_templatepages.moc"
