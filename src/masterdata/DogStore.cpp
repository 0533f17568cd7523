/*
 * Builds the search statements for dogs joined with their breeder's address, loads one dog with
 * its parents and breeder, saves a new or edited dog, and deletes a dog. SaveHund first checks the
 * entry and asks the Prompter about doubtful cases, then writes parent dogs, breeder address,
 * member number and the dog itself inside one TransactionGuard. A status of 2 or 6 counts as own:
 * new records get 2, and an edit turns 2 into 6 and, under conditions, 1 into 5. KeepUntouched
 * sits between LoadDog and SaveHund so that fields the user left alone keep their stored text.
 */
#include "masterdata/DogStore.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/Clock.h"
#include "platform/DateInput.h"
#include "platform/Prompter.h"

#include <QSqlQuery>
#include <tuple>

namespace DogStore {

namespace {


// Trims first, then removes every "*", so " 12*3 " becomes "123".
QString plain(const QString& typed)
{
    return typed.trimmed().remove(QLatin1Char('*'));
}

// A studbook number also matches with the prefixes a stored number may carry.
void studbookCondition(BoundSql& sql, const QString& typed)
{
    // For "123" the four alternatives match h.zbnr against "123%", "SZ 123%", "SZ-R 123%" and
    // "SZ-L 123%", joined by "or"; only the first prefix, the empty one, gets no "or" in front.
    const QString v = plain(typed) + QLatin1Char('%');
    sql.add(QStringLiteral(" ("));
    for (const char* prefix : {"", "SZ ", "SZ-R ", "SZ-L "}) {
        if (*prefix)
            sql.add(QStringLiteral(" or "));
        sql.add(LikeCondition(QStringLiteral("h.zbnr"), QLatin1String(prefix) + v));
    }
    // Each condition ends in " and" so the next one can follow; cutTrailing removes the last one.
    sql.add(QStringLiteral(") and"));
}

void prefixCondition(BoundSql& sql, const QString& column, const QString& typed)
{
    sql.add(QStringLiteral(" ")).add(LikeCondition(column, plain(typed) + QLatin1Char('%'))).add(QStringLiteral(" and"));
}

bool hasDate(const QString& wtag)
{
    // A date field holding only "0" counts as empty.
    return !wtag.trimmed().isEmpty() && wtag.trimmed() != QLatin1String("0");
}

void dateCondition(BoundSql& sql, const QString& typed)
{
    // A text the date reading refuses finds nothing (the windows refuse it before searching).
    const DateInput d = ParseDateInput(plain(typed), Clock::today());
    // A date that parses adds an equality test on h.wudt; any other text adds "1 = 0", so the
    // search returns no rows.
    if (d.ok && d.date.isValid())
        sql.add(QStringLiteral(" (h.wudt = ?) and"), {d.date});
    else
        sql.add(QStringLiteral(" (1 = 0) and"));
}

// Removes one trailing "where" or "and": "... where (h.zadr = a.adnr) and" loses its "and", and a
// statement with no condition loses its "where".
BoundSql cutTrailing(BoundSql s)
{
    QString& sql = s.sql;
    sql = sql.trimmed();
    if (sql.endsWith(QLatin1String("where")))
        sql.chop(5);
    else if (sql.endsWith(QLatin1String("and")))
        sql.chop(3);
    sql = sql.trimmed();
    return s;
}

void attention(Prompter& p, const QString& text, const QString& caption = QStringLiteral("Achtung !"))
{
    p.message(Prompter::Kind::Warning, caption, text);
}

} // namespace

// Only "R" and "M" are male; empty or any other text is not, so LoadDog then marks the dog as
// female.
bool IsMale(const QString& sex)
{
    const QString s = sex.trimmed();
    return s == QLatin1String("R") || s == QLatin1String("M");
}

bool IsOwn(int stat)
{
    return stat == 2 || stat == 6;
}

// With bLeer the statement keeps its columns but returns no rows. Otherwise every given criterion
// is ANDed after the join, and filter 1 keeps only own dogs (status 2 or 6).
BoundSql SearchHundStatement(bool bLeer, const QString& name, const QString& zuechter, const QString& sznr, const QString& tato,
                            const QString& chip, const QString& wtag, int filter)
{
    BoundSql sql;
    sql.sql = QStringLiteral("select h.lfnr, h.name, h.zbnr, h.tato, h.sex, h.abkz, h.haar, h.zadr, h.papa, h.mama, h.wudt,h.koer,h.rass,h.chip,h.stat,"
                                 " a.adnr, a.nnam \"Zuechter\", a.nnam,a.vnam, a.inst, a.plz,a.ort,a.str, a.hnr, a.lkz, a.stat \"zuechterStat\""
                                 " from HUND h, ADR a where ");
    if (bLeer)
        return sql.add(QStringLiteral(" 1 = 2 "));
    sql.add(QStringLiteral(" (h.zadr = a.adnr) and"));
    const QString n = LikePattern(name);
    const QString z = LikePattern(zuechter);
    if (!n.isEmpty())
        sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("h.name"), n)).add(QStringLiteral(" and"));
    if (!z.isEmpty())
        sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("a.nnam"), z)).add(QStringLiteral(" and"));
    if (!sznr.trimmed().isEmpty())
        studbookCondition(sql, sznr);
    if (!tato.trimmed().isEmpty())
        prefixCondition(sql, QStringLiteral("h.tato"), tato);
    if (!chip.trimmed().isEmpty())
        prefixCondition(sql, QStringLiteral("h.chip"), chip);
    if (hasDate(wtag))
        dateCondition(sql, wtag);
    if (filter == 1)
        sql.add(QStringLiteral(" ((h.stat = 2) or (h.stat = 6)) and"));
    sql = cutTrailing(sql);
    // The result is sorted by breeder (nnam, vnam, adnr) only when a breeder was typed and no dog
    // name was; in every other case it is sorted by name.
    if (!n.isEmpty())
        return sql.add(QStringLiteral(" order by name"));
    if (!z.isEmpty())
        return sql.add(QStringLiteral(" order by nnam, vnam, adnr"));
    return sql.add(QStringLiteral(" order by name"));
}

