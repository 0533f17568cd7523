/*
 * Drives the event form TPruefForm against a demo season database and checks its overview list,
 * the new, edit, save and delete flow, refusals of incomplete events, keyboard entry, the layout
 * switch by start date, judge and person lookups, the time plan, and how it behaves inside the
 * main window. init builds a new DemoSeason for each test and routes every prompt through a
 * RecordingPrompter whose default answer is no, so tests can assert the exact question texts and
 * script answers with setNextAnswer. Most tests open the form alone through window(); those
 * needing area switching or the main window's focus handling build an InMainWindow. Results are
 * read back both from the form's widgets and straight from the database through scalar.
 */
#include "app/MainForm.h"
#include "data/ProgramState.h"
#include "data/SqlGridModel.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "DemoSeason.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"
#include "trials/PruefForm.h"
#include "trials/RHRichtForm.h"
#include "trials/VeranstStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

class TestPruefForm : public QObject {
    Q_OBJECT
private:
    // Owns the database copy and its connection for one test; replaced in init and reset in
    // cleanup, so each test starts from a new DemoSeason.
    std::unique_ptr<DemoSeason> m_season;
    // Non-owning pointers into m_season; they are only valid between init and cleanup.
    TestDatabase* m_copy = nullptr;
    TdbForm* m_db = nullptr;
    // Records each prompt's text, its default and the answer given; tests read this through
    // texts() and log().
    RecordingPrompter m_prompter;
    // Keeps m_prompter installed while it lives; reset in cleanup before the season goes.
    std::unique_ptr<ScopedPrompter> m_scope;

    // Returns the first value of a query; used to check what the form actually stored, not just
    // what its widgets show.
    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    QLineEdit* edit(TPruefForm& f, const QString& name) { return f.input<QLineEdit>(name); }
    // The main window with the trial area plugged in, as the program builds it.
    struct InMainWindow {
        // Declared before form on purpose: members are built in declaration order, and form is
        // constructed with a reference to settings.
        Settings settings;
        TMainForm form{settings, false};
        // Built after form, then handed to it by the constructor through setPruefArea.
        TPruefForm trial;
        explicit InMainWindow(TdbForm& db) : trial(db) { form.setPruefArea(&trial); }
    };
    // Points the global program state's data and program directories at the database copy before
    // the main window is built.
    std::unique_ptr<InMainWindow> inMainWindow()
    {
        programState().dataDir = m_copy->dataDir();
        programState().programDir = m_copy->dataDir();
        return std::make_unique<InMainWindow>(*m_db);
    }
    // The form on its own, without a main window; after SetActivePage(-1) the tests find it on the
    // overview page, index 0.
    std::unique_ptr<TPruefForm> window()
    {
        auto f = std::make_unique<TPruefForm>(*m_db);
        f->SetActivePage(-1);
        return f;
    }

private Q_SLOTS:
    // defaultAnswer false means any question a test does not script is answered no.
    void init()
    {
        m_season = std::make_unique<DemoSeason>();
        m_copy = m_season->copy.get();
        m_db = m_season->db.get();
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    }
    // Undoes init in reverse order: the prompter scope goes before the season that owns the
    // database.
    void cleanup()
    {
        m_scope.reset();
        m_season.reset();
    }

