#include "data/DataTransfer.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"
#include "platform/Clock.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>

namespace {

const QString kInsertError = QStringLiteral("Insert Error");
const QString kUpdateError = QStringLiteral("Update Error");
constexpr int kFirstOwnKey = 1000000000;
// Addresses 1 to 10 are reserved (2 holds the club's own local group): they keep their keys.
constexpr int kLastReservedAdr = 10;
constexpr int kNoSire = 9999999;
constexpr int kNoDam = 8888888;

// Level columns of a trial event that the new database fills with its own defaults.
const QSet<QString> kLevelColumnsLeftToDefaults = {
    QStringLiteral("PRHIT"),  QStringLiteral("PRHWT"),    QStringLiteral("PRIHT"),  QStringLiteral("PRIAD"), QStringLiteral("PRIGPZTP"),
    QStringLiteral("PRIGPV"), QStringLiteral("PRIFHV"),   QStringLiteral("PRIBGH"), QStringLiteral("PRRH3")};

int scan(const QString& a, const QString& b, bool forward)
{
    const int la = a.size();
    const int lb = b.size();
    const int step = forward ? 1 : -1;
    int c = forward ? 0 : la - 1;
    int i = forward ? 0 : lb - 1;
    auto inside = [&](int pos, int len) { return pos >= 0 && pos < len; };
    int count = 0;
    while (inside(c, la) && inside(i, lb)) {
        bool stayC = false;
        bool stayI = false;
        if (a.at(c) != b.at(i)) {
            ++count;
            if (inside(c + step, la) && inside(i + step, lb) && a.at(c + step) != b.at(i + step)) {
                if (a.at(c + step) == b.at(i))
                    stayI = true; // the first text has an extra character
                else if (a.at(c) == b.at(i + step))
                    stayC = true; // the second text has an extra character
            }
        }
        if (!stayC)
            c += step;
        if (!stayI)
            i += step;
    }
    return count + std::abs(la - lb);
}

QString text(const QSqlRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toString();
}

int key(const QSqlRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toInt();
}

QList<QSqlRecord> readAll(DbConnection& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = execBound(db, sql, values);
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    return rows;
}

QString quoted(const QString& column)
{
    return QLatin1Char('"') + column + QLatin1Char('"');
}

bool isTextType(const QSqlField& f)
{
    const int id = f.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

bool isTemporalType(const QSqlField& f)
{
    const int id = f.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime;
}

// A reference column and the map its values go through.
struct Reference {
    QString column;
    QString table;
    QString keyName;
};

struct CopyTable {
    QString status;
    QString table;
    QStringList keyColumns; // the new database has the row when these match
    QString rowKey;         // names the row in messages
    QList<Reference> references;
};

class Transfer {
public:
    Transfer(DbConnection& target, DbConnection& source, int firstId, const std::function<void(const QString&)>& status,
             TransferReport& report)
        : m_target(target), m_source(source), m_nextId(firstId), m_status(status), m_report(report)
    {
    }

    bool run()
    {
        try {
            m_target.ensureTransaction();
            // A takeover stopped after its commit and before the renames of the start is run
            // again at the next start: the new database knows the earlier one it took over.
            const QString identity = SourceIdentity(m_source);
            if (!identity.isEmpty()
                && existsBound(m_target, QStringLiteral("select 1 from VPLAUS where TYP = 'A' and KLASSE = 'UEBERNAHME' and TEXT = ?"),
                               {identity})) {
                m_report.alreadyDone = true;
                m_status(QStringLiteral("Die Daten dieser Datenbank wurden schon übernommen."));
                m_report.nextAbgleichId = m_nextId;
                return true;
            }
            m_reduced = IsReducedDatabase(m_target);
            const int maxAdr = SelectMax(m_target, QStringLiteral("ADR"), QStringLiteral("ADNR"));
            m_firstOwnAdr = maxAdr + 1 >= kFirstOwnKey ? maxAdr + 1 : kFirstOwnKey;
            const int maxDog = SelectMax(m_target, QStringLiteral("HUND"), QStringLiteral("LFNR"));
            m_firstOwnDog = maxDog + 1 >= kFirstOwnKey ? maxDog + 1 : kFirstOwnKey;
            // In characters, as the catalog counts them (the driver reports bytes).
            const int memoLength = m_target
                                       .scalar(QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f"
                                                              " on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
                                                              " where r.RDB$RELATION_NAME = 'ADR' and r.RDB$FIELD_NAME = 'MEMO'"))
                                       .toInt();
            if (memoLength > 1)
                m_memoLength = memoLength;
            m_logKey = m_target.prepare(QStringLiteral(
                "insert into ABGLEICH (ID, TN, KEYNAME, KEYALT, KEYNEU, STAT, FEHLER) values (?, ?, ?, ?, ?, ?, ?)"));

            stepLocalGroups();
            stepAddresses();
            stepDogs();
            const QList<Reference> eventRefs = {
                {QStringLiteral("OGNR"), QStringLiteral("OG"), QStringLiteral("OG")},
                {QStringLiteral("RICHTERA"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                {QStringLiteral("RICHTERB"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                {QStringLiteral("RICHTERC"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                {QStringLiteral("RICHTERZUS"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                {QStringLiteral("VERLEITER"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                {QStringLiteral("SIDBEAUF"), QStringLiteral("ADR"), QStringLiteral("ADNR")}};
            copyTable({QStringLiteral("Veranstaltungen werden übernommen..."), QStringLiteral("VERANST"), {QStringLiteral("VERANSTID")}, QStringLiteral("VERANSTID"), eventRefs});
            copyTable({QStringLiteral("Meldungen werden übernommen..."), QStringLiteral("MELDERG"),
                       {QStringLiteral("MEID"), QStringLiteral("VERANID")}, QStringLiteral("MEID"),
                       {{QStringLiteral("HUNDID"), QStringLiteral("HUND"), QStringLiteral("LFNR")},
                        {QStringLiteral("BEIHID"), QStringLiteral("HUND"), QStringLiteral("LFNR")},
                        {QStringLiteral("EIGENTID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("MITEIGID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("HFUEHRID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("LPRRICHT"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("HFUEHROG"), QStringLiteral("OG"), QStringLiteral("OG")}}});
            copyTable({QStringLiteral("Zuchtschau werden übernommen..."), QStringLiteral("SCHAU"), {QStringLiteral("VERANSTID")}, QStringLiteral("VERANSTID"),
                       {{QStringLiteral("OGNR"), QStringLiteral("OG"), QStringLiteral("OG")},
                        {QStringLiteral("VERLEITER"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("SIDBEAUF"), QStringLiteral("ADR"), QStringLiteral("ADNR")}}});
            copyTable({QStringLiteral("Schauklassen werden übernommen..."), QStringLiteral("SCHAUKLASSE"),
                       {QStringLiteral("KLASSENNR"), QStringLiteral("VERANID"), QStringLiteral("VPLAUSTEXT")}, QStringLiteral("SKID"),
                       {{QStringLiteral("RICHTERID"), QStringLiteral("ADR"), QStringLiteral("ADNR")}}});
            copyTable({QStringLiteral("Schaumeldungen werden übernommen..."), QStringLiteral("SCHAUMELD"),
                       {QStringLiteral("SMID"), QStringLiteral("VERANID")}, QStringLiteral("SMID"),
                       {{QStringLiteral("HUNDID"), QStringLiteral("HUND"), QStringLiteral("LFNR")},
                        {QStringLiteral("EIGENTID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("MITEIGID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("HFUEHRID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("HALTERID"), QStringLiteral("ADR"), QStringLiteral("ADNR")}}});
            copyTable({QStringLiteral("Sachkunde werde übernommen..."), QStringLiteral("SACHKUNDE"),
                       {QStringLiteral("SKID"), QStringLiteral("VERANID")}, QStringLiteral("SKID"),
                       {{QStringLiteral("HFUEHRID"), QStringLiteral("ADR"), QStringLiteral("ADNR")},
                        {QStringLiteral("HFUEHROG"), QStringLiteral("OG"), QStringLiteral("OG")}}});
            m_row.clear();
            if (!identity.isEmpty())
                execBound(m_target, QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values ('A', 'UEBERNAHME', 'quelle', ?)"),
                          {identity});
            m_target.commit();
        } catch (const DbError& e) {
            m_target.rollback();
            QString where = m_step.isEmpty() ? QStringLiteral("Die Übernahme ist vor ihrem ersten Schritt abgebrochen")
                                             : QStringLiteral("Die Übernahme ist im Schritt \"") + m_step + QStringLiteral("\" abgebrochen");
            if (!m_row.isEmpty())
                where += QStringLiteral(" (") + m_row + QStringLiteral(")");
            m_report.failure = where + QStringLiteral(":\n") + e.message();
            m_status(m_report.failure);
            return false;
        }
        m_report.nextAbgleichId = m_nextId;
        return true;
    }

private:
    TransferStepReport& begin(const QString& status, const QString& table)
    {
        m_step = status;
        m_row.clear();
        m_status(status);
        m_report.steps.append({status, table});
        return m_report.steps.last();
    }

    // The row the transfer works on, for the message when it stops there.
    void at(const QString& table, const QVariant& k) { m_row = table + QLatin1Char(' ') + k.toString(); }

    void skip(TransferStepReport& step, const QString& table, const QVariant& k, const DbError& e)
    {
        ++step.skipped;
        m_report.skippedRows << step.status + QLatin1Char(' ') + table + QLatin1Char(' ') + k.toString() + QStringLiteral(": ")
                                    + e.message().simplified();
    }

    // A map row; only for named keys above 0.
    void logKey(const QString& table, const QString& keyName, int status, int newKey, int oldKey, const QString& error = {})
    {
        if (table.isEmpty() || keyName.isEmpty() || newKey <= 0 || oldKey <= 0)
            return;
        m_target.execPrepared(m_logKey, {m_nextId++, table, keyName, oldKey, newKey, status, error.isEmpty() ? QVariant() : error});
    }

    // The new key of an old one, or the old key when the map has none.
    QVariant mapKey(const QString& table, const QString& keyName, const QVariant& old) const
    {
        if (old.isNull())
            return old;
        if (const auto refused = m_refusedTo.constFind(table); refused != m_refusedTo.constEnd())
            if (const auto to = refused->constFind(old.toInt()); to != refused->constEnd())
                return *to;
        const auto map = m_map.constFind(table + QLatin1Char('.') + keyName);
        if (map == m_map.constEnd())
            return old;
        const auto hit = map->constFind(old.toInt());
        return hit == map->constEnd() ? old : QVariant(*hit);
    }

    // The next free key, passing over the keys of refused rows: the references to such a row
    // keep its old key, and no other row may take it and receive them.
    static int allocate(int& next, const QSet<int>& refused)
    {
        while (refused.contains(next))
            ++next;
        return next++;
    }

    // A refused address or dog: its key is never given to another row, and references to it
    // go nowhere (0) where the new database holds another row under that key.
    void refuse(const QString& table, QSet<int>& refused, int oldKey)
    {
        refused.insert(oldKey);
        m_refusedTo[table].insert(oldKey, targetHas(table, oldKey) ? 0 : oldKey);
    }

    void remember(const QString& table, const QString& keyName, int oldKey, int newKey)
    {
        if (oldKey != newKey && oldKey != 0 && newKey != 0)
            m_map[table + QLatin1Char('.') + keyName].insert(oldKey, newKey);
    }

    // Step 1.
    void stepLocalGroups()
    {
        auto& step = begin(QStringLiteral("Ortsgruppen werden übernommen..."), QStringLiteral("OG"));
        int nextUp = SelectMax(m_target, QStringLiteral("OG"), QStringLiteral("OG")) + 1;
        int nextDown = std::min(SelectMin(m_target, QStringLiteral("OG"), QStringLiteral("OG")), 0) - 1;
        QSqlQuery find = m_target.prepare(QStringLiteral("select OG from OG where LG = ? and BEZ = ?"));
        QSqlQuery insert = m_target.prepare(QStringLiteral("insert into OG (OG, LG, BEZ, AKT, STAT) values (?, ?, ?, ?, ?)"));
        for (const QSqlRecord& r : readAll(m_source, QStringLiteral("select * from OG where stat=2 or stat=6 order by OG"))) {
            const int old = key(r, "OG");
            at(QStringLiteral("OG"), old);
            m_target.execPrepared(find, {r.value(QStringLiteral("LG")), r.value(QStringLiteral("BEZ"))});
            int newKey;
            int status = key(r, "STAT");
            QString error;
            if (find.next()) {
                newKey = find.value(0).toInt();
                ++step.matched;
            } else {
                if (old >= 0) {
                    newKey = nextUp++;
                    status = 0;
                } else {
                    newKey = nextDown--;
                }
                try {
                    m_target.execPrepared(insert, {newKey, r.value(QStringLiteral("LG")), r.value(QStringLiteral("BEZ")),
                                                   r.value(QStringLiteral("AKT")), status});
                    ++step.copied;
                } catch (const DbError& e) {
                    error = kInsertError;
                    skip(step, QStringLiteral("OG"), old, e);
                }
            }
            find.finish();
            if (newKey != old) {
                ++step.remapped;
                logKey(QStringLiteral("OG"), QStringLiteral("OG"), status, newKey, old, error);
                // Foreign groups have keys below 0 and no map row, but their members and handlers
                // still belong to them: the references follow the new key all the same.
                if (error.isEmpty())
                    remember(QStringLiteral("OG"), QStringLiteral("OG"), old, newKey);
            }
        }
    }

    bool similar(const QSqlRecord& earlier, const QSqlRecord& now) const
    {
        int sum = 0;
        for (const char* f : {"NNAM", "VNAM", "LKZ", "PLZ", "ORT", "STR", "HNR"}) {
            sum += AddressTextDistance(text(earlier, f), text(now, f));
            if (sum > 1)
                return false;
        }
        return true;
    }

    // Step 2.
    void stepAddresses()
    {
        auto& step = begin(QStringLiteral("Adressen werden übernommen..."), QStringLiteral("ADR"));
        const int B = m_firstOwnAdr;
        int next = B;
        QSqlQuery byKey = m_target.prepare(QStringLiteral("select * from ADR where adnr = ?"));
        QSqlQuery judge = m_target.prepare(QStringLiteral("select 1 from AMT a, AMTSTR s where a.AMT = s.AMT\n"
                                                          "and upper(a.BEZ) like '%RICHTER%' and s.ADNR = ?"));
        QSqlQuery insert = m_target.prepare(QStringLiteral(
            "insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery takeOver = m_target.prepare(QStringLiteral("update ADR set MEMO = ?, STAT = 5 where ADNR = ?"));
        // Own addresses whose status was never set are the club's too.
        const QString sql = m_reduced ? QStringLiteral("select distinct * from ADR where adnr > 1 order by adnr")
                                      : QStringLiteral("select * from ADR where stat=2 or stat=4 or stat=5 or stat=6"
                                                       " or (stat is null and (adnr >= 1000000000 or adnr between 1 and 10)) order by adnr");
        // Keys this run has given to earlier rows: such a row is the club's, never the register's
        // row that a later address of the same key could be the changed copy of. Two erased
        // addresses look alike and would otherwise become one person.
        QSet<int> insertedHere;
        for (const QSqlRecord& r : readAll(m_source, sql)) {
            const int k = key(r, "ADNR");
            int s = r.value(QStringLiteral("STAT")).isNull() ? 2 : key(r, "STAT");
            at(QStringLiteral("ADR"), k);
            if (k >= 1 && k <= kLastReservedAdr) {
                carryReserved(step, r, k, s);
                continue;
            }
            auto asNewOwn = [&] {
                if (s != 2 && s != 6)
                    s = 2;
                return allocate(next, m_refusedAdr);
            };
            int newKey = 0;
            bool matched = false;
            if (k <= B || k <= kFirstOwnKey) {
                m_target.execPrepared(byKey, {k});
                if (byKey.next() && !insertedHere.contains(k) && similar(r, byKey.record())) {
                    matched = true;
                    newKey = k;
                    const QString registerMemo = byKey.record().value(QStringLiteral("MEMO")).toString();
                    byKey.finish();
                    takeOverMatched(step, r, k, registerMemo, judge, takeOver);
                } else {
                    byKey.finish();
                    newKey = asNewOwn();
                }
            } else if (k < next) {
                newKey = existsBound(m_target, QStringLiteral("select 1 from ADR where adnr = ?"), {k}) ? asNewOwn() : k;
            } else {
                newKey = allocate(next, m_refusedAdr);
            }

            QString error;
            if (!matched) {
                try {
                    m_target.execPrepared(insert, {newKey, r.value(QStringLiteral("ANNR")), r.value(QStringLiteral("TINR")),
                                                   r.value(QStringLiteral("INST")), r.value(QStringLiteral("NNAM")),
                                                   r.value(QStringLiteral("VNAM")), r.value(QStringLiteral("LKZ")),
                                                   r.value(QStringLiteral("PLZ")), r.value(QStringLiteral("ORT")),
                                                   r.value(QStringLiteral("STR")), r.value(QStringLiteral("HNR")),
                                                   r.value(QStringLiteral("MEMO")), s});
                    insertedHere.insert(newKey);
                    ++step.copied;
                } catch (const DbError& e) {
                    error = kInsertError;
                    skip(step, QStringLiteral("ADR"), k, e);
                    refuse(QStringLiteral("ADR"), m_refusedAdr, k);
                }
            }
            if (newKey != k) {
                ++step.remapped;
                logKey(QStringLiteral("ADR"), QStringLiteral("ADNR"), s, newKey, k, error);
                if (error.isEmpty())
                    remember(QStringLiteral("ADR"), QStringLiteral("ADNR"), k, newKey);
            }
            if (!matched && error.isEmpty())
                copyDependents(step, k, newKey);
        }
    }

    // The reserved addresses (2: the club's own local group) are the club's rows under fixed
    // keys: they keep their keys and replace what the delivery holds there.
    void carryReserved(TransferStepReport& step, const QSqlRecord& r, int k, int s)
    {
        QVariantList values;
        for (const char* c : {"ANNR", "TINR", "INST", "NNAM", "VNAM", "LKZ", "PLZ", "ORT", "STR", "HNR", "MEMO"})
            values << r.value(QLatin1String(c));
        values << s << k;
        const bool there = existsBound(m_target, QStringLiteral("select 1 from ADR where adnr = ?"), {k});
        try {
            execBound(m_target,
                      there ? QStringLiteral("update ADR set ANNR = ?, TINR = ?, INST = ?, NNAM = ?, VNAM = ?, LKZ = ?, PLZ = ?, ORT = ?, STR = ?,"
                                             " HNR = ?, MEMO = ?, STAT = ? where ADNR = ?")
                            : QStringLiteral("insert into ADR (ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT, ADNR)"
                                             " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
            ++step.copied;
        } catch (const DbError& e) {
            skip(step, QStringLiteral("ADR"), k, e);
            return;
        }
        execBound(m_target, QStringLiteral("delete from MTG where adnr = ?"), {k});
        execBound(m_target, QStringLiteral("delete from AMTSTR where adnr = ?"), {k});
        copyDependents(step, k, k);
    }

    // A register address the user changed: the user's memo, memberships, offices and
    // communication entries win, unless the register lists the address as a judge.
    void takeOverMatched(TransferStepReport& step, const QSqlRecord& r, int k, const QString& registerMemo, QSqlQuery& judge,
                         QSqlQuery& takeOver)
    {
        ++step.matched;
        m_target.execPrepared(judge, {k});
        const bool isJudge = judge.next();
        judge.finish();
        if (isJudge)
            return;
        QString memo = text(r, "MEMO");
        if (!registerMemo.isEmpty() && registerMemo != memo)
            memo += QLatin1Char('\r') + registerMemo;
        // Both memos together may be longer than the column: the club's text comes first and is
        // kept; the register's is cut, with a mark, rather than losing the whole address.
        if (memo.size() > m_memoLength)
            memo = memo.left(m_memoLength - 1) + QChar(0x2026);
        QString error;
        try {
            m_target.execPrepared(takeOver, {memo.isEmpty() ? QVariant() : QVariant(memo), k});
        } catch (const DbError& e) {
            error = kUpdateError;
            skip(step, QStringLiteral("ADR"), k, e);
        }
        logKey(QStringLiteral("ADR"), QStringLiteral("MEMO"), 5, k, k, error);
        execBound(m_target, QStringLiteral("delete from MTG where adnr = ?"), {k});
        execBound(m_target, QStringLiteral("delete from AMTSTR where adnr = ?"), {k});
        copyDependents(step, k, k);
    }

    // A dependent row the new database refuses is skipped and listed; the address and the
    // rest of the takeover go on (the engine undoes the one statement only).
    bool insertDependent(TransferStepReport& step, const char* table, int oldKey, const QString& sql, const QVariantList& values)
    {
        try {
            execBound(m_target, sql, values);
            return true;
        } catch (const DbError& e) {
            skip(step, QLatin1String(table), oldKey, e);
            return false;
        }
    }

    void copyMembership(TransferStepReport& step, int oldKey, int newKey)
    {
        const auto rows = readAll(m_source, QStringLiteral("select * from MTG where adnr = ?"), {oldKey});
        for (const QSqlRecord& m : rows) {
            QVariant number = m.value(QStringLiteral("MTNR"));
            if (number.isNull())
                number = QString::number(newKey);
            const bool ok = insertDependent(
                step, "MTG", oldKey,
                QStringLiteral("insert into MTG (ADNR, VERB, MTNR, VON, BIS, GEBDAT, OGNR, LGNR, STAT) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {newKey, m.value(QStringLiteral("VERB")), number, m.value(QStringLiteral("VON")), m.value(QStringLiteral("BIS")),
                 m.value(QStringLiteral("GEBDAT")), mapKey(QStringLiteral("OG"), QStringLiteral("OG"), m.value(QStringLiteral("OGNR"))),
                 m.value(QStringLiteral("LGNR")), m.value(QStringLiteral("STAT"))});
            logKey(QStringLiteral("MTG"), QStringLiteral("ADNR"), m.value(QStringLiteral("STAT")).toInt(), newKey, oldKey,
                   ok ? QString() : kInsertError);
        }
    }

    void copyOffices(TransferStepReport& step, int oldKey, int newKey)
    {
        const auto rows = readAll(m_source, QStringLiteral("select * from AMTSTR where adnr = ?"), {oldKey});
        for (const QSqlRecord& a : rows) {
            const bool ok = insertDependent(step, "AMTSTR", oldKey,
                                            QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (?, ?, ?, ?, ?, ?)"),
                                            {newKey, a.value(QStringLiteral("AMT")), a.value(QStringLiteral("BER")), a.value(QStringLiteral("VON")),
                                             a.value(QStringLiteral("BIS")), a.value(QStringLiteral("STAT"))});
            logKey(QStringLiteral("AMTSTR"), QStringLiteral("ADNR"), a.value(QStringLiteral("STAT")).toInt(), newKey, oldKey,
                   ok ? QString() : kInsertError);
        }
    }

    void copyCommunication(TransferStepReport& step, int oldKey, int newKey)
    {
        const auto rows = readAll(m_source, QStringLiteral("select * from COM where adnr = ?"), {oldKey});
        if (rows.isEmpty())
            return;
        execBound(m_target, QStringLiteral("delete from COM where adnr = ?"), {newKey});
        int status = 0;
        bool allIn = true;
        for (const QSqlRecord& c : rows) {
            allIn = insertDependent(step, "COM", oldKey, QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (?, ?, ?, ?, ?, ?)"),
                                    {newKey, c.value(QStringLiteral("TYP")), c.value(QStringLiteral("LFN")), c.value(QStringLiteral("TXT")),
                                     c.value(QStringLiteral("PUB")), c.value(QStringLiteral("STAT"))})
                    && allIn;
            status = c.value(QStringLiteral("STAT")).toInt();
        }
        logKey(QStringLiteral("COM"), QStringLiteral("ADNR"), status, newKey, oldKey, allIn ? QString() : kInsertError);
    }

    void copyDependents(TransferStepReport& step, int oldKey, int newKey)
    {
        copyMembership(step, oldKey, newKey);
        copyOffices(step, oldKey, newKey);
        copyCommunication(step, oldKey, newKey);
    }

    // Step 3.
    void stepDogs()
    {
        auto& step = begin(QStringLiteral("Hunde werden übernommen..."), QStringLiteral("HUND"));
        const bool hasCoat = ColumnExists(m_source, QStringLiteral("HUND"), QStringLiteral("HAAR"));
        QList<QSqlRecord> dogs = readAll(m_source, m_reduced ? QStringLiteral("select * from HUND order by lfnr")
                                                             : QStringLiteral("select * from HUND where (stat=2 or stat=6) order by lfnr"));
        QSet<int> loaded;
        for (const QSqlRecord& d : dogs)
            loaded.insert(key(d, "LFNR"));
        if (!m_reduced) {
            // Ancestors that only the earlier database knows come along, generation by generation.
            qsizetype from = 0;
            for (;;) {
                QList<int> parents;
                for (qsizetype i = from; i < dogs.size(); ++i) {
                    for (const char* column : {"PAPA", "MAMA"}) {
                        const QVariant v = dogs.at(i).value(QLatin1String(column));
                        const int p = v.toInt();
                        if (v.isNull() || p <= 0 || p == kNoSire || p == kNoDam || loaded.contains(p))
                            continue;
                        loaded.insert(p);
                        parents << p;
                    }
                }
                from = dogs.size();
                if (parents.isEmpty())
                    break;
                std::sort(parents.begin(), parents.end());
                for (qsizetype i = 0; i < parents.size(); i += 200) {
                    const QList<int> chunk = parents.mid(i, 200);
                    QString marks;
                    QVariantList values;
                    for (int p : chunk) {
                        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
                        values << p;
                    }
                    dogs += readAll(m_source, QStringLiteral("select distinct * from HUND where lfnr in (") + marks + QStringLiteral(") order by lfnr"),
                                    values);
                }
                if (dogs.size() == from)
                    break;
            }
        }

        int next = m_firstOwnDog;
        QSqlQuery byStudbook = m_target.prepare(QStringLiteral("select LFNR from HUND where ZBNR = ?"));
        QSqlQuery byKeyAndName = m_target.prepare(QStringLiteral("select LFNR from HUND where LFNR = ? and NAME = ?"));
        QSqlQuery byKey = m_target.prepare(QStringLiteral("select 1 from HUND where LFNR = ?"));
        QSqlQuery insert = m_target.prepare(QStringLiteral(
            "insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, HAAR, STAT) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        struct Written {
            int newKey;
            QVariant sire, dam; // old keys
            QVariant sireWritten, damWritten;
        };
        QList<Written> written;
        auto hit = [&](QSqlQuery& q, const QVariantList& values) -> int {
            m_target.execPrepared(q, values);
            const int found = q.next() ? q.value(0).toInt() : 0;
            q.finish();
            return found;
        };
        // Ancestors were loaded last: going backwards brings them in before their descendants.
        for (qsizetype n = dogs.size() - 1; n >= 0; --n) {
            const QSqlRecord& d = dogs.at(n);
            const int k = key(d, "LFNR");
            at(QStringLiteral("HUND"), k);
            int newKey = 0;
            bool found = false;
            if (m_reduced) {
                newKey = k;
            } else {
                const QString studbook = text(d, "ZBNR").trimmed();
                const int existing = studbook.isEmpty() ? hit(byKeyAndName, {k, d.value(QStringLiteral("NAME"))})
                                                        : hit(byStudbook, {d.value(QStringLiteral("ZBNR"))});
                if (existing != 0) {
                    found = true;
                    newKey = existing;
                } else if (k < next) {
                    newKey = hit(byKey, {k}) ? allocate(next, m_refusedDog) : k;
                } else {
                    newKey = allocate(next, m_refusedDog);
                }
            }
            QString error;
            if (found) {
                ++step.matched;
            } else {
                const QVariant sire = mapKey(QStringLiteral("HUND"), QStringLiteral("LFNR"), d.value(QStringLiteral("PAPA")));
                const QVariant dam = mapKey(QStringLiteral("HUND"), QStringLiteral("LFNR"), d.value(QStringLiteral("MAMA")));
                try {
                    m_target.execPrepared(
                        insert, {newKey, d.value(QStringLiteral("ZBNR")), d.value(QStringLiteral("NAME")), d.value(QStringLiteral("SEX")),
                                 d.value(QStringLiteral("TATO")), d.value(QStringLiteral("CHIP")), d.value(QStringLiteral("RASS")),
                                 d.value(QStringLiteral("KOER")), d.value(QStringLiteral("ABKZ")), d.value(QStringLiteral("WUDT")), sire,
                                 dam, mapKey(QStringLiteral("ADR"), QStringLiteral("ADNR"), d.value(QStringLiteral("ZADR"))),
                                 hasCoat ? QVariant(text(d, "HAAR")) : QVariant(QStringLiteral("")), d.value(QStringLiteral("STAT"))});
                    ++step.copied;
                    written.append({newKey, d.value(QStringLiteral("PAPA")), d.value(QStringLiteral("MAMA")), sire, dam});
                } catch (const DbError& e) {
                    error = kInsertError;
                    skip(step, QStringLiteral("HUND"), k, e);
                    refuse(QStringLiteral("HUND"), m_refusedDog, k);
                }
            }
            if (newKey != k) {
                ++step.remapped;
                logKey(QStringLiteral("HUND"), QStringLiteral("LFNR"), d.value(QStringLiteral("STAT")).toInt(), newKey, k, error);
                if (error.isEmpty())
                    remember(QStringLiteral("HUND"), QStringLiteral("LFNR"), k, newKey);
            }
        }
        // An own parent with a lower key than its own child came after the child: its new key
        // reaches the child now.
        QSqlQuery fix = m_target.prepare(QStringLiteral("update HUND set PAPA = ?, MAMA = ? where LFNR = ?"));
        for (const Written& w : written) {
            const QVariant sire = mapKey(QStringLiteral("HUND"), QStringLiteral("LFNR"), w.sire);
            const QVariant dam = mapKey(QStringLiteral("HUND"), QStringLiteral("LFNR"), w.dam);
            if (sire != w.sireWritten || dam != w.damWritten)
                m_target.execPrepared(fix, {sire, dam, w.newKey});
        }
    }

    // Steps 4 to 9: rows keep their keys; references go through the map.
    void copyTable(const CopyTable& spec)
    {
        auto& step = begin(spec.status, spec.table);
        if (!TableExists(m_source, spec.table) || !TableExists(m_target, spec.table))
            return;
        const QSqlRecord targetLayout = m_target.database().record(spec.table);
        const QList<QSqlRecord> rows = readAll(m_source, QStringLiteral("select * from ") + spec.table);
        if (rows.isEmpty())
            return;
        const QSqlRecord sourceLayout = rows.first();

        QStringList columns;
        QStringList marks;
        for (int i = 0; i < targetLayout.count(); ++i) {
            const QString c = targetLayout.fieldName(i).toUpper();
            if (spec.table == QLatin1String("VERANST") && kLevelColumnsLeftToDefaults.contains(c))
                continue;
            columns << c;
            marks << QStringLiteral("?");
        }
        QStringList keyConditions;
        for (const QString& c : spec.keyColumns)
            keyConditions << quoted(c) + QStringLiteral(" = ?");
        QSqlQuery exists = m_target.prepare(QStringLiteral("select 1 from ") + spec.table + QStringLiteral(" where ")
                                            + keyConditions.join(QStringLiteral(" and ")));
        QStringList quotedColumns;
        for (const QString& c : columns)
            quotedColumns << quoted(c);
        QSqlQuery insert = m_target.prepare(QStringLiteral("insert into ") + spec.table + QStringLiteral(" (")
                                            + quotedColumns.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                                            + marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
        QHash<QString, Reference> refs;
        for (const Reference& r : spec.references)
            refs.insert(r.column, r);

        for (const QSqlRecord& r : rows) {
            QVariantList keyValues;
            for (const QString& c : spec.keyColumns)
                keyValues << r.value(c);
            const QVariant rowKey = r.value(spec.rowKey);
            at(spec.table, rowKey);
            m_target.execPrepared(exists, keyValues);
            const bool there = exists.next();
            exists.finish();
            if (there) {
                ++step.matched;
                continue;
            }
            QVariantList values;
            QStringList refusedRefs;
            bool changed = false;
            for (const QString& c : columns) {
                const QSqlField field = targetLayout.field(c);
                QVariant v;
                if (sourceLayout.indexOf(c) < 0) {
                    // A column the earlier layout lacks.
                    v = isTextType(field) ? QVariant(QStringLiteral("")) : isTemporalType(field) ? QVariant() : QVariant(0);
                } else {
                    v = r.value(c);
                    if (v.isNull() && spec.table == QLatin1String("VERANST") && c.startsWith(QLatin1String("PR")) && !isTextType(field))
                        v = 0; // a level not offered
                    const auto ref = refs.constFind(c);
                    if (ref != refs.constEnd()) {
                        if (!v.isNull() && m_refusedTo.value(ref->table).contains(v.toInt()))
                            refusedRefs << c + QLatin1Char(' ') + v.toString();
                        const QVariant mapped = mapKey(ref->table, ref->keyName, v);
                        changed = changed || mapped != v;
                        v = mapped;
                    }
                }
                values << v;
            }
            try {
                m_target.execPrepared(insert, values);
                ++step.copied;
                if (changed)
                    ++step.remapped;
            } catch (const DbError& e) {
                skip(step, spec.table, rowKey, e);
                continue;
            }
            for (const QString& what : refusedRefs) {
                ++step.dangling;
                m_report.danglingRows << step.status + QLatin1Char(' ') + spec.table + QLatin1Char(' ') + rowKey.toString()
                                             + QStringLiteral(": ") + what + QStringLiteral(" wurde nicht übernommen");
            }
            for (int i = 0; i < columns.size(); ++i) {
                const auto ref = refs.constFind(columns.at(i));
                if (ref != refs.constEnd() && !refusedRefs.contains(columns.at(i) + QLatin1Char(' ') + values.at(i).toString())
                    && !targetHas(ref->table, values.at(i))) {
                    ++step.dangling;
                    m_report.danglingRows << step.status + QLatin1Char(' ') + spec.table + QLatin1Char(' ') + rowKey.toString()
                                                 + QStringLiteral(": ") + columns.at(i) + QLatin1Char(' ') + values.at(i).toString()
                                                 + QStringLiteral(" fehlt in der neuen Datenbank");
                }
            }
        }
    }

    // Whether an address or dog a copied row refers to is in the new database; "none" always is.
    bool targetHas(const QString& table, const QVariant& v)
    {
        if (v.isNull() || (table != QLatin1String("ADR") && table != QLatin1String("HUND")))
            return true;
        const int k = v.toInt();
        if (k <= 0 || (table == QLatin1String("HUND") && (k == kNoSire || k == kNoDam)))
            return true;
        auto& known = m_present[table];
        const auto hit = known.constFind(k);
        if (hit != known.constEnd())
            return *hit;
        const bool has = existsBound(m_target,
                                     table == QLatin1String("ADR") ? QStringLiteral("select 1 from ADR where ADNR = ?")
                                                                   : QStringLiteral("select 1 from HUND where LFNR = ?"),
                                     {k});
        known.insert(k, has);
        return has;
    }

    DbConnection& m_target;
    DbConnection& m_source;
    int m_nextId;
    const std::function<void(const QString&)>& m_status;
    TransferReport& m_report;
    bool m_reduced = false;
    int m_firstOwnAdr = kFirstOwnKey;
    int m_firstOwnDog = kFirstOwnKey;
    QSqlQuery m_logKey;
    QHash<QString, QHash<int, int>> m_map;
    QSet<int> m_refusedAdr;
    QSet<int> m_refusedDog;
    QHash<QString, QHash<int, bool>> m_present;
    QHash<QString, QHash<int, int>> m_refusedTo;
    int m_memoLength = 250;
    QString m_step;
    QString m_row;
};

} // namespace

int AddressTextDistance(const QString& a, const QString& b)
{
    const QString x = a.trimmed().toUpper();
    const QString y = b.trimmed().toUpper();
    return std::min(scan(x, y, true), scan(x, y, false));
}

QString SourceIdentity(DbConnection& db)
{
    // The engine stamps a database when it is created (a restore creates anew); the stamp to the
    // millisecond tells the yearly files apart.
    const QVariant created = db.scalar(QStringLiteral("select MON$CREATION_DATE from MON$DATABASE"));
    return created.isNull() ? QString() : QStringLiteral("angelegt ") + created.toDateTime().toString(Qt::ISODateWithMs);
}

QStringList TransferReport::summary() const
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("OG"), QStringLiteral("Ortsgruppen")},          {QStringLiteral("ADR"), QStringLiteral("Adressen")},
        {QStringLiteral("HUND"), QStringLiteral("Hunde")},              {QStringLiteral("VERANST"), QStringLiteral("Prüfungen")},
        {QStringLiteral("MELDERG"), QStringLiteral("Prüfungsmeldungen")}, {QStringLiteral("SCHAU"), QStringLiteral("Zuchtschauen")},
        {QStringLiteral("SCHAUKLASSE"), QStringLiteral("Schauklassen")}, {QStringLiteral("SCHAUMELD"), QStringLiteral("Schaumeldungen")},
        {QStringLiteral("SACHKUNDE"), QStringLiteral("Sachkunde-Meldungen")}};
    if (alreadyDone)
        return lines();
    QStringList out;
    for (const TransferStepReport& s : steps) {
        QString line = names.value(s.table, s.table) + QStringLiteral(": ") + QString::number(s.copied) + QStringLiteral(" übernommen, ")
                       + QString::number(s.matched) + QStringLiteral(" schon vorhanden, ") + QString::number(s.skipped)
                       + QStringLiteral(" abgelehnt");
        if (s.dangling)
            line += QStringLiteral(", ") + QString::number(s.dangling) + QStringLiteral(" Verweis(e) auf Fehlendes");
        out << line;
    }
    return out;
}

QStringList TransferReport::lines() const
{
    QStringList out;
    if (alreadyDone)
        return {QStringLiteral("Die Daten dieser Datenbank wurden schon übernommen; es wurde nichts geändert.")};
    for (const TransferStepReport& s : steps)
        out << QStringLiteral("%1 %2: %3 übernommen, %4 vorhanden, %5 mit neuem Schlüssel oder Verweis, %6 abgelehnt")
                       .arg(s.status, s.table)
                       .arg(s.copied)
                       .arg(s.matched)
                       .arg(s.remapped)
                       .arg(s.skipped)
                   + (s.dangling ? QStringLiteral(", %1 Verweis(e) ohne Ziel").arg(s.dangling) : QString());
    if (!skippedRows.isEmpty()) {
        out << QStringLiteral("Nicht übernommene Zeilen:");
        out += skippedRows;
    }
    if (!danglingRows.isEmpty()) {
        out << QStringLiteral("Übernommene Zeilen mit Verweisen ohne Ziel:");
        out += danglingRows;
    }
    if (!failure.isEmpty())
        out << failure;
    return out;
}

bool TransferOwnData(DbConnection& target, DbConnection& source, int firstAbgleichId,
                     const std::function<void(const QString&)>& status, TransferReport& report)
{
    report = TransferReport();
    return Transfer(target, source, firstAbgleichId, status, report).run();
}

QString WriteTransferReport(const QString& dir, const TransferReport& report, const QString& earlierFile)
{
    QFile file(dir + QStringLiteral("Uebernahme_") + Clock::now().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return {};
    QTextStream s(&file);
    s << QStringLiteral("Datenübernahme vom ") << Clock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm")) << QStringLiteral(" aus ")
      << earlierFile << '\n';
    for (const QString& line : report.lines())
        s << line << '\n';
    s << '\n';
    return file.fileName();
}
