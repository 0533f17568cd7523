/*
 * Exercises the dog master-data screens against a fresh copy of the test database: column fitting
 * of a table view, the dog editor THundeBearbForm for new and existing dogs, its parent search,
 * the dog browser TfrHUnd and the entry of dates. init gives each test its own TestDatabase copy
 * and database form, and installs a RecordingPrompter through ScopedPrompter so that every message
 * and question the screens raise is recorded and, unless an answer was queued, answered "no". Each
 * editor test sets bNeuErfassen, bFromExt or iHundID before calling Fill, and only then reads or
 * types into fields. The tests call the form slots directly (SaveBtnClick, BreedChosen,
 * TakeParent, reject) and check the result through the widgets and through scalar queries on the
 * database.
 */
#include "data/SqlGridModel.h"
#include "masterdata/CodeComboBox.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/HundFrame.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/SearchDialogs.h"
#include "platform/DateInput.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestDogUi : public QObject {
    Q_OBJECT
private:
    // Owns the copied database; m_db is opened from it, so cleanup must release m_db before this.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    // Kept across tests, so init clears its log and queued answers each time.
    RecordingPrompter m_prompter;
    // Created in init around the recorder and destroyed first in cleanup, before the form and
    // database it reports on.
    std::unique_ptr<ScopedPrompter> m_scope;