// Only one identifying criterion is used, in this order: tattoo, chip, studbook number; otherwise
// the name, where an empty name becomes "%" and matches every dog, and only in that branch the
// whelping date is added.
BoundSql SearchDogStatement(const QString& name, const QString& sznr, const QString& tato, const QString& chip, const QString& wtag,
                           const QString& sex)
{
    BoundSql sql;
    sql.sql = QStringLiteral("select h.lfnr, h.name, h.zbnr, h.papa, h.mama, h.tato, h.zadr, h.sex, h.abkz, h.stat, h.chip, h.wudt, h.koer,"
                                 " h.rass, h.haar, a.adnr, a.nnam \"Zuechter\", a.nnam,a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz,a.ort"
                                 " from HUND h, ADR a where ");
    if (!tato.trimmed().isEmpty()) {
        prefixCondition(sql, QStringLiteral("h.tato"), tato);
    } else if (!chip.trimmed().isEmpty()) {
        prefixCondition(sql, QStringLiteral("h.chip"), chip);
    } else if (!sznr.trimmed().isEmpty()) {
        studbookCondition(sql, sznr);
    } else {
        const QString p = LikePattern(name);
        sql.add(QStringLiteral(" ")).add(LikeCondition(QStringLiteral("h.name"), p.isEmpty() ? QStringLiteral("%") : p)).add(QStringLiteral(" and"));
        if (hasDate(wtag))
            dateCondition(sql, wtag);
    }
    // "R" also admits "M" and "H" also admits "F"; any other sex value adds no filter. The join
    // ends the statement, so no trailing "and" needs cutting.
    if (sex == QLatin1String("R"))
        sql.add(QStringLiteral(" ((sex = 'R') or (sex = 'M')) and "));
    else if (sex == QLatin1String("H"))
        sql.add(QStringLiteral(" ((sex = 'H') or (sex = 'F')) and "));
    return sql.add(QStringLiteral(" (h.zadr = a.adnr)"));
}

