// What the club holds about a person, the erasure of an own address and the list of own
// addresses no longer used: on the demo season, through the core, the address area and
// velto-admin.
#include "builder/DemoOwnAddresses.h"
#include "data/BoundSql.h"
#include "data/SqlGridModel.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/Privacy.h"
#include "masterdata/UnusedAddressesDialog.h"
#include "platform/Prompter.h"
#include "platform/widgets/FileDialogs.h"
#include "support/ClubSeason.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Fixed "today" passed to every call, so the year windows do not depend on the day of the run;
// five years before it is 13.12.2021.
const QDate kToday(2026, 12, 13);

// Collects one string field from each object of the array; an object without that field adds an
// empty string.
QStringList names(const QJsonArray& a, const char* field)
{
    QStringList out;
    for (const QJsonValue& v : a)
        out << v.toObject().value(QLatin1String(field)).toString();
    return out;
}

} // namespace

class TestPrivacy : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;
    // Keys of the three demo own addresses, looked up in init.
    int m_lena = 0, m_bernd = 0, m_karin = 0;

    DbConnection& db() { return m_db->db1(); }
    // Runs a query whose ? placeholders are bound from values in order and returns its single
    // value.
    QVariant one(const QString& sql, const QVariantList& values = {}) { return scalarBound(db(), sql, values); }
    // The key of the address with that surname and STAT 2.
    int ownKey(const char* surname) { return one(QStringLiteral("select ADNR from ADR where NNAM = ? and STAT = 2"), {QString::fromUtf8(surname)}).toInt(); }
    // The rows that name or reach a person, as one text, to see that a refused erasure changed nothing.
    QString personRows(int key)
    {
        // Eight columns per address row plus the number of COM rows, joined with "|". For example,
        // after an erasure: "Anonymisiert||||||0|6|0", i.e. the neutral surname, five empty texts,
        // TINR 0, STAT 6 and no contact rows.
        QStringList rows;
        QSqlQuery q = execBound(db(), QStringLiteral("select NNAM, VNAM, STR, PLZ, ORT, MEMO, TINR, STAT from ADR where ADNR = ?"), {key});
        while (q.next())
            for (int i = 0; i < 8; ++i)
                rows << q.value(i).toString().trimmed();
        rows << one(QStringLiteral("select count(*) from COM where ADNR = ?"), {key}).toString();
        return rows.join(QLatin1Char('|'));
    }
    QString trialExport(int trial)
    {
        // The results export of one trial, as text.
        return QString::fromLatin1(WriteQZExport(LoadExportData(db(), ExportArt::Pruefung, trial)));
    }
    QString documentText(const QString& name, int trial)
    {
        // An unknown document name yields an empty text, which the callers' contains checks then
        // fail on.
        const DocumentDef* def = DocumentRegistry::instance().find(name);
        if (!def)
            return {};
        DocumentRequest request;
        request.db = &db();
        request.trialId = trial;
        TPrintForm form(QStringLiteral(VELTO_PROGRAM_DIR "/"));
        // Preview replaced by a no-op so that building the document opens no window.
        form.showPreview = [](TPrintForm&, bool) {};
        def->build(form, request);
        return form.TX.Text();
    }

    // Alt+letter where the focus is; the button it names is clicked once its short press was shown.
    void mnemonic(QAbstractButton* button, char letter)
    {
        // The key goes to the focused widget, so a focus must exist.
        QVERIFY(button && QApplication::focusWidget());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
        // The click may arrive only after the press is shown, so the spy waits for it; on a
        // timeout the failure names the button.
        if (clicked.isEmpty())
            QVERIFY2(clicked.wait(), qPrintable(button->objectName()));
    }

