#include "rules/TrialEligibility.h"

#include "rules/RuleTable.h"
#include "rules/ShowEligibility.h"

#include <QRegularExpression>

std::optional<int> MinAgeMonths(DbConnection& db, const QString& level, const QDate& date)
{
    for (const QString& text : RuleTexts(db, level, QStringLiteral("mina"), date)) {
        bool ok = false;
        const int months = text.mid(1).toInt(&ok);
        if (text.startsWith(QLatin1Char('m')) && ok)
            return months;
    }
    return std::nullopt;
}

QString PrecedingLevel(const QString& level)
{
    // Families numbered by step: step 1 follows the BH, every later step the one before it.
    static const QRegularExpression stepped(QStringLiteral("^(IGP|IPO|SchH|IFH|FH|UPr|SPr|FPr|StPr|GPr|IBGH|BgH)([1-3])$"));
    const QRegularExpressionMatch m = stepped.match(level);
    if (m.hasMatch()) {
        const int step = m.captured(2).toInt();
        return step == 1 ? QStringLiteral("BH") : m.captured(1) + QString::number(step - 1);
    }
    if (level == QLatin1String("IGP-V") || level == QLatin1String("IPO V") || level == QLatin1String("IGP-FH")
        || level == QLatin1String("IFH-V"))
        return QStringLiteral("BH");
    return {};
}

bool TooYoung(const EligibilityFacts& f)
{
    return f.minMonths && f.birth.isValid() && f.eventStart.isValid() && f.birth <= f.eventStart
        && AgeInMonths(f.birth, f.eventStart) < *f.minMonths;
}

QString PrecedingLevelNote(const EligibilityFacts& f)
{
    if (f.precedingLevel.isEmpty() || f.passedPreceding)
        return {};
    return QStringLiteral("Hinweis: keine bestandene ") + f.precedingLevel + QStringLiteral(" in dieser Datenbank erfasst");
}

QStringList EligibilityWarnings(const EligibilityFacts& f)
{
    QStringList out;
    if (TooYoung(f))
        out << QStringLiteral("Der Hund ist am ersten Prüfungstag ") + QString::number(AgeInMonths(f.birth, f.eventStart))
                   + QStringLiteral(" Monate alt; für ") + f.level + QStringLiteral(" ist ein Mindestalter von ")
                   + QString::number(*f.minMonths) + QStringLiteral(" Monaten vorgeschrieben.");
    auto judge = [&](const QString& role, const QString& name) {
        out << role + (name.isEmpty() ? QString() : QLatin1Char(' ') + name) + QStringLiteral(" ist Richter dieser Veranstaltung.");
    };
    if (f.handlerIsJudge)
        judge(QStringLiteral("Der Hundeführer"), f.handlerName);
    if (f.ownerIsJudge)
        judge(QStringLiteral("Der Eigentümer"), f.ownerName);
    for (const QString& other : f.otherLevels)
        out << QStringLiteral("Der Hund ist in dieser Veranstaltung bereits für ") + other + QStringLiteral(" gemeldet.");
    return out;
}
