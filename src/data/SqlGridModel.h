#pragma once

#include "data/SqlHelpers.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <memory>
#include <vector>

class TdbForm;

// The table model behind a grid: rows of a dataset's statement, fetched in blocks as the grid
// scrolls, plus calculated columns. Clicking a column title reruns the statement ordered by
// that column in the database, ascending first and then descending.
//
// The first screen comes from the statement limited to it ("select first ..."), so that a server
// finds and sends no more rows than are shown; scrolling further runs the statement again past
// the rows the grid has. Every commit closes the open cursors of the connection; when the grid
// needs more rows after one, the statement likewise runs again past them, so a list never stops
// short.
class SqlGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Calculation = std::function<QVariant(const QSqlRecord&)>;
    // About one screen first, so that the rows show at once; larger blocks as the grid scrolls.
    static constexpr int FirstBlockSize = 40;
    static constexpr int BlockSize = 255;

    SqlGridModel(TdbForm& db, const QString& datasetName, QObject* parent = nullptr);
    ~SqlGridModel() override;

    QString datasetName() const { return m_datasetName; }
    // The statement without order clause.
    // The statement without order clause, with the values for its "?" placeholders.
    void setStatement(const QString& sql, const QVariantList& values = {})
    {
        m_statement = sql;
        m_values = values;
    }
    QString statement() const { return m_statement; }
    // A column computed from each row, appended after the statement's columns.
    void addCalculatedColumn(const QString& title, Calculation calculation);
    // Runs the statement (with the current sort) and shows its first rows. Throws DbError.
    void open();
    void reopen() { open(); }
    void close();
    GridSort currentSort() const { return m_sort; }
    void setSortColumn(const GridSort& sort) { m_sort = sort; }

    // The statement's columns, and one fetched row.
    QSqlRecord record() const { return m_fields; }
    QSqlRecord record(int row) const;
    // Stored (right-trimmed) value of a named column in a row.
    QVariant value(int row, const QString& column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Ascending on the first click on a column, descending on the next click on the same one.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // Rows are kept packed, a block of them in one buffer: a whole register held as lists of
    // QVariant would take several times the memory.
    struct RowRef {
        quint32 block;
        quint32 offset;
    };
    // Reads up to count rows into a new block; the view learns of them from the caller.
    std::vector<RowRef> readBlock(int count);
    std::vector<RowRef> readRows(QSqlQuery& q, int count);
    // Whether the statement can be read a window of rows at a time ("select first N skip M").
    static bool canWindow(const QString& sql);
    QVariant cell(int row, int column) const;
    // Executes a prepared statement with the statement's values; false when the engine refused it.
    bool execute(QSqlQuery& q) const;
    TdbForm& m_db;
    QString m_datasetName;
    QString m_statement;
    QVariantList m_values;
    GridSort m_sort;
    QList<QPair<QString, Calculation>> m_calculated;
    QSqlRecord m_fields;
    QList<QByteArray> m_blocks;
    std::vector<RowRef> m_rows;
    // The cursor the grid reads on from when it is scrolled (null: past the first screen none yet).
    std::unique_ptr<QSqlQuery> m_query;
    // The statement of the first screen, kept prepared for the next search in the same transaction.
    std::unique_ptr<QSqlQuery> m_firstBlock;
    QString m_firstBlockSql;
    quint64 m_firstBlockEpoch = 0;
    QSqlRecord m_firstBlockFields;
    quint64 m_cursorEpoch = 0;
    bool m_atEnd = true;
    bool m_fetching = false;
    QMap<int, QString> m_titles;
    // The record of the row whose calculated columns were asked last: a view asks for them
    // cell by cell along a row, and each record is built from the packed row.
    mutable int m_recordRow = -1;
    mutable QSqlRecord m_record;
};
