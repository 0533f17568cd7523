#include "data/SchemaUpgrade.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/ReferenceSeeds.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "platform/Prompter.h"

#include <QSet>
#include <QSqlQuery>

namespace {

void note(UpgradeLog* log, const QString& text)
{
    if (log)
        log->append(text);
}

struct IndexDefinition {
    const char* table;
    const char* index;
    const char* columns; // names, or an expression ("computed by (...)")
};

// Register search indices.
const IndexDefinition kRegisterIndices[] = {{"HUND", "ZBNRI", "zbnr,sex"},
                                            {"HUND", "TATOI", "tato,sex"},
                                            {"HUND", "CHIPI", "chip,sex"},
                                            {"MTG", "MTGADNRI", "adnr"},
                                            // By whelping date, town and institution, the own-row
                                            // filters and the uniqueness check of a studbook number.
                                            {"HUND", "HUNDWUDTI", "wudt"},
                                            {"HUND", "HUNDSTATI", "stat"},
                                            {"ADR", "ADRSTATI", "stat"},
                                            {"ADR", "ADRANNRI", "annr"},
                                            {"ADR", "ADRTINRI", "tinr"},
                                            {"HUND", "HUNDZBNRUI", "computed by (upper(zbnr))"},
                                            {"ADR", "ADRORTUI", "computed by (upper(ort))"},
                                            {"ADR", "ADRINSTUI", "computed by (upper(inst))"},
                                            // What the steps ask at every start: whether a level's
                                            // rules exist, and which addresses hold a judge's office.
                                            {"VPLAUS", "VPLAUSKLASSEI", "klasse"},
                                            {"AMTSTR", "AMTSTRSTATI", "stat"}};

// Event indices.
const IndexDefinition kEventIndices[] = {{"VPLAUS", "TYPKLASSEKEYSI", "typ,klasse,keys"},   {"SCHAUMELD", "SCHAUIDI", "veranid"},
                                         {"SCHAUMELD", "SCHIDHUNDIDI", "veranid,hundid"},   {"SCHAUMELD", "SCHIDKLASSEI", "veranid,klasse"},
                                         {"SCHAUKLASSE", "KLNRVERANIDI", "veranid,klassennr"}, {"MELDERG", "PRUEFIDI", "veranid"},
                                         {"MELDERG", "PRUEFIDHUNDIDI", "veranid,hundid"}};

// What the steps ask of the file's layout (tables, columns with their width, primary keys,
// indices), read in four questions before the first step rather than one a step: each costs
// the engine a statement, and a start asks some thirty. No step changes what a later one asks.
class Layout {
public:
    explicit Layout(DbConnection& db)
    {
        const QStringList tables = {QStringLiteral("SACHKUNDE"), QStringLiteral("KLASSENBEZ"), QStringLiteral("HAARART")};
        // Every table's columns of these names; the steps ask for them by table.
        const QStringList columns = {QStringLiteral("PRSK"), QStringLiteral("VERSTECKP"), QStringLiteral("RH1ART"),
                                     QStringLiteral("HAAR"), QStringLiteral("VERANBEZ"),  QStringLiteral("VPLAUSTEXT"),
                                     QStringLiteral("PORTAL")};
        const QStringList keyed = {QStringLiteral("SACHKUNDE"), QStringLiteral("HAARART")};
        QSqlQuery t = execBound(db, BoundSql().add(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0 "
                                                                  "and rdb$relation_name in ")).addList(tables));
        while (t.next())
            m_tables.insert(TrimRight(t.value(0).toString()));
        QSqlQuery f = execBound(db, BoundSql().add(QStringLiteral("select rf.rdb$relation_name, rf.rdb$field_name, f.rdb$character_length "
                                                                  "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                                                                  "rf.rdb$field_source where rf.rdb$field_name in ")).addList(columns));
        while (f.next())
            m_widths.insert(TrimRight(f.value(0).toString()) + QLatin1Char('.') + TrimRight(f.value(1).toString()), f.value(2).isNull() ? -1 : f.value(2).toInt());
        QSqlQuery k = execBound(db, BoundSql().add(QStringLiteral("select rdb$relation_name from rdb$relation_constraints where "
                                                                  "rdb$constraint_type = 'PRIMARY KEY' and rdb$relation_name in ")).addList(keyed));
        while (k.next())
            m_keyed.insert(TrimRight(k.value(0).toString()));
        // All of them: a list of the twenty names costs the engine more to plan than the hundred rows.
        QSqlQuery x = db.exec(QStringLiteral("select rdb$relation_name, rdb$index_name from rdb$indices"));
        while (x.next())
            m_indices.insert(TrimRight(x.value(0).toString()) + QLatin1Char('.') + TrimRight(x.value(1).toString()));
    }
    bool table(const QString& t) const { return m_tables.contains(t); }
    bool column(const QString& t, const QString& c) const { return m_widths.contains(t + QLatin1Char('.') + c); }
    bool primaryKey(const QString& t) const { return m_keyed.contains(t); }
    bool index(const QString& t, const QString& i) const { return m_indices.contains(t + QLatin1Char('.') + i); }
    // The character length of a text column; -1 when there is none.
    int width(const QString& t, const QString& c) const { return m_widths.value(t + QLatin1Char('.') + c, -1); }

private:
    QSet<QString> m_tables, m_keyed, m_indices;
    QHash<QString, int> m_widths;
};

// Creates the indices that are missing and lets the engine rebuild each at once.
void createMissingIndices(DbConnection& db, const Layout& layout, const IndexDefinition* begin, const IndexDefinition* end, UpgradeLog* log)
{
    for (const IndexDefinition* d = begin; d != end; ++d) {
        const QString table = QString::fromLatin1(d->table), index = QString::fromLatin1(d->index), columns = QString::fromLatin1(d->columns);
        if (layout.index(table, index))
            continue;
        const QString definition = columns.startsWith(QLatin1String("computed by")) ? columns : QLatin1Char('(') + columns + QLatin1Char(')');
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 %3").arg(index, table, definition));
        db.exec(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index));
        db.exec(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index));
        note(log, QStringLiteral("Index %1 angelegt").arg(index));
    }
}

// "update ADR set column = 0 where column not in (select column from lookup)", without
// reading every address at every start: the lookup's few keys are read first and the rows
// outside them are found through the column's index, as ranges between the keys. Returns the
// number of rows set to 0 (none written when the probe finds none).
int resetUnknownCodes(DbConnection& db, QLatin1String column, const QString& keysStatement)
{
    QList<int> keys;
    QSqlQuery k = db.exec(keysStatement);
    while (k.next())
        keys.append(k.value(0).toInt());
    // The column is one of the callers' constant names (a name cannot be bound); the codes are.
    // A null code is "not in" nothing: the engine leaves it, and so does the condition.
    BoundSql outside;
    if (keys.isEmpty()) {
        outside.add(column + QLatin1String(" is not null"));
    } else {
        outside.add(column + QLatin1String(" < ? or ") + column + QLatin1String(" > ?"), {keys.first(), keys.last()});
        for (qsizetype i = 1; i < keys.size(); ++i)
            if (keys.at(i) > keys.at(i - 1) + 1)
                outside.add(QLatin1String(" or (") + column + QLatin1String(" > ? and ") + column + QLatin1String(" < ?)"),
                            {keys.at(i - 1), keys.at(i)});
    }
    if (!existsBound(db, QStringLiteral("select first 1 1 from ADR where ") + outside.sql, outside.values))
        return 0;
    return execBound(db, QLatin1String("update ADR set ") + column + QLatin1String(" = 0 where ") + outside.sql, outside.values)
        .numRowsAffected();
}

} // namespace

