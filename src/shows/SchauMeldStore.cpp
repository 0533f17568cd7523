/*
 * Reads and writes show registrations (SCHAUMELD rows) with bound SQL, and runs catalog-number
 * renumbering and result storage for them. Every query that selects kMeldColumns is turned into a
 * SchauMeldung by readMeldung, so the row layout is set in one place. A save goes through
 * saveOnce: either in its own transaction inside RetryOnConflict, or through SaveCheckedRow when
 * the copy the page loaded is known. Both saveOnce and the renumbering runs take LockKatNrVergabe
 * for the show inside their transaction, so handing out a number and renumbering take turns.
 * SaveErgebnis checks the rating against Bewertungen and for a placing clash before it writes.
 */
#include "shows/SchauMeldStore.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/RowCheck.h"
#include "data/dbForm.h"
#include "masterdata/DogStore.h"
#include "shows/SchauStore.h"
#include "trials/KatNr.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The column order sets the indexes readMeldung reads (0 to 16); queries that add columns after
// it, as Liste does, read those from 17 on, so a column added here shifts them.
const QString kMeldColumns = QStringLiteral("m.SMID, m.VERANID, m.HUNDID, m.KLASSE, m.KATNR, m.PLATZ, m.EINGDAT, m.MELDGEB, m.BEZ, m.ANWES,"
                                            " m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.JUGENDL, m.HALTERID, m.NOTE, m.MEMO");

// Text columns are trimmed; BEZ and JUGENDL count as true only for 1, and ANWES only for "J" after
// trimming, so any other stored value reads as false.
SchauMeldung readMeldung(const QSqlQuery& q)
{
    SchauMeldung m;
    m.smid = q.value(0).toInt();
    m.veranId = q.value(1).toInt();
    m.hundId = q.value(2).toInt();
    m.klasse = TrimmedText(q.value(3));
    m.katNr = q.value(4).toInt();
    m.platz = q.value(5).toInt();
    m.eingDat = q.value(6).toDate();
    m.meldGeb = q.value(7).toDouble();
    m.bezahlt = q.value(8).toInt() == 1;
    m.anwesend = TrimmedText(q.value(9)) == QLatin1String("J");
    m.eigentId = q.value(10).toInt();
    m.mitEigId = q.value(11).toInt();
    m.hFuehrId = q.value(12).toInt();
    m.jugendl = q.value(13).toInt() == 1;
    m.halterId = q.value(14).toInt();
    m.note = TrimmedText(q.value(15));
    m.memo = TrimmedText(q.value(16));
    return m;
}

// Builds the list for the IN clause of ErgebnisKlassen: a VDH show takes rules of types V and S,
// any other show only S.
QString typesOf(bool vdh)
{
    return vdh ? QStringLiteral("'V','S'") : QStringLiteral("'S'");
}

} // namespace

// Case is ignored: "v-JKR" and "L-V-OKH" match, "VKR" does not, because it has no "V-" prefix and
// no "-V-".
bool IsVdhKlasse(const QString& klasse)
{
    return klasse.startsWith(QLatin1String("V-"), Qt::CaseInsensitive) || klasse.contains(QLatin1String("-V-"), Qt::CaseInsensitive);
}

bool IsVeteranKlasse(const QString& klasse)
{
    // Long suffixes are cut to their letter before comparing: "L-VK-Rüden" loses its 6 characters
    // and gains 'R' to become "L-VKR", and "VK-Hündinnen" loses 10 and becomes "VKH".
    QString k = klasse.trimmed();
    if (k.endsWith(QStringLiteral("-Rüden")))
        k = k.left(k.size() - 6) + QLatin1Char('R');
    else if (k.endsWith(QStringLiteral("-Hündinnen")))
        k = k.left(k.size() - 10) + QLatin1Char('H');
    // After that, only these four names count, compared with exact case.
    return k == QLatin1String("VKR") || k == QLatin1String("VKH") || k == QLatin1String("L-VKR") || k == QLatin1String("L-VKH");
}

