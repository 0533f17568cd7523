/*
 * Drives the main window and the small dialogs it opens: switching between areas, pages that
 * refuse to be left, a trial area built on first use, status bar texts, the closing question, the
 * reduced database, event checks, statistics, database repair, about, tips, help, catalog number
 * formats and the level setting. Every test gets a fresh copy of the database and fresh settings
 * from init, and cleanup tears them down again. Prompts go to a recording prompter whose
 * unanswered questions are answered No. A FakeArea stands in for the trial or show window and
 * counts how often it is asked to be left.
 */
#include "app/AboutDialog.h"
#include "app/Areas.h"
#include "app/DiensteFrame.h"
#include "app/MainForm.h"
#include "app/ProgramInfo.h"
#include "app/TipsForm.h"
#include "data/ProgramState.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"
#include "trials/KatNr.h"
#include "trials/KatalForm.h"
#include "trials/PruefungsstufenForm.h"

#include <QComboBox>
#include <QToolButton>
#include <QtTest>

namespace {

// A trial window whose open page can refuse to be left, with or without an event.
class FakeArea : public EventArea {
public:
    // The widget is a child of the given parent, so the parent deletes it.
    explicit FakeArea(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    // Counts each time it is asked to be left and answers with allowLeave.
    bool CheckLeave(bool) override
    {
        ++asked;
        return allowLeave;
    }
    // lastPage starts at -2, so the -1 that opening an area sends stays distinguishable from no
    // call at all.
    void SetActivePage(int page) override { lastPage = page; }
    bool HasSelectedEvent() const override { return hasEvent; }
    bool HasRegistrations() const override { return hasRegistrations; }
    void FinishBeginDate() override { ++beginDateFinished; }

    bool allowLeave = true;
    bool hasEvent = false;
    bool hasRegistrations = false;
    int asked = 0;
    int lastPage = -2;
    int beginDateFinished = 0;

private:
    QWidget* m_widget;
};

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    std::unique_ptr<Settings> m_settings;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;

private Q_SLOTS:
    // Runs before each test, so no test sees rows or settings written by another.
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_settings = std::make_unique<Settings>();
        m_prompter.clear();
        // Questions with no answer set say No, so a closing question alone never closes a window.
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        programState().dataDir = m_copy->dataDir();
        // The program folder points at the data copy too, so files such as Tipps.txt and the
        // manual are looked up there.
        programState().programDir = m_copy->dataDir();
    }
    void cleanup()
    {
        // The prompter scope goes first, then the settings, then the database form before the copy
        // it was opened on.
        m_scope.reset();
        m_settings.reset();
        m_db.reset();
        m_copy.reset();
    }

    void switchingAreas()
    {
        TMainForm form(*m_settings, false);
        form.show();
        // A window with no area open shows its picture.
        QVERIFY(form.pictureShown());
        QCOMPARE(form.activeArea(), TMainForm::NoArea);

        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaHunde);
        QVERIFY(form.isButtonActive(TMainForm::AreaHunde));
        QVERIFY(!form.pictureShown());
        QWidget* dogs = form.frame(TMainForm::AreaHunde);
        QVERIFY(dogs && dogs->isVisible());

