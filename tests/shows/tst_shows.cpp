/*
 * Drives the show window TSchauForm against a fresh copy of the database that holds the demo
 * club's shows. The tests call its button handlers directly and check both the widgets and the
 * SCHAU, SCHAUKLASSE and SCHAUMELD rows through plain SQL. Each test gets its own database and a
 * clock fixed to m_today at ten o'clock. Each test also gets a recording prompter set to answer
 * No, which tests override with setNextAnswer. Question texts, captions and default-No flags are
 * read back from the prompter's log, so a test can script answers and also assert which questions
 * were asked.
 */
#include "builder/DemoShows.h"
#include "data/SqlHelpers.h"
#include "masterdata/AddressLink.h"
#include "masterdata/AdrBearbForm.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "rules/ShowClasses.h"
#include "shows/SchauForm.h"
#include "shows/SchauStore.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

class TestShows : public QObject {
    Q_OBJECT
private:
    // Owns the database copy; m_db is opened from it, so cleanup must release m_db first.
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    // Collects the form's questions and messages while m_scope keeps it installed; tests script
    // its answers with setNextAnswer.
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;
    // The day the demo shows are generated around and the clock is fixed to; a new show starts on
    // it.
    const QDate m_today{2026, 12, 12};

    // Returns the first column of the first row as int, or -1 when the query yields no row; a NULL
    // such as min() over no rows becomes 0 through toInt.
    int scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = m_db->db1().prepare(sql);
        m_db->db1().execPrepared(q, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
    int shows() { return scalar(QStringLiteral("select count(*) from SCHAU")); }
    // Lowest address number with an AMT between 300 and 302; the class-table tests assign it as
    // judge.
    int anyJudge() { return scalar(QStringLiteral("select min(ADNR) from AMTSTR where AMT between 300 and 302")); }
    // Lowest address above 1000 + skip, so skip 5 can give a different person than skip 0 when an
    // address lies between them.
    int anyAddress(int skip = 0) { return scalar(QStringLiteral("select min(ADNR) from ADR where ADNR > ?"), {1000 + skip}); }

    // A window with its first activation done, as the main window shows it.
    std::unique_ptr<TSchauForm> openForm()
    {
        auto form = std::make_unique<TSchauForm>(*m_db);
        form->SetActivePage(-1);
        return form;
    }
    // A new show with leader and SID officer, still on the event page.
    void fillRequired(TSchauForm& f)
    {
        f.PersonUebernehmen(TSchauForm::Leiter, anyAddress());
        f.PersonUebernehmen(TSchauForm::Sid, anyAddress(5));
    }
    static void setBegin(TSchauForm& f, const QDate& d)
    {
        f.beginn()->setDate(d);
        // setDate alone does not emit editingFinished, and the tests rely on the form reacting to
        // that signal to refresh its date-dependent lists.
        Q_EMIT f.beginn()->editingFinished();
    }
    static QStringList gridClasses(TSchauForm& f)
    {
        QStringList names;
        for (int r = 0; r < f.klassenGrid()->rowCount(); ++r)
            names << f.klassenGrid()->item(r, 1)->text();
        return names;
    }
    static QStringList names(const QList<KlassenEintrag>& list)
    {
        QStringList n;
        for (const auto& k : list)
            n << k.klasse;
        return n;
    }

private Q_SLOTS:
    void init()
    {
        // A new copy for every test, so the inserts, deletes and the added check constraint of one
        // test never reach the next.
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        // The demo club's shows: one held with results, one coming with registrations.
        GenerateDemoShows(m_db->db1(), m_today);
        // The log is emptied and the default set to No before the scope installs the prompter, so
        // an unscripted question is always refused.
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        // With the clock fixed, the form's today equals m_today, which the date and class-list
        // assertions compare against.
        Clock::setFixed(QDateTime(m_today, QTime(10, 0)));
    }
    void cleanup()
    {
        // Undone in reverse of init: the editor hook and the clock are global, and m_db must go
        // before the copy it was opened from.
        SetNextAdrEditorAction({});
        Clock::setFixed({});
        m_scope.reset();
        m_db.reset();
        m_copy.reset();
    }

    void newShowGetsTheClassesOfItsDate()
    {
        // A class whose rules end the day before the show is not offered; one ending that day is.
        const QDate next(2027, 1, 16);
        // XR's rules end the day before next and YR's end on next, so the grid at next separates
        // "ends before" from "ends that day".
        for (const auto& [code, name, bis] : {std::tuple{"XR", "X-Endet-Rüden", next.addDays(-1)}, std::tuple{"YR", "Y-Bleibt-Rüden", next}}) {
            // KLASSE_ID becomes 91 for XR and 92 for YR, so the two rows never share a key.
            m_db->db1().exec(QStringLiteral("insert into KLASSENBEZ (KLASSE_ID, VPLAUSTEXT, KLASSE, BEZ) values (90 + %1, '%2', '%3', '')")
                                 .arg(QString::fromLatin1(code) == QLatin1String("XR") ? 1 : 2)
                                 .arg(QString::fromLatin1(code), QString::fromUtf8(name)));
            // One prepared insert reused for both rule rows of a class, each with no VON and only
            // the end date BIS.
            QSqlQuery q = m_db->db1().prepare(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT, VON, BIS) values ('S', ?, ?, ?, null, ?)"));
            m_db->db1().execPrepared(q, {QString::fromLatin1(code), QStringLiteral("sex"), QStringLiteral("R;M"), bis});
            m_db->db1().execPrepared(q, {QString::fromLatin1(code), QStringLiteral("sort"), QStringLiteral("999"), bis});
        }
        // Committed so the form's own queries see the new rule rows.
        m_db->commit();

        auto f = openForm();
        const int before = shows();
        // The SCHAU row is inserted on creation, which is why the count rises before anything is
        // saved.
        f->NeuErfassenBtnClick();
        // The show exists at once, the editor shows today, the classes are today's.
        QCOMPARE(shows(), before + 1);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        QVERIFY(f->bNeueSchau);
        QCOMPARE(f->beginn()->date(), m_today);
        // The grid must equal the rule-driven list for today with the flag false; the "V-" variant
        // only appears with the flag true, as aBreedClubShowOffersBothRuleTypes shows.
        QCOMPARE(gridClasses(*f), names(SchauKlassenListe(m_db->db1(), m_today, false)));
        QVERIFY(gridClasses(*f).contains(QStringLiteral("GHK-Rüden")));
        QVERIFY(!gridClasses(*f).contains(QStringLiteral("V-GHK-Rüden")));

        // Next month: the list follows the first day.
        setBegin(*f, next);
        // The end date is set without editingFinished, so only the begin date drives the class
        // list here.
        f->ende()->setDate(next.addDays(1));
        QVERIFY(!gridClasses(*f).contains(QStringLiteral("X-Endet-Rüden")));
        QVERIFY(gridClasses(*f).contains(QStringLiteral("Y-Bleibt-Rüden")));
        QCOMPARE(f->schauArt()->currentIndex(), 0);
        f->veranBez()->setText(QStringLiteral("Winterzuchtschau"));
        f->verOrt()->setText(QStringLiteral("Waldheim"));
        fillRequired(*f);
        // The spy is attached just before saving, so its last emission is the save's own
        // announcement.
        QSignalSpy announced(&AppEvents::instance(), &AppEvents::announce);
        f->SpeichernBtnClick();
        // An empty log means no required-field or database message; on failure the collected texts
        // are joined into the message.
        QVERIFY2(m_prompter.log().isEmpty(), qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        QCOMPARE(announced.last().first().toString(), QStringLiteral("Änderung wurde gespeichert !"));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        const auto stored = f->store().Load(f->iActiveVeranst);
        QVERIFY(stored);
        QCOMPARE(stored->veranBez, QStringLiteral("Winterzuchtschau"));
        QCOMPARE(stored->start, next);
        QCOMPARE(stored->ende, next.addDays(1));
        // Filled in by the form, not typed: organiser "OG", and kind 1 for combo index 0.
        QCOMPARE(stored->veranstalter, QStringLiteral("OG"));
        QCOMPARE(stored->verArt, 1);
        QVERIFY(stored->verLeiter > 0 && stored->sidBeauf > 0);
        // The new show is the current row, and its registration group says so.
        QCOMPARE(f->schauGrid()->item(f->schauGrid()->currentRow(), 1)->text(), QStringLiteral("Waldheim"));
        // The group title ends with begin date, place and kind, joined by " - ".
        QVERIFY(f->meldeGroup()->title().endsWith(QStringLiteral("16.01.2027 - Waldheim - Zuchtschau")));
    }

    void showKindsFollowTheDates()
    {
        auto f = openForm();
        f->NeuErfassenBtnClick();
        const auto kinds = [&] {
            QStringList k;
            for (int i = 0; i < f->schauArt()->count(); ++i)
                k << f->schauArt()->itemText(i);
            return k;
        };
        QVERIFY(kinds().contains(QStringLiteral("Regionalzuchtschau")));
        QVERIFY(!kinds().contains(QStringLiteral("Bezirkszuchtschau")));
        // The end date is moved first, so both dates already lie in the earlier period when the
        // begin's editingFinished fires.
        f->ende()->setDate(QDate(2018, 6, 3));
        setBegin(*f, QDate(2018, 6, 2));
        QVERIFY(kinds().contains(QStringLiteral("Bezirkszuchtschau")));
        QVERIFY(!kinds().contains(QStringLiteral("Regionalzuchtschau")));
        // From the eighth kind on handlers are recorded.
        f->SchauartChanged(7);
        QVERIFY(f->hfErfassen()->isChecked());
        // Going back to index 6 clears the box again, so it follows the kind in both directions.
        f->SchauartChanged(6);
        QVERIFY(!f->hfErfassen()->isChecked());
    }

    void saveChecksTheRequiredFieldsInOrder()
    {
        auto f = openForm();
        f->NeuErfassenBtnClick();
        const int id = f->iActiveVeranst;
        // Each step repairs what the previous save complained about, then expects the next message
        // and the tab that holds that field.
        const struct {
            std::function<void()> mend;
            int tab;
            QString text;
        } steps[] = {
            {[] {}, TSchauForm::TabLeiter, QStringLiteral("Der Veranstaltungsleiter ist ein Pflichtfeld ")},
            {[&] { f->PersonUebernehmen(TSchauForm::Leiter, anyAddress()); }, TSchauForm::TabSid, QStringLiteral("Der SID-Beauftragte ist ein Pflichtfeld ")},
            {[&] {
                 f->PersonUebernehmen(TSchauForm::Sid, anyAddress(3));
                 // The form treats a date at minimumDate as not entered, so this counts as a
                 // missing begin date.
                 f->beginn()->setDate(f->beginn()->minimumDate());
             },
             TSchauForm::TabKlassen, QStringLiteral("Das Beginndatum ist ein Pflichtfeld ")},
            {[&] {
                 f->beginn()->setDate(m_today);
                 f->ende()->setDate(f->ende()->minimumDate());
             },
             TSchauForm::TabKlassen, QStringLiteral("Das Endedatum ist ein Pflichtfeld ")},
        };
        for (const auto& s : steps) {
            s.mend();
            m_prompter.clear();
            // The tab is first moved away from the expected one (TabSid when TabKlassen is
            // expected, otherwise TabKlassen), so the check proves the save switched tabs itself.
            f->innerTabs()->setCurrentIndex(TSchauForm::TabKlassen == s.tab ? TSchauForm::TabSid : TSchauForm::TabKlassen);
            f->SpeichernBtnClick();
            QCOMPARE(m_prompter.texts(), QStringList{s.text});
            QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung !"));
            QCOMPARE(f->innerTabs()->currentIndex(), s.tab);
            QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        }
        // Nothing of it reached the show.
        QCOMPARE(scalar(QStringLiteral("select count(*) from SCHAU where VERANSTID = ? and VERLEITER = 0 and \"START\" is null"), {id}), 1);
    }

    void aRefusedSaveKeepsDatabaseAndTypedValues()
    {
        // A check constraint makes the database refuse the save, so this tests the failure path
        // after the form's own checks have passed.
        m_db->db1().exec(QStringLiteral("alter table SCHAU add constraint SCHAU_TEST check (VERORT is null or VERORT <> 'Verboten')"));
        m_db->commit();
        auto f = openForm();
        const int id = f->iActiveVeranst;
        const auto before = f->store().Load(id);
        f->BearbeitenBtnClick();
        f->veranBez()->setText(QStringLiteral("Neuer Name"));
        f->verOrt()->setText(QStringLiteral("Verboten"));
        f->SpeichernBtnClick();
        // Exactly one message, and it names the violated constraint.
        QCOMPARE(m_prompter.log().size(), 1);
        QVERIFY(m_prompter.log().first().text.contains(QStringLiteral("SCHAU_TEST")));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        QCOMPARE(f->veranBez()->text(), QStringLiteral("Neuer Name"));
        QCOMPARE(f->verOrt()->text(), QStringLiteral("Verboten"));
        QCOMPARE(f->store().Load(id)->veranBez, before->veranBez);
        // Either the failed write was rolled back, or, if a transaction is still open, it holds no
        // forbidden row.
        QVERIFY(!m_db->db1().inTransaction() || scalar(QStringLiteral("select count(*) from SCHAU where VERORT = 'Verboten'")) == 0);
    }

    void leavingTheEventPage()
    {
        auto f = openForm();
        const int before = shows();
        // A new show left without a change disappears without a question.
        f->NeuErfassenBtnClick();
        QCOMPARE(shows(), before + 1);
        // Nothing was typed, so no question is asked and the empty show row is deleted again.
        f->FertigBtnClick();
        QVERIFY(m_prompter.log().isEmpty());
        QCOMPARE(shows(), before);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));

        // With a change it asks; No keeps the page and the show, Yes drops both.
        f->NeuErfassenBtnClick();
        f->veranBez()->setText(QStringLiteral("Halb getippt"));
        m_prompter.setNextAnswer(false);
        // CheckLeave returns false on No, and the question defaults to No.
        QVERIFY(!f->CheckLeave(false));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bei Abbruch gehen eventuelle Änderungen verloren - Wollen Sie abbrechen ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        QCOMPARE(shows(), before + 1);
        m_prompter.setNextAnswer(true);
        // The queued Yes answers the same question raised by Fertig, which deletes the half-typed
        // show.
        f->FertigBtnClick();
        QCOMPARE(shows(), before);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));

        // An existing show: unchanged leaves quietly; the "Prüfung" button takes the window to its overview.
        m_prompter.clear();
        f->BearbeitenBtnClick();
        // The flag checkbox is disabled once the show exists.
        QVERIFY(!f->vdh()->isEnabled());
        QVERIFY(f->CheckLeave(true));
        QVERIFY(m_prompter.log().isEmpty());
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        QCOMPARE(shows(), before);
    }

    void aNewAddressBecomesTheLeader()
    {
        auto f = openForm();
        f->NeuErfassenBtnClick();
        // Scripts the next address editor the form opens: fill first and last name, then save it.
        SetNextAdrEditorAction([](TAdrBearbForm& e) {
            e.field(QStringLiteral("Vorname"))->setText(QStringLiteral("Greta"));
            e.field(QStringLiteral("Nachname"))->setText(QStringLiteral("Schauleiterin"));
            e.SpeichernBtnClick();
        });
        f->PersonNeuAnlegen(TSchauForm::Leiter);
        // The new address gets the first local key, and the leader's name fields show it
        // read-only.
        QCOMPARE(f->iMerkPruefLID, TdbForm::FirstLocalKey);
        QCOMPARE(f->personField(TSchauForm::Leiter, QStringLiteral("NName"))->text(), QStringLiteral("Schauleiterin"));
        QCOMPARE(f->personField(TSchauForm::Leiter, QStringLiteral("VName"))->text(), QStringLiteral("Greta"));
        QVERIFY(f->personField(TSchauForm::Leiter, QStringLiteral("NName"))->isReadOnly());
        // Cancelled: nothing changes.
        SetNextAdrEditorAction([](TAdrBearbForm& e) { e.reject(); });
        f->PersonNeuAnlegen(TSchauForm::Sid);
        QCOMPARE(f->iMerkSIDBID, 0);
        f->PersonUebernehmen(TSchauForm::Sid, anyAddress());
        f->SpeichernBtnClick();
        // Saving writes the new address's local key into VERLEITER.
        QCOMPARE(scalar(QStringLiteral("select VERLEITER from SCHAU where VERANSTID = ?"), {f->iActiveVeranst}), TdbForm::FirstLocalKey);
        // "Felder leeren" frees the name again.
        f->BearbeitenBtnClick();
        f->PersonLeeren(TSchauForm::Leiter);
        QVERIFY(!f->personField(TSchauForm::Leiter, QStringLiteral("NName"))->isReadOnly());
        QCOMPARE(f->iMerkPruefLID, 0);
    }

    void changedMasterDataKeepsWhatWasTyped()
    {
        auto f = openForm();
        f->BearbeitenBtnClick();
        const QDate typed(2027, 3, 6);
        f->beginn()->setDate(typed);
        f->veranBez()->setText(QStringLiteral("Frühjahrsschau"));
        // The broadcast must not reload the form over typed values, so the page, the fields and
        // changed() all stay as they were.
        Q_EMIT AppEvents::instance().masterDataChanged(false);
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageVeranstaltung));
        QCOMPARE(f->beginn()->date(), typed);
        QCOMPARE(f->veranBez()->text(), QStringLiteral("Frühjahrsschau"));
        QVERIFY(f->changed());
    }

    void laterPagesNeedAShowAndRegistrations()
    {
        auto f = openForm();
        // The highest show id is the coming show, the one with registrations.
        f->LocateSchau(scalar(QStringLiteral("select max(VERANSTID) from SCHAU")));
        QVERIFY(f->HasSelectedEvent());
        QVERIFY(f->HasRegistrations());
        QVERIFY(f->meldeGrid()->rowCount() > 0);
        // Registrations are deleted behind the form's back; asking for the results page re-checks
        // them, shows the message and stays on the overview.
        m_db->db1().exec(QStringLiteral("delete from SCHAUMELD"));
        m_db->commit();
        f->SetActivePage(TSchauForm::PageErgebnisse);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - bitte zuerst eine Meldung mit \"Neu erfassen\" anlegen !")});
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));
        // Class rows are deleted before the shows, so no class row is left pointing at a missing
        // show.
        m_db->db1().exec(QStringLiteral("delete from SCHAUKLASSE"));
        m_db->db1().exec(QStringLiteral("delete from SCHAU"));
        m_db->commit();
        // The form is reset after the shows vanish, so it no longer has a selected event and
        // refuses the registrations page.
        f->ResetVeranst(true, false);
        m_prompter.clear();
        f->SetActivePage(TSchauForm::PageMeldungen);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - bitte zuerst eine Schau mit \"Neu erfassen\" anlegen !")});
        QVERIFY(!f->HasSelectedEvent());
    }

    void editingTheClassTable()
    {
        auto f = openForm();
        f->NeuErfassenBtnClick();
        const int show = f->iActiveVeranst;
        const int judge = anyJudge();
        // The six stored columns of one class, trimmed, or an empty list when the class has no
        // row.
        const auto row = [&](int nr) {
            QSqlQuery q = m_db->db1().prepare(QStringLiteral("select KATALOFFSET, RICHTERID, TYP, AKTIVE, GEBUEHR, VPLAUSTEXT from SCHAUKLASSE"
                                                             " where VERANID = ? and KLASSENNR = ?"));
            m_db->db1().execPrepared(q, {show, nr});
            QStringList v;
            if (q.next())
                for (int c = 0; c < 6; ++c)
                    v << TrimmedText(q.value(c));
            return v;
        };
        // A judge for class 3 with no first number gives 200, for class 1 gives 1.
        f->LoadSchauKlasse(3);
        f->RichterUebernehmen(judge);
        QCOMPARE(row(3), (QStringList{QStringLiteral("200"), QString::number(judge), QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("0"),
                                      f->klassenGrid()->item(2, 1)->text()}));
        QVERIFY(f->richterField()->text().contains(TrimmedText(m_db->scalar(QStringLiteral("select NNAM from ADR where ADNR = %1").arg(judge)))));
        QCOMPARE(f->katOffsField()->text(), QStringLiteral("200"));
        f->LoadSchauKlasse(1);
        f->RichterUebernehmen(judge);
        QCOMPARE(row(1).first(), QStringLiteral("1"));

        // 0 or letters as first number: the message, nothing saved.
        for (const QString& typed : {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("-5")}) {
            m_prompter.clear();
            f->katOffsField()->setText(typed);
            QVERIFY(!f->KlasseFeldVerlassen());
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Bitte eine Zahl größer 0 eingeben ")});
            QCOMPARE(row(1).first(), QStringLiteral("1"));
        }
        // Changed values are saved on leaving; the fee in German notation.
        m_prompter.clear();
        f->katOffsField()->setText(QStringLiteral("50"));
        f->gebuehrField()->setText(QStringLiteral("12,50"));
        f->aktivField()->setChecked(false);
        QVERIFY(f->KlasseFeldVerlassen());
        // "12,50" is stored as 12.5 while the field keeps the comma text; the unchecked box stores
        // AKTIVE 0.
        QCOMPARE(row(1).mid(0, 5), (QStringList{QStringLiteral("50"), QString::number(judge), QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("12.5")}));
        QCOMPARE(f->gebuehrField()->text(), QStringLiteral("12,50"));
        // Clearing the judge saves at once; the class row stays.
        f->RichterLeerenBtnClick();
        QCOMPARE(row(1).at(1), QStringLiteral("0"));
        // Only classes 3 and 1 got rows, when their judges were set, so the count is 2 and
        // clearing the judge keeps class 1's row.
        QCOMPARE(scalar(QStringLiteral("select count(*) from SCHAUKLASSE where VERANID = ?"), {show}), 2);
        QVERIFY(m_prompter.log().isEmpty());
    }

    void aBreedClubShowOffersBothRuleTypes()
    {
        auto f = openForm();
        f->NeuErfassenBtnClick();
        // The flag can still be set while the show is new.
        QVERIFY(f->vdh()->isEnabled());
        f->vdh()->setChecked(true);
        QCOMPARE(gridClasses(*f), names(SchauKlassenListe(m_db->db1(), m_today, true)));
        QVERIFY(gridClasses(*f).contains(QStringLiteral("V-GHK-Rüden")));
        QVERIFY(gridClasses(*f).contains(QStringLiteral("GHK-Rüden")));
        f->LoadSchauKlasse(2);
        f->RichterUebernehmen(anyJudge());
        // Class 2 under the flag gets TYP 'V' and first number 100, so exactly one such row
        // exists.
        QCOMPARE(scalar(QStringLiteral("select count(*) from SCHAUKLASSE where VERANID = ? and TYP = 'V' and KATALOFFSET = 100"), {f->iActiveVeranst}), 1);
        fillRequired(*f);
        f->SpeichernBtnClick();
        QCOMPARE(scalar(QStringLiteral("select VDH from SCHAU where VERANSTID = ?"), {f->iActiveVeranst}), 1);
        // The flag is fixed once the show exists.
        f->BearbeitenBtnClick();
        QVERIFY(f->vdh()->isChecked());
        QVERIFY(!f->vdh()->isEnabled());
    }

    void deletingAShow()
    {
        auto f = openForm();
        // The lowest show that has registrations.
        const int withEntries = scalar(QStringLiteral("select min(VERANID) from SCHAUMELD"));
        const auto counts = [&](int id) {
            return QList<int>{scalar(QStringLiteral("select count(*) from SCHAU where VERANSTID = ?"), {id}),
                              scalar(QStringLiteral("select count(*) from SCHAUKLASSE where VERANID = ?"), {id}),
                              scalar(QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"), {id})};
        };
        const QList<int> before = counts(withEntries);
        QVERIFY(before.at(1) > 0 && before.at(2) > 0);

        // With registrations it asks twice; a No to either deletes nothing.
        for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
            m_prompter.clear();
            for (bool a : answers)
                m_prompter.setNextAnswer(a);
            f->LocateSchau(withEntries);
            f->LoeschenBtnClick();
            QCOMPARE(m_prompter.log().size(), answers.size());
            QCOMPARE(counts(withEntries), before);
        }
        QCOMPARE(m_prompter.log().last().text, QStringLiteral("Sind Sie sich wirklich sicher dass Sie die Veranstaltung mit allen Teilnehmern löschen wollen?"));
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        m_prompter.setNextAnswer(true);
        // The show from the last round is still selected, so no LocateSchau is needed.
        f->LoeschenBtnClick();
        // Show, class rows and registrations are all gone.
        QCOMPARE(counts(withEntries), (QList<int>{0, 0, 0}));
        QCOMPARE(f->iActiveSchauPage, int(TSchauForm::PageUebersicht));

        // Without registrations once.
        const int other = scalar(QStringLiteral("select min(VERANSTID) from SCHAU"));
        m_db->db1().exec(QStringLiteral("delete from SCHAUMELD"));
        m_db->commit();
        m_prompter.clear();
        f->LocateSchau(other);
        f->LoeschenBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - Soll die Veranstaltung wirklich gelöscht werden ?")});
        QVERIFY(m_prompter.log().last().defaultNo);
        // No answer was queued, so the prompter's default No keeps the show.
        QCOMPARE(counts(other).first(), 1);
    }
};

QTEST_MAIN(TestShows)
#include "tst_shows.moc"
