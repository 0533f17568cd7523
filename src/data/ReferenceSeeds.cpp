/*
 * Writes the reference rows the program keeps itself: trial rule rows in VPLAUS, an empty address,
 * two event kinds, an association, show-class names and coat kinds. Most groups are guarded and
 * write nothing when their level or row already exists. For VPLAUS levels the guard either asks
 * the database or consults a KnownLevels built once from GuardedLevels(). MinAges,
 * TrialRatingBands and the second path of RegionalShowClasses patch rows of older databases in
 * place. KlassenBezCurrent and HaarArt compare a table against exactly the rows that would be
 * written, and most functions commit their own writes.
 */
#include "data/ReferenceSeeds.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace ReferenceSeeds {

namespace {

// Turns a "dd.mm.yyyy" literal of a RuleRow into a date. A nullptr, or text that does not parse in
// that format, gives an invalid QDate, which is what rows without a VON or BIS bound pass on.
QDate dateOf(const char* text)
{
    return text ? QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy")) : QDate();
}

// True when VPLAUS has any row of the level. A KnownLevels is used only when it was built with
// this level among those asked; otherwise, or with none given, one existence query is sent.
bool klasseExists(DbConnection& db, const QString& klasse, const KnownLevels* known = nullptr)
{
    if (known)
        if (const std::optional<bool> has = known->has(klasse))
            return *has;
    return db.exists(QStringLiteral("select * from vplaus where klasse = ") + SqlText(klasse));
}

// A guarded group of trial rules: written only while no row of that level exists.
bool writeGroupOnce(DbConnection& db, const char* klasse, std::initializer_list<RuleRow> rows, const KnownLevels* known)
{
    // The guard is on the level alone: a level with even one row, of any key, gets none of the
    // group, so a group is never completed row by row.
    if (klasseExists(db, QString::fromUtf8(klasse), known))
        return false;
    for (const RuleRow& r : rows)
        InsertVPlaus(db, QString::fromLatin1(r.typ), QString::fromUtf8(klasse), QString::fromLatin1(r.keys),
                     QString::fromUtf8(r.text ? r.text : ""), dateOf(r.von), dateOf(r.bis));
    // One commit per group, so a stop before it leaves no row of the group and the next call's
    // guard writes the whole group again.
    db.commitWork();
    return true;
}

// Whether the select (ordered as expected) yields exactly the expected rows, compared as text.
bool holdsExactly(DbConnection& db, const QString& select, const QList<QStringList>& expected)
{
    // Rows are compared in the order the select returns them, column by column for as many columns
    // as the expected row has; a NULL never matches, not even an expected empty string.
    QSqlQuery q = db.exec(select);
    qsizetype row = 0;
    while (q.next()) {
        // A surplus row in the table fails at once, and too few rows fail at the final count. E.g.
        // with three expected rows, a fourth row found returns false here, and only two found
        // return false because row ends at 2.
        if (row >= expected.size())
            return false;
        const QStringList& want = expected.at(row++);
        for (int c = 0; c < want.size(); ++c)
            if (q.value(c).isNull() || q.value(c).toString() != want.at(c))
                return false;
    }
    return row == expected.size();
}

// The coat kinds HaarArt keeps in HAARART, listed in HAARID order, the order holdsExactly compares
// them in. Id 1 has empty texts, so a stored row 1 with NULLs counts as different.
const struct {
    int id;
    const char* kz;
    const char* bez;
} kHaarArtRows[] = {{1, "", ""},
                    {2, "st", "stockhaarig"},
                    {3, "lsth", "langstockhaarig"},
                    {4, "lh", "langhaarig"},
                    {5, "losth", "longstockhair"},
                    {6, "loh", "longhair"},
                    {7, "sth", "stockhair"}};

} // namespace

// Reads in one bound statement which of the levels have any VPLAUS row; names pass through
// TrimRight before they are stored.
KnownLevels::KnownLevels(DbConnection& db, const QStringList& levels) : m_asked(levels)
{
    QSqlQuery q = execBound(db, BoundSql().add(QStringLiteral("select distinct KLASSE from VPLAUS where KLASSE in ")).addList(levels));
    while (q.next())
        m_present.insert(TrimRight(q.value(0).toString()));
}

// Answers from the one read in the constructor, so a row written after it is not seen; a level
// outside the asked list gives nullopt and the caller falls back to its own query.
std::optional<bool> KnownLevels::has(const QString& level) const
{
    if (!m_asked.contains(level))
        return std::nullopt;
    return m_present.contains(level);
}

