#include "data/SqlGridModel.h"

#include "data/AccessTimeLog.h"
#include "data/dbForm.h"

#include <QDataStream>
#include <QIODevice>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>

#include <cstring>

namespace {

QString engineText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// A select that does not limit its rows itself.
const QRegularExpression& unlimitedSelect()
{
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s(?!\\s*(first|skip)\\s)"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The statement limited to a window of its rows: "select first N skip M ..." (first < 0: every
// row from skip on).
QString window(const QString& sql, int first, int skip)
{
    const auto m = unlimitedSelect().match(sql);
    if (!m.hasMatch())
        return sql;
    QString limits;
    if (first >= 0)
        limits += QStringLiteral("first ") + QString::number(first) + QLatin1Char(' ');
    if (skip > 0)
        limits += QStringLiteral("skip ") + QString::number(skip) + QLatin1Char(' ');
    return sql.left(m.capturedEnd()) + limits + sql.mid(m.capturedEnd());
}

// A row's values one after another: a tag, then the value in as few bytes as it needs.
enum Tag : char { Null, Int, Long, Double, Text, Date, Other };

void pack(QByteArray& out, const QVariant& v)
{
    auto raw = [&out](auto n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); };
    if (v.isNull()) {
        out.append(Null);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        out.append(Int);
        raw(qint32(v.toInt()));
        return;
    case QMetaType::LongLong:
        out.append(Long);
        raw(qint64(v.toLongLong()));
        return;
    case QMetaType::Double:
        out.append(Double);
        raw(v.toDouble());
        return;
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        out.append(Text);
        raw(quint32(utf8.size()));
        out.append(utf8);
        return;
    }
    case QMetaType::QDate:
        out.append(Date);
        raw(qint64(v.toDate().toJulianDay()));
        return;
    default: {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << v;
        out.append(Other);
        raw(quint32(bytes.size()));
        out.append(bytes);
        return;
    }
    }
}

template<typename T>
T readRaw(const char*& p)
{
    T n;
    std::memcpy(&n, p, sizeof n);
    p += sizeof n;
    return n;
}

// Moves past one packed value, or reads it when value is given.
void unpack(const char*& p, QVariant* value)
{
    const char tag = *p++;
    switch (tag) {
    case Int: {
        const auto n = readRaw<qint32>(p);
        if (value)
            *value = n;
        return;
    }
    case Long: {
        const auto n = readRaw<qint64>(p);
        if (value)
            *value = n;
        return;
    }
    case Double: {
        const auto n = readRaw<double>(p);
        if (value)
            *value = n;
        return;
    }
    case Date: {
        const auto n = readRaw<qint64>(p);
        if (value)
            *value = QDate::fromJulianDay(n);
        return;
    }
    case Text:
    case Other: {
        const auto size = readRaw<quint32>(p);
        if (value && tag == Text) {
            *value = QString::fromUtf8(p, size);
        } else if (value) {
            QDataStream stream(QByteArray::fromRawData(p, size));
            stream >> *value;
        }
        p += size;
        return;
    }
    default:
        if (value)
            *value = QVariant();
        return;
    }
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
    std::unique_ptr<QSqlQuery> cursor;
    QSqlQuery* q = nullptr;
    const bool windowed = canWindow(sql);
    if (windowed) {
        // Only the first screen and one row more, which tells whether there are more. A server
        // sends a cursor's rows in batches of several hundred, each of which it first has to
        // find, and the next search waits until the rest of the batch has arrived; the grid reads
        // on with a cursor of its own when it is scrolled.
        const QString first = window(sql, FirstBlockSize + 1, 0);
        // Searching again with other values runs the statement prepared for the last search: on a
        // server that is one request less. The driver binds a statement to the transaction it was
        // prepared in, so it is prepared anew in the next one.
        if (!m_firstBlock || m_firstBlockSql != first || m_firstBlockEpoch != c.transactionEnds()) {
            m_firstBlock = std::make_unique<QSqlQuery>(c.database());
            m_firstBlock->setForwardOnly(true);
            if (!m_firstBlock->prepare(first)) {
                const QString text = engineText(m_firstBlock->lastError());
                m_firstBlock.reset();
                throw DbError(text, first);
            }
            m_firstBlockSql = first;
            m_firstBlockEpoch = c.transactionEnds();
            m_firstBlockFields = QSqlRecord();
        }
        q = m_firstBlock.get();
        if (!execute(*q)) {
            const QString text = engineText(q->lastError());
            m_firstBlock.reset();
            throw DbError(text, first);
        }
        if (m_firstBlockFields.isEmpty())
            m_firstBlockFields = q->record();
    } else {
        cursor = std::make_unique<QSqlQuery>(c.database());
        cursor->setForwardOnly(true);
        if (!cursor->prepare(sql) || !execute(*cursor))
            throw DbError(engineText(cursor->lastError()), sql);
        q = cursor.get();
    }
    beginResetModel();
    m_query.reset();
    m_cursorEpoch = c.transactionEnds();
    m_fields = windowed ? m_firstBlockFields : q->record();
    m_rows.clear();
    m_blocks.clear();
    m_recordRow = -1;
    m_titles.clear();
    m_atEnd = false;
    m_rows = readRows(*q, FirstBlockSize);
    if (windowed)
        m_atEnd = m_atEnd || !q->next();
    else if (!m_atEnd)
        m_query = std::move(cursor);
    endResetModel();
    if (RecordsAccessTime(m_datasetName))
        AccessTimeLog::instance().add(m_datasetName, timer.elapsed());
}

