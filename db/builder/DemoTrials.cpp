/*
 * Fills the database with a demo trial season for the local group of the register's first eligible
 * member. It reads judges, members and dogs from the register and makes that member's group the
 * demo club as address 2. It then writes a six-lot time plan, four events into VERANST, thirteen
 * registrations into MELDERG and four expert-knowledge entries into SACHKUNDE. Only the
 * registrations for event 2 get results, computed through TrialScoring from the rule table; the
 * others keep NULL points. The register and the rule table must already be filled, and a register
 * that is too small raises DbError before anything is written.
 */
#include "builder/DemoTrials.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "platform/Prompter.h"
#include "rules/RuleTable.h"
#include "rules/TrialScoring.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

namespace {

// One VERANST row; key is also the event's position in the events list plus one, which the
// registration loop relies on. flags names the kAllFlags columns set to 1, and andere goes to
// PRANDERE.
struct Event {
    int key;
    QString typ, kind;
    QDate start, ende;
    QString ort, gelaende;
    QStringList flags; // ticked flag columns
    QString andere;
};

// "insert into T (a,b,...) values (?,?,...)" for bound values in column order.
QSqlQuery insertInto(DbConnection& db, const QString& table, const QStringList& cols)
{
    // The placeholder count always equals the column count, e.g. table T with {A,B} gives "insert
    // into T (A,B) values (?,?)". Names go into the SQL as written, so a reserved column name must
    // arrive already quoted, as "\"START\"" does below.
    return db.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))));
}

