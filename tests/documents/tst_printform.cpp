// The fill engine: markers and check boxes, extra pages, footers, line output for the lists.
#include "DocxFixture.h"
#include "documents/PrintForm.h"
#include "documents/docx/DocxDocument.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Docx;

namespace {

// The names of the pictures in the text, in order, as the files they came from.
QStringList picturesOf(const TPrintForm& pf, const QString& programDir)
{
    // Compares the bytes of every image in the document with the three check-box pictures in
    // programDir, so a test can tell which picture was inserted and in what order. An image
    // matching none of them is listed as "?".
    QStringList out;
    const QTextDocument* doc = pf.TX.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QByteArray bytes = imageBytes(doc, f.toImageFormat().name());
            QString name = QStringLiteral("?");
            // A file that cannot be opened matches nothing.
            for (const char* file : {"UnChecked.jpg", "Checked_Big.jpg", "UnChecked_Big.jpg"}) {
                QFile pic(programDir + QString::fromLatin1(file));
                if (pic.open(QIODevice::ReadOnly) && pic.readAll() == bytes)
                    name = QString::fromLatin1(file);
            }
            out.append(name);
        }
    return out;
}

// The text of each page: what stands between the page breaks.
QStringList pagesOf(const TPrintForm& pf)
{
    // Starts with one empty page so that text before the first break has a place. Each block whose
    // format forces a break before it opens the next entry.
    QStringList pages{QString()};
    for (QTextBlock b = pf.TX.document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            pages.append(QString());
        // Empty blocks are left out, and the texts of the other blocks on a page are joined with
        // "|". A page of one non-empty line is therefore just that line, such as "Name Aron
        // Eigentümer &2&".
        if (!b.text().isEmpty())
            pages.last() += (pages.last().isEmpty() ? QString() : QStringLiteral("|")) + b.text();
    }
    return pages;
}

// What the list builders do before an entry: a page break once the input position has reached
// that line of its page.
bool breakPageAtLine(TPrintForm& pf, int line)
{
    // CurrentInputPosition lists page, line and column, as pageBreakDecisionsReadTheLineOnThePage
    // shows. value(1) is the line on the current page, or 0 if the list were shorter.
    if (pf.TX.CurrentInputPosition().value(1) < line)
        return false;
    // The form feed goes at the very end of the text, where WriteLn continues, so the next entry
    // starts a new page.
    pf.TX.setSelStart(pf.TX.TextLength());
    pf.TX.setSelText(QStringLiteral("\f"));
    return true;
}

// Horizontal rules drawn across the middle of a page: runs of rows dark over most of that width.
int rulesOnPage(DocumentControl& tx, int page)
{
    // Renders one page and scans only the middle 40% of its width, from 30% to 70%, so text near
    // the margins does not count. A row is part of a rule when more than 90% of those pixels have
    // a gray below 230; with a width of 1000, that is more than 360 of 400.
    const QImage img = DocxFixture::render(tx, page, 200);
    int rules = 0;
    bool inRule = false;
    for (int y = 0; y < img.height(); ++y) {
        int dark = 0;
        const int from = img.width() * 3 / 10, to = img.width() * 7 / 10;
        for (int x = from; x < to; ++x)
            if (qGray(img.pixel(x, y)) < 230)
                ++dark;
        const bool rule = dark > (to - from) * 9 / 10;
        // Consecutive rule rows count as one rule, since a drawn line may be more than one row
        // thick.
        if (rule && !inRule)
            ++rules;
        inRule = rule;
    }
    return rules;
}

// A MarkedDocsSource over a fixed list of names. selectedCount reports how many names there are,
// and chosenLevel returns the public level, which the tests switch to AD. Each row reloads the
// Blatt template and sets its variables.
class Rows : public MarkedDocsSource {
public:
    Rows(TPrintForm& pf, QStringList names) : m_pf(pf), m_names(std::move(names)) {}
    int selectedCount() const override { return m_names.size(); }
    QString chosenLevel() const override { return level; }
    bool fillRow(int index) override
    {
        // A failed load ends the row with false.
        if (!m_pf.SetFormular(QStringLiteral("Blatt")))
            return false;
        // The first registration has no owner: its marker stays as it is.
        if (!m_pf.SetFormularVar(1, QStringLiteral("1"), m_names[index]))
            return false;
        // Later rows get the owner "E1", "E2" and so on from their index.
        return index == 0 || m_pf.SetFormularVar(1, QStringLiteral("2"), QStringLiteral("E") + QString::number(index));
    }
    // Public so that a test can switch to an endurance-test level between runs.
    QString level = QStringLiteral("IGP1");

private:
    TPrintForm& m_pf;
    QStringList m_names;
};

} // namespace

