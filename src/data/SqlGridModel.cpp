#include "data/SqlGridModel.h"

#include "data/AccessTimeLog.h"
#include "data/dbForm.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>

namespace {

QString engineText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The statement again, without the rows already read ("select skip N ...").
QString skipping(const QString& sql, int rows)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(sql);
    if (!m.hasMatch() || rows == 0)
        return sql;
    return sql.left(m.capturedEnd()) + QStringLiteral("skip %1 ").arg(rows) + sql.mid(m.capturedEnd());
}

} // namespace

SqlGridModel::SqlGridModel(TdbForm& db, const QString& datasetName, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_datasetName(datasetName)
{
}

SqlGridModel::~SqlGridModel() = default;

void SqlGridModel::addCalculatedColumn(const QString& title, Calculation calculation)
{
    m_calculated.append({title, std::move(calculation)});
}

void SqlGridModel::open()
{
    QElapsedTimer timer;
    timer.start();
    const QString sql = ApplyGridSort(m_statement, m_sort);
    DbConnection& c = m_db.db1();
    c.ensureTransaction();
    auto q = std::make_unique<QSqlQuery>(c.database());
    if (!run(*q, sql))
        throw DbError(engineText(q->lastError()), sql);
    beginResetModel();
    m_query = std::move(q);
    m_cursorEpoch = c.transactionEnds();
    m_fields = m_query->record();
    m_rows.clear();
    m_titles.clear();
    m_atEnd = false;
    m_rows = readBlock();
    endResetModel();
    if (RecordsAccessTime(m_datasetName))
        AccessTimeLog::instance().add(m_datasetName, timer.elapsed());
}

void SqlGridModel::close()
{
    beginResetModel();
    m_query.reset();
    m_rows.clear();
    m_fields = QSqlRecord();
    m_atEnd = true;
    endResetModel();
}

bool SqlGridModel::run(QSqlQuery& q, const QString& sql) const
{
    q.setForwardOnly(true);
    if (m_values.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < m_values.size(); ++i)
        q.bindValue(i, m_values.at(i));
    return q.exec();
}

QList<QVariantList> SqlGridModel::readBlock()
{
    QList<QVariantList> fresh;
    if (m_atEnd || !m_query)
        return fresh;
    DbConnection& c = m_db.db1();
    if (m_cursorEpoch != c.transactionEnds()) {
        // The cursor went with a commit: the same statement, past what we have.
        c.ensureTransaction();
        const QString sql = skipping(ApplyGridSort(m_statement, m_sort), int(m_rows.size()));
        auto q = std::make_unique<QSqlQuery>(c.database());
        if (!run(*q, sql)) {
            m_atEnd = true;
            return fresh;
        }
        m_query = std::move(q);
        m_cursorEpoch = c.transactionEnds();
    }
    for (int i = 0; i < BlockSize; ++i) {
        if (!m_query->next()) {
            m_atEnd = true;
            m_query.reset();
            break;
        }
        QVariantList values;
        values.reserve(m_fields.count());
        for (int c = 0; c < m_fields.count(); ++c)
            values.append(m_query->value(c));
        fresh.append(values);
    }
    return fresh;
}

QSqlRecord SqlGridModel::record(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    QSqlRecord r = m_fields;
    const QVariantList& values = m_rows.at(row);
    for (int c = 0; c < values.size(); ++c)
        r.setValue(c, values.at(c));
    return r;
}

QVariant SqlGridModel::value(int row, const QString& column) const
{
    const int c = m_fields.indexOf(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    const QVariant v = m_rows.at(row).at(c);
    if (v.typeId() == QMetaType::QString)
        return TrimRight(v.toString());
    return v;
}

int SqlGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_fields.isEmpty())
        return 0;
    return m_fields.count() + int(m_calculated.size());
}

QVariant SqlGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int base = m_fields.count();
    if (index.column() < base) {
        const QVariant v = m_rows.at(index.row()).at(index.column());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QString)
            return TrimRight(v.toString());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return v;
    }
    const int calc = index.column() - base;
    return calc < m_calculated.size() ? m_calculated.at(calc).second(record(index.row())) : QVariant();
}

QVariant SqlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (m_titles.contains(section))
        return m_titles.value(section);
    const int base = m_fields.count();
    if (section < base)
        return m_fields.fieldName(section);
    if (section - base < m_calculated.size())
        return m_calculated.at(section - base).first;
    return {};
}

bool SqlGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return false;
    Q_UNUSED(role);
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

bool SqlGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && !m_fetching;
}

void SqlGridModel::fetchMore(const QModelIndex& parent)
{
    // Views and testers may ask for more while rows are being inserted.
    if (parent.isValid() || m_atEnd || m_fetching)
        return;
    m_fetching = true;
    const QList<QVariantList> fresh = readBlock();
    m_fetching = false;
    if (fresh.isEmpty())
        return;
    m_fetching = true;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + fresh.size()) - 1);
    m_rows += fresh;
    endInsertRows();
    m_fetching = false;
}

void SqlGridModel::sort(int column, Qt::SortOrder)
{
    const int base = m_fields.count();
    if (column < 0 || column >= base)
        return; // calculated columns are not known to the database
    const QString name = m_fields.fieldName(column);
    GridSort next{name, false};
    if (m_sort.column.compare(name, Qt::CaseInsensitive) == 0)
        next.descending = !m_sort.descending;
    m_sort = next;
    open();
}