bool CheckSearchDate(const QString& wtag)
{
    // An empty or "0" date always passes; any other text must pass CheckDateInput with today as
    // the reference day.
    return !hasDate(wtag) || CheckDateInput(plain(wtag), Clock::today());
}

QString NothingFoundText(const QString& sex)
{
    if (sex == QLatin1String("R"))
        return QStringLiteral("Keinen Rüden mit diesen Daten gefunden ");
    if (sex == QLatin1String("H"))
        return QStringLiteral("Keine Hündin mit diesen Daten gefunden ");
    return QStringLiteral("Kein Hund mit diesen Daten gefunden ");
}

// Fills out only when the row exists and leaves out.fromList untouched, so the caller decides what
// a missing parent means.
bool SearchParent(DbConnection& db, int id, Parent& out)
{
    QSqlQuery q = execBound(db, QStringLiteral("select lfnr, name, zbnr, abkz, tato, rass, stat from HUND  where lfnr = ?"), {id});
    if (!q.next())
        return false;
    out.id = id;
    out.name = TrimmedText(q.value(1));
    out.zbnr = TrimmedText(q.value(2));
    out.akz = TrimmedText(q.value(3));
    out.rasse = TrimmedText(q.value(5));
    out.stat = q.value(6).toInt();
    return true;
}

Dog LoadDog(DbConnection& db, int id)
{
    // A dog that is not found comes back with NoSire and NoDam as parent ids and no other field
    // read.
    Dog d;
    d.vater.id = NoSire;
    d.mutter.id = NoDam;
    QSqlQuery q = execBound(db, QStringLiteral("select h.lfnr, h.name, h.zbnr \"SZ-Nr\", h.chip, h.koer, h.rass, h.tato, h.sex, h.abkz, h.haar, h.wudt \"WTag\","
                                         " h.papa, h.mama, h.zadr, h.stat, a.stat \"zuechterStat\", a.nnam, a.vnam, a.str, a.hnr, a.lkz, a.plz, a.ort, a.adnr"
                                         " from HUND h left join ADR a on h.zadr = a.adnr where h.lfnr = ?"),
                            {id});
    if (!q.next())
        return d;
    d.lfnr = id;
    d.name = TrimmedText(q.value(1));
    d.zbnr = TrimmedText(q.value(2));
    d.chip = TrimmedText(q.value(3));
    d.koer = TrimmedText(q.value(4));
    d.rasse = TrimmedText(q.value(5));
    d.tato = TrimmedText(q.value(6));
    d.female = !IsMale(TrimmedText(q.value(7)));
    d.akz = TrimmedText(q.value(8));
    d.haar = TrimmedText(q.value(9));
    d.wurftag = q.value(10).toDate();
    d.stat = q.value(14).toInt();
    const int papa = q.value(11).toInt();
    const int mama = q.value(12).toInt();
    const int zadr = q.value(13).toInt();
    // A parent id with no HUND row is replaced by an empty Parent carrying the sentinel, and
    // fromList is true only for a parent that was actually found.
    if (!SearchParent(db, papa, d.vater)) {
        d.vater = Parent();
        d.vater.id = NoSire;
    }
    d.vater.fromList = d.vater.id != NoSire;
    if (!SearchParent(db, mama, d.mutter)) {
        d.mutter = Parent();
        d.mutter.id = NoDam;
    }
    d.mutter.fromList = d.mutter.id != NoDam;
    // The left join yields a row even without an address; the breeder is filled only when zadr is
    // non-zero and the address row exists (a.adnr not null).
    if (zadr != 0 && !q.value(23).isNull()) {
        Breeder& b = d.zuechter;
        b.adnr = zadr;
        b.stat = q.value(15).toInt();
        b.nachname = TrimmedText(q.value(16));
        b.vorname = TrimmedText(q.value(17));
        b.strasse = TrimmedText(q.value(18));
        b.hnr = TrimmedText(q.value(19));
        b.land = TrimmedText(q.value(20));
        b.plz = TrimmedText(q.value(21));
        b.ort = TrimmedText(q.value(22));
        b.mitgliedsNr = GetMitgliedsNr(db, zadr);
        b.fromList = true;
    }
    return d;
}