// The slots share a temporary program directory that holds the Formulare folder, copies of the
// three check-box pictures and the templates made in initTestCase. Each test builds its own
// TPrintForm over that directory and the shared Settings.
class TestPrintForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void prefixMarkersFillTheFirstOccurrence();
    void twoVariablesOfOneNameFillTwoMarkers();
    void markersAfterLineBreaksPicturesAndNoBreakSpaces();
    void checkMarks_data();
    void checkMarks();
    void missingTemplateWarns();
    void fullVariableTableWarns();
    void evaluationListPages_data();
    void evaluationListPages();
    void enduranceTestPages_data();
    void enduranceTestPages();
    void versionFooterOnlyOnTheExactDistributionLine_data();
    void versionFooterOnlyOnTheExactDistributionLine();
    void writeLnAndRulesForTheListBuilders();
    void pageBreakDecisionsReadTheLineOnThePage();
    void longListIsLaidOutWhenReadAndKeepsItsRulesOnEveryPage();
    void rightPad_data();
    void rightPad();
    void markedDocsGiveOneCopyPerRegistration();
    void listBuildersAndPreviewHooks();
    void refusedAndPartlyShownTemplatesSayWhy();
    void markersInFootersAreFilled();

private:
    void makeTemplate(const QString& name, const QString& text);
    void openList(TPrintForm& pf);
    QTemporaryDir m_dir;
    // The temporary directory's path with a trailing slash, given to every TPrintForm as its
    // program directory.
    QString m_program;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;
    std::unique_ptr<Settings> m_settings;
};

// Saves a plain-text document as Formulare/<name>.docx under the temporary program directory. A
// failed save returns only from this helper, but it still marks the test as failed.
void TestPrintForm::makeTemplate(const QString& name, const QString& text)
{
    DocumentControl tx;
    tx.setText(text);
    QVERIFY(tx.Save(m_program + QStringLiteral("Formulare/") + name + QStringLiteral(".docx")));
}

// The list template shown, the input position on a new line after its text.
void TestPrintForm::openList(TPrintForm& pf)
{
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Liste")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    pf.TX.setSelStart(pf.TX.TextLength());
    pf.TX.setSelText(QStringLiteral("\r\n"));
}

void TestPrintForm::initTestCase()
{
    // The trailing slash is needed because the form appends "Formulare/..." straight to this path,
    // as the missing-template message shows.
    m_program = m_dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(m_program + QStringLiteral("Formulare")));
    // Copies the pictures from the real program directory, so picturesOf compares the form's
    // images with the same files.
    for (const char* pic : {"UnChecked.jpg", "Checked_Big.jpg", "UnChecked_Big.jpg"})
        QVERIFY(QFile::copy(QStringLiteral(VELTO_PROGRAM_DIR "/") + QString::fromLatin1(pic), m_program + QString::fromLatin1(pic)));
    // Kaesten holds box markers that are prefixes of one another: [1, [10 and [11. Doppelt repeats
    // &3&, Marke holds one box, and Zeilen spreads markers over lines and writes one name with a
    // no-break space.
    makeTemplate(QStringLiteral("Kaesten"), QStringLiteral("A [1 B [10 C [11 D"));
    makeTemplate(QStringLiteral("Doppelt"), QStringLiteral("&3& und &3& und &4&"));
    makeTemplate(QStringLiteral("Marke"), QStringLiteral("Feld:[5;"));
    makeTemplate(QStringLiteral("Zeilen"), QStringLiteral("Ort: &1&, Datum: &2&\nHalter: &Name\u00A0Halter&\nBox [7 Ende &2&"));
    makeTemplate(QStringLiteral("Blatt"), QStringLiteral("Name &1& Eigentümer &2&"));
    makeTemplate(QStringLiteral("Deckblatt"), QStringLiteral("DECKBLATT"));
    makeTemplate(QStringLiteral("Liste"), QStringLiteral("LISTE"));
    // Nine evaluation-list pages, BW1 to BW9, and nine endurance pages, AD0 to AD8, named by
    // participant count. Each holds text that pagesOf can recognise.
    for (int n = 1; n <= 9; ++n)
        makeTemplate(QStringLiteral("BEWLIST_2019_Teiln%1").arg(n), QStringLiteral("BW%1").arg(n));
    for (int n = 0; n <= 8; ++n)
        makeTemplate(QStringLiteral("Ausdauerpruefung_Teiln%1_O").arg(n), QStringLiteral("AD%1").arg(n));
    m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("velto.ini")));
}

void TestPrintForm::init()
{
    m_prompter.clear();
}

