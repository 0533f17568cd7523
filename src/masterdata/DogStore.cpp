#include "masterdata/DogStore.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/Prompter.h"

#include <QSqlQuery>

namespace DogStore {

namespace {


QString quotedPlain(QString v)
{
    return v.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A studbook number also matches with the prefixes a stored number may carry.
QString studbookCondition(const QString& typed)
{
    const QString v = quotedPlain(typed.trimmed().remove(QLatin1Char('*')));
    return QStringLiteral(" (h.zbnr like '%1%' or h.zbnr like 'SZ %1%' or h.zbnr like 'SZ-R %1%' or h.zbnr like 'SZ-L %1%') and").arg(v);
}

QString prefixCondition(const QString& column, const QString& typed)
{
    return QStringLiteral(" (%1 like '%2%') and").arg(column, quotedPlain(typed.trimmed().remove(QLatin1Char('*'))));
}

QString dateCondition(const QString& typed)
{
    const QString t = typed.trimmed().remove(QLatin1Char('*'));
    // Only a real date reaches the statement; anything else would be the engine's error.
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy")).isValid() ? QDate::fromString(t, QStringLiteral("dd.MM.yyyy"))
                                                                                   : QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return QStringLiteral(" (h.wudt = %1) and").arg(d.isValid() ? SqlDate(d) : QStringLiteral("NULL"));
}

QString cutTrailing(QString sql)
{
    sql = sql.trimmed();
    if (sql.endsWith(QLatin1String("where")))
        sql.chop(5);
    else if (sql.endsWith(QLatin1String("and")))
        sql.chop(3);
    return sql.trimmed();
}

void attention(Prompter& p, const QString& text, const QString& caption = QStringLiteral("Achtung !"))
{
    p.message(Prompter::Kind::Warning, caption, text);
}

} // namespace

bool IsMale(const QString& sex)
{
    const QString s = sex.trimmed();
    return s == QLatin1String("R") || s == QLatin1String("M");
}

bool IsOwn(int stat)
{
    return stat == 2 || stat == 6;
}

QString SearchHundStatement(bool bLeer, const QString& name, const QString& zuechter, const QString& sznr, const QString& tato,
                            const QString& chip, const QString& wtag, int filter)
{
    QString sql = QStringLiteral("select h.lfnr, h.name, h.zbnr, h.tato, h.sex, h.abkz, h.haar, h.zadr, h.papa, h.mama, h.wudt,h.koer,h.rass,h.chip,h.stat,"
                                 " a.adnr, a.nnam \"Zuechter\", a.nnam,a.vnam, a.inst, a.plz,a.ort,a.str, a.hnr, a.lkz, a.stat \"zuechterStat\""
                                 " from HUND h, ADR a where ");
    if (bLeer)
        return sql + QStringLiteral(" 1 = 2 ");
    sql += QStringLiteral(" (h.zadr = a.adnr) and");
    const QString n = SqlPattern(name);
    const QString z = SqlPattern(zuechter);
    if (!n.isEmpty())
        sql += QStringLiteral(" (h.name like '%1') and").arg(n);
    if (!z.isEmpty())
        sql += QStringLiteral(" (a.nnam like '%1') and").arg(z);
    if (!sznr.trimmed().isEmpty())
        sql += studbookCondition(sznr);
    if (!tato.trimmed().isEmpty())
        sql += prefixCondition(QStringLiteral("h.tato"), tato);
    if (!chip.trimmed().isEmpty())
        sql += prefixCondition(QStringLiteral("h.chip"), chip);
    if (!wtag.trimmed().isEmpty() && wtag.trimmed() != QLatin1String("0"))
        sql += dateCondition(wtag);
    if (filter == 1)
        sql += QStringLiteral(" ((h.stat = 2) or (h.stat = 6)) and");
    sql = cutTrailing(sql);
    if (!n.isEmpty())
        return sql + QStringLiteral(" order by name");
    if (!z.isEmpty())
        return sql + QStringLiteral(" order by nnam, vnam, adnr");
    return sql + QStringLiteral(" order by name");
}

QString SearchDogStatement(const QString& name, const QString& sznr, const QString& tato, const QString& chip, const QString& wtag,
                           const QString& sex)
{
    QString sql = QStringLiteral("select h.lfnr, h.name, h.zbnr, h.papa, h.mama, h.tato, h.zadr, h.sex, h.abkz, h.stat, h.chip, h.wudt, h.koer,"
                                 " h.rass, h.haar, a.adnr, a.nnam \"Zuechter\", a.nnam,a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz,a.ort"
                                 " from HUND h, ADR a where ");
    if (!tato.trimmed().isEmpty()) {
        sql += prefixCondition(QStringLiteral("h.tato"), tato);
    } else if (!chip.trimmed().isEmpty()) {
        sql += prefixCondition(QStringLiteral("h.chip"), chip);
    } else if (!sznr.trimmed().isEmpty()) {
        sql += studbookCondition(sznr);
    } else {
        const QString p = SqlPattern(name);
        sql += QStringLiteral(" (h.name like '%1') and").arg(p.isEmpty() ? QStringLiteral("%") : p);
        if (!wtag.trimmed().isEmpty() && wtag.trimmed() != QLatin1String("0"))
            sql += dateCondition(wtag);
    }
    if (sex == QLatin1String("R"))
        sql += QStringLiteral(" ((sex = 'R') or (sex = 'M')) and ");
    else if (sex == QLatin1String("H"))
        sql += QStringLiteral(" ((sex = 'H') or (sex = 'F')) and ");
    return sql + QStringLiteral(" (h.zadr = a.adnr)");
}

QString NothingFoundText(const QString& sex)
{
    if (sex == QLatin1String("R"))
        return QStringLiteral("Keinen Rüden mit diesen Daten gefunden ");
    if (sex == QLatin1String("H"))
        return QStringLiteral("Keine Hündin mit diesen Daten gefunden ");
    return QStringLiteral("Kein Hund mit diesen Daten gefunden ");
}

bool SearchParent(DbConnection& db, int id, Parent& out)
{
    QSqlQuery q = db.exec(QStringLiteral("select lfnr, name, zbnr, abkz, tato, rass, stat from HUND  where lfnr = %1").arg(id));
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
    Dog d;
    d.vater.id = NoSire;
    d.mutter.id = NoDam;
    QSqlQuery q = db.exec(QStringLiteral("select h.lfnr, h.name, h.zbnr \"SZ-Nr\", h.chip, h.koer, h.rass, h.tato, h.sex, h.abkz, h.haar, h.wudt \"WTag\","
                                         " h.papa, h.mama, h.zadr, h.stat, a.stat \"zuechterStat\", a.nnam, a.vnam, a.str, a.hnr, a.lkz, a.plz, a.ort, a.adnr"
                                         " from HUND h left join ADR a on h.zadr = a.adnr where h.lfnr = %1")
                              .arg(id));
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

int createParent(DbConnection& db, const Parent& p, bool sire)
{
    const int id = AllocateId(db, TdbForm::IdHund);
    db.exec(QStringLiteral("insert into HUND(LFNR,ZBNR,NAME,SEX,TATO,CHIP,RASS,KOER,ABKZ,WUDT,PAPA,MAMA,ZADR,HAAR,STAT) values (%1,%2,%3,'%4','','',%5,'',%6,NULL,%7,%8,0,'',2)")
                .arg(id)
                .arg(SqlText(p.zbnr.trimmed()), SqlText(p.name.trimmed()), sire ? QStringLiteral("R") : QStringLiteral("H"),
                     SqlText(p.rasse.trimmed()), SqlText(p.akz.trimmed()))
                .arg(NoSire)
                .arg(NoDam));
    return id;
}

void updateParent(DbConnection& db, const Parent& p, bool sire)
{
    db.exec(QStringLiteral("update HUND  set name = %1 ,ZBNR = %2 ,SEX = '%3' ,RASS = %4 ,ABKZ = %5 ,stat = 6 where lfnr = %6")
                .arg(SqlText(p.name.trimmed()), SqlText(p.zbnr.trimmed()), sire ? QStringLiteral("R") : QStringLiteral("H"),
                     SqlText(p.rasse.trimmed()), SqlText(p.akz.trimmed()))
                .arg(p.id));
}

void storeMemberNumber(DbConnection& db, int adnr, const QString& mtnr)
{
    if (db.exists(QStringLiteral("select adnr from MTG where adnr = %1").arg(adnr)))
        db.exec(QStringLiteral("update MTG set MTNR = %1 where adnr = %2").arg(SqlText(mtnr.trimmed())).arg(adnr));
    else
        Save_Mitglied(db, adnr, QDate(), mtnr, QString(), QString(), QString());
}

int createBreeder(DbConnection& db, const Breeder& b)
{
    const int id = AllocateId(db, TdbForm::IdAdresse);
    db.exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) values (%1,0,0,'',%2,%3,%4,%5,%6,%7,%8,'',2)")
                .arg(id)
                .arg(SqlText(b.nachname.trimmed()), SqlText(b.vorname.trimmed()), SqlText(b.land.section(QLatin1Char(';'), 0, 0).trimmed()),
                     SqlText(b.plz.trimmed()), SqlText(b.ort.trimmed()), SqlText(b.strasse.trimmed()), SqlText(b.hnr.trimmed())));
    storeMemberNumber(db, id, b.mitgliedsNr);
    db.exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (%1,1000,'',NULL,NULL,2)").arg(id));
    return id;
}

void updateBreeder(DbConnection& db, const Breeder& b)
{
    const int was = db.scalar(QStringLiteral("select stat from ADR where adnr = %1").arg(b.adnr)).toInt();
    const QString stat = was == 1 ? QStringLiteral(" ,stat = 5") : was == 2 ? QStringLiteral(" ,stat = 6") : QString();
    db.exec(QStringLiteral("update ADR  set nnam = %1 ,vnam = %2 ,lkz = %3 ,plz = %4 ,ort = %5 ,str = %6 ,hnr = %7%8 where adnr = %9")
                .arg(SqlText(b.nachname.trimmed()), SqlText(b.vorname.trimmed()), SqlText(b.land.section(QLatin1Char(';'), 0, 0).trimmed()),
                     SqlText(b.plz.trimmed()), SqlText(b.ort.trimmed()), SqlText(b.strasse.trimmed()), SqlText(b.hnr.trimmed()), stat)
                .arg(b.adnr));
    storeMemberNumber(db, b.adnr, b.mitgliedsNr);
}

} // namespace