namespace {

// Creates a minimal dog row for a parent typed by hand: own status 2, no parents, no breeder, no
// date. It returns the new id.
int createParent(DbConnection& db, const Parent& p, bool sire)
{
    const int id = AllocateId(db, TdbForm::IdHund);
    execBound(db,
              QStringLiteral("insert into HUND(LFNR,ZBNR,NAME,SEX,TATO,CHIP,RASS,KOER,ABKZ,WUDT,PAPA,MAMA,ZADR,HAAR,STAT) "
                             "values (?,?,?,?,'','',?,'',?,NULL,?,?,0,'',2)"),
              {id, p.zbnr.trimmed(), p.name.trimmed(), sire ? QStringLiteral("R") : QStringLiteral("H"), p.rasse.trimmed(), p.akz.trimmed(),
               NoSire, NoDam});
    return id;
}

void updateParent(DbConnection& db, const Parent& p, bool sire)
{
    // An updated parent always gets status 6, whatever its status was.
    execBound(db, QStringLiteral("update HUND  set name = ? ,ZBNR = ? ,SEX = ? ,RASS = ? ,ABKZ = ? ,stat = 6 where lfnr = ?"),
              {p.name.trimmed(), p.zbnr.trimmed(), sire ? QStringLiteral("R") : QStringLiteral("H"), p.rasse.trimmed(), p.akz.trimmed(), p.id});
}

// Updates the member number when an MTG row exists for the address; otherwise Save_Mitglied
// creates one.
void storeMemberNumber(DbConnection& db, int adnr, const QString& mtnr)
{
    if (existsBound(db, QStringLiteral("select adnr from MTG where adnr = ?"), {adnr}))
        execBound(db, QStringLiteral("update MTG set MTNR = ? where adnr = ?"), {mtnr.trimmed(), adnr});
    else
        Save_Mitglied(db, adnr, QDate(), mtnr, QString(), QString(), QString());
}

int createBreeder(DbConnection& db, const Breeder& b)
{
    const int id = AllocateId(db, TdbForm::IdAdresse);
    // The country field may hold a pick-list entry "code;description;", so only the code before
    // the first ";" is stored.
    execBound(db,
              QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                             "values (?,0,0,'',?,?,?,?,?,?,?,'',2)"),
              {id, b.nachname.trimmed(), b.vorname.trimmed(), b.land.section(QLatin1Char(';'), 0, 0).trimmed(), b.plz.trimmed(), b.ort.trimmed(),
               b.strasse.trimmed(), b.hnr.trimmed()});
    storeMemberNumber(db, id, b.mitgliedsNr);
    execBound(db, QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (?,1000,'',NULL,NULL,2)"), {id});
    return id;
}

void updateBreeder(DbConnection& db, const Breeder& b)
{
    const int was = scalarBound(db, QStringLiteral("select stat from ADR where adnr = ?"), {b.adnr}).toInt();
    // Status 1 becomes 5 and 2 becomes 6; any other status is left out of the update.
    const QString stat = was == 1 ? QStringLiteral(" ,stat = 5") : was == 2 ? QStringLiteral(" ,stat = 6") : QString();
    execBound(db, QStringLiteral("update ADR  set nnam = ? ,vnam = ? ,lkz = ? ,plz = ? ,ort = ? ,str = ? ,hnr = ?") + stat + QStringLiteral(" where adnr = ?"),
              {b.nachname.trimmed(), b.vorname.trimmed(), b.land.section(QLatin1Char(';'), 0, 0).trimmed(), b.plz.trimmed(), b.ort.trimmed(),
               b.strasse.trimmed(), b.hnr.trimmed(), b.adnr});
    storeMemberNumber(db, b.adnr, b.mitgliedsNr);
}

} // namespace

