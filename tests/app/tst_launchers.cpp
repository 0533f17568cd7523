// The document panels as a user meets them: every button of the three panels either builds its
// document on the demo season or says what is missing; the export buttons follow the document;
// PDF files come out one at a time and as a whole set.
#include "app/MainForm.h"
#include "data/ProgramState.h"
#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "documents/RichterBlatt.h"
#include "documents/launchers/ListLaunchers.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/EventArea.h"
#include "platform/widgets/FileDialogs.h"
#include "support/ClubSeason.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"
#include "trials/PruefForm.h"
#include "trials/RHRichtForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The trial or show area reduced to what the checks ask: which event is selected.
class FakeArea : public EventArea {
public:
    // The label is made without a parent; the fake's own destructor leaves it alone.
    FakeArea() : m_widget(new QLabel) {}
    // The main window takes the widget into its work space and deletes it.
    ~FakeArea() override = default;
    QWidget* widget() override { return m_widget; }
    bool CheckLeave(bool) override { return true; }
    void SetActivePage(int) override {}
    // An id of 0 means no event is selected, so each test selects an event by writing one of the
    // ids found in initTestCase into id.
    bool HasSelectedEvent() const override { return id != 0; }
    bool HasRegistrations() const override { return registrations; }
    int ActiveEventId() const override { return id; }
    // The documents window puts this fixed place into its panel title, which
    // documentsWindowsHoldAFreshPanel checks as "Veranstaltung : Lindenfeld".
    QString EventPlace() const override { return QStringLiteral("Lindenfeld"); }
    // Public so each test can set the selected event and whether it has registrations right before
    // it clicks.
    int id = 0;
    bool registrations = false;

private:
    QLabel* m_widget;
};

} // namespace

// One database copy, one main window and one pair of fake areas serve every test, because they are
// built in initTestCase and not per test. State therefore carries from test to test, so each test
// first sets the id and registrations fields it relies on.
class TestLaunchers : public QObject {
    Q_OBJECT
private:
    // The copy of the test database; it is reset last so that the form and the main window never
    // outlive the data under them.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    std::unique_ptr<Settings> m_settings;
    RecordingPrompter m_prompter;
    // While this scope object lives, prompts go to m_prompter instead of real message boxes, so
    // messages can be read from its log.
    std::unique_ptr<ScopedPrompter> m_scope;
    std::unique_ptr<TMainForm> m_main;
    // These are declared after m_main and so would be destroyed before it; cleanupTestCase resets
    // m_main first so the window never points at destroyed areas.
    FakeArea m_trial, m_show;
    // Ids of the trial and show events with the most registrations, found in initTestCase.
    int m_trialId = 0, m_showId = 0;
    QStringList m_shown;   // documents that reached the preview
    QString m_shownText;   // the text of the last of them
    QStringList m_dialogs; // modal dialogs the panels opened

    // What one click gave: "preview", "dialog <objectName>", or the last message.
    QString outcome(int shownBefore, int dialogsBefore, int messagesBefore) const
    {
        // A preview wins over a dialog, and a dialog over a message. A button that first opens an
        // option dialog and then builds its document therefore counts as "preview". The option
        // dialog is accepted by runDialog and still added to m_dialogs.
        if (m_shown.size() > shownBefore)
            return QStringLiteral("preview");
        // Only the judge-sheet dialog counts as "dialog", and only when it was the last one
        // opened. runDialog rejects it, so no preview follows. The result is plain "dialog" with
        // no object name.
        if (m_dialogs.size() > dialogsBefore && m_dialogs.last() == QLatin1String("TRichterBlattFrm"))
            return QStringLiteral("dialog");
        // Only the newest message is reported, prefixed with "message: ", so the expected texts in
        // everyButton_data carry the same prefix.
        if (m_prompter.log().size() > messagesBefore)
            return QStringLiteral("message: ") + m_prompter.log().last().text;
        return QStringLiteral("nothing");
    }