SaveResult SaveHund(DbConnection& db, Prompter& prompter, Dog d, bool bEdit, const QString& originalZbnr)
{
    SaveResult r;
    // 1. Required fields: every one is reported, the first gets the focus.
    bool missing = false;
    auto require = [&](bool ok, const QString& text, const QString& focus) {
        if (ok)
            return;
        attention(prompter, text);
        if (!missing)
            r.focus = focus;
        missing = true;
    };
    require(!d.name.trimmed().isEmpty(), QStringLiteral("Der Hundename ist ein Pflichtfeld "), QStringLiteral("Hund_Name"));
    require(d.vater.name.trimmed().isEmpty() || !d.vater.rasse.trimmed().isEmpty(), QStringLiteral("Die Rasse des Vaters ist ein Pflichtfeld "),
            QStringLiteral("Hund_VaterRasse"));
    require(d.mutter.name.trimmed().isEmpty() || !d.mutter.rasse.trimmed().isEmpty(), QStringLiteral("Die Rasse der Mutter ist ein Pflichtfeld "),
            QStringLiteral("Hund_MutterRasse"));
    if (missing)
        return r;

    // 2. The studbook number belongs to one dog.
    const QString zbnr = d.zbnr.trimmed();
    if (!zbnr.isEmpty()) {
        const int n = db.scalar(QStringLiteral("select count(*) \"anz\" from hund where upper(zbnr) = %1").arg(SqlText(zbnr.toUpper()))).toInt();
        if (n > 0 && (!bEdit || zbnr.compare(originalZbnr.trimmed(), Qt::CaseInsensitive) != 0)) {
            attention(prompter, QStringLiteral("Die SZ-Nummer ist bereits vergeben "));
            r.focus = QStringLiteral("Hund_SZNR");
            return r;
        }
    }

    TransactionGuard tx(db);
    // 3., 4. Parents and breeder.
    auto handleParent = [&](Parent& p, bool sire) {
        const int none = sire ? NoSire : NoDam;
        if (!bEdit) {
            if (!p.fromList)
                p.id = p.name.trimmed().isEmpty() ? none : createParent(db, p, sire);
            return;
        }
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
    if (b.adnr < 0)
        b.adnr = 0;

    // 7. The dog.
    const QString sex = d.female ? QStringLiteral("H") : QStringLiteral("R");
    const QString rasse = d.rasse.section(QLatin1Char(';'), 0, 0).trimmed();
    const QString haar = d.haar.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!bEdit) {
        d.lfnr = AllocateId(db, TdbForm::IdHund);
        db.exec(QStringLiteral("insert into HUND(LFNR,ZBNR,NAME,SEX,TATO,CHIP,RASS,KOER,ABKZ,WUDT,PAPA,MAMA,ZADR,STAT,HAAR) values (%1,%2,%3,'%4',%5,%6,%7,%8,%9,%10,%11,%12,%13,2,%14)")
                    .arg(d.lfnr)
                    .arg(SqlText(zbnr), SqlText(d.name.trimmed()), sex, SqlText(d.tato.trimmed()), SqlText(d.chip.trimmed()), SqlText(rasse),
                         SqlText(d.koer.trimmed()), SqlText(d.akz.trimmed()), SqlDate(d.wurftag))
                    .arg(d.vater.id)
                    .arg(d.mutter.id)
                    .arg(b.adnr)
                    .arg(SqlText(haar)));
    } else {
        const QString stat = d.stat == 1 && d.lfnr < TdbForm::FirstLocalKey ? QStringLiteral(" ,stat = 5")
                             : d.stat == 2                                  ? QStringLiteral(" ,stat = 6")
                                                                            : QString();
        db.exec(QStringLiteral("update HUND  set name = %1 ,ZBNR = %2 ,SEX = '%3' ,TATO = %4 ,CHIP = %5 ,RASS = %6 ,HAAR = %7 ,KOER = %8 ,ABKZ = %9")
                    .arg(SqlText(d.name.trimmed()), SqlText(zbnr), sex, SqlText(d.tato.trimmed()), SqlText(d.chip.trimmed()), SqlText(rasse),
                         SqlText(haar), SqlText(d.koer.trimmed()), SqlText(d.akz.trimmed()))
                + QStringLiteral(" ,WUDT = %1 ,PAPA = '%2' ,MAMA = '%3' ,ZADR = '%4'%5 where lfnr = %6")
                      .arg(SqlDate(d.wurftag))
                      .arg(d.vater.id)
                      .arg(d.mutter.id)
                      .arg(b.adnr)
                      .arg(stat)
                      .arg(d.lfnr));
    }
    tx.commit();
    r.saved = true;
    r.id = d.lfnr;
    return r;
}