Dog KeepUntouched(Dog edited, const Dog& shown, const Dog& stored)
{
    // A field whose edited value still equals what was shown takes the stored value instead. For
    // example, stored "Rex " shown as "Rex" and left alone saves as "Rex ".
    auto keep = [](auto& now, const auto& was, const auto& original) {
        if (now == was)
            now = original;
    };
    keep(edited.name, shown.name, stored.name);
    keep(edited.zbnr, shown.zbnr, stored.zbnr);
    keep(edited.tato, shown.tato, stored.tato);
    keep(edited.chip, shown.chip, stored.chip);
    keep(edited.akz, shown.akz, stored.akz);
    keep(edited.rasse, shown.rasse, stored.rasse);
    keep(edited.haar, shown.haar, stored.haar);
    keep(edited.koer, shown.koer, stored.koer);
    // A parent or breeder taken from the list brings its own values.
    for (auto [now, was, original] : {std::tuple{&edited.vater, &shown.vater, &stored.vater}, std::tuple{&edited.mutter, &shown.mutter, &stored.mutter}}) {
        // A parent whose id changed was picked anew, and its new values are kept as they are.
        if (now->id != original->id)
            continue;
        keep(now->name, was->name, original->name);
        keep(now->zbnr, was->zbnr, original->zbnr);
        keep(now->akz, was->akz, original->akz);
        keep(now->rasse, was->rasse, original->rasse);
    }
    // Country is kept only when the stored dog had a breeder and the edit keeps that same breeder.
    if (stored.zuechter.adnr > 0 && edited.zuechter.adnr == stored.zuechter.adnr)
        keep(edited.zuechter.land, shown.zuechter.land, stored.zuechter.land);
    return edited;
}

