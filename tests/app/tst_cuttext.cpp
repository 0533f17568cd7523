// Every window and page at the two screen sizes the program must fit: no text shown in part,
// no window larger than the screen. VELTO_SCREENSHOTS=dir saves a picture of each for looking at.
#include "app/ImportHooks.h"
#include "app/MainForm.h"
#include "data/ProgramState.h"
#include "data/SqlGridModel.h"
#include "documents/PrintPreview.h"
#include "documents/launchers/ListLaunchers.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/HundeBearbForm.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "shows/SchauForm.h"
#include "support/ClubSeason.h"
#include "support/CutText.h"
#include "support/TestDatabase.h"
#include "support/WiredMainWindow.h"
#include "trials/ErgebnissePage.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// Each data row fixes a screen size. everyWindowAndPage opens the main window at that size and
// visits the windows, pages and dialogs, collecting every fault in m_faults, so one run reports
// all of them instead of stopping at the first.
class TestCutText : public QObject {
    Q_OBJECT
private:
    // A database copy for this test. The form below is opened on it and must be reset before it.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    // Answers the program's questions. m_scope holds it in place from initTestCase until
    // cleanupTestCase.
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;
    QStringList m_faults;
    QStringList m_seen;
    // The size of the current data row. look and dialog measure windows against it.
    QSize m_screen;

    // Handles pending events first, so layouts from the last page switch are applied before sizes
    // are read. Each fault starts with screen and window, e.g. "1024x600 Hauptfenster: …".
    void look(QWidget* window, const QString& name)
    {
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("%1x%2 %3").arg(QString::number(m_screen.width()), QString::number(m_screen.height()), name);
        if (window->width() > m_screen.width() || window->height() > m_screen.height())
            m_faults << where + QStringLiteral(": Fenster %1x%2 größer als der Bildschirm").arg(QString::number(window->width()), QString::number(window->height()));
        for (const QString& line : CutText::cutTexts(window))
            m_faults << where + QStringLiteral(": ") + line;
        // A catalog number of four digits is seen whole (frame and the line edit's own margins).
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->isVisibleTo(window) && e->objectName().endsWith(QLatin1String("KatNr"))
                && e->width() < e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12)
                m_faults << where + QStringLiteral(": ") + e->objectName() + QStringLiteral(" zu schmal für vier Ziffern");
        m_seen << where;
        const QString dir = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (!dir.isEmpty()) {
            QString file = where;
            // Runs of other characters become "_": "1280x800 Zuchtschau Seite 1" is saved as
            // "1280x800_Zuchtschau_Seite_1.png". Dashes and umlauts stay.
            file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9äöüÄÖÜß_-]+")), QStringLiteral("_"));
            window->grab().save(QDir(dir).filePath(file + QStringLiteral(".png")));
        }
    }
    // The window in this state, then every page of every tab widget shown in it.
    void walk(QWidget* window, QWidget* root, const QString& name)
    {
        // Each visible page is looked at and then walked into, so pages inside pages are reached
        // by the recursion.
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs->parentWidget()->findChildren<QTabWidget*>().isEmpty())
                continue;
            // Only the tab widgets right below root; nested ones are walked from their page.
            bool nested = false;
            // Climbs from the tab widget up to root. Any tab widget on the way means this one
            // belongs to a page that is walked separately.
            for (QWidget* p = tabs->parentWidget(); p && p != root; p = p->parentWidget())
                if (qobject_cast<QTabWidget*>(p))
                    nested = true;
            if (nested)
                continue;
            // The current tab is restored afterwards, so the window is left as it was found for
            // the following steps.
            const int before = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                // "&" mnemonics are removed from the tab text, so the page name reads as shown.
                const QString page = name + QStringLiteral(" - ") + tabs->tabText(i).remove(QLatin1Char('&'));
                look(window, page);
                walk(window, tabs->widget(i), page);
            }
            tabs->setCurrentIndex(before);
        }
    }
    // QVERIFY here returns only from this helper. The test is still marked failed, and
    // everyWindowAndPage goes on with the next window.
    void dialog(QWidget* d, const QString& name)
    {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The test's screen is not the real one: the dialog is brought within it as it would be
        // by the program on that screen, as far as its minimum size lets it.
        if (d->width() > m_screen.width() || d->height() > m_screen.height())
            d->resize(d->size().boundedTo(m_screen));
        look(d, name);
        walk(d, d, name);
        d->hide();
    }