        form.AdressBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaAdressen);
        QVERIFY(!form.isButtonActive(TMainForm::AreaHunde));
        QVERIFY(!dogs->isVisible());

        // Clicking the active button again closes the area and shows the picture.
        QTest::mouseClick(form.button(TMainForm::AreaAdressen), Qt::LeftButton);
        QCOMPARE(form.activeArea(), TMainForm::NoArea);
        QVERIFY(form.pictureShown());

        // Frames are made once and kept.
        form.HundeBtnClick();
        // The same pointer comes back, so the dog frame was kept and not built again.
        QCOMPARE(form.frame(TMainForm::AreaHunde), dogs);

        form.PruefungBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);
        QVERIFY(!form.isButtonActive(TMainForm::AreaHunde));
        form.SchauBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaSchau);
        QVERIFY(!form.isButtonActive(TMainForm::AreaPruefung));
        form.SchauBtnClick();
        // A second click on the show button closes the show area and brings back the picture.
        QVERIFY(form.pictureShown());

        form.DienstprgBtnClick();
        // The services area is a TfrDatensicherung.
        QVERIFY(qobject_cast<TfrDatensicherung*>(form.frame(TMainForm::AreaDienste)));
    }

    void refusingPageKeepsTheArea()
    {
        TMainForm form(*m_settings, false);
        FakeArea trial(&form);
        form.setPruefArea(&trial);
        form.show();
        form.PruefungBtnClick();
        // Opening the trial area sends -1 to SetActivePage.
        QCOMPARE(trial.lastPage, -1);
        trial.allowLeave = false;
        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);
        // Only the open trial page was asked, once, and because it refused, the dog area did not
        // open.
        QCOMPARE(trial.asked, 1);
        // Closing with a refusing page: open, and no question asked.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(m_prompter.log().isEmpty());
        trial.allowLeave = true;
        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaHunde);
    }

    // The trial window is built when the area is first opened; until then leaving asks
    // nothing and closing the program needs no window at all.
    void eventAreaBuiltWhenFirstOpened()
    {
        TMainForm form(*m_settings, false);
        std::unique_ptr<FakeArea> built;
        int builds = 0;
        // The factory counts its calls and keeps ownership of the area it builds in built; the
        // lazy area only gets the raw pointer.
        LazyEventArea trial([&]() -> EventArea* {
            ++builds;
            built = std::make_unique<FakeArea>(nullptr);
            return built.get();
        });
        form.setPruefArea(&trial);
        form.show();
        form.HundeBtnClick();
        // The second click closes the dog area. The trial window was never needed for either
        // click.
        form.HundeBtnClick();
        // Before the trial window is built, leaving is allowed without asking anything.
        QVERIFY(trial.CheckLeave(true));
        QCOMPARE(builds, 0);

        form.PruefungBtnClick();
        QCOMPARE(builds, 1);
        QCOMPARE(built->lastPage, -1);
        QVERIFY(built->widget()->isVisible());
        // The built window's widget is placed inside the lazy area's own widget.
        QCOMPARE(built->widget()->parentWidget(), trial.widget());
        // Once built, the window is asked as before, and built only once.
        built->allowLeave = false;
        form.HundeBtnClick();
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);
        QCOMPARE(built->asked, 1);
        built->allowLeave = true;
        // Opening and closing the trial area again must reuse the first build.
        form.PruefungBtnClick();
        form.PruefungBtnClick();
        QCOMPARE(builds, 1);
        built.reset();
    }

    void announcements()
    {
        TMainForm form(*m_settings, false);
        form.show();
        // Done first so that the window's own status text cannot overwrite the texts checked
        // below.
        form.FirstActivate(); // its own status text is done with before the announcements
        form.HundeBtnClick();
        form.ShowAnzRecsInStatusBar(TMainForm::AreaHunde, 1);
        // One record gives the singular "Eintrag", and 1234 give "Einträge".
        QCOMPARE(form.statusText(), QStringLiteral("Die Liste enthält 1 Eintrag"));
        form.ShowAnzRecsInStatusBar(TMainForm::AreaHunde, 1234);
        QCOMPARE(form.statusText(), QStringLiteral("Die Liste enthält 1234 Einträge"));
        form.ClearStatusBar();
        form.ShowAnzRecsInStatusBar(TMainForm::AreaHunde, 0);
        // Zero records leave the status bar empty.
        QVERIFY(form.statusText().isEmpty());
        // Counts from an area that is not open are ignored.
        form.ShowAnzRecsInStatusBar(TMainForm::AreaAdressen, 7); // not the active area
        QVERIFY(form.statusText().isEmpty());

        form.ThreeSecAnnouncement(QStringLiteral("Änderung wurde gespeichert !"));
        QVERIFY(form.announcementRunning());
        QTest::qWait(1000);
        // After one second of the announcement's three, its text is still shown.
        QCOMPARE(form.statusText(), QStringLiteral("Änderung wurde gespeichert !"));
        // The text must clear within 5 seconds, which leaves room beyond the 3 seconds the
        // announcement lasts.
        QTRY_VERIFY_WITH_TIMEOUT(form.statusText().isEmpty(), 5000);
        QVERIFY(!form.announcementRunning());
    }

    void closingQuestion()
    {
        TMainForm form(*m_settings, false);
        form.show();
        form.HundeBtnClick();
        // The answer No keeps the window open with its area unchanged and logs exactly one
        // question.
        m_prompter.setNextAnswer(false);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(form.activeArea(), TMainForm::AreaHunde);
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(m_prompter.log().first().text, TMainForm::closingQuestion());
        QVERIFY(m_prompter.log().first().isQuestion);
        // The answer Yes lets the window close.
        m_prompter.setNextAnswer(true);
        QVERIFY(form.close());
    }

    void reducedDatabase()
    {
        TMainForm lite(*m_settings, true);
        lite.show();
        // The reduced database adds " LITE" after the version and hides the show button.
        QVERIFY(lite.windowTitle().endsWith(QStringLiteral(", Version ") + ProgramInfo::version() + QStringLiteral(" LITE")));
        QVERIFY(lite.button(TMainForm::AreaSchau)->isHidden());
        TMainForm full(*m_settings, false);
        full.show();
        QCOMPARE(full.windowTitle(), QStringLiteral("VELTO - Prüfungs- und Schauverwaltung, Version ") + ProgramInfo::version());
        QVERIFY(!full.button(TMainForm::AreaSchau)->isHidden());
    }

    void eventChecks()
    {
        TMainForm form(*m_settings, false);
        FakeArea trial(&form);
        form.setPruefArea(&trial);
        form.show();
        // With both arguments false, no message is logged and the area is not switched.
        QVERIFY(!form.PruefVorh(false, false));
        QVERIFY(m_prompter.log().isEmpty());
        // With no event, the trial message comes and the trial area opens.
        QVERIFY(!form.PruefVorh(true, false));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen")});
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung);

        m_prompter.clear();
        trial.hasEvent = true;
        // With an event but no registrations, the registration message comes, and the trial area
        // stays open.
        QVERIFY(!form.PruefVorh(false, true));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen")});
        QCOMPARE(form.activeArea(), TMainForm::AreaPruefung); // still (again) the trial area
        trial.hasRegistrations = true;
        QVERIFY(form.PruefVorh(true, true));
        // Each check that reaches the trial window has it finish its begin date, at least twice
        // over these calls.
        QVERIFY(trial.beginDateFinished >= 2);

        m_prompter.clear();
        QVERIFY(!form.SchauVorh(true, false));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Erst in der Schauverwaltung eine Veranstaltung auswählen/anlegen")});
        // The show check opens the show area to show its message.
        QCOMPARE(form.activeArea(), TMainForm::AreaSchau);
    }

    void statisticsByKeyboard()
    {
        TMainForm form(*m_settings, false);
        form.show();
        // The window must be exposed and active for the key click to reach its shortcut.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(form.statisticsForm()->isVisible());
        const QStringList info = form.statisticsForm()->pcInfo();
        QCOMPARE(info.size(), 6);
        // There are six lines, and the second gives the total physical memory in MByte.
        QVERIFY(info.at(1).startsWith(QStringLiteral("Ges.phys.Speicher=")) && info.at(1).endsWith(QStringLiteral(" MByte")));
        QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!form.statisticsForm()->isVisible());
    }

    void servicesRepair()
    {
        TMainForm form(*m_settings, false);
        form.show();
        // Committed so that the repair, run through the services frame, sees the new row.
        m_db->exec(QStringLiteral("insert into MELDERG (MEID, HFUEHRID, LPRNOTE, TSB) values (1, 987654, '', '')"));
        m_db->commit();
        form.DienstprgBtnClick();
        auto* services = qobject_cast<TfrDatensicherung*>(form.frame(TMainForm::AreaDienste));
        services->ReparaturBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die Datenbank wurde repariert")});
        // After the repair, the row's HFUEHRID is 0, and one message reports the repair.
        QCOMPARE(m_db->scalar(QStringLiteral("select HFUEHRID from MELDERG")).toInt(), 0);
    }

    void aboutDialog()
    {
        QCOMPARE(TUeberVeltoDLG::VersionLine(QStringLiteral("2026.1.0.1"), QStringLiteral("2026.01")),
                 QStringLiteral("VELTO Version 2026.1.0.1, DB-Version 2026.01"));
        // A database version of "0" gives the too-old text instead of a version.
        QCOMPARE(TUeberVeltoDLG::VersionLine(QStringLiteral("2026.1.0.1"), QStringLiteral("0")),
                 QStringLiteral("VELTO Version 2026.1.0.1, DB-Version ist zu alt, bitte VELTO-UPDATE von Jahres-CD installieren!"));
        TMainForm form(*m_settings, false);
        // The about dialog reads the database version from the program state.
        programState().databaseVersion = QStringLiteral("2026.01");
        // Without a version page nothing is known of newer versions.
        QVERIFY(form.aboutDialog()->stateText().startsWith(QStringLiteral("Es gibt bereits eine neuere Version von VELTO,")));
        QCOMPARE(form.aboutDialog()->windowTitle(), QStringLiteral("Über VELTO"));
    }

    void tips()
    {
        TMainForm form(*m_settings, false);
        form.show();
        // Without the file, nothing is shown.
        form.ShowToolTips(); // no Tipps.txt yet: nothing
        QVERIFY(!form.tipsForm()->isVisible());
        QFile file(m_copy->dataDir() + QStringLiteral("Tipps.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Tips are separated by a blank line with CRLF endings; each becomes one text with its
        // line end removed.
        file.write("Erster Tipp: Meldungen speichern mit Alt+S.\r\n\r\nZweiter Tipp: Doppelklick öffnet den Datensatz.\r\n");
        file.close();
        // Switched off: no tips at start; the menu entry switches both windows on again.
        m_settings->setFlag(QString::fromLatin1(Settings::TipsOnStartup), false);
        m_settings->setFlag(QString::fromLatin1(Settings::VersionNoticeOnStartup), false);
        // With both flags off, no tips are shown at start.
        form.ShowToolTips();
        QVERIFY(!form.tipsForm()->isVisible());
        form.TippsClick();
        QVERIFY(m_settings->flag(QString::fromLatin1(Settings::TipsOnStartup)));
        QVERIFY(m_settings->flag(QString::fromLatin1(Settings::VersionNoticeOnStartup)));
        TTipsForm* tips = form.tipsForm();
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->header(), QStringLiteral("Wussten Sie schon ?"));
        QCOMPARE(tips->windowTitle(), QStringLiteral("Informationen zu VELTO"));
        QCOMPARE(tips->checkBoxText(), QStringLiteral("Tipps beim Start immer zeigen."));
        QCOMPARE(tips->text(), QStringLiteral("Erster Tipp: Meldungen speichern mit Alt+S."));
        // NextTip moves to the second tip and the next button stays visible.
        tips->NextTip();
        QCOMPARE(tips->text(), QStringLiteral("Zweiter Tipp: Doppelklick öffnet den Datensatz."));
        QVERIFY(tips->nextVisible());
    }

    void helpMenu()
    {
        TMainForm form(*m_settings, false);
        QList<QUrl> opened;
        // URLs are recorded instead of opened; returning true reports success.
        form.setUrlOpener([&](const QUrl& u) {
            opened << u;
            return true;
        });
        form.AnleitungClick();
        // A missing manual gives a message and opens nothing.
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Die Programmbeschreibung ist nicht installiert:")));
        QVERIFY(opened.isEmpty());
        QFile manual(m_copy->dataDir() + QStringLiteral("Programmbeschreibung.pdf"));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.close();
        m_prompter.clear();
        form.AnleitungClick();
        // Once the file exists, its path is both shown and opened as a local file URL.
        QCOMPARE(m_prompter.texts(), QStringList{manual.fileName()});
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(manual.fileName())});
        m_settings->setValue(Settings::VeltoOnlineUrl, QStringLiteral("https://example.org/velto"));
        form.OnlineClick();
        // The online entry opens the URL stored in the settings.
        QCOMPARE(opened.last(), QUrl(QStringLiteral("https://example.org/velto")));
    }

    void catalogNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown");
        // LgLfdNr splits at the hundreds: 512 becomes "05-12" and 1203 becomes "12-03". Five-digit
        // numbers keep three digits after the dash, so 12345 becomes "12-345".
        QTest::newRow("7") << 7 << "00-07";
        QTest::newRow("99") << 99 << "00-99";
        QTest::newRow("100") << 100 << "01-00";
        QTest::newRow("512") << 512 << "05-12";
        QTest::newRow("1203") << 1203 << "12-03";
        QTest::newRow("10000") << 10000 << "10-000";
        QTest::newRow("12345") << 12345 << "12-345";
    }
    void catalogNumbers()
    {
        QFETCH(int, number);
        QFETCH(QString, shown);
        QCOMPARE(FormatKatNr(number, KatNr::LgLfdNr), shown);
        // The numeric format is the plain number.
        QCOMPARE(FormatKatNr(number, KatNr::Numerisch), QString::number(number));
        QCOMPARE(ParseKatNr(shown), number);
        // Parsing ignores leading and trailing spaces.
        QCOMPARE(ParseKatNr(QStringLiteral("  ") + shown + QStringLiteral(" ")), number);
    }

    void catalogNumberParsing()
    {
        // An empty mask or empty text parses to 0, as does text with no digits.
        QCOMPARE(ParseKatNr(QStringLiteral("  -  ")), 0);
        QCOMPARE(ParseKatNr(QString()), 0);
        QCOMPARE(ParseKatNr(QStringLiteral(" 12-05 ")), 1205);
        // The mask's underscore is dropped, so "12-3_" parses to 123.
        QCOMPARE(ParseKatNr(QStringLiteral("12-3_")), 123);
        QCOMPARE(ParseKatNr(QStringLiteral("abc")), 0);
        // What a field may hold on saving: a number, the empty or partly filled mask; not "12a".
        for (const char* ok : {"", "  -  ", " 12-05 ", "12-3_", "7"})
            QVERIFY2(IsKatNrText(QString::fromLatin1(ok)), ok);
        // Letters, inner spaces, a second dash or too many digits make the text invalid.
        for (const char* bad : {"12a", "abc", "1 2", "12-0-5", "99999999999"})
            QVERIFY2(!IsKatNrText(QString::fromLatin1(bad)), bad);
    }

    void catalogNumberFormatDialog()
    {
        TKatalForm dialog(*m_settings);
        // The stored "2" is shown as index 1.
        m_settings->setValue(Settings::KATFormIndx, QStringLiteral("2"));
        KatNr::setActiveFormat(1);
        dialog.LoadChoice();
        QCOMPARE(dialog.chosenIndex(), 1);
        // Loading the choice leaves the active format untouched.
        QCOMPARE(KatNr::activeFormat(), 1); // showing changes nothing
        dialog.setChosenIndex(0);
        QSignalSpy changed(&dialog, &TKatalForm::formatChanged);
        dialog.OkBtnClick();
        // Choosing index 0 and OK stores "1" and signals one format change.
        QCOMPARE(m_settings->value(Settings::KATFormIndx), QStringLiteral("1"));
        QCOMPARE(KatNr::activeFormat(), 1);
        QCOMPARE(changed.size(), 1);

        m_settings->setValue(Settings::KATFormIndx, QStringLiteral("zwei"));
        dialog.LoadChoice();
        // An entry that is not a number gives one message with the caption "VELTO.INI !" and falls
        // back to index 0.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Katalogform hat ungültigen Eintrag")});
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("VELTO.INI !"));
        QCOMPARE(dialog.chosenIndex(), 0);

        // The first activation takes the stored format.
        m_settings->setValue(Settings::KATFormIndx, QStringLiteral(" 2 "));
        // Initiate trims " 2 " and takes the LgLfdNr form, so 512 shows as "05-12".
        KatNr::Initiate(*m_settings);
        QCOMPARE(FormatKatNr(512), QStringLiteral("05-12"));
        m_settings->setValue(Settings::KATFormIndx, QString());
        // An empty entry gives format 0 and the plain number.
        KatNr::Initiate(*m_settings);
        QCOMPARE(KatNr::activeFormat(), 0);
        QCOMPARE(FormatKatNr(512), QStringLiteral("512"));
    }

    void levelSettingDialog()
    {
        programState().bPruefStufenAktuell = true;
        TPruefungsstufenForm dialog(m_db->db1());
        dialog.LoadSetting();
        // With the flag set, the choice loads at index 1.
        QCOMPARE(dialog.choice()->currentIndex(), 1);
        QCOMPARE(dialog.choice()->itemText(0), QStringLiteral("Alle Prüfungsstufen"));
        dialog.choice()->setCurrentIndex(0);
        dialog.SpeichernBtnClick();
        QVERIFY(!programState().bPruefStufenAktuell);
        // Firebird LIST joins every TEXT value of the matching rows, so two rows would read "0,1".
        auto rows = [&] { return m_db->scalar(QStringLiteral("select list(TEXT) from VPLAUS where TYP = 'A' and KLASSE = 'PRST'")).toString(); };
        QCOMPARE(rows(), QStringLiteral("0"));
        dialog.choice()->setCurrentIndex(1);
        dialog.SpeichernBtnClick();
        // Saving index 1 gives "1", not "0,1", and sets the flag again.
        QCOMPARE(rows(), QStringLiteral("1")); // updated, not added
        QVERIFY(programState().bPruefStufenAktuell);
    }
};

// QTEST_MAIN builds the application and runs the private slots, each test between init and
// cleanup.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
