/*
 * Tests DogStore's free functions directly against a new TestDatabase, without any window:
 * SaveHund with its checks and side writes, LoadDog, DeleteHund and the search statement builders.
 * Prompts go to a RecordingPrompter passed in by reference, which answers Yes by default, so
 * confirmations pass unless a test changes defaultAnswer. texts() and log() show what a person
 * would have been told or asked. SaveHund returns a SaveResult whose saved, id and focus fields
 * say whether the row was written, its key, and which field should take the focus after a refusal.
 * Several cases rely on seed rows in HUND and ADR.
 */
#include "masterdata/DogStore.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

using namespace DogStore;

class TestDogs : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    RecordingPrompter m_prompter;

    // Every DogStore call here goes through the form's db1 connection.
    DbConnection& db() { return m_db->db1(); }
    // Runs a bound statement and collects each row's trimmed ZBNR, so tests compare numbers
    // instead of keys.
    QStringList names(const BoundSql& s)
    {
        QStringList out;
        for (QSqlQuery q = execBound(db(), s); q.next();)
            out << q.value(QStringLiteral("ZBNR")).toString().trimmed();
        return out;
    }
    // Minimal new dog: a name, breed and coat, and both parents marked as none with NoSire and
    // NoDam.
    Dog newDog(const QString& name)
    {
        Dog d;
        d.name = name;
        d.rasse = QStringLiteral("DSH");
        d.haar = QStringLiteral("st");
        d.vater.id = NoSire;
        d.mutter.id = NoDam;
        return d;
    }

