/*
 * Exercises the show form's registration, results and renumbering paths, each test on a fresh
 * database copy. init copies the test database, opens a TdbForm, and generates the demo shows for
 * m_today. It takes the lowest VERANSTID as the held show and the highest as the coming one,
 * installs m_prompter through a ScopedPrompter and freezes the Clock; cleanup undoes this in
 * reverse order. Helpers read and write through db1 directly, insert bare SCHAUMELD rows and pick
 * register dogs that fit a class by sex, coat and age. Keyboard tests drive the focused widget
 * with QTest key events and Alt mnemonics, then compare the prompter's recorded texts with the
 * stored columns.
 */
#include "builder/DemoShows.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "rules/ShowEligibility.h"
#include "shows/ChangeKlassDialog.h"
#include "shows/SchauErgPage.h"
#include "shows/SchauForm.h"
#include "shows/SchauMeldPage.h"
#include "shows/SchauMeldStore.h"
#include "trials/KatNr.h"
#include "masterdata/HundeBearbForm.h"
#include "rules/ShowClasses.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <QSemaphore>
#include <thread>

// Registrations, numbering and results of a show, on the demo club's two shows.
class TestShowEntries : public QObject {
    Q_OBJECT
private:
    // Owns the copied database for one test; reset last in cleanup, after the form that uses it.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    // Records every message and question; its default answer is set to No in init, so a question a
    // test did not expect is answered No.
    RecordingPrompter m_prompter;
    // Routes the application's prompts to m_prompter while it exists.
    std::unique_ptr<ScopedPrompter> m_scope;
    // The same day drives the demo generation and the frozen clock, so dates written by the form,
    // such as EINGDAT, are this day.
    const QDate m_today{2026, 12, 12};
    int m_held = 0;   // with results
    int m_coming = 0; // registrations only

    // Reads the first column of the first row, or an invalid QVariant when there is none; nothing
    // is committed here.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // Commits after the statement, so the form and the second connection of the concurrency test
    // see the change.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
        m_db->commit();
    }
    // Catalog numbers of a class by registration key order.
    QList<int> numbers(int show, const QString& klasse)
    {
        QSqlQuery q = m_db->db1().prepare(QStringLiteral("select KATNR from SCHAUMELD where VERANID = ? and KLASSE = ? order by SMID"));
        m_db->db1().execPrepared(q, {show, klasse});
        QList<int> n;
        while (q.next())
            n << q.value(0).toInt();
        return n;
    }
    int addEntry(int show, const QString& klasse, int katNr, int hund = 0)
    {
        // Static, so keys keep rising across all tests in the run and never repeat within one
        // process.
        static int next = 900000;
        ++next;
        // A dog of the register, so that the results page can show its name.
        if (hund == 0)
            hund = value(QStringLiteral("select first 1 skip %1 LFNR from HUND order by LFNR").arg(next % 500)).toInt();
        // Every entry starts unplaced and absent, with an empty rating and remark, which is the
        // "/0/N" state the results tests expect after a refusal.
        exec(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, MELDGEB, BEZ, ANWES, EIGENTID, MITEIGID,"
                            " HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO) values (?, ?, ?, ?, ?, 0, 0, 0, 'N', 0, 0, 0, 0, 0, '', '')"),
             {next, show, hund, klasse, katNr});
        return next;
    }
    // A dog of the register that fits the class at the show and is not registered there.
    int fittingDog(const QString& klasse, int show, bool male, const QString& coat)
    {
        const QDate end = value(QStringLiteral("select ENDE from SCHAU where VERANSTID = ?"), {show}).toDate();
        const AgeBounds b = GetKlassenAlter(m_db->db1(), QStringLiteral("'S'"), klasse, end);
        QSqlQuery q = m_db->db1().prepare(QStringLiteral("select LFNR, WUDT from HUND where SEX = ? and HAAR = ? and WUDT is not null"
                                                         " and LFNR not in (select HUNDID from SCHAUMELD where VERANID = ?) order by LFNR"));
        m_db->db1().execPrepared(q, {male ? QStringLiteral("R") : QStringLiteral("H"), coat, show});
        while (q.next()) {
            const int age = AgeInMonths(q.value(1).toDate(), end);
            if ((b.min == 0 || age >= b.min) && (b.max == 0 || age <= b.max))
                return q.value(0).toInt();
        }
        return 0;
    }
    // Opens the form on the given show; SetActivePage(-1) is called before LocateSchau.
    std::unique_ptr<TSchauForm> openForm(int show)
    {
        auto form = std::make_unique<TSchauForm>(*m_db);
        form->SetActivePage(-1);
        form->LocateSchau(show);
        return form;
    }
    static void chooseKlasse(TSchauMeldPage& p, const QString& klasse)
    {
        // findText returns -1 for an unknown name, which leaves the combo box with no class.
        p.klasse()->setCurrentIndex(p.klasse()->findText(klasse));
    }
    // What a person at the keyboard does: type into the focused widget, press Alt+letter or Tab.
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    // Alt+letter. A button so pressed is shown down and clicks a moment later, as on the screen:
    // false when none came up again.
    static bool alt(Qt::Key k)
    {
        // The window is taken before the key goes out, since the key may move the focus or close a
        // dialog.
        QWidget* window = focus() ? focus()->window() : nullptr;
        key(k, Qt::AltModifier);
        if (!window)
            return false;
        // After the mnemonic, a button found pressed is awaited until it comes up, so its click
        // has run before the caller checks the outcome. released.wait() gives false if no release
        // arrives within QSignalSpy's default timeout.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isDown()) {
                QSignalSpy released(b, &QAbstractButton::released);
                return released.wait();
            }
        // No button was pressed, so the mnemonic only moved the focus; that counts as success.
        return true;
    }
    // keyClicks types ASCII only; the part of a class name up to its first umlaut chooses it.
    static QString typeable(const QString& text)
    {
        // Counts leading ASCII characters: "GHK-Rüden" gives "GHK-R". The caller then checks the
        // combo box reached the full name, so the prefix must pick one entry.
        qsizetype n = 0;
        while (n < text.size() && text.at(n).unicode() < 128)
            ++n;
        return text.left(n);
    }
    static bool tabTo(QWidget* target)
    {
        // At most 30 Tab presses; it also stops when no widget has focus, and then reports false.
        for (int i = 0; i < 30 && focus() && focus() != target; ++i)
            key(Qt::Key_Tab);
        return focus() == target;
    }

