#include "data/dbForm.h"

#include "data/AccessTimeLog.h"

#include <QElapsedTimer>
#include <QRegularExpression>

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

int TdbForm::AllocateId(IdKind kind)
{
    return ::AllocateId(m_db1, kind);
}

int AllocateId(DbConnection& connection, TdbForm::IdKind kind)
{
    using IdKind = TdbForm::IdKind;
    struct Rule {
        const char* sql;
        int whenNull;
    };
    static const Rule rules[] = {
        {"select max(lfnr) \"maxnr\" from HUND where (stat = 2) or (stat = 6)", TdbForm::FirstLocalKey},
        {"select max(adnr) \"maxnr\" from ADR where (stat = 2) or (stat = 6)", TdbForm::FirstLocalKey},
        {"select max(adnr) \"maxnr\" from MTG where (stat = 2) or (stat = 6)", TdbForm::FirstLocalKey},
        {"select max(posid) \"maxnr\" from TAGPOS", 1},
        {"select max(veranstid) \"maxnr\" from VERANST", 1},
        {"select max(meid) \"maxnr\" from MELDERG", 1},
        {"select max(veranstid) \"maxnr\" from SCHAU", 1},
        {"select max(skid) \"maxnr\" from SCHAUKLASSE", 1},
        {"select max(smid) \"maxnr\" from SCHAUMELD", 1},
        {"select min(og) \"maxnr\" from OG", -1},
    };
    const Rule& rule = rules[kind - 1];
    const QVariant v = connection.scalar(QString::fromLatin1(rule.sql));
    if (v.isNull())
        return rule.whenNull;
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