private Q_SLOTS:
    void init()
    {
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_prompter.clear();
        // Yes by default, unlike the address tests, so SaveHund and DeleteHund confirmations go
        // through unless a case sets another answer.
        m_prompter.defaultAnswer = true;
    }

    void typedSireIsCreated()
    {
        // A sire given by name, breed and ZBNR, but not taken from the list, is inserted before
        // the dog itself.
        Dog d = newDog(QStringLiteral("Quax vom Eigenhof"));
        d.vater.name = QStringLiteral("Uran vom Weiher");
        d.vater.rasse = QStringLiteral("DSH");
        d.vater.zbnr = QStringLiteral("SZ 999001");
        const SaveResult r = SaveHund(db(), m_prompter, d, false, QString());
        QVERIFY(r.saved);
        QCOMPARE(r.id, 1000000001); // the sire took the first own key
        // The created sire is male ("R"), has no parents, has breeder 0 and STAT 2.
        QSqlQuery sire = db().exec(QStringLiteral("select SEX, PAPA, MAMA, ZADR, STAT, NAME from HUND where LFNR = 1000000000"));
        QVERIFY(sire.next());
        QCOMPARE(sire.value(0).toString(), QStringLiteral("R"));
        QCOMPARE(sire.value(1).toInt(), NoSire);
        QCOMPARE(sire.value(2).toInt(), NoDam);
        QCOMPARE(sire.value(3).toInt(), 0);
        QCOMPARE(sire.value(4).toInt(), 2);
        QSqlQuery dog = db().exec(QStringLiteral("select PAPA, MAMA, STAT, HAAR from HUND where LFNR = 1000000001"));
        QVERIFY(dog.next());
        QCOMPARE(dog.value(0).toInt(), 1000000000);
        // The dam stays NoDam, and the coat is stored as given.
        QCOMPARE(dog.value(1).toInt(), NoDam);
        QCOMPARE(dog.value(2).toInt(), 2);
        QCOMPARE(dog.value(3).toString(), QStringLiteral("st"));
    }

    void refusals()
    {
        // An empty dog name plus a sire with a name but no breed make two refusals in one pass,
        // while the dam is complete.
        Dog d = newDog(QString());
        d.vater.name = QStringLiteral("Uran");
        d.mutter.name = QStringLiteral("Asta");
        d.mutter.rasse = QStringLiteral("DSH");
        const SaveResult r = SaveHund(db(), m_prompter, d, false, QString());
        QVERIFY(!r.saved);
        // Every missing field is named; the first gets the focus.
        QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Der Hundename ist ein Pflichtfeld "), QStringLiteral("Die Rasse des Vaters ist ein Pflichtfeld ")}));
        // The focus is reported as the field name "Hund_Name".
        QCOMPARE(r.focus, QStringLiteral("Hund_Name"));
        // No new HUND row was written, not even for the typed sire.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from HUND where LFNR >= 1000000000")).toInt(), 0);
    }

    void studbookNumberBelongsToOneDog()
    {
        // The ZBNR of seed dog 100002 serves as the number already taken.
        const QString taken = db().scalar(QStringLiteral("select ZBNR from HUND where LFNR = 100002")).toString().trimmed();
        // Unchanged on edit: passes although the count is 1.
        Dog mine = LoadDog(db(), 100001);
        const QString own = mine.zbnr;
        mine.akz = QStringLiteral("IGP3");
        // Passing the loaded number as the old one lets an unchanged ZBNR pass the uniqueness
        // check.
        QVERIFY(SaveHund(db(), m_prompter, mine, true, own).saved);
        // Another dog's number, in other letter case: refused, edit or new.
        mine = LoadDog(db(), 100001);
        mine.zbnr = taken.toLower();
        // A lower-case copy still counts as taken, so the comparison ignores case; the focus goes
        // to "Hund_SZNR".
        SaveResult r = SaveHund(db(), m_prompter, mine, true, own);
        QVERIFY(!r.saved);
        QCOMPARE(r.focus, QStringLiteral("Hund_SZNR"));
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Die SZ-Nummer ist bereits vergeben "));
        Dog fresh = newDog(QStringLiteral("Neu"));
        fresh.zbnr = taken;
        // For a new dog the empty old number gives no exemption.
        QVERIFY(!SaveHund(db(), m_prompter, fresh, false, QString()).saved);
    }

    // A parent taken from the list that was whelped after the dog: asked, Enter ("Nein") keeps
    // the dog unsaved with the focus on that parent; "Ja" saves it as typed.
    void parentYoungerThanTheDog_data()
    {
        // Each row sets the whelping dates of seed dogs 100003 (sire) and 100004 (dam), the answer
        // given, the expected question, and whether the dog is saved and where the focus goes.
        QTest::addColumn<QDate>("dogBorn");
        QTest::addColumn<QDate>("sireBorn");
        QTest::addColumn<QDate>("damBorn");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("focus");
        const QDate dog(2022, 5, 1);
        QTest::newRow("older parents") << dog << QDate(2019, 1, 1) << QDate(2020, 3, 3) << false << QString() << true << QString();
        // A parent born on the same day is not younger, so no question is asked.
        QTest::newRow("born the same day") << dog << dog << dog << false << QString() << true << QString();
        // The question shows both whelping dates as dd.MM.yyyy, with a line break before the
        // closing question.
        QTest::newRow("sire younger, Nein") << dog << QDate(2023, 2, 1) << QDate(2020, 3, 3) << false
                                            << "Der Vater (Wurftag 01.02.2023) ist jünger als der Hund (Wurftag 01.05.2022).\nTrotzdem speichern ?"
                                            << false << "Hund_VaterName";
        QTest::newRow("dam younger, Ja") << dog << QDate(2019, 1, 1) << QDate(2022, 5, 2) << true
                                         << "Die Mutter (Wurftag 02.05.2022) ist jünger als der Hund (Wurftag 01.05.2022).\nTrotzdem speichern ?"
                                         << true << QString();
        // Without the dog's own date nothing is compared, even when both parents are younger.
        QTest::newRow("dog without whelping date") << QDate() << QDate(2023, 2, 1) << QDate(2023, 2, 1) << false << QString() << true << QString();
    }
    void parentYoungerThanTheDog()
    {
        QFETCH(QDate, dogBorn);
        QFETCH(QDate, sireBorn);
        QFETCH(QDate, damBorn);
        QFETCH(bool, answer);
        QFETCH(QString, asked);
        QFETCH(bool, saved);
        QFETCH(QString, focus);
        // Writes this row's parent dates into the seed rows before the save.
        execBound(db(), QStringLiteral("update HUND set WUDT = ? where LFNR = 100003"), {sireBorn});
        execBound(db(), QStringLiteral("update HUND set WUDT = ? where LFNR = 100004"), {damBorn});
        Dog d = newDog(QStringLiteral("Elster vom Kiefernweg"));
        d.wurftag = dogBorn;
        d.vater.id = 100003;
        d.vater.fromList = true;
        d.mutter.id = 100004;
        d.mutter.fromList = true;
        // defaultAnswer is what the recorded question returns.
        m_prompter.defaultAnswer = answer;
        const SaveResult r = SaveHund(db(), m_prompter, d, false, QString());
        QCOMPARE(m_prompter.texts(), asked.isEmpty() ? QStringList() : QStringList{asked});
        if (!asked.isEmpty())
            QVERIFY(m_prompter.log().first().defaultNo);
        QCOMPARE(r.saved, saved);
        QCOMPARE(r.focus, focus);
        // Counts by name, so a refused save shows as no row.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from HUND where NAME = 'Elster vom Kiefernweg'")).toInt(), saved ? 1 : 0);
    }

    void registerDogBecomesFive()
    {
        // Seed dog 100010 has STAT 1; saving it with its own ZBNR as the old number writes STAT 5
        // and ABKZ from akz.
        Dog d = LoadDog(db(), 100010);
        QCOMPARE(d.stat, 1);
        d.akz = QStringLiteral("BH AD");
        d.chip = QStringLiteral("276098100000001");
        QVERIFY(SaveHund(db(), m_prompter, d, true, d.zbnr).saved);
        QCOMPARE(db().scalar(QStringLiteral("select STAT || '/' || ABKZ from HUND where LFNR = 100010")).toString(), QStringLiteral("5/BH AD"));
        // A register parent is never written.
        Dog reread = LoadDog(db(), 100010);
        // Checked only when the seed dog has a sire; that sire must still have STAT 1 after the
        // save.
        if (reread.vater.id != NoSire)
            QCOMPARE(db().scalar(QStringLiteral("select STAT from HUND where LFNR = %1").arg(reread.vater.id)).toInt(), 1);
    }

    void breederCreatedOnTheFlyAndAllOrNothing()
    {
        // A breeder given only by name, country and member number is created as a new address
        // along with the dog.
        Dog d = newDog(QStringLiteral("Zora vom Neuhof"));
        d.female = true;
        d.zuechter.nachname = QStringLiteral("Neuhof");
        d.zuechter.vorname = QStringLiteral("Nina");
        d.zuechter.land = QStringLiteral("D;Deutschland;");
        d.zuechter.mitgliedsNr = QStringLiteral("4711");
        const SaveResult r = SaveHund(db(), m_prompter, d, false, QString());
        QVERIFY(r.saved);
        const int breeder = db().scalar(QStringLiteral("select ZADR from HUND where LFNR = %1").arg(r.id)).toInt();
        // The new breeder takes ADR key 1000000000.
        QCOMPARE(breeder, 1000000000);
        // LKZ keeps the text before the first ";" of the country value.
        QCOMPARE(db().scalar(QStringLiteral("select LKZ from ADR where ADNR = %1").arg(breeder)).toString().trimmed(), QStringLiteral("D"));
        // The breeder also gets an AMTSTR row with AMT 1000 and STAT 2, and an MTG row with the
        // member number.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from AMTSTR where ADNR = %1 and AMT = 1000 and STAT = 2").arg(breeder)).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select MTNR from MTG where ADNR = %1").arg(breeder)).toString(), QStringLiteral("4711"));
        // female stores SEX "H", against "R" for the typed sire above.
        QCOMPARE(db().scalar(QStringLiteral("select SEX from HUND where LFNR = %1").arg(r.id)).toString(), QStringLiteral("H"));

        // A dog row the engine refuses leaves no parent or breeder behind.
        Dog bad = newDog(QStringLiteral("Zu langer Name ") + QString(60, QLatin1Char('x')));
        // A typed sire and a new breeder go with the failing dog, so the counts below show they
        // are not kept when the dog row throws.
        bad.vater.name = QStringLiteral("Vater ohne Kinder");
        bad.vater.rasse = QStringLiteral("DSH");
        bad.zuechter.nachname = QStringLiteral("Niemand");
        const int dogs = db().scalar(QStringLiteral("select count(*) from HUND")).toInt();
        const int addresses = db().scalar(QStringLiteral("select count(*) from ADR")).toInt();
        // The engine error comes out of SaveHund as a DbError rather than as a refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveHund(db(), m_prompter, bad, false, QString()));
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from HUND")).toInt(), dogs);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from ADR")).toInt(), addresses);
    }

    void deletionGuards()
    {
        // Seed dog 100001 cannot be deleted, and the notice says so.
        QVERIFY(!DeleteHund(db(), m_prompter, 100001));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Löschen von SZ-Hunden nicht möglich !")});
        // A dam with a child: the child is named.
        Dog mother = newDog(QStringLiteral("Asta vom Eigenhof"));
        mother.female = true;
        const int dam = SaveHund(db(), m_prompter, mother, false, QString()).id;
        Dog puppy = newDog(QStringLiteral("Bella vom Eigenhof"));
        // Links the puppy to the new dam as a list pick, with its key and name.
        puppy.mutter = Parent{dam, mother.name, QString(), QString(), QStringLiteral("DSH"), 2, true};
        const int child = SaveHund(db(), m_prompter, puppy, false, QString()).id;
        m_prompter.clear();
        // The refusal names the child and uses its own caption.
        QVERIFY(!DeleteHund(db(), m_prompter, dam));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Hund fungiert als Mutter zu dem vorhandenen Hund \"Bella vom Eigenhof\"")});
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung - löschen nicht möglich!!"));
        // Registered for a trial: stays.
        db().exec(QStringLiteral("insert into MELDERG (MEID, VERANID, HUNDID, LPRNOTE, TSB) values (1, 3, %1, '', '')").arg(child));
        db().commit();
        m_prompter.clear();
        QVERIFY(!DeleteHund(db(), m_prompter, child));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Hund bereits in einer Veranstaltung als Teilnehmer gemeldet.")});
        db().exec(QStringLiteral("delete from MELDERG"));
        db().commit();
        m_prompter.clear();
        // With no blockers left, the confirmation is asked, the default Yes accepts it and the row
        // is deleted.
        QVERIFY(DeleteHund(db(), m_prompter, child));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - Soll der Hund wirklich gelöscht werden ?")});
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from HUND where LFNR = %1").arg(child)).toInt(), 0);
    }

    void searches()
    {
        // Inserts five ZBNR spellings around the number 123, with keys derived from a hash of each
        // text.
        for (const char* z : {"SZ 123", "SZ-R 1234", "SZ-L 123", "123", "X 123"})
            db().exec(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, ZADR, STAT, HAAR) values (%1, '%2', 'Test', 'R', 0, 2, '')")
                          .arg(1000000100 + int(qHash(QByteArray(z)) % 1000))
                          .arg(QLatin1String(z)));
        db().commit();
        // Searching for "123" returns four rows in all, including "SZ-R 1234" and "SZ-L 123" but
        // not "X 123".
        QCOMPARE(names(SearchHundStatement(false, QString(), QString(), QStringLiteral("123"), QString(), QString(), QString(), 0)).size(), 4);
        const QStringList found = names(SearchHundStatement(false, QString(), QString(), QStringLiteral("123"), QString(), QString(), QString(), 0));
        QVERIFY(found.contains(QStringLiteral("SZ-R 1234")) && found.contains(QStringLiteral("SZ-L 123")) && !found.contains(QStringLiteral("X 123")));
        // SearchDogStatement with sex "H" finds none of these, since they were all inserted with
        // SEX "R".
        QCOMPARE(names(SearchDogStatement(QString(), QStringLiteral("123"), QString(), QString(), QString(), QStringLiteral("H"))).size(), 0);
        // Own dogs only.
        const BoundSql own = SearchHundStatement(false, QString(), QString(), QString(), QString(), QString(), QString(), 1);
        for (QSqlQuery q = execBound(db(), own); q.next();)
            QVERIFY(IsOwn(q.value(QStringLiteral("STAT")).toInt()));
        // With the first flag set and a name given, the statement ends in "1 = 2" and can match
        // nothing.
        QVERIFY(SearchHundStatement(true, QStringLiteral("A"), QString(), QString(), QString(), QString(), QString(), 0).sql.trimmed().endsWith(QLatin1String("1 = 2")));
        // The name search sees case; a whelping date that is no date finds nothing instead of failing.
        const QString name = db().scalar(QStringLiteral("select first 1 NAME from HUND where LFNR = 100001")).toString().trimmed();
        QVERIFY(!names(SearchHundStatement(false, name.left(4), QString(), QString(), QString(), QString(), QString(), 0)).isEmpty());
        QVERIFY(names(SearchHundStatement(false, name.left(4).toLower(), QString(), QString(), QString(), QString(), QString(), 0)).isEmpty());
        QVERIFY(names(SearchHundStatement(false, QString(), QString(), QString(), QString(), QString(), QStringLiteral("31.02.x"), 0)).isEmpty());
        // NothingFoundText words the message by sex; "R" gives the male wording.
        QCOMPARE(NothingFoundText(QStringLiteral("R")), QStringLiteral("Keinen Rüden mit diesen Daten gefunden "));
    }
};

// QTEST_GUILESS_MAIN runs on a QCoreApplication; these tests open no window.
QTEST_GUILESS_MAIN(TestDogs)
#include "tst_dogs.moc"