QList<MeldeZeile> SchauMeldStore::Liste(int show, const QString& klasse)
{
    // A dog or owner that is gone must not hide the registration: both are joined from the outside.
    BoundSql sql;
    // The dog and owner columns land at indexes 17 to 20, after the 17 shared columns.
    sql.add(QStringLiteral("select ") + kMeldColumns
                + QStringLiteral(", h.NAME, h.ZBNR, a.VNAM, a.NNAM from SCHAUMELD m left join HUND h on h.LFNR = m.HUNDID"
                                 " left join ADR a on a.ADNR = m.EIGENTID where m.VERANID = ?"),
            {show});
    // An empty class lists every registration of the show.
    if (!klasse.isEmpty())
        sql.add(QStringLiteral(" and m.KLASSE = ?"), {klasse});
    // SMID breaks ties, so registrations with equal catalog numbers, or none, keep a stable order.
    sql.add(QStringLiteral(" order by m.KATNR, m.SMID"));
    QSqlQuery q = execBound(m_db, sql);
    QList<MeldeZeile> rows;
    while (q.next()) {
        MeldeZeile z;
        z.m = readMeldung(q);
        z.hundName = TrimmedText(q.value(17));
        z.zbnr = TrimmedText(q.value(18));
        // First and last name are joined and trimmed, so "" and "Meier" give "Meier", and a
        // missing owner row gives an empty string.
        z.eigent = QStringList{TrimmedText(q.value(19)), TrimmedText(q.value(20))}.join(QLatin1Char(' ')).trimmed();
        z.eigentNName = TrimmedText(q.value(20));
        rows << z;
    }
    return rows;
}

std::optional<SchauMeldung> SchauMeldStore::Load(int smid)
{
    QSqlQuery q = execBound(m_db, QStringLiteral("select ") + kMeldColumns + QStringLiteral(" from SCHAUMELD m where m.SMID = ?"), {smid});
    // No row with this key gives nullopt.
    if (!q.next())
        return std::nullopt;
    return readMeldung(q);
}

bool SchauMeldStore::HundGemeldet(int show, int hund, int exceptSmid)
{
    // exceptSmid keeps the registration being edited from counting against itself.
    return existsBound(m_db, QStringLiteral("select m.SMID from SCHAUMELD m where m.VERANID = ? and m.HUNDID = ? and m.SMID <> ?"),
                       {show, hund, exceptSmid});
}

bool SchauMeldStore::Save(SchauMeldung& m, Prompter* prompter, const SchauMeldung* loaded)
{
    // A new registration, or a call without prompter or loaded copy, skips the conflict check. The
    // key and number are copied into m only after the commit, and this branch always returns true.
    if (m.smid == 0 || !prompter || !loaded) {
        RetryOnConflict(m_db, [&] {
            TransactionGuard tx(m_db);
            const auto [id, katNr] = saveOnce(m);
            tx.commit();
            m.smid = id;
            m.katNr = katNr;
        });
        return true;
    }
    // The 13 labels pair one-to-one with the 13 values below. Placing, rating and remark are left
    // out, so result changes made elsewhere do not count as a conflict.
    static const QStringList labels = {QStringLiteral("Schau"),         QStringLiteral("Hund"),         QStringLiteral("Klasse"),
                                       QStringLiteral("Katalognummer"), QStringLiteral("Eingangsdatum"), QStringLiteral("Meldegebühr"),
                                       QStringLiteral("bezahlt"),       QStringLiteral("anwesend"),      QStringLiteral("Eigentümer"),
                                       QStringLiteral("Miteigentümer"), QStringLiteral("Hundeführer"),   QStringLiteral("Jugendlicher"),
                                       QStringLiteral("Halter")};
    const auto values = [](const SchauMeldung& r) {
        return QVariantList{r.veranId, r.hundId,   r.klasse,  r.katNr,    DateValue(r.eingDat), r.meldGeb, r.bezahlt,
                            r.anwesend, r.eigentId, r.mitEigId, r.hFuehrId, r.jugendl,           r.halterId};
    };
    // RowCheck gets the values as loaded and a reader of the present ones; when the row is gone,
    // the reader returns an empty list.
    const RowCheck check{QStringLiteral("SCHAUMELD"), QStringLiteral("SMID"), m.smid, QStringLiteral("Diese Meldung"), labels,
                         values(*loaded), [&] {
                             const std::optional<SchauMeldung> now = Load(m.smid);
                             return now ? values(*now) : QVariantList();
                         }};
    // katNr starts at the proposed number; m.katNr takes the stored number only after
    // SaveCheckedRow reports Saved.
    int katNr = m.katNr;
    // Any outcome other than Saved returns false and leaves m as it was.
    if (SaveCheckedRow(m_db, *prompter, check, [&] { katNr = saveOnce(m).second; }) != CheckedSave::Saved)
        return false;
    m.katNr = katNr;
    return true;
}