void TestPrintForm::prefixMarkersFillTheFirstOccurrence()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Kaesten")));
    // Each variable fills the first place where its marker text occurs. "[1" is set first and
    // takes the real "[1", which leaves "[10" and "[11" for their own variables.
    QVERIFY(pf.SetFormularVar(2, QStringLiteral("[1"), QStringLiteral("true")));
    QVERIFY(pf.SetFormularVar(2, QStringLiteral("[10"), QStringLiteral("false")));
    QVERIFY(pf.SetFormularVar(2, QStringLiteral("[11"), QStringLiteral("TRUE")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    // A small box set true becomes " X" as text, so "A " plus " X" gives "A  X". One set false
    // becomes the UnChecked picture, which stands at position 7, after "A  X B ".
    QCOMPARE(pf.TX.Text().remove(QChar::ObjectReplacementCharacter), QStringLiteral("A  X B  C  X D"));
    QCOMPARE(picturesOf(pf, m_program), QStringList{QStringLiteral("UnChecked.jpg")});
    QCOMPARE(pf.TX.Text().indexOf(QChar::ObjectReplacementCharacter), 7); // where "[10" stood
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(pf.arr[i].bSet, quint8(1));

    // The other order: "[1" finds the start of "[10" first, as the templates' rule warns.
    QVERIFY(pf.SetFormular(QStringLiteral("Marke")));
    // "Feld:[5;" holds no "[1" at all, so this variable finds no place.
    QVERIFY(pf.SetFormularVar(2, QStringLiteral("[1"), QStringLiteral("TRUE")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    QCOMPARE(pf.arr[1].bSet, quint8(0));
    QCOMPARE(pf.TX.Text(), QStringLiteral("Feld:[5;"));
}

void TestPrintForm::twoVariablesOfOneNameFillTwoMarkers()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Doppelt")));
    // Variables of the same name fill successive occurrences of &3&. &4&, never set, stays as
    // written.
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("3"), QStringLiteral("erste")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("3"), QStringLiteral("zweite")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("3"), QStringLiteral("dritte")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    QCOMPARE(pf.TX.Text(), QStringLiteral("erste und zweite und &4&"));
    QCOMPARE(pf.arr[3].bSet, quint8(0)); // no third marker: skipped silently
    // No message appears, even though the third variable found no place.
    QVERIFY(m_prompter.log().isEmpty());
}

// Every marker is found where the one before it left the text: after a value that breaks the
// line, after a check box's picture, and written with a no-break space where the variable has a
// plain one.
void TestPrintForm::markersAfterLineBreaksPicturesAndNoBreakSpaces()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Zeilen")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("1"), QStringLiteral("Zeile eins\r\nZeile zwei")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("2"), QStringLiteral("12.06.2027")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("Name Halter"), QStringLiteral("O'Brien")));
    QVERIFY(pf.SetFormularVar(2, QStringLiteral("[7"), QStringLiteral("FALSE")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("2"), QStringLiteral("zweites Datum")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    // "\r\n" in a value ends up as one "\n". The later markers are still found past it, the plain
    // space in "Name Halter" matches the marker's no-break space, and the box set false is the one
    // picture.
    QCOMPARE(pf.TX.Text(), QStringLiteral("Ort: Zeile eins\nZeile zwei, Datum: 12.06.2027\nHalter: O'Brien\nBox \uFFFC Ende zweites Datum"));
    QCOMPARE(picturesOf(pf, m_program), QStringList{QStringLiteral("UnChecked.jpg")});
    // All five variables count as placed, the second "2" included.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(pf.arr[i].bSet, quint8(1));
}

void TestPrintForm::checkMarks_data()
{
    // Kind 2 is a small box: false in any case gives the UnChecked picture, true gives " X" as
    // text, and any other value removes the marker and leaves nothing. Kind 3 is a big box and
    // always gives a picture: Checked_Big for true, UnChecked_Big for everything else, an empty
    // value included.
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("small false") << 2 << QStringLiteral("false") << QStringLiteral("Feld:;") << QStringList{QStringLiteral("UnChecked.jpg")};
    QTest::newRow("small FALSE") << 2 << QStringLiteral("FALSE") << QStringLiteral("Feld:;") << QStringList{QStringLiteral("UnChecked.jpg")};
    QTest::newRow("small true") << 2 << QStringLiteral("true") << QStringLiteral("Feld: X;") << QStringList{};
    QTest::newRow("small other") << 2 << QStringLiteral("ja") << QStringLiteral("Feld:;") << QStringList{};
    QTest::newRow("big true") << 3 << QStringLiteral("True") << QStringLiteral("Feld:;") << QStringList{QStringLiteral("Checked_Big.jpg")};
    QTest::newRow("big false") << 3 << QStringLiteral("false") << QStringLiteral("Feld:;") << QStringList{QStringLiteral("UnChecked_Big.jpg")};
    QTest::newRow("big other") << 3 << QString() << QStringLiteral("Feld:;") << QStringList{QStringLiteral("UnChecked_Big.jpg")};
}

void TestPrintForm::checkMarks()
{
    QFETCH(int, art);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QStringList, pictures);
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Marke")));
    QVERIFY(pf.SetFormularVar(art, QStringLiteral("[5"), value));
    // The value is stored upper-cased, which is why true, TRUE and True behave alike.
    QCOMPARE(pf.arr[1].sWert, value.toUpper());
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    QCOMPARE(pf.TX.Text().remove(QChar::ObjectReplacementCharacter), text);
    QCOMPARE(picturesOf(pf, m_program), pictures);
    // The picture takes the marker's place, right after the five characters of "Feld:".
    if (!pictures.isEmpty())
        QCOMPARE(pf.TX.Text().indexOf(QChar::ObjectReplacementCharacter), 5);
}

void TestPrintForm::missingTemplateWarns()
{
    TPrintForm pf(m_program);
    // A missing template makes SetFormular return false and warns with the full path.
    QVERIFY(!pf.SetFormular(QStringLiteral("Gibtsnicht")));
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - ") + m_program + QStringLiteral("Formulare/Gibtsnicht.docx nicht gefunden")});
}

void TestPrintForm::fullVariableTableWarns()
{
    TPrintForm pf(m_program);
    QVERIFY(pf.SetFormular(QStringLiteral("Doppelt")));
    // MaxVars variables fit without a message, even with the same name and empty values. The next
    // one is refused with a warning, and the count stays at MaxVars.
    for (int i = 0; i < TPrintForm::MaxVars; ++i)
        QVERIFY(pf.SetFormularVar(1, QStringLiteral("v"), QString()));
    QVERIFY(m_prompter.log().isEmpty());
    QVERIFY(!pf.SetFormularVar(1, QStringLiteral("v"), QString()));
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - maximale Anzahl der Formularvariablen überschritten!")});
    QCOMPARE(pf.iIndx, TPrintForm::MaxVars);
    // A new document starts with an empty table.
    QVERIFY(pf.SetFormular(QStringLiteral("Doppelt")));
    // Loading clears the table: the count returns to 0 and even the last slot, arr[MaxVars], is
    // emptied, so arr reaches index MaxVars.
    QCOMPARE(pf.iIndx, 0);
    QVERIFY(pf.arr[TPrintForm::MaxVars].sVar.isEmpty());
}

void TestPrintForm::evaluationListPages_data()
{
    // Participants go nine to a page. 20 gives two full BW9 pages and a BW2 page for the remaining
    // 2, 18 gives two full pages and no partial one, 4 gives only BW4, and 0 gives the cover
    // alone.
    QTest::addColumn<int>("participants");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("20") << 20 << QStringList{QStringLiteral("DECKBLATT"), QStringLiteral("BW9"), QStringLiteral("BW9"), QStringLiteral("BW2")};
    QTest::newRow("18") << 18 << QStringList{QStringLiteral("DECKBLATT"), QStringLiteral("BW9"), QStringLiteral("BW9")};
    QTest::newRow("4") << 4 << QStringList{QStringLiteral("DECKBLATT"), QStringLiteral("BW4")};
    QTest::newRow("0") << 0 << QStringList{QStringLiteral("DECKBLATT")};
}

void TestPrintForm::evaluationListPages()
{
    QFETCH(int, participants);
    QFETCH(QStringList, pages);
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    // SetAddPages splits the count into full pages, iAddPages, and the rest on a last page,
    // iLastPgAnz: 20 gives 2 and 2.
    pf.SetAddPages(participants);
    QCOMPARE(pf.iAddPages, participants / 9);
    QCOMPARE(pf.iLastPgAnz, participants % 9);
    pf.SetAddFooter(QStringLiteral("*) 1=Krankheit"));
    QVERIFY(pf.SetFormular(QStringLiteral("Deckblatt")));
    // The last argument, "2019", is the year that the appended templates made in initTestCase
    // carry in their names.
    QVERIFY(pf.FormularPreView(false, false, false, 0, QStringLiteral("2019")));
    QCOMPARE(pagesOf(pf), pages);
    // The layout's page count equals the number of texts pagesOf found, so each appended template
    // begins a page of its own.
    QCOMPARE(pf.TX.CurrentPages(), pages.size());
    // The footnote stands in the footer of the appended pages only.
    const QTextDocument* footer = pf.TX.docx().area(Area::FooterDefault);
    QCOMPARE(footer ? footer->toPlainText() : QString(), participants > 0 ? QStringLiteral("*) 1=Krankheit") : QString());
    const QTextDocument* first = pf.TX.docx().area(Area::FooterFirst);
    QVERIFY(!first || first->toPlainText().isEmpty());
}

void TestPrintForm::enduranceTestPages_data()
{
    // From 8 participants on, n/8 - 1 AD8 pages are followed by one AD page for n mod 8. For
    // example, 17 gives 17/8 - 1 = 1 AD8 page and then AD1, while 7 adds nothing.
    QTest::addColumn<int>("participants");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("7") << 7 << QStringList{};
    QTest::newRow("8") << 8 << QStringList{QStringLiteral("AD0")};
    QTest::newRow("12") << 12 << QStringList{QStringLiteral("AD4")};
    QTest::newRow("16") << 16 << QStringList{QStringLiteral("AD8"), QStringLiteral("AD0")};
    QTest::newRow("17") << 17 << QStringList{QStringLiteral("AD8"), QStringLiteral("AD1")};
    QTest::newRow("24") << 24 << QStringList{QStringLiteral("AD8"), QStringLiteral("AD8"), QStringLiteral("AD0")};
    QTest::newRow("25") << 25 << QStringList{QStringLiteral("AD8"), QStringLiteral("AD8"), QStringLiteral("AD1")};
}

void TestPrintForm::enduranceTestPages()
{
    QFETCH(int, participants);
    QFETCH(QStringList, extra);
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    // No evaluation pages, so only endurance pages follow the cover.
    pf.SetAddPages(0);
    pf.SetAddADPages(participants);
    QVERIFY(pf.SetFormular(QStringLiteral("Deckblatt")));
    QVERIFY(pf.FormularPreView(false, false, false, 0, QString()));
    QCOMPARE(pagesOf(pf), QStringList{QStringLiteral("DECKBLATT")} + extra);
    // The counters are used up: the next document gets no endurance pages.
    QVERIFY(pf.FormularPreView(false, false, false, 0, QString()));
    QCOMPARE(pagesOf(pf), QStringList{QStringLiteral("DECKBLATT")});
}

void TestPrintForm::versionFooterOnlyOnTheExactDistributionLine_data()
{
    // Only the exact distribution line gets the version; one blank less or extra text after it
    // leaves the footer untouched.
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("extended");
    QTest::newRow("exact") << kVerteilerZeile << true;
    QTest::newRow("one blank") << QStringLiteral("Verteiler: 1) QZ-HG 2) OG 3) LG-Ausbw. 4) LR") << false;
    QTest::newRow("more text") << kVerteilerZeile + QStringLiteral(" 5) HV") << false;
}

void TestPrintForm::versionFooterOnlyOnTheExactDistributionLine()
{
    QFETCH(QString, footer);
    QFETCH(bool, extended);
    {
        // Builds a template whose first-page footer holds the line; the block ends tx's life
        // before the form loads the file.
        DocumentControl tx;
        tx.setText(QStringLiteral("Bescheinigung"));
        tx.HeaderFooterSelect(DocumentControl::AreaFirstFooter);
        tx.setText(footer);
        tx.HeaderFooterSelect(DocumentControl::AreaMainText);
        QVERIFY(tx.Save(m_program + QStringLiteral("Formulare/Verteiler.docx")));
    }
    // The version is read from the shared settings, where this value stays for the later tests.
    m_settings->setValue(QString::fromLatin1(Settings::Version), QStringLiteral("2026.1.0.1"));
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Verteiler")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    pf.TX.HeaderFooterSelect(DocumentControl::AreaFirstFooter);
    const QString expected = extended ? footer + QString(100, QLatin1Char(' ')) + QStringLiteral("VELTO Version 2026.1.0.1") : footer;
    QCOMPARE(pf.TX.Text(), expected);
    pf.TX.HeaderFooterSelect(DocumentControl::AreaMainText);
    QCOMPARE(pf.TX.Text(), QStringLiteral("Bescheinigung"));
}

void TestPrintForm::writeLnAndRulesForTheListBuilders()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Liste")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    // The font set here applies to the lines WriteLn writes afterwards, as the Arial check below
    // shows.
    pf.TX.setFontName(QStringLiteral("Arial"));
    pf.TX.setSelStart(pf.TX.TextLength());
    pf.TX.setSelText(QStringLiteral("\r\n"));
    // WriteLn returns the position where its line begins: 6 here, the length of "LISTE\n". The two
    // numbers are the 1-based start and the length of the bold characters, so 1 and 4 make "Kat-"
    // bold and -1 means none; 8 is the point size.
    const int heading = pf.WriteLn(QStringLiteral("Kat-\tLos-\tName"), 1, 4, 8, true);
    QCOMPARE(heading, QStringLiteral("LISTE\n").size());
    QCOMPARE(pf.sLastTxt, QStringLiteral("Kat-\tLos-\tName"));
    // An empty 4-point line to carry the rule. It begins after the heading and its line break, 15
    // characters later.
    const int rule = pf.WriteLn(QString(), -1, -1, 4, false);
    QCOMPARE(rule, heading + QStringLiteral("Kat-\tLos-\tName\n").size());
    // WriteSepLn puts the rule on the line at rule and adds an empty 1-point line after it, so the
    // next WriteLn begins two characters later.
    pf.WriteSepLn(rule, 4, 8, false);
    const int next = pf.WriteLn(QStringLiteral("12\t3\tAron"), 4, 1, 8, true);
    QCOMPARE(pf.TX.Text(), QStringLiteral("LISTE\nKat-\tLos-\tName\n\n\n12\t3\tAron\n"));
    QCOMPARE(next, rule + 2);

    const QTextDocument* doc = pf.TX.document();
    // A cursor at pos + 1 reports the format of the character before it, the one at pos.
    auto charAt = [&](int pos) {
        QTextCursor c(const_cast<QTextDocument*>(doc));
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    QVERIFY(charAt(heading).fontWeight() >= QFont::Bold);      // "Kat-" bold
    QVERIFY(charAt(heading + 4).fontWeight() < QFont::Bold);   // the rest not
    QCOMPARE(charAt(heading).fontPointSize(), 8.0);
    QCOMPARE(charAt(heading).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    QVERIFY(charAt(next + 3).fontWeight() >= QFont::Bold);     // the 4th character, "3"
    QVERIFY(charAt(next + 2).fontWeight() < QFont::Bold);
    // The rule sits on the empty 4-point line, followed by an empty 1-point line.
    const QTextBlock ruleBlock = doc->findBlock(rule);
    QCOMPARE(ruleBlock.blockFormat().intProperty(FrameStyle), 8);
    QCOMPARE(ruleBlock.charFormat().fontPointSize(), 4.0);
    QCOMPARE(ruleBlock.next().charFormat().fontPointSize(), 1.0);
    QCOMPARE(ruleBlock.next().blockFormat().intProperty(FrameStyle), 0);
    QCOMPARE(doc->findBlock(heading).blockFormat().intProperty(FrameStyle), 0);
}

void TestPrintForm::pageBreakDecisionsReadTheLineOnThePage()
{
    TPrintForm pf(m_program);
    openList(pf);
    QCOMPARE(pf.TX.CurrentInputPosition().value(1), 2); // after the template's line
    for (int i = 0; i < 10; ++i)
        pf.WriteLn(QStringLiteral("Zeile %1").arg(i), -1, -1, 8, false);
    QCOMPARE(pf.TX.CurrentInputPosition(), (QList<int>{1, 12, 1}));
    pf.TX.setSelStart(pf.TX.TextLength());
    // A form feed at the end starts page 2, where line counting restarts at 1.
    pf.TX.setSelText(QStringLiteral("\f"));
    QCOMPARE(pf.TX.CurrentInputPosition().value(0), 2);
    QCOMPARE(pf.TX.CurrentInputPosition().value(1), 1);
    pf.WriteLn(QStringLiteral("neue Seite"), -1, -1, 8, false);
    QCOMPARE(pf.TX.CurrentInputPosition().value(1), 2);
    QCOMPARE(pf.TX.CurrentPages(), 2);

    // A builder that breaks at line 80 fills pages to that line and no further.
    int breaks = 0;
    for (int i = 0; i < 300; ++i) {
        if (breakPageAtLine(pf, 80))
            ++breaks;
        pf.WriteLn(QStringLiteral("Eintrag %1").arg(i), -1, -1, 8, false);
    }
    QCOMPARE(pf.TX.CurrentPages(), 2 + breaks);
    QVERIFY(breaks >= 3);
}

void TestPrintForm::longListIsLaidOutWhenReadAndKeepsItsRulesOnEveryPage()
{
    TPrintForm pf(m_program);
    openList(pf);
    // Lines written without a question about pages are laid out by the time anyone reads the
    // document.
    QCOMPARE(pf.TX.CurrentPages(), 1);
    // This count is read before any line is written; the next one is read after 150 lines with no
    // query in between.
    for (int i = 0; i < 150; ++i)
        pf.WriteLn(QStringLiteral("Zeile %1").arg(i), -1, -1, 8, false);
    const int pages = pf.TX.document()->pageCount();
    QVERIFY(pages > 1);
    QCOMPARE(pf.TX.CurrentPages(), pages);

    // Entries with a rule each, a page break at line 60: every page shows the rules of its
    // entries, the last pages of a long list as well as the first.
    QMap<int, int> entries;
    for (int i = 0; pf.TX.CurrentPages() < pages + 12; ++i) {
        breakPageAtLine(pf, 60);
        pf.WriteLn(QStringLiteral("Eintrag %1").arg(i), -1, -1, 8, false);
        const int rule = pf.WriteLn(QStringLiteral("\t"), -1, -1, 8, false);
        pf.WriteSepLn(rule, 8, 8, false);
        // Each entry is counted on the page where the input stands after its rule's lines.
        ++entries[pf.TX.CurrentInputPosition().value(0)];
    }
    // Page 1 holds only plain lines, so it shows no rule.
    QCOMPARE(rulesOnPage(pf.TX, 1), 0);
    // Checks two pages early in the list and the last two, each against the number of entries
    // counted on it.
    for (int page : {pages + 1, pages + 6, pf.TX.CurrentPages() - 1, pf.TX.CurrentPages()}) {
        QVERIFY(entries.value(page) > 0);
        QCOMPARE(rulesOnPage(pf.TX, page), entries.value(page));
    }
}

void TestPrintForm::rightPad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    // Pads with spaces up to the count and never cuts: "Rex" to 6 gives "Rex   ", a longer text
    // comes back whole, and an empty text gives only fill characters.
    QTest::newRow("padded") << QStringLiteral("Rex") << 6 << QStringLiteral("Rex   ");
    QTest::newRow("exact") << QStringLiteral("Bello") << 5 << QStringLiteral("Bello");
    QTest::newRow("longer") << QStringLiteral("Senta vom Berg") << 5 << QStringLiteral("Senta vom Berg");
    QTest::newRow("empty") << QString() << 2 << QStringLiteral("  ");
}

void TestPrintForm::rightPad()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, result);
    QCOMPARE(TPrintForm::RightPad(text, count), result);
    // With a fill character the padding has the same length and is made of that character: "Rex"
    // with '.' to 6 gives "Rex...".
    QCOMPARE(TPrintForm::RightPad(text, count, QLatin1Char('.')), text + QString(result.size() - text.size(), QLatin1Char('.')));
}

