#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;

// Statements whose values travel as bound parameters ("?"), so that nothing a person typed or
// a file brought can change what the statement does.

// A statement under construction: fixed text with "?" where a value goes, and the values in
// the order of their placeholders.
struct BoundSql {
    QString sql;
    QVariantList values;

    // Appends text that holds one "?" per value given.
    BoundSql& add(const QString& text, const QVariantList& with = {})
    {
        sql += text;
        values += with;
        return *this;
    }
    BoundSql& add(const BoundSql& part)
    {
        return add(part.sql, part.values);
    }
    // Appends "(?, ?, …)" with one value each: the list of an "in".
    BoundSql& addList(const QStringList& list)
    {
        sql += QLatin1Char('(');
        for (qsizetype i = 0; i < list.size(); ++i) {
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            values.append(list.at(i));
        }
        sql += QLatin1Char(')');
        return *this;
    }
};

// The placeholder for a text compared with LIKE or STARTING WITH. A bare "?" there takes the
// column's length, and a longer text (a full-length value with its "%") silently matches
// nothing.
inline QString TextParam()
{
    return QStringLiteral("cast(? as varchar(1000))");
}

// "(column like ?)" for a pattern of LikePattern, or "(upper(column) like upper(?))" when
// case does not matter: the engine upper-cases both sides, so "ß" stays "ß" on both. A
// pattern whose only wildcard is its trailing "%" becomes "starting with", which the engine
// answers from the column's index (from an index on upper(column) when case does not matter).
BoundSql LikeCondition(const QString& column, const QString& pattern, bool caseInsensitive = false);

// A date for binding: NULL when there is none.
inline QVariant DateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// A search text as a LIKE pattern for binding: trimmed, "*" appended unless empty or already
// there, "*" turned into "%". Empty in, empty out.
QString LikePattern(const QString& typed);

// Runs a statement with bound values; throws DbError with the engine's message. A select comes
// back positioned before its first row.
QSqlQuery execBound(DbConnection& db, const QString& sql, const QVariantList& values);
inline QSqlQuery execBound(DbConnection& db, const BoundSql& s)
{
    return execBound(db, s.sql, s.values);
}
// The first column of the first row, or null when there is no row.
QVariant scalarBound(DbConnection& db, const QString& sql, const QVariantList& values);
// Whether the select yields a row.
bool existsBound(DbConnection& db, const QString& sql, const QVariantList& values);
