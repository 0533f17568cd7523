#include "data/dbForm.h"

#include "data/AccessTimeLog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QRegularExpression>
#include <optional>
#include <algorithm>

namespace {
TdbForm* g_instance = nullptr;

bool isName(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

int selectExtreme(DbConnection& connection, const char* fn, const QString& table, const QString& column)
{
    if (table.isEmpty() || column.isEmpty())
        return 0;
    // Table and column are the transfer's own constants; refuse anything that is not a name.
    if (!isName(table) || !isName(column))
        throw DbError(QStringLiteral("Ungültiger Tabellen- oder Spaltenname: %1.%2").arg(table, column));
    const QVariant v = connection.scalar(QStringLiteral("select %1(%2) WERT from %3").arg(QLatin1String(fn), column, table));
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

TdbForm::TdbForm(QObject* parent) : QObject(parent), m_db1(QStringLiteral("db1"))
{
    g_instance = this;
}

TdbForm::~TdbForm()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TdbForm* TdbForm::instance()
{
    return g_instance;
}

void TdbForm::connectTo(const ConnectionParams& params)
{
    m_db1.open(params);
}

void TdbForm::disconnect()
{
    m_db1.close();
}

QSqlQuery TdbForm::openDataset(const QString& datasetName, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = m_db1.exec(sql);
    if (RecordsAccessTime(datasetName))
        AccessTimeLog::instance().add(datasetName, timer.elapsed());
    return q;
}

void TdbForm::commit()
{
    m_db1.commit();
}

void TdbForm::endReadingWhenIdle(int intervalMs, std::function<bool()> idle)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, intervalMs, idle = std::move(idle)] {
        if (idle())
            m_db1.endReading(intervalMs);
    });
    timer->start(intervalMs);
}

int TdbForm::AllocateId(IdKind kind)
{
    return ::AllocateId(m_db1, kind);
}