    // The demo season holds four events. With newest first, row r holds event 4 - r, so row 0 is
    // event 4 and row 2 is event 2, the one with registrations.
    void overviewListsTheSeason()
    {
        auto f = window();
        QCOMPARE(f->veranstModel()->rowCount(), 4);
        // Newest first, and the newest is the selected one.
        QCOMPARE(f->iActiveVeranst, 4);
        QCOMPARE(f->veranstModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum"));
        QCOMPARE(f->veranstModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Prüfungsleiter/in"));
        QVERIFY(!f->HasRegistrations());
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(2, 0));
        QCOMPARE(f->iActiveVeranst, 2);
        QVERIFY(f->HasRegistrations());
        // The registration group title and the event label share sVeranst, built as start date,
        // place and event kind joined by " - ".
        QCOMPARE(f->meldGroup()->title(), QStringLiteral("&Meldungen zur Veranstaltung vom ") + f->sVeranst);
        QCOMPARE(f->sVeranst, QStringLiteral("17.10.2026 - ") + f->EventPlace() + QStringLiteral(" - Reguläre Veranstaltung"));
        QVERIFY(!f->EventPlace().isEmpty());
        // Both lists sort by every column shown, the computed names included.
        for (const char* name : {"VeranstGrid", "MeldGrid"}) {
            auto* model = qobject_cast<SqlGridModel*>(f->findChild<QTableView*>(QString::fromLatin1(name))->model());
            const int rows = model->rowCount();
            // Sorting must keep every row; a sort on a computed column that lost rows would change
            // the count.
            for (int c = 0; c < 4; ++c) {
                model->sort(c);
                QCOMPARE(model->rowCount(), rows);
            }
        }
        // Nothing above may have raised a question.
        QVERIFY(m_prompter.log().isEmpty());
        QCOMPARE(f->pages()->currentIndex(), 0);
        // Tab 1 stays hidden while the overview is shown.
        QVERIFY(!f->pages()->isTabVisible(1));

        // The registration page takes the place of its frame, with the same tab; its leave check counts.
        auto* meldungen = new QWidget;
        f->setPageWidget(TPruefForm::PageMeldungen, meldungen);
        QVERIFY(f->CheckPageEntry(TPruefForm::PageMeldungen));
        f->ShowPruefPage(TPruefForm::PageMeldungen);
        QCOMPARE(f->pages()->currentWidget(), meldungen);
        QCOMPARE(f->pages()->tabText(TPruefForm::PageMeldungen), QStringLiteral("Meldungen"));
        // A page's own leave check that refuses makes CheckLeave refuse as a whole.
        f->setPageLeaveCheck(TPruefForm::PageMeldungen, [] { return false; });
        QVERIFY(!f->CheckLeave(false));
    }

    // Creates an event through the form, saves it, and checks it is inserted once and updated on a
    // second save.
    void newEventSavedAndListed()
    {
        auto f = window();
        // The spy catches the status text the form announces after a successful save.
        QSignalSpy announced(&AppEvents::instance(), &AppEvents::announce);
        f->NeuErfassenBtnClick();
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageVeranstaltung));
        // bUpdateVeranst false marks insert mode; editing an existing event sets it true.
        QVERIFY(!f->bUpdateVeranst);
        // The own local group organises; a trial of the fifth kind; no dates yet.
        QVERIFY(!edit(*f, QStringLiteral("OGName"))->text().isEmpty());
        QCOMPARE(f->input<QComboBox>(QStringLiteral("VerArtCB"))->currentIndex(), 4);
        QCOMPARE(f->input<QComboBox>(QStringLiteral("VerTypCB"))->currentText(), QStringLiteral("Prüfung"));
        QVERIFY(f->hasLayout2012());
        // Defaults filled in by the form do not count as a change.
        QVERIFY(!f->changed());

        // The apostrophe in the place has to survive the round trip to the database and back.
        edit(*f, QStringLiteral("VerOrt"))->setText(QStringLiteral("Gut O'Neill"));
        edit(*f, QStringLiteral("Leiter_Nachname"))->setText(QStringLiteral("Unbekannt"));
        f->input<QDateEdit>(QStringLiteral("VerBeginnDatum"))->setDate(QDate(2027, 6, 12));
        f->input<QDateEdit>(QStringLiteral("VerEndeDatum"))->setDate(QDate(2027, 6, 13));
        f->input<QTimeEdit>(QStringLiteral("BegTag1"))->setTime(QTime(8, 0));
        f->levelBoxes().value(QStringLiteral("IGP 1,2,3"))->setChecked(true);
        QVERIFY(f->changed());
        QVERIFY(f->SaveVeranst());
        QVERIFY(m_prompter.log().isEmpty());
        QCOMPARE(announced.last().first().toString(), QStringLiteral("Änderung wurde gespeichert !"));
        QCOMPARE(f->pages()->currentIndex(), 0);
        // The new event gets key 5, and as the newest it is row 0 and the selected one.
        QCOMPARE(f->veranstModel()->rowCount(), 5);
        QCOMPARE(f->iActiveVeranst, 5);
        // A leader typed but not looked up is stored as key 0; the event is listed all the same.
        QCOMPARE(scalar(QStringLiteral("select VERLEITER || '/' || VERORT || '/' || PRSCHHA || '/' || BEGTAG1 from VERANST where VERANSTID = 5")).toString(),
                 QStringLiteral("0/Gut O'Neill/1/08:00:00.0000"));
        QCOMPARE(f->veranstModel()->value(0, QStringLiteral("VERANSTID")).toInt(), 5);
        // With leader key 0 there is no leader name to show in the list.
        QVERIFY(f->veranstModel()->value(0, QStringLiteral("PRLEITER")).toString().trimmed().isEmpty());