void TestPrintForm::markedDocsGiveOneCopyPerRegistration()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    Rows rows(pf, {QStringLiteral("Aron"), QStringLiteral("Bella"), QStringLiteral("Cäsar")});
    // The form takes the registrations from rows. The test fills the first row itself before the
    // preview.
    pf.markedDocs = &rows;
    QVERIFY(rows.fillRow(0));
    // With this call each registration gives one page, the Blatt template filled with that row's
    // values: three pages for three names.
    QVERIFY(pf.FormularPreView(false, false, true, 0, QString()));
    // The first sheet's owner marker stays: no later registration's owner lands on it.
    QCOMPARE(pagesOf(pf), (QStringList{QStringLiteral("Name Aron Eigentümer &2&"), QStringLiteral("Name Bella Eigentümer E1"),
                                       QStringLiteral("Name Cäsar Eigentümer E2")}));
    QCOMPARE(pf.TX.CurrentPages(), 3);

    // Endurance-test levels have their own list: one copy with the variables as set.
    rows.level = QStringLiteral("AD");
    // With the AD level only one page results, holding the first row's values as set.
    QVERIFY(rows.fillRow(0));
    QVERIFY(pf.FormularPreView(false, false, true, 0, QString()));
    QCOMPARE(pagesOf(pf), QStringList{QStringLiteral("Name Aron Eigentümer &2&")});
}