bool TableExists(DbConnection& db, const QString& table)
{
    return existsBound(db, QStringLiteral("select * from rdb$relations where rdb$system_flag = 0 and rdb$relation_name = ?"),
                       {table.toUpper()});
}

bool ColumnExists(DbConnection& db, const QString& table, const QString& column)
{
    return existsBound(db, QStringLiteral("select * from rdb$relation_fields where rdb$relation_name = ? and rdb$field_name = ?"),
                       {table.toUpper(), column.toUpper()});
}

bool PrimaryKeyExists(DbConnection& db, const QString& table)
{
    return existsBound(db, QStringLiteral("select * from rdb$relation_constraints where rdb$relation_name = ? "
                                          "and rdb$constraint_type = 'PRIMARY KEY'"),
                       {table.toUpper()});
}

void DBerweitern(DbConnection& db, Prompter& prompter, UpgradeLog* log)
{
    const Layout layout(db);

    // 1. Salutations and titles that no longer exist, and the empty address.
    if (const int n = resetUnknownCodes(db, QLatin1String("annr"), QStringLiteral("select distinct annr from Anr where annr is not null order by 1")))
        note(log, QStringLiteral("ADR: %1 Anreden auf 0 gesetzt").arg(n));
    db.commitWork();
    if (const int n = resetUnknownCodes(db, QLatin1String("tinr"), QStringLiteral("select distinct tinr from Tit where tinr is not null order by 1")))
        note(log, QStringLiteral("ADR: %1 Titel auf 0 gesetzt").arg(n));
    db.commitWork();
    if (ReferenceSeeds::EmptyAddress(db))
        note(log, QStringLiteral("ADR: leere Adresse 0 angelegt"));

    // 2. Register search indices.
    createMissingIndices(db, layout, std::begin(kRegisterIndices), std::end(kRegisterIndices), log);
    db.commitWork();

    // 3. Judge offices of the register are register rows, whatever an earlier transfer made of them.
    // Asked through the index on the status ("stat <> 1" in a form it can use), and written
    // only when a row is not so already.
    const QString judgeCondition = QStringLiteral(" where (stat < 1 or stat > 1) and adnr + 0 < 1000000000 and amt + 0 >= 300 and amt + 0 < 400");
    if (db.exists(QStringLiteral("select first 1 1 from AMTSTR") + judgeCondition)) {
        try {
            QSqlQuery u = db.exec(QStringLiteral("update AMTSTR set stat = 1") + judgeCondition);
            if (u.numRowsAffected() > 0)
                note(log, QStringLiteral("AMTSTR: %1 Richterfunktionen auf Status 1").arg(u.numRowsAffected()));
        } catch (const DbError&) {
            prompter.message(Prompter::Kind::Error, QStringLiteral("Error"), QStringLiteral("Error updating table AMTSTR"));
        }
    }
    db.commitWork();

    // 4., 5. Trial rules the program keeps itself.
    const ReferenceSeeds::KnownLevels levels(db, ReferenceSeeds::GuardedLevels());
    if (ReferenceSeeds::Pokal(db, &levels))
        note(log, QStringLiteral("VPLAUS: Regeln \"Pokal\" angelegt"));
    if (const int n = ReferenceSeeds::BhSkAm(db, &levels))
        note(log, QStringLiteral("VPLAUS: %1 Regelgruppe(n) \"BH-SK\"/\"BH-AM\" angelegt").arg(n));

    // 6. Longer show names.
    const int width = layout.width(QStringLiteral("SCHAU"), QStringLiteral("VERANBEZ"));
    if (width >= 0 && width < 80) {
        db.exec(QStringLiteral("alter table schau alter column veranbez type varchar(80)"));
        db.commitWork();
        note(log, QStringLiteral("SCHAU.VERANBEZ auf 80 Zeichen verbreitert"));
    }

    // 7. Youth and junior events.
    if (ReferenceSeeds::VerArt(db))
        note(log, QStringLiteral("VERART: Arten 9 und 10 angelegt"));

    // 8. Expert-knowledge test. A table that exists without its primary key is one an earlier
    // run created and could not finish (the key, the flag and the sort row are committed
    // together after it): that run's remaining work is still owed. A complete table from
    // elsewhere is left as it is.
    const bool hadExpertTest = layout.table(QStringLiteral("SACHKUNDE"));
    if (!hadExpertTest) {
        db.exec(QStringLiteral("create table SACHKUNDE (SKID integer NOT NULL, PRSTUFE VARCHAR(10) DEFAULT 'SK-Theorie', "
                               "VERANID INTEGER , HFUEHRID INTEGER, HFUEHROG INTEGER, EINGDAT Date, MELDGEB NUMERIC(5, 2), "
                               "BEZ SMALLINT, ANWES VARCHAR(1), JUGENDL SMALLINT, BESTAND SMALLINT)"));
        db.commitWork(); // the engine wants the table committed before a constraint refers to it
        note(log, QStringLiteral("Tabelle SACHKUNDE angelegt"));
    }
    if (!hadExpertTest || !layout.primaryKey(QStringLiteral("SACHKUNDE"))) {
        db.exec(QStringLiteral("alter table SACHKUNDE add constraint PK_SACHKUNDE_1 primary key (SKID)"));
        if (!layout.column(QStringLiteral("VERANST"), QStringLiteral("PRSK"))) {
            db.exec(QStringLiteral("alter table VERANST add PRSK Smallint"));
            note(log, QStringLiteral("VERANST.PRSK angelegt"));
        }
        ReferenceSeeds::SkTheorieSort(db);
        db.commitWork();
        if (hadExpertTest)
            note(log, QStringLiteral("Tabelle SACHKUNDE vervollständigt"));
    } else if (ReferenceSeeds::SkTheorieLevel(db, &levels)) {
        // The table came with the file, the level did not: without its row the test cannot
        // be chosen anywhere.
        note(log, QStringLiteral("VPLAUS: Stufe \"SK-Theorie\" angelegt"));
    }

    // 9., 10. Show-class names: refilled at every start, unless they are just as the refill
    // would write them.
    if (!layout.table(QStringLiteral("KLASSENBEZ"))) {
        db.exec(QStringLiteral("create table KLASSENBEZ (KLASSE_ID INTEGER NOT NULL, VPLAUSTEXT VARCHAR(20) NOT NULL, "
                               "KLASSE VARCHAR(30), BEZ VARCHAR(60))"));
        note(log, QStringLiteral("Tabelle KLASSENBEZ angelegt"));
        db.commitWork();
        ReferenceSeeds::KlassenBez(db);
    } else if (!ReferenceSeeds::KlassenBezCurrent(db)) {
        db.exec(QStringLiteral("delete from KLASSENBEZ"));
        db.commitWork();
        ReferenceSeeds::KlassenBez(db);
    }

    // 11., 12. Rules of the companion-dog test and of the regional show classes.
    if (ReferenceSeeds::Rtp(db, &levels))
        note(log, QStringLiteral("VPLAUS: Regeln \"RTP\" angelegt"));
    if (const int n = ReferenceSeeds::MinAges(db))
        note(log, QStringLiteral("VPLAUS: %1 Mindestalter angelegt").arg(n));
    if (ReferenceSeeds::RegionalShowClasses(db, &levels))
        note(log, QStringLiteral("VPLAUS: Regeln der Landesgruppen-Schauklassen angelegt"));
    if (const int n = ReferenceSeeds::TrialRatingBands(db))
        note(log, QStringLiteral("VPLAUS: %1 Bewertungsregeln der Prüfungsstufen erneuert").arg(n));

    // 13., 14. Columns of newer trial data.
    if (!layout.column(QStringLiteral("MELDERG"), QStringLiteral("RH1ART"))) {
        db.exec(QStringLiteral("alter table melderg add RH1ART varchar(2)"));
        db.commitWork();
        note(log, QStringLiteral("MELDERG.RH1ART angelegt"));
    }
    if (!layout.column(QStringLiteral("VERANST"), QStringLiteral("VERSTECKP"))) {
        db.exec(QStringLiteral("alter table Veranst add VERSTECKP varchar(80)"));
        db.commitWork();
        note(log, QStringLiteral("VERANST.VERSTECKP angelegt"));
    }
    // On its own: a run stopped after adding the column left it empty (null) in the old rows.
    if (db.exists(QStringLiteral("select first 1 1 from Veranst where VERSTECKP is null"))) {
        db.exec(QStringLiteral("update Veranst set VERSTECKP = '' where VERSTECKP is null"));
        db.commitWork();
    }

    // 15. Association of the rescue-dog trials.
    if (ReferenceSeeds::Rsv(db))
        note(log, QStringLiteral("VERB: Verband \"RSV\" angelegt"));

    // 16., 17. Coat.
    if (!layout.column(QStringLiteral("HUND"), QStringLiteral("HAAR"))) {
        db.exec(QStringLiteral("alter table hund add HAAR varchar(10) DEFAULT '' NOT NULL"));
        db.commitWork();
        db.exec(QStringLiteral("update hund set HAAR = ''"));
        db.commitWork();
        note(log, QStringLiteral("HUND.HAAR angelegt"));
    }
    if (!layout.table(QStringLiteral("HAARART"))) {
        db.exec(QStringLiteral("create table HAARART (HAARID integer NOT NULL, HAARKZ VARCHAR(10),BEZ VARCHAR(40))"));
        db.commitWork();
        note(log, QStringLiteral("Tabelle HAARART angelegt"));
    }
    if (!layout.primaryKey(QStringLiteral("HAARART"))) {
        db.exec(QStringLiteral("alter table HAARART add constraint PK_HAARART_1 primary key (HAARID)"));
        db.commitWork();
    }

    // 18. Event indices.
    createMissingIndices(db, layout, std::begin(kEventIndices), std::end(kEventIndices), log);
    db.commitWork();

    // 19. Coat kinds: refilled at every start.
    ReferenceSeeds::HaarArt(db);

    // 20. A class row holds the class name as listed, and "L-NWK(9-12)-Hündinnen" has 21
    // characters: as wide as the names themselves (KLASSENBEZ.KLASSE, SCHAUMELD.KLASSE).
    const int classWidth = layout.width(QStringLiteral("SCHAUKLASSE"), QStringLiteral("VPLAUSTEXT"));
    if (classWidth >= 0 && classWidth < 30) {
        db.exec(QStringLiteral("alter table SCHAUKLASSE alter column VPLAUSTEXT type varchar(30)"));
        db.commitWork();
        note(log, QStringLiteral("SCHAUKLASSE.VPLAUSTEXT auf 30 Zeichen verbreitert"));
    }

    // 21. Which show registrations the portal import made: only those may a later file of the
    // portal withdraw. Rows of an older file count as the club's own.
    if (!layout.column(QStringLiteral("SCHAUMELD"), QStringLiteral("PORTAL"))) {
        db.exec(QStringLiteral("alter table SCHAUMELD add PORTAL smallint DEFAULT 0 NOT NULL"));
        db.commitWork();
        note(log, QStringLiteral("SCHAUMELD.PORTAL angelegt"));
    }

    // 22. New keys come from sequences, so that two PCs on one database never take the same;
    // each starts above the highest key in use.
    SyncKeySequences(db, log);
    db.commit();
}

