#include "app/ImportHooks.h"
#include "platform/Prompter.h"
#include "platform/widgets/FileDialogs.h"
#include "shows/SchauForm.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The show window's "Import" button, from the click to the reloaded lists or the message.
class TestImportButton : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;

    int shows() { return m_db->db1().scalar(QStringLiteral("select count(*) from SCHAU")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
    }

    void importCancelAndFailure()
    {
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        TSchauForm form(*m_db);
        WireImportHook(form, m_db->db1());
        form.show();
        auto* button = form.findChild<QPushButton*>(QStringLiteral("VeranstImportBtn"));
        QVERIFY(button && button->isVisible());

        // A file read: the window says what it did; the new show is selected under its name with
        // its registrations, the focus in their grid.
        FileDialogs::setNextFileName(QStringLiteral(VELTO_FIXTURES "/portal/basic.xml"));
        button->click();
        QCOMPARE(prompter.log().size(), 1);
        QCOMPARE(prompter.log().at(0).text, QStringLiteral("Die Schau „Frühjahrszuchtschau Flensburg“ ist eingelesen: 2 Meldungen; Hunde 3 neu, 3 geändert,"
                                                           " 0 wiedererkannt; Adressen 8 neu, 1 geändert, 1 wiedererkannt."));
        prompter.clear();
        QCOMPARE(shows(), 1);
        QCOMPARE(form.iActiveVeranst, m_db->db1().scalar(QStringLiteral("select max(VERANSTID) from SCHAU")).toInt());
        auto* showGrid = form.findChild<QTableWidget*>(QStringLiteral("SchauGrid"));
        QVERIFY(showGrid);
        QCOMPARE(showGrid->item(showGrid->currentRow(), 1)->text(), QStringLiteral("Frühjahrszuchtschau Flensburg"));
        QCOMPARE(form.meldeGrid()->rowCount(), 2);
        QCOMPARE(form.focusWidget(), form.meldeGrid());

        // "Abbrechen" in the file dialog changes nothing.
        FileDialogs::setNextFileName(QString());
        button->click();
        QCOMPARE(shows(), 1);
        QVERIFY(prompter.log().isEmpty());

        // A broken file: the message, nothing written, the lists reloaded all the same.
        FileDialogs::setNextFileName(QStringLiteral(VELTO_FIXTURES "/portal/fail_third.xml"));
        button->click();
        QCOMPARE(prompter.log().size(), 1);
        QCOMPARE(prompter.log().at(0).text,
                 QStringLiteral("Es ist ein Fehler beim Einlesen aufgetreten: Teilnehmer 3 (Dritter Hund), Element „eigentuemer“: fehlt."));
        QCOMPARE(shows(), 1);
        QCOMPARE(form.focusWidget(), form.meldeGrid());

        // The club gave the dog number 3. The show sent again: the preview with the club's
        // number asks, then whether the dog moves to the file's class (it stays), then whether
        // the withdrawn entry goes.
        m_db->db1().exec(QStringLiteral("update SCHAUMELD set KATNR = 3 where KATNR = 7"));
        m_db->db1().commit();
        const QString klasse = m_db->db1().scalar(QStringLiteral("select KLASSE from SCHAUMELD where KATNR = 3")).toString();
        prompter.clear();
        prompter.setNextAnswer(true);
        prompter.setNextAnswer(false);
        prompter.setNextAnswer(true);
        FileDialogs::setNextFileName(QStringLiteral(VELTO_FIXTURES "/portal/reimport.xml"));
        button->click();
        QCOMPARE(prompter.log().size(), 4);
        QVERIFY2(prompter.log().at(0).text.contains(QStringLiteral("Geänderte Meldungen: 1\n  Kat.-Nr. 3 Aron vom Portal: Klasse „")),
                 qPrintable(prompter.log().at(0).text));
        QVERIFY(prompter.log().at(1).defaultNo);
        QVERIFY(prompter.log().at(1).text.startsWith(QStringLiteral("Kat.-Nr. 3: Das Meldeportal meldet den Hund in der Klasse „")));
        QVERIFY(prompter.log().at(2).defaultNo);
        QVERIFY(prompter.log().at(2).text.contains(QStringLiteral("Kat.-Nr. 12 Kira ohne Nummer")));
        QCOMPARE(shows(), 1);
        QCOMPARE(prompter.log().at(3).text, QStringLiteral("Die Schau „Frühjahrszuchtschau Flensburg“ ist aktualisiert: Meldungen 1 neu, 1 geändert,"
                                                           " 1 gelöscht; Hunde 1 neu, 5 geändert, 0 wiedererkannt; Adressen 1 neu, 4 geändert, 2 wiedererkannt."));
        QCOMPARE(form.meldeGrid()->rowCount(), 2);
        QCOMPARE(m_db->db1().scalar(QStringLiteral("select KLASSE from SCHAUMELD where KATNR = 3")).toString(), klasse);
    }
};

QTEST_MAIN(TestImportButton)
#include "tst_importbutton.moc"
