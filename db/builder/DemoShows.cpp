#include "builder/DemoShows.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "rules/ShowClasses.h"
#include "rules/ShowEligibility.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace {

struct Dog {
    int id;
    QChar sex;
    QString coat;
    QDate whelped;
    int owner;
};

struct ShowPlan {
    QString name;
    QDate start;
    QDate end;
    int kind;
    int classes;     // how many classes take entries
    int perClass;    // entries per class at most
    bool withResults;
};

QList<int> keys(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db.prepare(sql);
    db.execPrepared(q, values);
    QList<int> result;
    while (q.next())
        result << q.value(0).toInt();
    return result;
}

// The class's ratings, best first, without the codes that are no rating of a shown dog.
QStringList ratings(DbConnection& db, const QString& code, const QDate& day)
{
    QSqlQuery q = db.prepare(QStringLiteral("select TEXT from VPLAUS where KLASSE = ? and KEYS = 'g' and (VON is null or VON <= ?)"
                                            " and (BIS is null or BIS >= ?) order by TEXT desc"));
    db.execPrepared(q, {code, day, day});
    static const QStringList skipped = {QStringLiteral("EZ"), QStringLiteral("U"), QStringLiteral("VA"), QStringLiteral("K"),
                                        QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
    QStringList list;
    while (q.next()) {
        const QString text = TrimmedText(q.value(0)).mid(3);
        if (!skipped.contains(text))
            list << text;
    }
    return list;
}

QDate saturdayOnOrBefore(const QDate& d)
{
    return d.addDays(-((d.dayOfWeek() + 1) % 7));
}

void writeShow(DbConnection& db, const ShowPlan& plan, const QList<Dog>& dogs, QSet<int>& taken, const QList<int>& judges,
               int og, int lg, const QString& ogName, int leader, int sid)
{
    const int showId = AllocateId(db, TdbForm::IdSchau);
    QSqlQuery show = db.prepare(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE,"
                                               " VERORT, VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
                                               " values (?, ?, 'S', 'OG', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', '0')"));
    db.execPrepared(show, {showId, plan.name, lg, og, ogName, plan.start, plan.end, ogName, QStringLiteral("Vereinsgelände am Stadtwald"),
                           plan.kind, leader, sid});

    QSqlQuery klasse = db.prepare(QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET,"
                                                 " GEBUEHR, TYP, AKTIVE) values (?, ?, ?, ?, ?, ?, 35, 'S', '1')"));
    QSqlQuery meld = db.prepare(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, EINGDAT, MELDGEB, BEZ,"
                                               " ANWES, EIGENTID, MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO)"
                                               " values (?, ?, ?, ?, ?, ?, ?, 35, ?, ?, ?, 0, ?, 0, 0, ?, '')"));
    const QList<KlassenEintrag> offered = SchauKlassenListe(db, plan.start, false);
    int held = 0;
    for (int i = 0; i < offered.size() && held < plan.classes; ++i) {
        const KlassenEintrag& k = offered.at(i);
        const bool male = k.klasse.contains(QStringLiteral("Rüde"));
        const bool longCoat = k.klasse.startsWith(QLatin1String("L-"));
        const AgeBounds bounds = GetKlassenAlter(db, QStringLiteral("'S'"), k.klasse, plan.start);
        // Working-dog classes without an upper bound would otherwise fill up with dogs past showing.
        const int max = bounds.max ? bounds.max : bounds.min + 60;
        QList<Dog> entries;
        for (const Dog& d : dogs) {
            if (entries.size() >= plan.perClass)
                break;
            const int age = AgeInMonths(d.whelped, plan.end);
            if (taken.contains(d.id) || d.sex != (male ? QLatin1Char('R') : QLatin1Char('H'))
                || d.coat != (longCoat ? QLatin1String("lsth") : QLatin1String("st")) || age < bounds.min || age > max)
                continue;
            entries << d;
        }
        if (entries.size() < 2)
            continue;
        ++held;
        const int nr = i + 1;
        const int first = ErsteKatNr(nr, 0);
        db.execPrepared(klasse, {AllocateId(db, TdbForm::IdSchauKlasse), nr, showId, k.klasse, judges.at(held % judges.size()), first});
        const QStringList grades = ratings(db, k.code, plan.start);
        for (int e = 0; e < entries.size(); ++e) {
            const Dog& d = entries.at(e);
            taken.insert(d.id);
            const QString note = plan.withResults && !grades.isEmpty() ? grades.at(qMin(e / 2, int(grades.size()) - 1)) : QString();
            db.execPrepared(meld, {AllocateId(db, TdbForm::IdSchauMeldung), showId, d.id, k.klasse, first + e,
                                   plan.withResults ? e + 1 : 0, plan.start.addDays(-24 + e), plan.withResults || e % 3 != 2 ? 1 : 0,
                                   plan.withResults ? QStringLiteral("J") : QStringLiteral("N"), d.owner, d.owner, note});
        }
    }
}

} // namespace

void GenerateDemoShows(DbConnection& db, const QDate& today)
{
    const QList<int> judges = keys(db, QStringLiteral("select distinct ADNR from AMTSTR where AMT >= ? and AMT <= ? order by ADNR"), {300, 302});
    QSqlQuery group = db.exec(QStringLiteral("select first 1 m.OGNR, o.LG, o.BEZ from MTG m join OG o on o.OG = m.OGNR"
                                             " where m.OGNR > 0 group by m.OGNR, o.LG, o.BEZ order by count(*) desc, m.OGNR"));
    if (judges.isEmpty() || !group.next())
        throw DbError(QStringLiteral("Das Register ist für die Demo-Schauen zu klein: sie brauchen einen Zuchtrichter und eine Ortsgruppe mit Mitgliedern."));
    const int og = group.value(0).toInt();
    const int lg = group.value(1).toInt();
    const QString ogName = TrimmedText(group.value(2));
    const QList<int> officials = keys(db, QStringLiteral("select first 2 ADNR from MTG where OGNR = ? order by ADNR"), {og});
    const int leader = officials.value(0);
    const int sid = officials.value(1, leader);

    QList<Dog> dogs;
    // Younger dogs first: the classes for the young take few, the others find enough further on.
    for (QSqlQuery q = db.exec(QStringLiteral("select LFNR, SEX, HAAR, WUDT, ZADR from HUND where RASS = 'DSH' and WUDT is not null"
                                              " order by WUDT desc, LFNR"));
         q.next();) {
        const int breeder = q.value(4).toInt();
        dogs << Dog{q.value(0).toInt(), TrimmedText(q.value(1)).isEmpty() ? QChar() : TrimmedText(q.value(1)).at(0), TrimmedText(q.value(2)), q.value(3).toDate(),
                    breeder > 0 ? breeder : judges.first()};
    }

    const QDate held = saturdayOnOrBefore(today.addDays(-35));
    const QDate coming = saturdayOnOrBefore(today.addDays(30));
    QSet<int> taken;
    writeShow(db, {QStringLiteral("Herbstzuchtschau der OG ") + ogName, held, held, 1, 6, 4, true}, dogs, taken, judges, og, lg, ogName,
              leader, sid);
    taken.clear();
    writeShow(db, {QStringLiteral("Landesgruppen-Zuchtschau ") + QString::number(coming.year()), coming, coming.addDays(1), 2, 5, 4, false},
              dogs, taken, judges, og, lg, ogName, sid, leader);
    db.commit();
}