void RebuildAbgleich(DbConnection& db, AbgleichCommit when)
{
    // Emptied, not dropped and made anew: a process killed while the engine commits the drop
    // of a table can leave the whole file unopenable. A start with nothing to upgrade thus
    // changes no metadata at all.
    // Made with its key in one statement: a crash in between cannot leave a table without it.
    // Whether the table is there, and with its key, in one question.
    QSqlQuery found = db.exec(QStringLiteral("select c.rdb$constraint_name from rdb$relations r left join rdb$relation_constraints c "
                                             "on c.rdb$relation_name = r.rdb$relation_name and c.rdb$constraint_type = 'PRIMARY KEY' "
                                             "where r.rdb$system_flag = 0 and r.rdb$relation_name = 'ABGLEICH'"));
    const bool existed = found.next();
    const bool keyed = !existed || !found.value(0).isNull();
    found.finish();
    if (existed) {
        db.exec(QStringLiteral("delete from ABGLEICH"));
    } else {
        db.exec(QStringLiteral("create table ABGLEICH (ID integer NOT NULL, TN VARCHAR(20), KEYNAME VARCHAR(20), KEYALT INTEGER , "
                               "KEYNEU INTEGER, STAT SMALLINT,FEHLER VARCHAR(20), constraint PK_ABGLEICH_1 primary key (ID))"));
    }
    // A key map of an earlier version, or one whose creation a crash cut short, gets its key.
    // The engine can refuse that for good on a file left so: the start goes on without the
    // key, which only guards against a duplicate the transfer never writes.
    if (when == AbgleichCommit::Now || !existed || !keyed)
        db.commit();
    if (!keyed) {
        try {
            db.exec(QStringLiteral("alter table ABGLEICH add constraint PK_ABGLEICH_1 primary key (ID)"));
            db.commit();
        } catch (const DbError&) {
            db.rollback();
        }
    }
}