void TestPrintForm::listBuildersAndPreviewHooks()
{
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    int previewType = -5;
    int shown = 0;
    bool onlyPrint = false;
    // Both hooks record into locals: the preview type set, and each call to show the preview with
    // its print flag.
    pf.setPreviewType = [&](int t) { previewType = t; };
    pf.showPreview = [&](TPrintForm&, bool print) {
        ++shown;
        onlyPrint = print;
    };
    bool cancel = false;
    // The builder registered for kind 12 writes its line and reports whether to go on; setting
    // cancel makes it return false.
    TPrintForm::registerListBuilder(12, [&](TPrintForm& f) {
        f.WriteLn(QStringLiteral("Teilnehmer"), -1, -1, 8, false);
        return !cancel;
    });
    QVERIFY(TPrintForm::hasListBuilder(12));
    QVERIFY(pf.SetFormular(QStringLiteral("Liste")));
    // For kind 12 the template is loaded, the builder writes straight after its text with no line
    // break between, preview type 1 is set, and the preview is shown once with the print flag
    // false.
    QVERIFY(pf.FormularPreView(false, true, false, 12, QString()));
    QCOMPARE(previewType, 1);
    QCOMPARE(shown, 1);
    QVERIFY(!onlyPrint);
    QCOMPARE(pf.TX.Text(), QStringLiteral("LISTETeilnehmer\n"));
    cancel = true;
    // When the builder returns false, FormularPreView returns false and the preview is not shown
    // again.
    QVERIFY(!pf.FormularPreView(false, true, true, 12, QString()));
    QCOMPARE(shown, 1);
    // Kinds without a builder still show the template; trial kinds set the trial type.
    QVERIFY(pf.FormularPreView(false, true, true, 3, QString()));
    QCOMPARE(previewType, 0);
    QCOMPARE(shown, 2);
    QVERIFY(onlyPrint);
}