private Q_SLOTS:
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_prompter.clear();
        // A question that has no queued answer gets "no", so a test that queues none never saves
        // or erases by accident.
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    }
    void cleanup()
    {
        // Reverse order of init: the prompter scope first, then the form, then the database copy
        // it was opened from.
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    // The columns are sized by the font alone; the widths must be those the view itself would
    // measure, whatever the text (long, short, numbers shown with separators, empty, a letter
    // with a combining mark).
    void fittedColumnsMatchTheView()
    {
        // Three rows of four columns; the rows below fill every cell.
        QStandardItemModel model(3, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("ZB-Nr."), QStringLiteral("Wurfdatum"), QStringLiteral("Züchter")});
        // Row values cover a long name, short text, an integer (shown with separators), an empty
        // QString, a null QVariant and "A" followed by a combining diaeresis.
        const QList<QList<QVariant>> rows = {{QStringLiteral("Aron vom Lindenhof und vom Weißen Haus"), QStringLiteral("SZ 2231456"), QStringLiteral("01.02.2019"), QString()},
                                             {QStringLiteral("Kira"), 1823456, QStringLiteral("31.12.2020"), QStringLiteral("Müller")},
                                             {QStringLiteral("A\u0308tna"), QVariant(), QString(), QStringLiteral("Weißgerber-Schulze, Hannelore")}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 4; ++c)
                model.setData(model.index(r, c), rows.at(r).at(c));
        QTableView view;
        view.setModel(&model);
        view.resize(1000, 400);
        // No limit given: each column is fitted to its contents and header.
        FitColumns(&view);
        for (int c = 0; c < 4; ++c) {
            // The reference is the larger of the content hint and the header hint, because a
            // column must show both. The cast reaches sizeHintForColumn through the public
            // QAbstractItemView declaration, since QTableView's override is protected, and the
            // call still dispatches to QTableView's version.
            const int measured = std::max(static_cast<QAbstractItemView&>(view).sizeHintForColumn(c), view.horizontalHeader()->sectionSizeHint(c));
            // Never narrower (the text would be cut), at most a few pixels wider.
            QVERIFY2(view.columnWidth(c) >= measured - 1 && view.columnWidth(c) <= measured + 3,
                     qPrintable(QStringLiteral("column %1: %2 against %3").arg(c).arg(view.columnWidth(c)).arg(measured)));
        }
        // None wider than asked.
        FitColumns(&view, 60);
        // The first column's long name is far wider than 60, so it is clamped to exactly 60.
        QCOMPARE(view.columnWidth(0), 60);
    }

    // A new dog whose sire is typed by name instead of being picked from the register.
    void newDogWithATypedSire()
    {
        THundeBearbForm editor(*m_db);
        editor.bNeuErfassen = true;
        // Fill in new-record mode sets the title, preselects DSH for both breeds and "st" for the
        // coat, and puts the focus on the name.
        editor.Fill();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Hund neu anlegen"));
        QCOMPARE(editor.combo(QStringLiteral("Hund_Rasse"))->code(), QStringLiteral("DSH"));
        QCOMPARE(editor.combo(QStringLiteral("Hund_VaterRasse"))->code(), QStringLiteral("DSH"));
        QCOMPARE(editor.combo(QStringLiteral("Hund_Haar"))->code(), QStringLiteral("st"));
        QCOMPARE(editor.focusedField(), QStringLiteral("Hund_Name"));
        editor.field(QStringLiteral("Hund_Name"))->setText(QStringLiteral("Quax vom Eigenhof"));
        editor.field(QStringLiteral("Hund_VaterName"))->setText(QStringLiteral("Uran vom Weiher"));

        // Without a breed for the sire the save is refused.
        editor.combo(QStringLiteral("Hund_VaterRasse"))->setCurrentIndex(-1);
        // The refused save shows one message, moves the focus to the sire's breed and writes no
        // row from 1000000000 up.
        editor.SaveBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die Rasse des Vaters ist ein Pflichtfeld ")});
        QCOMPARE(editor.focusedField(), QStringLiteral("Hund_VaterRasse"));
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from HUND where LFNR >= 1000000000")).toInt(), 0);

        editor.combo(QStringLiteral("Hund_VaterRasse"))->selectCode(QStringLiteral("DSH"));
        editor.SaveBtnClick();
        // With the breed chosen again the dialog is accepted.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The typed sire takes key 1000000000 and the dog the next key, 1000000001, so the dog's
        // PAPA can point to the sire's row.
        QCOMPARE(editor.iHundID, 1000000001);
        QCOMPARE(m_db->scalar(QStringLiteral("select PAPA || '/' || MAMA || '/' || ZADR from HUND where LFNR = 1000000001")).toString(),
                 QStringLiteral("1000000000/8888888/0"));
        // The sire's new row is male ("R", the sex the parent search below uses for sires) with
        // the parents and status the test expects.
        QCOMPARE(m_db->scalar(QStringLiteral("select SEX || '/' || PAPA || '/' || MAMA || '/' || STAT from HUND where LFNR = 1000000000")).toString(),
                 QStringLiteral("R/9999999/8888888/2"));
    }

    // The rule lives in BreedChosen, which the test calls after each selection: MIX clears both
    // parent breeds, and DSH fills the dam's breed again.
    void breedRule()
    {
        THundeBearbForm editor(*m_db);
        editor.bNeuErfassen = true;
        editor.Fill();
        CodeComboBox* breed = editor.combo(QStringLiteral("Hund_Rasse"));
        // selectCode reports whether the code was found, so MIX must be in the list.
        QVERIFY(breed->selectCode(QStringLiteral("MIX")));
        editor.BreedChosen();
        QCOMPARE(editor.combo(QStringLiteral("Hund_VaterRasse"))->currentIndex(), -1);
        QCOMPARE(editor.combo(QStringLiteral("Hund_MutterRasse"))->currentIndex(), -1);
        breed->selectCode(QStringLiteral("DSH"));
        editor.BreedChosen();
        QCOMPARE(editor.combo(QStringLiteral("Hund_MutterRasse"))->code(), QStringLiteral("DSH"));
    }

    // A register dog opened with bFromExt: only tattoo, chip, AKZ, coat and koer stay editable,
    // and a save writes status 5.
    void registerDogIsMostlyReadOnly()
    {
        THundeBearbForm editor(*m_db);
        editor.bFromExt = true;
        editor.iHundID = 100020;
        editor.Fill();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Hundedaten bearbeiten"));
        QCOMPARE(editor.focusedField(), QStringLiteral("Hund_AKZ"));
        QStringList editable;
        // The fields are tested in this fixed order, so the expected list below keeps the same
        // order.
        for (const char* f : {"Hund_Name", "Hund_SZNR", "Hund_Tato", "Hund_Chip", "Hund_AKZ", "Hund_WurfTag", "Hund_VaterName",
                              "Hund_MutterSZ", "Hund_ZuechtNName", "Hund_ZuechtOrt"})
            if (editor.field(QString::fromLatin1(f))->isEnabled())
                editable << QString::fromLatin1(f);
        QCOMPARE(editable, (QStringList{"Hund_Tato", "Hund_Chip", "Hund_AKZ"}));
        QVERIFY(editor.combo(QStringLiteral("Hund_Haar"))->isEnabled());
        QVERIFY(editor.koer()->isEnabled());
        QVERIFY(!editor.combo(QStringLiteral("Hund_Rasse"))->isEnabled());
        QVERIFY(!editor.sex()->isEnabled());
        QVERIFY(!editor.button(QStringLiteral("ZuechterNewBtn"))->isEnabled());
        editor.field(QStringLiteral("Hund_AKZ"))->setText(QStringLiteral("IGP3 FH2"));
        editor.koer()->setCurrentText(QStringLiteral("1"));
        // The AKZ text and koer value typed above are what the query below reads back.
        editor.SaveBtnClick();
        QCOMPARE(m_db->scalar(QStringLiteral("select STAT || '/' || ABKZ || '/' || KOER from HUND where LFNR = 100020")).toString(),
                 QStringLiteral("5/IGP3 FH2/1"));
    }

    // Closing without a change asks nothing; closing after a change asks whether to save, and "no"
    // leaves the stored chip as it was.
    void changeQuestionOnClosing()
    {
        THundeBearbForm editor(*m_db);
        editor.iHundID = 100030;
        editor.Fill();
        QVERIFY(!editor.changed());
        editor.reject();
        QVERIFY(m_prompter.log().isEmpty());
        // Fill reloads the record after the first reject, so the change below starts from the
        // stored data.
        editor.Fill();
        editor.field(QStringLiteral("Hund_Chip"))->setText(QStringLiteral("276098999999999"));
        // The answer to the save question; "no" must discard the typed chip number.
        m_prompter.setNextAnswer(false);
        editor.reject();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Änderungen speichern ?")});
        QVERIFY(m_db->scalar(QStringLiteral("select CHIP from HUND where LFNR = 100030")).toString() != QStringLiteral("276098999999999"));
    }

    // A sire taken from the search locks its name field and search button, ClearParent unlocks and
    // empties them, and a search with no hit reports the sex it searched for.
    void pickingParents()
    {
        THundeBearbForm editor(*m_db);
        editor.bNeuErfassen = true;
        editor.Fill();
        // A register sire from the search keeps its data locked.
        TSearchDogForm* search = editor.dogSearch();
        // The first male by key; its name is trimmed before it becomes the search text.
        const QString sireName = m_db->scalar(QStringLiteral("select first 1 NAME from HUND where SEX = 'R' order by LFNR")).toString().trimmed();
        // Only the name and the sex are given; "R" searches for a sire.
        search->setSearch(sireName, QString(), QString(), QString(), QString(), QStringLiteral("R"));
        search->Prepare();
        QVERIFY(search->rowCount() > 0);
        // true selects the sire side, the same flag ClearParent(true) uses below.
        editor.TakeParent(true, search->current());
        QVERIFY(!editor.field(QStringLiteral("Hund_VaterName"))->isEnabled());
        QVERIFY(!editor.button(QStringLiteral("SearchVNameBtn"))->isEnabled());
        editor.ClearParent(true);
        QVERIFY(editor.field(QStringLiteral("Hund_VaterName"))->isEnabled());
        QVERIFY(editor.field(QStringLiteral("Hund_VaterName"))->text().isEmpty());
        // Nothing found: the search says so for the sex it looked for.
        search->setSearch(QStringLiteral("Gibtsnicht"), QString(), QString(), QString(), QString(), QStringLiteral("H"));
        search->Prepare();
        // last() because earlier steps may have recorded prompts as well.
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Keine Hündin mit diesen Daten gefunden "));
    }

    // The browser starts empty; filter 1 lists the own dog inserted here, filter 0 with ZBNR
    // "4711" finds "SZ-L 4711", and LoeschenBtnClick empties both the list and the search fields.
    void browser()
    {
        THundeBearbForm editor(*m_db);
        TfrHUnd frame(*m_db, editor);
        QCOMPARE(frame.model()->rowCount(), 0);
        m_db->exec(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, ZADR, STAT, HAAR) values (1000000000, 'SZ-L 4711', 'Eigene Asta', 'H', 0, 2, 'lsth')"));
        // Committed before the frame runs its query.
        m_db->commit();
        frame.filter()->setCurrentIndex(1);
        frame.AuswahlAnzeigenBtnClick();
        QCOMPARE(frame.model()->rowCount(), 1);
        QCOMPARE(frame.model()->value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Eigene Asta"));
        frame.filter()->setCurrentIndex(0);
        // "4711" matches the stored "SZ-L 4711", so this field matches part of the number.
        frame.field(QStringLiteral("ZBNR"))->setText(QStringLiteral("4711"));
        frame.AuswahlAnzeigenBtnClick();
        QCOMPARE(frame.model()->rowCount(), 1);
        // The ZBNR column is shown under the header "SZ-Nr".
        QCOMPARE(frame.model()->headerData(frame.model()->record().indexOf(QStringLiteral("ZBNR")), Qt::Horizontal).toString(), QStringLiteral("SZ-Nr"));
        frame.LoeschenBtnClick();
        QCOMPARE(frame.model()->rowCount(), 0);
        QVERIFY(frame.field(QStringLiteral("ZBNR"))->text().isEmpty());
    }

    // An impossible day, ISO form and words are refused; day and month with one or two digits and
    // a two- or four-digit year are read, e.g. "05.06.07" as 5 June 2007.
    void whelpingDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored"); // null: refused, the stored date stays
        QTest::newRow("no such day") << "31.02.1983" << QDate();
        QTest::newRow("iso") << "2021-01-01" << QDate();
        QTest::newRow("words") << "Ostern" << QDate();
        QTest::newRow("d.m.yy") << "15.3.22" << QDate(2022, 3, 15);
        QTest::newRow("d.m.yy short") << "1.1.21" << QDate(2021, 1, 1);
        QTest::newRow("yy of this century") << "05.06.07" << QDate(2007, 6, 5);
        QTest::newRow("d.m.yyyy") << "5.6.2007" << QDate(2007, 6, 5);
    }
    void whelpingDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        // Every row starts from the same stored date, 24.12.2019, so a refusal can be told apart
        // from a save.
        m_db->exec(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, RASS, WUDT, PAPA, MAMA, ZADR, STAT, HAAR) "
                                  "values (1000000000, 'SZ 1', 'Eigene Asta', 'H', 'DSH', '24.12.2019', 9999999, 8888888, 0, 2, 'st')"));
        m_db->commit();
        THundeBearbForm editor(*m_db);
        editor.iHundID = 1000000000;
        editor.Fill();
        QCOMPARE(editor.field(QStringLiteral("Hund_WurfTag"))->text(), QStringLiteral("24.12.2019"));
        editor.field(QStringLiteral("Hund_WurfTag"))->setText(typed);
        editor.SaveBtnClick();
        // Read back after the save, whatever the outcome.
        const QDate now = m_db->scalar(QStringLiteral("select WUDT from HUND where LFNR = 1000000000")).toDate();
        // On a refusal: exactly the DateInputError text, focus on the date field, the typed text
        // still there, the old date kept and the dialog not accepted.
        if (stored.isNull()) {
            QCOMPARE(m_prompter.texts(), QStringList{DateInputError(typed)});
            QCOMPARE(editor.focusedField(), QStringLiteral("Hund_WurfTag"));
            QCOMPARE(editor.field(QStringLiteral("Hund_WurfTag"))->text(), typed);
            QCOMPARE(now, QDate(2019, 12, 24));
            QVERIFY(editor.result() != QDialog::Accepted);
        } else {
            QVERIFY(m_prompter.log().isEmpty());
            QCOMPARE(now, stored);
        }
    }

    // The browser's date field is read like the editor's: "1.1.21" finds the dog whose WUDT is
    // 01.01.2021, and an impossible date is refused with DateInputError and the list is left
    // alone.
    void searchDateIsReadOrRefused()
    {
        THundeBearbForm editor(*m_db);
        TfrHUnd frame(*m_db, editor);
        m_db->exec(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, WUDT, ZADR, STAT, HAAR) values (1000000000, 'SZ 1', 'Asta', 'H', '01.01.2021', 0, 2, 'st')"));
        m_db->commit();
        frame.field(QStringLiteral("WTag"))->setText(QStringLiteral("1.1.21"));
        frame.AuswahlAnzeigenBtnClick();
        QCOMPARE(frame.model()->rowCount(), 1);
        frame.field(QStringLiteral("WTag"))->setText(QStringLiteral("31.02.2021"));
        frame.AuswahlAnzeigenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{DateInputError(QStringLiteral("31.02.2021"))});
        QCOMPARE(frame.model()->rowCount(), 1); // the list stays as it was
    }

    // A stored breed code that the pick list lacks shows as an empty code, yet a save that does
    // not touch it keeps "XYZ"; a coat the user picks is written.
    void untouchedBreedKeepsItsCode()
    {
        // A register dog whose breed code the pick list does not know.
        m_db->exec(QStringLiteral("update HUND set RASS = 'XYZ', HAAR = 'qq' where LFNR = 100020"));
        m_db->commit();
        THundeBearbForm editor(*m_db);
        editor.iHundID = 100020;
        editor.Fill();
        // "XYZ" is not in the list, so the combo has no code selected.
        QCOMPARE(editor.combo(QStringLiteral("Hund_Rasse"))->code(), QString());
        editor.field(QStringLiteral("Hund_AKZ"))->setText(QStringLiteral("IGP1"));
        editor.SaveBtnClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(m_db->scalar(QStringLiteral("select RASS || '/' || HAAR || '/' || ABKZ from HUND where LFNR = 100020")).toString(),
                 QStringLiteral("XYZ/qq/IGP1"));
        // A breed the user does choose is written.
        editor.Fill();
        editor.combo(QStringLiteral("Hund_Haar"))->selectCode(QStringLiteral("st"));
        editor.SaveBtnClick();
        QCOMPARE(m_db->scalar(QStringLiteral("select RASS || '/' || HAAR from HUND where LFNR = 100020")).toString(), QStringLiteral("XYZ/st"));
    }
};

QTEST_MAIN(TestDogUi)
#include "tst_dogui.moc"