void SqlGridModel::close()
{
    beginResetModel();
    m_query.reset();
    m_rows.clear();
    m_blocks.clear();
    m_recordRow = -1;
    m_fields = QSqlRecord();
    m_atEnd = true;
    endResetModel();
}

bool SqlGridModel::canWindow(const QString& sql)
{
    // A union would be limited in its first part only.
    static const QRegularExpression unionWord(QStringLiteral("\\bunion\\b"), QRegularExpression::CaseInsensitiveOption);
    return unlimitedSelect().match(sql).hasMatch() && !unionWord.match(sql).hasMatch();
}

bool SqlGridModel::execute(QSqlQuery& q) const
{
    for (int i = 0; i < m_values.size(); ++i)
        q.bindValue(i, m_values.at(i));
    return q.exec();
}

std::vector<SqlGridModel::RowRef> SqlGridModel::readBlock(int count)
{
    if (m_atEnd)
        return {};
    DbConnection& c = m_db.db1();
    if (!m_query || m_cursorEpoch != c.transactionEnds()) {
        // Past the first screen, or the cursor went with a commit: the same statement, past the
        // rows we have (skipped by the engine where it can, else read over).
        const QString sql = ApplyGridSort(m_statement, m_sort);
        const bool windowed = canWindow(sql);
        const int have = int(m_rows.size());
        c.ensureTransaction();
        auto q = std::make_unique<QSqlQuery>(c.database());
        q->setForwardOnly(true);
        if (!q->prepare(windowed ? window(sql, -1, have) : sql) || !execute(*q)) {
            m_atEnd = true;
            m_query.reset();
            return {};
        }
        for (int i = 0; !windowed && i < have; ++i)
            q->next();
        m_query = std::move(q);
        m_cursorEpoch = c.transactionEnds();
    }
    std::vector<RowRef> fresh = readRows(*m_query, count);
    if (m_atEnd)
        m_query.reset();
    return fresh;
}

std::vector<SqlGridModel::RowRef> SqlGridModel::readRows(QSqlQuery& q, int count)
{
    std::vector<RowRef> fresh;
    QByteArray block;
    std::vector<quint32> offsets;
    const int columns = m_fields.count();
    for (int i = 0; i < count; ++i) {
        if (!q.next()) {
            m_atEnd = true;
            break;
        }
        offsets.push_back(quint32(block.size()));
        for (int col = 0; col < columns; ++col)
            pack(block, q.value(col));
    }
    if (offsets.empty())
        return fresh;
    block.squeeze();
    const auto index = quint32(m_blocks.size());
    m_blocks.append(block);
    for (quint32 offset : offsets)
        fresh.push_back({index, offset});
    return fresh;
}

QVariant SqlGridModel::cell(int row, int column) const
{
    const RowRef& ref = m_rows[size_t(row)];
    const char* p = m_blocks.at(ref.block).constData() + ref.offset;
    for (int col = 0; col < column; ++col)
        unpack(p, nullptr);
    QVariant v;
    unpack(p, &v);
    return v;
}

QSqlRecord SqlGridModel::record(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    QSqlRecord r = m_fields;
    const RowRef& ref = m_rows[size_t(row)];
    const char* p = m_blocks.at(ref.block).constData() + ref.offset;
    for (int c = 0; c < r.count(); ++c) {
        QVariant v;
        unpack(p, &v);
        r.setValue(c, v);
    }
    return r;
}

QVariant SqlGridModel::value(int row, const QString& column) const
{
    const int c = m_fields.indexOf(column);
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    const QVariant v = cell(row, c);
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
    if (!index.isValid() || index.row() >= int(m_rows.size()) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int base = m_fields.count();
    if (index.column() < base) {
        const QVariant v = cell(index.row(), index.column());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QString)
            return TrimRight(v.toString());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return v;
    }
    const int calc = index.column() - base;
    if (calc >= m_calculated.size())
        return {};
    if (m_recordRow != index.row()) {
        m_record = record(index.row());
        m_recordRow = index.row();
    }
    return m_calculated.at(calc).second(m_record);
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
    const std::vector<RowRef> fresh = readBlock(BlockSize);
    if (!fresh.empty()) {
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + fresh.size()) - 1);
        m_rows.insert(m_rows.end(), fresh.begin(), fresh.end());
        endInsertRows();
    }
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