        // Edit it again: everything comes back; a second save updates.
        f->BearbeitenBtnClick();
        QVERIFY(f->bUpdateVeranst);
        QCOMPARE(edit(*f, QStringLiteral("VerOrt"))->text(), QStringLiteral("Gut O'Neill"));
        QVERIFY(f->levelBoxes().value(QStringLiteral("IGP 1,2,3"))->isChecked());
        QVERIFY(!f->changed());
        edit(*f, QStringLiteral("Leiter_Nachname"))->setText(QStringLiteral("Unbekannt"));
        edit(*f, QStringLiteral("VerGelaende"))->setText(QStringLiteral("Reitplatz"));
        QVERIFY(f->SaveVeranst());
        // Still five rows: the second save changed event 5 rather than adding another.
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("select VERGELAENDE from VERANST where VERANSTID = 5")).toString(), QStringLiteral("Reitplatz"));
    }

    // Each refused save names one missing field, switches to the sub-page holding it, and leaves
    // the typed values and the database alone.
    void refusedSaveKeepsTheTypedValues()
    {
        auto f = window();
        f->NeuErfassenBtnClick();
        edit(*f, QStringLiteral("VerOrt"))->setText(QStringLiteral("Lindenau"));
        edit(*f, QStringLiteral("Leiter_Nachname"))->setText(QStringLiteral("Brenner"));
        QVERIFY(!f->SaveVeranst());
        // With place and leader filled, the missing start date is reported first.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Das Beginndatum ist ein Pflichtfeld ")});
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageVeranstaltung));
        QCOMPARE(f->subPages()->currentIndex(), int(TPruefForm::SubDaten));
        QCOMPARE(edit(*f, QStringLiteral("VerOrt"))->text(), QStringLiteral("Lindenau"));

        edit(*f, QStringLiteral("Leiter_Nachname"))->clear();
        m_prompter.clear();
        QVERIFY(!f->SaveVeranst());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Der Veranstaltungsleiter ist ein Pflichtfeld ")});
        // Once the leader is cleared, that is the complaint, and the leader sub-page is shown.
        QCOMPARE(f->subPages()->currentIndex(), int(TPruefForm::SubLeiter));

        // No kind: the event would never be listed, so it is not saved.
        edit(*f, QStringLiteral("Leiter_Nachname"))->setText(QStringLiteral("Brenner"));
        f->input<QDateEdit>(QStringLiteral("VerBeginnDatum"))->setDate(QDate(2027, 6, 12));
        f->input<QDateEdit>(QStringLiteral("VerEndeDatum"))->setDate(QDate(2027, 6, 12));
        f->input<QComboBox>(QStringLiteral("VerArtCB"))->setCurrentIndex(-1);
        m_prompter.clear();
        QVERIFY(!f->SaveVeranst());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bitte eine Veranstaltungsart auswählen ")});
        // Still the four demo events: none of the three attempts inserted anything.
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), 4);
    }

    // Needs a real active window, as key clicks go to the focused widget.
    void byKeyboard()
    {
        auto f = window();
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->NeuErfassenBtnClick();
        auto* beginn = f->input<QDateEdit>(QStringLiteral("VerBeginnDatum"));
        // A new event's date fields start blank rather than showing a default date.
        QCOMPARE(beginn->text().trimmed(), QString());
        beginn->setFocus();
        QTest::keyClicks(beginn, QStringLiteral("12.06.2027"));
        QCOMPARE(beginn->date(), QDate(2027, 6, 12));
        // Without the dots, and after Delete emptied the field again.
        auto* ende = f->input<QDateEdit>(QStringLiteral("VerEndeDatum"));
        ende->setFocus();
        QTest::keyClicks(ende, QStringLiteral("13062027"));
        QCOMPARE(ende->date(), QDate(2027, 6, 13));
        QTest::keyClick(ende, Qt::Key_Delete);
        QCOMPARE(ende->text().trimmed(), QString());
        // After Delete the field takes a date with single-digit day and month.
        QTest::keyClicks(ende, QStringLiteral("1.7.2027"));
        QCOMPARE(ende->date(), QDate(2027, 7, 1));

        // Ctrl+Tab walks the sub-pages; Enter in a judge field opens the judge search.
        QTest::keyClick(ende, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f->subPages()->currentIndex(), int(TPruefForm::SubRichter));
        int searches = 0;
        // Replaces running the dialog: each opened search is counted and rejected, so nothing is
        // filled in.
        f->setDialogRunner([&searches](QDialog&) {
            ++searches;
            return int(QDialog::Rejected);
        });
        auto* richter = f->input<QLineEdit>(QStringLiteral("RichterA"));
        richter->setFocus();
        QTest::keyClick(richter, Qt::Key_Return);
        QCOMPARE(searches, 1);
    }

    // Covers asking before unsaved changes are dropped, with both answers, and leaving a new
    // event.
    void leaveChecks()
    {
        auto f = window();
        // window() selects event 4, so this edits it.
        f->BearbeitenBtnClick();
        // Unchanged: the page goes without a question.
        QVERIFY(f->CheckLeave(true));
        QVERIFY(m_prompter.log().isEmpty());

        f->BearbeitenBtnClick();
        const QString before = edit(*f, QStringLiteral("VerOrt"))->text();
        edit(*f, QStringLiteral("VerOrt"))->setText(QStringLiteral("Anderswo"));
        // Answering no to "cancel?" keeps the user on the event page.
        m_prompter.setNextAnswer(false);
        f->FertigBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")});
        // The question defaults to no, so a stray Enter keeps the changes.
        QVERIFY(m_prompter.log().last().defaultNo);
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageVeranstaltung));
        QVERIFY(!f->CheckLeave(true));
        m_prompter.setNextAnswer(true);
        f->FertigBtnClick();
        QCOMPARE(f->pages()->currentIndex(), 0);
        // Answering yes leaves without saving: event 4 keeps the place it had before.
        QCOMPARE(scalar(QStringLiteral("select VERORT from VERANST where VERANSTID = 4")).toString(), before);

        // Abandoning a new event ends insert mode.
        f->NeuErfassenBtnClick();
        edit(*f, QStringLiteral("VerOrt"))->setText(QStringLiteral("Neu"));
        m_prompter.setNextAnswer(true);
        QVERIFY(f->CheckLeave(true));
        // Leaving a new event returns the form to update mode and inserts no row.
        QVERIFY(f->bUpdateVeranst);
        QCOMPARE(scalar(QStringLiteral("select count(*) from VERANST")).toInt(), 4);
    }

    // Deleting is refused while an event has registrations and, once confirmed, removes the row
    // and moves the selection to the next newest.
    void deleteGuardAndDelete()
    {
        auto f = window();
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(2, 0));
        QCOMPARE(f->iActiveVeranst, 2);
        f->LoeschenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - es gibt noch Meldungen zu dieser Veranstaltung ! - Löschen nicht möglich")});
        QCOMPARE(f->veranstModel()->rowCount(), 4);

        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(0, 0));
        QCOMPARE(f->iActiveVeranst, 4);
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        f->LoeschenBtnClick();
        QCOMPARE(f->veranstModel()->rowCount(), 3);
        // With event 4 gone, event 3 is the newest and becomes selected.
        QCOMPARE(f->iActiveVeranst, 3);
        QVERIFY(scalar(QStringLiteral("select count(*) from VERANST where VERANSTID = 4")).toInt() == 0);
    }

    // Two start dates, one on each side of the layout switch.
    void layoutByStartDate_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("layout2012");
        QTest::newRow("31.12.2011") << QDate(2011, 12, 31) << false;
        QTest::newRow("01.01.2012") << QDate(2012, 1, 1) << true;
    }
    // A new event starts in the 2012 layout (see newEventSavedAndListed), so a ticked box survives
    // only when the start date keeps that layout.
    void layoutByStartDate()
    {
        QFETCH(QDate, start);
        QFETCH(bool, layout2012);
        auto f = window();
        f->NeuErfassenBtnClick();
        f->levelBoxes().value(QStringLiteral("BH"))->setChecked(true);
        f->input<QDateEdit>(QStringLiteral("VerBeginnDatum"))->setDate(start);
        // Called directly after setDate to apply the layout for the new start date.
        f->VerBeginnDatumExit();
        QCOMPARE(f->hasLayout2012(), layout2012);
        QCOMPARE(f->levelBoxes().contains(QStringLiteral("IGP 1,2,3")), layout2012);
        QCOMPARE(f->levelBoxes().contains(QStringLiteral("Andere")), !layout2012);
        // Crossing the day swaps the layout and drops the ticks; staying keeps them.
        QCOMPARE(f->levelBoxes().value(QStringLiteral("BH"))->isChecked(), layout2012);
        // Old layout only: typing in PrAndere ticks "Andere", and unticking it clears the text.
        if (!layout2012) {
            f->input<QLineEdit>(QStringLiteral("PrAndere"))->setText(QStringLiteral("Ausdauer"));
            QVERIFY(f->levelBoxes().value(QStringLiteral("Andere"))->isChecked());
            f->levelBoxes().value(QStringLiteral("Andere"))->setChecked(false);
            QVERIFY(f->input<QLineEdit>(QStringLiteral("PrAndere"))->text().isEmpty());
        }
    }

    // Tab walks the level boxes down the first column, then down the second, as the form is
    // read; disabled boxes (herding levels of a trial) are passed over.
    void levelBoxesTabDownAColumn_data() { layoutByStartDate_data(); }
    // Runs for both layouts with the event kind at index 1, which disables the herding boxes.
    void levelBoxesTabDownAColumn()
    {
        QFETCH(QDate, start);
        QFETCH(bool, layout2012);
        auto f = window();
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->NeuErfassenBtnClick();
        f->input<QDateEdit>(QStringLiteral("VerBeginnDatum"))->setDate(start);
        f->VerBeginnDatumExit();
        f->input<QComboBox>(QStringLiteral("VerTypCB"))->setCurrentIndex(1);
        f->subPages()->setCurrentIndex(TPruefForm::SubPruefungen);
        QStringList expected;
        // The expected order comes from the same box table the form uses, with herding boxes
        // dropped and the PrAndere field following the "Andere" box.
        for (const LevelBox& b : layout2012 ? LevelBoxes2012() : LevelBoxesOld()) {
            const QString caption = QString::fromUtf8(b.caption);
            if (!IsHerdingBox(caption))
                expected << caption;
            if (caption == QLatin1String("Andere"))
                expected << QStringLiteral("PrAndere");
        }
        // Checks the first column's start, so a wrong table choice fails here with a clear
        // message.
        QCOMPARE(expected.mid(0, 3), layout2012 ? (QStringList{"IGP 1,2,3", "GPr 1,2,3", "IFH 1"}) : (QStringList{"SchH A,1,2,3", "IP 1,2,3", "FH 1,2"}));
        f->levelBoxes().value(expected.first())->setFocus();
        QStringList walked;
        // Records the focused widget before each Tab: a check box by its caption, any other widget
        // by its object name, nothing as an empty string.
        for (int i = 0; i < expected.size(); ++i) {
            QWidget* w = QApplication::focusWidget();
            auto* box = qobject_cast<QCheckBox*>(w);
            walked << (box ? box->text() : w ? w->objectName() : QString());
            QTest::keyClick(w, Qt::Key_Tab);
        }
        QCOMPARE(walked, expected);
    }

    // Event kind index 0 enables exactly the four herding levels and sets IstHGH, index 1 swaps
    // them for the other levels, and index 2 disables every level.
    void eventTypeRule()
    {
        auto f = window();
        f->NeuErfassenBtnClick();
        auto* typ = f->input<QComboBox>(QStringLiteral("VerTypCB"));
        typ->setCurrentIndex(0);
        QVERIFY(f->IstHGH);
        QStringList enabled;
        for (QCheckBox* b : f->levelBoxes())
            if (b->isEnabled())
                enabled << b->text();
        enabled.sort();
        QCOMPARE(enabled, (QStringList{QStringLiteral("HGH"), QStringLiteral("HIT"), QStringLiteral("HWT"), QStringLiteral("IHT 1-3")}));
        typ->setCurrentIndex(1);
        QVERIFY(!f->levelBoxes().value(QStringLiteral("HIT"))->isEnabled());
        QVERIFY(f->levelBoxes().value(QStringLiteral("IGP 1,2,3"))->isEnabled());
        typ->setCurrentIndex(2);
        for (QCheckBox* b : f->levelBoxes())
            QVERIFY(!b->isEnabled());
    }

    // Each lookup fills a key and the visible name; the matching clear resets both, and cancelling
    // keeps the previous state.
    void judgesAndLeaderThroughTheSearch()
    {
        auto f = window();
        // The search dialogs answer with their first row.
        f->setDialogRunner([](QDialog& d) {
            if (auto* s = qobject_cast<TSearchDialog*>(&d))
                s->Prepare();
            return int(QDialog::Accepted);
        });
        f->NeuErfassenBtnClick();
        // Judge slot 0 stores its key in iMerkLRAID and shows the name followed by " LG: " and the
        // BER value from that person's AMTSTR row.
        f->RichterSuchen(0);
        QVERIFY(f->iMerkLRAID != 0);
        const QString ber = scalar(QStringLiteral("select first 1 BER from AMTSTR where ADNR = %1 and AMT >= 300 and AMT < 400").arg(f->iMerkLRAID))
                                .toString()
                                .trimmed();
        QVERIFY(edit(*f, QStringLiteral("RichterA"))->text().endsWith(QStringLiteral(" LG: ") + ber));
        f->RichterLeeren(0);
        QCOMPARE(f->iMerkLRAID, 0);

        // A surname taken from the demo data is typed, so the accepted search finds a real address
        // for the leader.
        const QString surname = scalar(QStringLiteral("select first 1 NNAM from ADR where ADNR > 1000 and NNAM <> '' order by ADNR")).toString().trimmed();
        edit(*f, QStringLiteral("Leiter_Nachname"))->setText(surname);
        f->PersonSuchen(false);
        QVERIFY(f->iMerkPruefLID != 0);
        QCOMPARE(edit(*f, QStringLiteral("Leiter_Nachname"))->text(),
                 scalar(QStringLiteral("select NNAM from ADR where ADNR = %1").arg(f->iMerkPruefLID)).toString().trimmed());
        f->PersonLeeren(false);
        QCOMPARE(f->iMerkPruefLID, 0);
        QVERIFY(edit(*f, QStringLiteral("Leiter_Vorname"))->text().isEmpty());

        // "Adresse neu anlegen": the new address becomes the officer; cancelling changes nothing.
        SetNextAdrEditorAction([](TAdrBearbForm& editor) {
            editor.field(QStringLiteral("Vorname"))->setText(QStringLiteral("Lena"));
            editor.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Sommerfeld"));
            editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Lindenau"));
            editor.SpeichernBtnClick();
        });
        f->PersonNeu(true);
        QCOMPARE(scalar(QStringLiteral("select NNAM from ADR where ADNR = %1").arg(f->iMerkSIDBID)).toString().trimmed(), QStringLiteral("Sommerfeld"));
        QCOMPARE(edit(*f, QStringLiteral("SID_Nachname"))->text(), QStringLiteral("Sommerfeld"));
        QCOMPARE(edit(*f, QStringLiteral("SID_Vorname"))->text(), QStringLiteral("Lena"));
        const int officer = f->iMerkSIDBID;
        // A rejected editor keeps the officer already chosen.
        SetNextAdrEditorAction([](TAdrBearbForm& editor) { editor.reject(); });
        f->PersonNeu(true);
        QCOMPARE(f->iMerkSIDBID, officer);

        // A cancelled search keeps what was typed and forgets the key.
        f->setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        edit(*f, QStringLiteral("RichterB"))->setText(QStringLiteral("Meier, Hans"));
        f->RichterSuchen(1);
        QCOMPARE(f->iMerkLRBID, 0);
        QCOMPARE(edit(*f, QStringLiteral("RichterB"))->text(), QStringLiteral("Meier, Hans"));
    }

    // Event 4 has six lots; the last one, 6, is current when the event is opened.
    void timePlanOnItsSubPage()
    {
        auto f = window();
        f->BearbeitenBtnClick();
        QCOMPARE(f->tagPosGrid()->rowCount(), 6);
        QCOMPARE(f->iMerkTPIndx, 6);
        f->SelectTagPos(2);
        QCOMPARE(f->input<QComboBox>(QStringLiteral("TagPosTagA"))->currentText(), QStringLiteral("Sa"));
        QCOMPARE(f->input<QTimeEdit>(QStringLiteral("TagPosZeitA"))->time(), QTime(8, 15));
        // An inactive part stores nothing.
        f->input<QCheckBox>(QStringLiteral("TagPosAktivC"))->setChecked(false);
        f->input<QTimeEdit>(QStringLiteral("TagPosZeitA"))->setTime(QTime(8, 20));
        f->TagPosSpeichernBtnClick();
        QCOMPARE(scalar(QStringLiteral("select POS1ZEIT || '/' || POS3TAG || '/' || POS3ZEIT from TAGPOS where POSID = 2")).toString(),
                 QStringLiteral("08:20//"));
        // Neither choosing a lot nor saving the time plan changes the event.
        f->SelectTagPos(4);
        QVERIFY(!f->changed());
        // With every part off there is nothing to save, so the save button is disabled.
        for (QCheckBox* b : f->findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^TagPosAktiv"))))
            b->setChecked(false);
        QVERIFY(!f->tagPosSaveButton()->isEnabled());

        f->NeueLosnummerBtnClick();
        QCOMPARE(f->iMerkTPIndx, 7);
        QCOMPARE(f->tagPosGrid()->rowCount(), 7);
        // Deleting the last lot seven times empties the plan; -1 then marks no current lot.
        for (int i = 0; i < 7; ++i)
            f->LetzteLoeschenBtnClick();
        QCOMPARE(f->iMerkTPIndx, -1);
        QCOMPARE(f->tagPosGrid()->rowCount(), 0);
    }

    // Runs in the main window at full size, because the Alt shortcuts and Tab order are only
    // checked there.
    void timePlanByKeyboard()
    {
        auto main = inMainWindow();
        TPruefForm& f = main->trial;
        main->form.resize(1280, 800);
        main->form.show();
        QVERIFY(QTest::qWaitForWindowActive(&main->form));
        main->form.PruefungBtnClick();
        f.veranstGrid()->setCurrentIndex(f.veranstModel()->index(2, 0));
        f.BearbeitenBtnClick();
        f.subPages()->setCurrentIndex(TPruefForm::SubAuslosung);
        auto focus = [] { return QApplication::focusWidget(); };
        f.tagPosGrid()->setFocus();
        f.tagPosGrid()->setCurrentCell(0, 0);
        // Arrows move in the grid, Tab leaves it.
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(f.tagPosGrid()->currentRow(), 1);
        QCOMPARE(f.input<QComboBox>(QStringLiteral("TagPosTagA"))->currentText(), QStringLiteral("Sa"));
        QTest::keyClick(focus(), Qt::Key_Tab);
        QVERIFY2(focus() != f.tagPosGrid(), "Tab stays in the time plan");
        // Alt+M (the group), Alt+B, Alt+C reach the three parts; Alt+R saves.
        const struct {
            int key;
            const char* field;
        } parts[] = {{Qt::Key_M, "TagPosTagA"}, {Qt::Key_B, "TagPosTagB"}, {Qt::Key_C, "TagPosTagC"}};
        for (const auto& p : parts) {
            // Each shortcut must put the focus in the named part's day field; for part A, Tab then
            // moves on to its time field.
            QTest::keyClick(focus(), Qt::Key(p.key), Qt::AltModifier);
            QCOMPARE(focus()->objectName(), QString::fromLatin1(p.field));
            if (p.key == Qt::Key_M) {
                QTest::keyClick(focus(), Qt::Key_Tab);
                QCOMPARE(focus()->objectName(), QStringLiteral("TagPosZeitA"));
                f.input<QTimeEdit>(QStringLiteral("TagPosZeitA"))->setTime(QTime(9, 40));
            }
        }
        QSignalSpy saved(f.tagPosSaveButton(), &QAbstractButton::clicked);
        QTest::keyClick(focus(), Qt::Key_R, Qt::AltModifier);
        // Accepts a click recorded already or one arriving within the spy's wait.
        QVERIFY(!saved.isEmpty() || saved.wait());
        QCOMPARE(scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 2")).toString(), QStringLiteral("09:40"));
    }

    // With no events at all, editing is refused with a hint to create one first.
    void pageEntryNeedsAnEvent()
    {
        // Registrations are deleted along with the events and committed before the form is built,
        // so it loads an empty list.
        m_db->exec(QStringLiteral("delete from MELDERG"));
        m_db->exec(QStringLiteral("delete from VERANST"));
        m_db->commit();
        auto f = window();
        QCOMPARE(f->iActiveVeranst, 0);
        QVERIFY(!f->HasSelectedEvent());
        f->BearbeitenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - bitte zuerst eine Prüfung mit \"Neu erfassen\" anlegen !")});
        QCOMPARE(f->pages()->currentIndex(), 0);
    }

    // Pictures of every page for looking at them (VELTO_SHOTS=directory, run on a real screen).
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("VELTO_SHOTS");
        if (dir.isEmpty())
            QSKIP("VELTO_SHOTS not set");
        auto f = window();
        f->resize(880, 585); // the work space of the main window
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(1, 0));
        QTest::qWait(100);
        f->grab().save(dir + QStringLiteral("/0-uebersicht.png"));
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(2, 0));
        f->BearbeitenBtnClick();
        for (int i = 0; i < f->subPages()->count(); ++i) {
            f->subPages()->setCurrentIndex(i);
            QTest::qWait(50);
            // The file name holds the sub-page number and up to eight characters of its tab text,
            // with '/' replaced so it stays a single file name.
            f->grab().save(dir + QStringLiteral("/%1-%2.png").arg(i + 1).arg(f->subPages()->tabText(i).left(8).replace(QLatin1Char('/'), QLatin1Char('_'))));
        }
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(3, 0));
        f->FertigBtnClick();
        f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(3, 0));
        f->BearbeitenBtnClick();
        f->subPages()->setCurrentIndex(TPruefForm::SubPruefungen);
        QTest::qWait(50);
        f->grab().save(dir + QStringLiteral("/9-alt.png"));
        {
            auto main = inMainWindow();
            TMainForm& form = main->form;
            TPruefForm& trial = main->trial;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.PruefungBtnClick();
            trial.veranstGrid()->setCurrentIndex(trial.veranstModel()->index(2, 0));
            QTest::qWait(100);
            form.grab().save(dir + QStringLiteral("/11-hauptfenster.png"));
            trial.NeuErfassenBtnClick();
            QTest::qWait(50);
            form.grab().save(dir + QStringLiteral("/12-neu.png"));
        }
        TRHRichtForm d;
        d.show();
        QTest::qWait(50);
        d.grab().save(dir + QStringLiteral("/10-rh.png"));
    }

    void inTheMainWindow()
    {
        auto main = inMainWindow();
        TMainForm& form = main->form;
        TPruefForm& trial = main->trial;
        // The connection makes "Beenden" close the area the same way the trial button does.
        QObject::connect(&trial, &TPruefForm::beendenRequested, &form, &TMainForm::PruefungBtnClick);
        form.show();
        form.PruefungBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);
        QVERIFY(trial.isVisible());
        QVERIFY(form.PruefVorh(true, false));

        // A changed event page holds the area until the user gives the changes up.
        trial.BearbeitenBtnClick();
        trial.input<QLineEdit>(QStringLiteral("VerOrt"))->setText(QStringLiteral("Anderswo"));
        m_prompter.setNextAnswer(false);
        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        trial.input<QLineEdit>(QStringLiteral("Leiter_Nachname"))->setText(QStringLiteral("Jäger"));
        // After a save nothing is pending, so the next switch goes through without a question.
        QVERIFY(trial.SaveVeranst());
        QCOMPARE(form.statusText(), QStringLiteral("Änderung wurde gespeichert !"));
        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaHunde);

        // Back on the overview; "Beenden" closes the area like the trial button.
        form.PruefungBtnClick();
        QCOMPARE(trial.pages()->currentIndex(), 0);
        trial.findChild<QPushButton*>(QStringLiteral("BeendenBtn"))->click();
        QCOMPARE(form.activeArea(), TMainForm::NoArea);
        QVERIFY(form.pictureShown());
    }

    // Collects duplicate Alt shortcuts over the whole main window and Tab order faults of the
    // visible page, once per sub-page, and reports all of them in one failure.
    void mnemonicsAndTabOrder()
    {
        auto main = inMainWindow();
        main->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main->form));
        main->form.PruefungBtnClick();
        QStringList faults = KeyboardCheck::duplicateMnemonics(&main->form);
        faults << KeyboardCheck::tabOrderProblems(main->trial.pages()->currentWidget());
        main->trial.veranstGrid()->setCurrentIndex(main->trial.veranstModel()->index(2, 0));
        main->trial.BearbeitenBtnClick();
        for (int i = 0; i < main->trial.subPages()->count(); ++i) {
            main->trial.subPages()->setCurrentIndex(i);
            const QString page = main->trial.subPages()->tabText(i) + QStringLiteral(": ");
            for (const QString& line : KeyboardCheck::duplicateMnemonics(&main->form))
                faults << page + line;
            for (const QString& line : KeyboardCheck::tabOrderProblems(main->trial.subPages()->currentWidget()))
                faults << page + line;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        TRHRichtForm rh;
        QVERIFY(KeyboardCheck::duplicateMnemonics(&rh).isEmpty());
    }

    // Defaults to 390; after setChoice(2) amt() is 392.
    void judgeKindDialog()
    {
        TRHRichtForm d;
        QCOMPARE(d.windowTitle(), QStringLiteral("RH-Richterauswahl"));
        QCOMPARE(d.amt(), 390);
        d.setChoice(2);
        QCOMPARE(d.amt(), 392);
    }
};

// Creates the QApplication and runs every private slot as a test; the .moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestPruefForm)
#include "tst_pruefform.moc"