bool DeleteHund(DbConnection& db, Prompter& prompter, int id)
{
    const int stat = db.scalar(QStringLiteral("select stat from HUND where lfnr = %1").arg(id)).toInt();
    if (!IsOwn(stat)) {
        attention(prompter, QStringLiteral("Löschen von SZ-Hunden nicht möglich !"), QStringLiteral("Achtung"));
        return false;
    }
    const QString refused = QStringLiteral("Achtung - löschen nicht möglich!!");
    QSqlQuery child = db.exec(QStringLiteral("select first 1 papa, name from HUND where ((papa = %1) or (mama = %1)) order by name").arg(id));
    if (child.next()) {
        const QString role = child.value(0).toInt() == id ? QStringLiteral("Hund fungiert als Vater zu dem vorhandenen Hund")
                                                          : QStringLiteral("Hund fungiert als Mutter zu dem vorhandenen Hund");
        attention(prompter, role + QStringLiteral(" \"") + TrimmedText(child.value(1)) + QLatin1Char('"'), refused);
        return false;
    }
    if (db.exists(QStringLiteral("select * from MELDERG where VERANID <> 0 and HUNDID = %1").arg(id))) {
        attention(prompter, QStringLiteral("Hund bereits in einer Veranstaltung als Teilnehmer gemeldet."), refused);
        return false;
    }
    if (db.exists(QStringLiteral("select * from SCHAUMELD where VERANID <> 0 and HUNDID = %1").arg(id))) {
        attention(prompter, QStringLiteral("Hund bereits in einer Schau als Teilnehmer gemeldet."), refused);
        return false;
    }
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Achtung - Soll der Hund wirklich gelöscht werden ?")))
        return false;
    db.exec(QStringLiteral("delete from HUND where lfnr = %1").arg(id));
    db.commit();
    return true;
}

} // namespace DogStore
