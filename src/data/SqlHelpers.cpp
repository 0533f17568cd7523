#include "data/SqlHelpers.h"

#include "data/BoundSql.h"

#include <QRegularExpression>

QString SqlText(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString SqlDate(const QDate& d)
{
    if (!d.isValid())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

QString SqlTime(const QTime& t)
{
    return QLatin1Char('\'') + t.toString(QStringLiteral("hh.mm")) + QLatin1Char('\'');
}

QString SqlNumber(const QString& typed)
{
    QString out;
    for (const QChar c : typed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.'))
            out += c;
    }
    const int comma = out.indexOf(QLatin1Char(','));
    if (comma >= 0)
        out[comma] = QLatin1Char('.');
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString SqlPattern(const QString& typed)
{
    return LikePattern(typed).replace(QLatin1Char('\''), QLatin1String("''"));
}

QString SqlLikeCondition(const QString& column, const QString& typed, bool caseInsensitive)
{
    const QString p = SqlPattern(typed);
    if (p.isEmpty())
        return {};
    if (caseInsensitive)
        return QStringLiteral("(upper(") + column + QStringLiteral(") like upper('") + p + QStringLiteral("'))");
    return QStringLiteral("(") + column + QStringLiteral(" like '") + p + QStringLiteral("')");
}

QString TrimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString TrimmedText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

GridSort ParseGridSort(const QString& gridText)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*(DESC)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(gridText);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).trimmed(), !m.captured(2).isEmpty()};
}

QString ApplyGridSort(const QString& statement, const GridSort& sort)
{
    // The column comes from our own grid, but it ends up as SQL text: accept names only.
    static const QRegularExpression name(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*|\"[^\"]+\")$"));
    if (!sort.isValid() || !name.match(sort.column).hasMatch())
        return statement;
    return statement + QStringLiteral(" order by ") + sort.column + (sort.descending ? QStringLiteral(" DESC") : QString());
}
