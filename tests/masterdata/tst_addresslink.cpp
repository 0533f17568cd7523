/*
 * Drives the address editor through the link functions other windows call: GetNewAdr, GetNewAdrBig
 * and EditAdrFromOther. Each case queues a scripted action with SetNextAdrEditorAction that types
 * into the editor and then saves, rejects or deletes. The test then checks the returned key or
 * AdrEditResult and the caller's data struct. init gives each test a new TestDatabase and installs
 * a RecordingPrompter through ScopedPrompter, so questions and notices are logged rather than
 * shown. cleanup clears any queued action before tearing down the scope, the form and the database
 * in the reverse order of init.
 */
#include "masterdata/AddressLink.h"
#include "masterdata/AdrBearbForm.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QtTest>

// Other windows create and edit addresses through the editor; these drive it as a person would.
class TestAddressLink : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    RecordingPrompter m_prompter;
    // Keeps m_prompter installed while it lives; it is created in init after the prompter is
    // reset, and released first in cleanup.
    std::unique_ptr<ScopedPrompter> m_scope;

    // Builds an editor action that fills first and last name, a fixed postal code and town and the
    // email, then presses Save. An empty last name makes that save refused, which the cancel test
    // relies on. The lambda captures the strings by value, so it stays valid after this call
    // returns.
    static std::function<void(TAdrBearbForm&)> typeAndSave(const QString& vorname, const QString& nachname, const QString& email = {})
    {
        return [=](TAdrBearbForm& e) {
            e.field(QStringLiteral("Vorname"))->setText(vorname);
            e.field(QStringLiteral("Nachname"))->setText(nachname);
            e.field(QStringLiteral("PLZ"))->setText(QStringLiteral("35390"));
            e.field(QStringLiteral("Ort"))->setText(QStringLiteral("Gießen"));
            e.field(QStringLiteral("eMail"))->setText(email);
            e.SpeichernBtnClick();
        };
    }
    // Creates an address with a fixed first name and returns its key from GetNewAdr; the filled
    // AdrDaten is not used.
    int newAddress(const QString& nachname)
    {
        SetNextAdrEditorAction(typeAndSave(QStringLiteral("Anna"), nachname));
        AdrDaten d;
        return GetNewAdr(*m_db, nullptr, d);
    }

