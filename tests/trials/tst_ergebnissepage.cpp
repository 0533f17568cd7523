#include "app/MainForm.h"
#include "data/ProgramState.h"
#include "data/SqlGridModel.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "rules/KatNrFormat.h"
#include "DemoSeason.h"
#include "support/KeyboardCheck.h"
#include "support/TestDatabase.h"
#include "trials/ErgebnissePage.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"
#include "trials/TrialWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// The results page in the trial window on the demo season: event 3 has open registrations
// (IFH1, IFH2), event 2 is judged (BH, IGP1, IGP3).
class TestErgebnissePage : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DemoSeason> m_season;
    TdbForm* m_db = nullptr;
    RecordingPrompter m_prompter;
    std::unique_ptr<ScopedPrompter> m_scope;
    struct InMainWindow {
        Settings settings;
        TMainForm form{settings, false};
        TPruefForm trial;
        TMeldungenPage* meld;
        TErgebnissePage* page;
        explicit InMainWindow(TdbForm& db) : trial(db), meld(new TMeldungenPage(db, trial)), page(new TErgebnissePage(db, trial))
        {
            form.setPruefArea(&trial);
        }
    };
    std::unique_ptr<InMainWindow> m_main;
    TPruefForm* f = nullptr;
    TErgebnissePage* page = nullptr;

    QVariant scalar(const QString& sql) { return m_db->scalar(sql); }
    QLineEdit* edit(const QString& name) { return page->input<QLineEdit>(name); }
    QComboBox* box(const QString& name) { return page->input<QComboBox>(name); }
    void enterEvent(int key)
    {
        for (int r = 0; r < f->veranstModel()->rowCount(); ++r)
            if (f->veranstModel()->value(r, QStringLiteral("VERANSTID")).toInt() == key)
                f->veranstGrid()->setCurrentIndex(f->veranstModel()->index(r, 0));
        QCOMPARE(f->iActiveVeranst, key);
        page->ErfassenBtnClick();
        QCOMPARE(f->pages()->currentWidget(), page);
    }
    // Types into the focused field and presses Enter, as a clerk does.
    void type(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(c->findText(text, Qt::MatchStartsWith)), Q_EMIT c->activated(c->currentIndex());
        else
            QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    void search(int katNr)
    {
        edit(QStringLiteral("ErgSuchKatalognr"))->setFocus();
        edit(QStringLiteral("ErgSuchKatalognr"))->setText(QString::number(katNr));
        QTest::keyClick(edit(QStringLiteral("ErgSuchKatalognr")), Qt::Key_Return);
    }
    QString stored(int katNr, int veranst, const QString& expr)
    {
        return scalar(QStringLiteral("select %1 from MELDERG where KATNR = %2 and VERANID = %3").arg(expr).arg(katNr).arg(veranst)).toString();
    }

    // Pictures for looking at the page: VELTO_SHOTS=dir.
    void shot(const QString& name)
    {
        const QByteArray dir = qgetenv("VELTO_SHOTS");
        if (!dir.isEmpty())
            m_main->form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void init()
    {
        m_season = std::make_unique<DemoSeason>();
        m_db = m_season->db.get();
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        m_scope = std::make_unique<ScopedPrompter>(&m_prompter);
        programState().dataDir = m_season->copy->dataDir();
        programState().programDir = m_season->copy->dataDir();
        m_main = std::make_unique<InMainWindow>(*m_db);
        f = &m_main->trial;
        page = m_main->page;
        m_main->form.resize(1280, 800);
        m_main->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_main->form));
        m_main->form.PruefungBtnClick();
        f->SetActivePage(-1);
    }
    void cleanup()
    {
        m_main.reset();
        m_scope.reset();
        m_season.reset();
    }

    // A whole open event typed by keyboard: each save brings the next catalog number, and the
    // overview shows the points.
    void typeOpenEventByKeyboard()
    {
        // One of the tracking registrations becomes an FH2 (two decimals).
        m_db->exec(QStringLiteral("update MELDERG set PRSTUFE = 'FH2' where VERANID = 3 and KATNR = (select max(KATNR) from MELDERG where VERANID = 3)"));
        m_db->commit();
        enterEvent(3);
        QVERIFY2(KeyboardCheck::duplicateMnemonics(&m_main->form).isEmpty(), qPrintable(KeyboardCheck::duplicateMnemonics(&m_main->form).join(QLatin1Char(10))));
        const int n = page->model()->rowCount();
        QCOMPARE(n, 5);
        const int first = page->model()->value(0, QStringLiteral("KATNR")).toInt();
        search(first);
        for (int i = 0; i < n; ++i) {
            const int katNr = page->model()->value(page->grid()->currentIndex().row(), QStringLiteral("KATNR")).toInt();
            const QString level = edit(QStringLiteral("ErgPrStEd"))->text();
            QVERIFY(edit(QStringLiteral("ErgPktA"))->isEnabled());
            QVERIFY(!edit(QStringLiteral("ErgPktB"))->isEnabled()); // tracking: section A only
            QVERIFY2(KeyboardCheck::tabOrderProblems(page).isEmpty(), qPrintable(KeyboardCheck::tabOrderProblems(page).join('\n')));
            // Walk the open fields up to the points of A.
            while (QApplication::focusWidget() != edit(QStringLiteral("ErgPktA")))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            type(level == QLatin1String("FH2") ? QStringLiteral("95,5") : QString::number(80 + i));
            QCOMPARE(edit(QStringLiteral("ErgPkt"))->text(), level == QLatin1String("FH2") ? QStringLiteral("95,50") : QString::number(80 + i));
            QCOMPARE(box(QStringLiteral("BestCB"))->currentText(), QStringLiteral("bestanden"));
            page->SaveBtnClick();
            QCOMPARE(stored(katNr, 3, QStringLiteral("PKTA")), level == QLatin1String("FH2") ? QStringLiteral("95.5") : QString::number(80 + i));
            QCOMPARE(stored(katNr, 3, QStringLiteral("ANWES || BESTAND")), QStringLiteral("J2"));
            if (i + 1 < n)
                QCOMPARE(page->model()->value(page->grid()->currentIndex().row(), QStringLiteral("KATNR")).toInt(), page->model()->value(i + 1, QStringLiteral("KATNR")).toInt());
        }
        QVERIFY(m_prompter.texts().isEmpty());
        // The check before an export rates as the page did (FH2 95,5 is V in both).
        const QStringList findings = CheckBeforeExport(m_db->db1(), ExportArt::Pruefung, 3).filter(QStringLiteral("ergeben"));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        QCOMPARE(scalar(QStringLiteral("select NOTEA || NOTETOT from MELDERG where VERANID = 3 and PRSTUFE = 'FH2'")).toString(), QStringLiteral("VV"));
        page->FertigBtnClick();
        QCOMPARE(f->pages()->currentIndex(), int(TPruefForm::PageUebersicht));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 3 and PKTA > 0")).toInt(), n);
        QVERIFY(f->meldModel()->rowCount() == n);
    }

    // Refused values, the drop-out, the judge's decision (BH) and a herding level, on the
    // judged event.
    void judgedEventRules()
    {
        m_db->exec(QStringLiteral("update MELDERG set PRSTUFE = 'HGH' where VERANID = 2 and PRSTUFE = 'IGP3'"
                                  " and KATNR = (select max(KATNR) from MELDERG where VERANID = 2 and PRSTUFE = 'IGP3')"));
        m_db->commit();
        enterEvent(2);
        auto katOf = [this](const QString& level) {
            return scalar(QStringLiteral("select min(KATNR) from MELDERG where VERANID = 2 and PRSTUFE = '%1'").arg(level)).toInt();
        };
        // IGP1: 101 points are refused at the field, the focus stays.
        search(katOf(QStringLiteral("IGP1")));
        QCOMPARE(edit(QStringLiteral("ErgPrStEd"))->text(), QStringLiteral("IGP1"));
        QLineEdit* a = edit(QStringLiteral("ErgPktA"));
        a->setFocus();
        a->selectAll();
        QTest::keyClicks(a, QStringLiteral("101"));
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Maximale Punktzahl überschritten")});
        QTRY_COMPARE(QApplication::focusWidget(), a);
        a->selectAll();
        QTest::keyClicks(a, QStringLiteral("-5x"));
        QCOMPARE(a->text(), QStringLiteral("5")); // neither signs nor letters get in
        // Drop-out 1 (illness of the handler): "EZ", not passed, kept when points follow.
        QComboBox* ausfall = box(QStringLiteral("ErgAusfCB"));
        ausfall->setCurrentIndex(1);
        Q_EMIT ausfall->activated(1);
        QCOMPARE(box(QStringLiteral("ErgNoteGesCB"))->currentText(), QStringLiteral("EZ"));
        a->setFocus();
        a->selectAll();
        QTest::keyClicks(a, QStringLiteral("90"));
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(box(QStringLiteral("ErgNoteGesCB"))->currentText(), QStringLiteral("EZ"));
        QCOMPARE(box(QStringLiteral("BestCB"))->currentText(), QStringLiteral("nicht bestanden"));
        shot(QStringLiteral("ergebnisse"));
        const int igp = katOf(QStringLiteral("IGP1"));
        m_prompter.clear();
        page->SaveBtnClick();
        QCOMPARE(stored(igp, 2, QStringLiteral("AUSFALL || NOTETOT || BESTAND || PKTA")), QStringLiteral("1EZ190.00"));

        // BH: the judge decides; the choice survives the recalculation, the rating boxes stay closed.
        search(katOf(QStringLiteral("BH")));
        QVERIFY(!box(QStringLiteral("ErgNoteACB"))->isEnabled());
        QComboBox* best = box(QStringLiteral("BestCB"));
        best->setCurrentIndex(2);
        for (int i = 0; i < 3; ++i)
            QVERIFY(page->PointsDone(0));
        QCOMPARE(best->currentText(), QStringLiteral("bestanden"));
        QVERIFY(box(QStringLiteral("ErgNoteACB"))->count() <= 1);

        // Herding: the total is section A. Leaving the BH saves the judge's choice.
        m_prompter.defaultAnswer = true;
        const int bh = katOf(QStringLiteral("BH"));
        search(katOf(QStringLiteral("HGH")));
        QCOMPARE(stored(bh, 2, QStringLiteral("BESTAND")), QStringLiteral("2"));
        a->setFocus();
        a->selectAll();
        QTest::keyClicks(a, QStringLiteral("88"));
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(edit(QStringLiteral("ErgPkt"))->text(), QStringLiteral("88"));

        // A catalog number of another level under a level filter.
        QComboBox* filter = box(QStringLiteral("ErgPrStCB"));
        filter->setCurrentIndex(filter->findText(QStringLiteral("BH")));
        Q_EMIT filter->activated(filter->currentIndex());
        m_prompter.clear();
        m_prompter.defaultAnswer = false;
        search(igp);
        QVERIFY(m_prompter.texts().contains(QStringLiteral("Katalognummer nicht in Liste - evntl. anderes Prüfungsziel wählen")));
        QCOMPARE(edit(QStringLiteral("ErgSuchKatalognr"))->text(), QStringLiteral("0"));
    }

    // The page driven as a clerk drives it: what is stored is what the rules give for what is
    // on screen, for the registration on screen. Each row is a key sequence on the judged event.
    void keySequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("IGP1: 55 in A, Alt+S straight after typing") << "altSave55";
        QTest::newRow("IGP1: 150 in A, Alt+S straight after typing") << "altSave150";
        QTest::newRow("IGP1: 55 in A, other row clicked, Nein, 60 saved there") << "clickNein";
        QTest::newRow("IGP1: 55 in A, arrow down, Nein") << "arrowNein";
        QTest::newRow("BH: 40 points, bestanden chosen, Alt+S") << "bh40";
    }
    void keySequences()
    {
        QFETCH(QString, sequence);
        enterEvent(2);
        auto katOf = [this](const QString& level, int nth = 0) {
            return scalar(QStringLiteral("select KATNR from MELDERG where VERANID = 2 and PRSTUFE = '%1' order by KATNR rows %2 to %2")
                              .arg(level)
                              .arg(nth + 1))
                .toInt();
        };
        auto typeInto = [](QWidget* w, const QString& text) {
            w->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
            QTest::keyClicks(w, text);
        };
        auto altS = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTest::qWait(250); // the button's click follows its mnemonic
        };
        auto rowOfKat = [this](int katNr) {
            for (int r = 0; r < page->model()->rowCount(); ++r)
                if (page->model()->value(r, QStringLiteral("KATNR")).toInt() == katNr)
                    return r;
            return -1;
        };
        QLineEdit* a = edit(QStringLiteral("ErgPktA"));
        const int igp = katOf(QStringLiteral("IGP1"));
        const QString igpBefore = stored(igp, 2, QStringLiteral("cast(PKTA as integer) || NOTEA || NOTETOT || BESTAND"));
        m_prompter.defaultAnswer = false;
        if (sequence == QLatin1String("altSave55")) {
            search(igp);
            typeInto(a, QStringLiteral("55"));
            altS();
            QCOMPARE(stored(igp, 2, QStringLiteral("cast(PKTA as integer) || NOTEA || NOTETOT || BESTAND")), QStringLiteral("55MM1"));
            QVERIFY(!stored(igp, 2, QStringLiteral("PLATZSORT")).isEmpty());
        } else if (sequence == QLatin1String("altSave150")) {
            search(igp);
            typeInto(a, QStringLiteral("150"));
            altS();
            QVERIFY(m_prompter.texts().contains(QStringLiteral("Maximale Punktzahl überschritten")));
            QCOMPARE(stored(igp, 2, QStringLiteral("cast(PKTA as integer) || NOTEA || NOTETOT || BESTAND")), igpBefore);
            QTRY_COMPARE(QApplication::focusWidget(), a);
        } else if (sequence == QLatin1String("clickNein") || sequence == QLatin1String("arrowNein")) {
            search(igp);
            typeInto(a, QStringLiteral("55"));
            QTest::keyClick(a, Qt::Key_Return);
            const int other = katOf(QStringLiteral("IGP1"), 1);
            const QString otherBefore = stored(other, 2, QStringLiteral("PKTA"));
            const int row = rowOfKat(other);
            QVERIFY(row >= 0);
            if (sequence == QLatin1String("clickNein")) {
                QTableView* g = page->grid();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(page->model()->index(row, 2)).center());
            } else {
                QCOMPARE(rowOfKat(igp) + 1, row); // the next registration of the list
                page->grid()->setFocus();
                QTest::keyClick(page->grid(), Qt::Key_Down);
            }
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Änderungen speichern ?")});
            // The page is on the chosen dog for display and for saving; the typed 55 is gone.
            QCOMPARE(edit(QStringLiteral("ErgSuchKatalognr"))->text(), QString::number(other));
            QCOMPARE(a->text(), otherBefore);
            typeInto(a, QStringLiteral("60"));
            altS();
            QCOMPARE(stored(other, 2, QStringLiteral("cast(PKTA as integer) || NOTEA")), QStringLiteral("60M"));
            QCOMPARE(stored(igp, 2, QStringLiteral("cast(PKTA as integer) || NOTEA || NOTETOT || BESTAND")), igpBefore);
        } else if (sequence == QLatin1String("bh40")) {
            const int bh = katOf(QStringLiteral("BH"));
            search(bh);
            typeInto(a, QStringLiteral("40"));
            QTest::keyClick(a, Qt::Key_Return);
            QComboBox* best = box(QStringLiteral("BestCB"));
            best->setFocus();
            best->setCurrentIndex(2);
            Q_EMIT best->activated(2);
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("\"bestanden\" ist mit diesen Ergebnissen nicht möglich: Abt. A hat weniger als 42 Punkte.")});
            QCOMPARE(best->currentText(), QStringLiteral("nicht bestanden"));
            QCOMPARE(QApplication::focusWidget(), best);
            // Chosen again without the box's own signal, and saved at once: the save refuses
            // it too and writes nothing; the next save stores the decision the rules give.
            const QString bhBefore = stored(bh, 2, QStringLiteral("cast(PKTA as integer) || BESTAND"));
            best->setCurrentIndex(2);
            m_prompter.clear();
            altS();
            QCOMPARE(m_prompter.texts().size(), 1);
            QCOMPARE(stored(bh, 2, QStringLiteral("cast(PKTA as integer) || BESTAND")), bhBefore);
            QCOMPARE(best->currentText(), QStringLiteral("nicht bestanden"));
            altS();
            QCOMPARE(stored(bh, 2, QStringLiteral("cast(PKTA as integer) || BESTAND")), QStringLiteral("401"));
            // 42 points pass with the judge's "bestanden" (the save moved on to the next sheet).
            search(bh);
            typeInto(a, QStringLiteral("42"));
            QTest::keyClick(a, Qt::Key_Return);
            best->setCurrentIndex(2);
            Q_EMIT best->activated(2);
            altS();
            QCOMPARE(stored(bh, 2, QStringLiteral("cast(PKTA as integer) || BESTAND")), QStringLiteral("422"));
        }
    }

    // The grid sorts by a column's title and shows catalog numbers in the chosen form.
    void gridSortsAndFormats()
    {
        enterEvent(2);
        const int first = page->model()->value(0, QStringLiteral("KATNR")).toInt();
        search(first + 1);
        const int active = page->iActiveMeldung;
        QHeaderView* header = page->grid()->horizontalHeader();
        const int hundCol = page->model()->record().indexOf(QStringLiteral("HUNDNAME"));
        QVERIFY(hundCol >= 0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(hundCol) + 5, header->height() / 2));
        QStringList names;
        for (int r = 0; r < page->model()->rowCount(); ++r)
            names << page->model()->value(r, QStringLiteral("HUNDNAME")).toString();
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString& x, const QString& y) { return x.toUpper() < y.toUpper(); });
        QCOMPARE(names, sorted);
        // The loaded registration stays chosen.
        QCOMPARE(page->iActiveMeldung, active);
        QCOMPARE(page->model()->value(page->grid()->currentIndex().row(), QStringLiteral("MEID")).toInt(), active);
        // "Ja"/"Nein" in the pass column.
        const int last = page->model()->columnCount() - 1;
        QStringList passTexts;
        for (int r = 0; r < page->model()->rowCount(); ++r)
            passTexts << page->model()->index(r, last).data().toString();
        QVERIFY(passTexts.contains(QStringLiteral("Ja")));
        QVERIFY(passTexts.contains(QStringLiteral("Nein")));
        // Catalog numbers in the XX-XX form when it is chosen.
        const int previous = KatNr::activeFormat();
        KatNr::setActiveFormat(KatNr::LgLfdNr);
        const QModelIndex katIndex = page->model()->index(0, page->model()->record().indexOf(QStringLiteral("KATNR")));
        auto* delegate = dynamic_cast<TrialGridDelegate*>(page->grid()->itemDelegate());
        QVERIFY(delegate);
        QStyleOptionViewItem option;
        option.initFrom(page->grid());
        delegate->initStyleOption(&option, katIndex);
        const QString shown = option.text;
        KatNr::setActiveFormat(previous);
        QCOMPARE(shown, FormatKatNr(katIndex.data().toInt(), 2));
    }

    // Unsaved values: the leave check asks; No reloads the stored values.
    void leaveCheckAsks()
    {
        enterEvent(3);
        search(page->model()->value(0, QStringLiteral("KATNR")).toInt());
        edit(QStringLiteral("ErgPktA"))->setText(QStringLiteral("77"));
        m_prompter.defaultAnswer = false;
        page->FertigBtnClick();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Änderungen speichern ?")});
        QCOMPARE(scalar(QStringLiteral("select count(*) from MELDERG where VERANID = 3 and PKTA > 0")).toInt(), 0);
    }
};

QTEST_MAIN(TestErgebnissePage)
#include "tst_ergebnissepage.moc"
