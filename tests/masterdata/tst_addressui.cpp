/*
 * Exercises the address windows directly rather than through the link functions: the TAdrBearbForm
 * editor for creating and editing, the TfrAdressen browser, the search dialogs, the dialogs for
 * foreign and own groups, and the birth-date field. Tests set public flags such as bNeuErfassen,
 * bFromExt and iAdrID before calling Fill, then press buttons through their click methods. They
 * compare window titles, prompter log entries, AppEvents signals caught with QSignalSpy, and rows
 * read back with scalar queries. init and cleanup build and tear down a new TestDatabase, its form
 * and a RecordingPrompter scope that answers No unless a test queues an answer.
 */
#include "data/SqlGridModel.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/CodeComboBox.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/LocalGroupDialogs.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/DateInput.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

class TestAddressUi : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;

    // Shortcut for integer scalar queries; a null result converts to 0.
    int scalar(const QString& sql) { return m_db->scalar(sql).toInt(); }

private Q_SLOTS:
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    }
    void cleanup()
    {
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    void newAddressThroughTheEditor()
    {
        TAdrBearbForm editor(*m_db);
        // bNeuErfassen must be set before Fill, which picks the title and the defaults from it;
        // here the country combo starts on an entry beginning with "D;".
        editor.bNeuErfassen = true;
        editor.Fill();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Adresse neu anlegen"));
        QVERIFY(editor.land()->currentText().startsWith(QStringLiteral("D;")));
        editor.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Zwiebelmann"));
        // The spy is created before saving so it catches the announce emitted inside
        // SpeichernBtnClick.
        QSignalSpy announced(&AppEvents::instance(), &AppEvents::announce);
        editor.SpeichernBtnClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // A last name alone is enough to save; the first new address gets key 1000000000, and LKZ
        // stores the text before the first ";" of the country entry.
        QCOMPARE(editor.iAdrID, 1000000000);
        QCOMPARE(announced.first().first().toString(), QStringLiteral("Änderung wurde gespeichert !"));
        QCOMPARE(m_db->scalar(QStringLiteral("select LKZ from ADR where ADNR = 1000000000")).toString().trimmed(), QStringLiteral("D"));
        // Both columns are checked in one query: their sum must be 0 for the new row.
        QCOMPARE(scalar(QStringLiteral("select ANNR + TINR from ADR where ADNR = 1000000000")), 0);
    }

    void editingAndTheChangeQuestion()
    {
        TAdrBearbForm editor(*m_db);
        // bFromExt together with iAdrID makes Fill load an existing row; changed() stays false
        // until a field is edited.
        editor.bFromExt = true;
        editor.iAdrID = 1001;
        editor.Fill();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Adresse bearbeiten"));
        QVERIFY(!editor.changed());
        QVERIFY(!editor.field(QStringLiteral("Nachname"))->text().isEmpty());
        const QString town = editor.field(QStringLiteral("Ort"))->text();

        // Closing with a change asks; No closes and writes nothing.
        editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Neustadt"));
        // No to the change question closes without writing: ORT still equals the town that Fill
        // showed.
        m_prompter.setNextAnswer(false);
        editor.reject();
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Eingabemaske wurde geändert !"));
        QCOMPARE(m_db->scalar(QStringLiteral("select ORT from ADR where ADNR = 1001")).toString().trimmed(), town);

        // Yes saves; the register row becomes 5.
        editor.Fill();
        editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Neustadt"));
        m_prompter.setNextAnswer(true);
        editor.reject();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // A save from this editor writes STAT 5 along with the new town, read back as
        // "Neustadt/5".
        QCOMPARE(m_db->scalar(QStringLiteral("select ORT || '/' || STAT from ADR where ADNR = 1001")).toString(), QStringLiteral("Neustadt/5"));

        // Yes with a refused save keeps the window and what was typed.
        editor.Fill();
        editor.field(QStringLiteral("Nachname"))->clear();
        editor.field(QStringLiteral("Ort"))->setText(QStringLiteral("Altstadt"));
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        // result is set to -1 so the check below can show that reject neither accepted nor
        // rejected the dialog once the save was refused.
        editor.setResult(-1);
        editor.reject();
        QCOMPARE(editor.result(), -1);
        // The refused save names the missing last name, moves the focus to it and keeps the other
        // typed values.
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Der Nachname ist ein Pflichtfeld "));
        QCOMPARE(editor.focusedField(), QStringLiteral("Nachname"));
        QCOMPARE(editor.field(QStringLiteral("Ort"))->text(), QStringLiteral("Altstadt"));
    }

    void functionsAndEmail()
    {
        TAdrBearbForm editor(*m_db);
        editor.bNeuErfassen = true;
        editor.Fill();
        // Adding the same function twice gives one notice, and the list keeps a single entry.
        editor.AddFunction(QStringLiteral("Züchter"));
        editor.AddFunction(QStringLiteral("Züchter"));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Funktion wurde bereits ausgewählt ")});
        QCOMPARE(editor.funktionen()->count(), 1);
        // The remove button empties the list again.
        editor.FunktionEntfernenBtnClick();
        QCOMPARE(editor.funktionen()->count(), 0);

        m_prompter.clear();
        editor.field(QStringLiteral("eMail"))->setText(QStringLiteral("anna.@beispiel.de"));
        // A dot right before "@" makes CheckEmail return false with a notice; the same address
        // without that dot passes.
        QVERIFY(!editor.CheckEmail());
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("E-Mail ist falsch !")});
        editor.field(QStringLiteral("eMail"))->setText(QStringLiteral("anna@beispiel.de"));
        QVERIFY(editor.CheckEmail());
    }

    void browser()
    {
        TAdrBearbForm editor(*m_db);
        // The frame queries only when AuswahlAnzeigenBtnClick is pressed, so its model starts
        // without rows.
        TfrAdressen frame(*m_db, editor);
        QCOMPARE(frame.model()->rowCount(), 0);
        QSignalSpy counts(&AppEvents::instance(), &AppEvents::recordCount);
        // Uses the first three letters of a stored surname so that at least that row matches; the
        // expected count puts those letters between LIKE wildcards.
        const QString surname = m_db->scalar(QStringLiteral("select first 1 NNAM from ADR where ADNR > 10 order by ADNR")).toString().trimmed();
        frame.nachname()->setText(surname.left(3));
        frame.AuswahlAnzeigenBtnClick();
        const int expected = scalar(QStringLiteral("select count(*) from ADR where ADNR > 10 and NNAM like '%1%'").arg(surname.left(3)));
        QCOMPARE(frame.resultCount(), expected);
        // recordCount carries the count as its second argument, which must equal resultCount.
        QCOMPARE(counts.last().at(1).toInt(), expected);
        // The model relabels its columns, so NNAM shows the header "Name".
        QCOMPARE(frame.model()->headerData(frame.model()->record().indexOf(QStringLiteral("NNAM")), Qt::Horizontal).toString(), QStringLiteral("Name"));
        // "All addresses" counts the table less the reserved rows, after the first rows.
        frame.nachname()->clear();
        frame.AuswahlAnzeigenBtnClick();
        QVERIFY(frame.model()->rowCount() > 0);
        // QTRY_COMPARE keeps processing events until a later recordCount carries the full total;
        // ADR rows with keys up to 10 are excluded.
        QTRY_COMPARE(counts.last().at(1).toInt(), scalar(QStringLiteral("select count(*) from ADR where ADNR > 10")));
        QCOMPARE(frame.resultCount(), counts.last().at(1).toInt());
        // Case matters for the surname.
        frame.nachname()->setText(surname.left(3).toLower());
        QSignalSpy announced(&AppEvents::instance(), &AppEvents::announce);
        // A lower-case prefix finds nothing, and the frame announces that no record was found.
        frame.AuswahlAnzeigenBtnClick();
        QCOMPARE(frame.resultCount(), 0);
        QCOMPARE(announced.last().first().toString(), QStringLiteral("Es wurde kein Datensatz gefunden"));
        // The judges filter lists the office.
        frame.nachname()->clear();
        // Changing the filter index runs the query at once, without a button, and shows BEZ
        // labelled "Amt".
        frame.filter()->setCurrentIndex(1);
        QCOMPARE(frame.model()->headerData(frame.model()->record().indexOf(QStringLiteral("BEZ")), Qt::Horizontal).toString(), QStringLiteral("Amt"));
        // Expected count: office rows with AMT from 300 to 399, joined to addresses above key 10
        // that have a non-empty surname.
        QCOMPARE(frame.resultCount(), scalar(QStringLiteral("select count(*) from AMTSTR s join ADR a on a.ADNR = s.ADNR where s.AMT between 300 and 399 and a.ADNR > 10 and a.NNAM <> ''")));
        // Clearing the fields also empties the model.
        frame.FelderLeerenBtnClick();
        QCOMPARE(frame.model()->rowCount(), 0);
    }

    void searchDialogs()
    {
        TSearchOgrForm og(*m_db);
        og.sSearchNr = QStringLiteral("1*");
        // Prepare runs the search for the current sSearchNr and fills the model.
        og.Prepare();
        QVERIFY(og.rowCount() > 0);
        QVERIFY(!og.nothingFoundShown());
        // Sorting the same column twice flips it to descending: after the second call the top OG
        // is larger and sSort holds DESC.
        og.SortByColumn(QStringLiteral("OG"));
        const int first = og.model()->value(0, QStringLiteral("OG")).toInt();
        og.SortByColumn(QStringLiteral("OG"));
        QVERIFY(og.model()->value(0, QStringLiteral("OG")).toInt() > first);
        QCOMPARE(og.sSort, QStringLiteral(" order by OG DESC"));
        // The next showing starts with its default order again.
        og.sSearchNr = QStringLiteral("999999");
        // Prepare resets sSort to " order by bez". An unmatched number leaves no rows, shows the
        // nothing-found notice and an empty current record.
        og.Prepare();
        QCOMPARE(og.sSort, QStringLiteral(" order by bez"));
        QCOMPARE(og.rowCount(), 0);
        QVERIFY(og.nothingFoundShown());
        QVERIFY(og.current().isEmpty());

        TsearchAdrForm adr(*m_db);
        // Takes the last surname in order; its first two letters give a non-empty result.
        const QString surname = m_db->scalar(QStringLiteral("select first 1 NNAM from ADR where ADNR > 10 order by NNAM desc")).toString().trimmed();
        adr.sSearchNName = surname.left(2);
        adr.Prepare();
        QVERIFY(adr.rowCount() > 0);
        // It starts on the first row of the given name, not on the first row.
        adr.sSearchNName = surname;
        adr.Prepare();
        QCOMPARE(adr.current().value(QStringLiteral("NNAM")).toString().trimmed(), surname);
        // NurRichter switches to a query that includes the office column BEZ, labelled "Amt".
        adr.flag = AdrSearchFlag::NurRichter;
        adr.sSearchNName.clear();
        adr.Prepare();
        QCOMPARE(adr.model()->headerData(adr.model()->record().indexOf(QStringLiteral("BEZ")), Qt::Horizontal).toString(), QStringLiteral("Amt"));

        TSearchVBForm vb(*m_db);
        // With this seed data, the lower-case "q" selects the row whose ABK is "QZ".
        vb.sSearchName = QStringLiteral("q");
        vb.Prepare();
        QCOMPARE(vb.current().value(QStringLiteral("ABK")).toString(), QStringLiteral("QZ"));
    }

    void foreignAndOwnGroups()
    {
        TOtherOGForm other(*m_db);
        // After Reload the name field stays disabled until NeuBtnClick starts a new entry.
        other.Reload();
        QVERIFY(!other.nameField()->isEnabled());
        other.NeuBtnClick();
        // New foreign groups get negative keys counting down: -1 for the first and -2 for the
        // second.
        QCOMPARE(other.rememberedKey(), -1);
        other.nameField()->setText(QStringLiteral("SV Grenzland (NL)"));
        other.SpeichernBtnClick();
        other.NeuBtnClick();
        QCOMPARE(other.rememberedKey(), -2);
        other.nameField()->setText(QStringLiteral("Club Alpin (CH)"));
        other.SpeichernBtnClick();
        // After both saves the list holds two entries and the last one saved is current;
        // UebernehmenBtnClick hands its name to chosenName.
        QCOMPARE(other.list()->count(), 2);
        QCOMPARE(other.list()->currentItem()->text(), QStringLiteral("Club Alpin (CH)"));
        other.UebernehmenBtnClick();
        QCOMPARE(other.chosenName(), QStringLiteral("Club Alpin (CH)"));

        TEigeneOGForm own(*m_db);
        // Here the own group's name starts empty, and loading raises no prompt.
        own.Load();
        QVERIFY(own.nameField()->text().isEmpty());
        QVERIFY(m_prompter.log().isEmpty()); // no request while the dialog loads
        own.nameField()->setText(QStringLiteral("Kassel"));
        own.SpeichernBtnClick();
        // Saving twice still leaves exactly one ADR row with key 2, so the second save does not
        // insert again.
        own.SpeichernBtnClick();
        QCOMPARE(scalar(QStringLiteral("select count(*) from ADR where ADNR = 2")), 1);
        own.Load();
        // A new Load reads the stored name back.
        QCOMPARE(own.nameField()->text(), QStringLiteral("Kassel"));
    }

    void birthDate_data()
    {
        // Each row gives the text typed into the birth-date field and the date then expected in
        // MTG.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored"); // null: refused, the stored date stays
        // Refused inputs: a day the month lacks, ISO order and a missing year.
        QTest::newRow("no such day") << "31.02.1983" << QDate();
        QTest::newRow("iso") << "2021-01-01" << QDate();
        QTest::newRow("no year") << "5.6." << QDate();
        // Two-digit years 22 and 07 become 2022 and 2007, while 47 becomes 1947; a four-digit year
        // is taken as typed.
        QTest::newRow("d.m.yy") << "15.3.22" << QDate(2022, 3, 15);
        QTest::newRow("yy of this century") << "05.06.07" << QDate(2007, 6, 5);
        QTest::newRow("yy of the last one") << "5.6.47" << QDate(1947, 6, 5);
        QTest::newRow("dd.mm.yyyy") << "05.06.1907" << QDate(1907, 6, 5);
    }
    void birthDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        // Seeds an address and a member row with birth date 24.12.1960 under key 1000000000, and
        // commits before the editor reads them.
        m_db->exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, NNAM, VNAM, STAT) values (1000000000, 0, 0, 'Zwiebel', 'Anna', 2)"));
        m_db->exec(QStringLiteral("insert into MTG (ADNR, VERB, MTNR, GEBDAT, OGNR, LGNR, STAT) values (1000000000, '', '17', '24.12.1960', 0, 0, 2)"));
        m_db->commit();
        TAdrBearbForm editor(*m_db);
        editor.bFromExt = true;
        editor.iAdrID = 1000000000;
        editor.Fill();
        QCOMPARE(editor.field(QStringLiteral("Geb.-Datum"))->text(), QStringLiteral("24.12.1960"));
        editor.field(QStringLiteral("Geb.-Datum"))->setText(typed);
        // On a refusal the single notice must equal DateInputError(typed).
        editor.SpeichernBtnClick();
        const QDate now = m_db->scalar(QStringLiteral("select GEBDAT from MTG where ADNR = 1000000000")).toDate();
        if (stored.isNull()) {
            QCOMPARE(m_prompter.texts(), QStringList{DateInputError(typed)});
            QCOMPARE(editor.focusedField(), QStringLiteral("Geb.-Datum"));
            QCOMPARE(editor.field(QStringLiteral("Geb.-Datum"))->text(), typed);
            QCOMPARE(now, QDate(1960, 12, 24));
            // A refused date also keeps the focus, the typed text and the stored date, and the
            // dialog is not accepted.
            QVERIFY(editor.result() != QDialog::Accepted);
        } else {
            // An accepted date raises no prompt at all.
            QVERIFY(m_prompter.log().isEmpty());
            QCOMPARE(now, stored);
        }
    }
};

QTEST_MAIN(TestAddressUi)
#include "tst_addressui.moc"