// The levels klasseExists checks in Pokal, BhSkAm, Rtp, SkTheorieLevel and RegionalShowClasses,
// for building the KnownLevels those functions share; a level left out here is asked separately.
QStringList GuardedLevels()
{
    return {QStringLiteral("Pokal"),  QStringLiteral("BH-SK"),      QStringLiteral("BH-AM"),      QStringLiteral("RTP"),
            QStringLiteral("L-GHKR"), QStringLiteral("L-NWR_9-12"), QStringLiteral("L-NWH_9-12"), QStringLiteral("SK-Theorie")};
}

void InsertVPlaus(DbConnection& db, const QString& typ, const QString& klasse, const QString& keys, const QString& text,
                  const QDate& von, const QDate& bis)
{
    // Named columns: the same row on every layout, whatever an older file appended.
    db.exec(QStringLiteral("insert into vplaus (TYP, KLASSE, KEYS, TEXT, VON, BIS) values(%1,%2,%3,%4,%5,%6)")
                .arg(SqlText(typ), SqlText(klasse), SqlText(keys), SqlText(text), SqlDate(von), SqlDate(bis)));
}

void InsertIntoVPlaus(DbConnection& db, const QString& klasse, const QString& keys, const QString& text, const QDate& von,
                      const QDate& bis)
{
    // The same as InsertVPlaus with TYP fixed to "P"; it does not commit either.
    InsertVPlaus(db, QStringLiteral("P"), klasse, keys, text, von, bis);
}

