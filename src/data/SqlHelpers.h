#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// The helpers that write values into SQL text. Anything a person typed or a file brought
// reaches a statement only through one of these (or as a bound value).

// 'text' with every single quote doubled. Callers trim first where that is wanted.
QString SqlText(const QString& s);
// 'dd.mm.yyyy', or NULL (no quotes) for an empty date.
QString SqlDate(const QDate& d);
// 'hh.mm'.
QString SqlTime(const QTime& t);
// A typed number as the engine reads it: only digits, "," and "." survive, the first ","
// becomes ".", nothing left gives 0. Written without quotes.
QString SqlNumber(const QString& typed);
// A search text as a LIKE pattern without the enclosing quotes: trimmed, "*" appended unless
// empty or already there, "*" turned into "%", quotes doubled. Empty in, empty out.
QString SqlPattern(const QString& typed);
// The condition a search field adds: "(col like 'pattern')", or with caseInsensitive
// "(upper(col) like upper('pattern'))": the engine upper-cases both sides alike. Empty when the
// search text is empty.
QString SqlLikeCondition(const QString& column, const QString& typed, bool caseInsensitive);

// Values read from fixed-width columns carry the padding; everything read is right-trimmed.
QString TrimRight(const QString& s);
// A column value as trimmed text; a null is empty.
QString TrimmedText(const QVariant& value);

// Sorting by a column title: the grid names the column as "[NAME]" or "[NAME] DESC".
struct GridSort {
    QString column;
    bool descending = false;
    bool isValid() const { return !column.isEmpty(); }
};
GridSort ParseGridSort(const QString& gridText);
// The statement without order clause, followed by " order by " column and " DESC" when
// descending. Only plain column names (optionally with a table alias) are accepted; anything
// else leaves the statement unsorted.
QString ApplyGridSort(const QString& statement, const GridSort& sort);
