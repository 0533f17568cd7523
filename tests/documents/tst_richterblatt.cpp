/*
 * Integration tests of the judge-sheet, certificate and show documents against a copy of a test
 * database filled with demo trials and shows. initTestCase brings in a recording prompter, opens
 * the database copy, generates and commits the demo data and registers all documents. Each test
 * then builds a document, through the registry or through the judge-sheet dialog, into a
 * TPrintForm. It inspects either the form's variable table (arr[1..iIndx]) or the text of the
 * filled document. Tests that change rows end with rollback so later tests again see the committed
 * demo data.
 */
#include "builder/DemoShows.h"
#include "builder/DemoTrials.h"
#include "data/BoundSql.h"
#include "documents/DocumentRegistry.h"
#include "documents/RichterBlatt.h"
#include "documents/lists/AllDocuments.h"
#include "documents/lists/RichterBlatt.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Program base with a trailing slash, given to each TPrintForm; the LibreOffice test shows
// templates are looked up in a Formulare folder below such a base.
const QString kProgram = QStringLiteral(VELTO_PROGRAM_DIR "/");

// The variables the fill set, by marker.
QHash<QString, QString> varsOf(const TPrintForm& form)
{
    // The table is 1-based and includes index iIndx; if a marker appears twice, insert keeps the
    // later value.
    QHash<QString, QString> vars;
    for (int i = 1; i <= form.iIndx; ++i)
        vars.insert(form.arr[i].sVar, form.arr[i].sWert);
    return vars;
}
}