std::pair<int, int> SchauMeldStore::saveOnce(const SchauMeldung& m)
{
    // smid 0 marks an insert, which draws a new key from TdbForm::IdSchauMeldung.
    const bool insert = m.smid == 0;
    const int id = insert ? AllocateId(m_db, TdbForm::IdSchauMeldung) : m.smid;
    // Another PC may have given the number away since it was proposed: the show is numbered by
    // one PC at a time, and a number taken meanwhile gives way to the next free one.
    int katNr = m.katNr;
    // Number 0 skips the lock and the lookup and is stored as is. Otherwise the lock comes first,
    // so the free-number lookup and the write happen under it in the caller's transaction. For an
    // update, own is the number the row stores now (0 for an insert).
    if (katNr > 0) {
        LockKatNrVergabe(m_db, 2, m.veranId);
        const int own = insert ? 0 : scalarBound(m_db, QStringLiteral("select KATNR from SCHAUMELD where SMID = ?"), {id}).toInt();
        katNr = FreeKatNrFrom(m_db, 2, m.veranId, katNr, own);
    }
    // One value order serves both statements: SMID is last, as a column of the insert and as the
    // where key of the update. Flags go out as 1/0 and "J"/"N", which readMeldung reads back.
    const QVariantList values = {m.veranId,
                                 m.hundId,
                                 TrimRight(m.klasse),
                                 katNr,
                                 DateValue(m.eingDat),
                                 m.meldGeb,
                                 m.bezahlt ? 1 : 0,
                                 m.anwesend ? QStringLiteral("J") : QStringLiteral("N"),
                                 m.eigentId,
                                 m.mitEigId,
                                 m.hFuehrId,
                                 m.jugendl ? 1 : 0,
                                 m.halterId,
                                 id};
    if (insert)
        // Placing, rating and remark belong to the results; a new registration has none.
        execBound(m_db,
                  QStringLiteral("insert into SCHAUMELD (VERANID, HUNDID, KLASSE, KATNR, EINGDAT, MELDGEB, BEZ, ANWES, EIGENTID, MITEIGID,"
                                 " HFUEHRID, JUGENDL, HALTERID, SMID, PLATZ, NOTE, MEMO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', '')"),
                  values);
    else
        execBound(m_db,
                  QStringLiteral("update SCHAUMELD set VERANID = ?, HUNDID = ?, KLASSE = ?, KATNR = ?, EINGDAT = ?, MELDGEB = ?, BEZ = ?,"
                                 " ANWES = ?, EIGENTID = ?, MITEIGID = ?, HFUEHRID = ?, JUGENDL = ?, HALTERID = ? where SMID = ?"),
                  values);
    // The number returned is the one stored, which may differ from m.katNr.
    return {id, katNr};
}

void SchauMeldStore::Delete(int smid)
{
    // A key that no longer exists deletes nothing and still commits.
    TransactionGuard tx(m_db);
    execBound(m_db, QStringLiteral("delete from SCHAUMELD where SMID = ?"), {smid});
    tx.commit();
}

bool SchauMeldStore::MoveKlasse(int smid, int show, int hund, const QString& klasse)
{
    const QString k = klasse.trimmed();
    // A blank class is refused before any transaction opens.
    if (k.isEmpty())
        return false;
    TransactionGuard tx(m_db);
    // The row must also match show and dog, so a mismatched pair updates no row; true is returned
    // whether or not a row matched.
    execBound(m_db, QStringLiteral("update SCHAUMELD set KLASSE = ? where VERANID = ? and HUNDID = ? and SMID = ?"), {k, show, hund, smid});
    tx.commit();
    return true;
}

ShowClassVerdict SchauMeldStore::KlasseWechseln(Prompter& prompter, int smid, int show, int hund, const QString& klasse)
{
    ShowClassVerdict v;
    const QString k = klasse.trimmed();
    // A blank class is refused with mayBeSaved false and no check.
    if (k.isEmpty()) {
        v.mayBeSaved = false;
        return v;
    }
    // When the stored row already has this class, a default-constructed verdict returns with no
    // check and no write.
    if (const auto m = Load(smid); m && m->klasse == k)
        return v;
    // The dog as the registration page shows it, the show's dates as it reads them.
    const DogStore::Dog d = DogStore::LoadDog(m_db, hund);
    const std::optional<SchauDaten> s = SchauStore(m_db).Load(show);
    ShowClassCheck c;
    c.className = k;
    c.sexField = d.female ? QStringLiteral("Hündin") : QStringLiteral("Rüde");
    c.coat = d.haar;
    c.whelpText = d.wurftag.isValid() ? d.wurftag.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    c.showStart = s ? s->start : QDate();
    // A show without a valid end counts as one day ending on its start; a missing show gives null
    // dates and no VDH flag.
    c.showEnd = s && s->ende.isValid() ? s->ende : c.showStart;
    c.vdh = s && s->vdh;
    // These two flags tell CheckShowClass this is a class change of an existing registration.
    c.newRegistration = false;
    c.classChanged = true;
    v = CheckShowClass(m_db, prompter, c);
    // Only a verdict that allows saving leads to the move.
    if (v.mayBeSaved)
        MoveKlasse(smid, show, hund, k);
    return v;
}

