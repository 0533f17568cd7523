/*
 * Checks that awkward typed text passes unchanged through local-group, address and dog saving and
 * is found again by the search statements. The awkward text includes format placeholders like %1,
 * quotes, SQL fragments, backslashes, long non-ASCII runs, umlauts and emoji. Before each data
 * row, init makes a fresh database copy, and cleanup drops it afterwards. Each value is cut to the
 * field's width, saved, loaded back and compared field by field, then used as a search criterion
 * whose rows are read through keys. A RecordingPrompter that answers yes stands in for dialogs, so
 * questions raised while saving don't stop the run.
 */
#include "data/BoundSql.h"
#include "masterdata/AddressServices.h"
#include "masterdata/AddressStore.h"
#include "masterdata/DogStore.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// Whatever a person types is stored and found as typed: it never becomes part of a statement.
class TestTypedValues : public QObject {
    Q_OBJECT
private:
    // Database copy for the current data row; cleanup releases m_db first, then this copy it was
    // opened from.
    std::unique_ptr<TestDatabase> m_copy;
    // Form whose db1 connection every store and search call in the test uses.
    std::unique_ptr<TdbForm> m_db;
    // Answers every question yes after init; its log and texts serve as failure detail and the
    // final check.
    RecordingPrompter m_prompter;