private Q_SLOTS:
    // Every test starts from a new database copy with freshly generated demo shows.
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        GenerateDemoShows(m_db->db1(), m_today);
        // The demo builder writes two shows; the earlier key is the one with results, the later
        // the one open for registration.
        m_held = value(QStringLiteral("select min(VERANSTID) from SCHAU")).toInt();
        m_coming = value(QStringLiteral("select max(VERANSTID) from SCHAU")).toInt();
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        // Frozen at 10:00 on m_today, so entry dates and age checks do not depend on the real
        // clock.
        Clock::setFixed(QDateTime(m_today, QTime(10, 0)));
    }
    void cleanup()
    {
        // Unfreezes the clock and removes the prompter scope before destroying the form and then
        // the database it uses.
        Clock::setFixed({});
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    // Walks one registration through the page: refusals before a class is chosen, saving, the
    // repeated dog, sex, number and age checks, leaving, editing, taking over and deleting.
    void registeringThroughThePage()
    {
        auto f = openForm(m_coming);
        TSchauMeldPage& p = *f->meldPage();
        const QString klasse = QStringLiteral("GHK-Rüden");
        const int dog = fittingDog(klasse, m_coming, true, QStringLiteral("st"));
        QVERIFY(dog > 0);
        // Count before saving, so exactly one new row can be required afterwards.
        const int before = value(QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"), {m_coming}).toInt();

        // A new registration switches to the registrations page and shows the address group, which
        // editing later hides.
        f->MeldNeuBtnClick();
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageMeldungen));
        QVERIFY(p.adressenGroup()->isVisibleTo(&p));
        // Without a class the dog's name is refused.
        p.hundName()->setText(QStringLiteral("A"));
        // setText does not emit textEdited, so the signal is sent by hand to run the page's check
        // as typing would.
        Q_EMIT p.hundName()->textEdited(QStringLiteral("A"));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - bitte zuerst eine Schauklasse auswählen !")});
        QVERIFY(p.hundName()->text().isEmpty());

        // The class proposes its fee and first free number (by class: nothing there yet).
        chooseKlasse(p, klasse);
        // The number proposed for the chosen class; the same page must later propose nr + 1.
        const int nr = p.katNr()->text().toInt();
        QVERIFY(nr > 0);
        // Taking the dog locks its name field; refusing it again later shows that a chosen dog is
        // remembered for the page.
        QVERIFY(p.HundUebernehmen(dog));
        QVERIFY(p.hundName()->isReadOnly());
        // The owner is the lowest address key above 1000.
        p.RolleUebernehmen(TSchauMeldPage::Eigentuemer, value(QStringLiteral("select min(ADNR) from ADR where ADNR > 1000")).toInt());
        p.bezahlt()->setChecked(true);
        m_prompter.clear();
        p.SpeichernBtnClick();
        QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        QCOMPARE(value(QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"), {m_coming}).toInt(), before + 1);
        // BEZ 1 comes from the paid box, ANWES N and PLATZ 0 are the defaults of a new
        // registration, and EINGDAT is the frozen day.
        QCOMPARE(value(QStringLiteral("select KLASSE || '/' || KATNR || '/' || BEZ || '/' || ANWES || '/' || PLATZ || '/' || EINGDAT"
                                      " from SCHAUMELD where VERANID = ? and HUNDID = ?"),
                       {m_coming, dog})
                     .toString(),
                 QStringLiteral("%1/%2/1/N/0/2026-12-12").arg(klasse).arg(nr));
        // The page stays for the next dog of the class, with the next number.
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageMeldungen));
        QCOMPARE(p.klasse()->currentText(), klasse);
        QCOMPARE(p.katNr()->text().toInt(), nr + 1);
        QVERIFY(p.hundName()->text().isEmpty() && !p.hundName()->isReadOnly());

        // The same dog again: chosen never.
        QVERIFY(!p.HundUebernehmen(dog));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Hund wurde bereits ausgewählt ")});

        // A bitch in a class for males: the sex check names the class for bitches, nothing is stored.
        const int bitch = fittingDog(QStringLiteral("GHK-Hündinnen"), m_coming, false, QStringLiteral("st"));
        QVERIFY(p.HundUebernehmen(bitch));
        m_prompter.clear();
        // The class is still the one for males, so the bitch is refused by the sex check before
        // anything is written.
        QVERIFY(!p.SaveMeldung());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Klasse und Geschlecht passen nicht zueinander.\r\nMögliche Klassen: GHK-Hündinen")});
        QCOMPARE(value(QStringLiteral("select count(*) from SCHAUMELD where HUNDID = ?"), {bitch}).toInt(), 0);
        // A taken number is refused and the button for the next free one appears.
        chooseKlasse(p, QStringLiteral("GHK-Hündinnen"));
        // nr is now held by the first dog, so typing it for another class of the same show is
        // refused as taken.
        p.katNr()->setText(QString::number(nr));
        m_prompter.clear();
        QVERIFY(!p.SaveMeldung());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die gewählte Katalognummer ist bereits vergeben ")});
        QVERIFY(p.naechsteKatNrBtn()->isVisibleTo(&p));
        p.NaechsteKatNrBtnClick();
        m_prompter.clear();
        // After the button proposes a free number, 0 is typed to reach the check for a number
        // above 0.
        p.katNr()->setText(QStringLiteral("0"));
        QVERIFY(!p.SaveMeldung());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bitte eine Zahl größer 0 eingeben ")});
        // Too young for the class: asked; No stores nothing and empties the dog of the new registration.
        const QDate end = value(QStringLiteral("select ENDE from SCHAU where VERANSTID = ?"), {m_coming}).toDate();
        // The first dog is registered now, so this call yields the next fitting dog; its whelping
        // date is moved to 20 months before the last day.
        const int young = fittingDog(klasse, m_coming, true, QStringLiteral("st"));
        exec(QStringLiteral("update HUND set WUDT = ? where LFNR = ?"), {end.addMonths(-20), young});
        chooseKlasse(p, klasse);
        QVERIFY(p.HundUebernehmen(young));
        m_prompter.clear();
        // The age question is answered No; the page then clears the dog from the new registration.
        m_prompter.setNextAnswer(false);
        QVERIFY(!p.SaveMeldung());
        QVERIFY(m_prompter.texts().value(0).startsWith(QStringLiteral("Der Hund ist zu jung für diese Klasse - Soll er trotzdem gespeichert werden ?")));
        QVERIFY(p.hundName()->text().isEmpty());
        QCOMPARE(value(QStringLiteral("select count(*) from SCHAUMELD where HUNDID = ?"), {young}).toInt(), 0);

        // Leaving with typed values asks; No keeps the page.
        p.gebuehr()->setText(QStringLiteral("12,00"));
        m_prompter.clear();
        m_prompter.setNextAnswer(false);
        p.FertigBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bei Abbruch gehen die Änderungen verloren - Wollen Sie abbrechen ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageMeldungen));
        m_prompter.setNextAnswer(true);
        p.FertigBtnClick();
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));

        // Editing the registration and keeping its own number passes; the overview shows it.
        const int smid = value(QStringLiteral("select SMID from SCHAUMELD where HUNDID = ?"), {dog}).toInt();
        f->LocateMeldung(smid);
        f->MeldBearbeitenBtnClick();
        // Editing loads the registration's own number, and saving with it must not be refused as
        // taken.
        QCOMPARE(p.katNr()->text().toInt(), nr);
        QVERIFY(!p.adressenGroup()->isVisibleTo(&p));
        p.anwesend()->setChecked(true);
        m_prompter.clear();
        p.SpeichernBtnClick();
        QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        QCOMPARE(value(QStringLiteral("select ANWES from SCHAUMELD where SMID = ?"), {smid}).toString(), QStringLiteral("J"));
        // Column 0 of the overview row shows the catalog number.
        QCOMPARE(f->meldeGrid()->item(f->meldeGrid()->currentRow(), 0)->text(), QString::number(nr));

        // "Übernehmen" for a dog never registered before.
        f->MeldNeuBtnClick();
        chooseKlasse(p, klasse);
        QVERIFY(p.HundUebernehmen(fittingDog(klasse, m_coming, true, QStringLiteral("st"))));
        m_prompter.clear();
        // With a dog that has no earlier registration, taking over values reports that there are
        // none.
        p.UebernehmenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Daten sind nicht vorhanden")});
        m_prompter.setNextAnswer(true);
        // Leaves the page answering Yes, discarding the unsaved registration.
        p.FertigBtnClick();

        // Deleting asks first.
        f->LocateMeldung(smid);
        m_prompter.clear();
        // Yes to the deletion question, so the row is gone afterwards.
        m_prompter.setNextAnswer(true);
        f->MeldLoeschenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - Soll der Teilnehmer wirklich gelöscht werden ?")});
        QCOMPARE(value(QStringLiteral("select count(*) from SCHAUMELD where SMID = ?"), {smid}).toInt(), 0);
    }

    // "Hund neu anlegen" after the name was typed for the search: the editor opens with that
    // name and the sex of the chosen class (a class without "Rüde" is one for bitches).
    void newDogTakesTheTypedNameAndTheClassSex_data()
    {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("sex");
        QTest::newRow("class for males") << "GHK-Rüden" << "Rüde";
        QTest::newRow("class for bitches") << "GHK-Hündinnen" << "Hündin";
    }
    // The dog editor is modal, so HundNeuAnlegen blocks until it closes.
    void newDogTakesTheTypedNameAndTheClassSex()
    {
        QFETCH(QString, klasse);
        QFETCH(QString, sex);
        auto f = openForm(m_coming);
        TSchauMeldPage& p = *f->meldPage();
        f->MeldNeuBtnClick();
        chooseKlasse(p, klasse);
        p.hundName()->setText(QStringLiteral("Quirin vom Lindenhang"));
        QStringList seen;
        const auto look = [&seen] {
            // Only acts when the active modal widget is the dog editor; the reject closes it, so
            // HundNeuAnlegen returns.
            if (auto* e = qobject_cast<THundeBearbForm*>(QApplication::activeModalWidget())) {
                seen << e->field(QStringLiteral("Hund_Name"))->text() + QLatin1Char('/') + e->sex()->currentText();
                // With VELTO_SHOT_DIR set, a screenshot of the editor is also saved under that
                // directory.
                if (!qEnvironmentVariableIsEmpty("VELTO_SHOT_DIR"))
                    e->grab().save(qEnvironmentVariable("VELTO_SHOT_DIR") + QStringLiteral("/hund-neu-") + e->sex()->currentText() + QStringLiteral(".png"));
                e->reject();
            }
        };
        // A zero timer fires once the editor's own event loop runs, which is after HundNeuAnlegen
        // has opened it.
        QTimer::singleShot(0, look);
        p.HundNeuAnlegen();
        QCOMPARE(seen, QStringList{QStringLiteral("Quirin vom Lindenhang/") + sex});
        QVERIFY(m_prompter.log().isEmpty());
    }

    // Sorting the overview by a column index reorders the grid rows.
    void overviewSortsByColumnTitle()
    {
        auto f = openForm(m_coming);
        const auto column = [&](int c) {
            QStringList texts;
            for (int r = 0; r < f->meldeGrid()->rowCount(); ++r)
                texts << f->meldeGrid()->item(r, c)->text();
            return texts;
        };
        f->SortMeldungen(2);
        QStringList dogs = column(2);
        QVERIFY(dogs.size() > 3);
        QStringList sorted = dogs;
        std::sort(sorted.begin(), sorted.end());
        // After sorting by column 2 the dog names must already be in QString order.
        QCOMPARE(dogs, sorted);
        // The owner column alternates; the current registration stays current.
        const int current = f->iActiveMeldung;
        // The owner column is sorted twice; only the end rows are compared, so ties inside the
        // column do not matter.
        f->SortMeldungen(4);
        const QStringList up = column(4);
        f->SortMeldungen(4);
        QStringList down = column(4);
        std::reverse(down.begin(), down.end());
        // The second sort reverses the first: the last owner of the second pass is the first of
        // the first pass.
        QCOMPARE(down.first(), up.first());
        QVERIFY(f->bETSort);
        // The registration that was current before the sorts is still current after them.
        QCOMPARE(f->iActiveMeldung, current);
        f->SortMeldungen(0);
        // Sorting by the number column puts catalog number 1 first.
        QCOMPARE(column(0).first(), QStringLiteral("1"));
    }

    // A fee typed into a registration or a class row, as a person types it.
    void typedFees_data()
    {
        QTest::addColumn<bool>("classRow");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid: refused with a message
        // A default QVariant is invalid; rows with it expect a refusal and one message.
        const QVariant refused;
        // Either separator is read as decimal, and "1.250,00" takes the dot as a thousands mark,
        // giving 1250.
        QTest::newRow("registration 12.50") << false << "12.50" << QVariant(12.5);
        QTest::newRow("registration 12,50") << false << "12,50" << QVariant(12.5);
        QTest::newRow("registration 1.250,00") << false << "1.250,00" << QVariant(1250.0);
        QTest::newRow("registration 12a") << false << "12a" << refused;
        QTest::newRow("registration abc") << false << "abc" << refused;
        QTest::newRow("class 1.250,00") << true << "1.250,00" << QVariant(1250.0);
        QTest::newRow("class 12a") << true << "12a" << refused;
    }
    // Types a fee as keystrokes into a class row or a new registration and checks what is stored,
    // or that a refusal keeps the old value and the typed text.
    void typedFees()
    {
        QFETCH(bool, classRow);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        auto f = openForm(m_coming);
        const QString klasse = QStringLiteral("GHK-Rüden");
        QLineEdit* field = nullptr;
        QVariant got, before; // before: what a refusal leaves
        if (classRow) {
            int row = -1;
            // KLASSENNR is 1-based, so the list index i gives row i + 1.
            for (int i = 0; i < f->klassen().size(); ++i)
                if (f->klassen().at(i).klasse == klasse)
                    row = i + 1;
            QVERIFY(row > 0);
            f->BearbeitenBtnClick();
            f->LoadSchauKlasse(row);
            // The stored class fee before editing, which a refused value must leave in place.
            before = value(QStringLiteral("select GEBUEHR from SCHAUKLASSE where VERANID = ? and KLASSENNR = ?"), {m_coming, row});
            field = f->gebuehrField();
            field->clear();
            QTest::keyClicks(field, typed);
            m_prompter.clear();
            // KlasseFeldVerlassen returns true only when the typed fee was accepted.
            QCOMPARE(f->KlasseFeldVerlassen(), stored.isValid());
            got = value(QStringLiteral("select GEBUEHR from SCHAUKLASSE where VERANID = ? and KLASSENNR = ?"), {m_coming, row});
        } else {
            TSchauMeldPage& p = *f->meldPage();
            const int dog = fittingDog(klasse, m_coming, true, QStringLiteral("st"));
            f->MeldNeuBtnClick();
            chooseKlasse(p, klasse);
            QVERIFY(p.HundUebernehmen(dog));
            field = p.gebuehr();
            field->clear();
            QTest::keyClicks(field, typed);
            m_prompter.clear();
            p.SpeichernBtnClick();
            const QString fee = QStringLiteral("select MELDGEB from SCHAUMELD where VERANID = ? and HUNDID = ?");
            got = value(fee, {m_coming, dog});
            // Reopening shows the fee in the page's own format, such as "1.250,00"; saving that
            // text unchanged must give the same number, not a misread one.
            if (stored.isValid()) {
                // Saved again unchanged, as the page shows it ("1.250,00"), the fee stays.
                f->LocateMeldung(value(QStringLiteral("select SMID from SCHAUMELD where VERANID = ? and HUNDID = ?"), {m_coming, dog}).toInt());
                f->MeldBearbeitenBtnClick();
                p.SpeichernBtnClick();
                QCOMPARE(value(fee, {m_coming, dog}).toDouble(), stored.toDouble());
            }
        }
        if (stored.isValid()) {
            QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
            QCOMPARE(got.toDouble(), stored.toDouble());
            return;
        }
        // A refused class fee leaves the stored fee. On the registration path before stays
        // invalid, and since no row was written, value() also returns an invalid QVariant.
        QCOMPARE(got, before);
        QCOMPARE(m_prompter.log().size(), 1);
        // Exactly one message, starting with the typed text in double quotes.
        QVERIFY2(m_prompter.log().first().text.startsWith(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        // The refused text stays in the field to be corrected.
        QCOMPARE(field->text(), typed);
    }

    // Changes the fee of the class with the longest name and requires its full name back from
    // SCHAUKLASSE.
    void theLongestClassNameIsStored()
    {
        // Its class row and its registrations: 21 characters.
        auto f = openForm(m_coming);
        const QString klasse = QStringLiteral("L-NWK(9-12)-Hündinnen");
        int row = -1;
        for (int i = 0; i < f->klassen().size(); ++i)
            if (f->klassen().at(i).klasse == klasse)
                row = i + 1;
        QVERIFY(row > 0);
        f->BearbeitenBtnClick();
        f->LoadSchauKlasse(row);
        f->gebuehrField()->setText(QStringLiteral("30"));
        // The fee change gives KlasseFeldVerlassen something to save; it must succeed without a
        // message.
        QVERIFY(f->KlasseFeldVerlassen());
        QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        QCOMPARE(value(QStringLiteral("select VPLAUSTEXT from SCHAUKLASSE where VERANID = ? and KLASSENNR = ?"), {m_coming, row}).toString(), klasse);
    }

    // Moves a registration through TfrmChangeKlass and SchauMeldStore.MoveKlasse, covering an
    // empty choice and a blank class name.
    void movingToAnotherClass()
    {
        SchauMeldStore store(m_db->db1());
        // A dog that fits the class it goes to: the checks of the move have their own test.
        const int smid = addEntry(m_coming, QStringLiteral("JHK-Rüden"), 77, fittingDog(QStringLiteral("GHK-Rüden"), m_coming, true, QStringLiteral("st")));
        const int hund = value(QStringLiteral("select HUNDID from SCHAUMELD where SMID = ?"), {smid}).toInt();
        // The registration, dog and show keys are set before setUp fills the dialog with the old
        // class and the choices.
        TfrmChangeKlass dialog(store);
        dialog.FMeldungID = smid;
        dialog.FHundID = hund;
        dialog.FShowID = m_coming;
        dialog.setUp(QStringLiteral("Schau"), QStringLiteral("Hund"), QStringLiteral("JHK-Rüden"), {QStringLiteral("GHK-Rüden"), QStringLiteral("JHK-Rüden")});
        // No class chosen: No keeps the dialog open, Yes keeps the old class; never an empty one.
        for (bool keep : {false, true}) {
            m_prompter.clear();
            m_prompter.setNextAnswer(keep);
            QCOMPARE(dialog.SpeichernBtnClick(), keep);
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Sie haben keine neue Klasse ausgewählt. Wollen Sie die alte Klasse behalten?")});
            QCOMPARE(value(QStringLiteral("select KLASSE from SCHAUMELD where SMID = ?"), {smid}).toString(), QStringLiteral("JHK-Rüden"));
        }
        // A class name of blanks is refused by the store itself.
        QVERIFY(!store.MoveKlasse(smid, m_coming, hund, QStringLiteral("  ")));
        // Index 0 is GHK-Rüden, the first choice passed to setUp.
        dialog.neueKlasse()->setCurrentIndex(0);
        QVERIFY(dialog.SpeichernBtnClick());
        QCOMPARE(value(QStringLiteral("select KLASSE || '/' || KATNR from SCHAUMELD where SMID = ?"), {smid}).toString(), QStringLiteral("GHK-Rüden/77"));
    }

    // The clerk types the rating and saves with Alt+S straight away, or goes on with Enter
    // through placing and remark. What the class does not offer is refused and named.
    void ratingsTypedOnTheResultsPage_data()
    {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("platz");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("stored"); // NOTE/PLATZ/ANWES
        QTest::addColumn<QString>("message");
        const QString youth = QStringLiteral("\r\nMögliche Bewertungen: SG, G, A, U, EZ, DI");
        const QString working = QStringLiteral("\r\nMögliche Bewertungen: V, SG, G, A, U, EZ, DI");
        QTest::newRow("V in a class without V") << "JHK-Rüden" << "1" << "V" << false << "/0/N"
                                                << QStringLiteral("Die Bewertung \"V\" gibt es in der Klasse \"JHK-Rüden\" nicht.") + youth;
        QTest::newRow("no rating of a shown dog, by Enter")
            << "GHK-Rüden" << "2" << "T4" << true << "/0/N" << QStringLiteral("Die Bewertung \"T4\" gibt es in der Klasse \"GHK-Rüden\" nicht.") + working;
        QTest::newRow("placing without rating") << "GHK-Rüden" << "1" << "" << false << "/0/N"
                                                << QStringLiteral("Ein Platz ohne Bewertung kann nicht gespeichert werden.") + working;
        QTest::newRow("offered rating") << "JHK-Rüden" << "1" << "SG" << false << "SG/1/J" << "";
        QTest::newRow("small letters, by Enter") << "GHK-Rüden" << "1" << "sg" << true << "SG/1/J" << "";
        QTest::newRow("neither rating nor placing") << "GHK-Rüden" << "0" << "" << false << "/0/J" << "";
        // A veterans' class stores P whatever rating was typed, here none.
        QTest::newRow("veterans store P") << "VK-Rüden" << "1" << "" << false << "P/1/J" << "";
    }
    void ratingsTypedOnTheResultsPage()
    {
        QFETCH(QString, klasse);
        QFETCH(QString, platz);
        QFETCH(QString, rating);
        QFETCH(bool, byEnter);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // Removes the class's demo entries in the held show, so the new entry is the only one and
        // no stored result can clash.
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ? and KLASSE = ?"), {m_held, klasse});
        const int smid = addEntry(m_held, klasse, 401);
        auto f = openForm(m_held);
        // Shown and active, because the focus checks and the Alt mnemonics need an active window.
        f->resize(1280, 760);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->LocateMeldung(smid);
        f->ErgebnisseBtnClick();
        TSchauErgPage& e = *f->ergPage();
        QCOMPARE(e.aktuelleMeldung(), smid);

        // Alt+L must put the focus on the placing, Alt+B on the rating box.
        alt(Qt::Key_L);
        QCOMPARE(focus(), static_cast<QWidget*>(e.platz()));
        type(platz);
        alt(Qt::Key_B);
        QCOMPARE(focus(), static_cast<QWidget*>(e.note()));
        type(rating);
        m_prompter.clear();
        if (byEnter) {
            // Enter moves from rating to placing to remark; the third press, from the remark,
            // saves, as the stored result shows.
            for (int i = 0; i < 3; ++i)
                key(Qt::Key_Return);
        } else {
            // Alt+S must press the save button and release it again.
            QVERIFY(alt(Qt::Key_S));
        }
        QCOMPARE(m_prompter.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(value(QStringLiteral("select NOTE || '/' || PLATZ || '/' || ANWES from SCHAUMELD where SMID = ?"), {smid}).toString(), stored);
        // After a refusal the dog, the typed rating and the focus on the rating box all stay.
        if (!message.isEmpty()) {
            // The dog stays with what was typed, the rating box ready for a correction.
            QCOMPARE(e.aktuelleMeldung(), smid);
            QCOMPARE(e.note()->currentText(), rating);
            QCOMPARE(focus(), static_cast<QWidget*>(e.note()));
        }
    }

    // "Hund in andere Klasse verschieben" checks the dog as a registration does: the class is
    // typed into "Neue Klasse" and Alt+S pressed.
    void movingChecksTheDog_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("male");
        QTest::addColumn<int>("age"); // months at the show's last day; 0: no whelping date
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message"); // the start of the one text shown or asked
        QTest::addColumn<bool>("moved");
        QTest::newRow("bitch into a class for males") << "GHK-Hündinnen" << false << 30 << "GHK-Rüden" << false
                                                      << "Klasse und Geschlecht passen nicht zueinander.\r\nMögliche Klassen: GHK-Hündinen" << false;
        QTest::newRow("dog into a class for bitches") << "GHK-Rüden" << true << 30 << "GHK-Hündinnen" << false
                                                      << "Klasse und Geschlecht passen nicht zueinander.\r\nMögliche Klassen: GHK-Rüden" << false;
        QTest::newRow("stock coat into a long-coat class") << "GHK-Rüden" << true << 30 << "L-GHK-Rüden" << false
                                                           << "Klasse und Haarart stimmen nicht überein.\r\nMögliche Klassen: " << false;
        QTest::newRow("too old, Nein") << "GHK-Rüden" << true << 30 << "JHK-Rüden" << false
                                       << "Der Hund ist zu alt für diese Klasse - Soll er trotzdem gespeichert werden ?\r\nMögliche Klassen: " << false;
        QTest::newRow("too old, Ja") << "GHK-Rüden" << true << 30 << "JHK-Rüden" << true
                                     << "Der Hund ist zu alt für diese Klasse - Soll er trotzdem gespeichert werden ?\r\nMögliche Klassen: " << true;
        // 20 months is below the GHK lower bound, as the question checked here shows.
        QTest::newRow("too young, Nein") << "JHK-Rüden" << true << 20 << "GHK-Rüden" << false
                                         << "Der Hund ist zu jung für diese Klasse - Soll er trotzdem gespeichert werden ?\r\nMögliche Klassen: " << false;
        QTest::newRow("fits") << "GHK-Rüden" << true << 20 << "JHK-Rüden" << false << "" << true;
        // The missing whelping date is reported, yet the move still goes through.
        QTest::newRow("no whelping date") << "GHK-Rüden" << true << 0 << "JHK-Rüden" << false << "Der Wurftag ist nicht angegeben " << true;
    }
    void movingChecksTheDog()
    {
        QFETCH(QString, from);
        QFETCH(bool, male);
        QFETCH(int, age);
        QFETCH(QString, to);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, moved);
        const QDate start = value(QStringLiteral("select \"START\" from SCHAU where VERANSTID = ?"), {m_coming}).toDate();
        const QDate end = value(QStringLiteral("select ENDE from SCHAU where VERANSTID = ?"), {m_coming}).toDate();
        // Coat "st" for every row; the long-coat row relies on the dog's coat not matching the L-
        // class.
        const int dog = fittingDog(from, m_coming, male, QStringLiteral("st"));
        QVERIFY(dog > 0);
        // The whelping date lies age months and three days before the last day. Without an age, a
        // null QVariant of type QDate binds SQL NULL.
        exec(QStringLiteral("update HUND set WUDT = ? where LFNR = ?"), {age ? QVariant(end.addMonths(-age).addDays(-3)) : QVariant(QMetaType(QMetaType::QDate)), dog});
        const int smid = addEntry(m_coming, from, 77, dog);
        QStringList names;
        // Classes offered on the first day with the VDH flag false; the target must be among them.
        for (const KlassenEintrag& k : SchauKlassenListe(m_db->db1(), start, false))
            names << k.klasse;
        QVERIFY(names.contains(to));

        SchauMeldStore store(m_db->db1());
        TfrmChangeKlass dialog(store);
        dialog.FMeldungID = smid;
        dialog.FHundID = dog;
        dialog.FShowID = m_coming;
        dialog.setUp(QStringLiteral("Schau"), QStringLiteral("Hund"), from, names);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The dialog opens with the focus on "Neue Klasse".
        QCOMPARE(focus(), static_cast<QWidget*>(dialog.neueKlasse()));
        // Only the ASCII prefix is typed; the next check requires it to select the full target
        // name.
        type(typeable(to));
        QCOMPARE(dialog.neueKlasse()->currentText(), to);
        m_prompter.clear();
        // Answers the one question a row may raise; rows that only show a message ignore it.
        m_prompter.setNextAnswer(answer);
        QVERIFY(alt(Qt::Key_S));
        if (message.isEmpty())
            QCOMPARE(m_prompter.texts(), QStringList{});
        else {
            QCOMPARE(m_prompter.texts().size(), 1);
            QVERIFY2(m_prompter.texts().first().startsWith(message), qPrintable(m_prompter.texts().first()));
        }
        QCOMPARE(value(QStringLiteral("select KLASSE || '/' || KATNR from SCHAUMELD where SMID = ?"), {smid}).toString(),
                 (moved ? to : from) + QStringLiteral("/77"));
        // A refused move keeps the dialog open on the choice.
        QCOMPARE(dialog.isVisible(), !moved);
        if (!moved)
            QCOMPARE(focus(), static_cast<QWidget*>(dialog.neueKlasse()));
    }

    // "Nächste freie Katalognummer" by class: the class's next number, past the numbers other
    // classes of the show hold. The first class holds 1 to 4.
    void nextFreeNumberOfTheShow_data()
    {
        // elsewhere holds the numbers given to the second class; otherShow places them in the held
        // show instead.
        QTest::addColumn<QList<int>>("elsewhere"); // numbers a second class holds
        QTest::addColumn<bool>("otherShow");       // ... of the other show
        QTest::addColumn<int>("proposed");
        QTest::newRow("another class holds the next") << QList<int>{5} << false << 6;
        QTest::newRow("and the one after") << QList<int>{5, 6} << false << 7;
        // With 5 and 7 taken, the free 6 between them is proposed.
        QTest::newRow("a gap above is taken") << QList<int>{5, 7} << false << 6;
        // Numbers held in another show do not count, so 5 is proposed.
        QTest::newRow("another show holds it") << QList<int>{5} << true << 5;
    }
    void nextFreeNumberOfTheShow()
    {
        QFETCH(QList<int>, elsewhere);
        QFETCH(bool, otherShow);
        QFETCH(int, proposed);
        // Clears every registration of the coming show, so only the rows below exist.
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ?"), {m_coming});
        auto f = openForm(m_coming);
        QVERIFY(f->klassen().size() > 1);
        const QString first = f->klassen().at(0).klasse;
        const QString second = f->klassen().at(1).klasse;
        for (int n = 1; n <= 4; ++n)
            addEntry(m_coming, first, n);
        for (int n : elsewhere)
            addEntry(otherShow ? m_held : m_coming, second, n);
        // Numbering by class, which gives the class-based proposal checked below.
        f->sSchauSort = QStringLiteral("KLASSE");
        f->resize(1280, 760);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->MeldNeuBtnClick();
        TSchauMeldPage& p = *f->meldPage();

        // Alt+K focuses the class box; typing the ASCII prefix selects the first class, and the
        // proposal appears in the number field.
        alt(Qt::Key_K);
        QCOMPARE(focus(), static_cast<QWidget*>(p.klasse()));
        type(typeable(first));
        QCOMPARE(p.klasse()->currentText(), first);
        QCOMPARE(p.katNr()->text().toInt(), proposed);
        if (otherShow)
            return;
        // The number the other class holds, typed: refused; the button proposes a free one.
        alt(Qt::Key_R);
        type(QString::number(elsewhere.first()));
        m_prompter.clear();
        QVERIFY(alt(Qt::Key_S));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die gewählte Katalognummer ist bereits vergeben ")});
        QCOMPARE(focus(), static_cast<QWidget*>(p.katNr()));
        // The focus stays on the number after the refusal; Tab reaches the next-free button, and
        // Space presses it.
        QVERIFY(tabTo(p.naechsteKatNrBtn()));
        key(Qt::Key_Space);
        QCOMPARE(p.katNr()->text().toInt(), proposed);
        m_prompter.setNextAnswer(true);
        // Leaves the page answering Yes, so the unsaved registration is dropped.
        p.FertigBtnClick();
    }

    // Runs the store's renumbering directly on hand-made classes, covering order, overrun, unheld
    // classes, many classes and rollback on failure.
    void renumberingRuns()
    {
        SchauMeldStore store(m_db->db1());
        const int show = m_coming;
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ?"), {show});
        // Gaps and an order that is not the key order.
        for (int n : {9, 4})
            addEntry(show, QStringLiteral("A"), n);
        for (int n : {50, 3, 70})
            addEntry(show, QStringLiteral("C"), n);
        addEntry(show, QStringLiteral("X"), 500);
        const QList<KlassenStart> klassen = {{QStringLiteral("A"), 1, true}, {QStringLiteral("B"), 100, true}, {QStringLiteral("C"), 200, true},
                                             {QStringLiteral("X"), 300, false}};
        // Numbering follows the old catalog numbers, not SMID order: A's 4 and 9 become 1 and 2,
        // and C's 3, 50 and 70 continue with 3, 4 and 5. B has no entries, and X is not held, so
        // it keeps 500.
        store.RenumberFortlaufend(show, klassen);
        QCOMPARE(numbers(show, QStringLiteral("A")), (QList<int>{2, 1}));
        QCOMPARE(numbers(show, QStringLiteral("C")), (QList<int>{4, 3, 5}));
        QCOMPARE(numbers(show, QStringLiteral("X")), QList<int>{500}); // not held

        // By class: A's five reach B's first number 5, nothing changes; with B at 6 it works.
        for (int i = 0; i < 3; ++i)
            addEntry(show, QStringLiteral("A"), 20 + i);
        addEntry(show, QStringLiteral("B"), 1);
        // A now has five entries and would need 1 to 5, reaching B's first number 5. The returned
        // overrun names A and B, and nothing is renumbered.
        const auto overrun = store.RenumberNachKlassen(show, {{QStringLiteral("A"), 1, true}, {QStringLiteral("B"), 5, true}});
        QVERIFY(overrun);
        QCOMPARE(overrun->klasse, QStringLiteral("A"));
        QCOMPARE(overrun->andere, QStringLiteral("B"));
        QCOMPARE(numbers(show, QStringLiteral("A")), (QList<int>{2, 1, 20, 21, 22}));
        // With B at 6 the run succeeds and returns no overrun: A's old 1, 2, 20, 21, 22 become 1
        // to 5, and B's single entry becomes 6.
        QVERIFY(!store.RenumberNachKlassen(show, {{QStringLiteral("A"), 1, true}, {QStringLiteral("B"), 6, true}, {QStringLiteral("X"), 7, false}}));
        QCOMPARE(numbers(show, QStringLiteral("A")), (QList<int>{2, 1, 3, 4, 5}));
        QCOMPARE(numbers(show, QStringLiteral("B")), QList<int>{6});
        QCOMPARE(numbers(show, QStringLiteral("X")), QList<int>{500});

        // Seventy held classes are all numbered.
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ?"), {show});
        QList<KlassenStart> many;
        // Each class K0 to K69 starts at 1 + i * 10 and has two entries with high, descending old
        // numbers.
        for (int i = 0; i < 70; ++i) {
            const QString k = QStringLiteral("K%1").arg(i);
            many << KlassenStart{k, 1 + i * 10, true};
            addEntry(show, k, 9000 - i);
            addEntry(show, k, 9500 - i);
        }
        QVERIFY(!store.RenumberNachKlassen(show, many));
        QCOMPARE(numbers(show, QStringLiteral("K0")), (QList<int>{1, 2}));
        // By class, K69 starts at 1 + 69 * 10 = 691.
        QCOMPARE(numbers(show, QStringLiteral("K69")), (QList<int>{691, 692}));
        store.RenumberFortlaufend(show, many);
        // Running numbers over all 140 entries in class order give K69 the last two, 139 and 140.
        QCOMPARE(numbers(show, QStringLiteral("K69")), (QList<int>{139, 140}));

        // A failure half way leaves every number as it was.
        exec(QStringLiteral("alter table SCHAUMELD add constraint SCHAUMELD_TEST check (KATNR <> 351)"));
        // By class, K35 starts at 351, so the run over the first 40 classes throws DbError part
        // way; the numbers checked next show the whole run was undone.
        QVERIFY_THROWS_EXCEPTION(DbError, store.RenumberNachKlassen(show, many.mid(0, 40) + QList<KlassenStart>{}));
        QCOMPARE(numbers(show, QStringLiteral("K0")), (QList<int>{1, 2}));
        QCOMPARE(numbers(show, QStringLiteral("K69")), (QList<int>{139, 140}));
    }

    // A second PC gives a number in the class while the first renumbers it: the run waits for
    // that registration and numbers it with the others, instead of leaving it where it was.
    void renumberingTakesTurnsWithANumberBeingGiven()
    {
        const int show = m_coming;
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ?"), {show});
        for (int n : {5, 6, 7})
            addEntry(show, QStringLiteral("A"), n);
        const int hund = value(QStringLiteral("select first 1 LFNR from HUND order by LFNR")).toInt();
        // Released once the second connection holds the lock and has inserted its row, so
        // renumbering starts only while that lock is held.
        QSemaphore locked;
        QString failure;
        std::thread other([&] {
            try {
                DbConnection pc2(QStringLiteral("pc2"));
                pc2.open(m_copy->params());
                TransactionGuard tx(pc2);
                LockKatNrVergabe(pc2, 2, show);
                // The free number is searched from 8, past the existing 5, 6 and 7.
                const int number = FreeKatNrFrom(pc2, 2, show, 8, 0);
                QSqlQuery q = pc2.prepare(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, MELDGEB, BEZ, ANWES,"
                                                         " EIGENTID, MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO)"
                                                         " values (990001, ?, ?, 'A', ?, 0, 0, 0, 'N', 0, 0, 0, 0, 0, '', '')"));
                pc2.execPrepared(q, {show, hund, number});
                locked.release();
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                tx.commit();
            } catch (const DbError& e) {
                // On failure the message is kept and the semaphore still released, so the main
                // thread does not wait forever; the check after join reports it.
                failure = e.message();
                locked.release();
            }
        });
        locked.acquire();
        SchauMeldStore store(m_db->db1());
        // RenumberKlasse must wait for the second connection's commit and then count its entry
        // too: four rows renumbered from 1.
        const int renumbered = store.RenumberKlasse(show, QStringLiteral("A"), 1);
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(renumbered, 4);
        // Old numbers 5 to 8 become 1 to 4 in order.
        QCOMPARE(numbers(show, QStringLiteral("A")), (QList<int>{1, 2, 3, 4}));
    }

    // Renumbers from the event page, first through the whole show, then by class with an
    // overlapping start that is refused.
    void renumberingFromTheEventPage()
    {
        auto f = openForm(m_coming);
        f->BearbeitenBtnClick();
        // The demo numbers by class; running numbers through the show are stored as the setting.
        m_prompter.setNextAnswer(true);
        // Answering Yes renumbers; the question and the confirmation are the only two texts.
        f->FortlaufendBtnClick();
        QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Wollen Sie die Teilnehmer neu durchnumerieren ?"),
                                                  QStringLiteral("Die Teilnehmer wurden fortlaufend neu durchnumeriert.")}));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        QCOMPARE(f->sSchauSort, QStringLiteral("FORTLFD"));
        // The chosen sort is also stored in the settings under SCHAUSort.
        QCOMPARE(Settings().value(QString::fromLatin1(Settings::SCHAUSort)), QStringLiteral("FORTLFD"));
        const int count = value(QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"), {m_coming}).toInt();
        // Running numbers cover 1 to the count of entries without gaps.
        QCOMPARE(value(QStringLiteral("select min(KATNR) || '-' || max(KATNR) from SCHAUMELD where VERANID = ?"), {m_coming}).toString(),
                 QStringLiteral("1-%1").arg(count));

        // By class again, refused when the second class starts too early.
        f->BearbeitenBtnClick();
        f->LoadSchauKlasse(2);
        const QString second = f->klassen().at(1).klasse;
        const QString first = f->klassen().at(0).klasse;
        for (int i = 0; i < 3; ++i)
            addEntry(m_coming, first, 60 + i);
        f->LoadSchauKlasse(2);
        // The second class is made to start at 2, which the first class's now larger set of
        // entries overruns.
        f->katOffsField()->setText(QStringLiteral("2"));
        QVERIFY(f->KlasseFeldVerlassen());
        f->LoadSchauKlasse(1);
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        // Answered Yes, yet the run is refused with the overrun message, so the sort setting stays
        // FORTLFD and the first class keeps the number 1 it had.
        f->NachKlassenBtnClick();
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Die Anzahl der Teilnehmer in der Klasse \"%1\" überschreitet die 1.Katalognummer der Klasse \"%2\"")
                                                .arg(first, second));
        QCOMPARE(f->sSchauSort, QStringLiteral("FORTLFD"));
        QCOMPARE(numbers(m_coming, first).mid(0, 1), QList<int>{1});
        // The event page stays and still asks before typed values are lost.
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        // The event page stays with its changes marked unsaved, so leaving still asks.
        QVERIFY(!f->bSaved);
    }

    // "nach Klassen" by keyboard from the event page, with the numbers of two classes
    // overlapping: after the warning the class whose first catalog number is overrun is
    // selected, with its first number in the focus to correct; run again, it says it ran.
    void overlapLeavesTheClassToCorrect()
    {
        // Shown and active, because the test works through the focus and key presses.
        auto f = openForm(m_coming);
        f->resize(1280, 760);
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        f->BearbeitenBtnClick();
        const QString first = f->klassen().at(0).klasse;
        const QString second = f->klassen().at(1).klasse;
        for (int i = 0; i < 3; ++i)
            addEntry(m_coming, first, 60 + i);
        f->LoadSchauKlasse(2);
        const QString start = f->katOffsField()->text();
        // The second class's start must be above 2 for the overlap to be made below.
        QVERIFY(start.toInt() > 2);
        f->katOffsField()->setText(QStringLiteral("2"));
        QVERIFY(f->KlasseFeldVerlassen());
        f->LoadSchauKlasse(4);
        // The run is started by focusing the button and pressing Space, as from the keyboard.
        f->findChild<QPushButton*>(QStringLiteral("NachKlassenBtn"))->setFocus();
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        key(Qt::Key_Space);
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Die Anzahl der Teilnehmer in der Klasse \"%1\" überschreitet die 1.Katalognummer der Klasse \"%2\"")
                                                .arg(first, second));
        // The overrun class is selected: grid row 1 counts from 0, iActiveClassRow 2 counts from
        // 1.
        QCOMPARE(f->klassenGrid()->currentRow(), 1);
        QCOMPARE(f->iActiveClassRow, 2);
        QCOMPARE(focus(), static_cast<QWidget*>(f->katOffsField()));
        QCOMPARE(f->katOffsField()->text(), QStringLiteral("2"));
        // The first class still ends at 62, so the refused run changed nothing.
        QCOMPARE(numbers(m_coming, first).last(), 62); // nothing renumbered
        // With VELTO_SHOT_DIR set, the form is also saved as a screenshot at two window sizes.
        if (!qEnvironmentVariableIsEmpty("VELTO_SHOT_DIR"))
            for (const QSize size : {QSize(1024, 600), QSize(1280, 800)}) {
                f->resize(size);
                QTest::qWait(100);
                f->grab().save(QStringLiteral("%1/ueberschneidung-%2x%3.png").arg(qEnvironmentVariable("VELTO_SHOT_DIR")).arg(size.width()).arg(size.height()));
            }

        // Typed over and left with Tab; the run then goes through and says so.
        type(start);
        key(Qt::Key_Tab);
        QCOMPARE(value(QStringLiteral("select max(KATALOFFSET) from SCHAUKLASSE where VERANID = ? and VPLAUSTEXT = ?"), {m_coming, second}).toString(), start);
        f->findChild<QPushButton*>(QStringLiteral("NachKlassenBtn"))->setFocus();
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        key(Qt::Key_Space);
        QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Wollen Sie die Teilnehmer neu durchnumerieren ?"),
                                                  QStringLiteral("Die Teilnehmer wurden nach Klassen neu durchnumeriert.")}));
        // After the run, the last number of the first class equals its entry count, so it runs
        // from 1 without gaps.
        QCOMPARE(numbers(m_coming, first).last(), int(numbers(m_coming, first).size()));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
    }

    void allowedRatings_data()
    {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QStringList>("ratings");
        // T4, K and VA of the rule rows are not offered; DI always is.
        QTest::newRow("working class") << "GHK-Rüden" << QStringList{"", "V", "SG", "G", "A", "U", "EZ", "DI"};
        QTest::newRow("veterans") << "VK-Rüden" << QStringList{"", "U", "EZ", "DI"};
        // An unknown class still offers the empty entry and DI.
        QTest::newRow("unknown") << "Gibt-es-nicht" << QStringList{"", "DI"};
    }
    void allowedRatings()
    {
        QFETCH(QString, klasse);
        QFETCH(QStringList, ratings);
        SchauMeldStore store(m_db->db1());
        // The ratings offered for a class on the given day.
        QCOMPARE(store.Bewertungen(klasse, m_today), ratings);
        // A breed-club class takes the rules of type V.
        QVERIFY(IsVdhKlasse(QStringLiteral("V-JK-Rüden")) && IsVdhKlasse(QStringLiteral("L-V-OFF-Hündinnen")) && !IsVdhKlasse(QStringLiteral("VK-Rüden")));
    }

    // Drives the results page for one class: saving by Enter, unique rating and placing, the
    // question when leaving a changed row, search by number, and the overview.
    void resultsPage()
    {
        const QString klasse = QStringLiteral("GHK-Rüden");
        exec(QStringLiteral("delete from SCHAUMELD where VERANID = ? and KLASSE = ?"), {m_held, klasse});
        // Three entries in one class of the held show, numbered 301 to 303, replacing the class's
        // demo entries.
        const int a = addEntry(m_held, klasse, 301);
        const int b = addEntry(m_held, klasse, 302);
        const int c = addEntry(m_held, klasse, 303);
        auto f = openForm(m_held);
        f->LocateMeldung(b);
        f->ErgebnisseBtnClick();
        TSchauErgPage& e = *f->ergPage();
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageErgebnisse));
        QCOMPARE(e.klasse()->currentText(), klasse);
        QCOMPARE(e.aktuelleMeldung(), b);
        QCOMPARE(e.grid()->rowCount(), 3);

        const auto result = [&](int smid) {
            return value(QStringLiteral("select NOTE || '/' || PLATZ || '/' || ANWES || '/' || MEMO from SCHAUMELD where SMID = ?"), {smid}).toString();
        };
        const auto type = [&](const QString& note, const QString& platz, const QString& memo) {
            e.note()->setCurrentIndex(e.note()->findText(note));
            e.platz()->setText(platz);
            e.memo()->setText(memo);
        };
        // Typed with Enter: saved, and the next dog comes.
        QVERIFY(e.ZeileWaehlen(0));
        type(QStringLiteral("V"), QStringLiteral("1"), QStringLiteral("Sehr gut im Gang"));
        e.NaechsterHund();
        QCOMPARE(result(a), QStringLiteral("V/1/J/Sehr gut im Gang"));
        QCOMPARE(e.aktuelleMeldung(), b);
        // The same rating and placing again: refused, nothing written; SG 1 is fine; 0 for all.
        type(QStringLiteral("V"), QStringLiteral("1"), QString());
        m_prompter.clear();
        // V with placing 1 already belongs to another dog of the class, so the save is refused and
        // nothing is written.
        QVERIFY(!e.SpeichernBtnClick());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Note und Platz muss in einer Schauklasse einmalig sein !")});
        QCOMPARE(result(b), QStringLiteral("/0/N/"));
        type(QStringLiteral("SG"), QStringLiteral("1"), QString());
        QVERIFY(e.SpeichernBtnClick());
        QCOMPARE(result(b), QStringLiteral("SG/1/J/"));
        // Placing 0 does not clash: G with 0 is saved for two dogs.
        for (int row : {1, 2}) {
            QVERIFY(e.ZeileWaehlen(row));
            type(QStringLiteral("G"), QStringLiteral("0"), QString());
            QVERIFY(e.SpeichernBtnClick());
        }
        QCOMPARE(result(c), QStringLiteral("G/0/J/"));

        // A typed result is not lost by choosing another dog: the question saves it.
        QVERIFY(e.ZeileWaehlen(2));
        type(QStringLiteral("A"), QStringLiteral("4"), QString());
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        // Choosing another row with changed values asks; Yes saves the values typed for the
        // previous dog.
        QVERIFY(e.ZeileWaehlen(0));
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Werte wurden verändert !"));
        QCOMPARE(result(c), QStringLiteral("A/4/J/"));

        // A catalog number of another class.
        e.suchKatNr()->setText(QStringLiteral("1"));
        m_prompter.clear();
        // A number not in the class list is reported and the search field reset to 0.
        e.KatNrSuchen();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Katalognummer nicht in Liste - evtl. eine andere Klasse wählen")});
        QCOMPARE(e.suchKatNr()->text(), QStringLiteral("0"));
        e.suchKatNr()->setText(QStringLiteral("302"));
        e.KatNrSuchen();
        QCOMPARE(e.aktuelleMeldung(), b);

        // The overview shows the results.
        e.FertigBtnClick();
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        f->LocateMeldung(a);
        // Overview columns 5 and 6 show the rating and the placing.
        QCOMPARE(f->meldeGrid()->item(f->meldeGrid()->currentRow(), 5)->text(), QStringLiteral("V"));
        QCOMPARE(f->meldeGrid()->item(f->meldeGrid()->currentRow(), 6)->text(), QStringLiteral("1"));
    }

    void veteransAreNotRated()
    {
        // Results of veterans' classes are stored as P whatever rating is given.
        SchauMeldStore store(m_db->db1());
        const QString vk = QStringLiteral("VK-Rüden");
        // Removes VK-Rüden entries in every show, so only the two new ones can clash.
        exec(QStringLiteral("delete from SCHAUMELD where KLASSE = ?"), {vk});
        const int a = addEntry(m_held, vk, 801);
        const int b = addEntry(m_held, vk, 802);
        QCOMPARE(store.SaveErgebnis(a, m_held, vk, 1, QStringLiteral("V"), QString()), SchauMeldStore::ErgebnisStatus::Saved);
        QCOMPARE(value(QStringLiteral("select NOTE from SCHAUMELD where SMID = ?"), {a}).toString(), QStringLiteral("P"));
        // What is stored is what counts: another P with placing 1 clashes whatever was chosen.
        QCOMPARE(store.SaveErgebnis(b, m_held, vk, 1, QStringLiteral("SG"), QString()), SchauMeldStore::ErgebnisStatus::Clash);
        // Names surrounded by blanks count too; V-VK-Rüden is not a veterans' class.
        for (const QString& name : {QStringLiteral("VK-Hündinnen"), QStringLiteral("L-VK-Rüden"), QStringLiteral(" L-VK-Hündinnen ")})
            QVERIFY(IsVeteranKlasse(name));
        QVERIFY(!IsVeteranKlasse(QStringLiteral("V-VK-Rüden")));
    }

    // Checks mnemonics and tab order on each page of the form, and Enter navigation on the results
    // page.
    void pagesByKeyboard()
    {
        auto f = openForm(m_coming);
        f->resize(1280, 760);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->MeldNeuBtnClick();
        TSchauMeldPage& p = *f->meldPage();
        // Each inner tab of the registrations page is checked while it is current.
        for (int tab = 0; tab < p.innerTabs()->count(); ++tab) {
            p.innerTabs()->setCurrentIndex(tab);
            QVERIFY2(KeyboardCheck::duplicateMnemonics(f.get()).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(f.get()).join(QLatin1Char('\n'))));
            QVERIFY2(KeyboardCheck::tabOrderProblems(&p).isEmpty(), qPrintable(KeyboardCheck::tabOrderProblems(&p).join(QLatin1Char('\n'))));
        }
        // Leaves the new registration answering Yes before opening the results page.
        m_prompter.setNextAnswer(true);
        p.FertigBtnClick();
        QVERIFY2(KeyboardCheck::duplicateMnemonics(f.get()).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(f.get()).join(QLatin1Char('\n'))));
        f->ErgebnisseBtnClick();
        QVERIFY2(KeyboardCheck::duplicateMnemonics(f.get()).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(f.get()).join(QLatin1Char('\n'))));
        QVERIFY2(KeyboardCheck::tabOrderProblems(f->ergPage()).isEmpty(),
                 qPrintable(KeyboardCheck::tabOrderProblems(f->ergPage()).join(QLatin1Char('\n'))));
        // Enter moves rating -> placing -> remark.
        QApplication::setActiveWindow(f.get());
        f->ergPage()->note()->setFocus();
        QTest::keyClick(f->ergPage()->note(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->ergPage()->platz()));
        QTest::keyClick(f->ergPage()->platz(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->ergPage()->memo()));
        // The event page with its renumbering buttons.
        f->BearbeitenBtnClick();
        QVERIFY2(KeyboardCheck::duplicateMnemonics(f.get()).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(f.get()).join(QLatin1Char('\n'))));
        // With VELTO_SHOT_DIR set, screenshots are taken of the registrations page, the overview
        // and the results of the held show.
        if (!qEnvironmentVariableIsEmpty("VELTO_SHOT_DIR")) {
            f->MeldNeuBtnClick();
            f->grab().save(qEnvironmentVariable("VELTO_SHOT_DIR") + QStringLiteral("/meldungen.png"));
            m_prompter.setNextAnswer(true);
            p.FertigBtnClick();
            f->grab().save(qEnvironmentVariable("VELTO_SHOT_DIR") + QStringLiteral("/uebersicht.png"));
            f->LocateSchau(m_held);
            f->ErgebnisseBtnClick();
            f->grab().save(qEnvironmentVariable("VELTO_SHOT_DIR") + QStringLiteral("/ergebnisse.png"));
        }
    }
};

QTEST_MAIN(TestShowEntries)
#include "tst_showentries.moc"
