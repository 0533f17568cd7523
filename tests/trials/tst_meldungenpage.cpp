/*
 * Drives the registration page of the trial window through its real widgets on a fresh copy of the
 * demo season, and checks both what the screen shows and what lands in the MELDERG and SACHKUNDE
 * tables. init builds a new season, a recording prompter scope and a main-window wrapper for each
 * test, and cleanup tears them down in reverse order, so no state carries over between tests.
 * Helpers select events and rows through the grid models, press keys and mnemonics where the focus
 * is, and swap modal dialog execution for scripted runners. Questions, editors, searches and the
 * expert-knowledge dialog therefore run without a user, and the tests read the prompter's log back
 * afterwards.
 */
#include "app/MainForm.h"
#include "data/BoundSql.h"
#include "data/ProgramState.h"
#include "documents/PrintForm.h"
#include "documents/launchers/ListLaunchers.h"
#include "data/SqlGridModel.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "DemoSeason.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"
#include "trials/KatNr.h"
#include "trials/KatalForm.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"
#include "trials/SKMeldungForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The registration page in the trial window of the main window, on the demo season: event 4
// (24.04.2027) is planned without registrations, event 2 (17.10.2026) is judged.
class TestMeldungenPage : public QObject {
    Q_OBJECT
private:
    // Owns the season copy for one test. It is reset last in cleanup because the window wrapper
    // holds a reference to its database form.
    std::unique_ptr<DemoSeason> m_season;
    // Borrowed from m_season, so it is valid only between init and cleanup.
    TdbForm* m_db = nullptr;
    // Takes the questions and messages the code under test would show. Tests set the answers it
    // gives and read back its log of texts, captions and default buttons.
    RecordingPrompter m_prompter;
    // Installs m_prompter while the scope object lives. It is created in init after the prompter
    // is cleared, and dropped in cleanup after the window.
    std::unique_ptr<ScopedPrompter> m_scope;
    // Members are built in declaration order, so settings exist before the form that takes them,
    // and the trial exists before the page that is given it.
    struct InMainWindow {
        Settings settings;
        TMainForm form{settings, false};
        TPruefForm trial;
        TMeldungenPage* page;
        // The trial and the page both work on the same database form, and the page is handed the
        // trial it belongs to.
        explicit InMainWindow(TdbForm& db) : trial(db), page(new TMeldungenPage(db, trial))
        {
            // Puts the trial form into the main window's trial area, where PruefungBtnClick and
            // the status bar work with it.
            form.setPruefArea(&trial);
            // Documents the trial asks for go to the main window's document display, together with
            // the event key. The lambda captures the wrapper, which outlives the trial because the
            // trial is one of its members.
            trial.setDocumentHandler([this](const QString& document, int veranst) { form.ShowTrialDocument(document, veranst); });
        }
    };
    // Recreated in every init, so each test starts with a fresh window over a fresh season.
    std::unique_ptr<InMainWindow> m_main;
    // Shortcut to m_main's trial form, set in init. It dangles once cleanup has reset m_main.
    TPruefForm* f = nullptr;
    // Shortcut to m_main's page, set in init, with the same lifetime as f.
    TMeldungenPage* page = nullptr;