std::optional<MeldeRollen> SchauMeldStore::LetzteRollen(int hund)
{
    // Newest show start first, then the highest SMID, so the first row is the dog's latest
    // registration, and only that row is read.
    QSqlQuery q = execBound(m_db,
                            QStringLiteral("select m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID, m.JUGENDL from SCHAUMELD m, SCHAU v"
                                           " where m.VERANID = v.VERANSTID and m.HUNDID = ? order by v.\"START\" desc, m.SMID desc"),
                            {hund});
    if (!q.next())
        return std::nullopt;
    MeldeRollen r{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt() == 1};
    // A latest registration with nobody set gives nullopt; older registrations are not looked at.
    if (r.eigentId <= 0 && r.mitEigId <= 0 && r.hFuehrId <= 0 && r.halterId <= 0)
        return std::nullopt;
    return r;
}

QList<KlassenStart> SchauMeldStore::Klassen(int show, bool vdh, const QList<KlassenEintrag>& offered)
{
    // Class rows of this show and type, keyed by trimmed name; AKTIVE "1" means the class is held.
    QSqlQuery q = execBound(m_db, QStringLiteral("select VPLAUSTEXT, KATALOFFSET, AKTIVE from SCHAUKLASSE where VERANID = ? and TYP = ?"),
                            {show, vdh ? QStringLiteral("V") : QStringLiteral("S")});
    QHash<QString, QPair<int, bool>> rows;
    while (q.next())
        rows.insert(TrimmedText(q.value(0)), {q.value(1).toInt(), TrimmedText(q.value(2)) == QLatin1String("1")});
    QList<KlassenStart> list;
    for (int i = 0; i < offered.size(); ++i) {
        const QString& k = offered.at(i).klasse;
        // A class without a row gets offset 0 and counts as held; ErsteKatNr takes its position
        // counted from 1.
        const auto row = rows.value(k, {0, true});
        // A class row without a first number numbers from the usual one, never from 0.
        list << KlassenStart{k, ErsteKatNr(i + 1, row.first), row.second};
    }
    return list;
}

SchauMeldStore::KlassenVorgabe SchauMeldStore::Vorgabe(int show, bool vdh, int klassenNr, const QString& klasse)
{
    KlassenVorgabe v;
    if (klasse.isEmpty())
        return v;
    // This default stays when no active row is found: a row that exists but is not active leaves
    // fee 0 and the usual first number.
    v.first = ErsteKatNr(klassenNr, 0);
    QSqlQuery q = execBound(m_db, QStringLiteral("select GEBUEHR, KATALOFFSET, AKTIVE from SCHAUKLASSE where KLASSENNR = ? and VPLAUSTEXT = ?"
                                                 " and TYP = ? and VERANID = ?"),
                            {klassenNr, klasse, vdh ? QStringLiteral("V") : QStringLiteral("S"), show});
    if (q.next() && TrimmedText(q.value(2)) == QLatin1String("1")) {
        v.gebuehr = q.value(0).toDouble();
        v.first = ErsteKatNr(klassenNr, q.value(1).toInt());
    }
    return v;
}

int SchauMeldStore::renumber(int show, const QString& klasse, int first)
{
    // Ordered by present number, then SMID: rows at 3 (SMID 8), 3 (SMID 5) and 7 with first 10 get
    // 10 for SMID 5, 11 for SMID 8 and 12 for the one at 7.
    QSqlQuery q = execBound(m_db, QStringLiteral("select SMID from SCHAUMELD where VERANID = ? and KLASSE = ? order by KATNR, SMID"), {show, klasse});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // Prepared once and run once per row, in the caller's transaction.
    QSqlQuery u = m_db.prepare(QStringLiteral("update SCHAUMELD set KATNR = ? where VERANID = ? and SMID = ?"));
    for (int i = 0; i < ids.size(); ++i)
        m_db.execPrepared(u, {first + i, show, ids.at(i)});
    // The count lets RenumberFortlaufend continue after the last number given.
    return int(ids.size());
}