void TestPrintForm::refusedAndPartlyShownTemplatesSayWhy()
{
    // Wraps a paragraph in twelve single-cell tables, one inside the other, each followed by an
    // empty paragraph. That is deeper than the eight levels the refusal message names.
    QString deep = DocxFixture::para(QStringLiteral("innen"));
    for (int i = 0; i < 12; ++i)
        deep = QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>") + deep + QStringLiteral("</w:tc></w:tr></w:tbl><w:p/>");
    DocxFixture::write(m_program + QStringLiteral("Formulare/Tief.docx"), deep);
    const QString box = QStringLiteral(
        "<w:p><w:r><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" style=\"width:100pt;height:50pt\"><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>&amp;1&amp;</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>");
    DocxFixture::write(m_program + QStringLiteral("Formulare/Kasten.docx"), box);

    TPrintForm pf(m_program);
    // SetFormular accepts the name; FormularPreView then fails, with one message captioned
    // "Achtung" that names the file and the reason.
    QVERIFY(pf.SetFormular(QStringLiteral("Tief")));
    QVERIFY(!pf.FormularPreView(true, false, false, 0, QString()));
    QCOMPARE(m_prompter.log().size(), 1);
    QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung"));
    QVERIFY(m_prompter.log().first().text.contains(QStringLiteral("Tief.docx kann nicht geladen werden")));
    QVERIFY(m_prompter.log().first().text.contains(QStringLiteral("Tabellen in mehr als 8 Ebenen")));

    // A template with a text box is filled, and says once per run what it does not show as
    // Word does.
    m_prompter.clear();
    // With the log cleared, the text-box template is loaded and filled twice. The marker inside
    // the box is filled each time, yet only one note appears, captioned "Hinweis", its last line
    // naming the text box.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(pf.SetFormular(QStringLiteral("Kasten")));
        QVERIFY(pf.SetFormularVar(1, QStringLiteral("1"), QStringLiteral("Aron")));
        QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
        QVERIFY(pf.TX.Text().contains(QStringLiteral("Aron")));
    }
    QCOMPARE(m_prompter.log().size(), 1);
    QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Hinweis"));
    QVERIFY(m_prompter.log().first().text.endsWith(QStringLiteral("\n- Textfeld als Absatz gesetzt")));
}