    TListPanel* panel(ListScope scope) const
    {
        // The forms area must already have been opened, which initTestCase does, or frame holds no
        // TfrListen.
        auto* frame = qobject_cast<TfrListen*>(m_main->frame(TMainForm::AreaFormulare));
        // Any scope other than Trial or Show falls through to the general panel.
        return scope == ListScope::Trial ? static_cast<TListPanel*>(frame->pruef)
               : scope == ListScope::Show ? static_cast<TListPanel*>(frame->schau)
                                          : static_cast<TListPanel*>(frame->allg);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Each run gets its own copy of the database, and the demo club season is added to it
        // before any event id is looked up.
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        AddClubSeason(m_db->db1());
        m_settings = std::make_unique<Settings>();
        // Installed before the main window exists, so even messages raised while it is built are
        // logged.
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        programState().dataDir = m_copy->dataDir();
        programState().programDir = QStringLiteral(VELTO_PROGRAM_DIR "/");
        // Firebird "first 1" after grouping by event and ordering by count picks the trial with
        // the most registrations.
        m_trialId = m_db->scalar(QStringLiteral("select first 1 VERANID from MELDERG group by VERANID order by count(*) desc")).toInt();
        m_showId = m_db->scalar(QStringLiteral("select first 1 VERANID from SCHAUMELD group by VERANID order by count(*) desc")).toInt();
        // Without registered trial and show events, the "with event" rows could not build their
        // documents.
        QVERIFY(m_trialId > 0 && m_showId > 0);

        // The false argument opens the full database, not the reduced one that hides the show
        // area.
        m_main = std::make_unique<TMainForm>(*m_settings, false);
        m_main->setPruefArea(&m_trial);
        m_main->setSchauArea(&m_show);
        ListHost& host = m_main->listHost();
        // The preview is not shown. Only the document file name and text are kept, for outcome and
        // blankFormsCarryNoMarker.
        host.form->showPreview = [this](TPrintForm& f, bool) {
            m_shown << f.sDocFile;
            m_shownText = f.TX.Text();
        };
        // Option dialogs answer OK; the judge-sheet dialog is only noted.
        host.runDialog = [this](QDialog& d) {
            // The class name is recorded before the dialog is answered, so outcome can tell the
            // judge-sheet dialog from option dialogs.
            m_dialogs << QString::fromLatin1(d.metaObject()->className());
            if (qobject_cast<TRichterBlattFrm*>(&d))
                return int(QDialog::Rejected);
            d.accept();
            return int(QDialog::Accepted);
        };
        // Opens the forms area once so that its frame and panels exist for every test.
        m_main->ListenBtnClick();
        QVERIFY(qobject_cast<TfrListen*>(m_main->frame(TMainForm::AreaFormulare)));
    }

    void cleanupTestCase()
    {
        // Reset in the reverse order of creation: the window before the prompter scope, and the
        // database form before the database copy.
        m_main.reset();
        m_scope.reset();
        m_settings.reset();
        m_db.reset();
        m_copy.reset();
    }

