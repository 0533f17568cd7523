// Every window built so far, as a person at the keyboard meets it: no Alt+letter twice, the Tab
// key walks the editors and areas in reading order, typing starts where it should, and what the
// windows say after a save or a deletion.
#include "app/AboutDialog.h"
#include "app/ImportHooks.h"
#include "app/MainForm.h"
#include "app/TipsForm.h"
#include "data/ProgramState.h"
#include "documents/PageDlg.h"
#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/HundFrame.h"
#include "data/SqlGridModel.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/LocalGroupDialogs.h"
#include "masterdata/SearchDialogs.h"
#include "platform/Prompter.h"
#include "platform/QtGerman.h"
#include "platform/widgets/MessageBoxPrompter.h"
#include "platform/Settings.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"
#include "support/WiredMainWindow.h"
#include "trials/KatalForm.h"
#include "trials/PruefungsstufenForm.h"
#include "trials/PruefForm.h"
#include "trials/MeldungenPage.h"
#include "trials/ErgebnissePage.h"
#include "shows/SchauForm.h"
#include "builder/DemoShows.h"
#include "documents/launchers/ListLaunchers.h"
#include "documents/launchers/ListOptionDialogs.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QMessageBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QPushButton>
#include <QSet>
#include <QtTest>

// Each slot runs against its own database copy, settings and recording prompter, all built in init
// and removed in cleanup. The checking slots collect every fault into one list and report it
// through a single QVERIFY2, so a failing run shows all clashes at once instead of stopping at the
// first.
class TestKeyboard : public QObject {
    Q_OBJECT
private:
    // Held in unique_ptr so that init can build a new copy for every slot; m_db is opened from
    // m_copy, which is why cleanup drops m_db before m_copy.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    std::unique_ptr<Settings> m_settings;
    // A plain member reused by every slot; init clears it, so texts logged and answers queued in
    // one slot never reach the next.
    RecordingPrompter m_prompter;
    // Created in init with the address of m_prompter and reset first in cleanup, so the recording
    // prompter is in place for exactly the span of one slot.
    std::unique_ptr<ScopedPrompter> m_scope;

    // Prefixes each clash line with the window's name, e.g. "Hauptfenster: Alt+E: ...", and
    // appends it to faults; nothing is checked here, so callers can gather many windows before one
    // verdict.
    static void check(QWidget* window, const QString& name, QStringList& faults)
    {
        for (const QString& line : KeyboardCheck::duplicateMnemonics(window))
            faults << name + QStringLiteral(": ") + line;
    }

    // A button without an Alt letter, where one letter of its caption is still free.
    static void checkFreeLetters(QWidget* window, const QString& name, QStringList& faults)
    {
        // Every key already used as a mnemonic anywhere in the window; the lookup below uses
        // c.toUpper(), so a lower-case caption letter counts as taken when its capital is a key
        // here.
        QSet<QChar> taken;
        for (const KeyboardCheck::Mnemonic& m : KeyboardCheck::mnemonics(window))
            taken.insert(m.key);
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            // Hidden buttons, empty captions and any caption holding '&' are skipped; the last
            // includes a caption whose only ampersand is an escaped "&&".
            if (!b->isVisibleTo(window) || b->text().isEmpty() || b->text().contains(QLatin1Char('&')))
                continue;
            // Caption characters are tried in order and the first free letter or digit is named;
            // the break limits each button to one fault. Example: "Neu" with N taken and e free
            // gives "... ohne Alt-Buchstaben, e ist frei".
            for (const QChar c : b->text())
                if (c.isLetterOrNumber() && !taken.contains(c.toUpper())) {
                    faults << QStringLiteral("%1: \"%2\" ohne Alt-Buchstaben, %3 ist frei").arg(name, b->text(), QString(c));
                    break;
                }
        }
    }