// The per-registration documents on the demo club's season: every template of the judge-sheet
// dialog takes exactly the variables the fill sets, and the documents come out per registration.
class TestRichterBlatt : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_copy;
    // db() hands out this form's db1() connection, which every query, fill and build in these
    // tests uses.
    std::unique_ptr<TdbForm> m_db;
    // Collects the message texts shown during the tests (the dialog test reads them); m_scope ties
    // it in for the life of the test object.
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;

    DbConnection& db() { return m_db->db1(); }
    // Runs a bound query and gathers column 0 as ints; callers use value(0), which gives 0 when no
    // row matched, and then reject 0 with a > 0 check.
    QList<int> keys(const QString& sql, const QVariantList& values)
    {
        QList<int> out;
        QSqlQuery q = execBound(db(), sql, values);
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // The name must be registered. The request is pointed at the test connection and the preview
    // hook is replaced, so no window opens and the test learns whether a preview happened.
    QString build(const QString& name, DocumentRequest request, TPrintForm& form)
    {
        request.db = &db();
        bool shown = false;
        form.showPreview = [&shown](TPrintForm&, bool) { shown = true; };
        const QString refused = DocumentRegistry::instance().find(name)->build(form, request);
        // An empty result means built and shown. A refusal text is passed on unchanged. If nothing
        // was refused but no preview happened, the result is "nicht gezeigt", so a QCOMPARE
        // against an empty string fails.
        return refused.isEmpty() && !shown ? QStringLiteral("nicht gezeigt") : refused;
    }

    // The demo trial's registrations of a level, chosen together as in the registration list
    // (the first `count` of them by catalog number).
    DocumentRequest demoRegistrations(const QString& level, int count = 100)
    {
        DocumentRequest r;
        r.trialId = 2;
        r.level = level;
        // first (?) limits the rows to count; the default of 100 takes every registration of the
        // level in catalog order.
        r.registrations = keys(QStringLiteral("select first (?) meid from MELDERG where veranid = 2 and prstufe = ? order by katnr"), {count, level});
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The prompter goes in before the database is opened, so messages during setup reach it
        // too.
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        GenerateDemoTrials(db());
        GenerateDemoShows(db(), QDate(2026, 12, 1));
        // Committing makes the demo data the state that the later rollback calls return to.
        db().commit();
        // Without this, build()'s find(name) would find no document.
        RegisterAllDocuments();
    }

    // One pass over the whole table: the template exists, loads, and after the fill no marker
    // is left and every variable with a value found its place.
    void everyTemplateTakesItsVariables()
    {
        // One IGP1 trial registration and one show registration serve every template; the family
        // decides which one is read.
        const int trialReg = keys(QStringLiteral("select first 1 meid from MELDERG where veranid = 2 and prstufe = 'IGP1' order by katnr"), {}).value(0);
        const int showReg = keys(QStringLiteral("select first 1 smid from SCHAUMELD where veranid = 2 order by katnr"), {}).value(0);
        QVERIFY(trialReg > 0 && showReg > 0);
        // Matches a marker such as "&15&" or "&3a&"; any match left in the text after the fill is
        // a marker that was never filled.
        const QRegularExpression marker(QStringLiteral("&[0-9]+[ab]?&"));
        QStringList faults;
        for (const RbTemplate& t : AllRichterBlattTemplates()) {
            TPrintForm form(kProgram);
            TRichterBlattFill fill(db(), form);
            // These families are filled from a show registration of class GHK-Rüden; all others
            // from the trial registration at level IGP1.
            const bool show = t.family == RbFamily::ShowForm || t.family == RbFamily::EvaluationCard || t.family == RbFamily::CoatType
                           || t.family == RbFamily::YouthHandler || t.family == RbFamily::Appendix;
            fill.bSchauMeldeSchein = show;
            fill.iVeranst = 2;
            fill.sLevel = show ? QStringLiteral("GHK-Rüden") : QStringLiteral("IGP1");
            fill.sRichter = QStringLiteral("Renate Hofmann");
            // Faults are collected and the loop continues, so one run lists every broken template
            // instead of stopping at the first.
            if (!fill.GetActRec(show ? showReg : trialReg) || !fill.FillTemplate(t)) {
                faults << t.name + QStringLiteral(": nicht gefüllt");
                continue;
            }
            if (!form.TX.Load(form.sDocFile, 0, DocumentControl::FormatWord, false)) {
                faults << t.name + QStringLiteral(": lädt nicht");
                continue;
            }
            // After this call bSet marks each variable whose value was put into the document.
            form.SetFormularFields();
            // A value the fill sets under two markers (the breed of a BH sheet) needs one place.
            QSet<QString> placed;
            for (int i = 1; i <= form.iIndx; ++i)
                if (form.arr[i].bSet)
                    placed.insert(form.arr[i].sWert);
            // A non-empty value without a place is a fault only if no other variable with the same
            // value was placed; empty values may lack a place.
            for (int i = 1; i <= form.iIndx; ++i)
                if (!form.arr[i].bSet && !form.arr[i].sWert.isEmpty() && !placed.contains(form.arr[i].sWert))
                    faults << t.name + QStringLiteral(": ohne Platz für ") + form.arr[i].sVar;
            // Only the first leftover marker of each template is reported.
            const QRegularExpressionMatch left = marker.match(form.TX.Text());
            if (left.hasMatch())
                faults << t.name + QStringLiteral(": bleibt stehen ") + left.captured();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A club edits a template and saves it from another word processor: the markers still fill.
    void templateSavedByLibreOffice()
    {
        // A temporary program base whose Formulare folder holds the fixture under the IGP1
        // template's file name, so the form loads the edited file instead of the shipped one.
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("Formulare"))));
        QVERIFY(QFile::copy(QStringLiteral(VELTO_FIXTURES "/Richterblatt_IGP1_LibreOffice.docx"),
                            program.filePath(QStringLiteral("Formulare/Richterblatt_IGP1.docx"))));
        TPrintForm form(program.path() + QLatin1Char('/'));
        TRichterBlattFill fill(db(), form);
        fill.iVeranst = 2;
        fill.sLevel = QStringLiteral("IGP1");
        fill.sRichter = QStringLiteral("Renate Hofmann");
        QVERIFY(fill.GetActRec(keys(QStringLiteral("select first 1 meid from MELDERG where veranid = 2 and prstufe = 'IGP1'"), {}).value(0)));
        QVERIFY(fill.FillTemplate({QStringLiteral("Richterblatt_IGP1"), RbFamily::Working, 1}));
        QVERIFY(form.TX.Load(form.sDocFile, 0, DocumentControl::FormatWord, false));
        form.SetFormularFields();
        // Every variable that carries a value must have found its place in the edited file.
        for (int i = 1; i <= form.iIndx; ++i)
            QVERIFY2(form.arr[i].bSet || form.arr[i].sWert.isEmpty(), qPrintable(form.arr[i].sVar));
        QVERIFY(form.TX.Text().contains(QStringLiteral("Renate Hofmann")));
        // Stricter than the marker pattern: no '&' may remain anywhere.
        QVERIFY(!form.TX.Text().contains(QLatin1Char('&')));
    }

    void judgeTemplateChoice_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("warning");
        // The two dates fall on either side of 2012, which several rows depend on.
        const QDate old(2011, 6, 1), now(2026, 6, 1);
        QTest::newRow("IPO2 before 2012, komplett") << "IPO2" << old << 1 << "RichterBlatt_SchH3" << "";
        QTest::newRow("SchH3 new style, section A") << "SchH3" << now << 2 << "RichterBlatt_IPO_A_1-3" << "";
        QTest::newRow("IGP2 Ablage") << "IGP2" << now << 5 << "RichterBlatt_IGP_B_Beiblatt" << "";
        // With the old date, choice 5 yields no template and no warning.
        QTest::newRow("old SchH3 has no Ablage") << "SchH3" << old << 5 << "" << "";
        QTest::newRow("rescue variant") << "RH1 F" << now << 1 << "Richterblatt_RH1_F" << "";
        // A BgH3 level with no variant yields no template and a warning instead.
        QTest::newRow("BgH3 without variant") << "BgH3" << now << 1 << "" << "Es wurde keine Variante ausgewählt!";
        QTest::newRow("BgH3 variant 4") << "BgH3 Variante 4" << now << 1 << "Richterblatt_BgH3V4" << "";
        // A form changed after the event date is refused with a warning, not with an empty result.
        QTest::newRow("FH before 2012") << "FH1" << old << 1 << ""
                                        << "Das gewünschte Formular wurde nach dem Veranstaltungszeitpunkt geändert und kann nicht mehr erstellt werden.";
        // An unknown level gives empty template and empty warning alike.
        QTest::newRow("unknown level") << "XYZ" << now << 1 << "" << "";
    }
    void judgeTemplateChoice()
    {
        QFETCH(QString, level);
        QFETCH(QDate, start);
        QFETCH(int, choice);
        QFETCH(QString, tmpl);
        QFETCH(QString, warning);
        RbFamily family;
        int kind = 0;
        QString got;
        // JudgeTemplate returns the template name and writes any warning to got; the family and
        // kind it also writes are not checked here.
        QCOMPARE(TRichterBlattFill::JudgeTemplate(level, start, choice, &family, &kind, &got), tmpl);
        QCOMPARE(got, warning);
    }

    // Three selected IGP1 registrations: one document, three copies, each with its own dog.
    void judgeSheetsForThreeRegistrations()
    {
        DocumentRequest r = demoRegistrations(QStringLiteral("IGP1"));
        // The demo trial holds exactly three IGP1 registrations.
        QCOMPARE(r.registrations.size(), 3);
        TPrintForm form(kProgram);
        QCOMPARE(build(QStringLiteral("Richterblatt"), r, form), QString());
        const QString text = form.TX.Text();
        // The heading occurs once per sheet, so three occurrences mean one sheet per registration
        // inside one document.
        QCOMPARE(text.count(QStringLiteral("Richterblatt IGP 1")), 3);
        QSqlQuery q = execBound(db(), QStringLiteral("select h.name from MELDERG m join HUND h on h.lfnr = m.hundid where m.veranid = 2 and m.prstufe = 'IGP1'"), {});
        while (q.next())
            QVERIFY2(text.contains(q.value(0).toString().trimmed()), qPrintable(q.value(0).toString()));
        QVERIFY(!text.contains(QLatin1Char('&')));

        // A registration of another level is refused, not silently printed.
        r.registrations = {r.registrations.first(), keys(QStringLiteral("select first 1 meid from MELDERG where prstufe = 'BH'"), {}).value(0)};
        TPrintForm other(kProgram);
        QVERIFY(build(QStringLiteral("Richterblatt"), r, other).startsWith(QStringLiteral("Die Meldung")));
    }

    // The BH sheet names the dog's breed, read from the register, among the dog's data; its
    // part B holds only what the judge marks. A working sheet has the TSB field the certificate
    // asks for.
    void judgeSheetFieldsWhereTheJudgeLooks()
    {
        const DocumentRequest r = demoRegistrations(QStringLiteral("BH"), 1);
        // Reads the dog's breed abbreviation and its register name; the left join yields a null
        // name when RASSE has no row for the abbreviation.
        QSqlQuery q = execBound(db(), QStringLiteral("select h.RASS, r.BEZ from MELDERG m join HUND h on h.LFNR = m.HUNDID left join RASSE r on r.ABK = h.RASS where m.MEID = ?"), {r.registrations.value(0)});
        QVERIFY(q.next());
        TPrintForm bh(kProgram);
        QCOMPARE(build(QStringLiteral("Richterblatt"), r, bh), QString());
        const QString breed = varsOf(bh).value(QStringLiteral("&15&"));
        // Either form of the breed is accepted, as long as &15& is not empty.
        QVERIFY2(!breed.isEmpty() && (breed == q.value(0).toString().trimmed() || breed == q.value(1).toString().trimmed()), qPrintable(breed));
        const QString text = bh.TX.Text();
        const qsizetype partB = text.indexOf(QStringLiteral("Teil B"));
        QVERIFY(partB > 0);
        // The breed's first occurrence must lie before "Teil B".
        QVERIFY2(text.indexOf(breed) >= 0 && text.indexOf(breed) < partB, qPrintable(text.left(partB)));
        QVERIFY2(!text.mid(partB).contains(QStringLiteral("Rasse")), qPrintable(text.mid(partB)));

        TPrintForm igp(kProgram);
        QCOMPARE(build(QStringLiteral("Richterblatt"), demoRegistrations(QStringLiteral("IGP1")), igp), QString());
        // One TSB field per sheet, for three sheets.
        QCOMPARE(igp.TX.Text().count(QStringLiteral("TSB")), 3);
    }

    void certificateOfFailedBh()
    {
        const DocumentRequest r = demoRegistrations(QStringLiteral("BH"), 1);
        // Gives the BH registration bestand 1, note 'M' and 30 points. The certificate is then
        // expected to carry 30 under &11&, a dash under &14& and BH under &9&, with [4 set TRUE
        // and [3 FALSE.
        execBound(db(), QStringLiteral("update MELDERG set bestand = 1, notetot = 'M', pkta = 30, pkttot = 30 where meid = ?"), {r.registrations.value(0)});
        TPrintForm form(kProgram);
        QCOMPARE(build(QStringLiteral("Pruefungsbescheinigung"), r, form), QString());
        const QHash<QString, QString> vars = varsOf(form);
        QCOMPARE(vars.value(QStringLiteral("[3")), QStringLiteral("FALSE"));
        QCOMPARE(vars.value(QStringLiteral("[4")), QStringLiteral("TRUE"));
        QCOMPARE(vars.value(QStringLiteral("&11&")), QStringLiteral("30"));
        QCOMPARE(vars.value(QStringLiteral("&14&")), QStringLiteral("-"));
        QCOMPARE(vars.value(QStringLiteral("&9&")), QStringLiteral("BH"));
        // Undoes the update so later tests see the demo registration unchanged.
        db().rollback();
    }

    // Several dogs' certificates: every dog's page carries the distribution line with the
    // program version, not only the first.
    void certificateFooterOnEveryDogsPage()
    {
        const DocumentRequest r = demoRegistrations(QStringLiteral("IGP1"));
        QCOMPARE(r.registrations.size(), 3);
        TPrintForm form(kProgram);
        QCOMPARE(build(QStringLiteral("Pruefungsbescheinigung"), r, form), QString());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
        QVERIFY(form.TX.exportPdf(pdf));
        // Three pages, one per dog, before each page is checked on its own.
        QCOMPARE(form.TX.CurrentPages(), 3);
        for (int page = 1; page <= 3; ++page) {
            QProcess p;
            // Writes the text of exactly one page (-f and -l the same) to standard output ("-").
            p.start(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                    QStringLiteral("-") });
            // Without the tool the test is skipped rather than failed.
            if (!p.waitForStarted())
                QSKIP("pdftotext is not installed");
            QVERIFY(p.waitForFinished());
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("Verteiler:")) && text.contains(QStringLiteral("VELTO Version")),
                qPrintable(QStringLiteral("Seite %1:\n").arg(page) + text));
        }
    }

    // The coat-type certificate and both appendix applications name the class judge the show
    // gave the registration's class.
    void showCertificatesNameTheClassJudge_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("marker");
        QTest::newRow("coat type") << "Haarartbescheinigung"
                                   << "&22&";
        QTest::newRow("appendix for breeding") << "Anhangregister-Zucht"
                                               << "&23&";
        QTest::newRow("appendix not for breeding") << "Anhangregister-kein-Zucht"
                                                   << "&23&";
    }
    void showCertificatesNameTheClassJudge()
    {
        QFETCH(QString, document);
        QFETCH(QString, marker);
        // The class judge's first and last name, each trimmed and joined by one space; the marker
        // must hold exactly this string.
        QSqlQuery q = execBound(db(),
            QStringLiteral(
                "select trim(a.vnam) || ' ' || trim(a.nnam) from SCHAUKLASSE k join ADR a on a.adnr = k.richterid"
                " where k.veranid = 2 and k.vplaustext = 'GHK-Rüden'"),
            {});
        QVERIFY(q.next());
        const QString judge = q.value(0).toString().trimmed();
        QVERIFY(!judge.isEmpty());
        DocumentRequest r;
        r.showId = 2;
        r.klasse = QStringLiteral("GHK-Rüden");
        TPrintForm form(kProgram);
        QCOMPARE(build(document, r, form), QString());
        QCOMPARE(varsOf(form).value(marker), judge);
    }

    void showRegistrationForm()
    {
        DocumentRequest r;
        r.showId = 2;
        r.klasse = QStringLiteral("GHK-Rüden");
        TPrintForm form(kProgram);
        QCOMPARE(build(QStringLiteral("Meldeschein-Schau"), r, form), QString());
        const QString text = form.TX.Text();
        // The form heading is expected four times for this class of the demo show.
        QCOMPARE(text.count(QStringLiteral("Meldeschein – Zuchtschau")), 4);
        const QString showName = scalarBound(db(), QStringLiteral("select veranbez from SCHAU where veranstid = 2"), {}).toString().trimmed();
        QVERIFY(!showName.isEmpty());
        QVERIFY(text.contains(showName));
        QVERIFY(!text.contains(QLatin1Char('&')));

        // The appendix application ticks the sex by the class and names the class judge.
        TPrintForm anhang(kProgram);
        QCOMPARE(build(QStringLiteral("Anhangregister-Zucht"), r, anhang), QString());
        const QHash<QString, QString> vars = varsOf(anhang);
        // For GHK-Rüden, [E is ticked and [F cleared, while [D is not set at all rather than set
        // FALSE.
        QCOMPARE(vars.value(QStringLiteral("[E")), QStringLiteral("TRUE"));
        QCOMPARE(vars.value(QStringLiteral("[F")), QStringLiteral("FALSE"));
        QVERIFY(!vars.contains(QStringLiteral("[D")));
    }

    // The dialog: three rows selected, the section dialog asked once, one document of three
    // section-B sheets.
    void dialogPrintsSelectedRowsWithOneSectionChoice()
    {
        TPrintForm form(kProgram);
        int shown = 0;
        // Counting previews proves that all selected rows go into a single document.
        form.showPreview = [&shown](TPrintForm&, bool) { ++shown; };
        TRichterBlattFrm dlg(db(), form);
        dlg.fill().bRichterBlatt = true;
        int asked = 0;
        // Answers 3 only when the third offered item is IGP1 section B, otherwise 0; the counter
        // proves the question is asked once for all rows.
        dlg.askSection = [&asked](const RbSectionQuestion& q) {
            ++asked;
            return q.items.value(2) == QStringLiteral("IGP1 - Abteilung B") ? 3 : 0;
        };
        // The IGP1 registration with the highest catalog number; Open is expected to select its
        // level in the combo box.
        const int current = keys(QStringLiteral("select first 1 meid from MELDERG where veranid = 2 and prstufe = 'IGP1' order by katnr desc"), {}).value(0);
        QVERIFY(dlg.Open(2, current));
        QCOMPARE(dlg.MeldPrStCB->currentText(), QStringLiteral("IGP1"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Richterblatt"));
        QVERIFY(dlg.RichterRG->isVisibleTo(&dlg));
        QCOMPARE(dlg.MGrid->rowCount(), 3);
        dlg.MGrid->selectAll();
        QVERIFY(dlg.PreviewOrPrint(true));
        QCOMPARE(asked, 1);
        QCOMPARE(shown, 1);
        QCOMPARE(dlg.iAnzRichtBlTeiln, 3);
        // Choice 3 leads to the section B template, and its heading appears on each of the three
        // sheets.
        QCOMPARE(dlg.fill().sActDoc, QStringLiteral("RichterBlatt_IGP_B_1"));
        QCOMPARE(form.TX.Text().count(QStringLiteral("Abteilung B – Unterordnung")), 3);
        QVERIFY(dlg.MGrid->selectionModel()->selectedRows().isEmpty()); // "Drucken" clears it

        // A level without a template: the error box, nothing shown.
        m_prompter.clear();
        TRichterBlattFrm forms(db(), form);
        forms.fill().bRichterBlatt = true;
        QVERIFY(forms.Open(2, 0));
        // The demo data has no XYZ level, so it is added to the combo box by hand.
        forms.MeldPrStCB->addItem(QStringLiteral("XYZ"));
        forms.MeldPrStCB->setCurrentText(QStringLiteral("XYZ"));
        // With no template for the level, the dialog returns false and shows the error text
        // through the prompter.
        QVERIFY(!forms.PreviewOrPrint(false));
        QCOMPARE(m_prompter.texts().value(0), QStringLiteral("Formular für die Prüfungsstufe - XYZ - nicht vorhanden!"));
    }

    void noJudgeNoSheet()
    {
        // Clears all four judge columns of trial 2, so the judge sheet must be refused with the
        // warning; the rollback afterwards restores them.
        execBound(db(), QStringLiteral("update VERANST set richtera = 0, richterb = 0, richterc = 0, richterzus = 0 where veranstid = 2"), {});
        DocumentRequest r;
        r.trialId = 2;
        r.level = QStringLiteral("IGP1");
        TPrintForm form(kProgram);
        QCOMPARE(build(QStringLiteral("Richterblatt"), r, form), QStringLiteral("Achtung - es wurden noch keine Richter festgelegt"));
        db().rollback();
    }
};

// QTEST_MAIN rather than the GUI-less macro, because the dialog test creates widgets.
QTEST_MAIN(TestRichterBlatt)
#include "tst_richterblatt.moc"
