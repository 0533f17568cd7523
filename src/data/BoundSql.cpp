#include "data/BoundSql.h"

#include "data/DbConnection.h"

QString LikePattern(const QString& typed)
{
    QString p = typed.trimmed();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('*')))
        p += QLatin1Char('*');
    return p.replace(QLatin1Char('*'), QLatin1Char('%'));
}

BoundSql LikeCondition(const QString& column, const QString& pattern, bool caseInsensitive)
{
    // A plain prefix becomes "starting with": the engine can walk an index for it (an
    // expression index on upper(column) when case does not matter), never for "like ?".
    const QString stem = pattern.chopped(pattern.endsWith(QLatin1Char('%')) ? 1 : 0);
    const bool prefix = pattern.endsWith(QLatin1Char('%')) && !stem.contains(QLatin1Char('%')) && !stem.contains(QLatin1Char('_'));
    if (caseInsensitive && prefix)
        return {QStringLiteral("(upper(") + column + QStringLiteral(") starting with upper(") + TextParam() + QStringLiteral("))"), {stem}};
    if (caseInsensitive)
        return {QStringLiteral("(upper(") + column + QStringLiteral(") like upper(") + TextParam() + QStringLiteral("))"), {pattern}};
    if (prefix)
        return {QStringLiteral("(") + column + QStringLiteral(" starting with ") + TextParam() + QStringLiteral(")"), {stem}};
    return {QStringLiteral("(") + column + QStringLiteral(" like ") + TextParam() + QStringLiteral(")"), {pattern}};
}

QSqlQuery execBound(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db.prepare(sql);
    db.execPrepared(q, values);
    return q;
}

QVariant scalarBound(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execBound(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

bool existsBound(DbConnection& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execBound(db, sql, values);
    return q.next();
}