int SchauMeldStore::count(int show, const QString& klasse)
{
    return scalarBound(m_db, QStringLiteral("select count(*) as ANZ from SCHAUMELD where VERANID = ? and KLASSE = ?"), {show, klasse}).toInt();
}

void SchauMeldStore::renumbering(int show, const std::function<bool()>& run)
{
    // All numbers change together or none: a run stopped half way would leave two schemes mixed.
    // A number another PC is giving meanwhile takes turns with the run (both lock the show), so
    // the run numbers that registration too instead of numbering around it.
    RetryOnConflict(m_db, [&] {
        // The transaction and the lock are inside the retried lambda, so each attempt starts
        // fresh. When run returns false the transaction is not committed.
        TransactionGuard tx(m_db);
        LockKatNrVergabe(m_db, 2, show);
        if (run())
            tx.commit();
    });
}

int SchauMeldStore::RenumberKlasse(int show, const QString& klasse, int first)
{
    int n = 0;
    renumbering(show, [&] {
        n = renumber(show, klasse, first);
        return true;
    });
    return n;
}

void SchauMeldStore::RenumberFortlaufend(int show, const QList<KlassenStart>& klassen)
{
    renumbering(show, [&] {
        // Held classes with 3 and 2 registrations get 1 to 3 and 4 to 5; classes not held keep
        // their numbers.
        int n = 1;
        for (const KlassenStart& k : klassen)
            if (k.held)
                n += renumber(show, k.klasse, n);
        return true;
    });
}

std::optional<KatNrUeberlauf> SchauMeldStore::RenumberNachKlassen(int show, const QList<KlassenStart>& klassen)
{
    std::optional<KatNrUeberlauf> overrun;
    renumbering(show, [&] {
        // Cleared at each attempt, so an overrun from an earlier attempt does not outlive a retry.
        overrun.reset();
        // Every held class, however many the show holds; counted under the lock, so that a
        // registration added meanwhile on another PC counts.
        QList<KlassenStart> held;
        QList<int> counts;
        for (const KlassenStart& k : klassen) {
            if (!k.held)
                continue;
            held << k;
            counts << count(show, k.klasse);
        }
        for (int i = 0; i < held.size(); ++i) {
            if (counts.at(i) == 0)
                continue;
            // A class starting at 10 with 5 registrations ends at 14.
            const int last = held.at(i).first + counts.at(i) - 1;
            // The class whose range is reached first: the nearest first number above this one.
            int hit = -1;
            // With A at 10 ending at 14, B at 12 and C at 20, B is hit and C is not. Only strictly
            // higher first numbers are compared, so two classes with the same first number never
            // hit each other.
            for (int j = 0; j < held.size(); ++j)
                if (held.at(j).first > held.at(i).first && last >= held.at(j).first && (hit < 0 || held.at(j).first < held.at(hit).first))
                    hit = j;
            if (hit >= 0) {
                // The first overrun found ends the run with nothing renumbered, since false leaves
                // the transaction uncommitted.
                overrun = KatNrUeberlauf{held.at(i).klasse, held.at(hit).klasse};
                return false;
            }
        }
        // Renumbering starts only after every class has passed; empty classes are left alone.
        for (int i = 0; i < held.size(); ++i)
            if (counts.at(i) > 0)
                renumber(show, held.at(i).klasse, held.at(i).first);
        return true;
    });
    return overrun;
}

QStringList SchauMeldStore::ErgebnisKlassen(int show, bool vdh)
{
    // Classes are ordered by the rule table's sort text, then by name. A class that reaches
    // several sort texts can come back more than once, and the contains check keeps its first
    // place.
    QSqlQuery q = execBound(m_db,
                            QStringLiteral("select distinct s.KLASSE, v.TEXT as SORT from VPLAUS v, SCHAUMELD s, KLASSENBEZ kl where (v.TYP in (")
                                + typesOf(vdh)
                                + QStringLiteral(")) and (v.KLASSE = kl.VPLAUSTEXT and kl.KLASSE = s.KLASSE) and (v.KEYS = 'sort')"
                                                 " and (s.VERANID = ?) order by 2, 1"),
                            {show});
    QStringList list;
    while (q.next()) {
        const QString k = TrimmedText(q.value(0));
        if (!list.contains(k))
            list << k;
    }
    // Registrations of a class the rule table no longer knows still get their results.
    QSqlQuery rest = execBound(m_db, QStringLiteral("select distinct KLASSE from SCHAUMELD where VERANID = ? order by 1"), {show});
    while (rest.next()) {
        const QString k = TrimmedText(rest.value(0));
        // Classes no sort rule reaches are appended in name order; blank names are skipped.
        if (!k.isEmpty() && !list.contains(k))
            list << k;
    }
    return list;
}