// Returns the first column of each row as an int, in the query's order; no rows gives an empty
// list.
QList<int> keys(DbConnection& db, const QString& sql)
{
    QList<int> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// Every flag column insertEvent writes. Each event stores 1 for the flags it lists and 0 for all
// others, so a flag missing here is never written for any event.
const QStringList kAllFlags = {
    QStringLiteral("PRSCHHA"), QStringLiteral("PRIP"),   QStringLiteral("PRFH"),     QStringLiteral("PRIPO"),  QStringLiteral("PRFPR"),
    QStringLiteral("PRAD"),    QStringLiteral("PRBH"),   QStringLiteral("PRRTP"),    QStringLiteral("PRGH1"),  QStringLiteral("PRRH23"),
    QStringLiteral("PROBBEG"), QStringLiteral("PROB123"), QStringLiteral("PRAGL"),   QStringLiteral("PRAGM"),  QStringLiteral("PRAGS"),
    QStringLiteral("PRAGSEN"), QStringLiteral("PRJUL"),  QStringLiteral("PRJUM"),    QStringLiteral("PRJUS"),  QStringLiteral("PRWH"),
    QStringLiteral("PRWPO"),   QStringLiteral("PRDP"),   QStringLiteral("PRHGH"),    QStringLiteral("PRSK"),   QStringLiteral("PRHIT"),
    QStringLiteral("PRHWT"),   QStringLiteral("PRIHT"),  QStringLiteral("PRIAD"),    QStringLiteral("PRIGPZTP"), QStringLiteral("PRIGPV"),
    QStringLiteral("PRIFHV"),  QStringLiteral("PRIBGH"), QStringLiteral("PRRH3"),    QStringLiteral("PRSGP123"), QStringLiteral("PRZAP")};

// People and group shared by all events: leader and sid are the first two members and judges
// rotate per event. lg, og and ogName stay 0 or empty when the leader's group is not found.
struct Persons {
    int leader = 0, sid = 0;
    QList<int> judges;
    int lg = 0, og = 0;
    QString ogName;
};

void insertEvent(DbConnection& db, const Event& e, const Persons& p, int judgeOffset)
{
    QStringList cols = {QStringLiteral("VERANSTID"), QStringLiteral("VTYP"),     QStringLiteral("VERANSTALTER"), QStringLiteral("LGNR"),
                        QStringLiteral("OGNR"),      QStringLiteral("OGNAME"),   QStringLiteral("\"START\""),    QStringLiteral("ENDE"),
                        QStringLiteral("VERORT"),    QStringLiteral("VERGELAENDE"), QStringLiteral("VERART"),    QStringLiteral("VERLEITER"),
                        QStringLiteral("SIDBEAUF"),  QStringLiteral("RICHTERA"), QStringLiteral("RICHTERB"),     QStringLiteral("RICHTERC"),
                        QStringLiteral("RICHTERZUS"), QStringLiteral("FAEHRTENL"), QStringLiteral("SCHUTZDH"),   QStringLiteral("VERSTECKP"),
                        QStringLiteral("ZAHLART"),   QStringLiteral("BANK"),     QStringLiteral("BLZ"),          QStringLiteral("KONTONR"),
                        QStringLiteral("ANTRNR"),    QStringLiteral("BEGTAG1"),  QStringLiteral("ENDTAG1"),      QStringLiteral("BEGTAG2"),
                        QStringLiteral("ENDTAG2"),   QStringLiteral("BEGTAG3"),  QStringLiteral("ENDTAG3"),      QStringLiteral("MEMO"),
                        QStringLiteral("PRANDERE")};
    // Unknown kind names give kind key 0 rather than failing.
    QSqlQuery k = db.prepare(QStringLiteral("select VERARTID from VERART where BEZ = ?"));
    db.execPrepared(k, {e.kind});
    const int kind = k.next() ? k.value(0).toInt() : 0;
    // Only events that end after they start get a second judge and times for the second day.
    const bool twoDays = e.ende > e.start;
    // The offset rotates the list: with 3 judges and offset 2, judge(0) is judges[2] and judge(1)
    // is judges[0]. An index at or past the list size gives 0, so with a single judge RICHTERB
    // stays 0.
    auto judge = [&](int i) { return i < p.judges.size() ? p.judges.at((i + judgeOffset) % p.judges.size()) : 0; };
    // The club's own trials take place at home.
    const QString ort = e.ort.isEmpty() ? p.ogName : e.ort;
    // Values must match cols one to one, 33 fixed ones. ANTRNR is year*10+key, e.g. 2026*10+2
    // gives 20262. RICHTERC and RICHTERZUS are 0, and the third day's times are zero.
    QVariantList values = {e.key, e.typ, QStringLiteral("OG"), p.lg, p.og, p.ogName, e.start, e.ende, ort, e.gelaende, kind,
                           p.leader, p.sid, judge(0), twoDays ? judge(1) : 0, 0, 0,
                           QStringLiteral("Jonas Brenner, Mia Kessler"), QStringLiteral("Stefan Wild"), QStringLiteral("Stefan Wild"),
                           1, QStringLiteral("Volksbank Mittelland"), QStringLiteral("DE12 5206 0410"), QStringLiteral("0004 7110 815"),
                           QStringLiteral("%1").arg(e.start.year() * 10 + e.key), QTime(7, 0), QTime(17, 0),
                           twoDays ? QTime(7, 30) : QTime(0, 0), twoDays ? QTime(15, 0) : QTime(0, 0), QTime(0, 0), QTime(0, 0),
                           QStringLiteral("Unbefangenheitsprobe vor der Unterordnung, ID-Kontrolle am Meldetisch (Chip-Lesegerät mitbringen)."),
                           e.andere};
    // Flag columns go after the fixed ones so names and values stay aligned.
    for (const QString& f : kAllFlags) {
        cols << f;
        values << (e.flags.contains(f) ? 1 : 0);
    }
    QSqlQuery q = insertInto(db, QStringLiteral("VERANST"), cols);
    db.execPrepared(q, values);
}

// One lot of the time plan: the day and start time for sections A, B and C, in that index order.
struct TagPos {
    QString tag[3];
    QString zeit[3];
};

} // namespace