private Q_SLOTS:
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        // The log is cleared and the default set to No before the scope is made, so each test
        // starts with an empty log and No unless it queues an answer.
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
    }
    void cleanup()
    {
        // Drops an action a test queued but never used, so it cannot run in a later test's editor.
        SetNextAdrEditorAction({});
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    void newAddressFillsTheCallersFields()
    {
        SetNextAdrEditorAction(typeAndSave(QStringLiteral("Anna"), QStringLiteral("Zwiebel")));
        AdrDaten d;
        const int key = GetNewAdr(*m_db, nullptr, d);
        // The first new address takes FirstLocalKey and the second FirstLocalKey + 1. name joins
        // first and last name with one space, and anschrift joins postal code and town, for
        // example "35390 Gießen".
        QCOMPARE(key, TdbForm::FirstLocalKey);
        QCOMPARE(d.name, QStringLiteral("Anna Zwiebel"));
        QCOMPARE(d.anschrift, QStringLiteral("35390 Gießen"));

        SetNextAdrEditorAction(typeAndSave(QStringLiteral("Bert"), QStringLiteral("Knoblauch"), QStringLiteral("bert@beispiel.de")));
        AdrDatenBig big;
        const int key2 = GetNewAdrBig(*m_db, nullptr, big);
        QCOMPARE(key2, TdbForm::FirstLocalKey + 1);
        QCOMPARE(big.nachname, QStringLiteral("Knoblauch"));
        QCOMPARE(big.vorname, QStringLiteral("Bert"));
        QCOMPARE(big.ort, QStringLiteral("Gießen"));
        QCOMPARE(big.email, QStringLiteral("bert@beispiel.de"));
    }

    void cancelledNewAddressLeavesTheCallersFields()
    {
        // Pre-filled values show that a cancelled dialog returns 0 and leaves the struct as it
        // was.
        AdrDaten d{QStringLiteral("alt"), QStringLiteral("og"), QStringLiteral("nr"), QStringLiteral("anschrift")};
        SetNextAdrEditorAction([](TAdrBearbForm& e) {
            e.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Verworfen"));
            e.bSaved = true; // no change question: the person just leaves
            e.reject();
        });
        QCOMPARE(GetNewAdr(*m_db, nullptr, d), 0);
        QCOMPARE(d.name, QStringLiteral("alt"));
        QCOMPARE(d.anschrift, QStringLiteral("anschrift"));
        AdrDatenBig big;
        big.nachname = QStringLiteral("alt");
        // A refused save (no last name) does not count as OK either.
        SetNextAdrEditorAction(typeAndSave(QStringLiteral("Nur"), QString()));
        QCOMPARE(GetNewAdrBig(*m_db, nullptr, big), 0);
        QCOMPARE(big.nachname, QStringLiteral("alt"));
        // No ADR row exists in the range new keys are drawn from, so neither the rejected nor the
        // refused attempt wrote an address.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ADR where ADNR >= 1000000000")).toInt(), 0);
    }

    void editingFromAnotherWindow()
    {
        // No address, no editor.
        bool opened = false;
        SetNextAdrEditorAction([&opened](TAdrBearbForm& e) {
            opened = true;
            e.reject();
        });
        // A key of 0 or a negative key returns NotOpened before any editor or prompt; the opened
        // flag and the empty log confirm both.
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, 0), AdrEditResult::NotOpened);
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, -3), AdrEditResult::NotOpened);
        QVERIFY(!opened);
        QVERIFY(m_prompter.log().isEmpty());
        // Clears the unused action, because the breeder case below opens no editor and would
        // otherwise leave it queued for the later edits.
        SetNextAdrEditorAction({});

        // A breeder is changed only in the address area: the notice, and no editor.
        const int breeder = m_db->scalar(QStringLiteral("select first 1 s.adnr from AMTSTR s join AMT a on a.amt = s.amt "
                                                        "where a.bez = 'Züchter' and s.adnr > 10"))
                                .toInt();
        // Relies on seed data: an address above key 10 that holds the office named "Züchter".
        QVERIFY(breeder > 0);
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, breeder), AdrEditResult::NotOpened);
        // The refusal reaches the person as a single notice through the prompter, and no editor
        // opens.
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die Züchterdaten darf man nur in Adressverwaltung ändern. ")});

        // Saved: the caller refreshes from the stored row.
        const int key = newAddress(QStringLiteral("Zwiebel"));
        // The editor opens filled from the stored row; after the town is changed and saved,
        // GetADRDaten rebuilds anschrift from the database.
        SetNextAdrEditorAction([](TAdrBearbForm& e) {
            QCOMPARE(e.field(QStringLiteral("Nachname"))->text(), QStringLiteral("Zwiebel"));
            e.field(QStringLiteral("Ort"))->setText(QStringLiteral("Wetzlar"));
            e.SpeichernBtnClick();
        });
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, key), AdrEditResult::Saved);
        QCOMPARE(GetADRDaten(m_db->db1(), key).anschrift, QStringLiteral("35390 Wetzlar"));

        // Cancelled: nothing written.
        SetNextAdrEditorAction([](TAdrBearbForm& e) {
            e.field(QStringLiteral("Ort"))->setText(QStringLiteral("Marburg"));
            e.bSaved = true;
            e.reject();
        });
        // bSaved, set before reject, skips the change question, so the typed town is dropped and
        // Cancelled is returned.
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, key), AdrEditResult::Cancelled);
        QCOMPARE(GetADRDaten(m_db->db1(), key).anschrift, QStringLiteral("35390 Wetzlar"));

        // Removed: the caller clears its reference.
        m_prompter.clear();
        // Queues Yes for the question raised by the delete button.
        m_prompter.setNextAnswer(true);
        SetNextAdrEditorAction([](TAdrBearbForm& e) { e.LoeschenBtnClick(); });
        QCOMPARE(EditAdrFromOther(*m_db, nullptr, key), AdrEditResult::Removed);
        // Besides the Removed result, the row must be gone from ADR.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ADR where ADNR = %1").arg(key)).toInt(), 0);
    }
};

// QTEST_MAIN supplies a main with a QApplication, which the editor widgets need.
QTEST_MAIN(TestAddressLink)
#include "tst_addresslink.moc"