namespace {

// One kind of key: its sequence and the column it keys. Own-only kinds count the club's own
// rows (status 2 or 6), never the register's; the foreign local groups count downwards.
struct KeyRule {
    const char* sequence;
    const char* table;
    const char* column;
    bool ownOnly;
    int first; // the first key of an empty table
};

const KeyRule& keyRule(TdbForm::IdKind kind)
{
    static const KeyRule rules[] = {
        {"G_HUND", "HUND", "LFNR", true, TdbForm::FirstLocalKey},
        {"G_ADR", "ADR", "ADNR", true, TdbForm::FirstLocalKey},
        {"G_MTG", "MTG", "ADNR", true, TdbForm::FirstLocalKey},
        {"G_TAGPOS", "TAGPOS", "POSID", false, 1},
        {"G_VERANST", "VERANST", "VERANSTID", false, 1},
        {"G_MELDERG", "MELDERG", "MEID", false, 1},
        {"G_SCHAU", "SCHAU", "VERANSTID", false, 1},
        {"G_SCHAUKLASSE", "SCHAUKLASSE", "SKID", false, 1},
        {"G_SCHAUMELD", "SCHAUMELD", "SMID", false, 1},
        {"G_FREMDEOG", "OG", "OG", false, -1},
        {"G_SACHKUNDE", "SACHKUNDE", "SKID", false, 1},
        {"G_ABGLEICH", "ABGLEICH", "ID", false, 1},
    };
    return rules[kind - 1];
}

bool downward(TdbForm::IdKind kind)
{
    return kind == TdbForm::IdFremdeOG;
}

QString own(const KeyRule& r)
{
    return r.ownOnly ? QStringLiteral(" and (stat = 2 or stat = 6)") : QString();
}

// The sequence counts upwards for every kind; a foreign group's key is its negative.
int keyOf(TdbForm::IdKind kind, qint64 value)
{
    return int(downward(kind) ? -value : value);
}

// The highest key in use (the lowest, for foreign groups) at or beyond `from`; null when none.
// From the sequence's value on, the primary key's index finds the few rows (usually none).
QVariant usedBeyond(DbConnection& c, TdbForm::IdKind kind, const QVariant& from)
{
    const KeyRule& r = keyRule(kind);
    const QString fn = QLatin1String(downward(kind) ? "min" : "max");
    const QString cmp = QLatin1String(downward(kind) ? " <= ?" : " >= ?");
    QString sql = QStringLiteral("select ") + fn + QLatin1Char('(') + QLatin1String(r.column) + QStringLiteral(") from ")
                  + QLatin1String(r.table) + QStringLiteral(" where 1 = 1") + own(r);
    QVariantList values;
    if (!from.isNull()) {
        sql += QStringLiteral(" and ") + QLatin1String(r.column) + cmp;
        values << from;
    }
    QSqlQuery q = c.prepare(sql);
    c.execPrepared(q, values);
    return q.next() ? q.value(0) : QVariant();
}

// Adds to the sequence (0 reads it); the engine does it outside every transaction, so two PCs
// never get the same value. Null when the layout has no such sequence.
std::optional<qint64> step(DbConnection& c, TdbForm::IdKind kind, qint64 by)
{
    try {
        QSqlQuery q = c.prepare(QStringLiteral("select gen_id(") + QLatin1String(keyRule(kind).sequence)
                                + QStringLiteral(", cast(? as bigint)) from rdb$database"));
        c.execPrepared(q, {by});
        q.next();
        return q.value(0).toLongLong();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The sequence's value that stands for the key `key` having been handed out.
qint64 valueOf(TdbForm::IdKind kind, qint64 key)
{
    return downward(kind) ? -key : key;
}

// Moves the sequence to at least `value`; a concurrent move may take it further.
void raiseTo(DbConnection& c, TdbForm::IdKind kind, qint64 value)
{
    const std::optional<qint64> now = step(c, kind, 0);
    if (now && *now < value)
        step(c, kind, value - *now);
}

// The allocation of a file whose layout has no sequences yet: the highest key in use + 1.
int allocateByMaximum(DbConnection& c, TdbForm::IdKind kind)
{
    const QVariant v = usedBeyond(c, kind, {});
    const int first = keyRule(kind).first;
    if (v.isNull())
        return first;
    const int n = v.toInt();
    switch (kind) {
    case TdbForm::IdAdresse:
        // Keys up to 10 are the reserved special rows (the own local group is address 2, an own
        // row); every other key below the local range may belong to the register, so a new
        // address never takes one of them.
        return n + 1 >= TdbForm::FirstLocalKey ? n + 1 : TdbForm::FirstLocalKey;
    case TdbForm::IdFremdeOG:
        return n < 0 ? n - 1 : -1;
    default:
        return n + 1;
    }
}

} // namespace

QString KeySequenceName(TdbForm::IdKind kind)
{
    return QLatin1String(keyRule(kind).sequence);
}

int AllocateId(DbConnection& connection, TdbForm::IdKind kind)
{
    const std::optional<qint64> got = step(connection, kind, 1);
    if (!got)
        return allocateByMaximum(connection, kind);
    const int key = keyOf(kind, *got);
    // A row written with a key of its own (an older program, a file's key) lies ahead: the
    // sequence jumps past it.
    const QVariant ahead = usedBeyond(connection, kind, key);
    if (ahead.isNull())
        return key;
    const qint64 past = valueOf(kind, ahead.toLongLong()) + 1;
    const std::optional<qint64> jumped = step(connection, kind, past - *got);
    return keyOf(kind, jumped.value_or(past));
}

void ReserveKeysUpTo(DbConnection& connection, TdbForm::IdKind kind, int key)
{
    raiseTo(connection, kind, valueOf(kind, key));
}

void SyncKeySequences(DbConnection& connection, QStringList* log)
{
    for (int k = TdbForm::IdHund; k <= TdbForm::IdAbgleich; ++k) {
        const auto kind = TdbForm::IdKind(k);
        const KeyRule& r = keyRule(kind);
        if (!step(connection, kind, 0)) {
            try {
                connection.exec(QStringLiteral("create sequence ") + QLatin1String(r.sequence));
                connection.commit();
            } catch (const DbError&) {
                // Another PC made it just now; if not, the next step says why.
                connection.rollback();
            }
            if (log)
                *log << QStringLiteral("Schlüsselfolge ") + QLatin1String(r.sequence) + QStringLiteral(" angelegt");
        }
        QVariant used;
        try {
            used = usedBeyond(connection, kind, {});
        } catch (const DbError&) {
            // A layout without the table (or its status) has no key in use of this kind.
        }
        const qint64 below = valueOf(kind, r.first) - 1;
        raiseTo(connection, kind, std::max(below, used.isNull() ? below : valueOf(kind, used.toLongLong())));
    }
    connection.commitWork();
}

int SelectMax(DbConnection& connection, const QString& table, const QString& column)
{
    return selectExtreme(connection, "MAX", table, column);
}

int SelectMin(DbConnection& connection, const QString& table, const QString& column)
{
    return selectExtreme(connection, "MIN", table, column);
}

bool RecordsAccessTime(const QString& datasetName)
{
    return datasetName != QLatin1String("qAbgleich") && datasetName != QLatin1String("HaarTB");
}