SaveResult SaveHund(DbConnection& db, Prompter& prompter, Dog d, bool bEdit, const QString& originalZbnr)
{
    SaveResult r;
    // 1. Required fields: every one is reported, the first gets the focus.
    bool missing = false;
    // Each failing check shows its own warning; only the first sets r.focus, and r.saved stays
    // false.
    auto require = [&](bool ok, const QString& text, const QString& focus) {
        if (ok)
            return;
        attention(prompter, text);
        if (!missing)
            r.focus = focus;
        missing = true;
    };
    require(!d.name.trimmed().isEmpty(), QStringLiteral("Der Hundename ist ein Pflichtfeld "), QStringLiteral("Hund_Name"));
    // A parent's breed is required only when that parent has a name.
    require(d.vater.name.trimmed().isEmpty() || !d.vater.rasse.trimmed().isEmpty(), QStringLiteral("Die Rasse des Vaters ist ein Pflichtfeld "),
            QStringLiteral("Hund_VaterRasse"));
    require(d.mutter.name.trimmed().isEmpty() || !d.mutter.rasse.trimmed().isEmpty(), QStringLiteral("Die Rasse der Mutter ist ein Pflichtfeld "),
            QStringLiteral("Hund_MutterRasse"));
    if (missing)
        return r;

    // 2. The studbook number belongs to one dog.
    const QString zbnr = d.zbnr.trimmed();
    if (!zbnr.isEmpty()) {
        const int n = scalarBound(db, QStringLiteral("select count(*) \"anz\" from hund where upper(zbnr) = upper(?)"), {zbnr}).toInt();
        // The count is case-insensitive. An edit may keep its own number: original "sz 5" saved as
        // "SZ 5" passes, while a new dog with an existing "SZ 5" is refused.
        if (n > 0 && (!bEdit || zbnr.compare(originalZbnr.trimmed(), Qt::CaseInsensitive) != 0)) {
            attention(prompter, QStringLiteral("Die SZ-Nummer ist bereits vergeben "));
            r.focus = QStringLiteral("Hund_SZNR");
            return r;
        }
    }

    // A parent whelped after the dog is a wrong pick from the list or a wrong date; the
    // register may hold such dates, so the user may still save.
    if (d.wurftag.isValid()) {
        for (const bool sire : {true, false}) {
            const Parent& p = sire ? d.vater : d.mutter;
            // Zero, negative and sentinel ids are skipped, as is a parent without a valid whelping
            // date. A parent whelped on the same day passes.
            if (p.id <= 0 || p.id == (sire ? NoSire : NoDam))
                continue;
            const QDate born = scalarBound(db, QStringLiteral("select WUDT from HUND where LFNR = ?"), {p.id}).toDate();
            if (!born.isValid() || born <= d.wurftag)
                continue;
            const QString text = (sire ? QStringLiteral("Der Vater") : QStringLiteral("Die Mutter")) + QStringLiteral(" (Wurftag ")
                                 + born.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(") ist jünger als der Hund (Wurftag ")
                                 + d.wurftag.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(").\nTrotzdem speichern ?");
            // The question defaults to No; declining puts the focus on that parent's name and
            // saves nothing.
            if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung !"), text)) {
                r.focus = sire ? QStringLiteral("Hund_VaterName") : QStringLiteral("Hund_MutterName");
                return r;
            }
        }
    }

    // Every write below becomes final only with tx.commit() at the end.
    TransactionGuard tx(db);
    // 3., 4. Parents and breeder.
    auto handleParent = [&](Parent& p, bool sire) {
        const int none = sire ? NoSire : NoDam;
        // A new dog keeps a parent picked from the list. A typed parent is created when it has a
        // name and otherwise gets the sentinel.
        if (!bEdit) {
            if (!p.fromList)
                p.id = p.name.trimmed().isEmpty() ? none : createParent(db, p, sire);
            return;
        }
        // When editing, a sentinel parent is created only when both name and breed are given.
        // Parents from FirstLocalKey up are updated, and lower ids are left unchanged.
        if (p.id == none) {
            if (!p.name.trimmed().isEmpty() && !p.rasse.trimmed().isEmpty())
                p.id = createParent(db, p, sire);
        } else if (p.id >= TdbForm::FirstLocalKey) {
            updateParent(db, p, sire);
        }
    };
    handleParent(d.vater, true);
    handleParent(d.mutter, false);
    Breeder& b = d.zuechter;
    // New dog: a typed breeder with a surname is created. Edit: no address yet means create if
    // named, else 0; an emptied surname unlinks the breeder (0); otherwise the existing address is
    // updated.
    if (!bEdit) {
        if (!b.fromList && !b.nachname.trimmed().isEmpty())
            b.adnr = createBreeder(db, b);
    } else if (b.adnr < 1) {
        b.adnr = b.nachname.trimmed().isEmpty() ? 0 : createBreeder(db, b);
    } else if (b.nachname.trimmed().isEmpty()) {
        b.adnr = 0;
    } else {
        updateBreeder(db, b);
    }
    // ZADR 0 stands for no breeder, which is what LoadDog checks for.
    if (b.adnr < 0)
        b.adnr = 0;

    // 7. The dog.
    const QString sex = d.female ? QStringLiteral("H") : QStringLiteral("R");
    // Breed and hair may hold pick-list entries, so only their codes are stored.
    const QString rasse = d.rasse.section(QLatin1Char(';'), 0, 0).trimmed();
    const QString haar = d.haar.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!bEdit) {
        d.lfnr = AllocateId(db, TdbForm::IdHund);
        execBound(db,
                  QStringLiteral("insert into HUND(LFNR,ZBNR,NAME,SEX,TATO,CHIP,RASS,KOER,ABKZ,WUDT,PAPA,MAMA,ZADR,STAT,HAAR) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,2,?)"),
                  {d.lfnr, zbnr, d.name.trimmed(), sex, d.tato.trimmed(), d.chip.trimmed(), rasse, d.koer.trimmed(), d.akz.trimmed(),
                   DateValue(d.wurftag), d.vater.id, d.mutter.id, b.adnr, haar});
    } else {
        // Status 1 becomes 5 only below FirstLocalKey, status 2 becomes 6, and any other status is
        // not written.
        const QString stat = d.stat == 1 && d.lfnr < TdbForm::FirstLocalKey ? QStringLiteral(" ,stat = 5")
                             : d.stat == 2                                  ? QStringLiteral(" ,stat = 6")
                                                                            : QString();
        execBound(db,
                  QStringLiteral("update HUND  set name = ? ,ZBNR = ? ,SEX = ? ,TATO = ? ,CHIP = ? ,RASS = ? ,HAAR = ? ,KOER = ? ,ABKZ = ?"
                                 " ,WUDT = ? ,PAPA = ? ,MAMA = ? ,ZADR = ?")
                      + stat + QStringLiteral(" where lfnr = ?"),
                  {d.name.trimmed(), zbnr, sex, d.tato.trimmed(), d.chip.trimmed(), rasse, haar, d.koer.trimmed(), d.akz.trimmed(),
                   DateValue(d.wurftag), d.vater.id, d.mutter.id, b.adnr, d.lfnr});
    }
    tx.commit();
    r.saved = true;
    r.id = d.lfnr;
    return r;
}

