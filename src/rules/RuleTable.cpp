#include "rules/RuleTable.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QSqlQuery>

QStringList RuleTexts(DbConnection& db, const QString& level, const QString& key, const QDate& date)
{
    QString sql = QStringLiteral("select typ,klasse,keys,text,von,bis from VPLAUS where (typ = 'P') and (klasse = ?) and (keys = ?)"
                                 " and ((von is NULL) or (von <= ?)) and ((bis is NULL) or (bis >= ?))");
    if (key == QLatin1String("a") || key == QLatin1String("b") || key == QLatin1String("c") || key == QLatin1String("g"))
        sql += QStringLiteral(" order by text");
    else if (key.startsWith(QLatin1String("hand")))
        sql += QStringLiteral(" order by text desc");
    QStringList out;
    QSqlQuery q = execBound(db, sql, {level, key, DateValue(date), DateValue(date)});
    while (q.next())
        out << q.value(3).toString().trimmed();
    return out;
}

QStringList SplitCommaList(const QString& text)
{
    QStringList items;
    QString rest = text.trimmed();
    while (rest.size() > 1) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            break;
        items << rest.left(comma);
        rest.remove(0, comma + 1);
    }
    return items;
}

QStringList LevelList(DbConnection& db, const QDate& startDate, const QDate& endDate, bool onlyCurrent)
{
    const QDate start = startDate.isValid() ? startDate : Clock::today();
    const QDate end = endDate.isValid() ? endDate : start;
    BoundSql sql{QStringLiteral("select distinct klasse  from VPLAUS where typ = 'P'"), {}};
    if (onlyCurrent)
        sql.add(QStringLiteral(" and (von is null or von <= ?) and (bis is null or bis >= ?)"), {DateValue(end), DateValue(start)});
    // The companion-dog tests of the old regulations end with June 2019.
    const bool withoutBgh = start >= QDate(2019, 7, 1);
    QStringList out;
    QSqlQuery q = execBound(db, sql);
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        const QString upper = name.toUpper();
        if (withoutBgh && (upper == QLatin1String("BGH1") || upper == QLatin1String("BGH2") || upper == QLatin1String("BGH3")))
            continue;
        out << name;
    }
    return out;
}

QStringList LevelFilterList(DbConnection& db, const QDate& start, const QDate& end, bool onlyCurrent)
{
    return QStringList{QStringLiteral("Alle")} + LevelList(db, start, end, onlyCurrent);
}

bool AlwaysOpensDayTimeA(const QString& level)
{
    static const QStringList names = {QStringLiteral("AD"), QStringLiteral("BH"), QStringLiteral("BH-SK"), QStringLiteral("BH-AM"),
                                      QStringLiteral("WH"), QStringLiteral("RH3"), QStringLiteral("RH3 L"), QStringLiteral("RH3 W")};
    return names.contains(level) || level.contains(QLatin1String("BgH"));
}

std::optional<ResultFields> ReadResultFields(DbConnection& db, const QString& level, const QDate& date, Prompter& prompter)
{
    const QStringList rows = RuleTexts(db, level, QStringLiteral("efelder"), date);
    if (rows.isEmpty()) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("VPLAUS Fehler 002"));
        return std::nullopt;
    }
    const QString f = rows.first();
    if (f.size() < 11) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("VPLAUS Fehler 003"));
        return std::nullopt;
    }
    auto on = [&](int position) { return f.at(position - 1) == QLatin1Char('1'); };
    ResultFields r;
    r.unbef = on(2);
    r.pointsA = r.dayTimeA = on(3);
    r.ratingA = on(4);
    r.pointsB = r.dayTimeB = on(5);
    r.ratingB = on(6);
    r.pointsC = r.dayTimeC = on(7);
    r.ratingC = on(8);
    r.totalPoints = on(9);
    r.totalRating = on(10);
    r.tsb = on(11);
    if (AlwaysOpensDayTimeA(level))
        r.dayTimeA = true;
    return r;
}