    // Each table row below becomes two test rows, one with events selected and one without.
    void everyButton_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("withEvent");
        QTest::addColumn<QString>("expected");
        const QString noTrial = QStringLiteral("message: Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen");
        const QString noShow = QStringLiteral("message: Erst in der Schauverwaltung eine Veranstaltung auswählen/anlegen");
        const QString preview = QStringLiteral("preview");
        const QString dialog = QStringLiteral("dialog");
        const struct {
            ListScope scope;
            const char* button;
            QString withEvent;
            QString without;
        } rows[] = {
            {ListScope::Trial, "TerminSchBtn", preview, noTrial},
            {ListScope::Trial, "RichtBlattBtn", dialog, noTrial},
            {ListScope::Trial, "PruefBeschBtn", dialog, noTrial},
            {ListScope::Trial, "MeldeScheinBtn", dialog, noTrial},
            {ListScope::Trial, "TeilnLosBtn", preview, noTrial},
            {ListScope::Trial, "TeilnKatBtn", preview, noTrial},
            {ListScope::Trial, "KatalogA4Btn", preview, noTrial},
            {ListScope::Trial, "KatalogA5Btn", preview, noTrial},
            {ListScope::Trial, "BWListe1Btn", preview, noTrial},
            {ListScope::Trial, "BWListenBtn", preview, noTrial},
            {ListScope::Trial, "GesSiegerlisteBtn", preview, noTrial},
            {ListScope::Trial, "ErgListeLosBtn", preview, noTrial},
            {ListScope::Trial, "ErgListekatBtn", preview, noTrial},
            {ListScope::Trial, "BestenlisteBtn", preview, noTrial},
            {ListScope::Trial, "ZeitPlanListeBtn", preview, noTrial},
            {ListScope::Trial, "SachkundeBtn", preview, noTrial},
            {ListScope::Trial, "ErklaerungBtn", preview, noTrial},
            {ListScope::Show, "SchauTermSchBtn", preview, noShow},
            {ListScope::Show, "SchauMeldeschBtn", dialog, noShow},
            {ListScope::Show, "SchauBWKarteBtn", dialog, noShow},
            {ListScope::Show, "SchauTeilnBtn", preview, noShow},
            {ListScope::Show, "btnAnwesendliste", preview, noShow},
            {ListScope::Show, "SchauKatA4Btn", preview, noShow},
            {ListScope::Show, "SchauKatA5Btn", preview, noShow},
            {ListScope::Show, "SchauSiegerListeLangBtn", preview, noShow},
            {ListScope::Show, "SchauSiegerListeKurzBtn", preview, noShow},
            {ListScope::Show, "BescheinigungJUGHFBtn", dialog, noShow},
            {ListScope::Show, "BescheinigungHaarart", dialog, noShow},
            {ListScope::Show, "btnAnhangreg", dialog, noShow},
            {ListScope::Show, "btnZuchtAnhang", dialog, noShow},
            // The general lists need no event; only the time plan without dogs needs a trial.
            {ListScope::General, "ZuchtRichterBtn", preview, preview},
            {ListScope::General, "LeistRichtBtn", preview, preview},
            {ListScope::General, "RHLeistRichtBtn", preview, preview},
            {ListScope::General, "OGListeBtn", preview, preview},
            {ListScope::General, "ZeitPlanAllgBtn", preview, noTrial},
            {ListScope::General, "ATZweitschrInlandBtn", preview, preview},
            {ListScope::General, "ATZweitschrAuslandBtn", preview, preview},
            {ListScope::General, "btnAnhangreg", preview, preview},
            {ListScope::General, "btnZuchtAnhang", preview, preview},
        };
        // A row name such as "KatalogA4Btn with event" names the button in a failure report.
        for (const auto& r : rows) {
            QTest::addRow("%s with event", r.button) << int(r.scope) << QString::fromLatin1(r.button) << true << r.withEvent;
            QTest::addRow("%s without", r.button) << int(r.scope) << QString::fromLatin1(r.button) << false << r.without;
        }
        // Every button of the panels is in the table.
        int listed = 0;
        // btnAnhangreg and btnZuchtAnhang sit on both the show and the general panel, so each is
        // counted once per panel. The sum must equal the number of table rows, so a new button
        // without a row fails here.
        for (ListScope s : {ListScope::Trial, ListScope::Show, ListScope::General})
            listed += int(ListButtons(s).size());
        QCOMPARE(listed, int(std::size(rows)));
    }

    void everyButton()
    {
        QFETCH(int, scope);
        QFETCH(QString, button);
        QFETCH(bool, withEvent);
        QFETCH(QString, expected);
        // Trial and show are set the same way, so one flag decides for both panels at once.
        m_trial.id = withEvent ? m_trialId : 0;
        m_trial.registrations = withEvent;
        m_show.id = withEvent ? m_showId : 0;
        m_show.registrations = withEvent;
        // The forms button toggles, so a click may have closed the area that an earlier test left
        // open. The second click opens it again.
        m_main->ListenBtnClick();
        if (!m_main->isButtonActive(TMainForm::AreaFormulare))
            m_main->ListenBtnClick();
        TListPanel* p = panel(ListScope(scope));
        QVERIFY(p->button(button));
        // Counts are taken before the click so that outcome sees only what this one click added.
        const int shown = int(m_shown.size()), dialogs = int(m_dialogs.size()), messages = int(m_prompter.log().size());
        p->button(button)->click();
        QCOMPARE(outcome(shown, dialogs, messages), expected);
    }

    // The blank application forms are printed as they are: their own title, and nothing left
    // that looks like a field of the fill engine.
    void blankFormsCarryNoMarker()
    {
        // Matches leftovers of the fill engine such as "&12&" or "&3b&", or an opening bracket
        // followed by a letter or digit.
        const QRegularExpression marker(QStringLiteral("&[0-9]+[ab]?&|\\[[A-Za-z0-9]"));
        const struct {
            const char* button;
            const char* title;
        } forms[] = {{"ATZweitschrInlandBtn", "Ahnentafel-Zweitschrift"},
                     {"ATZweitschrAuslandBtn", "Ahnentafel-Zweitschrift"},
                     {"btnAnhangreg", "ohne Zuchtverwendung"},
                     {"btnZuchtAnhang", "mit Zuchtverwendung"}};
        for (const auto& f : forms) {
            // Cleared so that the title check cannot pass on the text of an earlier document.
            m_shownText.clear();
            QVERIFY2(panel(ListScope::General)->run(QLatin1String(f.button)), f.button);
            QVERIFY2(m_shownText.contains(QString::fromUtf8(f.title)), f.button);
            const QRegularExpressionMatch left = marker.match(m_shownText);
            // The failure message names the button and the text that matched.
            QVERIFY2(!left.hasMatch(), qPrintable(QLatin1String(f.button) + QStringLiteral(": ") + left.captured()));
        }
    }

    void registrationsAreNeededWhereTheListShowsThem()
    {
        // A trial without registrations: the date-protection form still comes, the catalog not.
        m_trial.id = m_trialId;
        // The event is selected but has no registrations, so only lists that show registrations
        // are refused.
        m_trial.registrations = false;
        TListPanel* p = panel(ListScope::Trial);
        m_prompter.clear();
        QVERIFY(p->run(QStringLiteral("TerminSchBtn")));
        // run returns false here, and the refusal is reported through the prompter, whose last
        // text is checked below.
        QVERIFY(!p->run(QStringLiteral("KatalogA4Btn")));
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen"));
    }

    void exportButtonsFollowTheDocument()
    {
        m_trial.id = m_trialId;
        m_trial.registrations = true;
        // One preview window serves every document, so the visibility of its export buttons must
        // be set anew each time.
        TfrmPrintPreview* preview = m_main->listHost().preview;
        QVERIFY(panel(ListScope::Trial)->run(QStringLiteral("KatalogA4Btn")));
        // A catalog offers both exports, and its file name is the one the preview will offer.
        QVERIFY(!preview->ExpBtn->isHidden() && !preview->btnCSVExport->isHidden());
        QCOMPARE(preview->sFilename, QStringLiteral("Katalog_Pruef_A4"));
        QVERIFY(panel(ListScope::Trial)->run(QStringLiteral("GesSiegerlisteBtn")));
        // The overall winner list hides the first export but keeps the CSV export.
        QVERIFY(preview->ExpBtn->isHidden() && !preview->btnCSVExport->isHidden());
        // A judge list after a catalog offers neither export.
        QVERIFY(panel(ListScope::Trial)->run(QStringLiteral("KatalogA4Btn")));
        QVERIFY(panel(ListScope::General)->run(QStringLiteral("ZuchtRichterBtn")));
        QVERIFY(preview->ExpBtn->isHidden() && preview->btnCSVExport->isHidden());
        QCOMPARE(preview->sFilename, QStringLiteral("Richterliste"));
    }

    void cancelledJudgeKindShowsNothing()
    {
        ListHost& host = m_main->listHost();
        // The handler is kept so it can be put back for the tests that follow.
        const auto answer = host.runDialog;
        // Every dialog is rejected, including the one asking for the kind of judge.
        host.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
        const int shown = int(m_shown.size());
        m_prompter.clear();
        QVERIFY(!panel(ListScope::General)->run(QStringLiteral("RHLeistRichtBtn")));
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the rejecting handler in place for later tests.
        host.runDialog = answer;
        QCOMPARE(int(m_shown.size()), shown);
        // A cancel is silent: no preview and no message.
        QVERIFY(m_prompter.log().isEmpty());
    }

    void pdfOneAtATimeAndAsASet()
    {
        m_trial.id = m_trialId;
        m_trial.registrations = true;
        QTemporaryDir dir;
        // A remembered folder that is gone: the dialog starts in the documents folder, which
        // is there (a dialog told a missing folder starts in the working directory).
        m_settings->setValue(QString::fromLatin1(Settings::UserPath), dir.filePath(QStringLiteral("weg")));
        const QString file = dir.filePath(QStringLiteral("katalog.pdf"));
        // The file-dialog stub returns this name for the next dialog and records the path it was
        // offered.
        FileDialogs::setNextFileName(file);
        QVERIFY(panel(ListScope::Trial)->pdfButton(QStringLiteral("KatalogA4Btn")));
        panel(ListScope::Trial)->pdfButton(QStringLiteral("KatalogA4Btn"))->click();
        // A file of more than 1000 bytes shows that the document was really written, not just
        // created.
        QVERIFY(QFileInfo(file).size() > 1000);
        // The offered name is the preview's file name plus ".pdf".
        QCOMPARE(QFileInfo(FileDialogs::lastOffered()).fileName(), QStringLiteral("Katalog_Pruef_A4.pdf"));
        QVERIFY(QFileInfo(FileDialogs::lastOffered()).dir().exists());
        // The stub records where the dialog started. That is not inside the temporary folder, so
        // the missing remembered folder was not used.
        QVERIFY(!FileDialogs::lastOffered().startsWith(dir.path()));

        // The whole set: judge sheets and certificates of every level, with the lists. Its
        // folder dialog starts where the last PDF went.
        m_prompter.clear();
        // The folder dialog of the set gets the temporary folder, which already holds katalog.pdf.
        FileDialogs::setNextFileName(dir.path());
        panel(ListScope::Trial)->batchButton()->click();
        // The folder offered is the one where katalog.pdf went.
        QCOMPARE(FileDialogs::lastOffered(), dir.path());
        const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")});
        QVERIFY2(pdfs.size() > 6, qPrintable(pdfs.join(QLatin1Char(' '))));
        QVERIFY(pdfs.contains(QStringLiteral("Katalog_Pruef_A4.pdf")));
        // Judge sheets and certificates are written under these prefixes.
        QVERIFY(std::any_of(pdfs.begin(), pdfs.end(), [](const QString& f) { return f.startsWith(QLatin1String("Richterblatt_")); }));
        QVERIFY(std::any_of(pdfs.begin(), pdfs.end(), [](const QString& f) { return f.startsWith(QLatin1String("Pruefungsbescheinigung_")); }));
        QCOMPARE(m_prompter.log().size(), 1);
        // katalog.pdf from the single save lies in the same folder but is not part of the set.
        // With 10 files found, the one message must therefore start "9 PDF-Dateien".
        QVERIFY2(m_prompter.log().first().text.startsWith(QString::number(pdfs.size() - 1) + QStringLiteral(" PDF-Dateien")),
                 qPrintable(m_prompter.log().first().text));

        // Cancelling the folder writes nothing.
        m_show.id = m_showId;
        m_show.registrations = true;
        m_prompter.clear();
        // An empty name stands for a cancelled folder dialog.
        FileDialogs::setNextFileName(QString());
        panel(ListScope::Show)->batchButton()->click();
        QVERIFY(m_prompter.log().isEmpty());
    }

    // "Als PDF speichern" of the judge-sheet dialog: with no dog marked it asks before it saves
    // the whole list ("Nein" writes nothing and leaves the focus in the list); a marked dog is
    // saved alone; each saved file is confirmed with its path.
    void judgeSheetsStraightToPdf()
    {
        m_trial.id = m_trialId;
        m_trial.registrations = true;
        QTemporaryDir dir;
        const QString all = dir.filePath(QStringLiteral("alle.pdf"));
        const QString one = dir.filePath(QStringLiteral("einer.pdf"));
        ListHost& host = m_main->listHost();
        // The lambda below holds references to locals of this test, so the old handler is put back
        // right after the run and before they go out of scope.
        const auto answer = host.runDialog;
        int rows = 0;
        bool refused = false, builtAll = false, builtOne = false, focusInList = false;
        QStringList asked, allSaid, oneSaid;
        QStringList mnemonicClashes;
        host.runDialog = [&](QDialog& d) {
            auto* sheets = qobject_cast<TRichterBlattFrm*>(&d);
            if (!sheets)
                return int(QDialog::Rejected);
            // Mnemonic clashes are collected here, while the dialog exists, and checked only at
            // the end.
            mnemonicClashes = KeyboardCheck::duplicateMnemonics(&d);
            // Shown so that the focus check below finds a focused widget.
            d.show();
            // A level of several dogs, none marked.
            for (int i = 0; i < sheets->MeldPrStCB->count() && sheets->MGrid->rowCount() < 2; ++i)
                sheets->MeldPrStCB->setCurrentIndex(i);
            sheets->MGrid->clearSelection();
            rows = sheets->MGrid->rowCount();
            m_prompter.clear();
            m_prompter.setNextAnswer(false);
            // With the answer No, SavePdf must return false and must not write alle.pdf.
            refused = !sheets->SavePdf() && !QFileInfo::exists(all);
            asked = m_prompter.texts();
            focusInList = sheets->focusWidget() == sheets->MGrid;
            m_prompter.clear();
            // The answer Yes saves every dog of the list into alle.pdf.
            m_prompter.setNextAnswer(true);
            FileDialogs::setNextFileName(all);
            builtAll = sheets->SavePdf();
            allSaid = m_prompter.texts();
            // Marking the first row makes the next save write that dog alone, without a question.
            sheets->MGrid->selectRow(0);
            m_prompter.clear();
            FileDialogs::setNextFileName(one);
            builtOne = sheets->SavePdf();
            oneSaid = m_prompter.texts();
            // Rejected so that the run ends without a preview.
            return int(QDialog::Rejected);
        };
        QVERIFY(panel(ListScope::Trial)->run(QStringLiteral("RichtBlattBtn")));
        host.runDialog = answer;
        QVERIFY2(rows > 1, "the demo trial has a level with several dogs");
        QVERIFY(refused);
        // The question carries the number of rows, for example "aller 3 Hunde" when the grid lists
        // three dogs.
        QCOMPARE(asked, QStringList{QStringLiteral("Es ist kein Hund markiert. Sollen die Unterlagen aller %1 Hunde der Liste in eine PDF-Datei "
                                                   "gespeichert werden ?").arg(rows)});
        QVERIFY(focusInList);
        QVERIFY(builtAll && builtOne);
        // The first text is the question answered Yes and the second is the confirmation. value(1)
        // yields an empty string if the confirmation is missing, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(allSaid.value(1), QStringLiteral("Das PDF-Dokument wurde gespeichert:\n") + QDir::toNativeSeparators(all));
        QCOMPARE(oneSaid, QStringList{QStringLiteral("Das PDF-Dokument wurde gespeichert:\n") + QDir::toNativeSeparators(one)});
        // Every dog of the list in the one file: more pages than the file of one dog.
        const auto pages = [](const QString& file) {
            QFile f(file);
            // Each page object of the PDF is counted by its "/Type /Page" line. A file that cannot
            // be opened counts -1.
            return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("/Type /Page\n")) : -1;
        };
        QVERIFY2(pages(all) > pages(one) && pages(one) > 0, qPrintable(QStringLiteral("%1 / %2").arg(pages(all)).arg(pages(one))));
        // The next PDF is offered in the folder this one went to.
        QCOMPARE(m_settings->value(QString::fromLatin1(Settings::UserPath)), dir.path());
        QVERIFY2(mnemonicClashes.isEmpty(), qPrintable(mnemonicClashes.join(QLatin1Char('\n'))));
    }

    void documentsWindowsHoldAFreshPanel()
    {
        m_trial.id = m_trialId;
        // The window is built on the same host as the main window, with the trial event selected.
        TPruefUnterlForm window(m_main->listHost());
        QCOMPARE(window.windowTitle(), QStringLiteral("Prüfungsunterlagen"));
        // Modal, never on top: the questions it asks must open in front of it.
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        window.createPanel();
        QCOMPARE(window.panel()->title(), QStringLiteral("Veranstaltung : Lindenfeld"));
        // The panel has one push button for each trial document plus one more.
        QCOMPARE(window.panel()->findChildren<QPushButton*>().size(), int(ListButtons(ListScope::Trial).size()) + 1);
        window.fertig()->click();
        // Clicking fertig drops the panel, so panel() returns null.
        QVERIFY(!window.panel());
    }

    // Pictures of the panels for a person to look at (scripts/screenshot-style, under Xvfb):
    // VELTO_SHOT_DIR=dir QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1280x800x24" tst_launchers lookAtPanels
    void lookAtPanels()
    {
        const QString dir = qEnvironmentVariable("VELTO_SHOT_DIR");
        // Skipped in normal runs, because it only writes pictures and checks nothing.
        if (dir.isEmpty())
            QSKIP("VELTO_SHOT_DIR not set");
        m_trial.id = m_trialId;
        m_show.id = m_showId;
        m_main->show();
        m_main->ListenBtnClick();
        // The forms button toggles, so a second click opens the area again if the first one closed
        // it.
        if (!m_main->isButtonActive(TMainForm::AreaFormulare))
            m_main->ListenBtnClick();
        auto* frame = qobject_cast<TfrListen*>(m_main->frame(TMainForm::AreaFormulare));
        for (int page = 0; page < frame->ListenPage->count(); ++page) {
            frame->ListenPage->setCurrentIndex(page);
            // The 300 ms wait lets the page paint before it is grabbed.
            QTest::qWait(300);
            m_main->grab().save(QDir(dir).filePath(QStringLiteral("formulare_%1.png").arg(page)));
        }
        TPruefUnterlForm window(m_main->listHost(), m_main.get());
        window.show();
        QTest::qWait(300);
        window.grab().save(QDir(dir).filePath(QStringLiteral("pruefunterlagen.png")));
        // Closed with accept, so the window is not left open for the tests that follow.
        window.accept();
        TSchauUnterlForm show(m_main->listHost(), m_main.get());
        show.show();
        QTest::qWait(300);
        show.grab().save(QDir(dir).filePath(QStringLiteral("schauunterlagen.png")));
        show.accept();
    }

    void adminListsEveryPanelDocument()
    {
        const QString admin = qEnvironmentVariable("VELTO_ADMIN");
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        QProcess p;
        p.start(admin, {QStringLiteral("document"), QStringLiteral("--list")});
        // The tool gets 30 seconds; a timeout fails the test.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QStringList names;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char('\t'), 0, 0);
        // What the panels build headless too, with the time plan by lot number behind its dialog.
        QStringList wanted{QStringLiteral("Zeitplan_LosNr")};
        for (ListScope s : {ListScope::Trial, ListScope::Show, ListScope::General})
            for (const ListButtonDef& d : ListButtons(s))
                wanted << QString::fromLatin1(d.document);
        // Every document name of every panel, plus Zeitplan_LosNr, must be one the tool lists.
        for (const QString& w : wanted)
            QVERIFY2(names.contains(w), qPrintable(w));
    }

    void unterlagenFinishesThePageFirst()
    {
        // A trial window of its own, outside the main window.
        TPruefForm pruef(*m_db);
        int opened = 0;
        QList<int> closedOver;
        pruef.setUnterlagenHandler([&opened] { ++opened; });
        // Each emission carries a page index, collected in closedOver.
        connect(&pruef, &TPruefForm::unterlagenClosed, this, [&closedOver](int page) { closedOver << page; });
        QVERIFY(!pruef.findChild<QPushButton*>(QStringLiteral("UnterlagenBtn"))->isHidden());
        // The first click leaves the starting page and opens the documents window once.
        pruef.UnterlagenBtnClick();
        QCOMPARE(opened, 1);
        // A page that refuses to be left keeps the documents window shut.
        bool mayLeave = false;
        pruef.setPageLeaveCheck(TPruefForm::PageMeldungen, [&mayLeave] { return mayLeave; });
        pruef.pages()->setCurrentIndex(TPruefForm::PageMeldungen);
        // The leave check refuses, so opened stays at 1.
        pruef.UnterlagenBtnClick();
        QCOMPARE(opened, 1);
        mayLeave = true;
        pruef.UnterlagenBtnClick();
        QCOMPARE(opened, 2);
        // Exactly two pages were recorded, one for each time the window opened. The refused click
        // added none.
        QCOMPARE(closedOver, (QList<int>{TPruefForm::PageUebersicht, TPruefForm::PageMeldungen}));
    }

    void reducedDatabaseHasNoShowPage()
    {
        // true builds the panels for the reduced database.
        TfrListen frame(m_main->listHost(), true);
        // Two pages only, because the show page is left out and the general page moves to index 1.
        QCOMPARE(frame.ListenPage->count(), 2);
        QVERIFY(!frame.schau);
        QCOMPARE(frame.ListenPage->tabText(1), QStringLiteral("Allgemein"));
    }
};

// QTEST_MAIN builds the application and runs the private slots in the order they are declared.
// Several tests here depend on the state earlier ones leave in the shared main window.
QTEST_MAIN(TestLaunchers)
#include "tst_launchers.moc"