private Q_SLOTS:
    // Points both the data and the program directory of the program state at the copy's data
    // directory, so windows that read or write files there work on the copy.
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_settings = std::make_unique<Settings>();
        m_prompter.clear();
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        programState().dataDir = m_copy->dataDir();
        programState().programDir = m_copy->dataDir();
    }
    // Tears down in reverse order of init: prompter scope, settings, database form, then the copy
    // it was opened from.
    void cleanup()
    {
        m_scope.reset();
        m_settings.reset();
        m_db.reset();
        m_copy.reset();
    }

    // Runs KeyboardCheck on small hand-built widgets whose right answers are known, before its
    // verdicts on the real windows are trusted.
    void helperFindsClashes()
    {
        QWidget w;
        // "&Ende" and "Neu &erfassen" both claim E, the checker ignoring case, which is the single
        // clash expected below.
        auto* a = new QPushButton(QStringLiteral("&Ende"), &w);
        auto* b = new QPushButton(QStringLiteral("Neu &erfassen"), &w);
        auto* hidden = new QPushButton(QStringLiteral("&Egal"), &w);
        hidden->hide();
        auto* text = new QLabel(QStringLiteral("&Ohne Partner"), &w); // no buddy: no mnemonic
        auto* amp = new QPushButton(QStringLiteral("Hund && &Halter"), &w);
        Q_UNUSED(a);
        Q_UNUSED(b);
        Q_UNUSED(text);
        Q_UNUSED(amp);
        // The hidden "&Egal" and the buddy-less label must not count, and "Hund && &Halter" yields
        // H, since "&&" is a literal ampersand.
        const QStringList faults = KeyboardCheck::duplicateMnemonics(&w);
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(QStringLiteral("Alt+E: \"&Ende\"")), qPrintable(faults.first()));
        QVERIFY(faults.first().contains(QStringLiteral("\"Neu &erfassen\"")));
        // Three mnemonics remain: E from Ende, e from erfassen and H from Halter.
        QCOMPARE(KeyboardCheck::mnemonics(&w).size(), 3);

        // A tab page inside a tab page is seen with the page around it, not only with the window.
        QWidget nested;
        // "&Speichern" on the outer page and "In Liste &suchen" on the inner page both claim S and
        // are visible together, giving the one clash expected.
        auto* outer = new QTabWidget(&nested);
        auto* outerPage = new QWidget;
        new QPushButton(QStringLiteral("&Speichern"), outerPage);
        auto* inner = new QTabWidget(outerPage);
        auto* innerPage = new QWidget;
        new QPushButton(QStringLiteral("In Liste &suchen"), innerPage);
        inner->addTab(innerPage, QStringLiteral("Daten"));
        outer->addTab(outerPage, QStringLiteral("Veranstaltung"));
        // "&Senden" also claims S but sits on a sibling page that is never shown with the first,
        // so it must not appear in the fault.
        outer->addTab(new QPushButton(QStringLiteral("&Senden")), QStringLiteral("Andere Seite"));
        const QStringList nestedFaults = KeyboardCheck::duplicateMnemonics(&nested);
        QCOMPARE(nestedFaults.size(), 1);
        QVERIFY2(nestedFaults.first().contains(QStringLiteral("In Liste &suchen")), qPrintable(nestedFaults.first()));
        QVERIFY(!nestedFaults.first().contains(QStringLiteral("&Senden")));

        // A row walked from right to left is reported, the same row walked the other way not.
        QWidget row;
        // Three edits laid out left to right; the row is shown first so the layout gives them real
        // positions to compare.
        auto* layout = new QHBoxLayout(&row);
        QLineEdit* edits[3];
        for (QLineEdit*& e : edits) {
            e = new QLineEdit(&row);
            layout->addWidget(e);
        }
        row.show();
        // Moving edits[2] to follow edits[0] gives the chain 0 -> 2 -> 1, whose step from 2 back
        // to 1 goes right to left: one problem. Then placing 2 after 1 restores 0 -> 1 -> 2.
        QWidget::setTabOrder(edits[0], edits[2]);
        QCOMPARE(KeyboardCheck::tabOrderProblems(&row).size(), 1);
        QWidget::setTabOrder(edits[1], edits[2]);
        QVERIFY(KeyboardCheck::tabOrderProblems(&row).isEmpty());

        // Two columns: down the left one, then down the right one passes; from the right
        // column back up into the left one is reported.
        QWidget columns;
        auto* grid = new QGridLayout(&columns);
        QLineEdit* cells[4];
        for (int i = 0; i < 4; ++i) {
            cells[i] = new QLineEdit(&columns);
            // Row i % 2 and column i / 2 put cells 0 and 1 down the left column and 2 and 3 down
            // the right, so creation order already walks down the left and then down the right.
            grid->addWidget(cells[i], i % 2, i / 2);
        }
        columns.show();
        QVERIFY(KeyboardCheck::tabOrderProblems(&columns).isEmpty());
        // These three calls reorder the chain so that it goes from the right column back up into
        // the left one; on failure the message prints the whole chain.
        QWidget::setTabOrder(cells[1], cells[3]);
        QWidget::setTabOrder(cells[3], cells[0]);
        QWidget::setTabOrder(cells[0], cells[2]);
        QVERIFY2(KeyboardCheck::tabOrderProblems(&columns).size() == 1, qPrintable(KeyboardCheck::tabChain(&columns).join(QStringLiteral(" -> "))));
    }

    // The results page, the overview and the document panels: a caption goes without an Alt
    // letter only where all of its letters are taken.
    void everyButtonHasAFreeLetterIfAnyIsLeft()
    {
        // Demo shows give the overview and results pages content to lay out; the fixed date makes
        // the generated data the same on every run.
        GenerateDemoShows(m_db->db1(), QDate(2026, 12, 12));
        WiredMainWindow w(*m_settings, *m_db);
        TMainForm& form = w.form;
        TPruefForm& pruef = w.pruef;
        form.show();
        QStringList faults;
        form.PruefungBtnClick();
        // Only the overview and results pages are checked, chosen by their enum values.
        for (int page : {int(TPruefForm::PageUebersicht), int(TPruefForm::PageErgebnisse)}) {
            pruef.SetActivePage(page);
            checkFreeLetters(&form, QStringLiteral("Prüfung, Seite %1").arg(page), faults);
        }
        form.ListenBtnClick();
        auto* listen = qobject_cast<TfrListen*>(form.frame(TMainForm::AreaFormulare));
        QVERIFY(listen);
        // Each tab is made current before the check because checkFreeLetters only sees buttons
        // visible to the window, i.e. those on the current page.
        for (int page = 0; page < listen->ListenPage->count(); ++page) {
            listen->ListenPage->setCurrentIndex(page);
            checkFreeLetters(&form, QStringLiteral("Formulare, ") + listen->ListenPage->tabText(page), faults);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Builds every window and page that can be reached and collects all duplicate Alt letters
    // across them.
    void noWindowHasAMnemonicTwice()
    {
        // A show with registrations, so that its registration and results pages open.
        GenerateDemoShows(m_db->db1(), QDate(2026, 12, 12));
        // With its registration and results pages, import and "Unterlagen" buttons.
        WiredMainWindow w(*m_settings, *m_db);
        TMainForm& form = w.form;
        TPruefForm& pruef = w.pruef;
        TSchauForm& schau = w.schau;
        form.show();
        QStringList faults;
        check(&form, QStringLiteral("Hauptfenster"), faults);
        // Every page of the two event areas, inside the main window as the user sees them.
        for (int page = 0; page < 4; ++page) {
            form.PruefungBtnClick();
            pruef.SetActivePage(page);
            check(&form, QStringLiteral("Prüfung, Seite %1").arg(page), faults);
            form.SchauBtnClick();
            schau.SetActivePage(page);
            check(&form, QStringLiteral("Zuchtschau, Seite %1").arg(page), faults);
        }
        // Pairs each area button's member function with a name; each is clicked in turn and the
        // whole main window is checked with that area showing.
        const struct {
            void (TMainForm::*click)();
            const char* name;
        } areas[] = {{&TMainForm::PruefungBtnClick, "Prüfung"}, {&TMainForm::SchauBtnClick, "Zuchtschau"}, {&TMainForm::HundeBtnClick, "Hunde"},
                     {&TMainForm::AdressBtnClick, "Adressen"}, {&TMainForm::ListenBtnClick, "Formulare"}, {&TMainForm::DienstprgBtnClick, "Dienste"}};
        for (const auto& area : areas) {
            (form.*area.click)();
            check(&form, QStringLiteral("Hauptfenster mit ") + QString::fromUtf8(area.name), faults);
        }

        // Every page of the area "Formulare", and the documents windows of the two event areas.
        form.ListenBtnClick();
        // A second click is made only when the first did not leave the Formulare button active.
        if (!form.isButtonActive(TMainForm::AreaFormulare))
            form.ListenBtnClick();
        auto* listen = qobject_cast<TfrListen*>(form.frame(TMainForm::AreaFormulare));
        QVERIFY(listen);
        for (int page = 0; page < listen->ListenPage->count(); ++page) {
            listen->ListenPage->setCurrentIndex(page);
            check(&form, QStringLiteral("Formulare, ") + listen->ListenPage->tabText(page), faults);
        }
        // Both documents windows are built on the main window's list host; createPanel is called
        // before the check so their buttons exist.
        TPruefUnterlForm pruefUnterl(form.listHost());
        pruefUnterl.createPanel();
        check(&pruefUnterl, QStringLiteral("Prüfungsunterlagen"), faults);
        TSchauUnterlForm schauUnterl(form.listHost());
        schauUnterl.createPanel();
        check(&schauUnterl, QStringLiteral("Schauunterlagen"), faults);
        // One ListOptions object serves both dialogs that choose a list kind.
        ListOptions options;
        TListenArtForm listenArt(options);
        check(&listenArt, QStringLiteral("Art der Siegerliste"), faults);
        TBestenlistenArtForm bestenArt(options);
        check(&bestenArt, QStringLiteral("Art der Bestenliste"), faults);
        TfrmSortierung sortierung;
        check(&sortierung, QStringLiteral("Zeitplan-Sortierung"), faults);

        // The editors and their search dialogs belong to the main window but are separate windows,
        // so each is checked on its own.
        TAdrBearbForm* adr = form.adrBearbForm();
        check(adr, QStringLiteral("Adresse bearbeiten"), faults);
        check(adr->ogSearch(), QStringLiteral("Ortsgruppe suchen"), faults);
        check(adr->lgSearch(), QStringLiteral("Landesgruppe suchen"), faults);
        check(adr->vbSearch(), QStringLiteral("Verband suchen"), faults);
        check(adr->amtSearch(), QStringLiteral("Funktion suchen"), faults);
        check(adr->otherOG(), QStringLiteral("Fremde Ortsgruppen"), faults);
        THundeBearbForm* hund = form.hundeBearbForm();
        check(hund, QStringLiteral("Hundedaten bearbeiten"), faults);
        check(hund->dogSearch(), QStringLiteral("Hund suchen"), faults);
        check(hund->breederSearch(), QStringLiteral("Adresse suchen"), faults);
        TEigeneOGForm eigene(*m_db);
        check(&eigene, QStringLiteral("Eigene Ortsgruppe"), faults);
        check(eigene.search(), QStringLiteral("Ortsgruppe suchen (eigene)"), faults);
        check(form.tipsForm(), QStringLiteral("Tipps"), faults);
        check(form.aboutDialog(), QStringLiteral("Über Velto"), faults);
        check(form.statisticsForm(), QStringLiteral("Statistik"), faults);
        TKatalForm katal(*m_settings);
        check(&katal, QStringLiteral("Katalognummer-Format"), faults);
        TPruefungsstufenForm stufen(m_db->db1());
        check(&stufen, QStringLiteral("Prüfungsstufen"), faults);

        // The program directory from the build macro, with a trailing slash; settings are handed
        // to printForm before the preview and page dialogs are built on it.
        TPrintForm printForm(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        printForm.setSettings(m_settings.get());
        TfrmPrintPreview preview(printForm, *m_settings);
        check(&preview, QStringLiteral("Vorschau"), faults);
        TfrmPageDlg page(printForm, *m_settings);
        check(&page, QStringLiteral("Seite einrichten"), faults);

        // One verdict for all windows, every fault on its own line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Checks the tab chain of the address, dog and form areas and of the editors against the
    // on-screen layout.
    void editorsAndAreasTabInReadingOrder()
    {
        TMainForm form(*m_settings, false);
        form.show();
        QStringList faults;
        auto walk = [&](QWidget* container, const QString& name) {
            // Pending events are processed first, so layouts have settled before positions are
            // compared.
            QCoreApplication::processEvents();
            for (const QString& line : KeyboardCheck::tabOrderProblems(container))
                faults << name + QStringLiteral(": ") + line;
        };
        form.AdressBtnClick();
        walk(form.frame(TMainForm::AreaAdressen), QStringLiteral("Adressen"));
        form.HundeBtnClick();
        walk(form.frame(TMainForm::AreaHunde), QStringLiteral("Hunde"));
        form.ListenBtnClick();
        auto* listen = qobject_cast<TfrListen*>(form.frame(TMainForm::AreaFormulare));
        for (int page = 0; page < listen->ListenPage->count(); ++page) {
            listen->ListenPage->setCurrentIndex(page);
            // Only the current tab page is walked, not the whole Formulare frame.
            walk(listen->ListenPage->currentWidget(), QStringLiteral("Formulare, ") + listen->ListenPage->tabText(page));
        }

        TAdrBearbForm* adr = form.adrBearbForm();
        // bNeuErfassen is set before show, as the other slots do for a new entry.
        adr->bNeuErfassen = true;
        adr->show();
        walk(adr, QStringLiteral("Adresse neu anlegen"));
        // The complaint that started it: the country list jumped ahead of the names.
        const QStringList chain = KeyboardCheck::tabChain(adr);
        // The chain lists each widget as its class and quoted label; the combo's label is accepted
        // with the Alt letter on L or on P, and either way it must come after the first-name
        // field.
        QVERIFY2(chain.indexOf(QStringLiteral("CodeComboBox \"&L/Plz/Ort\"")) > chain.indexOf(QStringLiteral("QLineEdit \"&Vorname\"")) ||
                     chain.indexOf(QStringLiteral("CodeComboBox \"L/&Plz/Ort\"")) > chain.indexOf(QStringLiteral("QLineEdit \"&Vorname\"")),
                 qPrintable(chain.join(QStringLiteral(" -> "))));
        adr->hide();

        THundeBearbForm* hund = form.hundeBearbForm();
        hund->bNeuErfassen = true;
        hund->show();
        walk(hund, QStringLiteral("Hund neu anlegen"));
        hund->hide();

        TEigeneOGForm eigene(*m_db);
        eigene.show();
        walk(&eigene, QStringLiteral("Eigene Ortsgruppe"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // In the main window, after the trial area and the show's other pages were used: Alt+W on
    // the show's class table ticks "wird durchgeführt" (a clash of the letter would only focus
    // it) from wherever the focus is on the tab, straight after typing too, and again clears it.
    void showClassActiveByAltW_data()
    {
        // Each row gives the window size, whether other show pages were opened first, the
        // objectName of the widget focus starts in and the text typed there.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("pagesBefore");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::newRow("fee typed") << QSize(1280, 800) << false << "SchauKlGeb" << "25";
        QTest::newRow("class list, 1024x600, other pages before") << QSize(1024, 600) << true << "QZKlassenGrid" << "";
        QTest::newRow("first number typed") << QSize(1024, 600) << true << "SchauKlKatOffs" << "301";
    }
    void showClassActiveByAltW()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, pagesBefore);
        QFETCH(QString, from);
        QFETCH(QString, typed);
        GenerateDemoShows(m_db->db1(), QDate(2026, 12, 12));
        WiredMainWindow w(*m_settings, *m_db);
        w.form.resize(screen);
        w.form.show();
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.form.PruefungBtnClick();
        // The first trial row is selected before switching to the show area.
        w.pruef.veranstGrid()->setCurrentIndex(w.pruef.veranstModel()->index(0, 0));
        w.form.SchauBtnClick();
        if (pagesBefore) {
            w.schau.MeldNeuBtnClick();
            // While the registration and results pages open, every question is answered Yes; the
            // answer goes back to No afterwards.
            m_prompter.defaultAnswer = true;
            w.schau.SetActivePage(TSchauForm::PageUebersicht);
            w.schau.ErgebnisseBtnClick();
            w.schau.SetActivePage(TSchauForm::PageUebersicht);
            m_prompter.defaultAnswer = false;
        }
        w.schau.BearbeitenBtnClick();
        w.schau.innerTabs()->setCurrentIndex(TSchauForm::TabKlassen);
        // The class in row 2 is loaded, and was records its tick before any key is pressed.
        w.schau.LoadSchauKlasse(2);
        QCheckBox* aktiv = w.schau.aktivField();
        const bool was = aktiv->isChecked();
        auto* start = w.schau.findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus();
        // Select-all makes the typed text replace the field's content rather than append to it.
        if (auto* e = qobject_cast<QLineEdit*>(start))
            e->selectAll();
        if (!typed.isEmpty())
            QTest::keyClicks(start, typed);
        // Two presses: the first must turn the tick to !was, the second back to was.
        for (const bool expected : {!was, was}) {
            QSignalSpy clicked(aktiv, &QAbstractButton::clicked);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
            // The spy may already hold the click when wait starts, so an already non-empty spy
            // also passes; a failure names the widget holding focus.
            QVERIFY2(clicked.wait(1000) || !clicked.isEmpty(), qPrintable(QApplication::focusWidget()->objectName()));
            QCOMPARE(aktiv->isChecked(), expected);
        }
    }

    // After opening each area and each editor, focus must already be in its first input field.
    void typingStartsInTheFirstField()
    {
        TMainForm form(*m_settings, false);
        form.show();
        form.AdressBtnClick();
        auto* adressen = qobject_cast<TfrAdressen*>(form.frame(TMainForm::AreaAdressen));
        QCOMPARE(form.focusWidget(), adressen->nachname());
        form.HundeBtnClick();
        auto* hunde = qobject_cast<TfrHUnd*>(form.frame(TMainForm::AreaHunde));
        QCOMPARE(form.focusWidget(), hunde->field(QStringLiteral("HundName")));

        TAdrBearbForm* adr = form.adrBearbForm();
        adr->bNeuErfassen = true;
        adr->show();
        // The casts give QCOMPARE two QWidget pointers of the same type.
        QCOMPARE(adr->focusWidget(), static_cast<QWidget*>(adr->anrede()));
        adr->hide();
        THundeBearbForm* hund = form.hundeBearbForm();
        hund->bNeuErfassen = true;
        hund->show();
        QCOMPARE(hund->focusWidget(), static_cast<QWidget*>(hund->field(QStringLiteral("Hund_Name"))));
        hund->hide();
    }

    // Enter in a search field must search, elsewhere save, and never trigger "Abbruch".
    void enterSearchesAndNeverCancels()
    {
        TEigeneOGForm eigene(*m_db);
        eigene.show();
        // The alphabetically first group with OG > 0 and LG > 0; only its first four characters
        // are typed, so the search must complete the name.
        const QString group = m_db->scalar(QStringLiteral("select first 1 BEZ from OG where OG > 0 and LG > 0 order by BEZ")).toString().trimmed();
        eigene.nameField()->setText(group.left(4));
        // Enter in the field searches; Enter in the search takes the group (done here by accept).
        QTimer::singleShot(0, eigene.search(), [&] { eigene.search()->accept(); });
        QTest::keyClick(eigene.nameField(), Qt::Key_Return);
        QVERIFY(eigene.isVisible());
        // A result of 0 means the first Enter did not close the dialog.
        QCOMPARE(eigene.result(), 0);
        QCOMPARE(eigene.nameField()->text().left(4), group.left(4));
        const QString chosen = eigene.nameField()->text();
        // Enter elsewhere saves.
        QTest::keyClick(&eigene, Qt::Key_Return);
        QCOMPARE(eigene.result(), int(QDialog::Accepted));
        // The saved group is read back from MEMO of the ADR row with ADNR = 2.
        QCOMPARE(m_db->scalar(QStringLiteral("select MEMO from ADR where ADNR = 2")).toString().trimmed(), chosen);

        // A wrong e-mail address is not saved by the Enter that showed it wrong; a right one is.
        {
            // The block ends the editor's life before the main window below is built.
            TAdrBearbForm editor(*m_db);
            editor.bNeuErfassen = true;
            editor.show();
            editor.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Enterich"));
            QLineEdit* mail = editor.field(QStringLiteral("eMail"));
            // The dot right before "@" makes the address wrong; the Enter must show exactly one
            // message and leave the editor open.
            mail->setText(QStringLiteral("anna.@beispiel.de"));
            m_prompter.clear();
            QTest::keyClick(mail, Qt::Key_Return);
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("E-Mail ist falsch !")});
            QVERIFY(editor.isVisible());
            mail->setText(QStringLiteral("anna@beispiel.de"));
            QTest::keyClick(mail, Qt::Key_Return);
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ADR where NNAM = 'Enterich'")).toInt(), 1);
        }

        // The editors: Enter saves, "Abbruch" is never the default.
        TMainForm form(*m_settings, false);
        // Collects buttons belonging directly to each dialog (window() == d keeps out those of its
        // child dialogs) that are default, or auto-default with "Abbruch" in the caption; the list
        // must be exactly "&Speichern".
        for (QDialog* d : std::initializer_list<QDialog*>{form.adrBearbForm(), form.hundeBearbForm(), &eigene, form.adrBearbForm()->otherOG()}) {
            QStringList defaults;
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->window() == d && (b->isDefault() || (b->autoDefault() && b->text().contains(QLatin1String("Abbruch")))))
                    defaults << b->text();
            QCOMPARE(defaults, QStringList{QStringLiteral("&Speichern")});
        }
    }

    // After a save the address list must show the saved address, and the status bar must keep the
    // confirmation.
    void newAddressStaysInSight()
    {
        TMainForm form(*m_settings, false);
        form.show();
        form.AdressBtnClick();
        auto* frame = qobject_cast<TfrAdressen*>(form.frame(TMainForm::AreaAdressen));
        TAdrBearbForm* editor = form.adrBearbForm();
        editor->bNeuErfassen = true;
        editor->bFromExt = false;
        editor->Fill();
        editor->field(QStringLiteral("Nachname"))->setText(QStringLiteral("Zwiebelmann"));
        editor->field(QStringLiteral("Ort"))->setText(QStringLiteral("Neustadt"));
        editor->SpeichernBtnClick();
        // The list's current key is the new address, its criteria show the name and place saved,
        // and the filter is back at index 0.
        QCOMPARE(frame->currentKey(), editor->iAdrID);
        QCOMPARE(frame->nachname()->text(), QStringLiteral("Zwiebelmann"));
        QCOMPARE(frame->ort()->text(), QStringLiteral("Neustadt"));
        QCOMPARE(frame->filter()->currentIndex(), 0);
        // The list's count does not push the confirmation off the status bar.
        QCOMPARE(form.statusText(), QStringLiteral("Änderung wurde gespeichert !"));

        // A list that holds the saved address is kept as it is.
        frame->nachname()->setText(QStringLiteral("Zw"));
        // Narrower criteria "Zw"; the count recorded here must survive an edit of an address
        // already in the list.
        frame->ort()->clear();
        frame->AuswahlAnzeigenBtnClick();
        const int listed = frame->resultCount();
        editor->bNeuErfassen = false;
        // With the saved id and an empty string, so that Fill loads the existing address for
        // editing.
        editor->setBrowserRow(editor->iAdrID, QString());
        editor->Fill();
        editor->field(QStringLiteral("Ort"))->setText(QStringLiteral("Altstadt"));
        editor->SpeichernBtnClick();
        QCOMPARE(frame->nachname()->text(), QStringLiteral("Zw"));
        QCOMPARE(frame->resultCount(), listed);
        QCOMPARE(frame->currentKey(), editor->iAdrID);

        // A deletion is confirmed, and Nein is what Enter answers.
        m_prompter.setNextAnswer(true);
        editor->Fill();
        editor->LoeschenBtnClick();
        QVERIFY(m_prompter.log().last().defaultNo);
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Achtung - Soll die Adresse wirklich gelöscht werden ?"));
        QCOMPARE(form.statusText(), QStringLiteral("Adresse wurde gelöscht !"));
        QVERIFY(frame->nachname()->text().isEmpty());
    }

    // An address from the register (bFromExt, id 1001) cannot be deleted, yet an edit made after
    // that refusal must still raise the question about saving on reject.
    void refusedDeletionStillAsksAboutChanges()
    {
        TAdrBearbForm editor(*m_db);
        editor.bFromExt = true;
        editor.iAdrID = 1001; // from the register
        editor.Fill();
        editor.LoeschenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Löschen von mitgelieferten Adressen nicht möglich !")});
        editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Neustadt"));
        editor.reject();
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Änderungen speichern ?"));
    }

    // The dog with LFNR 100030 is found by its name, edited and saved, and the list must show the
    // new chip number.
    void dogListShowsWhatWasSaved()
    {
        TMainForm form(*m_settings, false);
        form.show();
        form.HundeBtnClick();
        auto* frame = qobject_cast<TfrHUnd*>(form.frame(TMainForm::AreaHunde));
        THundeBearbForm* editor = form.hundeBearbForm();
        const QString name = m_db->scalar(QStringLiteral("select NAME from HUND where LFNR = 100030")).toString().trimmed();
        frame->field(QStringLiteral("HundName"))->setText(name);
        frame->AuswahlAnzeigenBtnClick();
        QVERIFY(frame->model()->rowCount() > 0);
        // Queued before the click that opens the editor, so it runs while the editor is up, sets
        // the chip and saves.
        QTimer::singleShot(0, editor, [&] {
            editor->field(QStringLiteral("Hund_Chip"))->setText(QStringLiteral("276098999999999"));
            editor->SaveBtnClick();
        });
        frame->BearbeitenBtnClick();
        // The row is taken from the grid's current index, i.e. the list must have kept the edited
        // dog selected.
        const int row = frame->grid()->currentIndex().row();
        QCOMPARE(frame->model()->value(row, QStringLiteral("CHIP")).toString().trimmed(), QStringLiteral("276098999999999"));
        QCOMPARE(form.statusText(), QStringLiteral("Änderung wurde gespeichert !"));

        // A new dog is shown too, the criteria saying how it was found.
        editor->bNeuErfassen = true;
        QTimer::singleShot(0, editor, [&] {
            editor->field(QStringLiteral("Hund_Name"))->setText(QStringLiteral("Zora vom Zwiebelhof"));
            editor->SaveBtnClick();
        });
        frame->NeuErfassenBtnClick();
        QCOMPARE(frame->field(QStringLiteral("HundName"))->text(), QStringLiteral("Zora vom Zwiebelhof"));
        QCOMPARE(frame->model()->value(frame->grid()->currentIndex().row(), QStringLiteral("NAME")).toString().trimmed(),
                 QStringLiteral("Zora vom Zwiebelhof"));

        // Its deletion is confirmed after the list says it found nothing.
        m_prompter.setNextAnswer(true);
        // Queued deletion with Yes answered; the question must default to No and the status bar
        // report the deletion.
        editor->bNeuErfassen = false;
        QTimer::singleShot(0, editor, [&] { editor->LoeschenBtnClick(); });
        frame->BearbeitenBtnClick();
        QVERIFY(m_prompter.log().last().defaultNo);
        QCOMPARE(form.statusText(), QStringLiteral("Hund wurde gelöscht !"));
    }

    // The same editor is opened three times; focus, Alt letters and typed text must behave the
    // same each time, and nothing must be saved.
    void reusedDogEditorStartsAfreshEveryTime()
    {
        // The registration pages keep one dog editor; each use must work like the first.
        TMainForm form(*m_settings, false);
        form.show();
        THundeBearbForm* editor = form.hundeBearbForm();
        // Sends the key to whichever widget holds focus, as a keyboard user would.
        auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m); };
        for (int use = 0; use < 3; ++use) {
            editor->bNeuErfassen = true;
            editor->show();
            editor->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor->field(QStringLiteral("Hund_Name"))));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ronja"));
            const struct {
                int letter;
                const char* field;
                const char* typed;
            } steps[] = {{Qt::Key_V, "Hund_VaterName", "Asko"}, {Qt::Key_M, "Hund_MutterName", "Bella"}, {Qt::Key_I, "Hund_ZuechtVName", "Karl"}};
            for (const auto& s : steps) {
                key(s.letter, Qt::AltModifier);
                QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(s.field));
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.typed));
                QCOMPARE(editor->field(QString::fromLatin1(s.field))->text(), QString::fromLatin1(s.typed));
            }
            // Typing the father's name must leave his AKZ field empty.
            QVERIFY(editor->field(QStringLiteral("Hund_VaterAKZ"))->text().isEmpty());
            // Leave each group from a later field, as a person does who fills it in.
            for (const char* last : {"Hund_VaterAKZ", "Hund_MutterAKZ", "Hund_ZuechtOrt"}) {
                editor->field(QString::fromLatin1(last))->setFocus();
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
            }
            // No is queued for the save question, so reject closes the editor without saving; the
            // count of "Ronja" below must stay 0 after all three uses.
            m_prompter.setNextAnswer(false); // "Änderungen speichern ?" - Nein
            editor->reject();
            QVERIFY(!editor->isVisible());
        }
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from HUND where NAME = 'Ronja'")).toInt(), 0);
    }

    // Questions must open over the window that is active, not over the main window, and no window
    // may stay above all others.
    void questionsOpenInFrontOfTheWindowThatAsks()
    {
        TMainForm form(*m_settings, false);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TPruefUnterlForm unterl(form.listHost(), &form);
        TPruefungsstufenForm stufen(m_db->db1(), &form);
        TEigeneOGForm eigene(*m_db, &form);
        unterl.show();
        unterl.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&unterl));
        // Nothing stays on top: a window above all others hides the questions of the rest.
        QStringList onTop;
        // Lists every top-level window with the stay-on-top flag, by class name and title.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                onTop << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
        QVERIFY2(onTop.isEmpty(), qPrintable(onTop.join(QStringLiteral(", "))));

        // A real message box, asked while the documents window is open: it belongs to that
        // window, and Enter answers a question that throws something away with "Nein".
        MessageBoxPrompter boxes;
        // Real message boxes replace the recording prompter for the rest of this slot.
        ScopedPrompter scope(&boxes);
        struct Seen {
            QWidget* parent = nullptr;
            QString defaultButton;
        };
        // Queues a callback that takes the active modal message box, records its parent and
        // default button caption and presses the given key in it.
        auto answerWith = [](int key, Seen& seen) {
            QTimer::singleShot(0, [key, &seen] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                seen.parent = box->parentWidget();
                seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                QTest::keyClick(box, Qt::Key(key));
            });
        };
        Seen seen;
        answerWith(Qt::Key_Return, seen);
        // Enter on a question with No as default returns false, the box's parent is the active
        // documents window, and its default button is "&Nein".
        QVERIFY(!Prompter::current().questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Wirklich?")));
        QCOMPARE(seen.parent, static_cast<QWidget*>(&unterl));
        QCOMPARE(seen.defaultButton, QStringLiteral("&Nein"));
        answerWith(Qt::Key_Return, seen);
        // A plain message also opens over the documents window.
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Hinweis"), QStringLiteral("Gespeichert"));
        QCOMPARE(seen.parent, static_cast<QWidget*>(&unterl));
        unterl.accept();
    }

    // Qt's own dialog texts must come out in German once the program's translation setup has run.
    void qtsOwnTextsAreGerman()
    {
        // The program installs Qt's German texts at its start, as done here.
        QVERIFY2(InstallQtGerman(*QCoreApplication::instance()), "qt6-translations-l10n is missing");
        // The non-native dialog is used so its labels exist as QLabel children findable by
        // objectName.
        QFileDialog dialog(nullptr, QStringLiteral("Speichern unter"), QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const struct {
            const char* label;
            const char* english;
        } labels[] = {{"lookInLabel", "Look in:"}, {"fileNameLabel", "File &name:"}, {"fileTypeLabel", "Files of type:"}};
        // Each label must be non-empty and differ from its English text; "lookInLabel" must read
        // exactly "Suchen in:".
        for (const auto& l : labels) {
            auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(l.label));
            QVERIFY(label);
            QVERIFY2(!label->text().isEmpty() && label->text() != QString::fromLatin1(l.english), qPrintable(label->text()));
        }
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Suchen in:"));
    }

    // With an opener that reports failure, OnlineClick must log exactly one message, captioned
    // "VELTO Online".
    void onlineSaysWhenNoBrowserOpened()
    {
        TMainForm form(*m_settings, false);
        form.setUrlOpener([](const QUrl&) { return false; });
        form.OnlineClick();
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("VELTO Online"));
        // Quitting is asked with Nein as the default.
        form.close();
        // Closing the main window asks a question whose default is No.
        QVERIFY(m_prompter.log().last().isQuestion);
        QVERIFY(m_prompter.log().last().defaultNo);
    }
};

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