private Q_SLOTS:
    // The order matters: the database copy, then the form on it, the club season in db1, the
    // prompter, and finally the data and program folders in programState, all before any window is
    // built.
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        AddClubSeason(m_db->db1());
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        programState().dataDir = m_copy->dataDir();
        programState().programDir = QStringLiteral(VELTO_PROGRAM_DIR "/");
    }
    // Reverse order of setup: the prompter first, then the form, then the database copy it uses.
    void cleanupTestCase()
    {
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    void everyWindowAndPage_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024x600") << QSize(1024, 600);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void everyWindowAndPage()
    {
        QFETCH(QSize, screen);
        m_screen = screen;
        m_faults.clear();
        Settings settings;
        WiredMainWindow w(settings, *m_db);
        TMainForm& form = w.form;
        TPruefForm& pruef = w.pruef;
        TMeldungenPage* meldungen = w.meldungen;
        TSchauForm& schau = w.schau;
        // The main window gets the whole screen of the row before it is shown.
        form.resize(screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        look(&form, QStringLiteral("Hauptfenster"));

        // The trial: overview with an event, its pages, a registration opened for editing.
        form.PruefungBtnClick();
        pruef.veranstGrid()->setCurrentIndex(pruef.veranstModel()->index(0, 0));
        look(&form, QStringLiteral("Prüfung"));
        pruef.BearbeitenBtnClick();
        walk(&form, pruef.pages()->currentWidget(), QStringLiteral("Prüfung Veranstaltung"));
        pruef.FertigBtnClick();
        // The registration pages are visited only if the event has registrations.
        if (pruef.meldModel()->rowCount() > 0) {
            pruef.meldGrid()->setCurrentIndex(pruef.meldModel()->index(0, 0));
            meldungen->BearbeitenBtnClick();
            walk(&form, meldungen, QStringLiteral("Prüfung Meldung"));
            // Set before Fertig, so any question asked on finishing is answered with yes.
            m_prompter.defaultAnswer = true;
            meldungen->FertigBtnClick();
        }
        pruef.SetActivePage(TPruefForm::PageErgebnisse);
        look(&form, QStringLiteral("Prüfung Ergebnisse"));

        form.SchauBtnClick();
        schau.SetActivePage(0);
        look(&form, QStringLiteral("Zuchtschau"));
        // Page 0 is only looked at; pages 1 to 3 are also walked through their tabs.
        for (int page = 1; page < 4; ++page) {
            schau.SetActivePage(page);
            walk(&form, schau.pages()->currentWidget(), QStringLiteral("Zuchtschau Seite %1").arg(page));
        }
        schau.SetActivePage(0);

        form.HundeBtnClick();
        look(&form, QStringLiteral("Hunde"));
        form.AdressBtnClick();
        look(&form, QStringLiteral("Adressen"));
        form.ListenBtnClick();
        walk(&form, form.frame(TMainForm::AreaFormulare), QStringLiteral("Formulare"));
        form.DienstprgBtnClick();
        look(&form, QStringLiteral("Dienste"));

        TAdrBearbForm* adr = form.adrBearbForm();
        adr->bNeuErfassen = true;
        dialog(adr, QStringLiteral("Adresse neu anlegen"));
        THundeBearbForm* hund = form.hundeBearbForm();
        hund->bNeuErfassen = true;
        dialog(hund, QStringLiteral("Hund neu anlegen"));
        TPruefUnterlForm pruefUnterl(form.listHost(), &form);
        dialog(&pruefUnterl, QStringLiteral("Prüfungsunterlagen"));
        TSchauUnterlForm schauUnterl(form.listHost(), &form);
        dialog(&schauUnterl, QStringLiteral("Schauunterlagen"));
        dialog(form.listHost().preview, QStringLiteral("Vorschau"));

        // Each fault is also logged with "CUT", so the full list shows in the output and not only
        // in the failure message.
        for (const QString& f : m_faults) qInfo().noquote() << "CUT" << f;
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCutText)
#include "tst_cuttext.moc"