bool DeleteHund(DbConnection& db, Prompter& prompter, int id)
{
    // Only dogs with status 2 or 6 can be deleted. A missing row reads as 0 and is refused as
    // well.
    const int stat = scalarBound(db, QStringLiteral("select stat from HUND where lfnr = ?"), {id}).toInt();
    if (!IsOwn(stat)) {
        attention(prompter, QStringLiteral("Löschen von SZ-Hunden nicht möglich !"), QStringLiteral("Achtung"));
        return false;
    }
    const QString refused = QStringLiteral("Achtung - löschen nicht möglich!!");
    QSqlQuery child = execBound(db, QStringLiteral("select first 1 papa, name from HUND where ((papa = ?) or (mama = ?)) order by name"), {id, id});
    if (child.next()) {
        // The first child by name decides the message: a papa equal to id means father, otherwise
        // mother.
        const QString role = child.value(0).toInt() == id ? QStringLiteral("Hund fungiert als Vater zu dem vorhandenen Hund")
                                                          : QStringLiteral("Hund fungiert als Mutter zu dem vorhandenen Hund");
        attention(prompter, role + QStringLiteral(" \"") + TrimmedText(child.value(1)) + QLatin1Char('"'), refused);
        return false;
    }
    // Registrations with VERANID 0 do not block the deletion.
    if (existsBound(db, QStringLiteral("select * from MELDERG where VERANID <> 0 and HUNDID = ?"), {id})) {
        attention(prompter, QStringLiteral("Hund bereits in einer Veranstaltung als Teilnehmer gemeldet."), refused);
        return false;
    }
    if (existsBound(db, QStringLiteral("select * from SCHAUMELD where VERANID <> 0 and HUNDID = ?"), {id})) {
        attention(prompter, QStringLiteral("Hund bereits in einer Schau als Teilnehmer gemeldet."), refused);
        return false;
    }
    // Nothing is deleted unless the user confirms; the question defaults to No.
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Achtung - Soll der Hund wirklich gelöscht werden ?")))
        return false;
    execBound(db, QStringLiteral("delete from HUND where lfnr = ?"), {id});
    db.commit();
    return true;
}

} // namespace DogStore