QStringList SchauMeldStore::Bewertungen(const QString& klasse, const QDate& showStart)
{
    // Only these codes are taken from the rule table.
    static const QStringList offered = {QStringLiteral("V"),  QStringLiteral("SG"), QStringLiteral("G"),  QStringLiteral("A"),  QStringLiteral("U"),
                                        QStringLiteral("VV"), QStringLiteral("VE"), QStringLiteral("WV"), QStringLiteral("UZ"), QStringLiteral("EZ")};
    // Rules are read for the class's type, and only those whose VON/BIS range covers the show
    // start; a null bound is open.
    QSqlQuery q = execBound(m_db,
                            QStringLiteral("select v.TEXT from VPLAUS v, KLASSENBEZ kl where (v.TYP = ?) and (v.KEYS = 'g') and (v.KLASSE = kl.VPLAUSTEXT)"
                                           " and kl.KLASSE = ? and ((v.VON is null) or (v.VON <= ?)) and ((v.BIS is null) or (v.BIS >= ?))"
                                           " order by v.TEXT"),
                            {IsVdhKlasse(klasse) ? QStringLiteral("V") : QStringLiteral("S"), klasse, DateValue(showStart), DateValue(showStart)});
    QStringList list{QStringLiteral("DI")};
    while (q.next()) {
        // The code is the rule text from its fourth character on. Prepending reverses the text
        // order: codes A then G give "", G, A, DI.
        const QString code = TrimmedText(q.value(0)).mid(3);
        if (offered.contains(code) && !list.contains(code))
            list.prepend(code);
    }
    list.prepend(QString());
    return list;
}

SchauMeldStore::ErgebnisStatus SchauMeldStore::SaveErgebnis(int smid, int show, const QString& klasse, int platz, const QString& note,
                                                            const QString& memo)
{
    // The rating a veteran class stores is the one the uniqueness is about.
    const bool veteran = IsVeteranKlasse(klasse);
    // Never null: a dog without a rating stores an empty one, as every other writer does.
    QString stored = veteran ? QStringLiteral("P") : QStringLiteral("");
    // A veteran class skips every rating check and stores "P".
    if (!veteran) {
        // A placing without its rating drops the dog from the winners list.
        const QString typed = note.trimmed();
        if (typed.isEmpty() && platz > 0)
            return ErgebnisStatus::NoRating;
        if (!typed.isEmpty()) {
            // Ratings are looked up for the show's start date. A match ignores case and stores the
            // offered spelling, so typed "sg" is stored as "SG".
            const QDate start = scalarBound(m_db, QStringLiteral("select \"START\" from SCHAU where VERANSTID = ?"), {show}).toDate();
            for (const QString& offered : Bewertungen(klasse, start))
                if (!offered.isEmpty() && offered.compare(typed, Qt::CaseInsensitive) == 0)
                    stored = offered;
            // The empty entry of the list is skipped, so typed text that matches no code leaves
            // stored empty.
            if (stored.isEmpty())
                return ErgebnisStatus::NotOffered;
        }
    }
    TransactionGuard tx(m_db);
    // Checked inside the transaction before the update, only for placings above 0: same class,
    // placing and rating on another registration gives Clash, and nothing is committed.
    if (platz > 0
        && existsBound(m_db, QStringLiteral("select SMID from SCHAUMELD where VERANID = ? and PLATZ = ? and KLASSE = ? and NOTE = ? and SMID <> ?"),
                       {show, platz, klasse, stored, smid}))
        return ErgebnisStatus::Clash;
    // The remark is trimmed and cut to 240 characters, and the dog is marked present.
    execBound(m_db, QStringLiteral("update SCHAUMELD set PLATZ = ?, NOTE = ?, MEMO = ?, ANWES = 'J' where SMID = ? and VERANID = ?"),
              {platz, stored, memo.trimmed().left(240), smid, show});
    tx.commit();
    return ErgebnisStatus::Saved;
}