void GenerateDemoTrials(DbConnection& db)
{
    RecordingPrompter quiet;
    Persons p;
    // Judges with a judge office of a regional group; leader and officer are members.
    p.judges = keys(db, QStringLiteral("select first 4 distinct ams.adnr from AMTSTR ams, ADR a where ams.adnr = a.adnr"
                                       " and ams.amt >= 300 and ams.amt < 400 and a.nnam <> '' order by ams.adnr"));
    // Members holding no judge office (300 to 399) are taken, so handlers never coincide with the
    // judges; a member of several groups can appear more than once.
    const QList<int> members = keys(db, QStringLiteral("select first 40 m.adnr from MTG m, ADR a where m.adnr = a.adnr and a.nnam <> ''"
                                                       " and m.ognr > 0 and not exists (select 1 from AMTSTR s where s.adnr = m.adnr"
                                                       " and s.amt >= 300 and s.amt < 400) order by m.adnr"));
    // Dogs of different names: litters share the kennel name and often the first letter.
    const QList<int> dogs = keys(db, QStringLiteral("select first 24 max(lfnr) from HUND where name <> '' and wudt < '01.01.2025'"
                                                    " and wudt > '01.01.2017' group by name order by 1 desc"));
    // Below, members[0] and members[1] are read directly, handlers come from index 2 on and
    // dogs.at(i) is read for every registration. These minimums cover those reads.
    if (p.judges.isEmpty() || members.size() < 16 || dogs.size() < 14)
        throw DbError(QStringLiteral("Das Register ist für die Demo-Saison zu klein: sie braucht einen Richter, 16 Mitglieder einer "
                                     "Ortsgruppe und 14 Hunde mit Wurftag zwischen 2017 und 2024 (gefunden: %1 Richter, %2 Mitglieder, %3 Hunde).")
                          .arg(p.judges.size())
                          .arg(members.size())
                          .arg(dogs.size()));
    p.leader = members.at(0);
    p.sid = members.at(1);
    // If the leader's group row is missing, og, lg and ogName keep their zero or empty defaults
    // and no club address is written.
    QSqlQuery og = execBound(db, QStringLiteral("select first 1 o.og, o.lg, o.bez from OG o, MTG m where m.adnr = ? and m.ognr = o.og"), {p.leader});
    if (og.next()) {
        p.og = og.value(0).toInt();
        p.lg = og.value(1).toInt();
        p.ogName = TrimmedText(og.value(2));
    }
    // The demo club is the leader's local group.
    if (!p.ogName.isEmpty()) {
        // Address 2 is deleted before it is inserted, so a repeated run leaves one row; the group
        // name goes into MEMO.
        db.exec(QStringLiteral("delete from ADR where ADNR = 2"));
        QSqlQuery own = db.prepare(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                                                  " values (2, 0, 0, '', '', '', '', '', '', '', '', ?, 2)"));
        db.execPrepared(own, {p.ogName});
    }

    // The time plan: two lots on Saturday morning and afternoon, then Sunday.
    const QList<TagPos> plan = {
        { { QStringLiteral("Sa"), QStringLiteral("Sa"), QStringLiteral("So") },
            { QStringLiteral("07:30"), QStringLiteral("09:00"), QStringLiteral("08:00") } },
        { { QStringLiteral("Sa"), QStringLiteral("Sa"), QStringLiteral("So") },
            { QStringLiteral("08:15"), QStringLiteral("10:30"), QStringLiteral("08:45") } },
        { { QStringLiteral("Sa"), QStringLiteral("Sa"), QStringLiteral("So") },
            { QStringLiteral("09:00"), QStringLiteral("12:00"), QStringLiteral("09:30") } },
        { { QStringLiteral("Sa"), QStringLiteral("So"), QStringLiteral("So") },
            { QStringLiteral("13:00"), QStringLiteral("10:15"), QStringLiteral("11:00") } },
        { { QStringLiteral("Sa"), QStringLiteral("So"), QStringLiteral("So") },
            { QStringLiteral("13:45"), QStringLiteral("11:00"), QStringLiteral("11:45") } },
        { { QStringLiteral("Sa"), QStringLiteral("So"), QStringLiteral("So") },
            { QStringLiteral("14:30"), QStringLiteral("11:45"), QStringLiteral("12:30") } },
    };
    // No column list, so the seven values follow the table's column order. Rows are keyed 1 to 6,
    // the lot numbers that event-2 registrations store in LOSNR.
    QSqlQuery tp = db.prepare(QStringLiteral("insert into TAGPOS values (?,?,?,?,?,?,?)"));
    for (int i = 0; i < plan.size(); ++i)
        db.execPrepared(tp, {i + 1, plan[i].tag[0], plan[i].zeit[0], plan[i].tag[1], plan[i].zeit[1], plan[i].tag[2], plan[i].zeit[2]});

    const QStringList igp = {QStringLiteral("PRSCHHA"), QStringLiteral("PRAD"), QStringLiteral("PRFH")};
    // Order matters: position i is key minus 1 (events[m.event - 1], events[1] for the autumn
    // trial) and also the judge offset.
    const QList<Event> events = {
        {1, QStringLiteral("P"), QStringLiteral("Reguläre Veranstaltung"), QDate(2011, 9, 24), QDate(2011, 9, 24), QString(),
         QStringLiteral("Vereinsgelände Am Mühlbach"), {QStringLiteral("PRSCHHA"), QStringLiteral("PRAGSEN")}, QStringLiteral("Ausdauerprüfung")},
        {2, QStringLiteral("P"), QStringLiteral("Reguläre Veranstaltung"), QDate(2026, 10, 17), QDate(2026, 10, 18), QString(),
         QStringLiteral("Vereinsgelände Am Mühlbach"), igp, QString()},
        {3, QStringLiteral("P"), QStringLiteral("Fährtenhundprüfung"), QDate(2027, 1, 16), QDate(2027, 1, 16), QStringLiteral("Hohenbrück"),
         QStringLiteral("Feldmark Hohenbrück"), {QStringLiteral("PRFH"), QStringLiteral("PRBH")}, QString()},
        {4, QStringLiteral("P"), QStringLiteral("Reguläre Veranstaltung"), QDate(2027, 4, 24), QDate(2027, 4, 25), QString(),
         QStringLiteral("Vereinsgelände Am Mühlbach"), igp, QString()},
    };
    for (int i = 0; i < events.size(); ++i)
        insertEvent(db, events[i], p, i);

    // Registrations: the finished autumn trial with its results, the tracking trial still open.
    struct Meldung {
        // Points a, b and c are for sections A to C and are used only for event 2.
        int event;
        QString level;
        double a, b, c;
    };
    const QList<Meldung> meldungen = {
        {2, QStringLiteral("BH"), 52, 0, 0},  {2, QStringLiteral("BH"), 47, 0, 0},  {2, QStringLiteral("BH"), 38, 0, 0},
        {2, QStringLiteral("IGP1"), 94, 88, 91}, {2, QStringLiteral("IGP1"), 81, 76, 85}, {2, QStringLiteral("IGP1"), 72, 64, 80},
        {2, QStringLiteral("IGP3"), 97, 92, 95}, {2, QStringLiteral("IGP3"), 90, 85, 89},
        {3, QStringLiteral("IFH1"), 0, 0, 0},  {3, QStringLiteral("IFH1"), 0, 0, 0},  {3, QStringLiteral("IFH2"), 0, 0, 0},
        {3, QStringLiteral("IFH2"), 0, 0, 0},  {3, QStringLiteral("IFH1"), 0, 0, 0},
    };
    QStringList cols = {QStringLiteral("MEID"),   QStringLiteral("VERANID"), QStringLiteral("HUNDID"), QStringLiteral("PRSTUFE"),
                        QStringLiteral("KATNR"),  QStringLiteral("LOSNR"),   QStringLiteral("EINGDAT"), QStringLiteral("MELDGEB"),
                        QStringLiteral("BEZ"),    QStringLiteral("ANWES"),   QStringLiteral("BEIHID"), QStringLiteral("EIGENTID"),
                        QStringLiteral("MITEIGID"), QStringLiteral("HFUEHRID"), QStringLiteral("JUGENDL"), QStringLiteral("LPRNOTE"),
                        QStringLiteral("HPFLVERS"), QStringLiteral("VERSICH"), QStringLiteral("VERSNR"), QStringLiteral("UNBEF"),
                        QStringLiteral("AUSFALL"), QStringLiteral("PKTA"),   QStringLiteral("NOTEA"),  QStringLiteral("TAGA"),
                        QStringLiteral("ZEITA"),  QStringLiteral("PKTB"),    QStringLiteral("NOTEB"),  QStringLiteral("TAGB"),
                        QStringLiteral("ZEITB"),  QStringLiteral("PKTC"),    QStringLiteral("NOTEC"),  QStringLiteral("TAGC"),
                        QStringLiteral("ZEITC"),  QStringLiteral("PKTTOT"),  QStringLiteral("NOTETOT"), QStringLiteral("BESTAND"),
                        QStringLiteral("TSB"),    QStringLiteral("PLATZSORT"), QStringLiteral("HFUEHROG"), QStringLiteral("RH1ART")};
    QSqlQuery ins = insertInto(db, QStringLiteral("MELDERG"), cols);
    // Running catalogue number per event, indexed by event key 1 to 4 with index 0 unused. Event
    // 2's entries get 1 to 8 and event 3's get 1 to 5.
    int katNr[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < meldungen.size(); ++i) {
        const Meldung& m = meldungen[i];
        const Event& e = events[m.event - 1];
        // Handlers cycle through members from index 2, skipping leader and sid. With 16 members,
        // i=12 gives members[2 + 12 % 14] = members[14].
        const int handler = members.at(2 + i % (members.size() - 2));
        // Only event 2 gets lots, cycling 1 to 6: i=0 gives 1, i=6 gives 1 and i=7 gives 2. Event
        // 3 gets 0, and plan[los - 1] is read only in the event-2 branch.
        const int los = m.event == 2 ? 1 + i % plan.size() : 0;
        // A typed null, so unscored points are stored as NULL rather than 0.
        const QVariant noPoints(QMetaType(QMetaType::Double));
        // The first 21 columns, MEID to AUSFALL, are common to both branches. EINGDAT is 30 days
        // before the event's start, moved one day later per registration. ANWES is "J" only for
        // event 2. The handler serves as both EIGENTID and HFUEHRID.
        QVariantList v = {i + 1, m.event, dogs.at(i), m.level, ++katNr[m.event], los ? QVariant(los) : QVariant(0),
                          e.start.addDays(-30 + i), 35.0, 1, m.event == 2 ? QStringLiteral("J") : QString(), 0, handler, 0, handler, 0,
                          QString(), 1, QStringLiteral("Haftpflicht Mittelland"), QStringLiteral("HV-%1").arg(40210 + i), QString(), 0};
        // A registration not yet judged: 17 NULL or empty values for PKTA through PLATZSORT.
        if (m.event != 2) {
            v << noPoints << QString() << QString() << QVariant(QMetaType(QMetaType::QTime)) << noPoints << QString() << QString()
              << QVariant(QMetaType(QMetaType::QTime)) << noPoints << QString() << QString() << QVariant(QMetaType(QMetaType::QTime))
              << noPoints << QString() << 0 << QString() << QString();
        } else {
            // Results as the results page would have computed them from the rule table.
            TrialScoring s(db, quiet);
            s.level = m.level;
            s.date = e.start;
            s.ausfall.entries = TrialScoring::ausfallEntries(db);
            s.ausfall.selected = 0;
            const auto fields = ReadResultFields(db, m.level, e.start, quiet);
            // A section gets points only if the rule table's result fields for this level and date
            // have that section's points. When no fields are found, no section does.
            const bool open[3] = {fields && fields->pointsA, fields && fields->pointsB, fields && fields->pointsC};
            const double pts[3] = {m.a, m.b, m.c};
            // The grade list is loaded for every section, but results are calculated only for
            // sections that take points.
            for (TrialScoring::Section sec : {TrialScoring::A, TrialScoring::B, TrialScoring::C}) {
                s.LoadNotenListe(sec);
                if (open[sec]) {
                    s.pkt[sec] = pts[sec];
                    s.CalcErgebnis(sec);
                }
            }
            // BH passes at 42 points or more in A: 52 and 47 pass, 38 does not.
            if (m.level == QLatin1String("BH"))
                s.bestanden.select(m.a >= 42 ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden"));
            // Every judged protection-work level has its character assessment.
            if (m.level.startsWith(QLatin1String("IGP")))
                s.tsb.selected = m.a >= 85 ? 1 : 2;
            s.CheckBestanden();
            // los is at least 1 here because every event-2 registration has a lot.
            const TagPos& t = plan[los - 1];
            // Per section, the values are points, grade, day and time, matching the PKT, NOTE, TAG
            // and ZEIT columns. A section without points gets NULL and empty values.
            for (int sec = 0; sec < 3; ++sec) {
                if (open[sec]) {
                    v << s.pkt[sec] << s.note[sec].shown() << t.tag[sec] << QVariant(QTime::fromString(t.zeit[sec], QStringLiteral("HH:mm")));
                } else {
                    v << noPoints << QString() << QString() << QVariant(QMetaType(QMetaType::QTime));
                }
            }
            // These fill PKTTOT through PLATZSORT, ending both branches at the same column.
            v << s.pktTot << s.note[TrialScoring::Total].shown() << s.StoredBestand() << s.StoredTsb() << s.MakePlatzSort();
        }
        // HFUEHROG is the demo club's group for every registration; RH1ART is left empty.
        v << p.og << QString();
        db.execPrepared(ins, v);
        // A dog carries the titles a dog entering at its level has: none before the BH, the
        // level below before IGP 3 or IFH 2.
        static const QHash<QString, QString> titles = { { QStringLiteral("BH"), QString() },
            { QStringLiteral("IGP1"), QStringLiteral("BH") }, { QStringLiteral("IGP3"), QStringLiteral("IGP2") },
            { QStringLiteral("IFH1"), QStringLiteral("BH") }, { QStringLiteral("IFH2"), QStringLiteral("IFH1") } };
        // Each registration uses a different dog, dogs.at(i), so no dog's title is written twice.
        // A level missing from the table would give an empty title.
        execBound(db, QStringLiteral("update HUND set ABKZ = ? where LFNR = ?"), { titles.value(m.level), dogs.at(i) });
    }

    // The theory part of the expert-knowledge test at the judged autumn trial: four of the
    // register's members, one of them a youth, three passed and one not.
    QSqlQuery sk = insertInto(db, QStringLiteral("SACHKUNDE"),
                              {QStringLiteral("SKID"), QStringLiteral("VERANID"), QStringLiteral("PRSTUFE"), QStringLiteral("HFUEHRID"),
                               QStringLiteral("HFUEHROG"), QStringLiteral("EINGDAT"), QStringLiteral("MELDGEB"), QStringLiteral("BEZ"),
                               QStringLiteral("ANWES"), QStringLiteral("JUGENDL"), QStringLiteral("BESTAND")});
    const Event& autumn = events[1];
    // One entry per participant. Index 2 differs from the others and is also the one marked as
    // youth (JUGENDL 1) below.
    const int bestand[] = {2, 2, 1, 2};
    QList<int> participants; // once each: a member of several groups is listed once per group
    // Walks back from the last member and takes up to four distinct addresses. Fewer distinct
    // members yield fewer entries, and the loop below follows participants.size().
    for (qsizetype i = members.size() - 1; i >= 0 && participants.size() < 4; --i)
        if (!participants.contains(members.at(i)))
            participants << members.at(i);
    for (int k = 0; k < participants.size(); ++k) {
        const int person = participants.at(k);
        // The participant's lowest positive group number, or the demo club's when none is found.
        QSqlQuery group = execBound(db, QStringLiteral("select first 1 ognr from MTG where adnr = ? and ognr > 0 order by ognr"), {person});
        const int ognr = group.next() ? group.value(0).toInt() : p.og;
        // EINGDAT starts 21 days before the autumn trial and moves one day later per participant.
        db.execPrepared(sk, {k + 1, autumn.key, QStringLiteral("SK-Theorie"), person, ognr, autumn.start.addDays(-21 + k), 25.0, 1,
                             QStringLiteral("J"), k == 2 ? 1 : 0, bestand[k]});
    }
}