// A club's footer carries markers as well: they print filled, not as they stand, and count as
// placed; the main text keeps the first place of each marker.
void TestPrintForm::markersInFootersAreFilled()
{
    // The footer part holds two markers, one of them also in the main text. The section refers to
    // it as the default footer through rIdF2, with an A4 page size in twips.
    const QByteArray footer = "<?xml version=\"1.0\"?><w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:p><w:r><w:t>&amp;Verein&amp; \u2013 &amp;3&amp;</w:t></w:r></w:p></w:ftr>";
    DocxFixture::write(m_program + QStringLiteral("Formulare/Fuss.docx"),
                       DocxFixture::para(QStringLiteral("Hund &3&"))
                           + QStringLiteral("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdF2\"/><w:pgSz w:w=\"11906\" w:h=\"16837\"/></w:sectPr>"),
                       {}, {{QStringLiteral("word/footer2.xml"), footer}});
    TPrintForm pf(m_program);
    pf.setSettings(m_settings.get());
    QVERIFY(pf.SetFormular(QStringLiteral("Fuss")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("Verein"), QStringLiteral("OG Lindenhof")));
    QVERIFY(pf.SetFormularVar(1, QStringLiteral("3"), QStringLiteral("Aron")));
    QVERIFY(pf.FormularPreView(true, false, false, 0, QString()));
    QCOMPARE(pf.TX.Text(), QStringLiteral("Hund Aron"));
    // Both the default and the first-page footer areas show the filled text.
    for (const Area a : {Area::FooterDefault, Area::FooterFirst})
        QCOMPARE(pf.TX.docx().area(a)->toPlainText(), QStringLiteral("OG Lindenhof \u2013 Aron"));
    // Verein occurs only in the footer, yet it counts as placed.
    QCOMPARE(pf.arr[1].bSet, quint8(1));
    // After filling, the main text is the selected area again.
    QCOMPARE(pf.TX.HeaderFooter(), int(DocumentControl::AreaMainText));
}

QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
