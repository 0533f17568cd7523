// Every shipped template, filled with a club's values and saved as Word file, lays out on as
// many pages in LibreOffice (the second opinion on layout) as Velto prints it.
#include "SecondOpinion.h"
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

} // namespace

class TestTemplatePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filledTemplatesKeepTheirPagesElsewhere();
};

void TestTemplatePages::filledTemplatesKeepTheirPagesElsewhere()
{
    SecondOpinion lo;
    const QStringList names = QDir(kProgram + QStringLiteral("Formulare")).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    QVERIFY(names.size() > 50);
    // Text markers and check boxes as the fill engine finds them; "[1" before "[10" does not
    // matter here, every box is ticked or cleared.
    const QRegularExpression textMarker(QStringLiteral("&([^&\\s]{1,8})&"));
    const QRegularExpression boxMarker(QStringLiteral("\\[([A-Za-z0-9]{1,3})"));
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
        QVERIFY2(lo.add(name, form.TX), qPrintable(name));
    }
    VERIFY_SECOND_OPINION(lo);
}

QTEST_MAIN(TestTemplatePages)
#include "tst_templatepages.moc"