void ReferenceRepair(DbConnection& db)
{
    const QStringList statements = {
        QStringLiteral("update hund set name = Replace(name, '=', '') where name like '%=%'"),
        QStringLiteral("update Hund set stat=6 where (stat > 6) or ((stat=5) and (lfnr >= 1000000000))"),
        QStringLiteral("update ADR set stat=6 where (stat > 6) or ((stat=5) and (adnr >= 1000000000))"),
        QStringLiteral("update SCHAUMELD m set HFUEHRID=0 where HFUEHRID > 0 and not exists (SELECT * FROM ADR a where m.HFUEHRID = a.adnr)"),
        QStringLiteral("update SCHAUMELD m set EIGENTID=0 where EIGENTID > 0 and not exists (SELECT * FROM ADR a where m.EIGENTID = a.adnr)"),
        QStringLiteral("update MELDERG m set HFUEHRID=0 where HFUEHRID > 0 and not exists (SELECT * FROM ADR a where m.HFUEHRID = a.adnr)"),
        QStringLiteral("update MELDERG m set EIGENTID=0 where EIGENTID > 0 and not exists (SELECT * FROM ADR a where m.EIGENTID = a.adnr)"),
        QStringLiteral("update HUND m set zadr=0 where zadr is null or (zadr > 0 and not exists (SELECT * FROM ADR a where m.zadr = a.adnr))"),
    };
    for (const QString& s : statements) {
        db.exec(s);
        db.commit();
    }
    if (TableExists(db, QStringLiteral("SACHKUNDE"))) {
        db.exec(QStringLiteral("update SACHKUNDE m set HFUEHRID=0 where HFUEHRID > 0 and not exists (SELECT * FROM ADR a where m.HFUEHRID = a.adnr)"));
        db.commit();
    }
}

QString DatabaseVersion(DbConnection& db)
{
    const QVariant v = db.scalar(QStringLiteral("select TEXT from VPLAUS where TYP = 'A' and KLASSE = 'VERSION'"));
    return v.isNull() ? QStringLiteral("0") : TrimRight(v.toString());
}

bool IsReducedDatabase(DbConnection& db)
{
    return db.exists(QStringLiteral("select * from VPLAUS where TYP = 'A' and KEYS = 'light'"));
}

bool ReadPruefStufenAktuell(DbConnection& db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM VPLAUS where TYP = 'A'"));
    bool setting = true;
    while (q.next()) {
        if (TrimRight(q.value(QStringLiteral("KLASSE")).toString()) != QLatin1String("PRST"))
            continue;
        bool ok = false;
        const int n = TrimRight(q.value(QStringLiteral("TEXT")).toString()).toInt(&ok);
        setting = (ok ? n : 1) == 1;
    }
    return setting;
}