private Q_SLOTS:
    // Documents are registered once for all tests so documentText can find "TeilnKat".
    void initTestCase() { RegisterAllDocuments(); }
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        // Each fresh copy gets the club season and the demo own addresses, committed before the
        // keys are looked up.
        AddClubSeason(db());
        GenerateDemoOwnAddresses(db());
        db().commit();
        m_lena = ownKey("Hartwig");
        m_bernd = ownKey("Oswald");
        m_karin = ownKey("Voss");
        // The three keys lie from 1000000000 up and in this order; later tests rely on it, e.g.
        // the unused list {m_bernd, m_karin} and m_karin + 1 as a free key.
        QVERIFY(m_lena >= 1000000000 && m_bernd > m_lena && m_karin > m_bernd);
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

    // A participant's information names the person and holds every registration; after the
    // erasure the name and the contact rows are gone, the registrations and their results stay,
    // and the results file and the lists carry the neutral name.
    void participantBeforeAndAfterErasure()
    {
        const QJsonObject before = PrivacyInformation(db(), m_lena, kToday);
        // QJsonObject::keys is sorted, so this fixes the full set of eight sections.
        QCOMPARE(QStringList(before.keys()),
                 (QStringList{"adresse", "aemter", "hunde", "kommunikation", "meldungen", "mitgliedschaften", "stand", "veranstaltungen"}));
        const QJsonObject adr = before.value(QStringLiteral("adresse")).toObject();
        QCOMPARE(adr.value(QStringLiteral("vorname")).toString() + QLatin1Char(' ') + adr.value(QStringLiteral("nachname")).toString(),
                 QStringLiteral("Lena Hartwig"));
        QCOMPARE(before.value(QStringLiteral("kommunikation")).toArray().size(), 3);
        QCOMPARE(names(before.value(QStringLiteral("mitgliedschaften")).toArray(), "mitgliedsnummer"), QStringList{"2026-0117"});
        const QJsonArray meldungen = before.value(QStringLiteral("meldungen")).toArray();
        QCOMPARE(meldungen.size(), 2);
        // The first registration has her as owner and handler with points; the second as handler
        // only.
        const QJsonObject autumn = meldungen.at(0).toObject();
        QCOMPARE(autumn.value(QStringLiteral("rollen")).toArray(), (QJsonArray{"Eigentümer", "Hundeführer"}));
        QVERIFY(autumn.value(QStringLiteral("ergebnis")).toObject().value(QStringLiteral("punkteGesamt")).toDouble() > 0);
        QCOMPARE(meldungen.at(1).toObject().value(QStringLiteral("rollen")).toArray(), QJsonArray{"Hundeführer"});
        QCOMPARE(before.value(QStringLiteral("hunde")).toArray().size(), 2);

        // The files: JSON as above, PDF complete, and nothing left under a temporary name.
        QTemporaryDir dir;
        const QString json = dir.filePath(QStringLiteral("auskunft.json"));
        const QString pdf = dir.filePath(QStringLiteral("auskunft.pdf"));
        // An empty string means both files were written.
        QCOMPARE(WritePrivacyFiles(db(), m_lena, kToday, json, pdf), QString());
        QFile j(json);
        QVERIFY(j.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(j.readAll()).object(), before);
        QFile p(pdf);
        QVERIFY(p.open(QIODevice::ReadOnly));
        QVERIFY(p.readAll().startsWith("%PDF"));
        // Exactly the two files, so no temporary file was left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(PrivacyHtml(before).contains(QStringLiteral("Lena Hartwig")));
        // A PDF that cannot be written: said, and no JSON left alone beside the missing PDF.
        QTemporaryDir failed;
        // The directory "fehlt" does not exist, so the PDF cannot be written; an error text comes
        // back and the JSON is not kept either.
        QVERIFY(!WritePrivacyFiles(db(), m_lena, kToday, failed.filePath(QStringLiteral("b.json")), failed.filePath(QStringLiteral("fehlt/b.pdf"))).isEmpty());
        QCOMPARE(QDir(failed.path()).entryList(QDir::Files), QStringList());

        const QString exportBefore = trialExport(2);
        QVERIFY(exportBefore.contains(QStringLiteral("|Lena|Hartwig|")));
        // Kept to show that the erasure adds no new finding.
        const QStringList findingsBefore = CheckBeforeExport(db(), ExportArt::Pruefung, 2);
        QVERIFY(documentText(QStringLiteral("TeilnKat"), 2).contains(QStringLiteral("Hartwig")));
        // Registrations where she is owner or handler, to show none is removed.
        const int registrations = one(QStringLiteral("select count(*) from MELDERG where EIGENTID = ? or HFUEHRID = ?"), {m_lena, m_lena}).toInt();

        // One "yes" for each of the two questions.
        m_prompter.setNextAnswer(true);
        m_prompter.setNextAnswer(true);
        QVERIFY(ConfirmAndAnonymise(db(), m_prompter, {m_lena}));
        QCOMPARE(m_prompter.log().size(), 2);
        // Both questions default to "no".
        QVERIFY(m_prompter.log().at(0).defaultNo && m_prompter.log().at(1).defaultNo);
        // The second question states how many registrations with results are affected.
        QVERIFY2(m_prompter.log().at(1).text.contains(QStringLiteral("2 Prüfungsmeldungen mit Ergebnissen")), qPrintable(m_prompter.log().at(1).text));

        QCOMPARE(personRows(m_lena), QStringLiteral("Anonymisiert||||||0|6|0"));
        // No address row carries her surname or first name any more.
        QCOMPARE(one(QStringLiteral("select count(*) from ADR where NNAM = 'Hartwig' or VNAM = 'Lena'")).toInt(), 0);
        QCOMPARE(one(QStringLiteral("select count(*) from MELDERG where EIGENTID = ? or HFUEHRID = ?"), {m_lena, m_lena}).toInt(), registrations);
        // The membership stays, with its number.
        QCOMPARE(one(QStringLiteral("select MTNR from MTG where ADNR = ?"), {m_lena}).toString(), QStringLiteral("2026-0117"));

        const QJsonObject after = PrivacyInformation(db(), m_lena, kToday);
        QVERIFY(!QString::fromUtf8(PrivacyJson(after)).contains(QStringLiteral("Hartwig")));
        QVERIFY(after.value(QStringLiteral("adresse")).toObject().value(QStringLiteral("anonymisiert")).toBool());
        QCOMPARE(after.value(QStringLiteral("kommunikation")).toArray().size(), 0);
        // The registrations section is identical before and after.
        QCOMPARE(after.value(QStringLiteral("meldungen")).toArray(), meldungen);

        // The results file still goes: same registrations, the neutral name, no new finding.
        const QString exportAfter = trialExport(2);
        QVERIFY(!exportAfter.contains(QStringLiteral("Hartwig")));
        // Empty first name, then the neutral surname between the separators.
        QVERIFY(exportAfter.contains(QStringLiteral("||Anonymisiert|")));
        QCOMPARE(exportAfter.count(QStringLiteral("[Hundef]")), exportBefore.count(QStringLiteral("[Hundef]")));
        QCOMPARE(CheckBeforeExport(db(), ExportArt::Pruefung, 2), findingsBefore);
        const QString list = documentText(QStringLiteral("TeilnKat"), 2);
        QVERIFY(!list.contains(QStringLiteral("Hartwig")));
        QVERIFY(list.contains(QStringLiteral("Anonymisiert")));
    }

    // Addresses that may not be erased are refused with a message and stay as they are.
    void refusals_data()
    {
        // "which" selects the key: a register participant, key 2, a key with no row, or an address
        // erased beforehand.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("register address") << "register" << "Anonymisieren von mitgelieferten Adressen nicht möglich !";
        QTest::newRow("own local group") << "reserved" << "Diese Adresse kann nicht anonymisiert werden.";
        QTest::newRow("unknown key") << "unknown" << "Diese Adresse kann nicht anonymisiert werden.";
        QTest::newRow("erased before") << "erased" << "Die Adresse ist bereits anonymisiert.";
    }
    void refusals()
    {
        QFETCH(QString, which);
        QFETCH(QString, message);
        int key = 0;
        // A participant of the demo's trials from the register.
        const int registerKey = one(QStringLiteral("select first 1 HFUEHRID from MELDERG where VERANID = 2 and HFUEHRID < 1000000000")).toInt();
        if (which == QLatin1String("register")) {
            key = registerKey;
        } else if (which == QLatin1String("reserved")) {
            key = 2;
        } else if (which == QLatin1String("unknown")) {
            key = 1999999999;
        } else {
            key = m_karin;
            // The first erasure must succeed (empty text) so that the second one is the refused
            // case.
            QCOMPARE(AnonymiseAddresses(db(), {key}), QString());
        }
        // Committed so the snapshot below is what must survive.
        db().commit();
        const QString rows = personRows(key);
        // Every question would be answered "yes", so only the refusal itself can stop the erasure.
        m_prompter.defaultAnswer = true;
        QVERIFY(!ConfirmAndAnonymise(db(), m_prompter, {key}));
        // Exactly one prompt, and it is a message, not a question.
        QCOMPARE(m_prompter.texts().size(), 1);
        QVERIFY2(m_prompter.texts().first().startsWith(message), qPrintable(m_prompter.texts().first()));
        QVERIFY(!m_prompter.log().first().isQuestion);
        // The erasure function itself returns the same refusal text.
        QVERIFY(AnonymiseAddresses(db(), {key}).contains(message));
        QCOMPARE(personRows(key), rows);
        // One refused address in a batch keeps the others as they were too.
        const QString lena = personRows(m_lena);
        // Lena alone could be erased, but the batch with a refused key is refused whole.
        QVERIFY(!AnonymiseAddresses(db(), {m_lena, key}).isEmpty());
        QCOMPARE(personRows(m_lena), lena);
    }

    // A register address the club has changed (status 5) is the club's to erase: the register
    // keeps its own row in every new delivery, the club's copy loses the name.
    void changedRegisterAddress()
    {
        // Status 5 is set and a contact row is added, so the test can see that the erasure removes
        // it.
        const int key = one(QStringLiteral("select first 1 HFUEHRID from MELDERG where VERANID = 2 and HFUEHRID < 1000000000")).toInt();
        execBound(db(), QStringLiteral("update ADR set STAT = 5 where ADNR = ?"), {key});
        execBound(db(), QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (?, 6, 1, 'neu@beispiel.de', 1, 2)"), {key});
        db().commit();
        const int registrations = one(QStringLiteral("select count(*) from MELDERG where HFUEHRID = ?"), {key}).toInt();
        m_prompter.defaultAnswer = true;
        QVERIFY(ConfirmAndAnonymise(db(), m_prompter, {key}));
        // The status stays 5 and the added contact row is gone.
        QCOMPARE(personRows(key), QStringLiteral("Anonymisiert||||||0|5|0"));
        QCOMPARE(one(QStringLiteral("select count(*) from MELDERG where HFUEHRID = ?"), {key}).toInt(), registrations);
        QCOMPARE(PrivacyInformation(db(), key, kToday).value(QStringLiteral("adresse")).toObject().value(QStringLiteral("herkunft")).toString(),
                 QStringLiteral("Register der Hauptgeschäftsstelle, vom Verein geändert"));
    }

    // "Nein" to either question changes nothing.
    void answeredNo_data()
    {
        // first is the answer to the first question; questions is how many are asked.
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("questions");
        QTest::newRow("first question") << false << 1;
        QTest::newRow("second question") << true << 2;
    }
    void answeredNo()
    {
        QFETCH(bool, first);
        QFETCH(int, questions);
        const QString rows = personRows(m_lena);
        // Two answers queued; after a first "no" the second question is never asked.
        m_prompter.setNextAnswer(first);
        m_prompter.setNextAnswer(false);
        QVERIFY(!ConfirmAndAnonymise(db(), m_prompter, {m_lena}));
        QCOMPARE(m_prompter.log().size(), questions);
        QCOMPARE(personRows(m_lena), rows);
    }

    // The own addresses no event, registration or membership used for N years, with their last use.
    void unusedAddresses_data()
    {
        QTest::addColumn<int>("years");
        QTest::addColumn<QStringList>("listed");
        // Against 13.12.2026: Bernd's last use, 24.09.2011, is over 15 years back, Karin's,
        // 31.12.2019, is over 5 but under 7, so 7 and 15 years keep only Bernd and 16 keeps no
        // one.
        QTest::newRow("5 years") << 5 << QStringList{"Bernd Oswald 24.09.2011 Prüfung", "Karin Voss 31.12.2019 Mitgliedschaft"};
        QTest::newRow("7 years: the membership ended less than 7 years ago")
            << 7 << QStringList{"Bernd Oswald 24.09.2011 Prüfung"};
        QTest::newRow("15 years") << 15 << QStringList{"Bernd Oswald 24.09.2011 Prüfung"};
        QTest::newRow("16 years") << 16 << QStringList{};
    }
    void unusedAddresses()
    {
        QFETCH(int, years);
        QFETCH(QStringList, listed);
        // Each entry is "name date use", with the date as dd.MM.yyyy.
        auto seen = [&] {
            QStringList out;
            for (const UnusedAddress& u : UnusedOwnAddresses(db(), years, kToday))
                out << u.name + QLatin1Char(' ') + u.lastUse.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + u.usedAs;
            return out;
        };
        QCOMPARE(seen(), listed);
        // An address that was never used is listed whatever the years; an erased one no more.
        execBound(db(), QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                                       "values (?, 0, 0, '', 'Nie', 'Niemand', 'D', '', '', '', '', '', 6)"),
                  {m_karin + 1});
        // It comes first; with no last use the date and the use are empty text, hence the two
        // trailing spaces.
        QCOMPARE(seen().first(), QStringLiteral("Niemand Nie  "));
        // Once erased it is listed no more, so the list is back to the expected one.
        QCOMPARE(AnonymiseAddresses(db(), {m_karin + 1}), QString());
        QCOMPARE(seen(), listed);
    }

    // The address area: the buttons work on the current row, by mouse and by their letters, and
    // the list of unused addresses never erases on Enter.
    void addressArea()
    {
        TAdrBearbForm editor(*m_db);
        TfrAdressen frame(*m_db, editor);
        frame.resize(1024, 600);
        frame.show();
        frame.activateWindow();
        // Key presses need the active window, so the test waits for it before any keyboard step.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QVERIFY2(KeyboardCheck::duplicateMnemonics(&frame).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(&frame).join('\n')));
        QVERIFY2(KeyboardCheck::tabOrderProblems(&frame).isEmpty(), qPrintable(KeyboardCheck::tabOrderProblems(&frame).join('\n')));
        frame.nachname()->setText(QStringLiteral("Hartwig"));
        // Return in the surname field runs the search, and Lena's row becomes current.
        QTest::keyClick(frame.nachname(), Qt::Key_Return);
        QCOMPARE(frame.currentKey(), m_lena);

        // "Auskunft" by its letter, straight after the search: the PDF and the JSON beside it.
        QTemporaryDir dir;
        // The next file dialog answers with this path; the JSON is written beside it with the same
        // base name.
        FileDialogs::setNextFileName(dir.filePath(QStringLiteral("lena.pdf")));
        mnemonic(frame.findChild<QPushButton*>(QStringLiteral("AuskunftBtn")), 'K');
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("lena.pdf"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("lena.json"))));
        QCOMPARE(m_prompter.log().last().caption, QStringLiteral("Auskunft"));
        // After the action the focus is back on the grid.
        QVERIFY(frame.grid()->hasFocus());

        // "Anonymisieren": "Nein" keeps the address; "Ja", "Ja" erases it and the list shows it.
        m_prompter.clear();
        m_prompter.setNextAnswer(false);
        // One "no" ends after the first question and keeps the name.
        mnemonic(frame.findChild<QPushButton*>(QStringLiteral("AnonymisierenBtn")), 'Y');
        QCOMPARE(m_prompter.log().size(), 1);
        QCOMPARE(one(QStringLiteral("select NNAM from ADR where ADNR = ?"), {m_lena}).toString(), QStringLiteral("Hartwig"));
        m_prompter.setNextAnswer(true);
        m_prompter.setNextAnswer(true);
        // By mouse this time, with two "yes" answers queued.
        frame.findChild<QPushButton*>(QStringLiteral("AnonymisierenBtn"))->click();
        QCOMPARE(one(QStringLiteral("select NNAM from ADR where ADNR = ?"), {m_lena}).toString(), AnonymisedName());
        // The erased address stays the current row.
        QCOMPARE(frame.currentKey(), m_lena);
        QVERIFY(frame.grid()->hasFocus());

        // A register address: the refusal, no question.
        m_prompter.clear();
        frame.nachname()->clear();
        frame.filter()->setCurrentIndex(0);
        frame.AuswahlAnzeigenBtnClick();
        // With the surname cleared and filter 0, the current row is a register address (key below
        // 1000000000).
        QVERIFY(frame.currentKey() < 1000000000);
        frame.AnonymisierenBtnClick();
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(!m_prompter.log().first().isQuestion);

        // Hidden so the dialog can become the active window.
        frame.hide();
        TUnusedAddressesDialog dialog(*m_db);
        // Five years lists Bernd and Karin, as in the data rows above.
        dialog.jahre()->setValue(5);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY2(KeyboardCheck::duplicateMnemonics(&dialog).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(&dialog).join('\n')));
        QCOMPARE(dialog.listed(), (QList<int>{m_bernd, m_karin}));
        // On failure the message names the class of the widget that has the focus.
        QVERIFY2(dialog.liste()->hasFocus(), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        // Enter and a click on the anonymise button with nothing ticked erase nothing.
        m_prompter.clear();
        // Return neither closes the dialog nor erases anything.
        QTest::keyClick(dialog.liste(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(m_prompter.log().isEmpty());
        // With nothing ticked there is one message, not a question.
        mnemonic(dialog.findChild<QPushButton*>(QStringLiteral("AnonymisierenBtn")), 'A');
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(!m_prompter.log().first().isQuestion);
        // The arrow key to the second row, space ticks it, Alt+A asks twice and erases it alone.
        m_prompter.clear();
        // Down moves to the second row, Karin, and Space ticks it.
        QTest::keyClick(dialog.liste(), Qt::Key_Down);
        QTest::keyClick(dialog.liste(), Qt::Key_Space);
        QCOMPARE(dialog.checked(), QList<int>{m_karin});
        m_prompter.setNextAnswer(true);
        m_prompter.setNextAnswer(true);
        mnemonic(dialog.findChild<QPushButton*>(QStringLiteral("AnonymisierenBtn")), 'A');
        QCOMPARE(m_prompter.log().size(), 2);
        QVERIFY(m_prompter.log().at(0).text.startsWith(QStringLiteral("Soll die Adresse Karin Voss")));
        // Only Karin is erased and dropped from the list; erasedAny reports it.
        QCOMPARE(dialog.listed(), QList<int>{m_bernd});
        QCOMPARE(personRows(m_karin), QStringLiteral("Anonymisiert||||||0|6|0"));
        QVERIFY(dialog.erasedAny());
        QVERIFY(dialog.liste()->hasFocus());
    }

    // velto-admin: the same operations without a window.
    void headless()
    {
        // The tool's path comes from VELTO_ADMIN; without it the test is skipped.
        const QString admin = qEnvironmentVariable("VELTO_ADMIN");
        if (admin.isEmpty())
            QSKIP("VELTO_ADMIN not set");
        // Looked up while the form is still open, before it is closed below.
        const int registerKey = one(QStringLiteral("select first 1 HFUEHRID from MELDERG where VERANID = 2 and HFUEHRID < 1000000000")).toInt();
        // The form's connection is closed while the tool works on the database file, and reopened
        // at the end.
        m_db.reset();
        QTemporaryDir dir;
        auto run = [&](const QStringList& args, int exitCode) {
            QProcess p;
            p.start(admin, QStringList{QStringLiteral("privacy")} + args);
            // Waits up to 120 seconds for the tool to finish.
            p.waitForFinished(120000);
            const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            // QVERIFY returns from the function it is in, which must return void, so it sits in
            // its own lambda inside this QString-returning one.
            [&] { QVERIFY2(p.exitCode() == exitCode, qPrintable(args.join(' ') + QStringLiteral(": ") + output)); }();
            return output;
        };
        const QString db = m_copy->databaseFile();
        const QString json = dir.filePath(QStringLiteral("a.json"));
        run({QStringLiteral("export"), QStringLiteral("--db"), db, QStringLiteral("--address"), QString::number(m_lena), json, QStringLiteral("--pdf"),
             dir.filePath(QStringLiteral("a.pdf"))},
            0);
        QFile j(json);
        QVERIFY(j.open(QIODevice::ReadOnly));
        QVERIFY(j.readAll().contains("\"Hartwig\""));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("a.pdf"))));
        // A register address is refused with exit code 1 and the refusal text.
        QVERIFY(run({QStringLiteral("anonymise"), QStringLiteral("--db"), db, QStringLiteral("--address"), QString::number(registerKey)}, 1)
                    .contains(QStringLiteral("mitgelieferten")));
        run({QStringLiteral("anonymise"), QStringLiteral("--db"), db, QStringLiteral("--address"), QString::number(m_lena)}, 0);
        // The list, and a batch naming an address not in it erases nothing.
        const QString list = run({QStringLiteral("stale"), QStringLiteral("--db"), db, QStringLiteral("--years"), QStringLiteral("5")}, 0);
        QVERIFY2(list.contains(QStringLiteral("Oswald")) && list.contains(QStringLiteral("Voss")) && !list.contains(QStringLiteral("Anonymisiert")),
                 qPrintable(list));
        // The batch holds a register key, so it fails with exit code 1 and Bernd is not erased
        // yet.
        run({QStringLiteral("stale"), QStringLiteral("--db"), db, QStringLiteral("--anonymise"), QStringLiteral("--address"), QString::number(m_bernd),
             QStringLiteral("--address"), QString::number(registerKey)},
            1);
        // Erases every address in the five-year list, so all three demo addresses carry the
        // neutral name afterwards.
        run({QStringLiteral("stale"), QStringLiteral("--db"), db, QStringLiteral("--years"), QStringLiteral("5"), QStringLiteral("--anonymise")}, 0);
        m_db = m_copy->openDbForm();
        QCOMPARE(one(QStringLiteral("select count(*) from ADR where NNAM = ? and ADNR in (?, ?, ?)"), {AnonymisedName(), m_lena, m_bernd, m_karin}).toInt(), 3);
    }
};

QTEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"