bool EmptyAddress(DbConnection& db)
{
    // The row with ADNR 0 is its own guard: once it exists, nothing is written and false is
    // returned.
    if (db.exists(QStringLiteral("select * from ADR where ADNR = 0")))
        return false;
    db.exec(QStringLiteral("insert into ADR(ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                           "values(0, 0, 0, '', '', '', '', '', '', '', '', '', 1)"));
    db.commitWork();
    return true;
}

bool Pokal(DbConnection& db, const KnownLevels* known)
{
    // Every row carries TYP "P" and no date bounds; true is returned only when the group was
    // written.
    return writeGroupOnce(db, "Pokal",
                          {{"P", "", "abk", "", nullptr, nullptr},
                           {"P", "", "efelder", "01111111111", nullptr, nullptr},
                           {"P", "", "handa", "EZ,UZ,DI,--,", nullptr, nullptr},
                           {"P", "", "handa", "V,SG,G,B,M,", nullptr, nullptr},
                           {"P", "", "handb", "EZ,UZ,DI,--,", nullptr, nullptr},
                           {"P", "", "handb", "V,SG,G,B,M,", nullptr, nullptr},
                           {"P", "", "handc", "EZ,UZ,DI,--,", nullptr, nullptr},
                           {"P", "", "handc", "V,SG,G,B,M,", nullptr, nullptr},
                           {"P", "", "handg", "EZ,UZ,DI,--,", nullptr, nullptr},
                           {"P", "", "handg", "V,SG,G,B,M,", nullptr, nullptr},
                           {"P", "", "ktpts", "a,vh,ng,-,", nullptr, nullptr},
                           {"P", "", "land", "", nullptr, nullptr},
                           {"P", "", "max", "a100", nullptr, nullptr},
                           {"P", "", "max", "b100", nullptr, nullptr},
                           {"P", "", "max", "c100", nullptr, nullptr},
                           {"P", "", "sort", "500", nullptr, nullptr},
                           {"P", "", "ubefs", "J,N,", nullptr, nullptr}}, known);
}

int BhSkAm(DbConnection& db, const KnownLevels* known)
{
    // Each level is guarded on its own, so a database holding one of them still gets the other;
    // each bool adds as 0 or 1, so the result runs from 0 to 2.
    int written = 0;
    // The two mina rows of BH-SK adjoin at the end of 2001: the first has only the BIS 31.12.2001,
    // the second only the VON 01.01.2002.
    written += writeGroupOnce(db, "BH-SK",
                              {{"P", "", "abk", "", nullptr, nullptr},
                               {"P", "", "abts", "3", nullptr, nullptr},
                               {"P", "", "ani", "", nullptr, nullptr},
                               {"P", "", "sort", "989a", nullptr, nullptr},
                               {"P", "", "best", "kJ", nullptr, nullptr},
                               {"P", "", "efelder", "01000000001", nullptr, nullptr},
                               {"P", "", "ktpts", "J,N,EZ,DI,", nullptr, nullptr},
                               {"P", "", "land", "", nullptr, nullptr},
                               {"P", "", "mina", "m12", nullptr, "31.12.2001"},
                               {"P", "", "mina", "m15", "01.01.2002", nullptr},
                               {"P", "", "ubefs", "J,N,", nullptr, nullptr}}, known);
    written += writeGroupOnce(db, "BH-AM",
                              {{"P", "", "abk", "", nullptr, nullptr},
                               {"P", "", "abts", "2", nullptr, nullptr},
                               {"P", "", "ani", "", nullptr, nullptr},
                               {"P", "", "sort", "989b", nullptr, nullptr},
                               {"P", "", "best", "kJ", nullptr, nullptr},
                               {"P", "", "efelder", "01000000001", nullptr, nullptr},
                               {"P", "", "ktpts", "J,N,EZ,DI,", nullptr, nullptr},
                               {"P", "", "land", "", nullptr, nullptr},
                               {"P", "", "mina", "m12", nullptr, nullptr},
                               {"P", "", "ubefs", "J,N,", nullptr, nullptr}}, known);
    return written;
}

bool Rtp(DbConnection& db, const KnownLevels* known)
{
    // Every row except abk and sort carries the VON 01.01.2004; none has a BIS.
    return writeGroupOnce(db, "RTP",
                          {{"P", "", "abk", "", nullptr, nullptr},
                           {"P", "", "sort", "987", nullptr, nullptr},
                           {"P", "", "bheip", "", "01.01.2004", nullptr},
                           {"P", "", "efelder", "00000000001", "01.01.2004", nullptr},
                           {"P", "", "ktpts", "J,N,EZ,DI,", "01.01.2004", nullptr},
                           {"P", "", "mina", "m15", "01.01.2004", nullptr},
                           {"P", "", "prot", "", "01.01.2004", nullptr},
                           {"P", "", "ubefs", "J,N,", "01.01.2004", nullptr}}, known);
}

void SkTheorieSort(DbConnection& db)
{
    // Delete, then insert, so repeated calls leave a single sort row for SK-Theorie whatever its
    // text was; neither statement is committed here.
    db.exec(QStringLiteral("delete from VPLAUS where klasse='SK-Theorie' and keys='sort'"));
    InsertIntoVPlaus(db, QStringLiteral("SK-Theorie"), QStringLiteral("sort"), QStringLiteral("400"));
}

bool SkTheorieLevel(DbConnection& db, const KnownLevels* known)
{
    // The same row SkTheorieSort writes, but guarded: an SK-Theorie level with any row, its sort
    // or another, is left alone.
    return writeGroupOnce(db, "SK-Theorie", {{"P", "", "sort", "400", nullptr, nullptr}}, known);
}

int MinAges(DbConnection& db)
{
    // IPO1 to IPO3 end with the BIS 31.12.2018, and IGP-V and IGP1 to IGP3 begin with the VON
    // 01.01.2019; BH has no bounds.
    static const RuleRow rows[] = {
        {"P", "BH", "mina", "m15", nullptr, nullptr},          {"P", "IPO1", "mina", "m18", nullptr, "31.12.2018"},
        {"P", "IPO2", "mina", "m19", nullptr, "31.12.2018"},   {"P", "IPO3", "mina", "m20", nullptr, "31.12.2018"},
        {"P", "IGP-V", "mina", "m15", "01.01.2019", nullptr}, {"P", "IGP1", "mina", "m18", "01.01.2019", nullptr},
        {"P", "IGP2", "mina", "m19", "01.01.2019", nullptr},  {"P", "IGP3", "mina", "m20", "01.01.2019", nullptr},
    };
    // The levels of the table present, each with whether it has a minimum age, in one question.
    QStringList names;
    for (const RuleRow& r : rows)
        names << QString::fromLatin1(r.klasse);
    BoundSql levels;
    // One row per level present: the max over its rows is 1 when any of them is a P mina row, else
    // 0. Levels with no row at all do not appear.
    levels.add(QStringLiteral("select KLASSE, max(iif(TYP = 'P' and KEYS = 'mina', 1, 0)) from VPLAUS where KLASSE in ")).addList(names);
    levels.add(QStringLiteral(" group by KLASSE"));
    QHash<QString, bool> hasMinimum;
    QSqlQuery q = execBound(db, levels);
    while (q.next())
        hasMinimum.insert(TrimRight(q.value(0).toString()), q.value(1).toInt() == 1);
    int written = 0;
    // A level missing from the result defaults to true and is skipped, so only levels that exist
    // without a minimum age get a row. E.g. IPO1 present without mina gets m18 with the BIS
    // 31.12.2018, while an absent IGP1 gets nothing.
    for (const RuleRow& r : rows) {
        const QString klasse = QString::fromLatin1(r.klasse);
        // A mina row alone would make a level exist; a level with its own minimum keeps it.
        if (hasMinimum.value(klasse, true))
            continue;
        InsertVPlaus(db, QString::fromLatin1(r.typ), klasse, QString::fromLatin1(r.keys), QString::fromLatin1(r.text), dateOf(r.von),
                     dateOf(r.bis));
        ++written;
    }
    // Commits even when nothing was written; the return counts the inserted rows, 0 to 8.
    db.commitWork();
    return written;
}

bool VerArt(DbConnection& db)
{
    // Any id above 8 counts as done, so a table that already has 9 or a later id gets neither row.
    if (db.exists(QStringLiteral("select * from VERART where VERARTID > 8")))
        return false;
    // Both in one commit: a start stopped between them would otherwise never get id 10.
    db.exec(QStringLiteral("insert into VERART (VERARTID, BEZ) values(9, 'Jugendveranstaltung')"));
    db.exec(QStringLiteral("insert into VERART (VERARTID, BEZ) values(10, 'Juniorenveranstaltung')"));
    db.commitWork();
    return true;
}

bool Rsv(DbConnection& db)
{
    // The association row with ABK 'RSV' is its own guard.
    if (db.exists(QStringLiteral("select * from VERB where ABK = 'RSV'")))
        return false;
    // The third column's name differs between deliveries; its position does not.
    db.exec(QStringLiteral("insert into VERB values('RSV', '',1)"));
    db.commitWork();
    return true;
}

// Expands the table of classes into rule rows. Each class's rows come out contiguous, which
// RegionalShowClasses relies on when it decides once per run of rows.
QList<RuleRow> regionalShowClassRows()
{
    // One regional show class: its TYP and level, the optional bed, koer and maxa texts (null
    // means no row), the g list, mina, the sex text, whether the two vbed rows apply, and its
    // sort.
    struct ShowClass {
        const char* klasse;
        const char* typ;
        const char* bed;
        QList<const char*> g;
        const char* koer;
        const char* mina;
        const char* maxa;
        const char* sex;
        bool vbed;
        const char* sort;
    };
    const QList<const char*> gGhk = {"001T4", "002T3", "003T2", "004T1", "005K", "006EZ",
                                     "007U",  "008A",  "009G",  "010SG", "011V", "012VA"};
    const QList<const char*> gJhk = {"001EZ", "002U", "003A", "004G", "005SG"};
    const QList<const char*> gNwk = {"001EZ", "002U", "004WV", "005VE", "006VV"};
    const QList<const char*> gVk = {"001EZ", "002U", "007P"};
    const QList<const char*> gHgh = {"001EZ", "002U", "003A", "004G", "005SG", "006V"};
    // R serves every class whose code ends in R, H every one ending in H; either is written as the
    // class's sex row.
    const char* R = "R;M";
    const char* H = "H;F";
    const QList<ShowClass> classes = {
        {"L-GHKR", "S", "s0201", gGhk, "m42", "m24", nullptr, R, true, "411"},
        {"L-GHKH", "S", "s0201", gGhk, "m42", "m24", nullptr, H, true, "412"},
        {"L-JHKR", "S", nullptr, gJhk, nullptr, "m18", "m23", R, false, "413"},
        {"L-JHKH", "S", nullptr, gJhk, nullptr, "m18", "m23", H, false, "414"},
        {"L-JKR", "S", nullptr, gJhk, nullptr, "m12", "m17", R, false, "415"},
        {"L-JKH", "S", nullptr, gJhk, nullptr, "m12", "m17", H, false, "416"},
        {"L-NWR_9-12", "S", nullptr, gNwk, nullptr, "m9", "m11", R, false, "417"},
        {"L-NWH_9-12", "S", nullptr, gNwk, nullptr, "m9", "m11", H, false, "418"},
        {"L-VKR", "S", nullptr, gVk, nullptr, "m72", nullptr, R, false, "419"},
        {"L-VKH", "S", nullptr, gVk, nullptr, "m72", nullptr, H, false, "420"},
        {"L-HGH-GHKR", "S", "s0400", gHgh, "m42", "m24", nullptr, R, true, "611"},
        {"L-HGH-GHKH", "S", "s0400", gHgh, "m42", "m24", nullptr, H, true, "612"},
        {"L-HGH-JHKR", "S", "s0400", gJhk, nullptr, "m18", "m23", R, false, "613"},
        {"L-HGH-JHKH", "S", "s0400", gJhk, nullptr, "m18", "m23", H, false, "614"},
        {"L-HGH-JKR", "S", "s0400", gJhk, nullptr, "m12", "m17", R, false, "615"},
        {"L-HGH-JKH", "S", "s0400", gJhk, nullptr, "m12", "m17", H, false, "616"},
        {"L-V-GHKR", "V", "s0201", gHgh, nullptr, "m15", nullptr, R, true, "514"},
        {"L-V-GHKH", "V", "s0201", gHgh, nullptr, "m15", nullptr, H, true, "504"},
        {"L-V-JKH", "V", nullptr, gJhk, nullptr, "m9", "m18", H, false, "501"},
        {"L-V-JKR", "V", nullptr, gJhk, nullptr, "m9", "m18", R, false, "511"},
        {"L-V-VKH", "V", nullptr, gVk, nullptr, "m96", nullptr, H, false, "506"},
        {"L-V-VKR", "V", nullptr, gVk, nullptr, "m96", nullptr, R, false, "516"},
        {"L-V-ZWKH", "V", nullptr, gJhk, nullptr, "m15", "m24", H, true, "502"},
        {"L-V-ZWKR", "V", nullptr, gJhk, nullptr, "m15", "m24", R, true, "512"},
        {"L-V-BABYH", "V", nullptr, gNwk, nullptr, "m6", "m9", H, false, "500"},
        {"L-V-BABYR", "V", nullptr, gNwk, nullptr, "m6", "m9", R, false, "510"},
        {"L-AKH", "S", nullptr, gHgh, nullptr, "m24", nullptr, H, false, "618"},
        {"L-AKR", "S", nullptr, gHgh, nullptr, "m24", nullptr, R, false, "617"},
        {"L-NWR_6-9", "S", nullptr, gNwk, nullptr, "m6", "m8", R, false, "421"},
        {"L-NWH_6-9", "S", nullptr, gNwk, nullptr, "m6", "m8", H, false, "422"},
        {"L-V-OFFH", "V", nullptr, gHgh, nullptr, "m15", nullptr, H, true, "503"},
        {"L-V-OFFR", "V", nullptr, gHgh, nullptr, "m15", nullptr, R, true, "513"},
        {"L-V-CHAMH", "V", nullptr, gHgh, nullptr, "m15", nullptr, H, true, "505"},
        {"L-V-CHAMR", "V", nullptr, gHgh, nullptr, "m15", nullptr, R, true, "515"},
    };
    QList<RuleRow> rows;
    for (const ShowClass& c : classes) {
        // Every row gets the class's TYP and level and no BIS; only the first vbed row has a VON.
        auto add = [&](const char* keys, const char* text, const char* von = nullptr) {
            rows.append({c.typ, c.klasse, keys, text, von, nullptr});
        };
        // Row order per class: bed, each g, koer, mina, maxa, sex, vbed ED and HD, sort. E.g.
        // L-VKR gives three g rows, mina m72, sex "R;M" and sort 419, six rows in all.
        if (c.bed)
            add("bed", c.bed);
        for (const char* g : c.g)
            add("g", g);
        if (c.koer)
            add("koer", c.koer);
        add("mina", c.mina);
        if (c.maxa)
            add("maxa", c.maxa);
        add("sex", c.sex);
        if (c.vbed) {
            // ED applies from 01.01.2008 on, HD has no bound.
            add("vbed", "ED", "01.01.2008");
            add("vbed", "HD");
        }
        add("sort", c.sort);
    }
    return rows;
}

// Returns true only for the first write of the whole table; the repair path below returns false
// even when it inserts rows.
bool RegionalShowClasses(DbConnection& db, const KnownLevels* known)
{
    const auto insert = [&db](const RuleRow& r) {
        InsertVPlaus(db, QString::fromLatin1(r.typ), QString::fromLatin1(r.klasse), QString::fromLatin1(r.keys),
                     QString::fromLatin1(r.text), dateOf(r.von), dateOf(r.bis));
    };
    // L-GHKR, the first class of the table, stands for the whole set: without it, every row is
    // written under one commit.
    if (!klasseExists(db, QStringLiteral("L-GHKR"), known)) {
        for (const RuleRow& r : regionalShowClassRows())
            insert(r);
        db.commitWork();
        return true;
    }
    // Earlier seeds keyed the regional junior classes apart from their class names and lacked
    // some classes altogether: those classes found no age bounds and the suggestions offered
    // codes that are no class. Databases seeded so get the keys of the names and the rows missing.
    for (const auto& [old, code] : {std::pair{"L-NWKR", "L-NWR_9-12"}, std::pair{"L-NWKH", "L-NWH_9-12"}}) {
        // An old key is renamed only while the new one is absent, so a second run leaves the rows
        // as they are. If no row carries the old key either, the update changes nothing and the
        // class is filled in below as missing.
        if (klasseExists(db, QString::fromLatin1(code), known))
            continue;
        QSqlQuery q = db.prepare(QStringLiteral("update VPLAUS set KLASSE = ? where KLASSE = ?"));
        db.execPrepared(q, {QString::fromLatin1(code), QString::fromLatin1(old)});
    }
    // The levels present, read once rather than asked for each of the classes.
    QSet<QString> present;
    // Every class of the table is named "L-…": only those are read, through the index.
    QSqlQuery q = db.exec(QStringLiteral("select distinct klasse from VPLAUS where klasse starting with 'L-'"));
    while (q.next())
        present.insert(TrimRight(q.value(0).toString()));
    QString checked;
    bool missing = false;
    // Missing is decided once per run of a class's rows, which works only because
    // regionalShowClassRows keeps each class together. A class present with only some of its rows
    // is left unchanged.
    for (const RuleRow& r : regionalShowClassRows()) {
        const QString klasse = QString::fromLatin1(r.klasse);
        if (klasse != checked) {
            checked = klasse;
            missing = !present.contains(klasse);
        }
        if (missing)
            insert(r);
    }
    db.commitWork();
    return false;
}

// Builds the show-class names. vplausText is the code, ids count from 1 in array order, and klasse
// and bez are made from the prefix, the abbreviation and the last letter.
QList<KlassenBezRow> klassenBezRows()
{
    static const char* const codes[] = {
        "HGH-GHKH", "HGH-GHKR", "HGH-JHKH", "HGH-JHKR", "HGH-JKH", "HGH-JKR", "AKH", "AKR", "GHKH", "GHKR",
        "JHKH", "JHKR", "JKH", "JKR", "NWH_9-12", "NWR_9-12", "VKH", "VKR", "V-BABYH", "V-BABYR", "V-CHAMH",
        "V-CHAMR", "V-GHKH", "V-GHKR", "V-JKH", "V-JKR", "V-OFFH", "V-OFFR", "V-VKH", "V-VKR", "V-ZWKH", "V-ZWKR",
        "L-HGH-GHKH", "L-HGH-GHKR", "L-HGH-JHKH", "L-HGH-JHKR", "L-HGH-JKH", "L-HGH-JKR", "L-AKH", "L-AKR",
        "L-GHKH", "L-GHKR", "L-JHKH", "L-JHKR", "L-JKH", "L-JKR", "L-NWH_9-12", "L-NWR_9-12", "L-VKH", "L-VKR",
        "L-V-BABYH", "L-V-BABYR", "L-V-CHAMH", "L-V-CHAMR", "L-V-GHKH", "L-V-GHKR", "L-V-JKH", "L-V-JKR",
        "L-V-OFFH", "L-V-OFFR", "L-V-VKH", "L-V-VKR", "L-V-ZWKH", "L-V-ZWKR", "NWH_6-9", "NWR_6-9", "L-NWH_6-9",
        "L-NWR_6-9"};
    // Longest prefixes first, so that "L-V-" is not taken for "L-".
    static const struct {
        const char* code;
        const char* bez;
    } prefixes[] = {{"L-HGH-", "L-HGH-"}, {"L-V-", "L-"}, {"HGH-", "HGH-"}, {"V-", ""}, {"L-", "L-"}, {"", ""}};
    static const struct {
        const char* abk;
        const char* name;
    } names[] = {{"AK", "Altersklasse"},  {"GHK", "Gebrauchshundklasse"}, {"JHK", "Junghundklasse"},
                 {"JK", "Jugendklasse"},  {"VK", "Veteranenklasse"},      {"BABY", "Jüngstenklasse"},
                 {"CHAM", "Championklasse"}, {"OFF", "Offene Klasse"},     {"ZWK", "Zwischenklasse"}};

    QList<KlassenBezRow> rows;
    int id = 0;
    for (const char* c : codes) {
        const QString code = QString::fromLatin1(c);
        QString rest = code, prefix, bezPrefix;
        // The first matching prefix wins, and the empty one catches codes with none. E.g.
        // "L-V-JKH" matches "L-V-", giving prefix "L-V-", bezPrefix "L-" and rest "JKH".
        for (const auto& p : prefixes) {
            if (code.startsWith(QLatin1String(p.code))) {
                prefix = QString::fromLatin1(p.code);
                bezPrefix = QString::fromLatin1(p.bez);
                rest = code.mid(prefix.size());
                break;
            }
        }
        // The braces put the code into vplausText and leave klasse and bez empty until the branch
        // below fills them.
        KlassenBezRow row{++id, code, {}, {}};
        if (rest.startsWith(QLatin1String("NW"))) {
            // "NWH_9-12": sex after NW, month range after the underscore.
            const QString sex = rest.at(2) == QLatin1Char('H') ? QStringLiteral("Hündinnen") : QStringLiteral("Rüden");
            // From the fifth character on: for "NWR_9-12" the range is "9-12", so L-NWR_9-12
            // becomes klasse "L-NWK(9-12)-Rüden" and bez "L-Nachwuchsklasse Rüden (9-12 Monate)".
            const QString range = rest.mid(4);
            row.klasse = prefix + QStringLiteral("NWK(%1)-").arg(range) + sex;
            row.bez = bezPrefix + QStringLiteral("Nachwuchsklasse %1 (%2 Monate)").arg(sex, range);
        } else {
            // The last letter is the sex, and any letter but H counts as Rüden. "JKH" gives "JK",
            // Hündinnen and Jugendklasse, so "L-V-JKH" becomes klasse "L-V-JK-Hündinnen" and bez
            // "L-Jugendklasse Hündinnen". An abbreviation not in names leaves longName empty.
            const QString abk = rest.left(rest.size() - 1);
            const QString sex = rest.endsWith(QLatin1Char('H')) ? QStringLiteral("Hündinnen") : QStringLiteral("Rüden");
            QString longName;
            for (const auto& n : names)
                if (abk == QLatin1String(n.abk))
                    longName = QString::fromUtf8(n.name);
            row.klasse = prefix + abk + QLatin1Char('-') + sex;
            row.bez = bezPrefix + longName + QLatin1Char(' ') + sex;
        }
        rows.append(row);
    }
    return rows;
}

void KlassenBez(DbConnection& db)
{
    // Writes only into an empty table; a table holding any row is left as it is.
    if (db.exists(QStringLiteral("select * from KLASSENBEZ")))
        return;
    for (const KlassenBezRow& r : klassenBezRows())
        db.exec(QStringLiteral("insert into KLASSENBEZ(KLASSE_ID, VPLAUSTEXT, KLASSE, BEZ) values(%1, %2, %3, %4)")
                    .arg(SqlText(QString::number(r.id)), SqlText(r.vplausText), SqlText(r.klasse), SqlText(r.bez)));
    db.commitWork();
}

bool KlassenBezCurrent(DbConnection& db)
{
    QList<QStringList> expected;
    for (const KlassenBezRow& r : klassenBezRows())
        expected.append({QString::number(r.id), r.vplausText, r.klasse, r.bez});
    // Expected rows come from klassenBezRows and are compared in KLASSE_ID order, so both the
    // texts and the numbering must match.
    return holdsExactly(db, QStringLiteral("select KLASSE_ID, VPLAUSTEXT, KLASSE, BEZ from KLASSENBEZ order by KLASSE_ID"), expected);
}

void HaarArt(DbConnection& db)
{
    // Rows just as they would be written again are left as they are: a start writes nothing.
    QList<QStringList> expected;
    for (const auto& r : kHaarArtRows)
        expected.append({QString::number(r.id), QString::fromLatin1(r.kz), QString::fromLatin1(r.bez)});
    if (holdsExactly(db, QStringLiteral("select HAARID, HAARKZ, BEZ from HAARART order by HAARID"), expected))
        return;
    // Otherwise every row is deleted and committed, then the seven rows are written with a commit
    // after each.
    if (db.exists(QStringLiteral("select * from HAARART"))) {
        db.exec(QStringLiteral("delete from  HAARART"));
        db.commitWork();
    }
    for (const auto& r : kHaarArtRows) {
        // The id goes in as a plain number, the two texts through SqlText.
        db.exec(QStringLiteral("insert into HAARART (HAARID, HAARKZ, BEZ) values(%1, %2,%3)")
                    .arg(r.id)
                    .arg(SqlText(QString::fromLatin1(r.kz)), SqlText(QString::fromLatin1(r.bez))));
        db.commitWork();
    }
}

// Splits the lowest rating band of the listed levels and changes one BH row. The result is the
// number of split bands plus the BH rows the update changed.
int TrialRatingBands(DbConnection& db)
{
    // The IPO and IGP regulations rate 0-35 points of a section of 100 and 0-109 of a total of
    // 300 "U" (ungenügend). Earlier deliveries folded that band into "M"; their lowest band
    // ("000M" below the usual scale) is split where the scale is exactly ours.
    static const QStringList levels = {"IPO1", "IPO2", "IPO3", "IPO V", "IGP1", "IGP2", "IGP3", "IGP-V", "IGP-ZTP", "IFH1", "IFH2", "IFH-V"};
    BoundSql bands;
    // For each '000M' row with key a, b, c or g, the subquery looks for a '096V' or '286V' row
    // with the same level, key and bounds. "is not distinct from" treats NULL bounds as equal, and
    // max picks '286V' when both exist.
    bands.add(QStringLiteral("select KLASSE, KEYS, VON, BIS, (select max(trim(v.TEXT)) from VPLAUS v where v.TYP = 'P' and v.KLASSE = r.KLASSE"
                             " and v.KEYS = r.KEYS and v.VON is not distinct from r.VON and v.BIS is not distinct from r.BIS"
                             " and trim(v.TEXT) in ('096V', '286V'))"
                             " from VPLAUS r where r.TYP = 'P' and r.KEYS in ('a', 'b', 'c', 'g') and trim(r.TEXT) = '000M' and r.KLASSE in "))
        .addList(levels);
    struct Band {
        QString klasse, keys;
        QVariant von, bis;
        QString mBound;
    };
    QList<Band> split;
    QSqlQuery q = execBound(db, bands);
    while (q.next()) {
        const QString top = q.value(4).toString();
        if (top.isEmpty())
            continue; // another scale: not ours to split
        // '286V' as the top gives the new bound '110M'; '096V' gives '036M'.
        split.append({TrimRight(q.value(0).toString()), TrimRight(q.value(1).toString()), q.value(2), q.value(3),
                      top == QLatin1String("286V") ? QStringLiteral("110M") : QStringLiteral("036M")});
    }
    for (const Band& b : split) {
        const QString same = QStringLiteral(" where TYP = 'P' and KLASSE = ? and KEYS = ? and VON is not distinct from ? and BIS is not distinct from ?");
        // The update moves '000M' to the new bound and the insert adds '000U' for the same key and
        // bounds. Once moved, no '000M' row is left there, so the next call finds nothing to
        // split.
        execBound(db, QStringLiteral("update VPLAUS set TEXT = ?") + same + QStringLiteral(" and trim(TEXT) = '000M'"),
                  {b.mBound, b.klasse, b.keys, b.von, b.bis});
        execBound(db, QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT, VON, BIS) values ('P', ?, ?, '000U', ?, ?)"),
                  {b.klasse, b.keys, b.von, b.bis});
    }
    // The companion-dog test with traffic part has no TSB assessment.
    QSqlQuery bh = db.exec(QStringLiteral("update VPLAUS set TEXT = '01100000000' where TYP = 'P' and KLASSE = 'BH' and KEYS = 'efelder'"
                                          " and trim(TEXT) = '01100000001'"));
    // Commits only when something changed, so a database already split gets no commit.
    const int changed = int(split.size()) + bh.numRowsAffected();
    if (changed > 0)
        db.commitWork();
    return changed;
}

} // namespace ReferenceSeeds