    DbConnection& db() { return m_db->db1(); }
    // Runs a bound statement and collects the named column as int from every row, in row order. A
    // statement matching nothing gives an empty list, which the group-dialog checks rely on.
    QList<int> keys(const BoundSql& s, const QString& column)
    {
        QList<int> out;
        for (QSqlQuery q = execBound(db(), s); q.next();)
            out << q.value(column).toInt();
        return out;
    }

private Q_SLOTS:
    // Runs before each data row, so rows saved by one value never meet the next value's searches.
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_prompter.clear();
        m_prompter.defaultAnswer = true;
    }
    void cleanup()
    {
        m_db.reset();
        m_copy.reset();
    }

    // The %1 and %13 rows catch text passed through argument substitution. The long row is 2 + 238
    // = 240 characters, so cut(240) keeps it whole while every narrower field truncates it.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("placeholder") << QStringLiteral("Rex %1");
        QTest::newRow("placeholders") << QStringLiteral("%2%3 vom Hof %13");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("injection") << QStringLiteral("' OR 1=1 --");
        QTest::newRow("semicolon") << QStringLiteral("a; drop table ADR");
        QTest::newRow("backslash") << QStringLiteral("C:\\Hof\\");
        QTest::newRow("long") << QStringLiteral("%1") + QString(238, QChar(0x00df));
        QTest::newRow("umlauts") << QStringLiteral("Jürgen Öß Äußere");
        QTest::newRow("emoji") << QStringLiteral("Rex \U0001F415");
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        // Imitates a column width: left(width), then trimmed. For example, "Jürgen Öß Äußere" cut
        // to 7 gives "Jürgen " and then "Jürgen", so comparisons use exactly what a width-limited
        // field can hold.
        auto cut = [&value](int width) { return value.left(width).trimmed(); };

        // A foreign local group and the own local group by that name.
        SaveForeignOG(db(), -7, QStringLiteral("vorläufig"), true);
        // The same number -7 is saved twice, the typed name last. Lookups by number and by name
        // must both see the typed text.
        SaveForeignOG(db(), -7, cut(40), false);
        QCOMPARE(SearchOGbyOGNR(db(), -7), cut(40));
        QCOMPARE(SearchOGbyOGName(db(), cut(40)), -7);
        // Marks the typed name as the own group; GetOwnOG must then return that name and set og to
        // its number -7.
        SaveOwnOG(db(), cut(40));
        int og = 0, lg = 0;
        QCOMPARE(GetOwnOG(db(), m_prompter, og, lg, false), cut(40));
        QCOMPARE(og, -7);

        // An address with every typed field.
        AddressRecord a;
        a.vorname = cut(20);
        a.nachname = cut(20);
        a.institut = cut(50);
        a.strasse = cut(40);
        a.hnr = cut(7);
        a.plz = cut(10);
        a.ort = cut(40);
        a.memo = cut(240);
        a.mitgliedsNr = cut(20);
        a.ortsgruppe = cut(40);
        a.geburtsdatum = QDate(1983, 2, 28);
        // Fields are filled in the order CommTypesInSaveOrder gives; types 6 and 8 take 80
        // characters, the others 30.
        for (int typ : CommTypesInSaveOrder())
            a.kommunikation[typ] = cut(typ == 6 || typ == 8 ? 80 : 30);
        // The first pass inserts and stores the new key in a.adnr; the second pass saves over that
        // key as an edit. Both paths must return every field as typed.
        for (bool isNew : {true, false}) {
            const SaveResult saved = SaveAddress(db(), m_prompter, a, isNew);
            QCOMPARE(int(saved.outcome), int(SaveResult::Saved));
            a.adnr = saved.key;
            const AddressRecord back = LoadAddress(db(), a.adnr);
            QCOMPARE(back.vorname, a.vorname);
            QCOMPARE(back.nachname, a.nachname);
            QCOMPARE(back.institut, a.institut);
            QCOMPARE(back.strasse, a.strasse);
            QCOMPARE(back.hnr, a.hnr);
            QCOMPARE(back.plz, a.plz);
            QCOMPARE(back.ort, a.ort);
            QCOMPARE(back.memo, a.memo);
            QCOMPARE(back.mitgliedsNr, a.mitgliedsNr);
            QCOMPARE(back.ortsgruppe, a.ortsgruppe);
            QCOMPARE(back.geburtsdatum, a.geburtsdatum);
            QCOMPARE(back.kommunikation, a.kommunikation);
        }
        // A second loader must agree on the member number.
        QCOMPARE(GetADRDaten(db(), a.adnr).mitgliedsNr, a.mitgliedsNr);
        // ... and found by what was typed.
        QVERIFY(keys(SearchAdrStatement(false, 0, QString(), QString(), a.nachname), QStringLiteral("ADNR")).contains(a.adnr));
        // Search by place, then by institution with the mode argument 2 and 0, then through the
        // other builder by surname; each result must list the saved key.
        QVERIFY(keys(SearchAdrStatement(false, 0, QString(), a.ort, QString()), QStringLiteral("ADNR")).contains(a.adnr));
        QVERIFY(keys(SearchAdrStatement(false, 2, a.institut, QString(), QString()), QStringLiteral("ADNR")).contains(a.adnr));
        QVERIFY(keys(SearchAdrStatement(false, 0, a.institut, QString(), QString()), QStringLiteral("ADNR")).contains(a.adnr));
        QVERIFY(keys(AdrSearchStatement(a.nachname, AdrSearchFlag::None), QStringLiteral("ADNR")).contains(a.adnr));

        // A dog with new parents and a new breeder, all typed.
        DogStore::Dog d;
        d.name = cut(60);
        d.zbnr = cut(20);
        d.tato = cut(8);
        d.chip = cut(15);
        d.akz = cut(30);
        d.rasse = QStringLiteral("DSH");
        d.haar = QStringLiteral("st");
        d.wurftag = QDate(2021, 1, 1);
        // Pointers let one loop fill both parents; the V or M suffix keeps their ZBNR distinct
        // while the cut(19) part carries the typed text.
        for (DogStore::Parent* p : {&d.vater, &d.mutter}) {
            p->name = cut(60);
            p->zbnr = cut(19) + (p == &d.vater ? QStringLiteral("V") : QStringLiteral("M"));
            p->akz = cut(30);
            p->rasse = QStringLiteral("DSH");
        }
        d.zuechter.vorname = cut(20);
        d.zuechter.nachname = cut(20);
        d.zuechter.strasse = cut(40);
        d.zuechter.hnr = cut(7);
        d.zuechter.plz = cut(10);
        d.zuechter.ort = cut(40);
        d.zuechter.mitgliedsNr = cut(20);
        const DogStore::SaveResult saved = DogStore::SaveHund(db(), m_prompter, d, false, QString());
        // On failure, the prompter's texts joined by | show what the save reported.
        QVERIFY2(saved.saved, qPrintable(m_prompter.texts().join(QLatin1Char('|'))));
        DogStore::Dog back = DogStore::LoadDog(db(), saved.id);
        QCOMPARE(back.name, d.name);
        QCOMPARE(back.zbnr, d.zbnr);
        QCOMPARE(back.tato, d.tato);
        QCOMPARE(back.chip, d.chip);
        QCOMPARE(back.akz, d.akz);
        QCOMPARE(back.wurftag, d.wurftag);
        QCOMPARE(back.vater.name, d.vater.name);
        QCOMPARE(back.vater.zbnr, d.vater.zbnr);
        QCOMPARE(back.mutter.akz, d.mutter.akz);
        QCOMPARE(back.zuechter.nachname, d.zuechter.nachname);
        QCOMPARE(back.zuechter.vorname, d.zuechter.vorname);
        QCOMPARE(back.zuechter.strasse, d.zuechter.strasse);
        QCOMPARE(back.zuechter.ort, d.zuechter.ort);
        QCOMPARE(back.zuechter.mitgliedsNr, d.zuechter.mitgliedsNr);
        // Saved again as an edit, with its own parents and breeder changed along.
        back.vater.fromList = back.mutter.fromList = back.zuechter.fromList = true;
        // Second save passes true and the loaded ZBNR where the first passed false and an empty
        // string, with fromList now set on both parents and the breeder.
        const DogStore::SaveResult again = DogStore::SaveHund(db(), m_prompter, back, true, back.zbnr);
        QVERIFY(again.saved);
        // Reloads by the first save's id: the edit must keep the same record and the typed names
        // of dog, sire and breeder.
        const DogStore::Dog back2 = DogStore::LoadDog(db(), saved.id);
        QCOMPARE(back2.name, d.name);
        QCOMPARE(back2.vater.name, d.vater.name);
        QCOMPARE(back2.zuechter.nachname, d.zuechter.nachname);
        // Found by every typed criterion.
        const QString none;
        // Each call fills one of the six text criteria and must list the dog's LFNR. The last
        // argument is 0 except in the breeder-name search, which passes 1.
        QVERIFY(keys(DogStore::SearchHundStatement(false, d.name, none, none, none, none, none, 0), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchHundStatement(false, none, d.zuechter.nachname, none, none, none, none, 1), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchHundStatement(false, none, none, d.zbnr, none, none, none, 0), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchHundStatement(false, none, none, none, d.tato, none, none, 0), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchHundStatement(false, none, none, none, none, d.chip, none, 0), QStringLiteral("LFNR")).contains(saved.id));
        // The litter date is searched as dd.mm.yyyy text here, while the other builder below takes
        // d.m.yy.
        QVERIFY(keys(DogStore::SearchHundStatement(false, none, none, none, none, none, QStringLiteral("01.01.2021"), 0), QStringLiteral("LFNR"))
                    .contains(saved.id));
        QVERIFY(keys(DogStore::SearchDogStatement(d.name, none, none, none, QStringLiteral("1.1.21"), QStringLiteral("R")), QStringLiteral("LFNR"))
                    .contains(saved.id));
        // The other search builder, one criterion at a time: ZBNR, tattoo, chip.
        QVERIFY(keys(DogStore::SearchDogStatement(none, d.zbnr, none, none, none, none), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchDogStatement(none, none, d.tato, none, none, none), QStringLiteral("LFNR")).contains(saved.id));
        QVERIFY(keys(DogStore::SearchDogStatement(none, none, none, d.chip, none, none), QStringLiteral("LFNR")).contains(saved.id));

        // The group dialogs find what was stored.
        QVERIFY(keys(AmtSearchStatement(value), QStringLiteral("AMT")).isEmpty());
        // No group, association or regional entry carries the typed text, so each search must
        // return no rows. If a value changed the statement, for example the injection row, matches
        // would show up here.
        QVERIFY(keys(VbSearchStatement(value), QStringLiteral("ABK")).isEmpty());
        QVERIFY(keys(LgSearchStatement(value, QString()), QStringLiteral("LGNR")).isEmpty());
        // Prompts may have appeared while saving, but if any did, the last one must be a question
        // rather than a closing message.
        QVERIFY(m_prompter.log().isEmpty() || m_prompter.log().constLast().isQuestion);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