    // For SQL that is already complete, built with arg() where needed.
    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    // Bound variant: the values fill the ? placeholders in order, so no quoting is needed for
    // keys.
    QVariant scalar(const QString& sql, const QVariantList& values) { return scalarBound(m_db->db1(), sql, values); }
    QLineEdit* edit(const QString& name) { return page->input<QLineEdit>(name); }
    // The level combo box. Its entries depend on the selected event; for example, SchH1 is absent
    // for event 4.
    QComboBox* level() { return page->input<QComboBox>(QStringLiteral("MeldPrStCB")); }
    // Walks the event model rows and makes every row holding the key current. The trial form must
    // then report that key as its active event, so a key with no row fails here.
    void selectEvent(int key)
    {
        for (int r = 0; r < f->veranstModel()->rowCount(); ++r)
            if (f->veranstModel()->value(r, QStringLiteral("VERANSTID")).toInt() == key)
                f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(r, 0));
        // A failed compare returns only from this helper. QTest records the failure, but the
        // calling test carries on unless it checks currentTestFailed.
        QCOMPARE(f->iActiveVeranst, key);
    }
    // Returns the first registration row whose column equals the value, or -1 when there is none.
    // QVariant equality is used, so the value's type must compare equal to what the model returns.
    int rowOf(const QString& column, const QVariant& value)
    {
        for (int r = 0; r < f->meldModel()->rowCount(); ++r)
            if (f->meldModel()->value(r, column) == value)
                return r;
        return -1;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // Alt+letter where the focus is, and the button it names clicked (a mnemonic clicks once
    // the button's short press has been shown).
    void mnemonic(QAbstractButton* button, char letter)
    {
        // Both the button and a focus widget are needed, since the key goes to whatever has focus.
        QVERIFY(button && focus());
        // The spy is attached before the key press so that a click emitted during the press is not
        // missed.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(focus(), Qt::Key(letter), Qt::AltModifier);
        // If no click came synchronously, this waits for it with the spy's default timeout. The
        // button's object name appears in the failure message.
        if (clicked.isEmpty())
            QVERIFY2(clicked.wait(), qPrintable(button->objectName()));
    }
    // Presses Tab at most 40 times from the current focus toward the target, and stops early if
    // focus is lost. The closing compare makes an unreachable target fail the test.
    void tabTo(QWidget* target)
    {
        for (int i = 0; i < 40 && focus() && focus() != target; ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(focus(), target);
    }
    // Shown and the active window (a dialog counts as active while its parent window is, so
    // the question is the application's).
    void showActive(QWidget* window)
    {
        // Showing alone does not make the window active, so activation is also requested.
        window->show();
        window->activateWindow();
        // Polls until the application reports this window as active. Keys sent before that could
        // reach another window.
        QVERIFY(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // What reached the preview: the template's name and the text.
    QStringList m_shown, m_shownText;
    // Points the program directory at the built program's files so that templates are found, then
    // replaces the list host's preview with a recorder.
    void recordPreview()
    {
        programState().programDir = QStringLiteral(VELTO_PROGRAM_DIR "/");
        // Nothing is displayed: each preview appends the template's base name and the form's text
        // to the two lists.
        m_main->form.listHost().form->showPreview = [this](TPrintForm& pf, bool) {
            // completeBaseName drops the directory and the last extension, so the recorded name is
            // just the template file's name.
            m_shown << QFileInfo(pf.sDocFile).completeBaseName();
            m_shownText << pf.TX.Text();
        };
    }
    // The expert-knowledge dialog, when the page opens it, shown and driven by the script.
    int m_skOpened = 0;
    // Replaces the page's dialog runner. Only the expert-knowledge dialog runs the script; any
    // other dialog is rejected without being shown. Each opening bumps m_skOpened, so a test can
    // tell whether and how often the page opened it.
    void driveSk(std::function<void(TSKMeldungForm*)> script)
    {
        // Fetched once; the runner compares each dialog's address with it.
        TSKMeldungForm* sk = page->skDialog();
        page->setDialogRunner([this, sk, script](QDialog& d) {
            if (&d != sk)
                return int(QDialog::Rejected);
            ++m_skOpened;
            // Shown and activated before the script runs, so keys and mnemonics in the script
            // reach the dialog.
            showActive(sk);
            script(sk);
            // Accepted after the script whatever the script did. A failed check inside the script
            // only leaves the script.
            sk->accept();
            return int(QDialog::Accepted);
        });
    }
    // Lists an event's SACHKUNDE BESTAND values as text, in SKID order, with null shown as 0. The
    // demo's event 2 starts as 2,2,1,2, which the autumn test calls three passed and one not.
    QString bestand(int event)
    {
        return m_db->scalar(QStringLiteral("select list(coalesce(BESTAND, 0), ',') from (select BESTAND from SACHKUNDE where VERANID = %1 order by SKID)")
                                .arg(event))
            .toString();
    }

    // Sends one key, with optional modifiers, to the focused widget and requires that there is
    // one.
    void press(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QVERIFY(focus());
        QTest::keyClick(focus(), Qt::Key(key), m);
    }
    // "Spei&chern" by its mnemonic; the button clicks when its press animation ends.
    void save()
    {
        // The spy is attached before the key press, as in mnemonic(), so a synchronous click
        // counts.
        QSignalSpy clicked(page->input<QPushButton>(QStringLiteral("MeldSaveBtn")), &QAbstractButton::clicked);
        press(Qt::Key_C, Qt::AltModifier);
        // Passes at once if the click already happened; otherwise it waits up to five seconds for
        // the press animation to end.
        QVERIFY(!clicked.isEmpty() || clicked.wait(5000));
    }
    // Adult dogs without a registration (no age question for BH).
    QList<int> adultDogs(int count)
    {
        // Lowest LFNR first, so the same dogs come back on every run over the demo season.
        QList<int> dogs;
        // The first (?) clause takes the count as a bound parameter. The result may hold fewer
        // dogs than asked for, so callers check the size.
        QSqlQuery q = execBound(m_db->db1(), QStringLiteral("select first (?) LFNR from HUND where WUDT < '01.01.2022'"
                                                            " and LFNR not in (select HUNDID from MELDERG) order by LFNR"),
                                {count});
        while (q.next())
            dogs << q.value(0).toInt();
        return dogs;
    }
    // Opens the judged trial's first IGP1 registration on the page; its key (0 when none).
    int editJudgedIgp1()
    {
        selectEvent(2);
        const int row = rowOf(QStringLiteral("PRSTUFE"), QStringLiteral("IGP1"));
        if (row < 0)
            return 0;
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(row, 0));
        // Opens the current row for editing. The key is read from the same row afterwards, for the
        // caller to compare against the page.
        page->BearbeitenBtnClick();
        return f->meldModel()->value(row, QStringLiteral("MEID")).toInt();
    }

    // A new BH registration of event 4 in the shown main window, the dog taken.
    void startNewBH(int dog)
    {
        // Sized and shown so that focus and Tab order behave as they do on screen.
        m_main->form.resize(1280, 800);
        m_main->form.show();
        // Keys are sent to the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        m_main->form.PruefungBtnClick();
        selectEvent(4);
        // A new registration of event 4. The level is set before the dog is taken, and BH keeps
        // the age question away.
        page->NeuErfassenBtnClick();
        level()->setCurrentIndex(level()->findText(QStringLiteral("BH")));
        page->TakeDog(dog);
    }
    // Pictures for looking at the page: VELTO_SHOTS=dir, run under a real screen.
    void shot(QWidget* w, const QString& name)
    {
        // Without VELTO_SHOTS no picture is taken and no time is spent waiting.
        const QByteArray dir = qgetenv("VELTO_SHOTS");
        if (dir.isEmpty())
            return;
        // Lets pending paint events run, so the grab shows the page's current state.
        QTest::qWait(200);
        // Grabs the whole top-level window, not only the widget, and saves it as name.png in the
        // directory given.
        w->window()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void init()
    {
        // A new season per test: each test starts from the same demo data, whatever the previous
        // test wrote.
        m_season = std::make_unique<DemoSeason>();
        m_db = m_season->db.get();
        // Emptied before the scope is installed, so no log entry or queued answer survives from
        // the last test.
        m_prompter.clear();
        // Questions with no queued answer get "Nein" unless a test sets defaultAnswer.
        m_prompter.defaultAnswer = false;
        m_skOpened = 0;
        m_shown.clear();
        m_shownText.clear();
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        // Both directories point at the season copy. recordPreview later moves programDir to the
        // built program's files.
        programState().dataDir = m_season->copy->dataDir();
        programState().programDir = m_season->copy->dataDir();
        // Numeric catalog numbers are global state. They are reset here because
        // catalogFormatShowsAtOnce changes them.
        KatNr::setActiveFormat(KatNr::Numerisch);
        m_main = std::make_unique<InMainWindow>(*m_db);
        f = &m_main->trial;
        page = m_main->page;
        f->SetActivePage(-1);
        // Searches take the first row found.
        auto runner = [](QDialog& d) {
            if (auto* s = qobject_cast<TSearchDialog*>(&d)) {
                s->Prepare();
                return s->rowCount() > 0 ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            return d.exec();
        };
        // The same runner goes on the trial form and on the page, since each runs its own dialogs.
        f->setDialogRunner(runner);
        page->setDialogRunner(runner);
    }
    void cleanup()
    {
        // The window goes first, while the database and prompter still exist, then the prompter
        // scope, then the season.
        m_main.reset();
        m_scope.reset();
        m_season.reset();
    }

    void newDogWithNewOwnerForIgp1()
    {
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main->form));
        m_main->form.setGeometry(0, 0, 1280, 800);
        m_main->form.PruefungBtnClick();
        selectEvent(4);
        // Event 4 starts empty, so the first catalog number offered is 1.
        QVERIFY(!f->HasRegistrations());
        page->NeuErfassenBtnClick();
        QCOMPARE(f->pages()->currentWidget(), page);
        QVERIFY(page->input<QGroupBox>(QStringLiteral("GrpAdressen"))->isVisible());
        QCOMPARE(page->input<KatNrEdit>(QStringLiteral("KatNr"))->number(), 1);
        QVERIFY(level()->findText(QStringLiteral("IGP1")) >= 0);
        QVERIFY(level()->findText(QStringLiteral("SchH1")) < 0); // retired long before this event
        level()->setCurrentIndex(level()->findText(QStringLiteral("IGP1")));

        // A new dog through the dog editor.
        page->setDialogRunner([](QDialog& d) {
            auto* editor = qobject_cast<THundeBearbForm*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            editor->field(QStringLiteral("Hund_Name"))->setText(QStringLiteral("Quirin vom Lindenhang"));
            editor->field(QStringLiteral("Hund_WurfTag"))->setText(QStringLiteral("03.02.2026"));
            editor->SaveBtnClick();
            return editor->result();
        });
        // A positive dog key afterwards shows that the saved dog was taken into the registration.
        page->HundNeu(false);
        QVERIFY(page->iMeldHundID > 0);
        QCOMPARE(edit(QStringLiteral("MeldHund_Name"))->text(), QStringLiteral("Quirin vom Lindenhang"));
        // A new owner through the address editor; the handler is the owner ("E.").
        SetNextAdrEditorAction([](TAdrBearbForm& editor) {
            editor.field(QStringLiteral("Vorname"))->setText(QStringLiteral("Greta"));
            editor.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Wendland"));
            editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Lindenau"));
            editor.SpeichernBtnClick();
        });
        // Opens a new person in the owner role; the saved address becomes the owner key and the
        // shown name.
        page->PersonNeu(TMeldungenPage::Eigent);
        QVERIFY2(page->iEigentID > 0, qPrintable(QString::number(page->iEigentID)));
        QCOMPARE(edit(QStringLiteral("Eigent_Name"))->text(), QStringLiteral("Greta Wendland"));
        QVERIFY(edit(QStringLiteral("Eigent_Name"))->isReadOnly());
        // Copies the owner into the handler, so both keys must match.
        page->input<QPushButton>(QStringLiteral("HFuehrEBtn"))->click();
        QCOMPARE(page->iHundeFuehrID, page->iEigentID);
        // The owner tab is photographed, and the first tab is restored before the page picture and
        // the checks that follow.
        page->subPages()->setCurrentIndex(1);
        shot(page, QStringLiteral("meldung-eigentuemer"));
        page->subPages()->setCurrentIndex(0);
        shot(page, QStringLiteral("meldung-neu"));

        // No BH passed in this database: a note beside the level, no question (it is usually
        // passed elsewhere).
        auto* note = page->input<QLabel>(QStringLiteral("MeldStufeHinweis"));
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("keine bestandene BH")), qPrintable(note->text()));
        // Too young for IGP1: one question, "Nein" by default; "Ja" saves anyway.
        m_prompter.setNextAnswer(true);
        page->SaveBtnClick();
        // Exactly one question, the age warning with "Nein" as its default. The missing BH shows
        // only as the note, so the question does not mention BH.
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(m_prompter.log().first().isQuestion);
        QVERIFY(m_prompter.log().first().defaultNo);
        QVERIFY(m_prompter.log().first().text.contains(QStringLiteral("Mindestalter von 18 Monaten")));
        QVERIFY(!m_prompter.log().first().text.contains(QStringLiteral("BH")));
        // Ready for the next dog of the same level, with the next catalog number.
        QCOMPARE(f->pages()->currentWidget(), page);
        QCOMPARE(level()->currentText(), QStringLiteral("IGP1"));
        // The next new registration is offered catalog number 2 once 1 is stored, with the level
        // kept and the dog fields empty.
        QCOMPARE(page->input<KatNrEdit>(QStringLiteral("KatNr"))->number(), 2);
        QVERIFY(edit(QStringLiteral("MeldHund_Name"))->text().isEmpty());
        QVERIFY(!page->changed());
        // Leaving the unchanged page asks nothing and returns to the overview, whose list shows
        // the stored row.
        page->FertigBtnClick();
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));
        const int row = rowOf(QStringLiteral("HUNDNAME"), QStringLiteral("Quirin vom Lindenhang"));
        QVERIFY(row >= 0);
        // The row is found by dog name and must carry catalog number 1, IGP1 and the owner as
        // handler.
        QCOMPARE(f->meldModel()->value(row, QStringLiteral("KATNR")).toInt(), 1);
        QCOMPARE(f->meldModel()->value(row, QStringLiteral("PRSTUFE")).toString(), QStringLiteral("IGP1"));
        QCOMPARE(f->meldModel()->value(row, QStringLiteral("HFUEHRER")).toString(), QStringLiteral("Greta Wendland"));
        shot(f, QStringLiteral("uebersicht"));
    }

    // The same registration in one pass by keyboard: Tab, Ctrl+Tab, typing and Space only.
    void newRegistrationByKeyboardOnly()
    {
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        m_main->form.PruefungBtnClick();
        selectEvent(4);
        // Focus starts in the event grid, so Tab runs through the trial form to the "Neu" button.
        f->veranstGrid()->setFocus();
        // Local versions of focus and tabTo; this tabTo matches by object name and returns a
        // result instead of comparing.
        auto focus = [] { return QApplication::focusWidget(); };
        auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QVERIFY(focus());
            QTest::keyClick(focus(), Qt::Key(k), m);
        };
        // Tab until the named widget has the focus.
        auto tabTo = [&](const QString& name) {
            for (int i = 0; i < 40 && focus() && focus()->objectName() != name; ++i)
                key(Qt::Key_Tab);
            return focus() && focus()->objectName() == name;
        };
        // The dog editor is filled and saved; every other dialog is rejected.
        page->setDialogRunner([](QDialog& d) {
            auto* editor = qobject_cast<THundeBearbForm*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            editor->field(QStringLiteral("Hund_Name"))->setText(QStringLiteral("Wotan vom Mühlbach"));
            editor->SaveBtnClick();
            return editor->result();
        });
        // The address editor that "Neu" on the owner tab opens gets a name and saves.
        SetNextAdrEditorAction([](TAdrBearbForm& editor) {
            editor.field(QStringLiteral("Vorname"))->setText(QStringLiteral("Jonas"));
            editor.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Falkenberg"));
            editor.SpeichernBtnClick();
        });
        // Buttons by Tab and Space (the mnemonics are checked in keyboard()).
        QVERIFY(tabTo(QStringLiteral("MeldNeuBtn")));
        key(Qt::Key_Space);
        QCOMPARE(f->pages()->currentWidget(), page);
        // A new registration puts the focus on the level box. Typed text then picks the IGP1 entry
        // by keyboard search.
        QCOMPARE(focus(), static_cast<QWidget*>(level()));
        QTest::keyClicks(focus(), QStringLiteral("IGP1"));
        QCOMPARE(level()->currentText(), QStringLiteral("IGP1"));
        QVERIFY(tabTo(QStringLiteral("HundNeuBtn")));
        key(Qt::Key_Space);
        QCOMPARE(edit(QStringLiteral("MeldHund_Name"))->text(), QStringLiteral("Wotan vom Mühlbach"));
        // Ctrl+Tab moves to the next sub-page, here the owner tab.
        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(page->subPages()->currentIndex(), 1);
        QVERIFY(tabTo(QStringLiteral("EigentNeuBtn")));
        key(Qt::Key_Space);
        QCOMPARE(edit(QStringLiteral("Eigent_Name"))->text(), QStringLiteral("Jonas Falkenberg"));
        // The offscreen screen gives no window back its activation after a modal one closed.
        m_main->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        // Ctrl+Tab again, to the handler tab with its E. button.
        key(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(page->subPages()->currentIndex(), 2);
        QVERIFY(tabTo(QStringLiteral("HFuehrEBtn")));
        key(Qt::Key_Space);
        QCOMPARE(page->iHundeFuehrID, page->iEigentID);
        m_prompter.defaultAnswer = true; // the age and BH warnings: save anyway
        QVERIFY(tabTo(QStringLiteral("MeldSaveBtn")));
        key(Qt::Key_Space);
        // One row for event 4 shows that Space on the save button stored the registration.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 4")).toInt(), 1);
        QVERIFY(tabTo(QStringLiteral("MeldFertigBtn")));
        key(Qt::Key_Space);
        // Space on "Fertig" after the save returns to the overview without a question, and the row
        // carries catalog number 1.
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));
        const int row = rowOf(QStringLiteral("HUNDNAME"), QStringLiteral("Wotan vom Mühlbach"));
        QVERIFY(row >= 0);
        QCOMPARE(f->meldModel()->value(row, QStringLiteral("KATNR")).toInt(), 1);
    }

    void keyboard()
    {
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main->form));
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        // The main window is checked once before the page opens. Each sub-page then adds both the
        // duplicate mnemonics of the whole window and the Tab order inside that sub-page.
        QStringList faults = KeyboardCheck::duplicateMnemonics(&m_main->form);
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(0, 0));
        page->BearbeitenBtnClick();
        QCOMPARE(f->pages()->currentWidget(), page);
        for (int i = 0; i < page->subPages()->count(); ++i) {
            page->subPages()->setCurrentIndex(i);
            shot(page, QStringLiteral("meldung-bearbeiten-%1").arg(i));
            // Findings are prefixed with the tab's title, so the message says where each one is.
            const QString name = page->subPages()->tabText(i) + QStringLiteral(": ");
            for (const QString& line : KeyboardCheck::duplicateMnemonics(&m_main->form))
                faults << name + line;
            for (const QString& line : KeyboardCheck::tabOrderProblems(page->subPages()->currentWidget()))
                faults << name + line;
        }
        // The registration group is checked on its own for Tab order.
        for (const QString& line : KeyboardCheck::tabOrderProblems(page->input<QGroupBox>(QStringLiteral("GrpMeldung"))))
            faults << QStringLiteral("Meldung: ") + line;
        TSKMeldungForm* sk = page->skDialog();
        // The dialog is shown in both modes, registration and results, because the two show
        // different buttons.
        sk->iVeranId = 4;
        for (bool mode : {true, false}) {
            sk->bMeldung = mode;
            sk->show();
            faults << KeyboardCheck::duplicateMnemonics(sk);
            sk->hide();
        }
        // Every finding goes into one failure message, one per line, so a single run lists them
        // all.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // "Meldungen auf anwesend/abwesend setzen" from the registration list: the status bar
    // counts the registrations shown, not the events above them.
    void presenceButtonsCountTheRegistrations()
    {
        m_main->form.resize(1280, 800);
        showActive(&m_main->form);
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        const int registrations = scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 2")).toInt();
        // More than one registration, and a count unlike the number of event rows, so a status
        // text counting events cannot pass.
        QVERIFY(registrations > 1 && registrations != f->veranstModel()->rowCount());
        const QString counted = QStringLiteral("Die Liste enthält %1 Einträge").arg(registrations);
        f->meldGrid()->setFocus();
        // A row other than the first is current, yet the button must set every registration of the
        // event.
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(1, 0));
        // Alt+W from the registration grid presses "alle anwesend".
        mnemonic(f->findChild<QPushButton*>(QStringLiteral("AlleAnwesendBtn")), 'W');
        // All registrations of event 2 are present afterwards, whichever row was current.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and ANWES = 'J'")).toInt(), registrations);
        QCOMPARE(m_main->form.statusText(), counted);
        // Cleared so that the second text can only come from the absent button.
        m_main->form.ClearStatusBar();
        f->findChild<QPushButton*>(QStringLiteral("AlleAbwesendBtn"))->click();
        QCOMPARE(m_main->form.statusText(), counted);
    }

    // A dog name typed before "Hund neu anlegen" is the new dog's name, at every use of the one
    // editor; a chosen dog's name is not carried into a new one.
    void typedDogNameGoesIntoTheNewDog()
    {
        selectEvent(4);
        page->NeuErfassenBtnClick();
        QStringList names;
        bool changed = false;
        // Each opening records the name the editor starts with and whether the editor counts
        // itself changed, then rejects, so no dog is created.
        page->setDialogRunner([&names, &changed](QDialog& d) {
            auto* editor = qobject_cast<THundeBearbForm*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            names << editor->field(QStringLiteral("Hund_Name"))->text();
            // A carried name is not a change made in the editor.
            changed = changed || editor->changed();
            editor->hide();
            return int(QDialog::Rejected);
        });
        // The name is typed into the page's dog field before the editor is opened twice.
        edit(QStringLiteral("MeldHund_Name"))->setText(QStringLiteral("Quirin vom Lindenhang"));
        page->HundNeu(false);
        page->HundNeu(false);
        // A chosen dog, the first male by LFNR, replaces the typed name; the third opening must
        // then start empty.
        page->TakeDog(scalar(QStringLiteral("select min(LFNR) from HUND where SEX = 'R'")).toInt());
        page->HundNeu(false);
        QCOMPARE(names, (QStringList{QStringLiteral("Quirin vom Lindenhang"), QStringLiteral("Quirin vom Lindenhang"), QString()}));
        QVERIFY(!changed);
    }

    // A person tab opened by keyboard starts in its name field, wherever the focus was left on
    // it before: Enter then searches the typed name and presses no copy or "Neu…" button.
    void personTabsOpenAtTheirNameField_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("lastButton");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        // Key and modifiers are packed into one int, and the test splits them again with the
        // modifier mask.
        const int ctrlTab = (Qt::ControlModifier | Qt::Key_Tab).toCombined();
        const int ctrlBacktab = (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab).toCombined();
        // From the breeder-copy button on the owner tab, Ctrl+Tab leaves, then Alt+T comes back to
        // the owner tab's name field.
        QTest::newRow("Alt+T after \"Züchter\"") << 1 << QStringLiteral("EigentZuechterBtn")
                                                   << QList<int>{ctrlTab, (Qt::AltModifier | Qt::Key_T).toCombined()} << QStringLiteral("Eigent_Name");
        // From the E. button on the handler tab, the keys go back a tab and forward again.
        QTest::newRow("Ctrl+Tab after \"E.\"") << 2 << QStringLiteral("HFuehrEBtn") << QList<int>{ctrlBacktab, ctrlTab}
                                                 << QStringLiteral("HFuehr_Name");
        QTest::newRow("Ctrl+Shift+Tab after \"Neu…\"") << 1 << QStringLiteral("EigentNeuBtn") << QList<int>{ctrlTab, ctrlBacktab}
                                                         << QStringLiteral("Eigent_Name");
        // From the handler tab's "Neu…" button, Alt+U and then Alt+Ü; focus must end in the
        // handler's name field.
        QTest::newRow("Alt+Ü from the dog") << 2 << QStringLiteral("HFuehrNeuBtn")
                                            << QList<int>{(Qt::AltModifier | Qt::Key_U).toCombined(), (Qt::AltModifier | Qt::Key_Udiaeresis).toCombined()}
                                            << QStringLiteral("HFuehr_Name");
    }
    void personTabsOpenAtTheirNameField()
    {
        QFETCH(int, tab);
        QFETCH(QString, lastButton);
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(0, 0));
        page->BearbeitenBtnClick();
        // The tab is opened and focus is put on a button there, the state the keys start from.
        page->subPages()->setCurrentIndex(tab);
        page->input<QWidget>(lastButton)->setFocus();
        QCOMPARE(focus()->objectName(), lastButton);
        for (int k : keys)
            press(k & ~int(Qt::KeyboardModifierMask), Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QCOMPARE(focus()->objectName(), expected);
    }

    // Questions whose "Ja" throws away what was typed or chosen are answered "Nein" by Enter.
    void questionsThatDiscardDefaultToNo()
    {
        m_main->form.show();
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(0, 0));
        page->BearbeitenBtnClick();
        // The first registration of event 2 has both an owner and a breeder, so copying the
        // breeder over the owner asks.
        QVERIFY(page->iEigentID != 0 && page->iZuechterID != 0);
        m_prompter.clear();
        page->input<QPushButton>(QStringLiteral("EigentZuechterBtn"))->click();
        // The replace question's exact text, with "Nein" as its default.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Wollen Sie die bestehende Adresse durch die Adresse vom Züchter ersetzen ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        // A change to the tattoo field, so leaving the page asks.
        edit(QStringLiteral("MeldHund_Tato"))->setText(QStringLiteral("X123"));
        m_prompter.clear();
        page->input<QPushButton>(QStringLiteral("MeldFertigBtn"))->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        // The default "Nein" keeps the page open with what was typed.
        QCOMPARE(f->pages()->currentWidget(), page);
    }

    void editLevelChangeDeleteAndPresence()
    {
        const int meid = editJudgedIgp1();
        QVERIFY(meid > 0);
        const int row = rowOf(QStringLiteral("PRSTUFE"), QStringLiteral("IGP1"));
        QCOMPARE(page->iActiveMeldung, meid);
        // Editing an existing registration hides the address group.
        QVERIFY(!page->input<QGroupBox>(QStringLiteral("GrpAdressen"))->isVisibleTo(page));
        QCOMPARE(edit(QStringLiteral("MeldHund_Name"))->text(), f->meldModel()->value(row, QStringLiteral("HUNDNAME")).toString());
        QCOMPARE(level()->currentText(), QStringLiteral("IGP1"));
        QVERIFY(!page->changed());
        // The stored total, compared after "Nein" to show nothing was cleared.
        const QString total = scalar(QStringLiteral("select PKTTOT from MELDERG where MEID = %1").arg(meid)).toString();

        // "Nein" keeps the level and the results; "Ja" clears them at once.
        level()->setCurrentIndex(level()->findText(QStringLiteral("IGP2")));
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(level()->currentText(), QStringLiteral("IGP1"));
        QCOMPARE(scalar(QStringLiteral("select PKTTOT from MELDERG where MEID = %1").arg(meid)).toString(), total);
        m_prompter.setNextAnswer(true);
        level()->setCurrentIndex(level()->findText(QStringLiteral("IGP2")));
        // Zero for the sum of points and BESTAND shows that both were cleared in the table at once
        // on "Ja".
        QCOMPARE(scalar(QStringLiteral("select PKTTOT + BESTAND from MELDERG where MEID = %1").arg(meid)).toInt(), 0);
        // Leaving with a change asks; "Nein" stays.
        m_prompter.clear();
        page->FertigBtnClick();
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(f->pages()->currentWidget(), page);
        // A refused save keeps what was typed: the catalog number of another registration.
        const int otherKat = scalar(QStringLiteral("select min(KATNR) from MELDERG where VERANID = 2 and MEID <> %1").arg(meid)).toInt();
        page->input<KatNrEdit>(QStringLiteral("KatNr"))->setNumber(otherKat);
        edit(QStringLiteral("LprOrt"))->setText(QStringLiteral("Talheim"));
        m_prompter.clear();
        page->SaveBtnClick();
        // The exact message, trailing space included; the typed place stays and the page stays
        // open.
        QCOMPARE(m_prompter.log().first().text, QStringLiteral("Die gewählte Katalognummer ist bereits vergeben "));
        QCOMPARE(edit(QStringLiteral("LprOrt"))->text(), QStringLiteral("Talheim"));
        QCOMPARE(f->pages()->currentWidget(), page);

        // All absent, then delete one after its question.
        m_prompter.defaultAnswer = true;
        page->FertigBtnClick();
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));
        // "alle abwesend" leaves no registration of event 2 present.
        f->findChild<QPushButton*>(QStringLiteral("AlleAbwesendBtn"))->click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 2 and ANWES = 'J'")).toInt(), 0);
        const int before = f->meldModel()->rowCount();
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(0, 0));
        page->LoeschenBtnClick();
        // One row fewer in the model after "Ja" to the delete question.
        QCOMPARE(f->meldModel()->rowCount(), before - 1);
    }

    // Another PC changed the registration while it was open here: the save names the change
    // and asks with "Nein" as default; "Nein" keeps the other PC's value and what was typed
    // here on screen, "Ja" writes what is on screen.
    void changedOnAnotherPcMeanwhile()
    {
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        m_main->form.PruefungBtnClick();
        const int meid = editJudgedIgp1();
        QVERIFY(meid > 0);
        // The insurance number as shown on screen, expected back in the table after "Ja".
        const QString ownVersNr = edit(QStringLiteral("VersNr"))->text();
        edit(QStringLiteral("LprOrt"))->setText(QStringLiteral("Talheim"));
        {
            // A second connection to the same database file, in its own scope, commits a VERSNR
            // change while the registration is open here.
            ConnectionParams other;
            other.databaseFile = m_db->db1().databaseFile();
            DbConnection pc2(QStringLiteral("pc2"));
            pc2.open(other);
            execBound(pc2, QStringLiteral("update MELDERG set VERSNR = 'PC2-77' where MEID = ?"), {meid});
            pc2.commit();
        }
        m_prompter.clear();
        // Focus goes into a field of the page, so Alt+C from save() reaches the page's button.
        edit(QStringLiteral("LprOrt"))->setFocus();
        save();
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(m_prompter.log().first().defaultNo);
        // The question names the field with the old and the new value, joined by an arrow.
        QVERIFY2(m_prompter.log().first().text.contains(QStringLiteral("Versicherungsnummer: ") + ownVersNr + QStringLiteral(" → PC2-77")),
                 qPrintable(m_prompter.log().first().text));
        QCOMPARE(edit(QStringLiteral("LprOrt"))->text(), QStringLiteral("Talheim"));
        QCOMPARE(f->pages()->currentWidget(), page);
        // "Nein" keeps the other PC's value in the table and writes nothing of the page, while the
        // screen keeps its typed place.
        QCOMPARE(scalar(QStringLiteral("select VERSNR from MELDERG where MEID = ?"), {meid}).toString().trimmed(), QStringLiteral("PC2-77"));
        QVERIFY(scalar(QStringLiteral("select LPRORT from MELDERG where MEID = ?"), {meid}).toString().trimmed() != QStringLiteral("Talheim"));
        m_prompter.clear();
        // The next save asks once more, and "Ja" writes the screen, including the old insurance
        // number still shown there.
        m_prompter.setNextAnswer(true);
        edit(QStringLiteral("LprOrt"))->setFocus();
        save();
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(scalar(QStringLiteral("select LPRORT from MELDERG where MEID = ?"), {meid}).toString().trimmed(), QStringLiteral("Talheim"));
        QCOMPARE(scalar(QStringLiteral("select VERSNR from MELDERG where MEID = ?"), {meid}).toString().trimmed(), ownVersNr);
    }

    void variantsAndCompanionDog()
    {
        selectEvent(4);
        page->NeuErfassenBtnClick();
        auto* rh = page->input<QComboBox>(QStringLiteral("RH1ArtCB"));
        // The RH1 type box stays hidden until RH1 is the level.
        QVERIFY(rh->isHidden());
        // Only when event 4 offers RH1; otherwise this part is skipped.
        if (level()->findText(QStringLiteral("RH1")) >= 0) {
            level()->setCurrentIndex(level()->findText(QStringLiteral("RH1")));
            QVERIFY(!rh->isHidden());
            rh->setCurrentIndex(rh->findText(QStringLiteral("T- Trümmer")));
            // The record keeps only the letter before the dash of the chosen entry.
            QCOMPARE(page->record().rh1Art, QStringLiteral("T"));
        }
        // HGH enables the companion-dog field, and the highest dog key is taken there.
        level()->setCurrentIndex(level()->findText(QStringLiteral("HGH")));
        QVERIFY(edit(QStringLiteral("BeiHund"))->isEnabled());
        page->TakeBeiHund(scalar(QStringLiteral("select max(lfnr) from HUND")).toInt());
        QVERIFY(page->iMeldBeiHundID > 0);
        // Switching to BH clears the companion dog's key and text and disables the field.
        level()->setCurrentIndex(level()->findText(QStringLiteral("BH")));
        QCOMPARE(page->iMeldBeiHundID, 0);
        QVERIFY(edit(QStringLiteral("BeiHund"))->text().isEmpty());
        QVERIFY(!edit(QStringLiteral("BeiHund"))->isEnabled());
    }

    void sachkundeBothModes()
    {
        m_main->form.resize(1280, 800);
        m_main->form.show();
        selectEvent(4);
        // With no participants yet, the list only brings this message.
        page->SachkundeMeldeliste();
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Die Aktuelle Prüfung hat keine SK-Teilnehmer"));
        TSKMeldungForm* sk = page->skDialog();
        // Registrations: a participant from the address search, then the same one again.
        page->setDialogRunner([this, sk](QDialog& d) {
            if (&d != sk)
                return int(QDialog::Rejected);
            sk->show();
            sk->NeuErfassenBtnClick();
            sk->input<QLineEdit>(QStringLiteral("SKName"))->setText(QStringLiteral("A"));
            sk->SuchenBtnClick(false);
            sk->input<QLineEdit>(QStringLiteral("MeldGebuehr"))->setText(QStringLiteral("15,50"));
            sk->SaveSKMeldung();
            shot(sk, QStringLiteral("sachkunde-meldungen"));
            sk->NeuErfassenBtnClick();
            // The second save of the same person is refused with the once-per-level message, so
            // only one row exists.
            sk->input<QLineEdit>(QStringLiteral("SKName"))->setText(QStringLiteral("A"));
            sk->SuchenBtnClick(false);
            sk->SaveSKMeldung();
            sk->accept();
            return int(QDialog::Accepted);
        });
        page->Sachkunde(false);
        QVERIFY(!sk->input<QGroupBox>(QStringLiteral("GrpSKBestanden"))->isVisibleTo(sk));
        QCOMPARE(scalar(QStringLiteral("select count(*) from SACHKUNDE where VERANID = 4")).toInt(), 1);
        // "15,50" is stored as 15.5.
        QCOMPARE(scalar(QStringLiteral("select MELDGEB from SACHKUNDE where VERANID = 4")).toDouble(), 15.5);
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Ein Hundeführer darf innerhalb einer Prüfungsstufe nur 1 mal vorkommen!"));
        // After the dialog the page returns to the overview, and the page knows the event now has
        // expert-knowledge participants.
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));
        QVERIFY(page->FHasSachkunde);

        // Results: "Ja" passes and makes present.
        page->setDialogRunner([this, sk](QDialog& d) {
            if (&d != sk)
                return int(QDialog::Rejected);
            sk->show();
            sk->input<QRadioButton>(QStringLiteral("SKJa"))->setChecked(true);
            sk->SaveSKErgebnis();
            shot(sk, QStringLiteral("sachkunde-ergebnisse"));
            sk->accept();
            return int(QDialog::Accepted);
        });
        // Results mode: the new-participant button is hidden, and "Ja" saves for the current
        // participant.
        page->Sachkunde(true);
        QVERIFY(sk->iActiveSKMeldung > 0);
        QVERIFY(!sk->input<QPushButton>(QStringLiteral("SKNeuBtn"))->isVisibleTo(sk));
        // J for present, followed by the BESTAND value written for "Ja".
        QCOMPARE(scalar(QStringLiteral("select ANWES || BESTAND from SACHKUNDE where VERANID = 4")).toString(), QStringLiteral("J2"));
    }

    // The judged autumn trial holds the demo's test (three passed, one not); by keyboard only,
    // two of its dogs' handlers join it from the level list and get their results.
    void sachkundeByKeyboardOnly()
    {
        // The demo's starting values for event 2, before any keys.
        QCOMPARE(bestand(2), QStringLiteral("2,2,1,2"));
        showActive(&m_main->form);
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        recordPreview();
        // Handlers the address search finds first under "Nachname, Vorname".
        struct Person {
            int key;
            QString search;
        };
        QList<Person> handlers;
        // Handlers of event 2 who are not yet in its SACHKUNDE rows and whose name prefixes match
        // exactly one address, so the search typed below finds them alone.
        QSqlQuery q = m_db->db1().exec(QStringLiteral(
            "select distinct a.ADNR, trim(a.NNAM) || ', ' || trim(a.VNAM) from MELDERG m join ADR a on a.ADNR = m.HFUEHRID "
            "where m.VERANID = 2 and not exists (select 1 from SACHKUNDE s where s.VERANID = 2 and s.HFUEHRID = a.ADNR) "
            "and (select count(*) from ADR b where upper(b.NNAM) starting with upper(trim(a.NNAM)) "
            "and upper(b.VNAM) starting with upper(trim(a.VNAM))) = 1 order by 1"));
        // The first two such handlers by address key.
        while (q.next() && handlers.size() < 2)
            handlers << Person{q.value(0).toInt(), q.value(1).toString()};
        QCOMPARE(handlers.size(), 2);

        TSKMeldungForm* sk = page->skDialog();
        auto* save = sk->input<QPushButton>(QStringLiteral("SKSpeichernBtn"));
        driveSk([&](TSKMeldungForm*) {
            for (const Person& p : handlers) {
                // Alt+U presses "Neu", which puts the focus in the name field.
                mnemonic(sk->input<QPushButton>(QStringLiteral("SKNeuBtn")), 'U');
                QCOMPARE(focus(), static_cast<QWidget*>(sk->input<QLineEdit>(QStringLiteral("SKName"))));
                QTest::keyClicks(focus(), p.search);
                // Return searches the typed name; the single match must become the handler.
                QTest::keyClick(focus(), Qt::Key_Return);
                QCOMPARE(sk->iHFuehrID, p.key);
                mnemonic(save, 'S');
            }
            // The participant list by Alt+D, then "Fertig" by Alt+F.
            mnemonic(sk->input<QPushButton>(QStringLiteral("SKMeldeListeBtn")), 'D');
            mnemonic(sk->input<QPushButton>(QStringLiteral("SKFertigBtn")), 'F');
        });
        f->veranstGrid()->setFocus();
        tabTo(f->findChild<QPushButton*>(QStringLiteral("MeldNeuBtn")));
        QTest::keyClick(focus(), Qt::Key_Space);
        QCOMPARE(focus(), static_cast<QWidget*>(level()));
        QVERIFY(level()->findText(QStringLiteral("SK-Theorie")) >= 0);
        // Down through the level list until the dialog opens, at most one press more than the
        // entry count. The loop also stops once focus leaves the box.
        for (int i = 0; i <= level()->count() && m_skOpened == 0 && focus() == level(); ++i)
            QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(m_skOpened, 1);
        // After a failure inside the script, the later checks would only add noise.
        if (QTest::currentTestFailed())
            return;
        for (const Person& p : handlers)
            QCOMPARE(scalar(QStringLiteral("select count(*) from SACHKUNDE where VERANID = 2 and HFUEHRID = ?"), {p.key}).toInt(), 1);
        // The list printed by Alt+D reached the preview under its template name.
        QCOMPARE(m_shown, QStringList{QStringLiteral("Teilnehmerliste_SK")});
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));

        // Results: down the list with the arrow keys to each of them, "Ja" for the first,
        // "Nein" for the second, each saved by its mnemonic.
        driveSk([&](TSKMeldungForm*) {
            tabTo(sk->grid());
            // Four Down presses from the first of the demo's four rows land on the first new
            // participant.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(focus(), Qt::Key_Down);
            mnemonic(sk->input<QRadioButton>(QStringLiteral("SKJa")), 'A');
            mnemonic(save, 'S');
            // The save leaves the focus in the list, so one more Down reaches the second new
            // participant.
            QCOMPARE(focus(), static_cast<QWidget*>(sk->grid()));
            QTest::keyClick(focus(), Qt::Key_Down);
            mnemonic(sk->input<QRadioButton>(QStringLiteral("SKNein")), 'I');
            mnemonic(save, 'S');
            // The results list by Alt+B is recorded for the checks below.
            mnemonic(sk->input<QPushButton>(QStringLiteral("SKBWListeBtn")), 'B');
            mnemonic(sk->input<QPushButton>(QStringLiteral("SKFertigBtn")), 'F');
        });
        page->Sachkunde(true);
        if (QTest::currentTestFailed())
            return;
        // The two new rows read 2 and 1, after the demo's four.
        QCOMPARE(bestand(2), QStringLiteral("2,2,1,2,2,1"));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(scalar(QStringLiteral("select ANWES || BESTAND from SACHKUNDE where VERANID = 2 and HFUEHRID = ?"), {handlers[i].key}).toString(),
                     i == 0 ? QStringLiteral("J2") : QStringLiteral("J1"));
        QCOMPARE(m_shown.last(), QStringLiteral("BEWLISTE_SK"));
        // Six rows in the printed text: four "Ja" and two "Nein", matching 2,2,1,2,2,1.
        QCOMPARE(m_shownText.last().count(QStringLiteral("\tJa")), 4);
        QCOMPARE(m_shownText.last().count(QStringLiteral("\tNein")), 2);
    }

    // Results of the demo's test chosen by keys in the list, then "Ja" or "Nein" and the save
    // mnemonic: the result lands on the participant the list shows as chosen, and only there.
    void sachkundeResultByKeys_data()
    {
        QTest::addColumn<QList<int>>("keys"); // key and modifiers combined
        QTest::addColumn<char>("answer");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("results");
        QTest::newRow("no key: the first") << QList<int>{} << 'I' << 1 << "1,2,1,2";
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << 'I' << 2 << "2,1,1,2";
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 'A' << 3 << "2,2,2,2";
        // Down three times goes from 1 to 4, and Up returns to 3. "Ja" leaves row 3 at 2, so it
        // reads as all 2.
        QTest::newRow("down thrice, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 'A' << 3 << "2,2,2,2";
        QTest::newRow("ctrl+end") << QList<int>{(Qt::ControlModifier | Qt::Key_End).toCombined()} << 'I' << 4 << "2,2,1,1";
        // Ctrl+End goes to row 4 and Page Up returns to row 1, so "Nein" lands on the first.
        QTest::newRow("ctrl+end, page up") << QList<int>{(Qt::ControlModifier | Qt::Key_End).toCombined(), Qt::Key_PageUp} << 'I' << 1
                                           << "1,2,1,2";
    }
    void sachkundeResultByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(char, answer);
        QFETCH(int, chosen);
        QFETCH(QString, results);
        showActive(&m_main->form);
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        TSKMeldungForm* sk = page->skDialog();
        QString name;
        driveSk([&](TSKMeldungForm*) {
            tabTo(sk->grid());
            for (int k : keys)
                QTest::keyClick(focus(), Qt::Key(k & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
            // Read before the save, while the fields show the participant the list chose.
            name = sk->input<QLineEdit>(QStringLiteral("SKName"))->text();
            mnemonic(sk->input<QRadioButton>(answer == 'A' ? QStringLiteral("SKJa") : QStringLiteral("SKNein")), answer);
            mnemonic(sk->input<QPushButton>(QStringLiteral("SKSpeichernBtn")), 'S');
        });
        page->Sachkunde(true);
        if (QTest::currentTestFailed())
            return;
        // The dialog's current participant is the expected SKID, and only that participant's value
        // changed.
        QCOMPARE(sk->iActiveSKMeldung, chosen);
        QCOMPARE(bestand(2), results);
        // The fields showed the participant the list had chosen.
        const int adnr = scalar(QStringLiteral("select HFUEHRID from SACHKUNDE where SKID = ?"), {chosen}).toInt();
        // The name as the fields show it: first and last name, or the last name alone when the
        // first name is empty.
        QCOMPARE(name, scalar(QStringLiteral("select iif(trim(VNAM) = '', trim(NNAM), trim(VNAM) || ' ' || trim(NNAM)) from ADR where ADNR = ?"), {adnr}).toString());
    }

    // What is typed into the fee or the catalog number, saved with Alt+C straight after typing.
    void typedNumbers_data()
    {
        QTest::addColumn<int>("mnemonic");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid: refused with a message
        const QVariant refused;
        // Dot and comma decimals are both accepted as 12.5.
        QTest::newRow("fee 12.50") << int(Qt::Key_M) << "MeldGebuehr" << "12.50" << QVariant(12.5);
        QTest::newRow("fee 12,50") << int(Qt::Key_M) << "MeldGebuehr" << "12,50" << QVariant(12.5);
        // With both signs, the dot reads as the thousands separator: 1.250,00 is 1250.
        QTest::newRow("fee 1.250,00") << int(Qt::Key_M) << "MeldGebuehr" << "1.250,00" << QVariant(1250.0);
        QTest::newRow("fee 12a") << int(Qt::Key_M) << "MeldGebuehr" << "12a" << refused;
        QTest::newRow("fee abc") << int(Qt::Key_M) << "MeldGebuehr" << "abc" << refused;
        QTest::newRow("catalog number 12") << int(Qt::Key_K) << "KatNr" << "12" << QVariant(12);
        // A catalog number with a letter is refused like a fee with one.
        QTest::newRow("catalog number 12a") << int(Qt::Key_K) << "KatNr" << "12a" << refused;
    }
    void typedNumbers()
    {
        QFETCH(int, mnemonic);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        const QList<int> dogs = adultDogs(1);
        QCOMPARE(dogs.size(), 1);
        startNewBH(dogs.first());
        // Alt+M or Alt+K must put the focus in the field, and the text is then typed there.
        press(mnemonic, Qt::AltModifier);
        QCOMPARE(focus(), static_cast<QWidget*>(edit(field)));
        QTest::keyClicks(focus(), typed);
        m_prompter.clear();
        save();
        // The field's table column; only the new registration of event 4 exists, so a single value
        // comes back.
        const QString column = field == QLatin1String("KatNr") ? QStringLiteral("KATNR") : QStringLiteral("MELDGEB");
        const QVariant got = scalar(QStringLiteral("select %1 from MELDERG where VERANID = 4").arg(column));
        // An accepted value asks nothing and is stored as its number.
        if (stored.isValid()) {
            QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('\n'))));
            QCOMPARE(got.toDouble(), stored.toDouble());
            return;
        }
        // Refused: nothing stored, the text stays where it was typed, with the focus.
        QVERIFY(got.isNull());
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung !"));
        // The message starts with the typed text in double quotes, and its caption is the warning
        // title.
        QVERIFY2(m_prompter.log().first().text.startsWith(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(m_prompter.log().first().text));
        QCOMPARE(f->pages()->currentWidget(), page);
        QCOMPARE(edit(field)->text(), typed);
        QCOMPARE(focus(), static_cast<QWidget*>(edit(field)));
    }

    // Every dog entered after a paid and present one was stored as paid and present.
    void nextNewRegistrationStartsUnpaidAndAbsent()
    {
        const QList<int> dogs = adultDogs(2);
        QCOMPARE(dogs.size(), 2);
        startNewBH(dogs[0]);
        auto* bezahlt = page->input<QCheckBox>(QStringLiteral("Bezahlt"));
        auto* anwesend = page->input<QCheckBox>(QStringLiteral("Anwesend"));
        // Fee first, then Tab to "Bezahlt" and Space, then Tab to "Anwesend" and Space: the order
        // the page's Tab chain must keep.
        press(Qt::Key_M, Qt::AltModifier);
        QTest::keyClicks(focus(), QStringLiteral("15,00"));
        press(Qt::Key_Tab);
        QCOMPARE(focus(), static_cast<QWidget*>(bezahlt));
        press(Qt::Key_Space);
        press(Qt::Key_Tab);
        QCOMPARE(focus(), static_cast<QWidget*>(anwesend));
        press(Qt::Key_Space);
        save();
        // Stored as paid, 1, and present, J.
        QCOMPARE(scalar(QStringLiteral("select BEZ || ANWES from MELDERG where VERANID = 4 and HUNDID = ?"), {dogs[0]}).toString(),
                 QStringLiteral("1J"));
        // The page is ready for the next dog: nothing of the last one's payment or presence.
        QVERIFY(edit(QStringLiteral("MeldGebuehr"))->text().isEmpty());
        QVERIFY(!bezahlt->isChecked());
        QVERIFY(!anwesend->isChecked());
        // The second dog is saved without touching fee, payment or presence.
        page->TakeDog(dogs[1]);
        save();
        // Only the first four characters are compared: unpaid 0, absent N, and a fee starting
        // "0.", so how many decimals the fee's text carries does not matter.
        QCOMPARE(scalar(QStringLiteral("select BEZ || ANWES || MELDGEB from MELDERG where VERANID = 4 and HUNDID = ?"), {dogs[1]})
                     .toString()
                     .left(4),
                 QStringLiteral("0N0."));
    }

    // The format chosen in "Katalog Nr.-Format" shows at once in the open registration.
    void catalogFormatShowsAtOnce()
    {
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_main->form));
        m_main->form.PruefungBtnClick();
        selectEvent(2);
        // The row holding the event's highest catalog number.
        const int row = rowOf(QStringLiteral("KATNR"), scalar(QStringLiteral("select max(KATNR) from MELDERG where VERANID = 2")));
        QVERIFY(row >= 0);
        const int nr = f->meldModel()->value(row, QStringLiteral("KATNR")).toInt();
        f->meldGrid()->setCurrentIndex(f->meldModel()->index(row, 0));
        page->BearbeitenBtnClick();
        auto* katNr = page->input<KatNrEdit>(QStringLiteral("KatNr"));
        QCOMPARE(katNr->text(), QString::number(nr));
        auto choose = [&](const QString& choice) {
            // The format dialog is modal. A zero-delay timer runs inside its event loop, chooses
            // the radio button by its text and confirms.
            QTimer::singleShot(0, this, [choice] {
                auto* dialog = qobject_cast<TKatalForm*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
                    if (b->text() == choice) {
                        b->setFocus();
                        QTest::keyClick(b, Qt::Key_Space);
                    }
                QTest::keyClick(dialog, Qt::Key_Return); // "OK" is the default
            });
            m_main->form.KatalogFormatClick();
        };
        choose(QStringLiteral("Form : XX-XX (LG-lfnd.Nr)"));
        QCOMPARE(KatNr::activeFormat(), int(KatNr::LgLfdNr));
        // Underscores in the edit's text are dropped before comparing with the formatted number;
        // the number and the unchanged state stay as they were.
        QCOMPARE(katNr->text().remove(QLatin1Char('_')), FormatKatNr(nr, KatNr::LgLfdNr));
        QCOMPARE(katNr->number(), nr);
        QVERIFY(!page->changed());
        // Switching back to numeric shows the plain number again, still without counting as a
        // change.
        choose(QStringLiteral("numerisch"));
        QCOMPARE(KatNr::activeFormat(), int(KatNr::Numerisch));
        QCOMPARE(katNr->text(), QString::number(nr));
        QVERIFY(!page->changed());
    }
};

// Creates the application and runs each private slot as a test, every one between init and
// cleanup.
QTEST_MAIN(TestMeldungenPage)
#include "tst_meldungenpage.moc"
