/*
 * Tests the address master-data services against a fresh test database for each test: saving,
 * refusing and loading addresses, setting row status, guarding deletion, removing functions,
 * building search statements, handling local groups and checking email syntax. Each test drives a
 * service through the open connection and a RecordingPrompter. It then checks two things: the rows
 * the service left behind, and the exact message texts, captions and answers that went through the
 * prompter. Search statements are checked by running them, often wrapped inside an outer select so
 * their rows can be counted or filtered.
 */
#include "data/BoundSql.h"
#include "data/SqlHelpers.h"
#include "masterdata/AddressServices.h"
#include "masterdata/AddressStore.h"
#include "platform/Prompter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QtTest>

// Qt Test fixture; the private slots run as test cases, and init() runs before each one, so no
// test sees another's rows.
class TestAddresses : public QObject {
    Q_OBJECT
private:
    // Owns the database copy; it is replaced in init(), so every test starts from the same
    // delivered data.
    std::unique_ptr<TestDatabase> m_copy;
    // Form opened on m_copy; db() reaches its connection through it.
    std::unique_ptr<TdbForm> m_db;
    // Collects every message and question the services raise, and hands out the scripted answers.
    RecordingPrompter m_prompter;

    DbConnection& db() { return m_db->db1(); }
    // Reads the first column of a one-row query as an int; it serves both counts and single STAT
    // values.
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    int count(const BoundSql& s) { return scalarBound(db(), s.sql, s.values).toInt(); }
    // Runs unbound SQL through the bound overload with no values.
    QStringList column(const QString& sql) { return column(BoundSql{sql, {}}); }
    QStringList column(const BoundSql& s)
    {
        // Returns the first column of every row, trimmed, so fixed-width CHAR padding doesn't
        // affect comparisons.
        QStringList out;
        QSqlQuery q = execBound(db(), s);
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
    // A register address that is a trial judge (office 320) in region 05.
    int judge()
    {
        db().exec(QStringLiteral("delete from AMTSTR where ADNR = 1003"));
        db().exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (1003, 320, '05', 1)"));
        db().commit();
        return 1003;
    }
    int rows(const BoundSql& s)
    {
        // Counts result rows by stepping through them, for statements that can't be wrapped in a
        // count(*).
        int n = 0;
        for (QSqlQuery q = execBound(db(), s); q.next();)
            ++n;
        return n;
    }

private Q_SLOTS:
    void init()
    {
        // A new TestDatabase per test, so inserts and commits in one test never carry over.
        m_copy = std::make_unique<TestDatabase>();
        m_db = m_copy->openDbForm();
        m_prompter.clear();
        // Every question is answered yes unless a test sets the next answer.
        m_prompter.defaultAnswer = true;
    }

    void newAddressWithOnlyALastName()
    {
        AddressRecord r;
        r.nachname = QStringLiteral("  Zwiebelmann ");
        // The last argument true marks a new address; the first new key is 1000000000.
        const SaveResult s = SaveAddress(db(), m_prompter, r, true);
        QCOMPARE(s.outcome, SaveResult::Saved);
        QCOMPARE(s.key, 1000000000);
        // The indexes used below follow this column order: 0 ANNR, 1 TINR, 3 NNAM, 11 STAT.
        QSqlQuery a = db().exec(QStringLiteral("select ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT from ADR where ADNR = 1000000000"));
        QVERIFY(a.next());
        // No salutation or title is "none" (0), not -1: the address stays in every join.
        QCOMPARE(a.value(0).toInt(), 0);
        QCOMPARE(a.value(1).toInt(), 0);
        QCOMPARE(a.value(3).toString(), QStringLiteral("Zwiebelmann"));
        // INST, VNAM, LKZ, PLZ, ORT, STR, HNR and MEMO are all blank when only a last name was
        // given.
        for (int i : {2, 4, 5, 6, 7, 8, 9, 10})
            QVERIFY(a.value(i).toString().trimmed().isEmpty());
        // A newly created address gets STAT 2.
        QCOMPARE(a.value(11).toInt(), 2);
        QSqlQuery m = db().exec(QStringLiteral("select VERB, MTNR, GEBDAT, OGNR, LGNR, STAT from MTG where ADNR = 1000000000"));
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), QString());
        QCOMPARE(m.value(1).toString(), QString());
        QVERIFY(m.value(2).isNull());
        // Neither a local nor a regional group was given; their sum is checked to be 0.
        QCOMPARE(m.value(3).toInt() + m.value(4).toInt(), 0);
        QCOMPARE(m.value(5).toInt(), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from AMTSTR where ADNR = 1000000000")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from COM where ADNR = 1000000000")), 0);
        // Exactly one row shows that ANNR 0 and TINR 0 both exist in ANR and TIT.
        QCOMPARE(count(QStringLiteral("select count(*) from ADR a join ANR n on n.ANNR = a.ANNR join TIT t on t.TINR = a.TINR where a.ADNR = 1000000000")), 1);
    }

    void refusals_data()
    {
        // Each row names the AddressRecord field to spoil, its bad value, and the exact refusal
        // text, trailing space included.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no last name") << "nachname" << "  " << "Der Nachname ist ein Pflichtfeld ";
        QTest::newRow("unknown regional group") << "landesgruppe" << "Atlantis" << "Die Landesgruppe muss aus der Liste gewählt werden. ";
        QTest::newRow("unknown local group") << "ortsgruppe" << "Nirgendwo" << "Die Ortsgruppe muss aus der Liste gewählt werden. ";
        QTest::newRow("unknown association") << "verband" << "XYZ" << "Der Verband muss aus der Liste gewählt werden. ";
        QTest::newRow("judge without region") << "funktion" << "Leistungsrichter" << "Bitte Landesgruppe für Richterfunktion festlegen. ";
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        AddressRecord r;
        r.nachname = QStringLiteral("Neumeier");
        // Any field name not matched below is added as a function, which is how the judge row sets
        // its function.
        if (field == QLatin1String("nachname"))
            r.nachname = value;
        else if (field == QLatin1String("landesgruppe"))
            r.landesgruppe = value;
        else if (field == QLatin1String("ortsgruppe"))
            r.ortsgruppe = value;
        else if (field == QLatin1String("verband"))
            r.verband = value;
        else
            r.funktionen << value;
        // Taken before the save, to prove that a refusal writes no ADR row.
        const int before = count(QStringLiteral("select count(*) from ADR"));
        const SaveResult s = SaveAddress(db(), m_prompter, r, true);
        QCOMPARE(s.outcome, SaveResult::Refused);
        // Exactly one message is raised, and the check stops at the first failing rule.
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QCOMPARE(m_prompter.log().first().caption, QStringLiteral("Achtung !"));
        QCOMPARE(count(QStringLiteral("select count(*) from ADR")), before);
    }

    void duplicateQuestion()
    {
        const QString nnam = db().scalar(QStringLiteral("select NNAM from ADR where ADNR = 1001")).toString().trimmed();
        const QString vnam = db().scalar(QStringLiteral("select VNAM from ADR where ADNR = 1001")).toString().trimmed();
        AddressRecord r;
        // The upper-cased last name still counts as a duplicate of 1001, so the name comparison
        // ignores case.
        r.nachname = nnam.toUpper();
        r.vorname = vnam;
        // Declining the duplicate question writes nothing: no key from 1000000000 up appears.
        m_prompter.setNextAnswer(false);
        QCOMPARE(SaveAddress(db(), m_prompter, r, true).outcome, SaveResult::DuplicateDeclined);
        QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Adresse %1 %2 (").arg(nnam.toUpper(), vnam)));
        // The question ends with a CR-LF line break before the second sentence.
        QVERIFY(m_prompter.texts().first().endsWith(QStringLiteral(") bereits vorhanden.\r\nWollen Sie sie trotzdem anlegen?")));
        QCOMPARE(count(QStringLiteral("select count(*) from ADR where ADNR >= 1000000000")), 0);
        m_prompter.setNextAnswer(true);
        // The same record saved with a yes answer goes through.
        QCOMPARE(SaveAddress(db(), m_prompter, r, true).outcome, SaveResult::Saved);
    }

    void editingSetsTheRowStatus()
    {
        // A register address becomes 5; its membership and communication rows are the user's now.
        AddressRecord reg = LoadAddress(db(), 1001);
        QCOMPARE(reg.stat, 1);
        reg.memo = QStringLiteral("Telefon nur abends");
        reg.kommunikation[1] = QStringLiteral("0561 123456");
        QCOMPARE(SaveAddress(db(), m_prompter, reg, false).outcome, SaveResult::Saved);
        QCOMPARE(count(QStringLiteral("select STAT from ADR where ADNR = 1001")), 5);
        // The membership row of the edited address ends with STAT 2.
        QCOMPARE(count(QStringLiteral("select STAT from MTG where ADNR = 1001")), 2);
        // Every communication row of 1001 now has STAT 2, so the distinct list holds a single
        // value.
        QCOMPARE(column(QStringLiteral("select distinct STAT from COM where ADNR = 1001")), QStringList{QStringLiteral("2")});
        QCOMPARE(LoadAddress(db(), 1001).memo, QStringLiteral("Telefon nur abends"));
        // Once 5, it stays 5.
        QCOMPARE(SaveAddress(db(), m_prompter, LoadAddress(db(), 1001), false).outcome, SaveResult::Saved);
        QCOMPARE(count(QStringLiteral("select STAT from ADR where ADNR = 1001")), 5);

        // An own address becomes 6.
        AddressRecord own;
        own.nachname = QStringLiteral("Eigen");
        // Saved as new (STAT 2), then reloaded and saved as an edit, which turns it into 6.
        const int key = SaveAddress(db(), m_prompter, own, true).key;
        QCOMPARE(SaveAddress(db(), m_prompter, LoadAddress(db(), key), false).outcome, SaveResult::Saved);
        QCOMPARE(count(QStringLiteral("select STAT from ADR where ADNR = %1").arg(key)), 6);
    }

    void judgeRegions()
    {
        const int key = judge();
        AddressRecord r = LoadAddress(db(), key);
        const QString stored = r.richterLG;
        // The region written by judge() is the two-character '05'.
        QCOMPARE(stored.size(), 2);
        // A judge office held before keeps its region; one added now gets the field, 7 as 07.
        r.richterLG = QStringLiteral("7");
        r.funktionen << QStringLiteral("RH-Leistungsrichter RH1");
        QCOMPARE(SaveAddress(db(), m_prompter, r, false).outcome, SaveResult::Saved);
        QCOMPARE(db().scalar(QStringLiteral("select BER from AMTSTR where ADNR = %1 and AMT = 320").arg(key)).toString(), stored);
        // The function added now, office 390, takes the region typed as "7", stored zero-padded as
        // "07".
        QCOMPARE(db().scalar(QStringLiteral("select BER from AMTSTR where ADNR = %1 and AMT = 390").arg(key)).toString(), QStringLiteral("07"));
    }

    void removingFunctions()
    {
        const int key = judge();
        const QStringList functions = LoadAddress(db(), key).funktionen;
        // A delivered office cannot be removed.
        QVERIFY(!MayRemoveFunction(db(), m_prompter, key, QStringLiteral("Leistungsrichter"), functions));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Mitgelieferte Funktion kann nicht gelöscht werden ")});
        // The only trial-judge office of a judge of a trial event stays.
        m_prompter.clear();
        // Enters the address as the judge of an event; only the guard message changes from the
        // previous call.
        db().exec(QStringLiteral("insert into VERANST (VERANSTID, RICHTERB) values (1, %1)").arg(key));
        QVERIFY(!MayRemoveFunction(db(), m_prompter, key, QStringLiteral("Leistungsrichter"), functions));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Richterfunktion wird in einer Veranstaltung verwendet - löschen nicht möglich. ")});
        // With a second (own) judge office one of the two may go.
        db().exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, STAT) values (%1, 330, '05', 2)").arg(key));
        m_prompter.clear();
        const QStringList two = LoadAddress(db(), key).funktionen;
        QCOMPARE(two.size(), 2);
        // Removing the last listed function of the two is allowed and raises no message at all.
        QVERIFY(MayRemoveFunction(db(), m_prompter, key, two.last(), two));
        QVERIFY(m_prompter.log().isEmpty());
    }

    void deletionGuards()
    {
        // A breeder who also leads a trial: both refusals, nothing deleted.
        AddressRecord r;
        r.nachname = QStringLiteral("Züchterin");
        const int key = SaveAddress(db(), m_prompter, r, true).key;
        // The address becomes the breeder of dog 100001 and the leader of event 7; the commit lets
        // the guards see both.
        db().exec(QStringLiteral("update HUND set ZADR = %1 where LFNR = 100001").arg(key));
        db().exec(QStringLiteral("insert into VERANST (VERANSTID, VERLEITER) values (7, %1)").arg(key));
        db().commit();
        m_prompter.clear();
        QVERIFY(!DeleteAddress(db(), m_prompter, key));
        // Both refusals are collected in this order before the delete gives up.
        QCOMPARE(m_prompter.texts(), (QStringList{QStringLiteral("Adresse ist die Züchteradresse eines Hundes - löschen nicht möglich !"),
                                                  QStringLiteral("Adresse wird in einer Prüfung verwendet - löschen nicht möglich !")}));
        QCOMPARE(count(QStringLiteral("select count(*) from ADR where ADNR = %1").arg(key)), 1);

        // A register address is never deleted.
        m_prompter.clear();
        // 1002 is a delivered address (STAT 1), refused with its own message.
        QVERIFY(!DeleteAddress(db(), m_prompter, 1002));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Löschen von mitgelieferten Adressen nicht möglich !")});

        // Unused: the question, and then no row of the address is left.
        AddressRecord free;
        free.nachname = QStringLiteral("Frei");
        free.kommunikation[6] = QStringLiteral("frei@beispiel.de");
        const int k2 = SaveAddress(db(), m_prompter, free, true).key;
        // An extra COM row with STAT 1 checks that deleting removes delivered-status communication
        // rows as well.
        db().exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (%1, 1, 1, '0800', 1, 1)").arg(k2));
        db().commit();
        m_prompter.clear();
        m_prompter.setNextAnswer(true);
        // Deletion asks first; the scripted yes lets it proceed.
        QVERIFY(DeleteAddress(db(), m_prompter, k2));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Achtung - Soll die Adresse wirklich gelöscht werden ?")});
        // No row keyed by k2 remains in any of the four tables.
        for (const char* t : {"ADR", "MTG", "AMTSTR", "COM"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where ADNR = %2").arg(QLatin1String(t)).arg(k2)), 0);
    }

    void searches()
    {
        // Two own addresses whose last names differ only in the case of the first letter.
        db().exec(QStringLiteral("insert into ADR (ADNR, NNAM, VNAM, ORT, STAT) values (1000000000, 'Meister', 'Max', 'München', 2)"));
        db().exec(QStringLiteral("insert into ADR (ADNR, NNAM, VNAM, ORT, STAT) values (1000000001, 'meier', 'Mia', 'Passau', 2)"));
        db().commit();
        // A search statement inside another select, with its values.
        auto within = [](const QString& select, const BoundSql& s, const QString& tail = QString()) {
            // section(" order by", 0, 0) keeps the text before the first " order by", because an
            // ordered statement can't be a derived table here; the bound values pass through
            // unchanged.
            return BoundSql{select + QStringLiteral(" from (") + s.sql.section(QStringLiteral(" order by"), 0, 0) + QStringLiteral(")") + tail, s.values};
        };
        auto names = [&](const BoundSql& s) { return column(within(QStringLiteral("select nnam"), s)); };
        const QStringList mei = names(SearchAdrStatement(false, 0, QString(), QString(), QStringLiteral("Mei")));
        // The last-name filter matches case-sensitively: "Mei" finds Meister and the delivered
        // Meier but not the inserted "meier", and "mül" misses Müller.
        QVERIFY(mei.contains(QStringLiteral("Meister")) && mei.contains(QStringLiteral("Meier")) && !mei.contains(QStringLiteral("meier")));
        QVERIFY(!names(SearchAdrStatement(false, 0, QString(), QString(), QStringLiteral("mül"))).contains(QStringLiteral("Müller")));
        // The place filter ignores case: "münchen" finds München.
        QVERIFY(column(within(QStringLiteral("select ort"), SearchAdrStatement(false, 0, QString(), QStringLiteral("münchen"), QString())))
                    .contains(QStringLiteral("München")));
        // The first argument true yields a statement that matches no row at all.
        QCOMPARE(SearchAdrStatement(true, 0, QString(), QString(), QString()).sql, QStringLiteral("select * from adr where 1 = 2"));
        // Judges: once per judge office, never the reserved keys.
        const BoundSql judges = SearchAdrStatement(false, 1, QString(), QString(), QString());
        // Mode 1 returns one row per judge office (AMT 300 to 399) of every address above key 10,
        // so a judge with two offices appears twice.
        QCOMPARE(rows(judges),
                 count(QStringLiteral("select count(*) from AMTSTR s join ADR a on a.ADNR = s.ADNR where s.AMT between 300 and 399 and a.ADNR > 10")));
        // Keys 10 and below never appear in the unfiltered mode-0 search.
        QCOMPARE(count(within(QStringLiteral("select count(*)"), SearchAdrStatement(false, 0, QString(), QString(), QString()), QStringLiteral(" where adnr <= 10"))), 0);
        // Mode 2 yields exactly the two inserted addresses, Meister before meier.
        QCOMPARE(names(SearchAdrStatement(false, 2, QString(), QString(), QString())), (QStringList{"Meister", "meier"}));
        // With a place filter the result is ordered by place.
        QVERIFY(SearchAdrStatement(false, 0, QString(), QStringLiteral("Kassel"), QString()).sql.endsWith(QStringLiteral(" order by ort")));

        // Dialog searches.
        QCOMPARE(OgSearchStatement(QString(), QStringLiteral("007")).values, QVariantList{QStringLiteral("7")});
        // A trailing star makes "1" a prefix, so every group found starts with 1.
        const QStringList ones = column(within(QStringLiteral("select og"), OgSearchStatement(QString(), QStringLiteral("1*"))));
        QVERIFY(!ones.isEmpty());
        for (const QString& og : ones)
            QVERIFY(og.startsWith(QLatin1Char('1')));
        // With no filters the statement lists each local group whose regional group exists.
        QCOMPARE(count(within(QStringLiteral("select count(*)"), OgSearchStatement(QString(), QString()))),
                 count(QStringLiteral("select count(*) from OG o where exists (select 1 from LG l where l.LGNR = o.LG)")));
        // A leading star matches any office name ending in "richter"; the delivered data has at
        // least 13.
        QVERIFY(count(within(QStringLiteral("select count(*)"), AmtSearchStatement(QStringLiteral("*richter")))) >= 13);
        // Office 99 never appears in the unfiltered office search.
        QCOMPARE(count(within(QStringLiteral("select count(*)"), AmtSearchStatement(QString()), QStringLiteral(" where amt = 99"))), 0);
        // The lower-case "q" finds the association abbreviated QZ.
        QCOMPARE(column(within(QStringLiteral("select abk"), VbSearchStatement(QStringLiteral("q")))), QStringList{QStringLiteral("QZ")});
        // The breeder-only search returns one row per breeder office (AMT 1000) whose address has
        // a non-empty last name.
        QCOMPARE(rows(AdrSearchStatement(QString(), AdrSearchFlag::NurZuechter)),
                 count(QStringLiteral("select count(*) from AMTSTR s join ADR a on a.ADNR = s.ADNR where s.AMT = 1000 and a.NNAM <> ''")));
    }

    void eventUsesGuardDeletion_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("refusal");
        // The "?" is bound to the new address key by execBound below.
        QTest::newRow("judge of a show class") << "insert into SCHAUKLASSE (SKID, VERANID, RICHTERID) values (71, 7, ?)"
                                              << "Adresse ist Richter einer Schauklasse - löschen nicht möglich !";
        QTest::newRow("expert-knowledge participant") << "insert into SACHKUNDE (SKID, VERANID, HFUEHRID) values (72, 7, ?)"
                                                      << "Adresse wird in einer Sachkundeprüfung verwendet - löschen nicht möglich !";
    }
    void eventUsesGuardDeletion()
    {
        QFETCH(QString, use);
        QFETCH(QString, refusal);
        AddressRecord r;
        r.nachname = QStringLiteral("Richterin");
        const int key = SaveAddress(db(), m_prompter, r, true).key;
        // The commit makes the use visible before DeleteAddress checks for it.
        execBound(db(), use, {key});
        db().commit();
        m_prompter.clear();
        QVERIFY(!DeleteAddress(db(), m_prompter, key));
        QCOMPARE(m_prompter.texts(), QStringList{refusal});
        QCOMPARE(count(BoundSql{QStringLiteral("select count(*) from ADR where ADNR = ?"), {key}}), 1);
    }

    void eszettIsOneLetter()
    {
        // The engine upper-cases both sides, and leaves "ß" as it is on both.
        SaveForeignOG(db(), -1, QStringLiteral("Gießen-Süd"), true);
        QCOMPARE(SearchOGbyOGName(db(), QStringLiteral("gießen-süd")), -1);
        AddressRecord r;
        r.nachname = QStringLiteral("Weiß");
        r.ort = QStringLiteral("Gießen");
        // The group entered in capitals still resolves, and the record loads back with the stored
        // spelling "Gießen-Süd".
        r.ortsgruppe = QStringLiteral("GIEßEN-SÜD");
        const SaveResult saved = SaveAddress(db(), m_prompter, r, true);
        QCOMPARE(int(saved.outcome), int(SaveResult::Saved));
        QCOMPARE(LoadAddress(db(), saved.key).ortsgruppe, QStringLiteral("Gießen-Süd"));
        // Mode 2 finds the new address by place in lower case and by the capitalised prefix "GIEß"
        // alike.
        QCOMPARE(column(SearchAdrStatement(false, 2, QString(), QStringLiteral("gießen"), QString())), QStringList{QStringLiteral("1000000000")});
        QCOMPARE(column(SearchAdrStatement(false, 2, QString(), QStringLiteral("GIEß"), QString())), QStringList{QStringLiteral("1000000000")});
        // Renames the lowest positive local group to "Gießen", so the dialog search has a
        // delivered group to find.
        const QString og = db().scalar(QStringLiteral("select first 1 BEZ from OG where OG > 0 order by OG")).toString().trimmed();
        db().exec(QStringLiteral("update OG set BEZ = 'Gießen' where BEZ = '") + og + QStringLiteral("'"));
        db().commit();
        QStringList names;
        for (QSqlQuery q = execBound(db(), OgSearchStatement(QStringLiteral("gieß"), QString())); q.next();)
            names << q.value(QStringLiteral("BEZ")).toString().trimmed();
        QVERIFY(names.contains(QStringLiteral("Gießen")));
        for (const QString& n : names)
            QVERIFY2(n.startsWith(QStringLiteral("gieß"), Qt::CaseInsensitive), qPrintable(n));
        // "züchter" matches exactly one office.
        QCOMPARE(rows(AmtSearchStatement(QStringLiteral("züchter"))), 1);
    }

    void localGroups()
    {
        // Foreign groups count down from -1; a used one stays.
        QCOMPARE(AllocateId(db(), TdbForm::IdFremdeOG), -1);
        SaveForeignOG(db(), -1, QStringLiteral("SV Grenzland (NL)"), true);
        QCOMPARE(AllocateId(db(), TdbForm::IdFremdeOG), -2);
        SaveForeignOG(db(), -2, QStringLiteral("Club Alpin"), true);
        // Saving -2 again with false replaces its name; the listing shows that row with STAT 6,
        // while -1, saved once with true, keeps 2.
        SaveForeignOG(db(), -2, QStringLiteral("Club Alpin (CH)"), false);
        // Joins name, STAT, LG and AKT into one string per row so a single comparison checks all
        // four.
        QCOMPARE(column(QStringLiteral("select bez || '/' || stat || '/' || lg || '/' || akt from OG where og < 0 order by og")),
                 (QStringList{"Club Alpin (CH)/6/0/0", "SV Grenzland (NL)/2/0/0"}));
        // A membership pointing at -1 blocks its deletion; the unused -2 can be deleted.
        db().exec(QStringLiteral("insert into MTG (ADNR, OGNR, STAT) values (1000000005, -1, 2)"));
        QVERIFY(!DeleteForeignOG(db(), m_prompter, -1));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Ortsgruppe wird in mindestens 1 Adresse verwendet - löschen nicht möglich !")});
        QVERIFY(DeleteForeignOG(db(), m_prompter, -2));

        // The own local group: one row 2 however often it is saved.
        int og = -9, lg = -9;
        QVERIFY(GetOwnOG(db(), m_prompter, og, lg, true).isEmpty());
        // With no own group set, GetOwnOG raises this hint as its last message.
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Bitte eigene Ortsgruppe unter dem Menüpunkt \"Grundeinstellungen\" eintragen"));
        QCOMPARE(og, -9);
        const QString name = db().scalar(QStringLiteral("select first 1 BEZ from OG where OG > 0 order by OG")).toString();
        // The second save has padded spaces, yet a single ADR row 2 with STAT 2 remains, and the
        // name comes back unpadded.
        SaveOwnOG(db(), name);
        SaveOwnOG(db(), QStringLiteral("  ") + name + QStringLiteral(" "));
        QCOMPARE(count(QStringLiteral("select count(*) from ADR where ADNR = 2")), 1);
        QCOMPARE(count(QStringLiteral("select STAT from ADR where ADNR = 2")), 2);
        QCOMPARE(GetOwnOG(db(), m_prompter, og, lg, true), name);
        // The own group's number is that of the lowest positive group, which was saved by name,
        // and its regional group is positive.
        QCOMPARE(og, db().scalar(QStringLiteral("select first 1 OG from OG where OG > 0 order by OG")).toInt());
        QVERIFY(lg > 0);
        QCOMPARE(SearchOGbyOGNR(db(), og), name);
        QCOMPARE(SearchOGbyOGName(db(), name.toLower()), og);
        // The abbreviation check trims and ignores case, so " qz " passes; "XX" isn't a known
        // association.
        QVERIFY(isVBKuerzelOK(db(), QStringLiteral(" qz ")) && !isVBKuerzelOK(db(), QStringLiteral("XX")));
    }

    void services()
    {
        db().exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, NNAM, VNAM, PLZ, ORT, STR, HNR, STAT) values (1000000000, 1, 1, 'Berg', 'Anna', '34117', 'Kassel', 'Am Anger', '3', 2)"));
        // Two type-1 rows with LFN 1 and 2; the value reported as the telephone is the one with
        // LFN 2.
        db().exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (1000000000, 1, 1, '0561 1', 1, 2)"));
        db().exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (1000000000, 1, 2, '0561 2', 1, 2)"));
        db().exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (1000000000, 7, 1, 'zweit@beispiel.de', 1, 2)"));
        const AdrDaten d = GetADRDaten(db(), 1000000000);
        QCOMPARE(d.name, QStringLiteral("Anna Berg"));
        // Name is first name then last name; the postal line is "PLZ Ort, Str Hnr".
        QCOMPARE(d.anschrift, QStringLiteral("34117 Kassel, Am Anger 3"));
        QCOMPARE(GetComm(db(), 1000000000).telefon, QStringLiteral("0561 2"));
        QCOMPARE(LoadAddress(db(), 1000000000).kommunikation.value(6), QStringLiteral("zweit@beispiel.de"));
        QCOMPARE(GetAnrede(db(), 1), QStringLiteral("Herr"));
        // An unknown salutation number gives an empty string.
        QCOMPARE(GetAnrede(db(), 77), QString());
        AdrDatenBig big;
        // Preset so the next call can show that GetADRDatenBig overwrites it.
        big.email = QStringLiteral("bleibt");
        GetADRDatenBig(db(), 1000000000, big);
        QCOMPARE(big.nachname, QStringLiteral("Berg"));
        QCOMPARE(big.telefon, QStringLiteral("0561 2"));
        QVERIFY(big.email.isEmpty()); // the communication outputs always start empty
        // An unknown key yields an empty name.
        QCOMPARE(GetADRDaten(db(), 424242).name, QString());
        const int breeder = db().scalar(QStringLiteral("select first 1 ADNR from AMTSTR where AMT = 1000")).toInt();
        // For an address holding the breeder office (AMT 1000), isZuechterFunc returns true and
        // raises the hint to edit it only in address management.
        QVERIFY(isZuechterFunc(db(), m_prompter, breeder));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Die Züchterdaten darf man nur in Adressverwaltung ändern. ")});
        QVERIFY(!isZuechterFunc(db(), m_prompter, 1000000000));
    }

    void emailCheck_data()
    {
        // Each row gives an address and whether IsValidEmail must accept it.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "anna.berg@beispiel.de" << true;
        QTest::newRow("digits, hyphen, underscore") << "a_1-b@mail-2.hund_verein.info" << true;
        // A one-letter domain label is rejected, while the four-letter top level "info" and labels
        // with digits, hyphens or underscores pass.
        QTest::newRow("one-letter label") << "anna@b.de" << false;
        QTest::newRow("local part ends with a dot") << "anna.@beispiel.de" << false;
        QTest::newRow("top level too short") << "anna@beispiel.d" << false;
        // One letter is too short and ten letters too long for a top-level domain.
        QTest::newRow("top level too long") << "anna@beispiel.abcdefghij" << false;
        QTest::newRow("no at") << "anna.beispiel.de" << false;
    }
    void emailCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(IsValidEmail(address), valid);
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAddresses)
#include "tst_addresses.moc"
