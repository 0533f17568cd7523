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
    if (caseInsensitive)
        return {QStringLiteral("(upper(") + column + QStringLiteral(") like upper(") + TextParam() + QStringLiteral("))"), {pattern}};
    const QString stem = pattern.chopped(pattern.endsWith(QLatin1Char('%')) ? 1 : 0);
    if (pattern.endsWith(QLatin1Char('%')) && !stem.contains(QLatin1Char('%')) && !stem.contains(QLatin1Char('_')))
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
